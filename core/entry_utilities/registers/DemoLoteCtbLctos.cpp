// Demonstration data: the company that uses lots keeps each month's entries in that month's lot, whose
// declared total is what its entries sum to, so the lot screen shows balanced lots with their entries.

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
    for (const auto& l : lotes->Linhas()) {
        lancamentos += con.ExecuteDirect(
            "UPDATE LCTOCTB SET CODIGOLOTECTB = :pLote WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOLOTECTB IS "
            "NULL AND DATALCTOCTB BETWEEN :pInicio AND :pFim",
            {l[1], l[0], l[2], l[3]});
        con.ExecuteDirect(
            "UPDATE LOTECTB SET VALORLOTECTB = (SELECT COALESCE(SUM(E.VALORLCTOCTB), 0) FROM LCTOCTB E WHERE "
            "E.CODIGOEMPRESA = :pEmpresa AND E.CODIGOLOTECTB = :pLote) WHERE CODIGOEMPRESA = :pEmpresa AND "
            "CODIGOLOTECTB = :pLote",
            {l[0], l[1]});
    }
    transacao.Confirmar();
    saida << fmt::format("  {} lançamentos em lotes\n", lancamentos);
}

} // namespace

static const fw::RegistrarDemo demoLoteCtbLctos{"Lançamentos dos lotes", 206, &PreencherDemoLoteCtbLctos};

} // namespace vorn::demo
