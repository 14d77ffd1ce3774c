// The consolidated balances of a business group on the hand-written three-company group of
// GrupoConsolidadoTeste.h, through the process as its callers drive it. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoSaldoPlano_U.h"
#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"
#include "framework/base/Erros.h"
#include "framework/messages/Excecoes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn::teste {
namespace {

using fw::Data;
using Parametros = std::vector<std::pair<std::string, std::string>>;

const Data kJan{2024, 1, 1};
const Data kFev{2024, 2, 1};
const Data kMar{2024, 3, 1};
const Data kFim{2024, 3, 31};

class GerarSaldoPlanoConsolidadoTest : public GrupoConsolidadoTeste {
protected:
    // A run on an instance of its own, as every caller makes one; the published datasets by company.
    TResultadoPlanoConsolidado& Rodar(const Parametros& extras) {
        dm_ = fw::CriarDMNovo("TVornDPGerarSaldoPlanoConsolidado");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm_);
        p.LimparParamsINI();
        p.AplicarTextos(
            {{"pGrupoEmpresarial", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/03/2024"}});
        p.AplicarTextos(extras);
        p.Executar();
        return p.GetObjeto<TResultadoPlanoConsolidado>(kObjLstPlanoConsolidado);
    }
    fw::TnClientDataSet& Grupo(const Parametros& extras) { return *Rodar(extras).at(0); }

    fw::PtrDM dm_;
};

TEST_F(GerarSaldoPlanoConsolidadoTest, PeriodoSemAgrupamentoComSinteticas) {
    auto& ds = Grupo({});
    // Two member accounts on one group account; company 2 over one span from its first membership to its
    // last, the February sale of its gap included, so opening plus movement is its closing; company 3 up to
    // its departure, dated at the end.
    EXPECT_EQ(Linha(ds, 101, kFim), "0/2200/430/1770/1770");
    EXPECT_EQ(Linha(ds, 201, kFim), "0/0/200/200/200");
    EXPECT_EQ(Linha(ds, 301, kFim), "0/0/2000/2000/2000");
    // Inherited link after a linked synthetic; company 3's credit-nature expense enters inverted.
    EXPECT_EQ(Linha(ds, 402, kFim), "0/280/0/280/280");
    // Linked straight to a synthetic account, rolled up with its children; company 2's Energia (no link of
    // its own, after an unlinked synthetic) reaches nothing.
    EXPECT_EQ(Linha(ds, 401, kFim), "0/380/0/380/380");
    EXPECT_EQ(Linha(ds, 400, kFim), "0/380/0/380/380");
    EXPECT_EQ(Linha(ds, 100, kFim), "0/2200/430/1770/1770");
    EXPECT_EQ(Linha(ds, 300, kFim), "0/0/2000/2000/2000");
    // Received only zeros / received nothing.
    EXPECT_EQ(Campo(ds, 102, kFim, "SemSaldo"), "1");
    EXPECT_EQ(Campo(ds, 103, kFim, "SemSaldo"), "1");
    EXPECT_EQ(Campo(ds, 103, kFim, "SaldoAjustado"), "0");
    EXPECT_EQ(Campo(ds, 101, kFim, "SemSaldo"), "0");
    EXPECT_EQ(Campo(ds, 101, kFim, "SaldoAjustado"), "1770");
    EXPECT_EQ(Campo(ds, 101, kFim, "PercentParticipacao"), "0");
    EXPECT_EQ(ds.RecordCount(), 11);
    EXPECT_EQ(ds.IndexFieldNames(), "DataSaldo;ClassifConta;DescrConta");
}

TEST_F(GerarSaldoPlanoConsolidadoTest, SemTotalizarSinteticas) {
    auto& ds = Grupo({{"pTotalizarSintetica", "0"}});
    EXPECT_EQ(Linha(ds, 401, kFim), "0/100/0/100/100");
    EXPECT_EQ(Linha(ds, 400, kFim), "0/0/0/0/0");
    EXPECT_EQ(Linha(ds, 100, kFim), "0/0/0/0/0");
    EXPECT_EQ(Campo(ds, 100, kFim, "SemSaldo"), "1");
}

TEST_F(GerarSaldoPlanoConsolidadoTest, FatiasMensaisEDiarias) {
    auto& mensal = Grupo({{"pTipoAgruparData", "2"}});
    EXPECT_EQ(mensal.RecordCount(), 33);
    EXPECT_EQ(Linha(mensal, 101, kJan), "0/1080/80/1000/1000");
    // February: company 2's gap lies inside its span, its sale counted; company 3 still in.
    EXPECT_EQ(Linha(mensal, 101, kFev), "1000/520/0/520/1520");
    EXPECT_EQ(Linha(mensal, 101, kMar), "1600/600/350/250/1850");
    EXPECT_EQ(Linha(mensal, 301, kFev), "880/0/520/520/1400");

    auto& diario =
        Grupo({{"pTipoAgruparData", "1"}, {"pDataInicial", "09/01/2024"}, {"pDataFinal", "11/01/2024"}});
    EXPECT_EQ(diario.RecordCount(), 33);
    EXPECT_EQ(Linha(diario, 101, Data(2024, 1, 9)), "0/0/0/0/0");
    EXPECT_EQ(Linha(diario, 101, Data(2024, 1, 10)), "0/880/0/880/880");
    EXPECT_EQ(Linha(diario, 101, Data(2024, 1, 11)), "880/0/0/0/880");
}

TEST_F(GerarSaldoPlanoConsolidadoTest, DescricoesTraduzidasEDetalhePorEmpresa) {
    // "S" as the browser's check box sends it; the other runs give "1" as the command line does.
    auto& saldos = Rodar({{"pCodigoIdioma", "2"}, {"pDetalharPorEmpresa", "S"}});
    ASSERT_EQ(saldos.size(), 4u);
    auto& grupo = *saldos.at(0);
    ASSERT_TRUE(Achar(grupo, 101, kFim));
    EXPECT_EQ(grupo.FieldByName("DescrConta").AsString(), "Cash");
    ASSERT_TRUE(Achar(grupo, 201, kFim));
    EXPECT_EQ(grupo.FieldByName("DescrConta").AsString(), "Obrigações");
    // Each member alone, with the percentage of its first membership row; company 2's row reconciles.
    EXPECT_EQ(Linha(*saldos.at(2), 101, kFim), "0/1200/150/1050/1050");
    EXPECT_EQ(Campo(*saldos.at(2), 101, kFim, "PercentParticipacao"), "80");
    EXPECT_EQ(Linha(*saldos.at(3), 402, kFim), "0/80/0/80/80");
    EXPECT_EQ(Campo(*saldos.at(3), 402, kFim, "PercentParticipacao"), "50");
    EXPECT_EQ(Campo(*saldos.at(3), 402, kFim, "ValorEliminacaoCredito"), "0");
    EXPECT_EQ(Linha(*saldos.at(1), 101, kFim), "0/1000/200/800/800");
}

// The eliminations and adjustments on the consolidated dataset, each in the slot of its month.
TEST_F(GerarSaldoPlanoConsolidadoTest, EliminacoesEAjustesNaFatiaDoMes) {
    struct Caso {
        std::int64_t conta;
        Data slot;
        const char* debito;
        const char* credito;
        const char* ajustado;
    };
    {
        auto& ds = Grupo({{"pTipoAgruparData", "2"}, {"pExibirValoresEliminacao", "1"}});
        const Caso casos[] = {
            // 300 on a holder balance of 1,000 whose controlling account is debit: credit side, 700 left.
            {101, kJan, "0", "300", "700"},
            // The counterpart's 200 (controlling account credit): debit side, ends at -100.
            {201, kJan, "300", "0", "-100"},
            // The March elimination leaves January alone; group 2's 999 never comes in.
            {101, kMar, "0", "50", "1800"},
            {301, kMar, "50", "0", "1950"},
            {301, kJan, "0", "0", "880"},
            {101, kFev, "0", "0", "1520"},
            // Synthetic rows: the adjusted balance moves, the columns stay empty.
            {100, kJan, "0", "0", "700"},
            {200, kJan, "0", "0", "-100"},
        };
        for (const auto& c : casos) {
            EXPECT_EQ(Campo(ds, c.conta, c.slot, "ValorEliminacaoDebito"), c.debito) << c.conta;
            EXPECT_EQ(Campo(ds, c.conta, c.slot, "ValorEliminacaoCredito"), c.credito) << c.conta;
            EXPECT_EQ(Campo(ds, c.conta, c.slot, "SaldoAjustado"), c.ajustado) << c.conta;
        }
    }
    {
        // Adjustment of 50, debit 301 / credit 201, both of credit nature; synthetic columns shown.
        auto& ds = Grupo({{"pTipoAgruparData", "2"},
                          {"pExibirLctoAjuste", "1"},
                          {"pExibirValoresEliminacaoContaSintetica", "1"}});
        const Caso casos[] = {
            {301, kJan, "50", "0", "830"}, {201, kJan, "0", "50", "250"}, {300, kJan, "50", "0", "830"},
            {200, kJan, "0", "50", "250"}, {101, kJan, "0", "0", "1000"}, {301, kMar, "0", "0", "2000"},
        };
        for (const auto& c : casos) {
            EXPECT_EQ(Campo(ds, c.conta, c.slot, "ValorEliminacaoDebito"), c.debito) << c.conta;
            EXPECT_EQ(Campo(ds, c.conta, c.slot, "ValorEliminacaoCredito"), c.credito) << c.conta;
            EXPECT_EQ(Campo(ds, c.conta, c.slot, "SaldoAjustado"), c.ajustado) << c.conta;
        }
    }
}

// Every row, the group's and each member's, in every slot: opening plus movement is the closing, also for
// company 2, which left in February and came back in March.
TEST_F(GerarSaldoPlanoConsolidadoTest, CadaLinhaFechaComSaldoAnteriorMaisMovimento) {
    for (const char* agrupar : {"0", "2", "1"}) {
        const auto& saldos = Rodar({{"pTipoAgruparData", agrupar}, {"pDetalharPorEmpresa", "1"}});
        ASSERT_EQ(saldos.size(), 4u) << agrupar;
        for (const auto& [empresa, dados] : saldos) {
            auto* ds = dados.get();
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const auto valor = [ds](const char* campo) { return ds->FieldByName(campo).AsDecimal(); };
                EXPECT_EQ(valor("SaldoAnterior") + valor("Movimento"), valor("SaldoAtual"))
                    << "agrupamento " << agrupar << ", empresa " << empresa << ", conta "
                    << ds->FieldByName("CodigoConta").AsInt64() << " em "
                    << ds->FieldByName("DataSaldo").AsData().ToString();
            }
        }
    }
}

// A start after the end is refused on the start item by every group process that takes a period, before
// anything runs.
TEST_F(GerarSaldoPlanoConsolidadoTest, DataInicialDepoisDaFinalRecusadaEmCadaProcesso) {
    struct Caso {
        const char* classe;
        const char* inicial;
        const char* final;
    };
    const Caso casos[] = {
        {"TVornDPGerarSaldoPlanoConsolidado", "pDataInicial", "pDataFinal"},
        {"TVornDPGrupoEmpConsultaBalancete", "pDataInicial", "pDataFinal"},
        {"TVornDPGerarSaldoDREPlanoConsolidado", "pDataInicial", "pDataFinal"},
        {"TVornDPGrupoEmpConsultaDemonstracoes", "pDataInicial", "pDataFinal"},
        {"TVornDPGrupoEmpConsultaDemonstracoes", "pDataInicialAnterior", "pDataFinalAnterior"},
    };
    for (const auto& c : casos) {
        auto dm = fw::CriarDMNovo(c.classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.LimparParamsINI();
        p.AplicarTextos(
            {{"pGrupoEmpresarial", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/03/2024"}});
        p.AplicarTextos({{c.inicial, "01/04/2024"}, {c.final, "31/03/2024"}});
        try {
            p.Executar();
            ADD_FAILURE() << c.classe << " " << c.inicial << ": no refusal";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.inicial) << c.classe;
            EXPECT_STREQ(e.what(), "Data inicial maior que data final!") << c.classe;
        }
    }
}

// Eliminations belong to the whole group: off only when the selection leaves a member out.
TEST_F(GerarSaldoPlanoConsolidadoTest, SelecaoDeEmpresasEEliminacoes) {
    struct Caso {
        const char* selecao;
        const char* credito101;
        std::size_t datasets;
    };
    const Caso casos[] = {
        {"", "300", 4}, {"1;2;3", "300", 4}, {"1..3", "300", 4}, {"3;5", "0", 2}, {"1;2", "0", 3}};
    for (const auto& c : casos) {
        auto& saldos = Rodar({{"pTipoAgruparData", "2"},
                              {"pExibirValoresEliminacao", "1"},
                              {"pCodigoEmpresa", c.selecao},
                              {"pDetalharPorEmpresa", "1"}});
        EXPECT_EQ(saldos.size(), c.datasets) << c.selecao;
        EXPECT_EQ(Campo(*saldos.at(0), 101, kJan, "ValorEliminacaoCredito"), c.credito101) << c.selecao;
    }
    // Company 3 alone: the group's figures are its own.
    auto& saldos = Rodar({{"pCodigoEmpresa", "3"}, {"pDetalharPorEmpresa", "1"}});
    EXPECT_EQ(Linha(*saldos.at(0), 101, kFim), "0/0/80/-80/-80");
    EXPECT_EQ(Linha(*saldos.at(3), 101, kFim), "0/0/80/-80/-80");
}

TEST_F(GerarSaldoPlanoConsolidadoTest, FalhasEmbrulhadas) {
    auto& p = [&]() -> fw::TnDMPowerParam& {
        dm_ = fw::CriarDMNovo("TVornDPGerarSaldoPlanoConsolidado");
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    }();
    p.AplicarTextos(
        {{"pGrupoEmpresarial", "1"}, {"pDataInicial", "01/01/2020"}, {"pDataFinal", "31/12/2020"}});
    try {
        p.Executar();
        FAIL() << "no error";
    } catch (const fw::ENError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Não foi possivel gerar o saldo consolidado: O grupo "
                                                      "de empresas selecionado não contêm nenhuma empresa "
                                                      "que se enquadre no período informado. Verifique! \""))
            << e.what();
    }
    EXPECT_TRUE(p.GetObjeto<TResultadoPlanoConsolidado>(kObjLstPlanoConsolidado).empty());
    // A group that names no group: no chart, an empty result and no message.
    fw::ExecutarSQLDireto(
        con, "INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL) VALUES (7, 'X')");
    fw::ExecutarSQLDireto(
        con, "INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, "
             "TIPOEMPRESA) VALUES (7, 1, '2024-01-01', 0)");
    p.AplicarTextos(
        {{"pGrupoEmpresarial", "7"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}});
    p.Executar();
    EXPECT_TRUE(p.GetObjeto<TResultadoPlanoConsolidado>(kObjLstPlanoConsolidado).empty());
}

// A user limited to some companies runs a group's consolidation only when every member in the period is
// one of them; a member outside them names itself and nothing is published.
TEST_F(GerarSaldoPlanoConsolidadoTest, MembroForaDasEmpresasDoUsuario) {
    struct Caso {
        std::set<std::int64_t> empresas;
        std::string empresaSelecionada;
        std::string erro;
    };
    const std::vector<Caso> casos{
        {{1, 2, 3}, "", ""},
        {{2, 3}, "", "Sem acesso à empresa 1"},
        {{1, 2}, "", "Sem acesso à empresa 3"},
        // Only the members picked count.
        {{2}, "2", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} empresas, seleção '{}'", c.empresas.size(), c.empresaSelecionada));
        sessao.GetUsuario().empresas = c.empresas;
        Parametros extras;
        if (!c.empresaSelecionada.empty()) extras.push_back({"pCodigoEmpresa", c.empresaSelecionada});
        try {
            const auto& resultado = Rodar(extras);
            EXPECT_EQ(c.erro, "");
            EXPECT_FALSE(resultado.empty());
        } catch (const fw::ENError& e) {
            ASSERT_NE(c.erro, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
            EXPECT_TRUE(dynamic_cast<fw::TnDMPowerParam&>(*dm_)
                            .GetObjeto<TResultadoPlanoConsolidado>(kObjLstPlanoConsolidado)
                            .empty());
        }
    }
    sessao.GetUsuario().empresas.reset();
}

// The debits and credits of the directly linked group accounts per month, against one grouped query over the
// members' stored daily balances within the span from each member's first membership to its last.
TEST_F(GerarSaldoPlanoConsolidadoTest, ConfereComSQLAgrupado) {
    auto& ds = Grupo({{"pTipoAgruparData", "2"}});
    const auto rs = fw::ExecutarSQL(
        con,
        "SELECT R.CODIGOCONTAGRUPOEMP, S.DATASALDO, S.VALORDEB, S.VALORCRED FROM SALDOCTB S JOIN (SELECT "
        "CODIGOEMPRESA, MIN(DATAINICIAL) AS INICIO, MAX(COALESCE(DATAFINAL, '2024-03-31')) AS FIM FROM "
        "RELACAOEMPCONSOLIDADASDET WHERE CODIGORELACAOEMP = 1 GROUP BY CODIGOEMPRESA) D ON D.CODIGOEMPRESA = "
        "S.CODIGOEMPRESA AND S.DATASALDO >= D.INICIO AND S.DATASALDO <= D.FIM JOIN "
        "PLANOGRUPOEMPRELACESPEC R ON R.CODIGOEMPRESA = S.CODIGOEMPRESA AND R.CONTACTB = S.CONTACTB AND "
        "R.CODIGOPLANOGRUPOEMP = 1 WHERE R.CODIGOCONTAGRUPOEMP IN (101, 102, 201, 301) AND S.DATASALDO "
        "BETWEEN "
        "'2024-01-01' AND '2024-03-31'");
    std::map<std::pair<std::int64_t, int>, std::pair<fw::Decimal, fw::Decimal>> esperado;
    for (const auto& l : rs->Linhas()) {
        auto& par = esperado[{l[0].AsInt64(), l[1].AsData().Mes()}];
        par.first += l[2].AsDecimal();
        par.second += l[3].AsDecimal();
    }
    for (std::int64_t conta : {101, 102, 201, 301})
        for (int mes : {1, 2, 3}) {
            const auto& par = esperado[{conta, mes}];
            EXPECT_EQ(Campo(ds, conta, Data(2024, mes, 1), "Debito"), par.first.Normalized().ToString())
                << conta << " " << mes;
            EXPECT_EQ(Campo(ds, conta, Data(2024, mes, 1), "Credito"), par.second.Normalized().ToString())
                << conta << " " << mes;
        }
}

// Without balance: nothing received, or opening, debits and credits each zero, for every kind of row.
TEST(LinhaSaldoPlanoTest, SemSaldo) {
    struct Caso {
        bool recebeu;
        int anterior;
        int debito;
        int credito;
        bool semSaldo;
    };
    for (const auto& c : {Caso{false, 0, 0, 0, true}, Caso{true, 0, 0, 0, true},
                          Caso{true, -100, 100, 0, false}, Caso{true, 0, 0, 5, false}}) {
        TLinhaSaldoPlano l;
        l.RecebeuSaldo = c.recebeu;
        l.SaldoAnterior = fw::Decimal(c.anterior);
        l.Debito = fw::Decimal(c.debito);
        l.Credito = fw::Decimal(c.credito);
        EXPECT_EQ(l.SemSaldo(), c.semSaldo) << c.anterior << "/" << c.debito;
    }
}

} // namespace
} // namespace vorn::teste
