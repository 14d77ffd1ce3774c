// Demonstration data: the company that uses lots keeps each month's entries in that month's lot, whose
// declared total is what its entries sum to, so the lot screen shows balanced lots with their entries; once
// every filler has put and changed its entries, the past months' lots are closed.

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

// Lots that already have entries, and entries already in a lot, stay as they are.
void PreencherDemoLoteCtbLctos(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto lotes = fw::ExecutarSQL(
        con,
        "SELECT L.CODIGOEMPRESA, L.CODIGOLOTECTB, L.DATAINICIALLOTECTB, L.DATAFINALLOTECTB FROM LOTECTB L "
        "JOIN CFGEMPRESACTB C ON C.CODIGOEMPRESA = L.CODIGOEMPRESA WHERE C.UTILLOTE = :pSim AND NOT EXISTS "
        "(SELECT 1 FROM LCTOCTB E WHERE E.CODIGOEMPRESA = L.CODIGOEMPRESA AND E.CODIGOLOTECTB = "
        "L.CODIGOLOTECTB) ORDER BY L.CODIGOEMPRESA, L.CODIGOLOTECTB",
        {"1"});
    std::int64_t lancamentos = 0;
    fw::Transacao transacao(con);
    SessaoDemo sessao(con);
    TnEscritorLctoCtb escritor(*sessao);
    for (const auto& l : lotes->Linhas()) {
        lancamentos += escritor.Alterar(
            OperacaoLctoCtb::Lote,
            {.empresa = l[0].AsInt(),
             .condicao = "LCTOCTB.CODIGOLOTECTB IS NULL AND LCTOCTB.DATALCTOCTB BETWEEN :pInicio AND :pFim",
             .valores = {{"pLote", l[1]}, {"pInicio", l[2]}, {"pFim", l[3]}}},
            {{"CODIGOLOTECTB", ":pLote"}});
        con.ExecuteDirect(
            "UPDATE LOTECTB SET VALORLOTECTB = (SELECT COALESCE(SUM(E.VALORLCTOCTB), 0) FROM LCTOCTB E WHERE "
            "E.CODIGOEMPRESA = :pEmpresa AND E.CODIGOLOTECTB = :pLote) WHERE CODIGOEMPRESA = :pEmpresa AND "
            "CODIGOLOTECTB = :pLote",
            {l[0], l[1]});
    }
    transacao.Confirmar();
    saida << fmt::format("  {} lançamentos em lotes\n", lancamentos);
}

// A closed lot takes no entry and no change: the lots of the months before the current one close after the
// other fillers.
void FecharDemoLoteCtbLctos(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto fechados = con.ExecuteDirect(
        "UPDATE LOTECTB SET SITUACAOLOTECTB = :pFechado WHERE DATAFINALLOTECTB < :pInicioMes AND "
        "COALESCE(SITUACAOLOTECTB, :pAberto) = :pAberto2",
        {"1", fw::Data::Hoje().PrimeiroDiaMes(), "0", "0"});
    saida << fmt::format("  {} lotes fechados\n", fechados);
}

} // namespace

static const fw::RegistrarDemo demoFecharLoteCtbLctos{"Fechamento dos lotes", 990, &FecharDemoLoteCtbLctos};
static const fw::RegistrarDemo demoLoteCtbLctos{"Lançamentos dos lotes", 206, &PreencherDemoLoteCtbLctos};

} // namespace vorn::demo
