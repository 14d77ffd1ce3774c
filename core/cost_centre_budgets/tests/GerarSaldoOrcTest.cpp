// The accounting budget against the realised movement: budget dates, realised rows without a budget, two
// budget types, rows per establishment, the nature sign, synthetic totals and the currency conversion with
// an earlier quotation. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/tests/BaseOrcamentoTeste.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"

#include <map>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

class GerarSaldoOrcTest : public teste::BaseOrcamentoTeste {
protected:
    void SetUp() override {
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        // Realised in March 2026: account 3 moves 120 (establishment 1) and 30 (establishment 2), account 6
        // 40, account 9 is credited.
        Lancar(1, 1, {2026, 3, 10}, 3, 9, "150.00");
        Lancar(2, 1, {2026, 3, 11}, 6, 3, "30.00");
        Lancar(3, 2, {2026, 3, 12}, 3, 9, "30.00");
        Lancar(4, 1, {2026, 3, 20}, 6, 9, "10.00");
        Ctb(1, 1, 3, {2026, 3, 1}, "100.00");
        Ctb(2, 1, 3, {2026, 3, 1}, "20.00");
        Ctb(1, 1, 3, {2026, 4, 1}, "1000.00");
        Ctb(1, 2, 3, {2026, 3, 1}, "300.00");
        Ctb(1, 1, 9, {2026, 3, 1}, "50.00");
        Ctb(1, 1, 4, {2026, 3, 1}, "7.00"); // account 4 has no movement: the engine still lists it
    }
    // (type, account, establishment) -> "budget|realised|balance|percent".
    using Linhas = std::map<std::tuple<int, int, int>, std::string>;
    Linhas Rodar(std::vector<std::pair<std::string, std::string>> textos) {
        dono = fw::CriarDMNovo("TVornDPGerarSaldoOrc");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        textos.insert(textos.begin(), {{"pCodigoEmpresa", "1"},
                                       {"pDataOrcamento", "01/03/2026"},
                                       {"pDataRealizadoInicial", "01/03/2026"},
                                       {"pDataRealizadoFinal", "31/03/2026"}});
        p.AplicarTextos(textos);
        p.Executar();
        Linhas linhas;
        auto& r = p.Resultado("nClientDataSet");
        const auto texto = [&](const char* campo) {
            return r.FieldByName(campo).Value().AsDecimal().Rescale(2).ToString();
        };
        for (r.First(); !r.Eof(); r.Next())
            linhas[{r.FieldByName("CODIGOTIPOORCAM").Value().AsInt(),
                    static_cast<int>(r.FieldByName("CONTACTB").AsInt64()),
                    r.FieldByName("CODIGOESTAB").Value().AsInt()}] =
                texto("VALORORCADO") + "|" + texto("VALORREALIZADO") + "|" + texto("SALDO") + "|" +
                texto("PERCENTUAL");
        return linhas;
    }
    fw::TnDMPowerParam& Processo() { return dynamic_cast<fw::TnDMPowerParam&>(*dono); }

    fw::PtrDM dono;
};

TEST_F(GerarSaldoOrcTest, OrcadoContraRealizadoPorTipo) {
    const auto linhas = Rodar({});
    // Type 1: account 3 budgeted 120 (both establishments), realised 150; account 9 in group 2 (credit
    // nature) typed 50 on a debit account: -50; its credit movement of 25 realised as -25; account 6 realised
    // without a budget; groups carry what lies below them.
    EXPECT_EQ(linhas.at({1, 3, 0}), "120.00|150.00|-30.00|125.00");
    EXPECT_EQ(linhas.at({1, 6, 0}), "0.00|40.00|-40.00|100.00");
    EXPECT_EQ(linhas.at({1, 4, 0}), "7.00|0.00|7.00|0.00");
    EXPECT_EQ(linhas.at({1, 21, 0}), "0.00|0.00|0.00|0.00");
    EXPECT_EQ(linhas.at({1, 9, 0}).substr(0, 7), "-50.00|");
    EXPECT_EQ(linhas.at({1, 2, 0}).substr(0, 6), "120.00");
    EXPECT_EQ(linhas.at({1, 1, 0}).substr(0, 6), "127.00");
    EXPECT_EQ(linhas.at({1, 90, 0}).substr(0, 6), "-50.00");
    // Type 2 repeats every realised row with its own budget.
    EXPECT_EQ(linhas.at({2, 3, 0}), "300.00|150.00|150.00|50.00");
    EXPECT_EQ(linhas.at({2, 6, 0}), "0.00|40.00|-40.00|100.00");
    EXPECT_EQ(linhas.size() % 2, 0u);

    // A range of budget dates takes April too; one type only.
    const auto ate = Rodar({{"pDataFinal", "30/04/2026"}, {"pTipoOrcamento", "1"}});
    EXPECT_EQ(ate.at({1, 3, 0}), "1120.00|150.00|970.00|13.39");
    EXPECT_FALSE(ate.contains({2, 3, 0}));
}

TEST_F(GerarSaldoOrcTest, PorFilial) {
    const auto linhas = Rodar({{"pRelacionarEstab", "1"}, {"pTipoOrcamento", "1"}});
    EXPECT_EQ(linhas.at({1, 3, 1}), "100.00|120.00|-20.00|120.00");
    EXPECT_EQ(linhas.at({1, 3, 2}), "20.00|30.00|-10.00|150.00");
    auto& r = Processo().Resultado("nClientDataSet");
    ASSERT_TRUE(r.Locate("CONTACTB;CODIGOESTAB", {Variant(3), Variant(2)}));
    EXPECT_EQ(r.FieldByName("APELIDOESTAB").AsString(), "FILIAL");
}

TEST_F(GerarSaldoOrcTest, SemOrcamentoResultadoVazio) {
    EXPECT_TRUE(Rodar({{"pDataOrcamento", "01/01/2026"}}).empty());
    EXPECT_TRUE(Rodar({{"pDataRealizadoInicial", ""}}).empty());
}

TEST_F(GerarSaldoOrcTest, ConversaoComCotacaoAnterior) {
    Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (1, 'Dólar', 1)");
    Exec("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
         "DATAORCAM, "
         "VALORORCAM) VALUES (1, 1, 1, 1, 6, :d, 10.00)",
         {Data(2026, 3, 1)});
    // No quotation at all: refused with the valid date.
    try {
        Rodar({{"pTipoConverter", "1"}, {"pCodigoMoeda", "1"}, {"pTipoOrcamento", "1"}});
        ADD_FAILURE();
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi encontrada cotações atualizadas até 01/03/2026 para a Moeda!");
    }
    // The valid date is the last quoted day of any currency (27/02); the dollar's last one before it is used.
    Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Euro', 1)");
    Exec("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (1, :d, 5.12345)",
         {Data(2026, 2, 20)});
    Exec("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (2, :d, 6)",
         {Data(2026, 2, 27)});
    const auto linhas = Rodar({{"pTipoConverter", "1"}, {"pCodigoMoeda", "1"}, {"pTipoOrcamento", "1"}});
    EXPECT_EQ(linhas.at({1, 6, 0}).substr(0, 5), "51.23");
    EXPECT_EQ(Processo().Param("pUsouValorCotacaoInvalida").GetAsString(), "1");
}

} // namespace
} // namespace vorn
