/*
 * Moves journal entries to another account, another branch or both, within one company and period.
 * ValidarDado checks the panel and keeps the company, transfer type, new account and new branch in
 * members, which the later steps rely on. ExecutarProcesso gathers the selected keys into a set
 * and, in one transaction, either updates the branch directly or calls MoverLado for the debit and
 * then the credit side. MoverLado names the entries it must refuse, changes the others and has
 * their managerial lines follow. Carimbo supplies the same user, moment and targets to each
 * update.
 */
#include "core/entry_utilities/bulk_changes/VornDPTransferirLctoCtbContaCtb_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/EscritorLctoGer.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPTransferirLctoCtbContaCtb = "TVornDPTransferirLctoCtbContaCtb";
// Each key set has its own table because they are in use together: a side's set is filled by a
// query that still reads the selection set.
constexpr const char* kTabelaDebitoTransferirLcto = "VORN_TMP_TRANSFLCTODEB";
constexpr const char* kTabelaCreditoTransferirLcto = "VORN_TMP_TRANSFLCTOCRED";
constexpr const char* kTabelaSelecaoTransferirLcto = "VORN_TMP_TRANSFLCTOSEL";

// The rules switch fields on by pTransferir: 1 uses the account fields and the optional
// pCodigoEstab, 2 uses only the current and new branch, and 3 uses accounts and both branches.
// ExecutarProcesso and MoverLado follow the same split, so a changed rule here needs the matching
// change there.
const fw::DeclaracaoProcesso kDeclDPTransferirLctoCtbContaCtb{
    .caption = "Transferir Lançamentos Contábeis",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Oculto, .visivel = false, .salvar = false},
            {.alias = "pTransferir",
             .caption = "Transferir",
             .hint = "Informe o tipo de transferência que deseja fazer",
             .tipo = fw::TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Conta Contábil=1;Filial=2;Ambos=3"},
            {.alias = "pTipo",
             .caption = "Natureza dos Lançamentos",
             .tipo = fw::TipoItemParam::Combo,
             .padrao = "1",
             .regras = {.habilitado = "NOT(IGUAL(PTRANSFERIR, 2))",
                        .requerido = "NOT(IGUAL(PTRANSFERIR, 2))"},
             .listaValores = "Débito=2;Crédito=3;Ambos=1"},
            {.alias = "pContaAtual",
             .caption = "Conta Contábil Atual",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CONTACTB",
             .regras = {.habilitado = "NOT(IGUAL(PTRANSFERIR, 2))",
                        .requerido = "NOT(IGUAL(PTRANSFERIR, 2))"}},
            {.alias = "pContaNova",
             .caption = "Conta Contábil Nova",
             .dicionario = "CONTACTB",
             .regras = {.habilitado = "NOT(IGUAL(PTRANSFERIR, 2))",
                        .requerido = "NOT(IGUAL(PTRANSFERIR, 2))"}},
            {.alias = "pEstabAtual",
             .caption = "Filial Atual",
             .hint = "Digite o código da filial atual",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .regras = {.habilitado = "NOT(IGUAL(PTRANSFERIR, 1))",
                        .requerido = "NOT(IGUAL(PTRANSFERIR, 1))"}},
            {.alias = "pEstabDestino",
             .caption = "Filial Nova",
             .hint = "Digite o código do estabelecimento que irá recerber os lançamentos",
             .dicionario = "CODIGOESTAB",
             .regras = {.habilitado = "NOT(IGUAL(PTRANSFERIR, 1))",
                        .requerido = "NOT(IGUAL(PTRANSFERIR, 1))"}},
            fw::ItemDataConsulta("pDataIni", "Data Inicial"),
            fw::ItemDataConsulta("pDataFim", "Data Final"),
            {.alias = "pCodigoEstab",
             .caption = "Filial",
             .hint = "Digite o código da filial",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .regras = {.habilitado = "IGUAL(PTRANSFERIR, 1)"}},
            {.alias = "pChaveLcto", .caption = "Chave Lançamento", .tipo = fw::TipoItemParam::Inclusao},
            {.alias = "pContaContrapartida",
             .caption = "Conta Contrapartida",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CONTACTB",
             .regras = {.habilitado = "NOT(IGUAL(PTRANSFERIR, 2))"}},
            {.alias = "pCodigoHistCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOHISTCTB"},
            {.alias = "pComplementoHist",
             .caption = "Complemento Histórico",
             .tipo = fw::TipoItemParam::Texto},
            {.alias = "pCodigoUsuario", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
            {.alias = "pCodigoOrigLctoCtb",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pCodigoLoteCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOLOTECTB"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Transferir Lançamentos Contábeis",
               .ordem = 60}},
};

// A side of an entry: its account column, the other side's, its reconciliation flag and the nature of its
// cost-centre and activity lines.
struct LadoTransferirLcto {
    const char* conta;
    const char* outra;
    const char* conciliacao;
    int natureza;
    // The table that holds the keys of the entries to be moved on this side.
    const char* tabela;
};

// For the debit side, the account that changes is CONTACTBDEB, the one compared with the new
// account is CONTACTBCRED, and the lines that follow have nature 1. The credit side mirrors this
// with -1.
constexpr LadoTransferirLcto kDebitoTransferirLcto{"CONTACTBDEB", "CONTACTBCRED", "LCTOCONCILDEB", 1,
                                                   kTabelaDebitoTransferirLcto};
constexpr LadoTransferirLcto kCreditoTransferirLcto{"CONTACTBCRED", "CONTACTBDEB", "LCTOCONCILCRED", -1,
                                                    kTabelaCreditoTransferirLcto};

} // namespace

TVornDPTransferirLctoCtbContaCtb::TVornDPTransferirLctoCtbContaCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPTransferirLctoCtbContaCtb) {}

// Besides checking, this fills the members that ExecutarProcesso, MoverLado and Carimbo read, so
// it has to run before them.
void TVornDPTransferirLctoCtbContaCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& sessao = GetSessao();
    empresa_ = static_cast<int>(NumeroPainelLimpeza(Param("pCodigoEmpresa").GetAsString()));
    // The panel's company field is hidden, so when it holds no company the active one is used.
    // Only if that is zero too does the check below refuse the run.
    if (empresa_ == 0) empresa_ = static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    tipoTransf_ = static_cast<int>(NumeroPainelLimpeza(Param("pTransferir").GetAsString()));
    // A type outside 1 to 3 falls back to 1, the account transfer: 0 and 7 both become 1.
    if (tipoTransf_ < 1 || tipoTransf_ > 3) tipoTransf_ = 1;
    estabNovo_ = static_cast<int>(NumeroPainelLimpeza(Param("pEstabDestino").GetAsString()));
    contaNova_ = NumeroPainelLimpeza(Param("pContaNova").GetAsString());
    if (empresa_ == 0) throw fw::EnParam("pDataIni", std::string(msg::VornSEmpresaFilialNaoSelecionado));
    // A missing date becomes a null one, so a single IsNull test covers both cases.
    const auto inicio = Param("pDataIni").TentarData().value_or(fw::Data{});
    const auto fim = Param("pDataFim").TentarData().value_or(fw::Data{});
    if (inicio.IsNull()) throw fw::EnParam("pDataIni", "Data inicial incorreta!");
    if (fim.IsNull()) throw fw::EnParam("pDataFim", "Data final incorreta!");
    if (inicio > fim)
        throw fw::EnParam("pDataIni", "A data inicial deve ser igual ou anterior à data final!");
    // The period check answers with the reason for refusal, and an empty text means that the user
    // may change the period.
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa_, inicio, fim); !recusa.empty())
        throw fw::EnParam("pDataIni", recusa);
    sessao.ExigirEmpresa(empresa_);
    // A branch-only transfer has no new account to check. Otherwise the account must exist in this
    // company, where a null type means it was not found, and must not be synthetic (type 1), since
    // entries go to analytic accounts.
    if (tipoTransf_ != 2) {
        const auto tipo = sessao.SQL().PegarValorCampo(
            "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pConta",
            {fw::Variant(empresa_), fw::Variant(static_cast<long long>(contaNova_))});
        if (tipo.IsNull()) throw fw::EnParam("pContaNova", "A nova conta contábil não foi encontrada!");
        if (tipo.AsInt64() == 1)
            throw fw::EnParam("pContaNova",
                              "A nova conta contábil é sintética! Informe uma conta analítica.");
    }
    // The new branch is looked up together with the company, so the same code in another company
    // does not count.
    if (tipoTransf_ != 1 &&
        !sessao.SQL().PegarTemRegistro("ESTAB", "CODIGOESTAB",
                                       "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pEstab",
                                       {fw::Variant(empresa_), fw::Variant(estabNovo_)}))
        throw fw::EnParam("pEstabDestino", "A nova filial não foi encontrada!");
}

void TVornDPTransferirLctoCtbContaCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // "Sim" is button 0; any other answer is reported as a cancellation and nothing is written.
    if (fw::nMessageDlg("Deseja atualizar os lançamentos contábeis selecionados?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "TransferirLctoCtbConfirmar") != 0) {
        Msg(fw::TipoMensagem::Aviso, "Operação cancelada pelo Usuário.");
        return;
    }
    const auto inicio = fw::TempoInicio();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // The values follow the order of the placeholders in the query below. The dates are
    // dereferenced without a test because ValidarDado has already refused empty ones.
    fw::Valores valores{fw::Variant(empresa_), fw::Variant(*Param("pDataIni").TentarData()),
                        fw::Variant(*Param("pDataFim").TentarData())};
    // The company and key columns must keep this order, as key sets are filled from them. The
    // candidate query below uses the same two columns, and MoverLado reads the key as the second
    // one.
    std::string selecao = "select L.CODIGOEMPRESA, L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = "
                          ":pCodigoEmpresa and L.DATALCTOCTB between :pDataIni and :pDataFim";
    // Types 2 and 3 select by the branch the entries leave, while type 1 keeps the branch and uses
    // pCodigoEstab merely as a filter.
    if (tipoTransf_ != 1)
        selecao += fw::FilterInterval("L.CODIGOESTAB", texto("pEstabAtual"), fw::TipoFiltro::Numerico, true);
    if (tipoTransf_ == 1)
        selecao += fw::FilterInterval("L.CODIGOESTAB", texto("pCodigoEstab"), fw::TipoFiltro::Numerico, true);
    selecao += fw::FilterInterval("L.CHAVELCTOCTB", texto("pChaveLcto"), fw::TipoFiltro::Numerico, true);
    TParansLctoCtbExcl filtro;
    filtro.CodigoHistCtb = texto("pCodigoHistCtb");
    filtro.CodigoUsuario = texto("pCodigoUsuario");
    filtro.OrigemLcto = texto("pCodigoOrigLctoCtb");
    filtro.Lote = texto("pCodigoLoteCtb");
    filtro.ComplementoHist = texto("pComplementoHist");
    // The entry filters add their text on the alias L. They come last, after the three values
    // already in the list, so that text and values stay in step.
    selecao += MontarFiltroParansLctoCtbExcl(filtro, "L", valores);

    Contagem contagem;
    try {
        // Both sides run within this one transaction, so a failure on the credit side also keeps
        // the debit side from being confirmed.
        fw::Transacao transacao(con);
        // The selection is stored as keys before anything changes, so the later steps work on the
        // same entries even after their branch or account is different.
        TConjuntoChavesLctoCtb selecionados{con, kTabelaSelecaoTransferirLcto};
        selecionados.AcrescentarConsulta(selecao, valores);
        Progresso().Iniciar(selecionados.Quantidade(), "Transferindo lançamentos contábeis...");
        // One moment for every entry of the run.
        agora_ = fw::DataHora::Agora();
        // With only the branch changing, neither side's account is touched, so one update covers
        // the whole selection and MoverLado is not needed. The count of managerial lines is not
        // increased here.
        if (tipoTransf_ == 2) {
            contagem.lancamentos += TnEscritorLctoCtb(sessao).Alterar(
                OperacaoLctoCtb::Conta,
                {.empresa = empresa_, .condicao = selecionados.Contem("LCTOCTB"), .valores = Carimbo()},
                {{"CODIGOESTAB", ":pEstab"}, {"CODIGOUSUARIO", ":pUsuario"}, {"DATAHORALCTOCTB", ":pAgora"}});
        } else {
            // The choice reads 1 for both sides, 2 for debit and 3 for credit. So 1 passes both
            // tests below, 2 passes only the first and 3 only the second.
            const auto tipo = static_cast<int>(NumeroPainelLimpeza(texto("pTipo")));
            // This stays query text and is run again for each side, so the credit pass sees what
            // the debit pass changed. It ends inside its "where", which lets MoverLado append
            // further conditions.
            const auto candidatos =
                "select L.CODIGOEMPRESA, L.CHAVELCTOCTB from LCTOCTB L where " + selecionados.Contem("L");
            if (tipo != 3) MoverLado(true, candidatos, {}, contagem);
            // Suppose accounts 10 and 11 are both current, the new one is 20, and an entry has
            // debit 10 and credit 11. The debit pass makes it 20 and 11. The credit pass then
            // finds 20 on the other side, names the entry and leaves its credit at 11. An entry
            // moved by the first pass is thus not counted again by the second.
            if (tipo != 2) MoverLado(false, candidatos, {}, contagem);
        }
        Progresso().Avancar(contagem.lancamentos);
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The reason is shown to the user, and the exception still goes on to the caller, so the
        // run does not pass for a finished one.
        Msg(fw::TipoMensagem::Erro, std::string("Operação cancelada! ") + e.what());
        throw;
    }
    // The totals are shown only after the transaction is confirmed, so they never announce changes
    // that were undone.
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Lançamentos atualizados: {}", contagem.lancamentos));
    Msg(fw::TipoMensagem::Informacao2,
        fmt::format("Lançamentos gerenciais atualizados: {}", contagem.gerenciais));
    Msg(fw::TipoMensagem::Aviso, TextoOperacaoConcluida(fw::TempoFinal(inicio)));
}

// The side's entries among the candidates whose account is a current one (and whose other side is one of
// the counterparts, when given) move, except where the other side already holds the new account or the side
// is reconciled: those are named and stay. The other side's check reads the entry as the first side left it.
void TVornDPTransferirLctoCtbContaCtb::MoverLado(bool debito, const std::string& candidatos,
                                                 const fw::Valores&, Contagem& contagem) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto& lado = debito ? kDebitoTransferirLcto : kCreditoTransferirLcto;
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    std::string doLado = candidatos + fw::FilterInterval(std::string("L.") + lado.conta, texto("pContaAtual"),
                                                         fw::TipoFiltro::Numerico, true);
    // Without the last argument the filter brings no leading "and", so it is added here. The
    // parentheses keep a list of several accounts or ranges together as one condition.
    if (const auto contrapartida = texto("pContaContrapartida"); !contrapartida.empty())
        doLado += " and (" + fw::FilterInterval(std::string("L.") + lado.outra, contrapartida) + ")";
    // The new account appears once in each of the two queries below, so the same single value
    // serves both.
    const fw::Valores conta{fw::Variant(static_cast<long long>(contaNova_))};
    // The refused entries are read before the update. Afterwards the moved ones would hold the new
    // account on this side, and the test for a current account would no longer describe the
    // original selection.
    const auto recusados = fw::ExecutarSQL(
        con,
        fmt::format(
            "{} and (L.{} = :pContaNova or L.{} in ('1', '2', '3', '4', '5', '6', '7', '8', '9')) order by "
            "L.CHAVELCTOCTB",
            doLado, lado.outra, lado.conciliacao),
        conta);
    for (const auto& linha : recusados->Linhas())
        Msg(fw::TipoMensagem::Inconsistencia,
            fmt::format("Não é permitido lançamento a débito e crédito simultaneamente para uma mesma conta "
                        "contábil, "
                        "nem transferir um lado conciliado! Lançamento \"{}\" não pode ser transferido...",
                        linha[1].AsInt64()));
    TConjuntoChavesLctoCtb chaves{con, lado.tabela};
    // This is the exact opposite of the refusal above, so each entry of the side is either named
    // or moved. The null tests are needed because in SQL a null compared with anything is neither
    // true nor false: an entry with debit 10 and no credit account would otherwise be neither
    // refused nor moved.
    chaves.AcrescentarConsulta(
        fmt::format(
            "{} and (L.{} is null or L.{} <> :pContaNova) and (L.{} is null or L.{} not in ('1', '2', '3', "
            "'4', '5', '6', '7', '8', '9'))",
            doLado, lado.outra, lado.outra, lado.conciliacao, lado.conciliacao),
        conta);
    // The right-hand parts are placeholders that Carimbo fills by name, so a new assignment with
    // its own placeholder needs its value added there.
    std::vector<AtribuicaoLctoCtb> atribuicoes{
        {lado.conta, ":pContaNova"}, {"CODIGOUSUARIO", ":pUsuario"}, {"DATAHORALCTOCTB", ":pAgora"}};
    // In a combined transfer the branch changes together with the account, so an entry refused on
    // this side does not get the new branch from this pass.
    if (tipoTransf_ == 3) atribuicoes.push_back({"CODIGOESTAB", ":pEstab"});
    // The entries are found by the stored keys, not by their account, so the managerial step after
    // this still reaches them once the account has changed.
    contagem.lancamentos += TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::Conta,
        {.empresa = empresa_, .condicao = chaves.Contem("LCTOCTB"), .valores = Carimbo()}, atribuicoes);
    // The side's managerial and activity lines follow its account.
    contagem.gerenciais += TnEscritorLctoGer(sessao).AcompanharConta(chaves, lado.natureza);
}

// The new account and establishment, with who changes the entries and when.
std::vector<std::pair<std::string, fw::Variant>> TVornDPTransferirLctoCtbContaCtb::Carimbo() const {
    // Values are matched by name, so the list can serve every update: the branch-only one has no
    // use for pContaNova, and the account-only one none for pEstab. The moment comes from agora_,
    // which ExecutarProcesso sets before the first update.
    return {{"pContaNova", fw::Variant(static_cast<long long>(contaNova_))},
            {"pEstab", fw::Variant(estabNovo_)},
            {"pUsuario", fw::Variant(static_cast<long long>(GetSessao().GetUsuario().codigo))},
            {"pAgora", fw::Variant(agora_)}};
}

// Initialized after the declaration above because it comes later in the same source file; moving
// it up would make it read the declaration too early.
static const fw::RegistrarClasse<TVornDPTransferirLctoCtbContaCtb> regDPTransferirLctoCtbContaCtb{
    kClasseDPTransferirLctoCtbContaCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPTransferirLctoCtbContaCtb, kClasseDPTransferirLctoCtbContaCtb)};

} // namespace vorn
