#include "core/audit_sped/VornDPRenumerarTransCtb_U.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPRenumerarTransCtb = "TVornDPRenumerarTransCtb";
// The period's entries with their new numbers.
constexpr const char* kNovosRenumerarTransCtb =
    "SELECT CHAVELCTOCTB AS CHAVE, TRANSCTB, CAST(:pInicio AS BIGINT) + DENSE_RANK() OVER (ORDER BY "
    "TRANSCTB) "
    "AS NOVA FROM LCTOCTB WHERE CODIGOEMPRESA = :pCodigoEmpresa AND DATALCTOCTB BETWEEN :pDataInicial AND "
    ":pDataFinal";
// SQLite only. The key is the table's rowid: one b-tree to fill and to search.
constexpr const char* kTmpRenumerarTransCtb =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPRENUMERARTRANSCTB (CHAVE INTEGER PRIMARY KEY, NOVA INTEGER NOT "
    "NULL)";
// At most this many of the numbers met are named.
constexpr std::size_t kNomeadosRenumerarTransCtb = 20;

const fw::DeclaracaoProcesso kDeclDPRenumerarTransCtb{
    .caption = "Renumerar Transações Contábeis",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .hint = "Informe a data inicial para filtrar os lançamentos contábeis",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pDataFinal",
             .caption = "Data Final",
             .hint = "Informe a data final para filtrar os lançamentos contábeis",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = "Renumerar Transações Contábeis",
               .ordem = 50}},
};

} // namespace

TVornDPRenumerarTransCtb::TVornDPRenumerarTransCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPRenumerarTransCtb) {}

void TVornDPRenumerarTransCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = Param("pCodigoEmpresa").GetAsInteger();
    if (FCodigoEmpresa == 0) throw fw::EnParam("pCodigoEmpresa", "Valor inválido para Codigo da Empresa");
    FDataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    if (FDataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Valor inválido para Data Inicial");
    FDataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    if (FDataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Valor inválido para Data Final");
    if (FDataInicial > FDataFinal)
        throw fw::EnParam("pDataFinal", "Data Final não pode ser menor que a data inicial!");
}

// A new number an entry after the period carries would make two transactions one.
void TVornDPRenumerarTransCtb::RecusarNumerosPosteriores(fw::Conexao& con, std::int64_t inicio,
                                                         std::int64_t quantos) {
    const auto depois = con.ExecuteQuery("SELECT DISTINCT TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = "
                                         ":pCodigoEmpresa AND DATALCTOCTB > "
                                         ":pDataFinal AND TRANSCTB BETWEEN :pDe AND :pAte ORDER BY TRANSCTB",
                                         {fw::Variant(FCodigoEmpresa), fw::Variant(FDataFinal),
                                          fw::Variant(inicio + 1), fw::Variant(inicio + quantos)});
    if (depois->RecordCount() == 0) return;
    std::string usados;
    for (std::size_t i = 0; i < depois->RecordCount() && i < kNomeadosRenumerarTransCtb; ++i)
        usados += (i ? ", " : "") + depois->Valor(i, 0).AsString();
    if (depois->RecordCount() > kNomeadosRenumerarTransCtb) usados += "...";
    throw fw::EnParam("pDataFinal",
                      fmt::format("A renumeração usaria as transações {} a {}, e as transações {} já "
                                  "estão em lançamentos depois do período. Nada foi renumerado.",
                                  inicio + 1, inicio + quantos, usados));
}

// The period's numbers in ascending order, each once, take inicio + 1, inicio + 2, ...: the new numbers
// come from a dense rank, and the entry writer checks and writes only the entries whose number changes.
// Answers them.
std::int64_t TVornDPRenumerarTransCtb::RenumerarPeriodo(std::int64_t inicio) {
    const std::vector<std::pair<std::string, fw::Variant>> periodo{
        {"pInicio", fw::Variant(inicio)},
        {"pCodigoEmpresa", fw::Variant(FCodigoEmpresa)},
        {"pDataInicial", fw::Variant(FDataInicial)},
        {"pDataFinal", fw::Variant(FDataFinal)}};
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL)
        return TnEscritorLctoCtb(sessao).Alterar(
            OperacaoLctoCtb::NumeroTransacao,
            {.empresa = FCodigoEmpresa,
             .condicao = "LCTOCTB.CHAVELCTOCTB = R.CHAVE AND LCTOCTB.TRANSCTB <> R.NOVA",
             .valores = periodo,
             .de = std::string("(") + kNovosRenumerarTransCtb + ") R"},
            {{"TRANSCTB", "R.NOVA"}});
    // SQLite ranks the period once, into a table keyed by its rowid; the checks and the update then search
    // the entries' primary key for its keys, as the numbering does.
    con.ExecuteDirect(kTmpRenumerarTransCtb);
    fw::EsvaziarTemporaria(con, "TMPRENUMERARTRANSCTB");
    fw::ExecutarSQLDireto(
        con,
        std::string("INSERT INTO TMPRENUMERARTRANSCTB (CHAVE, NOVA) SELECT R.CHAVE, R.NOVA FROM (") +
            kNovosRenumerarTransCtb + ") R WHERE R.TRANSCTB <> R.NOVA",
        {fw::Variant(inicio), fw::Variant(FCodigoEmpresa), fw::Variant(FDataInicial),
         fw::Variant(FDataFinal)});
    const auto alteradas = TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::NumeroTransacao,
        {.empresa = FCodigoEmpresa,
         .condicao = "LCTOCTB.CHAVELCTOCTB IN (SELECT CHAVE FROM TMPRENUMERARTRANSCTB)"},
        {{"TRANSCTB", "(SELECT T.NOVA FROM TMPRENUMERARTRANSCTB T WHERE T.CHAVE = LCTOCTB.CHAVELCTOCTB)"}});
    fw::EsvaziarTemporaria(con, "TMPRENUMERARTRANSCTB");
    return alteradas;
}

void TVornDPRenumerarTransCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    FTotal = 0;
    if (fw::nMessageDlg(
            "AVISO: Durante o processamento não devemos utilizar a contabilidade e outros módulos que "
            "gerem lançamentos na contabilidade. IMPORTANTE: Este processo pode ser demorado.\r\n\r\n"
            "Deseja realmente continuar? ",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "RenumerarTransCtbConfirma") != 0)
        return;
    auto& con = GetSessao().GetConexao();
    const fw::Valores periodo{fw::Variant(FCodigoEmpresa), fw::Variant(FDataInicial),
                              fw::Variant(FDataFinal)};
    const auto emExecucao = fw::TomarNumeracaoTransacoes(GetSessao(), FCodigoEmpresa);
    try {
        fw::Transacao transacao(con);
        const auto antes = con.ExecuteQuery("SELECT MAX(TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = "
                                            ":pCodigoEmpresa AND DATALCTOCTB < :pDataInicial",
                                            {fw::Variant(FCodigoEmpresa), fw::Variant(FDataInicial)});
        const std::int64_t inicio = antes->Valor(0, 0).IsNull() ? 0 : antes->Valor(0, 0).AsInt64();
        // One walk of the period: entries without a number, and how many numbers it holds.
        const auto contagem =
            con.ExecuteQuery("SELECT COUNT(*) - COUNT(TRANSCTB), COUNT(DISTINCT TRANSCTB) FROM LCTOCTB WHERE "
                             "CODIGOEMPRESA = :pCodigoEmpresa AND DATALCTOCTB BETWEEN :pDataInicial AND "
                             ":pDataFinal",
                             periodo);
        if (contagem->Valor(0, 0).AsInt64() > 0) {
            fw::nMessageDlg(
                "Existem lançamentos sem transações, utilizar os processos: Gerar Transações Contábeis "
                "- Automático ou Manual!",
                fw::TipoDialogo::Informacao, {"OK"}, "RenumerarTransCtbSemTransacao");
            Msg(fw::TipoMensagem::Informacao2,
                "Não houve Renumeração nos lançamentos, pois existem lançamentos sem transação!");
            return;
        }
        const auto quantos = contagem->Valor(0, 1).AsInt64();
        if (quantos > 0) RecusarNumerosPosteriores(con, inicio, quantos);
        FTotal = RenumerarPeriodo(inicio);
        transacao.Confirmar();
    } catch (const fw::EBancoDados& e) {
        throw fw::ENError("Problema ao Tentar Renumerar as Transações Contábeis!\r\nErro: " +
                          fw::TextoErroParaUsuario(e));
    }
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Foram Renumerados {} registro(s)!", FTotal));
}

static const fw::RegistrarClasse<TVornDPRenumerarTransCtb> regDPRenumerarTransCtb{
    kClasseDPRenumerarTransCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRenumerarTransCtb, kClasseDPRenumerarTransCtb)};

} // namespace vorn
