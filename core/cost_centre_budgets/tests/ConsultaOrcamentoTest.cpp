// The accounting budget against realised values month by month: the bands and their field names, the
// accumulated kinds (the last band of "Acumular nos Períodos" equals "Acumular no último mês"), months after
// the realised period, accounts budgeted in some months only, and the period checks. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/tests/BaseOrcamentoTeste.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"

#include <map>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// SetUp writes one small set of budgets and entries; Rodar runs the query on it and keeps the
// module in dono, and Banda reads one account's month of that run back as text. Call Rodar before
// Banda; a second Rodar replaces what Banda sees. PeriodosRecusados builds its own modules,
// because its runs are meant to end in an exception.
class ConsultaOrcamentoTest : public teste::BaseOrcamentoTeste {
protected:
    void SetUp() override {
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        for (const auto& [mes, valor] : {std::pair{1, "100.00"}, {2, "200.00"}, {3, "300.00"}, {4, "400.00"}})
            Ctb(1, 1, 3, {2026, mes, 1}, valor);
        Ctb(1, 1, 6, {2026, 2, 1}, "50.00");
        Lancar(1, 1, {2026, 1, 5}, 3, 9, "90.00");
        Lancar(2, 1, {2026, 2, 5}, 3, 9, "210.00");
        Lancar(3, 1, {2026, 4, 5}, 3, 9, "500.00"); // after the realised period asked
    }

    // A new module is built for each run, so no parameter of an earlier run survives. The returned
    // reference points into dono and dies at the next call. realFim defaults to March, which keeps
    // April's entry of 500.00 outside the realised range.
    fw::TnDMPowerParam& Rodar(const std::string& orcIni, const std::string& orcFim,
                              const std::string& acumular, const std::string& realFim = "03/2026") {
        dono = fw::CriarDMNovo("TVornDPConsultaOrcamentoContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataInicialOrcado", orcIni},
                         {"pDataFinalOrcado", orcFim},
                         {"pDataInicialRealizado", "01/2026"},
                         {"pDataFinalRealizado", realFim},
                         {"pTipoOrcamento", "1"},
                         {"pListarValorAcumulado", acumular}});
        p.Executar();
        return p;
    }
    // A row's band: "budget|realised|balance|percent", "" when the band is empty.
    std::string Banda(std::int64_t conta, const std::string& mes) {
        auto& r = dynamic_cast<fw::TnDMPowerParam&>(*dono).Resultado("nClientDataSet");
        // FieldByName reads the row under the cursor, so Locate comes first. An account the query
        // did not list gives "sem linha", which is not the same as a listed account with an empty
        // month.
        if (!r.Locate("ContaCtb", {Variant(conta)})) return "sem linha";
        std::string s;
        for (const char* prefixo : {"Orcado", "Realizado", "Saldo", "Percent"}) {
            const auto& f = r.FieldByName(prefixo + mes);
            s += (s.empty() ? "" : "|") +
                 (f.IsNull() ? std::string() : f.Value().AsDecimal().Rescale(2).ToString());
        }
        return s == "|||" ? "" : s;
    }

    fw::PtrDM dono;
};

TEST_F(ConsultaOrcamentoTest, BandasPorMes) {
    auto& p = Rodar("01/2026", "04/2026", "0");
    auto& r = p.Resultado("nClientDataSet");
    const auto& campo = r.FieldByName("OrcadoMarco");
    EXPECT_EQ(campo.DisplayLabel(), "Março - Orçado");
    EXPECT_NE(r.FindField("PercentAbril"), nullptr);
    EXPECT_EQ(p.GetObjeto<std::vector<Data>>("FLstPeriodo").size(), 4u);
    // Balance is budget less realised, percent is realised over budget: 100.00 - 90.00 = 10.00 and
    // 90%. Overspending turns the balance negative, as in February: 200.00 - 210.00 = -10.00 and
    // 105%.
    EXPECT_EQ(Banda(3, "Janeiro"), "100.00|90.00|10.00|90.00");
    EXPECT_EQ(Banda(3, "Fevereiro"), "200.00|210.00|-10.00|105.00");
    EXPECT_EQ(Banda(3, "Marco"), "300.00|0.00|300.00|0.00");
    // April lies after the realised period: no realised value, the balance is the budget.
    EXPECT_EQ(Banda(3, "Abril"), "400.00|0.00|400.00|0.00");
    // Budgeted in February only: the other months stay empty.
    EXPECT_EQ(Banda(6, "Fevereiro"), "50.00|0.00|50.00|0.00");
    EXPECT_EQ(Banda(6, "Janeiro"), "");
    // Account 2 adds up accounts 3 and 6: budget 200.00 + 50.00 = 250.00, realised 210.00, so 84%.
    EXPECT_EQ(Banda(2, "Fevereiro"), "250.00|210.00|40.00|84.00");
    r.Locate("ContaCtb", {Variant(2)});
    EXPECT_EQ(r.FieldByName("TipoConta").AsString(), "S");
    // Realised without budget is not listed unless asked for.
    EXPECT_EQ(Banda(9, "Janeiro"), "sem linha");
}

TEST_F(ConsultaOrcamentoTest, AcumularNoUltimoMesIgualAUltimaBandaDosPeriodos) {
    Rodar("01/2026", "03/2026", "1");
    EXPECT_EQ(Banda(3, "Janeiro"), "100.00|90.00|10.00|90.00");
    // With kind "1" a band carries the months before it: budget 100.00 + 200.00 and realised 90.00
    // + 210.00 both reach 300.00, leaving a zero balance at 100%.
    EXPECT_EQ(Banda(3, "Fevereiro"), "300.00|300.00|0.00|100.00");
    // Kept as string copies, because the next Rodar destroys the module they were read from.
    const auto ultima = Banda(3, "Marco");
    const auto grupo = Banda(1, "Marco");
    EXPECT_EQ(ultima, "600.00|300.00|300.00|50.00");
    auto& p = Rodar("01/2026", "03/2026", "2");
    // Kind "2" leaves a single period, the last one, and makes no fields for the earlier months.
    EXPECT_EQ(p.GetObjeto<std::vector<Data>>("FLstPeriodo").size(), 1u);
    EXPECT_EQ(p.Resultado("nClientDataSet").FindField("OrcadoJaneiro"), nullptr);
    EXPECT_EQ(Banda(3, "Marco"), ultima);
    EXPECT_EQ(Banda(1, "Marco"), grupo);
}

TEST_F(ConsultaOrcamentoTest, PeriodosRecusados) {
    struct Caso {
        std::vector<std::pair<std::string, std::string>> datas;
        std::string item, erro;
    };
    // Each case changes one date of a valid set. The second range is both reversed and across two
    // years, and the error expected is the one for reversed dates, reported on the start although
    // the end was changed.
    for (const auto& c : {Caso{{{"pDataInicialOrcado", "05/2026"}},
                               "pDataInicialOrcado",
                               std::string(fw::msg::VornSValidarData)},
                          Caso{{{"pDataFinalRealizado", "12/2025"}},
                               "pDataInicialRealizado",
                               std::string(fw::msg::VornSValidarData)},
                          Caso{{{"pDataFinalOrcado", "01/2027"}},
                               "pDataFinalOrcado",
                               "O ano da data início e fim orçado deve ser o mesmo."},
                          Caso{{{"pDataFinalRealizado", "02/2027"}},
                               "pDataFinalRealizado",
                               "O ano da data início e fim realizado deve ser o mesmo."}}) {
        auto dm = fw::CriarDMNovo("TVornDPConsultaOrcamentoContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataInicialOrcado", "01/2026"},
                         {"pDataFinalOrcado", "03/2026"},
                         {"pDataInicialRealizado", "01/2026"},
                         {"pDataFinalRealizado", "03/2026"},
                         {"pTipoOrcamento", "1"}});
        p.AplicarTextos(c.datas);
        try {
            p.Executar();
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << c.erro;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_EQ(std::string(e.what()), c.erro);
        }
    }
}

} // namespace
} // namespace vorn
