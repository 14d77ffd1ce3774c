// The result screens as declarations over small processes of the test: the tabs per company, their captions
// and column rules, the ledger's columns and styles, the DMPL's lines and the screens that only set their
// grid up. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/dm/TelasResultado.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/TelaAbasEmpresa.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "result_screens/screens/VornFMConsultaBalanceteMovimento_U.h"
#include "result_screens/screens/VornFPDemonstrativoIndices_U.h"
#include "result_screens/screens/nFrmLctoCtbAnalitico_U.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;
using ListaCdsTela = std::vector<std::pair<int, fw::TnClientDataSet*>>;

fw::DeclaracaoProcesso DeclaracaoTelaTeste() {
    using fw::TipoItemParam;
    fw::DeclaracaoProcesso d{.caption = "Processo de teste"};
    for (const char* alias :
         {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal", "pDataBase", "pTipoSaldo",
          "pTipoSaldoCtb", "pModelo", "pTipoConsulta", "pGerarCentroCusto", "pRelacionarEstab",
          "pTipoConsultaBalancete", "pQuebrarMovPeriodo", "pDiferenca"})
        d.itens.push_back({.alias = alias, .tipo = TipoItemParam::Texto});
    d.resultados.push_back(
        {.nome = "nClientDataSet",
         .campos = {{.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint},
                    {.nome = "NATURCONTA", .tipo = fw::TipoCampo::String, .tamanho = 1},
                    {.nome = "VALORSALDOANT", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 20, .escala = 2},
                    {.nome = "VALORLCTOCTB", .tipo = fw::TipoCampo::String, .tamanho = 30},
                    {.nome = "VALORLCTODEB", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 20, .escala = 2},
                    {.nome = "VALORLCTOCRED", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 20, .escala = 2},
                    {.nome = "VALORSALDOCTB", .tipo = fw::TipoCampo::String, .tamanho = 30}}});
    d.resultados.push_back(
        {.nome = "nClientDataSetMem",
         .campos = {{.nome = "HISTORICO", .tipo = fw::TipoCampo::String, .tamanho = 100},
                    {.nome = "TIPOLANCAMENTO", .tipo = fw::TipoCampo::String, .tamanho = 2},
                    {.nome = "VALORLCTOCTB", .tipo = fw::TipoCampo::FMTBcd, .tamanho = 20, .escala = 2}}});
    d.resultados.push_back({.nome = "cdsEmpRecalc",
                            .campos = {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Integer},
                                       {.nome = "QTDLCTOCTB", .tipo = fw::TipoCampo::Integer}}});
    return d;
}

const fw::DeclaracaoProcesso kDeclTelaTeste = DeclaracaoTelaTeste();

class TVornDPTelaTeste : public fw::TnDMPowerParam {
public:
    TVornDPTelaTeste(fw::Sessao& s, std::string form)
        : TnDMPowerParam(s, kDeclTelaTeste), form_(std::move(form)) {}
    std::string GetFormClass() const override { return form_; }

private:
    std::string form_;
};

class TelasResultadoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (3, 'Tres'), (7, 'Sete'), "
                          "(12, 'Doze'), (1234, 'Grande')");
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEFANTASIA) VALUES (3, 1, 'Loja Tres'), "
            "(7, 1, NULL), (12, 1, 'Doze Filial'), (12, 2, 'Outra'), (1234, 1, 'Grande')");
    }

    TVornDPTelaTeste& Processo(const std::string& form) {
        processo = std::make_unique<TVornDPTelaTeste>(sessao, form);
        processo->DataModuleCreate();
        EXPECT_NE(fw::PrepararTelaResultado(*processo), nullptr) << form;
        return *processo;
    }

    // One dataset per company, with the fields asked for, each with one row of the values given (or none).
    fw::TnClientDataSet& Cds(int empresa, const Textos& campos, const Textos& valores = {}) {
        auto& ds =
            *datasets.emplace_back(std::make_shared<fw::TnClientDataSet>(fmt::format("Cds{}", empresa)));
        for (const auto& campo : campos)
            ds.AddField(campo, fw::TipoCampo::String, 20);
        ds.CreateDataSet();
        if (!valores.empty()) {
            ds.Append();
            for (std::size_t i = 0; i < valores.size(); ++i)
                ds.FieldByName(campos[i]).SetValue(fw::Variant(valores[i]));
            ds.Post();
        }
        return ds;
    }

    void Publicar(fw::TnDMPowerParam& p, const std::vector<int>& empresas,
                  const Textos& campos = {"SALDOATUAL"}) {
        auto lista = std::make_shared<ListaCdsTela>();
        for (const int empresa : empresas)
            lista->emplace_back(empresa, &Cds(empresa, campos));
        p.SetObjeto("LstCds", lista);
        ASSERT_TRUE(p.ExecutarAction("actConfigurarCxGrid"));
    }

    static TnTelaAbasEmpresa& Abas(fw::TnDMPowerParam& p) {
        return dynamic_cast<TnTelaAbasEmpresa&>(*fw::TelaResultadoDo(p));
    }

    static Textos Captions(const TnTelaAbasEmpresa& tela) {
        Textos captions;
        for (const auto* aba : tela.AbasVisiveis())
            captions.push_back(aba->caption);
        return captions;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    std::vector<std::shared_ptr<fw::TnClientDataSet>> datasets;
    std::unique_ptr<TVornDPTelaTeste> processo;
};

// The process runs the screen's action under its own spelling.
TEST_F(TelasResultadoTest, AcaoDaTelaEmOutraCaixa) {
    auto& p = Processo("TVornFMConsultaDRE");
    auto lista = std::make_shared<ListaCdsTela>(ListaCdsTela{{3, &Cds(3, {"SALDOATUAL"})}});
    p.SetObjeto("LstCds", lista);
    EXPECT_TRUE(p.ExecutarAction("ActConfigurarCxGrid"));
    EXPECT_EQ(Captions(Abas(p)).size(), 1U);
}

TEST_F(TelasResultadoTest, AbasPorCodigoComLegendas) {
    auto& p = Processo("TVornFMConsultaDRE");
    Publicar(p, {12, 3, 1234, 7});
    EXPECT_EQ(Captions(Abas(p)), (Textos{"Empresa 3 - Loja Tres     ", "Empresa 7     ",
                                         "Empresa 12 - Doze Filial     ", "Empresa 1234 - Grande     "}));
    // Found by its code, never by a position.
    ASSERT_NE(Abas(p).AbaDaEmpresa(1234), nullptr);
    EXPECT_EQ(Abas(p).AbaDaEmpresa(1234)->resultado, "Cds1234");
    const auto declaracao = Abas(p).Declaracao();
    ASSERT_EQ(declaracao["abas"].size(), 4U);
    EXPECT_EQ(declaracao["abas"][0]["empresa"], 3);
    EXPECT_EQ(declaracao["abas"][0]["duploClique"], "nActConsultarRazao");
    EXPECT_EQ(declaracao["abas"][3]["resultado"], "Cds1234");
}

TEST_F(TelasResultadoTest, SegundaExecucaoComMenosEmpresasEscondeAsOutras) {
    auto& p = Processo("TVornFMConsultaDRE");
    Publicar(p, {12, 3, 7});
    const auto* aba3 = Abas(p).AbaDaEmpresa(3);
    Publicar(p, {7});
    EXPECT_EQ(Captions(Abas(p)), (Textos{"Empresa 7     "}));
    EXPECT_EQ(Abas(p).AbaDaEmpresa(3), aba3) << "the tab stays, hidden, for a later run";
    EXPECT_FALSE(aba3->visivel);
    EXPECT_EQ(&Abas(p).AbaDaEmpresa(7)->grade->DataSet(), datasets.back().get()) << "bound to the new rows";
    EXPECT_EQ(Abas(p).Grade("Cds3"), nullptr);
}

TEST_F(TelasResultadoTest, RegrasDeColunasDoBalancoEDoBalancete) {
    const Textos campos{"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO", "Filial", "SALDOATUAL",
                        "MOVIMENTO",         "DEBITO",           "CREDITO"};
    struct Caso {
        const char* form;
        std::vector<std::pair<std::string, std::string>> painel;
        Textos visiveis;
        Textos naoCustomizaveis;
    };
    for (const auto& c : std::vector<Caso>{
             {"TVornFMConsultaBalancoPatrimonial",
              {},
              {"SALDOATUAL", "MOVIMENTO", "DEBITO", "CREDITO"},
              {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO", "Filial"}},
             {"TVornFMConsultaBalanceteMovimento",
              {{"pGerarCentroCusto", "1"}, {"pRelacionarEstab", "0"}, {"pTipoConsultaBalancete", "0"}},
              {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO", "SALDOATUAL", "DEBITO", "CREDITO"},
              {"Filial"}},
             {"TVornFMConsultaBalanceteMovimento",
              {{"pGerarCentroCusto", "0"}, {"pRelacionarEstab", "1"}, {"pTipoConsultaBalancete", "2"}},
              {"Filial", "SALDOATUAL", "MOVIMENTO"},
              {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"}},
         }) {
        SCOPED_TRACE(c.form);
        auto& p = Processo(c.form);
        p.AplicarTextos(c.painel);
        Publicar(p, {3}, campos);
        const auto& grade = *Abas(p).AbaDaEmpresa(3)->grade;
        Textos visiveis;
        for (const auto& coluna : grade.Colunas().Todas())
            if (coluna.visivel) visiveis.push_back(coluna.campo);
        EXPECT_EQ(visiveis, c.visiveis);
        const auto& nao = Abas(p).AbaDaEmpresa(3)->naoCustomizaveis;
        EXPECT_EQ(Textos(nao.begin(), nao.end()), [&] {
            auto esperado = c.naoCustomizaveis;
            std::sort(esperado.begin(), esperado.end());
            return esperado;
        }());
    }
}

TEST_F(TelasResultadoTest, BalanceteQuebradoPorMesCobreOsMesesDoPeriodo) {
    EXPECT_EQ(MesesBalanceteMovimento(fw::Data(2024, 1, 15), fw::Data(2024, 3, 10)),
              (Textos{"012024", "022024", "032024"}));
    EXPECT_EQ(MesesBalanceteMovimento(fw::Data(2024, 12, 1), fw::Data(2025, 1, 1)),
              (Textos{"122024", "012025"}));
    auto& p = Processo("TVornFMConsultaBalanceteMovimento");
    p.AplicarTextos({{"pQuebrarMovPeriodo", "1"},
                     {"pTipoConsultaBalancete", "0"},
                     {"pDataInicial", "15/01/2024"},
                     {"pDataFinal", "10/03/2024"}});
    Publicar(p, {3},
             {"MOVIMENTO012024", "DEBITO012024", "MOVIMENTO032024", "CREDITO032024", "MOVIMENTO042024"});
    Textos visiveis;
    for (const auto& coluna : Abas(p).AbaDaEmpresa(3)->grade->Colunas().Todas())
        if (coluna.visivel) visiveis.push_back(coluna.campo);
    EXPECT_EQ(visiveis, (Textos{"DEBITO012024", "CREDITO032024", "MOVIMENTO042024"}))
        << "April is outside the period: the rule leaves it as built";
}

// Columns 0..14 are the assets' side, 15 on the liabilities'; each side's synthetic rows in the total style.
TEST_F(TelasResultadoTest, BalancoDuasColunasPeloIndiceDaColuna) {
    auto& p = Processo("TVornFMConsultaBalancoPatrimonial");
    p.AplicarTextos({{"pModelo", "1"}, {"pCodigoEstab", "1"}, {"pDataBase", "31/12/2024"}});
    Textos campos{"AtivoCodigoConta", "AtivoTipoConta"};
    for (int i = 2; i < 15; ++i)
        campos.push_back(fmt::format("AtivoCol{}", i));
    campos.insert(campos.end(), {"PassivoCodigoConta", "PassivoTipoConta", "PassivoCol17"});
    Textos valores(campos.size(), "");
    valores[0] = "101";
    valores[1] = "S";
    valores[15] = "201";
    valores[16] = "A";
    auto lista = std::make_shared<ListaCdsTela>(ListaCdsTela{{3, &Cds(3, campos, valores)}});
    p.SetObjeto("LstCds", lista);
    ASSERT_TRUE(p.ExecutarAction("actConfigurarCxGrid"));
    auto& tela = Abas(p);
    const auto& grade = *tela.AbaDaEmpresa(3)->grade;
    const auto linha = grade.LinhasJson(0, 1)["linhas"][0];
    EXPECT_EQ(linha["estilosCelula"].value("AtivoCol14", ""), fw::nDMcxStyles::Total);
    EXPECT_FALSE(linha["estilosCelula"].contains("PassivoCol17"));
    for (const auto& [coluna, conta] : std::vector<std::pair<std::string, std::string>>{
             {"AtivoCol14", "101"}, {"PassivoCodigoConta", "201"}}) {
        SCOPED_TRACE(coluna);
        fw::DestruirDM("TVornDPConsultaContaCtb", "nActConsultarRazao");
        EXPECT_TRUE(tela.DuploClique(3, 1, coluna));
        auto& razao = dynamic_cast<fw::TnDMPowerParam&>(
            fw::CriarDM("TVornDPConsultaContaCtb", nullptr, "nActConsultarRazao"));
        EXPECT_EQ(razao.Param("pContaCtb").GetAsString(), conta);
        EXPECT_EQ(razao.Param("pCodigoEmpresa").GetAsString(), "3");
        EXPECT_EQ(razao.Param("pDataFinal").GetAsDate(), fw::Data(2024, 12, 31));
    }
    fw::DestruirDM("TVornDPConsultaContaCtb", "nActConsultarRazao");
}

TEST_F(TelasResultadoTest, RazaoColunasPeloTipoDeConsultaEEstilos) {
    for (const auto& [tipo, visiveis] : std::vector<std::pair<std::string, Textos>>{
             {"0", {"VALORLCTOCTB"}}, {"1", {"VALORLCTODEB", "VALORLCTOCRED"}}}) {
        SCOPED_TRACE(tipo);
        auto& p = Processo("TVornFMConsultaContaCtb");
        p.AplicarTextos({{"pTipoConsulta", tipo}});
        auto& ds = p.Resultado("nClientDataSet");
        struct Linha {
            fw::Variant conta;
            const char* natureza;
            fw::Variant anterior;
            const char* saldo;
        };
        for (const auto& l :
             std::vector<Linha>{{fw::Variant(10), "D", fw::Variant(), "150,00C"},
                                {fw::Variant(10), "D", fw::Variant(fw::Decimal(5)), "150,00D"},
                                {fw::Variant(), "", fw::Variant(), "10,00C"},
                                {fw::Variant(11), "C", fw::Variant(fw::Decimal(5)), "9,00D"}}) {
            ds.Append();
            ds.FieldByName("CONTACTB").SetValue(l.conta);
            ds.FieldByName("NATURCONTA").SetValue(fw::Variant(std::string(l.natureza)));
            ds.FieldByName("VALORSALDOANT").SetValue(l.anterior);
            ds.FieldByName("VALORSALDOCTB").SetValue(fw::Variant(std::string(l.saldo)));
            ds.Post();
        }
        const auto* grade = fw::TelaResultadoDo(p)->Grade("nclientdataset");
        ASSERT_NE(grade, nullptr);
        Textos valores;
        for (const char* campo : {"VALORLCTOCTB", "VALORLCTODEB", "VALORLCTOCRED"})
            if (grade->Colunas().Achar(campo)->visivel) valores.push_back(campo);
        EXPECT_EQ(valores, visiveis);
        Textos estilos;
        const auto linhas = grade->LinhasJson(0, 10);
        for (const auto& linha : linhas["linhas"])
            estilos.push_back(
                linha.value("estilo", "-") + "/" +
                linha.value("estilosCelula", nlohmann::json::object()).value("VALORSALDOCTB", "-"));
        EXPECT_EQ(estilos, (Textos{"-/Alerta", "-/Destaque", "Total/-", "-/Alerta"}));
    }
}

TEST_F(TelasResultadoTest, RecalculoDestacaAcimaDe999999Lancamentos) {
    auto& p = Processo("TVornFMRecalcularSaldoCtbHistorico");
    auto& ds = p.Resultado("cdsEmpRecalc");
    for (const auto& [empresa, qtd] : std::vector<std::pair<int, fw::Variant>>{
             {1, fw::Variant(999999)}, {2, fw::Variant(1000000)}, {3, fw::Variant()}}) {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(empresa));
        ds.FieldByName("QTDLCTOCTB").SetValue(qtd);
        ds.Post();
    }
    const auto* grade = fw::TelaResultadoDo(p)->Grade("cdsEmpRecalc");
    ASSERT_NE(grade, nullptr);
    Textos estilos;
    const auto linhas = grade->LinhasJson(0, 10);
    for (const auto& linha : linhas["linhas"])
        estilos.push_back(linha.value("estilo", "-"));
    EXPECT_EQ(estilos, (Textos{"-", "Alerta", "-"}));
    const auto declaracao = fw::TelaResultadoDo(p)->Declaracao();
    const auto informacao = declaracao["opcoes"]["informacao"].get<std::string>();
    EXPECT_EQ(std::count(informacao.begin(), informacao.end(), '\n'), 2);
}

TEST_F(TelasResultadoTest, TelasQueSoConfiguramAGrade) {
    struct Caso {
        const char* form;
        const char* resultado;
        nlohmann::json opcoes;
        bool rodape;
        const char* acao;
    };
    for (const auto& c : std::vector<Caso>{
             {"TVornFMConsultaZeramentosContabeis",
              "cdsLctoZeramento",
              {{"customizacaoRapida", false}, {"agrupamento", true}},
              false,
              nullptr},
             {"TVornFPRelacionarLctoFiscalSocietario",
              "nClientDataSet",
              {{"customizacaoRapida", false},
               {"agrupamento", false},
               {"autoInsert", false},
               {"captionAba", "Lançamentos"}},
              false,
              nullptr},
             {"TVornFMGerarParcelasFinanciamento",
              "nClientDataSet",
              {{"banded", true}},
              true,
              "actconfigurarcxgrid"},
             {"TVornFMNotaExplicaDemonstracoesContabeis",
              "dataset",
              {{"customizacaoRapida", true}},
              true,
              "ACTCARREGADADOS"},
             {"TVornFPImportacaoECDRelacConta", "cdsRelacionamento", {}, true, "ActEndUpdate"},
             {"TVornFPGerarJustificativaRegK915eK935",
              "nClientDataSet",
              {{"customizacaoRapida", true}, {"autoInsert", false}},
              true,
              "ActCarregaDados"},
         }) {
        SCOPED_TRACE(c.form);
        processo = std::make_unique<TVornDPTelaTeste>(sessao, "");
        processo->DataModuleCreate();
        auto tela = fw::CriarTelaResultado(c.form, *processo);
        ASSERT_NE(tela, nullptr);
        tela->Configurar();
        if (c.acao) {
            EXPECT_NE(processo->FindAction(c.acao), nullptr);
        }
        if (std::string(c.resultado) != "nClientDataSet") continue; // the test process has no such result
        const auto declaracao = tela->Declaracao();
        EXPECT_EQ(declaracao["resultado"], c.resultado);
        for (const auto& [chave, valor] : c.opcoes.items())
            EXPECT_EQ(declaracao["opcoes"][chave], valor) << chave;
        EXPECT_EQ(declaracao["grade"].value("rodape", false), c.rodape);
    }
}

TEST(TelaIndicesTest, PercentualSoComTexto) {
    fw::TnClientDataSet ds("cdsIndices");
    ds.AddField("TipoResult", fw::TipoCampo::Integer);
    ds.AddField("01012024Resultado", fw::TipoCampo::String, 20);
    ds.CreateDataSet();
    for (const auto& [tipo, texto] :
         std::vector<std::pair<int, fw::Variant>>{{2, fw::Variant(std::string("12,5"))},
                                                  {1, fw::Variant(std::string("12,5"))},
                                                  {2, fw::Variant()}}) {
        ds.Append();
        ds.FieldByName("TipoResult").SetValue(fw::Variant(tipo));
        ds.FieldByName("01012024Resultado").SetValue(texto);
        ds.Post();
    }
    Textos textos;
    for (ds.First(); !ds.Eof(); ds.Next())
        textos.push_back(TextoResultadoIndice(ds, "01012024Resultado"));
    EXPECT_EQ(textos, (Textos{"12,5%", "12,5", ""}));
}

TEST(TelaIndicesTest, SetePeriodosEmTresLinhasDeCartoes) {
    std::vector<fw::Data> periodos;
    for (int mes = 1; mes <= 7; ++mes)
        periodos.emplace_back(2024, mes, 1);
    std::vector<std::size_t> tamanhos;
    for (const auto& linha : LinhasCartoesIndices(periodos))
        tamanhos.push_back(linha.size());
    EXPECT_EQ(tamanhos, (std::vector<std::size_t>{3, 3, 1}));
    EXPECT_EQ(LinhasCartoesIndices(periodos)[2][0], "01072024");
    EXPECT_TRUE(LinhasCartoesIndices({}).empty());
}

TEST(TelaIndicesTest, ItensDeExportacao) {
    const auto itens = ItensExportacaoIndices();
    ASSERT_EQ(itens.size(), 7U);
    EXPECT_EQ(itens[0].tag, 1);
    EXPECT_EQ(itens[0].arquivo, "Morvane_Exportacao.csv");
    EXPECT_EQ(itens[0].filtro, "Arquivos (*.CSV)|*.CSV");
    EXPECT_EQ(itens[6].extensao, "pdf");
    EXPECT_EQ(itens[5].caption, "TXT (Arquivo de Texto Normal)");
}

// The analytic entry form: rows added only while unbalanced, a new row's value the difference, a history read
// once, the look-up kept to the accounts' history groups.
TEST_F(TelasResultadoTest, LancamentoAnaliticoPelaDiferenca) {
    con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (5, 'Pagamento')");
    con.ExecuteDirect("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES "
                      "(3, 10, 1), (3, 20, 2), (3, 20, 1)");
    processo = std::make_unique<TVornDPTelaTeste>(sessao, "");
    processo->DataModuleCreate();
    auto tela = fw::CriarTelaResultado("TnFrmLctoCtbAnalitico", *processo);
    ASSERT_NE(tela, nullptr);
    auto& analitico = dynamic_cast<TnFrmLctoCtbAnalitico&>(*tela);
    processo->AplicarTextos({{"pDiferenca", "0,00"}});
    EXPECT_FALSE(analitico.PodeAcrescentar());
    EXPECT_FALSE(analitico.Declaracao()["acrescentar"]);
    processo->AplicarTextos({{"pDiferenca", "150,25"}});
    EXPECT_TRUE(analitico.PodeAcrescentar());
    EXPECT_EQ(analitico.ValorNovaLinha(), "150.25");
    EXPECT_EQ(analitico.GetHistorico("5"), "Pagamento");
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 5");
    EXPECT_EQ(analitico.GetHistorico("5"), "Pagamento");
    EXPECT_EQ(analitico.GetHistorico("6"), "");
    EXPECT_EQ(analitico.GetHistorico(""), "");
    EXPECT_EQ(analitico.LeiturasHistorico(), 2);
    EXPECT_EQ(analitico.FiltroHistorico(3, 10, 20, ""),
              "(CODIGOGRUPOHISTCTB = 1) or (CODIGOGRUPOHISTCTB = 2)");
    EXPECT_EQ(analitico.FiltroHistorico(3, 10, 99, "ATIVO = 1"), "ATIVO = 1 and ((CODIGOGRUPOHISTCTB = 1))");
    EXPECT_EQ(analitico.FiltroHistorico(3, 98, 99, "ATIVO = 1"), "ATIVO = 1");
}

TEST_F(TelasResultadoTest, ConsultaDeLancamentosLargurasESomaDoValor) {
    auto& p = Processo("TVornFMConsultaLctoctb");
    const auto declaracao = fw::TelaResultadoDo(p)->Declaracao();
    EXPECT_EQ(declaracao["resultado"], "nClientDataSetMem");
    std::map<std::string, nlohmann::json> colunas;
    for (const auto& c : declaracao["grade"]["colunas"])
        colunas[c["campo"].get<std::string>()] = c;
    EXPECT_EQ(colunas["HISTORICO"].value("largura", 0), 80);
    EXPECT_EQ(colunas["TIPOLANCAMENTO"].value("largura", 0), 40);
    EXPECT_EQ(colunas["VALORLCTOCTB"].value("totalizador", ""), "Soma");
    EXPECT_TRUE(declaracao["grade"].value("rodape", false));
}

// The lines' rule hides fields of the statement; a report run shows every column of the grid.
TEST_F(TelasResultadoTest, DMPLSegueALinhaSalvoNoRelatorio) {
    for (const auto& [relatorio, visiveis] :
         std::vector<std::pair<std::string, Textos>>{{"0", {"Historico", "1", "Total"}},
                                                     {"1", {"Historico", "1", "2", "Total"}},
                                                     {"x", {"Historico", "1", "Total"}}}) {
        SCOPED_TRACE(relatorio);
        auto& p = Processo("TVornFMConsultaDMPL");
        EXPECT_NE(p.FindAction("actocultarbandassemcolunasvisiveis"), nullptr);
        auto dados = std::make_shared<fw::TnClientDataSet>("dataset");
        for (const char* campo : {"Historico", "1", "2", "Total"})
            dados->AddField(campo, fw::TipoCampo::String, 20);
        dados->CreateDataSet();
        dados->FieldByName("2").SetVisible(false); // a line printed above zero, its total zero
        p.SetObjeto("dataset", dados);
        p.SetObjeto("pEhRelatorio", std::make_shared<std::string>(relatorio));
        EXPECT_TRUE(p.ExecutarAction("ActOcultarBandasSemColunasVisiveis"));
        const auto declaracao = fw::TelaResultadoDo(p)->Declaracao();
        Textos mostradas;
        for (const auto& c : declaracao["grade"]["colunas"])
            if (c.value("visivel", true)) mostradas.push_back(c["campo"].get<std::string>());
        EXPECT_EQ(mostradas, visiveis);
        EXPECT_FALSE(dados->FieldByName("2").Visible()) << "the field keeps the line's rule";
    }
}

// The ECD processes name their result forms, and each form lays its grids out over the process's results:
// the previous-chart maintenance shows each account's rows as the level under it.
TEST_F(TelasResultadoTest, FormulariosDosProcessosDaECD) {
    struct Caso {
        const char* processo;
        const char* form;
        const char* resultado;
        const char* acao;
        std::size_t niveis;
    };
    for (const auto& c : std::vector<Caso>{
             {"TVornDPImportacaoECDRelacConta", "TVornFPImportacaoECDRelacConta", "cdsRelacionamento",
              "ActConfigurarGrid", 0},
             {"TVornDPGerarJustificativaRegK915eK935", "TVornFPGerarJustificativaRegK915eK935",
              "nClientDataSet", "ActCarregaDados", 0},
             {"TVornDPAjustarApelidoPlanoEspec", "TVornFPAjustarApelidoPlanoEspec", "nClientDataSet",
              "ActConfigurarCxGrid", 1},
         }) {
        SCOPED_TRACE(c.processo);
        auto dm = fw::CriarDMNovo(c.processo);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        EXPECT_EQ(p.GetFormClass(), c.form);
        auto* tela = fw::PrepararTelaResultado(p);
        ASSERT_NE(tela, nullptr);
        EXPECT_NE(p.FindAction(c.acao), nullptr);
        const auto declaracao = tela->Declaracao();
        EXPECT_EQ(declaracao["resultado"], c.resultado);
        EXPECT_EQ(dynamic_cast<TnTelaGradeUnica&>(*tela).Gerente().GetDetalhes().size(), c.niveis);
        if (c.niveis == 0) continue;
        EXPECT_EQ(declaracao["opcoes"]["captionAba"], "Dados Contas");
        auto& contas = p.Resultado("nClientDataSet");
        // Rows as a load leaves them: the process itself refuses rows typed on the accounts.
        contas.SetEvento(fw::Evento::BeforeInsert, [](fw::TnClientDataSet&) {});
        for (const auto& [tipo, alterada] :
             std::vector<std::pair<const char*, int>>{{"S", 0}, {"A", 1}, {"A", 0}}) {
            contas.Append();
            fw::GravarAutomatico(contas.FieldByName("TIPOCONTA"), fw::Variant(tipo));
            fw::GravarAutomatico(contas.FieldByName("TEMALTERACAO"), fw::Variant(alterada));
            contas.Post();
        }
        const auto* grade = tela->Grade("nClientDataSet");
        ASSERT_NE(grade, nullptr);
        const auto linhas = grade->LinhasJson(0, 10);
        Textos estilos, expandem;
        for (const auto& linha : linhas["linhas"]) {
            estilos.push_back(linha.value("estilo", "-"));
            expandem.push_back(linha.value("expandivel", true) ? "sim" : "não");
        }
        EXPECT_EQ(estilos, (Textos{"Destaque", "Alterado", "-"}));
        EXPECT_EQ(expandem, (Textos{"não", "sim", "sim"})) << "only an analytic account has rows under it";
    }
}

} // namespace
} // namespace vorn
