/*
 * Builds and runs a parameter screen that reassigns managerial lines and closings to another cost
 * centre of the same company. ValidarDado turns the screen's parameters into members and refuses
 * bad input; ExecutarProcesso asks for confirmation, runs Transferir and reports the counts or the
 * failure, so it relies on members that validation has already filled. The condition helpers
 * append SQL text and bound values in step, since values are matched to placeholders by the order
 * in which the names first appear. Lines go through TnEscritorLctoGer, while closings are changed
 * here by four statements per table whose order matters.
 */
#include "core/cost_centre_budgets/VornDPTransferirLctoGer_U.h"

#include "entries/managerial_balances/EscritorLctoGer.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <exception>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// The class name and the parameter aliases. Each alias ties an item of the declaration to the
// Param read in ValidarDado and to the item a refusal points at, so the three must keep using the
// same constant.
constexpr const char* kClasseDPTransferirLctoGer = "TVornDPTransferirLctoGer";
constexpr const char* kEmpresaDPTransferirLctoGer = "pCodigoEmpresa";
constexpr const char* kNaturezaDPTransferirLctoGer = "pNaturLcto";
constexpr const char* kAtualDPTransferirLctoGer = "pCentroCustoAtual";
constexpr const char* kNovoDPTransferirLctoGer = "pCentroCustoNovo";
constexpr const char* kInicioDPTransferirLctoGer = "pDataIni";
constexpr const char* kFimDPTransferirLctoGer = "pDataFim";
constexpr const char* kContasDPTransferirLctoGer = "pContaCtb";
constexpr const char* kChaveInicialDPTransferirLctoGer = "pChaveInicial";
constexpr const char* kChaveFinalDPTransferirLctoGer = "pChaveFinal";
// These match the codes in the combo's listaValores (Débito=2, Crédito=3). The stored nature is 1
// or -1 instead; CondicaoNatureza translates between the two.
constexpr int kDebitoDPTransferirLctoGer = 2;
constexpr int kCreditoDPTransferirLctoGer = 3;

fw::DeclaracaoProcesso MontarDeclDPTransferirLctoGer() {
    return {
        .caption = "Transferir Lançamentos Gerenciais",
        .itens = {fw::ItemEmpresaConsulta(),
                  {.alias = kNaturezaDPTransferirLctoGer,
                   .caption = "Natureza dos Lançamentos",
                   .hint = "Informe o tipo da natureza dos lançamentos gerenciais",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "1",
                   .requerido = true,
                   .listaValores = "Ambos=1;Débito=2;Crédito=3"},
                  {.alias = kAtualDPTransferirLctoGer,
                   .caption = "Centro de Custo Atual",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CODIGOCENTROCUSTO"},
                  {.alias = kNovoDPTransferirLctoGer,
                   .caption = "Centro de Custo Novo",
                   .tipo = fw::TipoItemParam::Inteiro,
                   .dicionario = "CODIGOCENTROCUSTO",
                   .requerido = true},
                  fw::ItemDataConsulta(kInicioDPTransferirLctoGer, "Data Inicial"),
                  fw::ItemDataConsulta(kFimDPTransferirLctoGer, "Data Final"),
                  {.alias = kContasDPTransferirLctoGer,
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CONTACTB"},
                  {.alias = kChaveInicialDPTransferirLctoGer,
                   .caption = "Sequência Inicial",
                   .tipo = fw::TipoItemParam::Numero,
                   .dicionario = "DICNUMERICO"},
                  {.alias = kChaveFinalDPTransferirLctoGer,
                   .caption = "Sequência Final",
                   .tipo = fw::TipoItemParam::Numero,
                   .dicionario = "DICNUMERICO"}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
                   .caption = "Transferir Lançamentos Gerenciais",
                   .ordem = 70}},
    };
}

// A function-local static is built on first use, so the registration at the end, which runs during
// static initialization, and the constructor get the same finished declaration whatever the
// initialization order.
const fw::DeclaracaoProcesso& DeclDPTransferirLctoGer() {
    static const auto declaracao = MontarDeclDPTransferirLctoGer();
    return declaracao;
}

} // namespace

TVornDPTransferirLctoGer::TVornDPTransferirLctoGer(fw::Sessao& s)
    : TnDMPowerParam(s, DeclDPTransferirLctoGer()) {}

// Fills the members from the parameters, then checks them from the cheapest test to those that
// need the user's limits or the database. Each refusal is an EnParam carrying the alias of the
// item it concerns.
void TVornDPTransferirLctoGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    for (const char* alias : {kAtualDPTransferirLctoGer, kContasDPTransferirLctoGer}) {
        try {
            // Called for its exception alone; the parsed result is dropped and the text is parsed
            // again when CondicaoSelecao builds the SQL. Checking here turns a malformed interval
            // into a refusal that names its item, before any transaction opens.
            fw::ParseIntervalo(fw::Trim(Param(alias).GetAsString()));
        } catch (const fw::EFiltroInvalido& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    empresa_ = Param(kEmpresaDPTransferirLctoGer).GetAsInteger();
    natureza_ = Param(kNaturezaDPTransferirLctoGer).GetAsInteger();
    // Trimmed so that a field holding just blanks becomes empty, which CondicaoSelecao reads as no
    // filter rather than as a selection without codes.
    centrosAtuais_ = fw::Trim(Param(kAtualDPTransferirLctoGer).GetAsString());
    centroNovo_ = Param(kNovoDPTransferirLctoGer).GetAsInt64();
    inicio_ = Param(kInicioDPTransferirLctoGer).GetAsDate();
    fim_ = Param(kFimDPTransferirLctoGer).GetAsDate();
    contas_ = fw::Trim(Param(kContasDPTransferirLctoGer).GetAsString());
    // A key of 0 means that end of the range is open; see the tests against 0 in CondicaoOrigem.
    chaveInicial_ = Param(kChaveInicialDPTransferirLctoGer).GetAsInt64();
    chaveFinal_ = Param(kChaveFinalDPTransferirLctoGer).GetAsInt64();

    if (empresa_ == 0)
        throw fw::EnParam(kNaturezaDPTransferirLctoGer, "Não há Empresa ou Filial selecionada!");
    if (inicio_.IsNull()) throw fw::EnParam(kInicioDPTransferirLctoGer, "Data Inicial incorreta!");
    if (fim_.IsNull()) throw fw::EnParam(kFimDPTransferirLctoGer, "Data Final incorreta!");
    // Equal dates pass, which gives a period of a single day, because the statements use BETWEEN
    // with both ends included.
    if (inicio_ > fim_)
        throw fw::EnParam(kInicioDPTransferirLctoGer, "A Data Inicial deve ser inferior a Data Final!");
    // The check answers with the text of the refusal, and an empty text means the period is
    // accepted.
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa_, inicio_, fim_); !recusa.empty())
        throw fw::EnParam(kInicioDPTransferirLctoGer, recusa);
    // The lookup is bound to the company as well as the code, so a cost centre that exists just in
    // another company is reported as not found.
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "CENTROCUSTO", "TIPOCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
        {Variant(empresa_), Variant(centroNovo_)});
    if (tipo.IsNull())
        throw fw::EnParam(kNovoDPTransferirLctoGer, "O novo Centro de Custo não foi encontrado!");
    // Type 2 is the analytic kind; a synthetic cost centre is a grouping level and may not receive
    // the moved rows.
    if (tipo.AsInt() != 2)
        throw fw::EnParam(kNovoDPTransferirLctoGer, "O novo Centro de Custo selecionado deve ser analítico");
}

// Translates the combo's choice into the stored sign: 2 gives " AND NATURLCTOCTB = 1" for that
// column and 3 gives "= -1". Any other value, such as the default 1, adds no condition. The result
// starts with " AND", so it can be appended to an existing WHERE.
std::string TVornDPTransferirLctoGer::CondicaoNatureza(const char* coluna) const {
    if (natureza_ == kDebitoDPTransferirLctoGer) return fmt::format(" AND {} = 1", coluna);
    if (natureza_ == kCreditoDPTransferirLctoGer) return fmt::format(" AND {} = -1", coluna);
    return {};
}

// The selection of an interval text as a bound condition; a text without any code selects nothing.
std::string TVornDPTransferirLctoGer::CondicaoSelecao(const std::string& coluna, const std::string& texto,
                                                      std::vector<fw::Variant>& valores) {
    // An empty text and a text without codes are opposites here: the first leaves the column
    // unfiltered, the second must match no row, otherwise a selection of nothing would move
    // everything.
    if (texto.empty()) return {};
    const auto condicao = fw::FiltroIntervaloVinculado(coluna, texto, valores);
    return condicao.empty() ? " AND 1 = 0" : condicao;
}

// What picks an origin row besides its cost centre and period, on the columns prefixed by `p`; the values
// follow the four of ValoresBase. `contaLinha` tells a managerial line (account possibly empty, entry keys)
// from a closing.
std::string TVornDPTransferirLctoGer::CondicaoOrigem(const std::string& p, bool contaLinha,
                                                     std::vector<fw::Variant>& valores) const {
    // The order of the pieces is fixed by the binding: first key, last key, accounts, cost
    // centres. Each piece that names a placeholder pushes its value at the same moment, so a new
    // condition must add its text and its value at the same place in this sequence.
    std::string condicao = CondicaoNatureza((p + (contaLinha ? "NATURLCTOCTB" : "NATURLCTOGER")).c_str());
    // Closings carry no entry key, so the key range narrows the lines and leaves the closings to
    // the other filters.
    if (contaLinha && chaveInicial_ != 0) {
        condicao += " AND " + p + "CHAVELCTOCTB >= :pChaveInicial";
        valores.push_back(Variant(chaveInicial_));
    }
    if (contaLinha && chaveFinal_ != 0) {
        condicao += " AND " + p + "CHAVELCTOCTB <= :pChaveFinal";
        valores.push_back(Variant(chaveFinal_));
    }
    // A line without an account is taken as account 0.
    condicao +=
        CondicaoSelecao(contaLinha ? "COALESCE(" + p + "CONTACTB, 0)" : p + "CONTACTB", contas_, valores);
    // With no cost centre chosen this adds nothing, and it is the callers' own "<> :pNovo" that
    // keeps the destination's closings out of the origins.
    condicao += CondicaoSelecao(p + "CODIGOCENTROCUSTO", centrosAtuais_, valores);
    return condicao;
}

// Every statement names :pNovo, :pEmpresa, :pInicio and :pFim first, in this order, then its origin
// condition.
std::vector<fw::Variant> TVornDPTransferirLctoGer::ValoresBase() const {
    return {Variant(centroNovo_), Variant(empresa_), Variant(inicio_), Variant(fim_)};
}

void TVornDPTransferirLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The answer is the index of the button, so 0 is "Sim" and anything else cancels before the
    // database is touched.
    if (fw::nMessageDlg("Deseja realmente efetuar a atualização dos lançamentos gerenciais?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        std::string(kClasseDPTransferirLctoGer) + ".Confirmar") != 0) {
        Msg(fw::TipoMensagem::Aviso, "Operação cancelada pelo Usuário.");
        return;
    }
    const auto inicio = fw::TempoInicio();
    Contagem contagem;
    try {
        contagem = Transferir();
    } catch (const fw::EAbort&) {
        // An abort passes through as it is, without the failure message that the branches below
        // would give.
        throw;
    } catch (const fw::EBancoDados& e) {
        // The database's own text goes to the log, never to the user.
        fw::Log::Erro("Transferência de lançamentos gerenciais da empresa {}: {}", empresa_, e.what());
        Msg(fw::TipoMensagem::Erro, "Operação cancelada! Nenhum lançamento gerencial foi alterado.");
        return;
    } catch (const fw::ENError& e) {
        // A refusal of the entries' rules names the entry.
        Msg(fw::TipoMensagem::Erro,
            std::string("Operação cancelada! Nenhum lançamento gerencial foi alterado. ") + e.what());
        return;
    } catch (const std::exception& e) {
        // The database's own text goes to the log, never to the user.
        fw::Log::Erro("Transferência de lançamentos gerenciais da empresa {}: {}", empresa_, e.what());
        Msg(fw::TipoMensagem::Erro, "Operação cancelada! Nenhum lançamento gerencial foi alterado.");
        return;
    }
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Lançamentos atualizados: {}", contagem.linhas));
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Zeramentos atualizados: {}", contagem.zeramentos));
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Zeramentos moeda funcional atualizados: {}", contagem.zeramentosMoeda));
    // The elapsed time is divided by 1000 to give seconds, then split: 3725 gives 3725 / 3600 = 1,
    // 62 % 60 = 2 and 3725 % 60 = 5, shown as 01:02:05.
    const auto s = fw::TempoFinal(inicio) / 1000;
    Msg(fw::TipoMensagem::Aviso,
        fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60));
}

// Read inside the transaction, so another session's lines of the same cost centres land before or after.
TVornDPTransferirLctoGer::Contagem TVornDPTransferirLctoGer::Transferir() {
    // Nothing is kept until Confirmar, so an exception from any of the three steps leaves lines
    // and both closing tables as they were. The counts are returned after the commit and reported
    // by the caller.
    fw::Transacao transacao(GetSessao().GetConexao());
    Contagem contagem;
    Progresso().Iniciar(3, "Transferindo lançamentos gerenciais...");
    contagem.linhas = TransferirLinhas();
    Progresso().Avancar(1, "Transferindo zeramentos gerenciais...");
    // The flag tells whether the table has an ORIGEMDADO column to carry along; the
    // functional-currency table is handled without it.
    contagem.zeramentos = TransferirZeramentos("ZERAMENTOGER", true);
    Progresso().Avancar(1, "Transferindo zeramentos gerenciais, moeda funcional...");
    contagem.zeramentosMoeda = TransferirZeramentos("ZERAMENTOGERMOEDA", false);
    Progresso().Avancar(1, "Aplicando alterações, aguarde...");
    transacao.Confirmar();
    return contagem;
}

// The lines move through the managerial-lines writer, which checks the entries whose lines move first.
int TVornDPTransferirLctoGer::TransferirLinhas() {
    // Starts empty, unlike the closings' statements: the company, new cost centre and dates travel
    // in their own fields, and this list holds just the values of the origin condition.
    std::vector<fw::Variant> valores;
    const auto condicao = CondicaoOrigem("", true, valores);
    return static_cast<int>(TnEscritorLctoGer(GetSessao())
                                .TransferirCentro({.empresa = empresa_,
                                                   .centroNovo = centroNovo_,
                                                   .inicio = inicio_,
                                                   .fim = fim_,
                                                   .condicao = condicao,
                                                   .valores = valores}));
}

// Per closing key with a chosen origin closing: the signed sum (debit positive) over those closings and
// the new cost centre's, the last origin's cost centre and whether the new one already holds the key.
std::string TVornDPTransferirLctoGer::SomasZeramentos(const char* tabela,
                                                      std::vector<fw::Variant>& valores) const {
    // The nature filter and the other choices apply to the origins, while the new cost centre's
    // own closing always enters the sum. Example with both natures: origin 101 debit 100, origin
    // 102 credit 130 and the new centre debit 10 give 100 - 130 + 10 = -20, so SALDO is -20,
    // ULTIMO 102 (the highest origin code) and EXISTIA 1. A missing nature counts as debit and a
    // missing value as 0. HAVING drops keys that no origin holds.
    return fmt::format(
        "SELECT CODIGOESTAB, DATAZERAGER, CONTACTB, SUM(COALESCE(NATURLCTOGER, 1) * "
        "COALESCE(VALORZERAGER, 0)) SALDO, MAX(CASE WHEN CODIGOCENTROCUSTO = :pNovo THEN NULL "
        "ELSE CODIGOCENTROCUSTO END) ULTIMO, MAX(CASE WHEN CODIGOCENTROCUSTO = :pNovo THEN 1 "
        "ELSE 0 END) EXISTIA FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND DATAZERAGER BETWEEN "
        ":pInicio AND :pFim AND (CODIGOCENTROCUSTO = :pNovo OR (CODIGOCENTROCUSTO <> :pNovo{})) "
        "GROUP BY CODIGOESTAB, DATAZERAGER, CONTACTB HAVING MAX(CASE WHEN CODIGOCENTROCUSTO = "
        ":pNovo THEN NULL ELSE CODIGOCENTROCUSTO END) IS NOT NULL",
        tabela, CondicaoOrigem("", false, valores));
}

// Closings of one key are netted by nature: the sum keeps the nature of its sign and a zero removes the
// row. Set-based like the lines.
int TVornDPTransferirLctoGer::TransferirZeramentos(const char* tabela, bool comOrigem) {
    // Runs update, insert, removal of zeros and removal of origins, in that order. The first three
    // find their keys through the origin closings, so those must go last. The returned count is
    // that of the final DELETE: three origins merged into one closing count as 3.
    auto& con = GetSessao().GetConexao();
    // Joins the closing of the highest origin code, which supplies ORIGEMDADO and, on insert, the
    // company. It relies on one closing per company, branch, date, cost centre and account; a
    // second one would double the joined row.
    const auto ultimo =
        fmt::format(" JOIN {} L ON L.CODIGOEMPRESA = :pEmpresa AND L.CODIGOESTAB = "
                    "S.CODIGOESTAB AND L.DATAZERAGER = S.DATAZERAGER AND L.CODIGOCENTROCUSTO = "
                    "S.ULTIMO AND L.CONTACTB = S.CONTACTB",
                    tabela);
    auto valores = ValoresBase();
    // Must precede the insert: a row inserted first would show EXISTIA = 1 here and its value
    // would be added to the origins' a second time. A sum of 0 is written as debit 0 and removed
    // further down.
    con.ExecuteDirect(
        fmt::format("UPDATE {0} SET NATURLCTOGER = CASE WHEN S.SALDO < 0 THEN -1 ELSE 1 END, VALORZERAGER = "
                    "ABS(S.SALDO){1} FROM ({2}) S{3} WHERE S.EXISTIA = 1 AND {0}.CODIGOEMPRESA = :pEmpresa "
                    "AND {0}.CODIGOESTAB = S.CODIGOESTAB AND {0}.DATAZERAGER = S.DATAZERAGER AND "
                    "{0}.CODIGOCENTROCUSTO = :pNovo AND {0}.CONTACTB = S.CONTACTB",
                    tabela, comOrigem ? ", ORIGEMDADO = L.ORIGEMDADO" : "", SomasZeramentos(tabela, valores),
                    ultimo),
        valores);
    // Each statement starts again from the four base values, because building the origin condition
    // appends to the list and leftovers would shift the binding.
    valores = ValoresBase();
    // Keys already updated still have EXISTIA = 1 and are skipped, so their sums, which by now
    // include the origins twice, are not used. Sums of 0 are left out, so no empty closing is
    // created.
    con.ExecuteDirect(
        fmt::format("INSERT INTO {0} (CODIGOCENTROCUSTO, CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CONTACTB, "
                    "NATURLCTOGER, VALORZERAGER{1}) SELECT CAST(:pNovo AS BIGINT), L.CODIGOEMPRESA, "
                    "S.CODIGOESTAB, S.DATAZERAGER, S.CONTACTB, CASE WHEN S.SALDO < 0 THEN -1 ELSE 1 END, "
                    "ABS(S.SALDO){2} FROM ({3}) S{4} WHERE S.EXISTIA = 0 AND S.SALDO <> 0",
                    tabela, comOrigem ? ", ORIGEMDADO" : "", comOrigem ? ", L.ORIGEMDADO" : "",
                    SomasZeramentos(tabela, valores), ultimo),
        valores);
    // A closing netted to zero is no closing; after the insert, which takes a key without a closing of the
    // new cost centre for one to add.
    valores = ValoresBase();
    // Example: new centre credit 50 and origin debit 50 become 0 in the update. Deleted before the
    // insert, the key would look absent and the origin's 50 would be added back. EXISTS limits the
    // removal to keys with a chosen origin, so a zero closing of the new cost centre that took no
    // part stays.
    con.ExecuteDirect(
        fmt::format(
            "DELETE FROM {0} WHERE CODIGOCENTROCUSTO = :pNovo AND CODIGOEMPRESA = :pEmpresa AND "
            "DATAZERAGER BETWEEN :pInicio AND :pFim AND VALORZERAGER = 0 AND EXISTS (SELECT 1 FROM {0} "
            "O WHERE O.CODIGOEMPRESA = {0}.CODIGOEMPRESA AND O.CODIGOESTAB = {0}.CODIGOESTAB AND "
            "O.DATAZERAGER = {0}.DATAZERAGER AND O.CONTACTB = {0}.CONTACTB AND O.CODIGOCENTROCUSTO "
            "<> :pNovo{1})",
            tabela, CondicaoOrigem("O.", false, valores)),
        valores);
    valores = ValoresBase();
    // Built in its own statement, so the list already holds the condition's values when the DELETE
    // is called.
    const auto condicao = CondicaoOrigem("", false, valores);
    return static_cast<int>(con.ExecuteDirect(
        fmt::format("DELETE FROM {} WHERE CODIGOCENTROCUSTO <> :pNovo AND CODIGOEMPRESA = :pEmpresa AND "
                    "DATAZERAGER BETWEEN :pInicio AND :pFim{}",
                    tabela, condicao),
        valores));
}

// Registers the class under its name at program start, together with the actions derived from the
// declaration, so the process can be created by name.
static const fw::RegistrarClasse<TVornDPTransferirLctoGer> regDPTransferirLctoGer{
    kClasseDPTransferirLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclDPTransferirLctoGer(), kClasseDPTransferirLctoGer)};

} // namespace vorn
