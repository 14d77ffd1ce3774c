// The group trial balance on the hand-written three-company group of GrupoConsolidadoTeste.h. SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornDPGrupoEmpresaConsultaBalancete_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteInterfaces_U.h"
#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"
#include "framework/base/Erros.h"
#include "framework/dm/ResultadosPublicados.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn::teste {
namespace {

using consulta_balancete_grupo::TResultadoBalancete;
using Parametros = std::vector<std::pair<std::string, std::string>>;

TEST(PrefixosClassificacaoTest, NiveisEAspas) {
    // Blanks and quotes around a piece are stripped and empty pieces between semicolons are
    // dropped.
    EXPECT_EQ(PrefixosClassificacao(" '3' ; '3.02';; "), (std::vector<std::string>{"3", "3.02"}));
    struct Caso {
        const char* classificacao;
        const char* prefixos;
        bool dentro;
    };
    // A prefix matches whole levels, not characters: "1.1.02" is inside "1.1", but "1.10" is not,
    // though its text begins the same way. With several prefixes one match is enough, so "4" is
    // inside "3;4".
    const Caso casos[] = {{"1.1", "1.1", true},        {"1.1.02", "1.1", true}, {"1.10", "1.1", false},
                          {"1.10.01", "'1.1'", false}, {"3.02.01", "3", true},  {"4", "3;4", true},
                          {"2", "3;4", false}};
    for (const auto& c : casos)
        EXPECT_EQ(NoGrupoClassificacao(c.classificacao, PrefixosClassificacao(c.prefixos)), c.dentro)
            << c.classificacao << " em " << c.prefixos;
}

// One process serves all runs of a test, so each case also shows that nothing of the case before
// it lingers.
class GrupoEmpresaConsultaBalanceteTest : public GrupoConsolidadoTeste {
protected:
    fw::TnDMPowerParam& Processo() {
        if (!dm_) dm_ = fw::CriarDMNovo("TVornDPGrupoEmpConsultaBalancete");
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    }
    std::string Rodar(const Parametros& extras) {
        auto& p = Processo();
        // Without this a filter such as "pIncluirGrupo" would carry over into the next case. The
        // extras are applied last and so replace the default group and dates.
        p.LimparParamsINI();
        p.AplicarTextos(
            {{"pGrupoEmpresarial", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/03/2024"}});
        p.AplicarTextos(extras);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    TResultadoBalancete& Saldos() { return Processo().GetObjeto<TResultadoBalancete>(kObjLstPlanoBalancete); }
    // Returns a set, so the row order plays no part in the comparison. The scan leaves the cursor
    // at the end of the dataset.
    static std::set<std::int64_t> Contas(fw::TnClientDataSet& ds) {
        std::set<std::int64_t> contas;
        for (ds.First(); !ds.Eof(); ds.Next())
            contas.insert(ds.FieldByName("CodigoConta").AsInt64());
        return contas;
    }

    // Owns the process that the references from Processo() and Saldos() point into.
    fw::PtrDM dm_;
};

TEST_F(GrupoEmpresaConsultaBalanceteTest, FiltrosEColunasDeEliminacao) {
    struct Caso {
        const char* nome;
        Parametros extras;
        std::set<std::int64_t> contas; // of the group; empty: not checked
        std::vector<int> chaves;
        bool eliminacoes; // on the group's dataset
    };
    // 102 (only company 2's customers, never moved in the group) and 103 (no link) have no balance.
    const std::set<std::int64_t> todas{100, 101, 200, 201, 300, 301, 400, 401, 402};
    // Accounts 102 and 103 turn up only when accounts without balance are asked for.
    auto comSemSaldo = todas;
    comSemSaldo.insert({102, 103});
    // Omission wins over inclusion: "4" alone admits 400, 401 and 402, and omitting "4.1.01" takes
    // 402 away again. A single company in "pEmpresaBalancente" hides the elimination columns even
    // when they are asked for, while "1;2;3" acts as if no company had been chosen.
    const Caso casos[] = {
        {"sem saldo fora", {}, todas, {0}, false},
        {"sem saldo dentro", {{"pImprimirContaSemSaldo", "1"}}, comSemSaldo, {0}, false},
        {"incluir 4, omitir 4.1.01",
         {{"pIncluirGrupo", "'4'"}, {"pOmitirGrupo", "'4.1.01'"}},
         {400, 401},
         {0},
         false},
        {"eliminações com detalhe",
         {{"pDetalharPorEmpresa", "1"}, {"pExibirValoresEliminacao", "1"}},
         todas,
         {0, 1, 2, 3},
         true},
        {"uma empresa esconde as eliminações",
         {{"pEmpresaBalancente", "1"}, {"pExibirValoresEliminacao", "1"}},
         {},
         {0},
         false},
        {"várias empresas contam como nenhuma",
         {{"pEmpresaBalancente", "1;2;3"}, {"pExibirLctoAjuste", "1"}},
         {},
         {0},
         true},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(Rodar(c.extras), "") << c.nome;
        std::vector<int> chaves;
        for (const auto& [k, ds] : Saldos()) {
            chaves.push_back(k);
            // The members' datasets never show the elimination columns.
            if (k != 0) {
                EXPECT_FALSE(ds->FieldByName("ValoresEliminacaoD").Visible()) << c.nome;
            }
        }
        EXPECT_EQ(chaves, c.chaves) << c.nome;
        auto& grupo = *Saldos().at(0);
        if (!c.contas.empty()) {
            EXPECT_EQ(Contas(grupo), c.contas) << c.nome;
        }
        // Unlike in the group statements, where elimination columns are added as needed, here the
        // fields exist in each case and only their visibility changes.
        for (const char* campo : {"ValoresEliminacaoD", "ValoresEliminacaoC", "SaldoAjustado"})
            EXPECT_EQ(grupo.FieldByName(campo).Visible(), c.eliminacoes) << c.nome << " " << campo;
        // The process's "nClientDataSet" result must have as many rows as the group's dataset.
        EXPECT_EQ(Processo().Resultado("nClientDataSet").RecordCount(), grupo.RecordCount()) << c.nome;
    }
}

// The analytic figures are the consolidation's; a synthetic row reads "S" with its classification in the
// text.
TEST_F(GrupoEmpresaConsultaBalanceteTest, FigurasDaConsolidacao) {
    ASSERT_EQ(Rodar({{"pDetalharPorEmpresa", "1"}}), "");
    // The expected figures come from a separate run of the consolidation with the same parameters.
    // ref has to stay in scope because saldos is a reference obtained through it.
    auto ref = GerarSaldoPlanoConsolidadoPrivado({{"pGrupoEmpresarial", "1"},
                                                  {"pDataInicial", "01/01/2024"},
                                                  {"pDataFinal", "31/03/2024"},
                                                  {"pDetalharPorEmpresa", "1"}});
    auto& saldos = SaldosPlanoConsolidado(*ref);
    for (const auto& [k, balancete] : Saldos()) {
        auto& esperado = *saldos.at(k);
        for (balancete->First(); !balancete->Eof(); balancete->Next()) {
            const auto conta = balancete->FieldByName("CodigoConta").AsInt64();
            // Stops with the cursor on the matching account, which the comparisons below read
            // from; reaching the end means the consolidation lacks the account. Only this
            // direction is checked, so accounts the trial balance leaves out go unnoticed.
            for (esperado.First(); !esperado.Eof(); esperado.Next())
                if (esperado.FieldByName("CodigoConta").AsInt64() == conta) break;
            ASSERT_FALSE(esperado.Eof()) << k << " " << conta;
            for (const char* campo : {"SaldoAnterior", "Debito", "Credito", "Movimento", "SaldoAtual"})
                EXPECT_EQ(balancete->FieldByName(campo).AsDecimal(), esperado.FieldByName(campo).AsDecimal())
                    << k << " " << conta << " " << campo;
            // The consolidation holds the type as a number, 1 for synthetic, and the trial balance
            // turns it into a letter.
            const bool sintetica = esperado.FieldByName("TipoConta").AsInteger() == 1;
            EXPECT_EQ(balancete->FieldByName("TipoConta").AsString(), sintetica ? "S" : "A");
            EXPECT_EQ(balancete->FieldByName("DescrConta").AsString(),
                      esperado.FieldByName("ClassifConta").AsString() + "   " +
                          esperado.FieldByName("DescrConta").AsString());
        }
    }
    const auto& publicados = fw::ResultadosPublicadosDo(Processo());
    ASSERT_EQ(publicados.size(), 4u);
    EXPECT_EQ(publicados[0].caption, "Saldo Consolidado");
    EXPECT_EQ(publicados[3].caption, "Empresa 3 - Matriz");
}

TEST_F(GrupoEmpresaConsultaBalanceteTest, FalhaVaiParaAsMensagensENadaSePublica) {
    // A group without a chart gives no balances at all.
    fw::ExecutarSQLDireto(
        con, "INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL) VALUES (7, 'X')");
    fw::ExecutarSQLDireto(
        con, "INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, "
             "TIPOEMPRESA) VALUES (7, 1, '2024-01-01', 0)");
    // The first case fails on the period, as group 1 has no members in 2020. The second has a
    // member, company 1 from January 2024, and fails for want of a chart.
    const std::pair<const char*, Parametros> casos[] = {
        {"nenhum membro no período", {{"pDataInicial", "01/01/2020"}, {"pDataFinal", "31/12/2020"}}},
        {"grupo sem plano", {{"pGrupoEmpresarial", "7"}}},
    };
    for (const auto& [nome, extras] : casos) {
        // Fills the results before each failing run, so the empty checks below show that they were
        // cleared and not merely never set.
        ASSERT_EQ(Rodar({}), "");
        const auto erro = Rodar(extras);
        // Tests the prefix only; the cause that follows differs between the cases.
        EXPECT_EQ(erro.rfind("Encontrado Problema a Executar a Consulta: ", 0), 0u) << nome << ": " << erro;
        EXPECT_TRUE(Processo().ControleMensagem().TemErro()) << nome;
        EXPECT_TRUE(Saldos().empty()) << nome;
        EXPECT_TRUE(fw::ResultadosPublicadosDo(Processo()).empty()) << nome;
        EXPECT_EQ(Processo().Resultado("nClientDataSet").RecordCount(), 0) << nome;
    }
}

} // namespace
} // namespace vorn::teste
