// The managerial budget against the managerial balance engine's tree: budgets placed on their cost centre and
// account, totalled up the tree, the balance as realised − budget and the percentage of a negative budget;
// and the managerial budget-versus-actual consultation's bands. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/accounting/Classificacao.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

class OrcamentoGerencialTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetUsuario().administrador = true;
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, MASCGRUPO2) "
             "VALUES "
             "(1, 1, -1, '9.99', '9.99')");
        Exec("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, '9.99')");
        for (const auto& [conta, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{
                 {1, "1", 1}, {10, "1.01", 2}, {11, "1.02", 2}, {2, "2", 1}, {20, "2.01", 2}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "NATURSALDO, "
                 "TIPOCONTROLECONTABIL) VALUES (1, :c, :cl, :t, :cl, 1, 'LN')",
                 {conta, classif, tipo});
        for (const auto& [centro, classif, tipo] : std::vector<std::tuple<std::int64_t, const char*, int>>{
                 {100, "1", 1}, {101, "1.01", 2}, {5000000000, "1.02", 2}})
            Exec("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                 "CLASSIFCENTROCUSTO, "
                 "DESCRCENTROCUSTO) VALUES (1, :c, :t, :cl, :cl)",
                 {Variant(centro), tipo, classif});
        Exec("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) VALUES (1, 1, 'A'), "
             "(1, 2, 'B')");
        // March: 10 moves +80 on 101 and +20 on the 64-bit cost centre; 11 moves -80 on 101.
        Lancamento(1, {2026, 3, 10}, {{101, 10, 1, "80"}, {101, 11, -1, "80"}});
        Lancamento(2, {2026, 3, 12}, {{5000000000, 10, 1, "20"}, {101, 11, -1, "20"}});
        Orcamento(1, 10, 101, {2026, 3, 1}, "100.00");
        Orcamento(1, 10, 101, {2026, 3, 20}, "-20.00"); // same month: added up
        Orcamento(1, 10, 5000000000, {2026, 3, 1}, "30.00");
        Orcamento(1, 11, 101, {2026, 3, 1}, "-100.00");
        Orcamento(2, 10, 101, {2026, 3, 1}, "999.00"); // another type
        Orcamento(1, 10, 101, {2026, 4, 1}, "500.00"); // another month
    }
    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    struct Linha {
        std::int64_t centro;
        int conta, natureza;
        const char* valor;
    };
    void Lancamento(int chave, Data data, const std::vector<Linha>& linhas) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, "
             "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, :k, 1, :d, 10, 11, :v, 'LN', '01')",
             {chave, data, Decimal::Parse(linhas.front().valor)});
        for (const auto& l : linhas)
            Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                 "CONTACTB, "
                 "DATALCTOCTB, VALORLCTOGER) VALUES (1, :k, :n, :cc, :c, :d, :v)",
                 {chave, l.natureza, Variant(l.centro), l.conta, data, Decimal::Parse(l.valor)});
    }
    void Orcamento(int tipo, int conta, std::int64_t centro, Data data, const char* valor) {
        Exec("INSERT INTO ORCAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
             "CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER) VALUES (1, 1, :t, 0, :c, :cc, :d, :v)",
             {tipo, conta, Variant(centro), data, Decimal::Parse(valor)});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(OrcamentoGerencialTest, OrcadoNaArvoreDoMotor) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoOrcGer");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pCodigoTipoOrcam", "1"},
                     {"pDataOrcamento", "03/2026"},
                     {"pDataFinalOrcamento", "03/2026"},
                     {"pDataRealizado", "03/2026"},
                     {"pDataFinalRealizado", "03/2026"}});
    p.Executar();
    auto& r = p.Resultado("nClientDataSet");
    struct Valores {
        std::string classif;
        int tipoConta;
        Decimal orcado, realizado, saldo, percentual;
    };
    std::map<std::pair<std::int64_t, std::int64_t>, Valores> folhas;
    std::vector<Valores> todas;
    for (r.First(); !r.Eof(); r.Next()) {
        ASSERT_EQ(r.FieldByName("CODIGOTIPOORCAM").Value().AsInt(), 1);
        Valores v{
            r.FieldByName("CLASSIFCONTA").AsString(),    r.FieldByName("TIPOCONTA").Value().AsInt(),
            r.FieldByName("ORCADO").Value().AsDecimal(), r.FieldByName("REALIZADO").Value().AsDecimal(),
            r.FieldByName("SALDO").Value().AsDecimal(),  r.FieldByName("PERCENTUAL").Value().AsDecimal()};
        todas.push_back(v);
        if (v.tipoConta != 1)
            folhas[{r.FieldByName("CODIGOCENTROCUSTO").AsInt64(), r.FieldByName("CONTACTB").AsInt64()}] = v;
    }
    ASSERT_TRUE(folhas.contains({101, 10}));
    const auto& a = folhas.at({101, 10});
    EXPECT_EQ(a.orcado, Decimal(80));
    EXPECT_EQ(a.realizado, Decimal(80));
    EXPECT_EQ(a.saldo, Decimal(0));
    EXPECT_EQ(a.percentual, Decimal(100));
    // The 64-bit cost centre keeps its budget.
    ASSERT_TRUE(folhas.contains({5000000000, 10}));
    EXPECT_EQ(folhas.at({5000000000, 10}).orcado, Decimal(30));
    EXPECT_EQ(folhas.at({5000000000, 10}).saldo, Decimal(-10));
    // A budget of -100 against a realised -100: the budget over the realised value.
    ASSERT_TRUE(folhas.contains({101, 11}));
    EXPECT_EQ(folhas.at({101, 11}).realizado, Decimal(-100));
    EXPECT_EQ(folhas.at({101, 11}).percentual, Decimal(100));
    // Every tree row with rows below it carries the sum of the budgets of the rows one level down.
    for (const auto& t : todas) {
        Decimal filhos;
        bool temFilhos = false;
        for (const auto& f : todas)
            if (fw::RetirarUltimoNivelClassificacao(f.classif) == t.classif && f.classif != t.classif) {
                filhos += f.orcado;
                temFilhos = true;
            }
        if (temFilhos) {
            EXPECT_EQ(t.orcado, filhos) << t.classif;
        }
    }
}

TEST_F(OrcamentoGerencialTest, ConsultaGerencialPorMes) {
    auto dm = fw::CriarDMNovo("TVornDPConsultaOrcamentoGerencial");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicialOrcado", "03/2026"},
                     {"pDataFinalOrcado", "04/2026"},
                     {"pDataInicialRealizado", "03/2026"},
                     {"pDataFinalRealizado", "03/2026"},
                     {"pTipoOrcamento", "1"}});
    p.Executar();
    auto& r = p.Resultado("nClientDataSet");
    ASSERT_NE(r.FindField("OrcadoMarco"), nullptr);
    ASSERT_NE(r.FindField("SaldoAbril"), nullptr);
    bool achou = false;
    for (r.First(); !r.Eof(); r.Next()) {
        if (r.FieldByName("ContaCtb").AsInt64() != 10 || r.FieldByName("CodigoCentroCusto").AsInt64() != 101)
            continue;
        achou = true;
        EXPECT_EQ(r.FieldByName("OrcadoMarco").Value().AsDecimal(), Decimal(80));
        EXPECT_EQ(r.FieldByName("RealizadoMarco").Value().AsDecimal(), Decimal(80));
        EXPECT_EQ(r.FieldByName("SaldoMarco").Value().AsDecimal(), Decimal(0));
        // April lies after the realised period: no realised value, the balance is minus the budget.
        EXPECT_EQ(r.FieldByName("OrcadoAbril").Value().AsDecimal(), Decimal(500));
        EXPECT_EQ(r.FieldByName("RealizadoAbril").Value().AsDecimal(), Decimal(0));
        EXPECT_EQ(r.FieldByName("SaldoAbril").Value().AsDecimal(), Decimal(-500));
    }
    EXPECT_TRUE(achou);
}

// The consultation reads all its months in one run, month by month: each month's rows are those of a run of
// that month alone, whatever came before the period (a line of the year before moves no month).
TEST_F(OrcamentoGerencialTest, MesAMesIgualAUmaRodadaPorMes) {
    Lancamento(3, {2025, 12, 5}, {{101, 10, 1, "700"}, {101, 11, -1, "700"}});
    Lancamento(4, {2026, 4, 2}, {{101, 10, 1, "45.50"}, {5000000000, 11, -1, "45.50"}});
    Orcamento(1, 11, 5000000000, {2026, 4, 1}, "-40.00");
    using Celula = std::tuple<std::int64_t, std::int64_t, int, std::string, std::string, std::string,
                              std::string, std::string, int>;
    const auto rodar = [](const std::string& de, const std::string& ate, bool mensal) {
        auto dm = fw::CriarDMNovo("TVornDPGerarSaldoOrcGer");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataOrcamento", de},
                         {"pDataFinalOrcamento", ate},
                         {"pDataRealizado", de},
                         {"pDataFinalRealizado", ate},
                         {"pTipoMesclarPlano", "2"},
                         {"pMensal", mensal ? "1" : "0"}});
        p.Executar();
        auto& r = p.Resultado("nClientDataSet");
        std::map<int, std::vector<Celula>> porMes;
        for (r.First(); !r.Eof(); r.Next()) {
            const auto texto = [&](const char* campo) {
                return r.FieldByName(campo).Value().AsDecimal().ToString();
            };
            porMes[mensal ? r.FieldByName("DATASALDO").Value().AsData().Mes() : 0].emplace_back(
                r.FieldByName("CODIGOCENTROCUSTO").AsInt64(), r.FieldByName("CONTACTB").AsInt64(),
                r.FieldByName("TIPOCONTA").Value().AsInt(), r.FieldByName("CLASSIFCONTA").AsString(),
                texto("ORCADO"), texto("REALIZADO"), texto("SALDO"), texto("PERCENTUAL"),
                r.FieldByName("CODIGOTIPOORCAM").Value().AsInt());
        }
        return porMes;
    };
    const auto juntos = rodar("03/2026", "04/2026", true);
    ASSERT_EQ(juntos.size(), 2u);
    for (const auto& [mes, data] : {std::pair{3, "03/2026"}, std::pair{4, "04/2026"}}) {
        const auto sozinho = rodar(data, data, false);
        ASSERT_EQ(sozinho.size(), 1u);
        EXPECT_EQ(juntos.at(mes), sozinho.at(0)) << data;
    }
    // April: 10 on 101 realised 45.50 against its 500 budget, in the month's rows.
    const auto& abril = juntos.at(4);
    const auto it = std::ranges::find_if(abril, [](const Celula& c) {
        return std::get<0>(c) == 101 && std::get<1>(c) == 10 && std::get<8>(c) == 1;
    });
    ASSERT_NE(it, abril.end());
    EXPECT_EQ(Decimal::Parse(std::get<4>(*it)), Decimal(500));
    EXPECT_EQ(Decimal::Parse(std::get<5>(*it)), Decimal::Parse("45.50"));
}

} // namespace
} // namespace vorn
