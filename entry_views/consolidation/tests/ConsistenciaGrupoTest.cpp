// The group consultations agree with each other on the hand-written three-company group of
// GrupoConsolidadoTeste.h: the consolidated DRE's result line is the trial balance's result groups, and once
// every member's result accounts are closed into a liability the group balance sheet's assets equal its
// liabilities. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entry_views/consolidation/VornDPGerarSaldoDREPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornDPGrupoEmpresaConsultaBalancete_U.h"
#include "entry_views/consolidation/VornDPGrupoEmpresaConsultaBalanco_U.h"
#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"
#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::teste {
namespace {

using Parametros = std::vector<std::pair<std::string, std::string>>;

class ConsistenciaGrupoTest : public GrupoConsolidadoTeste {
protected:
    // A run by name; the process, kept while its datasets are read.
    fw::PtrDM Rodar(const char* classe, const Parametros& textos) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.LimparParamsINI();
        p.AplicarTextos(textos);
        p.Executar();
        return dm;
    }
    static TResultadosGrupo& Resultado(fw::PtrDM& dm, const char* nome) {
        return dynamic_cast<fw::TnDMPowerParam&>(*dm).GetObjeto<TResultadosGrupo>(nome);
    }
    // The field of the row whose `chave` field holds `valor`; fails the test when there is none.
    static fw::Decimal Valor(fw::TnClientDataSet& ds, const char* chave, const std::string& valor,
                             const std::string& campo) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(chave).AsString() == valor) {
                const auto& f = ds.FieldByName(campo);
                return f.IsNull() ? fw::Decimal() : f.AsDecimal();
            }
        ADD_FAILURE() << "no row " << chave << " = " << valor;
        return {};
    }
    // Moves the balance of each result account of the company up to the date into account 5 (a liability).
    void Encerrar(int empresa, fw::Data data) {
        const auto rs = fw::ExecutarSQL(
            con,
            "SELECT P.CONTACTB, SUM(CASE WHEN L.CONTACTBDEB = P.CONTACTB THEN L.VALORLCTOCTB ELSE 0 END) - "
            "SUM(CASE WHEN L.CONTACTBCRED = P.CONTACTB THEN L.VALORLCTOCTB ELSE 0 END) FROM PLANOESPEC P "
            "JOIN "
            "LCTOCTB L ON L.CODIGOEMPRESA = P.CODIGOEMPRESA AND (L.CONTACTBDEB = P.CONTACTB OR "
            "L.CONTACTBCRED = P.CONTACTB) WHERE P.CODIGOEMPRESA = :e AND P.TIPOCONTA = 2 AND "
            "P.CLASSIFCONTA >= '3' AND L.DATALCTOCTB <= :d GROUP BY P.CONTACTB",
            {empresa, data});
        for (const auto& l : rs->Linhas()) {
            const auto saldo = l[1].AsDecimal();
            if (saldo.IsZero()) continue;
            const auto conta = l[0].AsInt();
            const bool devedora = fw::Decimal() < saldo;
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:e, :k, 1, "
                ":d, :db, :cr, :v, 'LN')",
                {empresa, ++chave_, data, devedora ? 5 : conta, devedora ? conta : 5,
                 devedora ? saldo : fw::Decimal() - saldo});
        }
    }

    int chave_ = 1000;
};

// A plan whose revenue line takes group 3's movement and whose expense line takes group 4's: its result line
// is, for the group and each member, the trial balance's group 3 less its group 4.
TEST_F(ConsistenciaGrupoTest, ResultadoDaDREEOsGruposDeResultadoDoBalancete) {
    const auto sql = [&](const char* texto) { fw::ExecutarSQLDireto(con, texto); };
    sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (9, 'Resultado', "
        "'9', 1)");
    sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, "
        "NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, IMPCONTADREREGIME, "
        "CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (9, 10, 1, '1', 'Receitas', 1, -1, 2, 1, 1, 1, '0', '0'), "
        "(9, 20, 1, '2', 'Despesas', 1, 1, 2, 1, 1, 1, '0', '0'), "
        "(9, 30, 1, '3', 'Resultado', 2, -1, 2, 1, 1, 1, '0', '0')");
    sql("INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (9, 30, 10, 1), "
        "(9, 30, 20, 2)");
    sql("INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CODIGODEMONSTRACAO, "
        "CONTADEMONSTRACAO) VALUES (1, 300, 9, 10), (1, 400, 9, 20)");
    sql("UPDATE PLANOGRUPOEMPRESACFG SET CODIGODRE = 9 WHERE CODIGOPLANOGRUPOEMP = 1");
    const Parametros periodo{{"pGrupoEmpresarial", "1"},
                             {"pDataInicial", "01/01/2024"},
                             {"pDataFinal", "31/03/2024"},
                             {"pDetalharPorEmpresa", "1"}};
    auto dre = Rodar("TVornDPGerarSaldoDREPlanoConsolidado", periodo);
    // Every account, so a member without revenue still has its group 3 row.
    auto todas = periodo;
    todas.emplace_back("pImprimirContaSemSaldo", "1");
    auto balancete = Rodar("TVornDPGrupoEmpConsultaBalancete", todas);
    auto& linhas = dynamic_cast<fw::TnDMPowerParam&>(*dre).GetObjeto<consolidado_dre::TResultadoSaldoDRE>(
        kObjLstSaldoDRE);
    auto& contas = Resultado(balancete, kObjLstPlanoBalancete);
    ASSERT_EQ(linhas.size(), 4u);
    ASSERT_EQ(contas.size(), 4u);
    for (const auto& [chave, ds] : linhas) {
        auto& tb = *contas.at(chave);
        const auto esperado =
            Valor(tb, "CodigoConta", "300", "Movimento") - Valor(tb, "CodigoConta", "400", "Movimento");
        EXPECT_EQ(Valor(*ds, "ClassifConta", "3", "Saldo"), esperado) << chave;
        if (chave == 0) {
            EXPECT_FALSE(esperado.IsZero());
        }
    }
}

// Every member's books closed at the end of its membership and at the balance date: the group's assets
// equal its liabilities, for the group and each member.
TEST_F(ConsistenciaGrupoTest, BalancoEncerradoFecha) {
    Encerrar(2, {2024, 1, 31});
    Encerrar(3, {2024, 2, 15});
    for (const int empresa : {1, 2, 3})
        Encerrar(empresa, {2024, 3, 31});
    auto balanco = Rodar("TVornDPGrupoEmpresaConsultaBalanco", {{"pGrupoEmpresarial", "1"},
                                                                {"pDataBalanco", "31/03/2024"},
                                                                {"pImprimirContaSemSaldo", "1"},
                                                                {"pDetalharPorEmpresa", "1"}});
    auto& saldos = Resultado(balanco, kObjLstDataSetBalanco);
    ASSERT_FALSE(saldos.empty());
    for (const auto& [chave, ds] : saldos) {
        const auto ativo = Valor(*ds, "ClassifConta", "1", "Saldo31032024");
        EXPECT_EQ(ativo, Valor(*ds, "ClassifConta", "2", "Saldo31032024")) << chave;
        if (chave == 0) {
            EXPECT_FALSE(ativo.IsZero());
        }
    }
}

} // namespace
} // namespace vorn::teste
