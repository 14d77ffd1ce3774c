// The result forms of the budget-versus-actual consultations: after a run the accounting form shows a band
// per month captioned with the month ("Março" over the "...Marco" fields) beside a band without caption for
// the account, and lays itself out again on the next run; the managerial form highlights a month's balance
// and percentage where the realised value exceeds the budget, in the synthetic style on synthetic rows, and
// its result screen does the same for the browser. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// Company 1: account 3 "1.01" (analytic, under 1 "1") budgeted 100, 200 and 300 from January to March 2026,
// 90 realised in March against account 9 "2.01".
class ConsultaOrcamentoFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetUsuario().administrador = true;
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES (1, 1, '1', 1, 'Ativo', 1), (1, 3, '1.01', 2, 'Caixa', 1), "
             "(1, 2, '2', 1, 'Passivo', -1), (1, 9, '2.01', 2, 'Fornecedores', -1)");
        Exec("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) "
             "VALUES (1, 1, 'Anual')");
        for (const auto& [mes, valor] : {std::pair{1, "100.00"}, {2, "200.00"}, {3, "300.00"}})
            Exec("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
                 "CONTACTB, DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 0, 3, :d, :v)",
                 {Data(2026, mes, 1), Decimal::Parse(valor)});
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) "
             "VALUES (1, 1, 1, :d, 3, 9, 90, 'LN', '01')",
             {Data(2026, 3, 5)});
    }
    void Exec(std::string_view sql, const fw::Valores& v = {}) { sessao.GetConexao().ExecuteDirect(sql, v); }

    fw::TnFrmPowerParam& Abrir(const char* classe) {
        dono = fw::CriarDMNovo(classe);
        return dynamic_cast<fw::TnFrmPowerParam&>(
            sessao.Servico<fw::FormulariosAbertos>().ShowForm(Processo()));
    }
    fw::TnDMPowerParam& Processo() { return dynamic_cast<fw::TnDMPowerParam&>(*dono); }
    // "band:caption" of every band, in order.
    static std::vector<std::string> Bandas(const fw::TnGerentecxGrid& grade) {
        std::vector<std::string> bandas;
        for (const auto& b : grade.Bandas())
            bandas.push_back(b.nome + ":" + b.caption);
        return bandas;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dono;
};

TEST_F(ConsultaOrcamentoFormTest, UmaBandaPorMesComSeuNome) {
    auto& form = Abrir("TVornDPConsultaOrcamentoContabil");
    ASSERT_NE(Processo().FindAction("actConfigurarCxGrid"), nullptr);
    struct Caso {
        const char* inicio;
        const char* acumular;
        std::vector<std::string> bandas;
    };
    // Each run lays the grid out again: the months asked, or the last one alone.
    for (const auto& c :
         {Caso{"01/2026",
               "0",
               {"bndConta:", "bndJaneiro:Janeiro", "bndFevereiro:Fevereiro", "bndMarco:Março"}},
          Caso{"01/2026", "2", {"bndConta:", "bndMarco:Março"}},
          Caso{"02/2026", "1", {"bndConta:", "bndFevereiro:Fevereiro", "bndMarco:Março"}}}) {
        for (const auto& [alias, valor] :
             std::vector<std::pair<std::string, std::string>>{{"pCodigoEmpresa", "1"},
                                                              {"pDataInicialOrcado", c.inicio},
                                                              {"pDataFinalOrcado", "03/2026"},
                                                              {"pDataInicialRealizado", "01/2026"},
                                                              {"pDataFinalRealizado", "03/2026"},
                                                              {"pTipoOrcamento", "1"},
                                                              {"pListarValorAcumulado", c.acumular}})
            form.SetValorItem(alias, valor);
        form.Executar();
        auto* grade = form.GridResultado("nClientDataSet");
        ASSERT_NE(grade, nullptr);
        EXPECT_EQ(Bandas(*grade), c.bandas) << c.inicio << " " << c.acumular;
        const auto& orcado = grade->Colunas().Coluna("OrcadoMarco");
        EXPECT_EQ(orcado.banda, "bndMarco");
        EXPECT_EQ(orcado.caption, "Orçado");
        EXPECT_EQ(grade->Colunas().Coluna("PercentMarco").caption, "% Realizado");
        EXPECT_EQ(grade->Colunas().Coluna("ClassifDescricao").banda, "bndConta");
        EXPECT_FALSE(grade->Colunas().Coluna("ContaCtb").visivel);
    }
}

// The form over a managerial result as a run leaves it: March's realised exceeds the budget on the
// synthetic row 1 and on the analytic row 3; April's does not.
TEST_F(ConsultaOrcamentoFormTest, GerencialDestacaOMesQuePassouDoOrcado) {
    auto& form = Abrir("TVornDPConsultaOrcamentoGerencial");
    auto& p = Processo();
    p.SetObjeto("FLstPeriodo",
                std::make_shared<std::vector<Data>>(std::vector<Data>{{2026, 3, 1}, {2026, 4, 1}}));
    auto& r = p.Resultado("nClientDataSet");
    r.Close();
    r.RemoverCampos();
    r.AddField("TipoConta", fw::TipoCampo::String, 1);
    r.AddField("ContaCtb", fw::TipoCampo::Largeint).SetVisible(false);
    r.AddField("ClassifDescricao", fw::TipoCampo::String, 80);
    for (const char* mes : {"Marco", "Abril"})
        for (const char* prefixo : {"Orcado", "Realizado", "Saldo", "Percent"})
            r.AddField(std::string(prefixo) + mes, fw::TipoCampo::FMTBcd, 18, 2);
    r.CreateDataSet();
    for (const auto& [tipo, conta, orcMarco, realMarco, orcAbril, realAbril] :
         {std::tuple{"S", 1, "100", "150", "10", "5"}, std::tuple{"", 3, "100", "150", "10", "10"},
          std::tuple{"", 6, "100", "50", "0", "0"}}) {
        r.Append();
        r.FieldByName("TipoConta").SetValue(Variant(tipo));
        r.FieldByName("ContaCtb").SetValue(Variant(conta));
        r.FieldByName("OrcadoMarco").SetValue(Variant(Decimal::Parse(orcMarco)));
        r.FieldByName("RealizadoMarco").SetValue(Variant(Decimal::Parse(realMarco)));
        r.FieldByName("OrcadoAbril").SetValue(Variant(Decimal::Parse(orcAbril)));
        r.FieldByName("RealizadoAbril").SetValue(Variant(Decimal::Parse(realAbril)));
        r.Post();
    }
    ASSERT_TRUE(p.ExecutarAction("actConfigurarCxGrid"));
    const auto linhas = form.GridResultado("nClientDataSet")->LinhasJson(0, 10)["linhas"];
    ASSERT_EQ(linhas.size(), 3u);
    const nlohmann::json alerta = {{"SaldoMarco", "Alerta"}, {"PercentMarco", "Alerta"}};
    EXPECT_EQ(linhas[0].value("estilosCelula", nlohmann::json()),
              (nlohmann::json{{"SaldoMarco", "AlertaSintetico"}, {"PercentMarco", "AlertaSintetico"}}));
    EXPECT_EQ(linhas[1].value("estilosCelula", nlohmann::json()), alerta);
    EXPECT_FALSE(linhas[2].contains("estilosCelula")) << linhas[2].dump();
    // The browser's result screen lays the same grid out and paints the same cells.
    auto* tela = fw::PrepararTelaResultado(p);
    ASSERT_NE(tela, nullptr);
    const auto* grade = tela->Grade("nClientDataSet");
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(Bandas(*grade), (std::vector<std::string>{"bndConta:", "bndMarco:Março", "bndAbril:Abril"}));
    const auto naTela = grade->LinhasJson(0, 10)["linhas"];
    ASSERT_EQ(naTela.size(), 3u);
    for (std::size_t i = 0; i < naTela.size(); ++i)
        EXPECT_EQ(naTela[i].value("estilosCelula", nlohmann::json()),
                  linhas[i].value("estilosCelula", nlohmann::json()))
            << i;
}

} // namespace
} // namespace vorn
