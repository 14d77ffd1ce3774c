// The IBGE survey configuration and its values: the column lists that take no formula, the formula rows a
// saved configuration creates, the refused type change, the delete of dependents, and the computation of
// the values over account balances to the cent. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/surveys_cosif/CalculoPesquisaIBGE.h"
#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"
#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

TEST(PesquisaIBGEFuncoesTest, AceitaVariavelPorTipo) {
    struct Caso {
        const char* codigo;
        int tipo;
        bool aceita;
    };
    for (const auto& c : std::vector<Caso>{{"121A1", 1, false},
                                           {"122", 1, true},
                                           {"001", 6, true},
                                           {"001", 0, true},
                                           {"090B3", 1, false},
                                           {"025A", 2, false},
                                           {"025a", 2, true},
                                           {"319", 4, true},
                                           {"318", 4, false},
                                           {"105", 5, true}})
        EXPECT_EQ(TVornPesquisaIBGEFuncoes::AceitaVariavel(c.codigo, c.tipo), c.aceita)
            << c.codigo << "/" << c.tipo;
}

TEST(PesquisaIBGEFuncoesTest, MontaWhereEListas) {
    const auto dois = TVornPesquisaIBGEFuncoes::MontaWhere(2);
    EXPECT_EQ(dois.rfind("'001','002','003','005'", 0), 0u);
    EXPECT_TRUE(dois.ends_with(",'076'"));
    EXPECT_EQ(TVornPesquisaIBGEFuncoes::MontaWhere(6), "'X'");
    EXPECT_EQ(TVornPesquisaIBGEFuncoes::MontaWhere(0), "");
    EXPECT_EQ(TVornPesquisaIBGEFuncoes::MontaWhere(7), "");
    const std::vector<std::size_t> contagens{143, 46, 128, 131, 91, 1};
    for (int tipo = 1; tipo <= 6; ++tipo)
        EXPECT_EQ(TVornPesquisaIBGEFuncoes::ColunasSemFormula(tipo).size(), contagens[tipo - 1]) << tipo;
}

// Company 1 with establishment 1 and a small chart; the survey columns of types 1 and 3.
class PesquisaIBGETest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        Executar("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3) VALUES "
                 "(1, 1, -1, -1)");
        Conta(10, "1.1", "Caixa");
        Conta(20, "2.1", "Fornecedores");
        Conta(30, "3.1", "Vendas");
        for (const char* codigo : {"001", "035A", "036", "039", "040", "127"})
            Coluna(codigo, 3);
        for (const char* codigo : {"001", "046"})
            Coluna(codigo, 1);
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Conta(int conta, const char* classif, const char* descr) {
        Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, 2, :pDescr, 0, 'LN')",
                 {conta, classif, descr});
    }
    void Coluna(const char* codigo, int tipo) {
        Executar(
            "INSERT INTO CONFIGIBGECOLUNAS (CODIGOCOLUNAIBGE, DESCRICAOCOLUNAIBGE, TOPICO, TIPOPESQUISA) "
            "VALUES (:pCodigo, :pDescr, 'Receitas', :pTipo)",
            {codigo, std::string("Variável ") + codigo, tipo});
    }
    void Lancamento(int chave, Data data, int deb, int cred, const char* valor, const char* origem = "CB") {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (1, "
                 ":pChave, 1, :pData, :pDeb, :pCred, :pValor, 'LN', :pOrigem, 1)",
                 {chave, data, deb, cred, fw::Decimal::Parse(valor), origem});
    }
    fw::TnDMClientDataSet& Tela() {
        tela = fw::CriarDMNovo("TVornDMCONFIGIBGE");
        auto& t = dynamic_cast<fw::TnDMClientDataSet&>(*tela);
        t.Abrir();
        return t;
    }
    void Configurar(int empresa, int tipo) {
        auto& t = Tela();
        auto& ds = t.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
        ds.FieldByName("TIPOPESQUISA").SetValue(Variant(tipo));
        ds.Post();
        t.Salvar();
    }
    void Formula(const char* coluna, const char* formula) {
        Executar(
            "UPDATE CONFIGIBGEDET SET FORMULA = :pFormula WHERE CODIGOEMPRESA = 1 AND CODIGOCOLUNAIBGE = "
            ":pColuna",
            {formula, coluna});
    }
    std::vector<std::string> Linhas(std::string_view sql) {
        std::vector<std::string> linhas;
        const auto rs = con.ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                linha += (c ? "|" : "") +
                         (rs->Valor(i, c).IsNull() ? std::string("null") : rs->Valor(i, c).AsString());
            linhas.push_back(linha);
        }
        return linhas;
    }
    std::vector<std::string> Valores() {
        return Linhas("SELECT CODIGOCOLUNAIBGE, VALORFORMULA, VALORAJUSTADO FROM RESULTPESQIBGETEMP WHERE "
                      "CODIGOEMPRESA = 1 ORDER BY CODIGOCOLUNAIBGE");
    }
    ResultadoCalculoPesquisaIBGE Calcular(bool zeramento = false) {
        return CalcularValoresPesquisaIBGE(sessao, {.empresa = 1,
                                                    .dataInicial = {2024, 1, 1},
                                                    .dataFinal = {2024, 12, 31},
                                                    .ignorarZeramento = zeramento});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM tela;
};

TEST_F(PesquisaIBGETest, SalvarCriaUmaLinhaDeFormulaPorColunaDoTipo) {
    Configurar(1, 3);
    const auto esperado = std::vector<std::string>{"001|3|null", "035A|3|null", "036|3|null",
                                                   "039|3|null", "040|3|null",  "127|3|null"};
    const char* sql =
        "SELECT CODIGOCOLUNAIBGE, TIPOPESQUISA, FORMULA FROM CONFIGIBGEDET WHERE CODIGOEMPRESA = 1 "
        "ORDER BY CODIGOCOLUNAIBGE";
    EXPECT_EQ(Linhas(sql), esperado);
    // Saving again creates nothing; a column added to the list arrives at the next save.
    auto& t = Tela();
    t.CDS().Edit();
    t.CDS().Post();
    t.Salvar();
    EXPECT_EQ(Linhas(sql), esperado);
    // A column added to the list reaches the company when its configuration is written again.
    Coluna("041", 3);
    Executar("DELETE FROM CONFIGIBGE WHERE CODIGOEMPRESA = 1");
    Configurar(1, 3);
    EXPECT_EQ(Linhas(sql).size(), 7u);
    // The formula register never lists a column that takes no formula (001, 035A and 036 for type 3).
    auto det = fw::CriarDMNovo("TVornDMCONFIGIBGEDET");
    auto& d = dynamic_cast<fw::TnDMClientDataSet&>(*det);
    d.Abrir();
    std::vector<std::string> listadas;
    for (d.CDS().First(); !d.CDS().Eof(); d.CDS().Next())
        listadas.push_back(d.CDS().FieldByName("CODIGOCOLUNAIBGE").AsString());
    EXPECT_EQ(listadas, (std::vector<std::string>{"039", "040", "041", "127"}));
}

TEST_F(PesquisaIBGETest, TipoNaoMudaEExcluirLevaDependentes) {
    Configurar(1, 3);
    auto& t = Tela();
    t.CDS().Edit();
    t.CDS().FieldByName("TIPOPESQUISA").SetValue(Variant(1));
    try {
        t.CDS().Post();
        FAIL() << "type change accepted";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "TIPOPESQUISA");
        EXPECT_STREQ(e.what(), "Não é possível alterar o campo Tipo Pesquisa IBGE.");
    }
    t.CDS().Cancel();
    auto d = std::make_unique<fw::DialogosRoteirizados>();
    d->Responder("TVornDMCONFIGIBGE.ConfirmarExclusao", 0);
    sessao.SetDialogos(std::move(d));
    Executar("INSERT INTO RESULTPESQIBGETEMP (CODIGOEMPRESA, TIPOPESQUISA, CODIGOCOLUNAIBGE, VALORFORMULA) "
             "VALUES (1, 3, '039', 10)");
    t.CDS().Delete();
    t.Salvar();
    for (const char* tabela : {"CONFIGIBGE", "CONFIGIBGEDET", "RESULTPESQIBGETEMP"})
        EXPECT_EQ(Linhas(std::string("SELECT COUNT(*) FROM ") + tabela), std::vector<std::string>{"0"})
            << tabela;
}

TEST_F(PesquisaIBGETest, ValoresAbsolutosAoCentavoComAvisos) {
    Configurar(1, 3);
    Lancamento(1, {2024, 3, 10}, 10, 30, "1500.75");
    Lancamento(2, {2024, 12, 31}, 30, 20, "100.10", "ZZ");
    Formula("039", "SALDOATUAL(30)");
    Formula("040", "SALDOATUAL(10) * 2 + ");
    Formula("127", "   ");
    const auto r = Calcular();
    EXPECT_EQ(r.colunas, 6);
    // Closing entries count unless "Ignorar Zeramento"; the value stored is absolute, to the cent.
    EXPECT_EQ(Valores(), (std::vector<std::string>{"001|0.00|null", "035A|0.00|null", "036|0.00|null",
                                                   "039|1400.65|null", "040|0.00|null", "127|0.00|null"}));
    ASSERT_EQ(r.avisos.size(), 5u);
    EXPECT_NE(r.avisos[3].find("Variável IBGE 040"), std::string::npos) << r.avisos[3];
    EXPECT_NE(r.avisos[4].find("Variável IBGE 127: fórmula não informada"), std::string::npos) << r.avisos[4];

    // An adjusted value survives the next run, which only rewrites the formula values.
    Executar("UPDATE RESULTPESQIBGETEMP SET VALORAJUSTADO = 800 WHERE CODIGOCOLUNAIBGE = '039'");
    Executar("UPDATE RESULTPESQIBGETEMP SET VALORAJUSTADO = 0 WHERE CODIGOCOLUNAIBGE = '001'");
    Executar("UPDATE RESULTPESQIBGETEMP SET VALORAJUSTADO = -5 WHERE CODIGOCOLUNAIBGE = '036'");
    Calcular(true);
    const auto valores = Valores();
    EXPECT_EQ(valores[0], "001|0.00|0.00");
    EXPECT_EQ(valores[2], "036|0.00|-5.00");
    EXPECT_EQ(valores[3], "039|1500.75|800.00");
}

TEST_F(PesquisaIBGETest, SoAsFormulasDoTipoAtualEntram) {
    Configurar(1, 3);
    Executar("INSERT INTO CONFIGIBGEDET (CODIGOEMPRESA, CODIGOCOLUNAIBGE, TIPOPESQUISA, FORMULA) VALUES "
             "(1, '046', 1, 'SALDOATUAL(10)')");
    Calcular();
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM RESULTPESQIBGETEMP WHERE CODIGOCOLUNAIBGE = '046'"),
              std::vector<std::string>{"0"});
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

class DuplicarFormulaIBGETest : public PesquisaIBGETest {
protected:
    std::string Duplicar(int origem, int destino) {
        auto dm = fw::CriarDMNovo("TVornDPDuplicarFormulaIBGE");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pCodigoEmpresaOrigem").SetValue(std::to_string(origem));
        p.Param("pCodigoEmpresaDestino").SetValue(std::to_string(destino));
        try {
            p.Executar();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "ok";
    }
    const char* kDet =
        "SELECT CODIGOEMPRESA, CODIGOCOLUNAIBGE, TIPOPESQUISA, FORMULA FROM CONFIGIBGEDET ORDER BY "
        "CODIGOEMPRESA, CODIGOCOLUNAIBGE";
};

TEST_F(DuplicarFormulaIBGETest, RecusasECopiaComFormulasNulas) {
    Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (3, 'Gama')");
    Configurar(1, 1);
    // Blank formulas are not formulas.
    Formula("046", "  ");
    EXPECT_EQ(Duplicar(1, 2), "Empresa origem não possui nenhuma fórmula!");
    Formula("046", "SALDOATUAL(30)");
    Executar("INSERT INTO CONFIGIBGE (CODIGOEMPRESA, TIPOPESQUISA) VALUES (3, 1)");
    EXPECT_EQ(Duplicar(1, 3), "Empresa destino já possui configuração, porém não existe fórmula cadastrada.");
    Executar("INSERT INTO CONFIGIBGEDET (CODIGOEMPRESA, CODIGOCOLUNAIBGE, TIPOPESQUISA, FORMULA) VALUES "
             "(3, '046', 1, 'SALDOATUAL(10)')");
    EXPECT_EQ(Duplicar(1, 3), "Empresa destino já possui configuração!");
    EXPECT_EQ(Duplicar(1, 2), "ok");
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, TIPOPESQUISA FROM CONFIGIBGE WHERE CODIGOEMPRESA = 2"),
              std::vector<std::string>{"2|1"});
    EXPECT_EQ(
        Linhas("SELECT CODIGOCOLUNAIBGE, TIPOPESQUISA, FORMULA FROM CONFIGIBGEDET WHERE CODIGOEMPRESA = 2 "
               "ORDER BY CODIGOCOLUNAIBGE"),
        (std::vector<std::string>{"001|1|null", "046|1|SALDOATUAL(30)"}));
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

TEST(LinhaPesquisaIBGETest, NumerosTruncadosETextosCortados) {
    const std::vector<CampoPesquisaIBGE> layout{
        {.nome = "A",
         .largura = 5,
         .fonte = FonteCampoPesquisaIBGE::Constante,
         .chaves = {"Loja;Um\nCentro"}},
        {.nome = "B", .numero = true, .fonte = FonteCampoPesquisaIBGE::Coluna, .chaves = {"046"}},
        {.nome = "C", .numero = true, .fonte = FonteCampoPesquisaIBGE::Coluna, .chaves = {"047"}},
        {.nome = "D", .numero = true, .fonte = FonteCampoPesquisaIBGE::Coluna, .chaves = {"999"}},
        {.nome = "E",
         .numero = true,
         .fonte = FonteCampoPesquisaIBGE::Calculado,
         .chaves = {"046", "047", "048"}},
        {.nome = "F",
         .numero = true,
         .fonte = FonteCampoPesquisaIBGE::Calculado,
         .chaves = {"X1", "X2", "X3"}},
        {.nome = "G", .fonte = FonteCampoPesquisaIBGE::Resposta, .chaves = {"pPOS307"}},
        {.nome = "Fim"}};
    DadosLinhaPesquisaIBGE dados;
    dados.valores = {{"046", fw::Decimal::Parse("1234.99")},
                     {"047", fw::Decimal::Parse("-10.5")},
                     {"048", fw::Decimal::Parse("0.99")}};
    dados.respostas = {{"pPOS307", std::string("01\0", 3)}};
    // An absent column stays empty, a computed position with no codes is 0.
    EXPECT_EQ(RenderizarLinhaPesquisaIBGE(layout, dados), "Loja,;1234;-10;;1224;0;01;");
}

TEST_F(PesquisaIBGETest, IdentificacaoDaPrimeiraFilialEValores) {
    Configurar(1, 1);
    Executar(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES (1, 2, 'Filial', "
        "'98.765.432/0001-10')");
    Executar("UPDATE ESTAB SET INSCRFEDERAL = '12.345.678/0001-95', CODIGOATIVFEDERAL = '4711-3/01', "
             "NOMEESTABCOMPLETO = 'Alfa Comércio Ltda' WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1");
    Executar("INSERT INTO RESULTPESQIBGETEMP (CODIGOEMPRESA, TIPOPESQUISA, CODIGOCOLUNAIBGE, VALORFORMULA, "
             "VALORAJUSTADO) VALUES (1, 1, '046', 500, 0), (1, 1, '047', 300, NULL), (1, 1, '001', 7, NULL)");
    auto leitura = LerDadosPesquisaIBGE(con, 1, 1);
    const auto& id = leitura.dados.identificacao;
    EXPECT_EQ(id.at("RAIZCNPJSEDE"), "12345678");
    EXPECT_EQ(id.at("SUFIXOSEDE"), "0001");
    EXPECT_EQ(id.at("SUFIXOUNIDADECOLETA"), "0001");
    EXPECT_EQ(id.at("DIGVERIFICADORSEDE"), "95");
    EXPECT_EQ(id.at("DIGVERIFUNIDADECOLETA"), "95");
    EXPECT_EQ(id.at("CODIGOCNAE"), "4711");
    EXPECT_EQ(id.at("DIGVERIFCODIGOCNAE"), "3");
    EXPECT_EQ(id.at("RAZAOSOCIAL"), "Alfa Comércio Ltda");
    // No responsible accountant: its fields are empty and a warning says so.
    EXPECT_EQ(id.at("NOMERESPONSAVELDADOS"), "");
    ASSERT_EQ(leitura.avisos.size(), 1u);
    // An adjusted 0 wins; a column that takes no formula for the type (001) is left out.
    EXPECT_EQ(leitura.dados.valores.at("046").ToString(), "0.00");
    EXPECT_EQ(leitura.dados.valores.at("047").ToString(), "300.00");
    EXPECT_EQ(leitura.dados.valores.count("001"), 0u);
    // Type 6 leaves no column out.
    Executar("INSERT INTO RESULTPESQIBGETEMP (CODIGOEMPRESA, TIPOPESQUISA, CODIGOCOLUNAIBGE, VALORFORMULA) "
             "VALUES (1, 6, '001', 7)");
    EXPECT_EQ(LerDadosPesquisaIBGE(con, 1, 6).dados.valores.count("001"), 1u);

    Executar(
        "INSERT INTO CONTADOR (CODIGOCONT, NOMECONT, EMAIL) VALUES (4, 'Maria Contadora', 'maria@x.com')");
    Executar("UPDATE CFGEMPRESAGEM SET CONTADORRESPCNPJ = 4 WHERE CODIGOEMPRESA = 1");
    Executar(
        "INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ) SELECT 1, 4 WHERE NOT EXISTS (SELECT 1 "
        "FROM CFGEMPRESAGEM WHERE CODIGOEMPRESA = 1)");
    leitura = LerDadosPesquisaIBGE(con, 1, 1);
    EXPECT_EQ(leitura.dados.identificacao.at("NOMERESPONSAVELDADOS"), "Maria Contadora");
    EXPECT_EQ(leitura.dados.identificacao.at("EMAILRESPONSAVELDADOS"), "maria@x.com");
    EXPECT_TRUE(leitura.avisos.empty());
}

TEST_F(PesquisaIBGETest, ArquivoDoResultadoENomes) {
    EXPECT_THROW(ICtbPesquisaIBGEFactory::Criar(7), fw::ENError);
    const std::vector<std::string> nomes{"PAC-Completo", "PAC-Simplificado", "PAS",
                                         "PAIC",         "PIA-Completo",     "PIA-Simplificado"};
    for (int tipo = 1; tipo <= 6; ++tipo)
        EXPECT_EQ(ICtbPesquisaIBGEFactory::Criar(tipo)->Nome(), nomes[tipo - 1]);
    Configurar(2, 1);
    auto dm = fw::CriarDMNovo("TVornDPGerarDadosPesquisaIBGEResult");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pDataInicial").SetValue("2023-03-15");
    p.Param("pPastaDestino").SetValue("ibge-teste");
    // Run on its own, without the questionnaire's answers, the step writes no file and names the answer.
    const std::vector<std::pair<const char*, const char*>> respostas{
        {"pSituacaoCadastral3112", "01"}, {"pMudancasEstruturais", "00"}, {"pFormaTributEmpresa", "2"}};
    for (const auto& [alias, valor] : respostas) {
        SCOPED_TRACE(alias);
        try {
            p.Executar();
            ADD_FAILURE() << "sem recusa";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), alias);
        }
        EXPECT_FALSE(std::filesystem::exists(fw::PegarPastaDados() / "ibge-teste" /
                                             "PAC-Completo-Empresa-1-Ano-2023.CSV"));
        p.Param(alias).SetValue(valor);
    }
    // A company without establishments is an error, not an empty file.
    p.Param("pCodigoEmpresa").SetValue("2");
    EXPECT_THROW(p.Executar(), fw::ENError);
    Configurar(1, 1);
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Executar();
    const auto arquivo = fw::PegarPastaDados() / "ibge-teste" / "PAC-Completo-Empresa-1-Ano-2023.CSV";
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    // The answers given to the step are in the line.
    {
        std::ifstream entrada(arquivo, std::ios::binary);
        const std::string linha{std::istreambuf_iterator<char>(entrada), {}};
        EXPECT_NE(linha.find(";01;00;"), std::string::npos) << linha;
    }
    std::filesystem::remove(arquivo);
    // The folder stays inside the data folder.
    p.Param("pPastaDestino").SetValue("../../fora");
    try {
        p.Executar();
        ADD_FAILURE() << "aceita";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pPastaDestino");
        EXPECT_EQ(std::string(e.what()),
                  "O caminho \"../../fora\" está fora da pasta de dados da instalação: "
                  "informe um caminho dentro dela.");
    }
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

TEST_F(PesquisaIBGETest, AssistenteCalculaMostraESalvaAjustes) {
    Configurar(1, 3);
    Lancamento(1, {2024, 3, 10}, 10, 30, "1500.75");
    Formula("039", "SALDOATUAL(30)");
    auto& w = fw::CriarDMComo<fw::TnDMPowerParamWizard>("TVornDPWizardGerarDadosPesquisaIBGE");
    ASSERT_EQ(w.Passos().size(), 3u);
    auto& params = dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo);
    for (const auto& [alias, valor] :
         std::vector<std::pair<const char*, const char*>>{{"pCodigoEmpresa", "1"},
                                                          {"pDataInicial", "2024-01-01"},
                                                          {"pDataFinal", "2024-12-31"},
                                                          {"pPastaDestino", "ibge-assistente"},
                                                          {"pSituacaoCadastral3112", "01"},
                                                          {"pMudancasEstruturais", "01"},
                                                          {"pCNPJPrimeiro", "11.222.333/0001-81"},
                                                          {"pFormaTributEmpresa", "1"}})
        params.Param(alias).SetValue(valor);
    ASSERT_TRUE(w.Avancar());
    EXPECT_EQ(w.GetParametro("pPastaDestino"), "ibge-assistente");
    auto& grade = dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo);
    auto& ds = grade.Resultado("nClientDataSet");
    // Only the columns that take a formula; the value shown in whole units.
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.FieldByName("CODIGOCOLUNAIBGE").AsString() + "=" +
                         ds.FieldByName("VALORFORMULA").Value().AsDecimal().ToString());
    EXPECT_EQ(linhas, (std::vector<std::string>{"039=1500.00", "040=0.00", "127=0.00"}));
    // Adjusted 800, 0 and -5 are kept; moving on with unsaved values is refused.
    const std::vector<const char*> ajustes{"800", "0", "-5"};
    ds.First();
    for (const auto* ajuste : ajustes) {
        ds.Edit();
        ds.FieldByName("VALORAJUSTADO").SetValue(fw::Variant(fw::Decimal::Parse(ajuste)));
        ds.Post();
        ds.Next();
    }
    EXPECT_THROW(w.Avancar(), fw::ENError);
    grade.FindAction("ActSalvarProcesso")->Execute();
    EXPECT_EQ(Valores(), (std::vector<std::string>{"001|0.00|null", "035A|0.00|null", "036|0.00|null",
                                                   "039|1500.75|800.00", "040|0.00|0.00", "127|0.00|-5.00"}));
    EXPECT_TRUE(w.Avancar());
    const auto arquivo = fw::PegarPastaDados() / "ibge-assistente" / "PAS-Empresa-1-Ano-2024.CSV";
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    std::filesystem::remove(arquivo);
    // The result step's panel carries every answer of the wizard: a new instance run on its values, out of
    // the wizard (as the browser runs it), writes them into the file, the linked tax id too.
    auto& resultado = dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo);
    auto dm = fw::CriarDMNovo("TVornDPGerarDadosPesquisaIBGEResult");
    auto& avulso = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    for (const auto& item : resultado.Declaracao().itens)
        avulso.Param(item.alias).SetValue(resultado.Param(item.alias).GetAsString());
    EXPECT_EQ(avulso.Param("pCNPJPrimeiro").GetAsString(), "11.222.333/0001-81");
    avulso.Executar();
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    {
        std::ifstream entrada(arquivo, std::ios::binary);
        const std::string linha{std::istreambuf_iterator<char>(entrada), {}};
        EXPECT_NE(linha.find(";01;01;"), std::string::npos) << linha;
        EXPECT_NE(linha.find(";11222333;0001;81;"), std::string::npos) << linha;
    }
    std::filesystem::remove(arquivo);
    fw::DestruirDM("TVornDPWizardGerarDadosPesquisaIBGE");
}

} // namespace
} // namespace vorn
