// The card platform's registers and reference data on the database (SQLite and, with VORN_TEST_DB,
// PostgreSQL): the brand and payment-form rules of the configuration registers, the reference update and
// the acquirer refresh against a fake platform.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornAtualizarDadosEquals_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoEqualsCredenciamento_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kAglomeradoBandeira =
    "A operadora já possui cadastrado para gerar lançamentos contábeis com aglomerado de bandeiras.";
constexpr const char* kIndividualBandeira = "A operadora está cadastrada para gerar Lançamentos Contábeis de "
                                            "forma individualizada por Bandeira. Para "
                                            "consolidar os lançamentos por Bandeira com a opção 0=Todas, é "
                                            "necessário excluir as configurações existentes";

void PrepararEquals(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL) VALUES "
         "(1, 1, 'Alfa Matriz', 'AM', '11.111.111/0001-11'), (1, 2, 'Alfa Filial', 'AF', "
         "'11.111.111/0002-00'), "
         "(2, 1, 'Beta', 'B', '22.222.222/0001-22')");
    exec("INSERT INTO OPERADORAEQUALS (CODIGOOPERADORA, NOMEOPERADORA) VALUES (5, 'Cielo'), (6, 'Rede')");
    exec("INSERT INTO BANDEIRAEQUALS (CODIGOBANDEIRA, NOMEBANDEIRA) VALUES (3, 'Visa'), (4, 'Master')");
    exec("INSERT INTO FORMAPAGAMENTOEQUALS (CODIGOPAGAMENTO, NOMEPAGAMENTO) VALUES (1, 'Crédito'), (2, "
         "'Débito')");
    exec(
        "INSERT INTO TABELACTBFIS (CODIGOEMPRESA, CODIGOTABCTBFIS, DESCRTABCTBFIS) VALUES (1, 10, 'Vendas'), "
        "(1, 11, 'Recebimentos')");
}

const fw::teste::PreparoBanco kPreparoEquals{"equals-cadastros", &PrepararEquals};

class EqualsCadastrosTest : public ::testing::Test, public teste::AmbienteEquals {
protected:
    EqualsCadastrosTest() {
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }
    using Campos = std::vector<std::pair<const char*, fw::Variant>>;
    // "aceito" or the refusal's text.
    std::string Gravar(const char* classe, const Campos& campos) {
        auto dono = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        auto& cds = dm.CDS();
        try {
            cds.Append();
            for (const auto& [nome, valor] : campos)
                cds.FieldByName(nome).SetValue(valor);
            cds.Post();
            dm.Salvar();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "aceito";
    }
    std::vector<std::string> Linhas(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoEquals};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(EqualsCadastrosTest, BrandZeroAndSingleBrandsExcludeEachOther) {
    for (const char* classe : {"TVornDMCFGVendasEquals", "TVornDMCFGRecebimentoEquals"}) {
        SCOPED_TRACE(classe);
        const auto linha = [&](int estab, int operadora, int bandeira) {
            return Gravar(classe, {{"CODIGOEMPRESA", fw::Variant(1)},
                                   {"CODIGOESTAB", fw::Variant(estab)},
                                   {"CODIGOOPERADORA", fw::Variant(operadora)},
                                   {"CODIGOBANDEIRA", fw::Variant(bandeira)}});
        };
        EXPECT_EQ(linha(1, 5, 0), "aceito");
        EXPECT_EQ(linha(1, 5, 3), kAglomeradoBandeira);
        // Another acquirer or establishment is not affected.
        EXPECT_EQ(linha(1, 6, 3), "aceito");
        EXPECT_EQ(linha(1, 6, 4), "aceito");
        EXPECT_EQ(linha(2, 5, 3), "aceito");
        EXPECT_EQ(linha(1, 6, 0), kIndividualBandeira);
        // A brand that is not registered is refused by its lookup.
        EXPECT_NE(linha(1, 6, 9), "aceito");
    }
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB, CODIGOOPERADORA, CODIGOBANDEIRA FROM CFGVENDASEQUALS"),
              (std::vector<std::string>{"1|5|0", "1|6|3", "1|6|4", "2|5|3"}));
}

TEST_F(EqualsCadastrosTest, TheBrandRuleHoldsInsideTheSaveAgainstAnotherSession) {
    // Another session saved brand 0 after this screen's own check passed.
    auto dono = fw::CriarDMNovo("TVornDMCFGVendasEquals");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    auto& cds = dm.CDS();
    cds.Append();
    cds.FieldByName("CODIGOOPERADORA").SetValue(fw::Variant(5));
    cds.FieldByName("CODIGOBANDEIRA").SetValue(fw::Variant(3));
    cds.Post();
    banco.Conectar()->ExecuteDirect(
        "INSERT INTO CFGVENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, "
        "CODIGOBANDEIRA) VALUES (1, 1, 5, 0)");
    try {
        dm.Salvar();
        ADD_FAILURE() << "saved";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), kAglomeradoBandeira);
    }
    EXPECT_EQ(Linhas("SELECT CODIGOBANDEIRA FROM CFGVENDASEQUALS"), (std::vector<std::string>{"0"}));
}

TEST_F(EqualsCadastrosTest, PaymentFormRulesOfTheDetails) {
    const auto vendas = [&](int bandeira, int pagamento, int tabela) {
        return Gravar("TVornDMCFGVendasEqualsDet", {{"CODIGOEMPRESA", fw::Variant(1)},
                                                    {"CODIGOESTAB", fw::Variant(1)},
                                                    {"CODIGOBANDEIRA", fw::Variant(bandeira)},
                                                    {"CODIGOOPERADORA", fw::Variant(5)},
                                                    {"CODIGOPAGAMENTO", fw::Variant(pagamento)},
                                                    {"CODIGOTABCTBFIS", fw::Variant(tabela)}});
    };
    const std::string individual =
        "A configuração está cadastrada para gerar Lançamentos Contábeis de forma individualizada por Formas "
        "de "
        "Pagamento. Para consolidar os lançamentos por Forma de Pagamento com a opção 0=Todas, é necessário "
        "excluir as formas de pagamento existentes";
    const std::string aglomerado =
        "A configuração já possui cadastrado para gerar lançamentos contábeis com aglomerado de Formas de "
        "Pagamento.";
    EXPECT_EQ(vendas(3, 1, 10), "aceito");
    EXPECT_EQ(vendas(3, 1, 11), "Forma de pagamento 1 já cadastrada.");
    EXPECT_EQ(vendas(3, 0, 10), individual);
    EXPECT_EQ(vendas(4, 0, 10), "aceito");
    EXPECT_EQ(vendas(4, 2, 10), aglomerado);

    const auto recebimento = [&](int pagamento, int tabela, fw::Variant codigoBanco, const char* agencia,
                                 const char* conta) {
        return Gravar("TVornDMCFGRecebimentoEqualsDet", {{"CODIGOEMPRESA", fw::Variant(1)},
                                                         {"CODIGOESTAB", fw::Variant(1)},
                                                         {"CODIGOBANDEIRA", fw::Variant(3)},
                                                         {"CODIGOOPERADORA", fw::Variant(5)},
                                                         {"CODIGOPAGAMENTO", fw::Variant(pagamento)},
                                                         {"CODIGOTABCTBFIS", fw::Variant(tabela)},
                                                         {"CODIGOBANCO", codigoBanco},
                                                         {"AGENCIA", fw::Variant(agencia)},
                                                         {"CONTACORRENTE", fw::Variant(conta)}});
    };
    const std::string semBanco =
        "Para cadastrar um novo vínculo de pagamento, informe os dados do banco, agência "
        "e conta corrente para gerar os lançamentos contábeis corretamente.";
    // The first link needs no bank data; a second link of the form does.
    EXPECT_EQ(recebimento(1, 10, fw::Variant(), "", ""), "aceito");
    EXPECT_EQ(recebimento(1, 11, fw::Variant(), "", ""), semBanco);
    EXPECT_EQ(recebimento(1, 11, fw::Variant(341), "0001", "000123-4"), "aceito");
    EXPECT_EQ(recebimento(1, 11, fw::Variant(341), "0001", "9"),
              "Não é possível informar a mesma Tabela Contábil para a mesma Forma de Pagamento");
    EXPECT_EQ(recebimento(0, 10, fw::Variant(341), "1", "2"), individual);
    EXPECT_EQ(Linhas("SELECT CODIGOPAGAMENTO, CODIGOTABCTBFIS, CONTACORRENTE FROM CFGRECEBIMENTOEQUALSDET"),
              (std::vector<std::string>{"1|10|", "1|11|123-4"}));
}

TEST_F(EqualsCadastrosTest, ReferenceUpdateInsertsOnlyNewCodesAndCutsNames) {
    Config();
    servidor.Rota(
        "GET", "/raiox/api/parceiro/bandeiras",
        {.corpo = R"([{"id": 3, "nome": "Visa"}, {"id": 7, "nome": "Bandeira Nome Muito Longo 25"}])"});
    servidor.Rota("GET", "/raiox/api/parceiro/adquirentes", {.corpo = "[]"});
    servidor.Rota("GET", "/raiox/api/parceiro/produtoTipoClassificacao",
                  {.corpo = R"([{"id": 3, "nome": "Pix"}])"});
    // Once through the sales register's action, once directly: the second run adds nothing.
    auto dono = fw::CriarDMNovo("TVornDMCFGVendasEquals");
    auto& vendas = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    vendas.Abrir();
    EXPECT_TRUE(vendas.Acoes().Action("nActAtualizar").Execute());
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM BANDEIRAEQUALS"), (std::vector<std::string>{"3"}));
    mensagens.Limpar();
    TVornAtualizarDadosEquals(sessao, mensagens).Executar();
    EXPECT_NE(mensagens.ParaTexto().find("Não foi possível retornar dados!"), std::string::npos);
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("cliente"), "11111111000111");
    EXPECT_EQ(Linhas("SELECT CODIGOBANDEIRA, NOMEBANDEIRA FROM BANDEIRAEQUALS"),
              (std::vector<std::string>{"3|Visa", "4|Master", "7|Bandeira Nome Muito "}));
    EXPECT_EQ(Linhas("SELECT CODIGOPAGAMENTO FROM FORMAPAGAMENTOEQUALS"),
              (std::vector<std::string>{"1", "2", "3"}));

    // Hostile lists change nothing and stop the update.
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        std::string erro;
    };
    const std::string ilegivel = "A lista de bandeiras da plataforma de cartões não pôde ser lida: ";
    const Caso casos[] = {
        {"invalid JSON", {.corpo = "[{"}, ilegivel + "JSON inválido"},
        {"id as text",
         {.corpo = R"([{"id": 8, "nome": "A"}, {"id": "9", "nome": "B"}])"},
         ilegivel + "o campo \"id\" não é um número inteiro"},
        {"code too large",
         {.corpo = R"([{"id": 8, "nome": "A"}, {"id": 70000, "nome": "B"}])"},
         ilegivel + "o código 70000 está fora do intervalo aceito"},
        {"HTML page",
         {.status = 502, .corpo = "<html>Bad gateway</html>", .tipoConteudo = "text/html"},
         "A plataforma de cartões recusou a lista de bandeiras (status 502)"},
        {"HTML page with 200",
         {.corpo = "<html>Manutenção</html>", .tipoConteudo = "text/html"},
         ilegivel + "o tipo de conteúdo é text/html, não JSON"},
        {"nested too deep",
         {.corpo = std::string(100000, '[') + std::string(100000, ']')},
         ilegivel + "JSON com mais de 64 níveis"},
        {"empty", {.corpo = " "}, ilegivel + "a resposta veio vazia"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.Rota("GET", "/raiox/api/parceiro/bandeiras", c.resposta);
        try {
            TVornAtualizarDadosEquals(sessao, mensagens).Executar();
            ADD_FAILURE() << "não falhou";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.erro.size()), c.erro);
        }
        EXPECT_EQ(Linhas("SELECT CODIGOBANDEIRA FROM BANDEIRAEQUALS"),
                  (std::vector<std::string>{"3", "4", "7"}));
    }
    EXPECT_FALSE(TemSegredo(Arquivos() + mensagens.ParaTexto()));
}

TEST_F(EqualsCadastrosTest, AcquirerRefreshListsContractedAcquirersAndCorrectsCodes) {
    Config();
    Token();
    con.ExecuteDirect(
        "INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, CODIGOEQUALS) "
        "VALUES (1, 1, 1, 77), (2, 1, 1, 88), (1, 2, 1, 99)");
    servidor.Rota("GET", "/api/establishment/11111111000111/status", {.corpo = R"({"equalsClientId": 77})"});
    servidor.Rota("GET", "/api/establishment/22222222000122/status", {.corpo = R"({"equalsClientId": 88})"});
    // The platform knows the branch by another code; a failed answer would leave it alone.
    servidor.Rota("GET", "/api/establishment/11111111000200/status", {.corpo = R"({"equalsClientId": 100})"});
    const std::string produtos =
        R"({"contractedProducts": [{"services": [{"productEqualsId": 5, "productName": "Cielo"},
            {"productEqualsId": 12, "productName": "Pix Cielo"}, {"productEqualsId": 0, "productName": "X"}]}]})";
    servidor.Rota("GET", "/api/client/77/status", {.corpo = produtos});
    servidor.Rota("GET", "/api/client/88/status", {.corpo = produtos});
    std::vector<TDadosEquals> lista;
    auto servico = NovaIntegracaoEqualsEnvCred(sessao.Config(), con, mensagens);
    servico
        ->SetCdsDados({{1, 1, 77, "11.111.111/0001-11"},
                       {2, 1, 88, "22.222.222/0001-22"},
                       {1, 2, 99, "11.111.111/0002-00"}})
        .SetLstDadosEquals(lista);
    servico->ConsultarAdquirentes();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].CodigoOperadora, 5);
    EXPECT_EQ(lista[1].CodigoEmpresa, 2);
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, CODIGOEQUALS FROM CREDENCIAMENTOEMPEQUALS"),
              (std::vector<std::string>{"1|1|77", "1|2|100", "2|1|88"}));
    EXPECT_NE(mensagens.ParaTexto().find("Alguns registros possuem o ID Equals desatualizado"),
              std::string::npos);

    // A client status without its product list stops the refresh with nothing written.
    servidor.Rota("GET", "/api/client/77/status", {.corpo = R"({"produtos": []})"});
    servidor.Rota("GET", "/api/establishment/11111111000200/status", {.corpo = R"({"equalsClientId": 101})"});
    lista.clear();
    auto outro = NovaIntegracaoEqualsEnvCred(sessao.Config(), con, mensagens);
    outro->SetCdsDados({{1, 2, 100, "11.111.111/0002-00"}, {1, 1, 77, "11.111.111/0001-11"}})
        .SetLstDadosEquals(lista);
    EXPECT_THROW(outro->ConsultarAdquirentes(), fw::ENError);
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB, CODIGOEQUALS FROM CREDENCIAMENTOEMPEQUALS WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"1|77", "2|100"}));
}

TEST_F(EqualsCadastrosTest, AcquirerConsultationStoresAnAcquirerOfTwoCompaniesOnceAndListsTheAskedOnes) {
    Config();
    Token();
    const auto consultar = [&](const char* empresas) {
        auto dono = fw::CriarDMNovo("TVornDPConsultaAdquirenteEquals");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.Param("pCodigoEmpresa").SetValue(empresas);
        p.Executar();
        return p.Resultado("nClientDataSet").RecordCount();
    };
    EXPECT_THROW(consultar(""), fw::ENError);
    con.ExecuteDirect(
        "INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, CODIGOEQUALS) "
        "VALUES (1, 1, 1, 77), (2, 1, 1, 88)");
    servidor.Rota("GET", "/api/establishment/11111111000111/status", {.corpo = R"({"equalsClientId": 77})"});
    servidor.Rota("GET", "/api/establishment/22222222000122/status", {.corpo = R"({"equalsClientId": 88})"});
    const std::string produtos =
        R"({"contractedProducts": [{"services": [{"productEqualsId": 21, "productName": "Getnet"}]}]})";
    servidor.Rota("GET", "/api/client/77/status", {.corpo = produtos});
    servidor.Rota("GET", "/api/client/88/status", {.corpo = produtos});
    EXPECT_EQ(consultar(""), 2);
    EXPECT_EQ(consultar("2"), 1);
    EXPECT_EQ(Linhas("SELECT CODIGOOPERADORA, NOMEOPERADORA FROM OPERADORAEQUALS WHERE CODIGOOPERADORA = 21"),
              (std::vector<std::string>{"21|Getnet"}));
    EXPECT_EQ(
        Linhas("SELECT CODIGOEMPRESA, CODIGOEQUALS, CODIGOOPERADORA, CODIGOSTATUS FROM ADQUIRENTESEMPEQUALS"),
        (std::vector<std::string>{"1|77|21|1", "2|88|21|1"}));
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

TEST_F(EqualsCadastrosTest, EveryConfigurationRegisterOffersTheReferenceUpdate) {
    for (const char* classe :
         {"TVornDMCFGVendasEquals", "TVornDMCFGRecebimentoEquals", "TVornDMCFGAntecipacaoEquals"}) {
        SCOPED_TRACE(classe);
        auto dono = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        EXPECT_NE(dm.Acoes().FindAction("nActAtualizar"), nullptr);
    }
}

TEST_F(EqualsCadastrosTest, ImportedReceiptsAndAdvancesAreListedAndCorrectedRowByRow) {
    con.ExecuteDirect(
        "INSERT INTO RECEBIMENTOEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "CODIGOBANDEIRA, TIPOVENDA, CODIGOBANCO, AGENCIA, CONTACORRENTE, SEQ, VALORBRUTO, "
        "VALORLIQUIDO) VALUES (1, 1, :d, 5, 3, 2, 341, '1', '10', 1, 10, 10), "
        "(1, 1, :d, 5, 3, 2, 341, '1', '20', 2, 20, 20), (1, 2, :d, 5, 3, 2, 341, '1', '10', 1, 5, 5)",
        {fw::Variant(fw::Data(2026, 3, 2))});
    con.ExecuteDirect(
        "INSERT INTO ANTECIPACAOEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "VALOR, TAXA) VALUES (1, 1, :d, 5, 100, 2)",
        {fw::Variant(fw::Data(2026, 3, 2))});
    auto dono = fw::CriarDMNovo("TVornDMRecebimentoEquals");
    auto& recebimentos = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    recebimentos.Abrir();
    auto& cds = recebimentos.CDS();
    // Two receipts of one day, acquirer and brand on two accounts are two rows; the other branch's is not
    // here.
    EXPECT_EQ(cds.RecordCount(), 2);
    cds.Last();
    cds.Edit();
    cds.FieldByName("VALORBRUTO").SetValue(fw::Variant(fw::Decimal::Parse("21.50")));
    cds.Post();
    recebimentos.Salvar();
    EXPECT_EQ(Linhas("SELECT CONTACORRENTE, CAST(VALORBRUTO * 100 AS INTEGER) FROM RECEBIMENTOEQUALS WHERE "
                     "CODIGOESTAB = 1"),
              (std::vector<std::string>{"10|1000", "20|2150"}));

    auto donoAntecipacao = fw::CriarDMNovo("TVornDMAntecipacaoEquals");
    auto& antecipacoes = dynamic_cast<fw::TnDMClientDataSet&>(*donoAntecipacao);
    antecipacoes.Abrir();
    EXPECT_EQ(antecipacoes.CDS().RecordCount(), 1);
    EXPECT_EQ(antecipacoes.CDS().FieldByName("CODIGOOPERADORA").AsInteger(), 5);
}

} // namespace
} // namespace vorn
