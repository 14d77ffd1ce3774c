// The referential-chart balances over a small company with hand-computed values, through the balance engine
// and real entries. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Company 1 chart (groups: 1 asset debit, 4 result debit):
//   1 "1" S; 2 "1.1" S; 10 "1.1.1" A; 11 "1.1.2" A; 6 "1.1.3" S; 16 "1.1.3.1" A; 17 "1.1.31" A; 5 "1.10" S;
//   15 "1.10.1" A; 40 "4" S; 41 "4.1" A.
// Federal chart 1: 100 "1" S; 110 "1.01" A <- 2 (synthetic); 120 "1.02" A <- 11, 6 (synthetic);
//   200 "2" S; 210 "2.01" A <- 41; 220 "2.02" A without relations; 230 "2.03" A valid only from 01/02/2024.
//   So 110 takes 10 and 17: 11 and 16 count through their own relations, "1.1.31" is not below "1.1.3" and
//   "1.10.1" is not below "1.1".
// COSIF chart 2: 300 "1.0.0.00.00-7" S, 310 "1.1.0.00.00-4" S, 320 "1.1.1.00.00-1" S,
//   330 "1.1.1.10.00-6" A <- 10, 340 "1.1.1.20.00-3" A <- 11.
// Entries: 15/12/2023 10/16 1000 e1; 05/01/2024 41/10 100 e1; 10/01 10/15 500 e1; 10/02 11/16 70 e2;
//   20/03 17/15 9 e1.

#include "entry_views/ledger_processes/VornDPGerarSaldoCtbPlanoReferencial_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Log.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;
using ParametrosRefer = std::vector<std::pair<std::string, std::string>>;

// Postings go in as real entries, and the expected rows follow from the relations between the two
// charts. Gerar returns the module itself, not texts, so that Linhas can read the whole result or
// a single account from it.
class GerarSaldoCtbPlanoReferencialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // Both establishments must exist for the run by establishment, which returns rows for 1
        // and 2 besides the rows of 0 that hold their sum.
        Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1), (1, 2)");
        // Group 4 has debit nature but is of the result type. That pair triggers the inversion
        // seen in account 210, where a debit of 100 ends as -100.
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO4, TIPOGRUPO1, TIPOGRUPO4) "
            "VALUES (1, 1, 1, 1, 3)");
        // The codes are traps for a plain text prefix test: "1.10.1" begins with "1.1" and
        // "1.1.31" begins with "1.1.3". If 15 were taken as part of "1.1", the credit of 110 would
        // be 609 instead of 100.
        const struct {
            int conta;
            const char* classif;
            int tipo;
        } contas[] = {{1, "1", 1},       {2, "1.1", 1},      {10, "1.1.1", 2},  {11, "1.1.2", 2},
                      {6, "1.1.3", 1},   {16, "1.1.3.1", 2}, {17, "1.1.31", 2}, {5, "1.10", 1},
                      {15, "1.10.1", 2}, {40, "4", 1},       {41, "4.1", 2}};
        for (const auto& c : contas)
            Executar(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, :pTipo, 'Conta', 0, "
                "'LN')",
                {c.conta, c.classif, c.tipo});
        Executar("INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, DESCRPLANOREFER, TIPOPLANODECONTAS) VALUES "
                 "(1, 'Receita Federal', 1), (2, 'COSIF', 2), (3, 'Sem tipo', NULL)");
        // Account 230 starts a month after the default period begins and is absent from the
        // expected rows, while 220, valid but without relations, appears with zeros.
        const struct {
            int plano;
            int conta;
            const char* classif;
            int tipo;
            Data inicio;
        } referenciais[] = {{1, 100, "1", 1, {2020, 1, 1}},
                            {1, 110, "1.01", 2, {2020, 1, 1}},
                            {1, 120, "1.02", 2, {2020, 1, 1}},
                            {1, 200, "2", 1, {2020, 1, 1}},
                            {1, 210, "2.01", 2, {2020, 1, 1}},
                            {1, 220, "2.02", 2, {2020, 1, 1}},
                            {1, 230, "2.03", 2, {2024, 2, 1}},
                            {2, 300, "1.0.0.00.00-7", 1, {2020, 1, 1}},
                            {2, 310, "1.1.0.00.00-4", 1, {2020, 1, 1}},
                            {2, 320, "1.1.1.00.00-1", 1, {2020, 1, 1}},
                            {2, 330, "1.1.1.10.00-6", 2, {2020, 1, 1}},
                            {2, 340, "1.1.1.20.00-3", 2, {2020, 1, 1}}};
        for (const auto& r : referenciais)
            Executar(
                "INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTA, "
                "CLASSIFCONTAREFER, DESCRCONTA, DATAINICIAL, TIPOCONTA) VALUES (:pPlano, :pConta, :pClassif, "
                ":pRefer, 'Referencial', :pInicio, :pTipo)",
                {r.plano, r.conta, r.classif, fmt::format("R{}", r.conta), r.inicio, r.tipo});
        // A relation to a synthetic account covers the analytic accounts below it, except those
        // reached by a closer relation. Account 16 is below both 2 and 6 and goes to 120 through
        // 6, so it is not counted twice. In chart 2 only accounts 10 and 11 are related, and
        // postings to the others reach no row.
        for (auto [plano, refer, conta] :
             {std::tuple{1, 110, 2}, std::tuple{1, 120, 11}, std::tuple{1, 120, 6}, std::tuple{1, 210, 41},
              std::tuple{2, 330, 10}, std::tuple{2, 340, 11}})
            Executar(
                "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
                "VALUES (1, :pConta, :pPlano, :pRefer)",
                {conta, plano, refer});
        // The entry of 2023 precedes the period and forms only the opening balances: 1000 in 110
        // through account 10, and -1000 in 120 through account 16.
        Lancamento(1, {2023, 12, 15}, 1, 10, 16, "1000");
        Lancamento(2, {2024, 1, 5}, 1, 41, 10, "100");
        Lancamento(3, {2024, 1, 10}, 1, 10, 15, "500");
        Lancamento(4, {2024, 2, 10}, 2, 11, 16, "70");
        Lancamento(5, {2024, 3, 20}, 1, 17, 15, "9");
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // One row holds both sides, so each call posts the value to the debit account and to the
    // credit account at once. The two must be chosen together when adding an entry, since either
    // may feed a different referential account.
    void Lancamento(int chave, Data data, int estab, int deb, int cred, const char* valor) {
        Executar(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, :pChave, :pEstab, :pData, "
            ":pDeb, :pCred, :pValor, 'LN', 1)",
            {chave, estab, data, deb, cred, fw::Decimal::Parse(valor)});
    }

    // Runs the process for chart 1 over the first quarter of 2024 unless the extras say otherwise.
    // The extras go after the defaults, and the later value of a repeated name prevails: the COSIF
    // test passes chart 2 this way, and the monthly test its own start date.
    fw::TnDMPowerParam& Gerar(ParametrosRefer extras) {
        auto& p =
            fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoCtbPlanoReferencial", nullptr, "COSIF");
        // The clearing has to come before AplicarTextos, so that it cannot remove what the test
        // sets.
        p.LimparParamsINI();
        ParametrosRefer parametros{{"pCodigoEmpresa", "1"},
                                   {"pCodigoPlanoRefer", "1"},
                                   {"pDataInicial", "01/01/2024"},
                                   {"pDataFinal", "31/03/2024"}};
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // "account estab date: previous debit credit movement current [no balance]" per row, in the result's
    // order.
    static Textos Linhas(fw::TnDMPowerParam& p, std::int64_t somente = 0) {
        auto& cds = p.Componente<fw::TnClientDataSet>("cdsSaldoPlanoRefer");
        Textos linhas;
        const auto v = [&](const char* campo) {
            return cds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        for (cds.First(); !cds.Eof(); cds.Next()) {
            // Zero stands for no filter, so every account is listed. The continue still passes
            // through cds.Next(), so skipped rows do not stall the loop.
            if (somente && cds.FieldByName("CodigoConta").AsInt64() != somente) continue;
            linhas.push_back(fmt::format(
                "{} {} {}: {} {} {} {} {} [{}]", cds.FieldByName("CodigoConta").AsInt64(),
                cds.FieldByName("CodigoEstab").AsInteger(), cds.FieldByName("DataSaldo").AsData().ToString(),
                v("SaldoAnterior"), v("Debito"), v("Credito"), v("Movimento"), v("SaldoAtual"),
                cds.FieldByName("SemSaldo").AsInteger()));
        }
        return linhas;
    }

    // The order matters: the data folder and the session are built from banco, and con is a
    // reference taken from sessao, so none of them can move above what it uses.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Account 110 receives 500 from account 10 and 9 from account 17, so its debit is 509; less the
// credit of 100 the movement is 409, and with the opening 1000 it ends at 1409. Account 100 adds
// 110 and 120: the openings cancel out, debits are 509 + 70 and credits 100 + 70. The inversion
// touches only the current balance; the movement of 210 stays at 100.
TEST_F(GerarSaldoCtbPlanoReferencialTest, PlanoDaReceitaFederal) {
    EXPECT_EQ(Linhas(Gerar({})), (Textos{
                                     "100 0 31/03/2024: 0,00 579,00 170,00 409,00 409,00 [0]",
                                     "110 0 31/03/2024: 1000,00 509,00 100,00 409,00 1409,00 [0]",
                                     "120 0 31/03/2024: -1000,00 70,00 70,00 0,00 -1000,00 [0]",
                                     // The result account of debit nature enters with its balance inverted.
                                     "200 0 31/03/2024: 0,00 100,00 0,00 100,00 -100,00 [0]",
                                     "210 0 31/03/2024: 0,00 100,00 0,00 100,00 -100,00 [0]",
                                     "220 0 31/03/2024: 0,00 0,00 0,00 0,00 0,00 [1]",
                                 }));
    // Without the inversion and without synthetic totals.
    EXPECT_EQ(Linhas(Gerar({{"pInverterSldContaResultado", "0"}, {"pTotalizarSintetica", "0"}}), 210),
              (Textos{"210 0 31/03/2024: 0,00 100,00 0,00 100,00 100,00 [0]"}));
    // Without totals the synthetic account 100 has no row at all, not a row of zeros.
    EXPECT_EQ(Linhas(Gerar({{"pTotalizarSintetica", "0"}}), 100), Textos{});
}

// Monthly rows carry the first day of the month, even January, where the period starts on the
// 15th. Each month opens with the closing balance of the one before, and a month without postings
// still gets its row. Establishment 2 shows when the last flag is set: in February, 70 debit and
// 70 credit cancel out but count as activity, so it is 0, while the empty January and March have
// 1.
TEST_F(GerarSaldoCtbPlanoReferencialTest, PorEstabelecimentoEMes) {
    EXPECT_EQ(
        Linhas(Gerar({{"pRelacionarEstab", "1"}, {"pTipoAgruparData", "2"}, {"pDataInicial", "15/01/2024"}}),
               120),
        (Textos{
            "120 0 01/01/2024: -1000,00 0,00 0,00 0,00 -1000,00 [0]",
            "120 0 01/02/2024: -1000,00 70,00 70,00 0,00 -1000,00 [0]",
            "120 0 01/03/2024: -1000,00 0,00 0,00 0,00 -1000,00 [0]",
            "120 1 01/01/2024: -1000,00 0,00 0,00 0,00 -1000,00 [0]",
            "120 1 01/02/2024: -1000,00 0,00 0,00 0,00 -1000,00 [0]",
            "120 1 01/03/2024: -1000,00 0,00 0,00 0,00 -1000,00 [0]",
            "120 2 01/01/2024: 0,00 0,00 0,00 0,00 0,00 [1]",
            "120 2 01/02/2024: 0,00 70,00 70,00 0,00 0,00 [0]",
            "120 2 01/03/2024: 0,00 0,00 0,00 0,00 0,00 [1]",
        }));
}

// These codes are padded with zeros and end in a digit after the dash, so a parent is not a text
// prefix of its children: "1.1.1.00.00-1" must still total "1.1.1.10.00-6". All three synthetic
// levels show the same sums, 1400 + 70 = 1470. The opening of -1000 in account 16 is missing
// because that account has no relation in this chart.
TEST_F(GerarSaldoCtbPlanoReferencialTest, PlanoCosif) {
    EXPECT_EQ(Linhas(Gerar({{"pCodigoPlanoRefer", "2"}})),
              (Textos{
                  "300 0 31/03/2024: 1000,00 570,00 100,00 470,00 1470,00 [0]",
                  "310 0 31/03/2024: 1000,00 570,00 100,00 470,00 1470,00 [0]",
                  "320 0 31/03/2024: 1000,00 570,00 100,00 470,00 1470,00 [0]",
                  "330 0 31/03/2024: 1000,00 500,00 100,00 400,00 1400,00 [0]",
                  "340 0 31/03/2024: 0,00 70,00 0,00 70,00 70,00 [0]",
              }));
    // Missing levels are filled with zeros to the widths 1, 1, 1, 2 and 2, without the final
    // digit; an empty code gives zeros at every level.
    EXPECT_EQ(FormataClassifCosif("1.1.2"), "1.1.2.00.00");
    EXPECT_EQ(FormataClassifCosif(""), "0.0.0.00.00");
}

// Chart 3 was stored with a NULL type, which the process refuses. The text is compared whole, so
// the prefix added by the run and the original message are both fixed by this test.
TEST_F(GerarSaldoCtbPlanoReferencialTest, PlanoSemTipo) {
    try {
        Gerar({{"pCodigoPlanoRefer", "3"}});
        // Reached only if the run does not throw. FAIL records the failure and returns, so the
        // catch below does not hide it.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "Ocorreu um problema ao gerar o saldo do plano referencial! Menssagem original: "
                     "Tipo de Plano de Contas Referencial não informado. Favor acessar o menu: "
                     "Cadastros\\Plano de Contas Outros\\Plano de Contas Referencial");
    }
}

// A database failure in the middle of the run: the user reads the refusal's words after the run's prefix,
// the driver's text (which names the table) goes to the log only.
TEST_F(GerarSaldoCtbPlanoReferencialTest, FalhaDoBancoSemTextoDoDriver) {
    fw::teste::PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "refer.log";
    // The log must point to this file before the run, since the last check reads the driver's text
    // from it.
    fw::Log::ConfigurarArquivo(arquivo);
    // The table goes only after SetUp has filled it, so the fixture loads normally and the failure
    // arises inside the run, when the relations are read.
    Executar("DROP TABLE PLANOESPECPLANOREFER");
    try {
        Gerar({});
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "Ocorreu um problema ao gerar o saldo do plano referencial! Menssagem original: "
                     "O banco de dados recusou a operação");
    }
    // Together with the exact comparison above, this shows that the detail is kept for support
    // while the user's message does not contain the table name.
    EXPECT_NE(fw::teste::PastaTemporaria::Ler(arquivo).find("PLANOESPECPLANOREFER"), std::string::npos);
}

} // namespace
} // namespace vorn
