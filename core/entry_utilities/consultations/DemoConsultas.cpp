// Demonstration data for the consultations: the first company's entries come from several origins, part of
// them typed by the user "contador" with a complement, and one day has an entry without its credit side (the
// credit comes the next day), so the entry and balance consultations and the difference lists have something
// to show.

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoConsultas = 1;

// Entries that already have an origin, a user or a complement keep them.
void PreencherDemoConsultas(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Transacao transacao(con);
    SessaoDemo sessao(con);
    TnEscritorLctoCtb escritor(*sessao);
    const auto origens = escritor.Alterar(
        OperacaoLctoCtb::Origem,
        {.empresa = kEmpresaDemoConsultas,
         .condicao = "LCTOCTB.CODIGOORIGLCTOCTB IS NULL",
         .valores = {{"pCB", "CB"}, {"pFI", "FI"}, {"p01", "01"}, {"p02", "02"}}},
        {{"CODIGOORIGLCTOCTB", "CASE LCTOCTB.CHAVELCTOCTB % 4 WHEN 0 THEN :pCB WHEN 1 THEN :pFI WHEN 2 THEN "
                               ":p01 ELSE :p02 END"}});
    const auto usuario =
        fw::ExecutarSQL(con, "SELECT CODIGOUSUARIO FROM USUARIO WHERE NOMEUSUARIO = :pLogin", {"contador"});
    std::int64_t digitados = 0;
    if (usuario->RecordCount() != 0)
        digitados =
            escritor.Alterar(OperacaoLctoCtb::Historico,
                             {.empresa = kEmpresaDemoConsultas,
                              .condicao = "LCTOCTB.CODIGOUSUARIO IS NULL AND LCTOCTB.COMPLHIST IS NULL AND "
                                          "LCTOCTB.CHAVELCTOCTB % 3 = 0",
                              .valores = {{"pUsuario", usuario->Valor(0, 0)}, {"pPrefixo", "NF "}}},
                             {{"CODIGOUSUARIO", ":pUsuario"},
                              {"COMPLHIST", ":pPrefixo || CAST(LCTOCTB.CHAVELCTOCTB AS VARCHAR(20))"}});
    // One entry of the first day loses its credit side, which comes on the next day as an entry of its own,
    // as a transaction typed over two days leaves it: those days' debits and credits differ, the books
    // balance.
    std::int64_t semCredito = 0;
    const auto jaHa = fw::ExecutarSQL(
        con, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTBCRED IS NULL",
        {kEmpresaDemoConsultas});
    if (jaHa->Valor(0, 0).AsInt64() == 0) {
        const auto primeiro =
            fw::ExecutarSQL(con,
                            "SELECT CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                            "VALORLCTOCTB, CODIGOHISTCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND "
                            "CONTACTBDEB IS NOT NULL AND CONTACTBCRED IS NOT NULL ORDER BY DATALCTOCTB, "
                            "CHAVELCTOCTB",
                            {kEmpresaDemoConsultas});
        if (primeiro->RecordCount() != 0) {
            semCredito = escritor.Alterar(OperacaoLctoCtb::Conta,
                                          {.empresa = kEmpresaDemoConsultas,
                                           .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                                           .valores = {{"pChave", primeiro->Valor(0, 0)}}},
                                          {{"CONTACTBCRED", "NULL"}});
            LancarUmLadoDemo(*sessao, kEmpresaDemoConsultas,
                             {.estab = primeiro->Valor(0, 1).AsInt(),
                              .data = primeiro->Valor(0, 2).AsData().AddDias(1),
                              .debito = primeiro->Valor(0, 3).AsInt64(),
                              .credito = primeiro->Valor(0, 4).AsInt64(),
                              .valor = primeiro->Valor(0, 5).AsDecimal(),
                              .historico = primeiro->Valor(0, 6)},
                             false);
        }
    }
    transacao.Confirmar();
    saida << fmt::format("  {} lançamentos com origem, {} digitados por contador, {} dia sem crédito\n",
                         origens, digitados, semCredito);
}

} // namespace

static const fw::RegistrarDemo demoConsultas{"Lançamentos para as consultas", 207, &PreencherDemoConsultas};

} // namespace vorn::demo
