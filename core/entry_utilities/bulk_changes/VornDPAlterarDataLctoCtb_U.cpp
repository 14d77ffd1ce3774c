/*
 * Moves the journal entries of one company from one date to another, following the choices made in
 * a parameter panel. ExecutarProcesso checks the dates, the company and the posting period, then
 * has FiltroAlterarDataLctoCtb turn the optional lists into conditions. The matching keys are
 * collected once and handed to MudarDataLctoCtb, inside a transaction confirmed only after the
 * move succeeds. Input errors are raised against the panel field they concern, while other
 * failures are reported with a message and passed on.
 */
#include "core/entry_utilities/bulk_changes/VornDPAlterarDataLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/ConferenciaDataLctoCtb.h"
#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPAlterarDataLctoCtb = "TVornDPAlterarDataLctoCtb";
constexpr std::string_view VornSNenhumLctoAlterarData =
    "Nenhum lançamento contábil encontrado para alterar a data.";

// The aliases are the keys that ExecutarProcesso and the filter pass to Param, so renaming one
// here means renaming it there too.
const fw::DeclaracaoProcesso kDeclDPAlterarDataLctoCtb{
    .caption = "Alterar Data dos Lançamentos Contábeis",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
            fw::ItemDataConsulta("pDataAtual", "Data Atual"),
            {.alias = "pNovaData",
             .caption = "Nova Data",
             .hint = "Informe a data a ser aplicada nos lançamentos a serem alterados",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
            {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
            {.alias = "pChaveInicial", .caption = "Sequência Inicial", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pChaveFinal", .caption = "Sequência Final", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pCodigoHist", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOHISTCTB"},
            {.alias = "pCodigoUsuario", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
            {.alias = "pCodigoOrigLctoCtb",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pCodigoLoteCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOLOTECTB"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "05 Utilitários\\100 Lançamentos",
               .caption = "Alterar Data dos Lançamentos Contábeis",
               .ordem = 13}},
};

// The entries of the date that the panel's lists select, every value bound or parsed into whole-number or
// quoted codes.
std::string FiltroAlterarDataLctoCtb(fw::TnDMPowerParam& p, fw::Valores& valores) {
    // Trimming makes an accounts field that holds only blanks count as not filled in.
    const auto texto = [&p](const char* alias) { return fw::Trim(p.Param(alias).GetAsString()); };
    std::string s;
    // An entry matches when a chosen account is on either its debit or its credit side. The
    // brackets are needed because "and" binds tighter than "or" in SQL: without them a credit
    // match would bring in entries of other companies and dates.
    if (const auto contas = texto("pContaCtb"); !contas.empty())
        s += " and (" + fw::FilterInterval("LC.CONTACTBDEB", contas) + " or " +
             fw::FilterInterval("LC.CONTACTBCRED", contas) + ")";
    // This clause and the later lists are appended without an "and" or a test for a blank list, so
    // they rely on FilterInterval, called with true, to take care of both.
    s += fw::FilterInterval("LC.CODIGOESTAB", texto("pCodigoEstab"), fw::TipoFiltro::Numerico, true);
    // Both limits are inclusive, and 0 means no limit on that side. The values carry no names, so
    // each is added in the order its placeholder appears: for sequences 100 to 200 the list
    // becomes company, date, 100, 200.
    if (const auto chave = NumeroPainelLimpeza(texto("pChaveInicial")); chave != 0) {
        s += " and LC.CHAVELCTOCTB >= :pChaveInicial";
        valores.emplace_back(static_cast<long long>(chave));
    }
    if (const auto chave = NumeroPainelLimpeza(texto("pChaveFinal")); chave != 0) {
        s += " and LC.CHAVELCTOCTB <= :pChaveFinal";
        valores.emplace_back(static_cast<long long>(chave));
    }
    s += fw::FilterInterval("LC.CODIGOHISTCTB", texto("pCodigoHist"), fw::TipoFiltro::Numerico, true);
    s += fw::FilterInterval("LC.CODIGOUSUARIO", texto("pCodigoUsuario"), fw::TipoFiltro::Numerico, true);
    s += fw::FilterInterval("LC.CODIGOORIGLCTOCTB", texto("pCodigoOrigLctoCtb"), fw::TipoFiltro::Texto, true);
    s += fw::FilterInterval("LC.CODIGOLOTECTB", texto("pCodigoLoteCtb"), fw::TipoFiltro::Numerico, true);
    return s;
}

} // namespace

TVornDPAlterarDataLctoCtb::TVornDPAlterarDataLctoCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAlterarDataLctoCtb) {}

void TVornDPAlterarDataLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // An unreadable date and an empty one are refused alike, before the transaction opens.
    const auto atual = Param("pDataAtual").TentarData();
    if (!atual || atual->IsNull()) throw fw::EnParam("pDataAtual", "Data atual inválida!");
    const auto nova = Param("pNovaData").TentarData();
    if (!nova || nova->IsNull()) throw fw::EnParam("pNovaData", "Nova data inválida!");
    const auto empresa = static_cast<int>(NumeroPainelLimpeza(Param("pCodigoEmpresa").GetAsString()));
    if (empresa == 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    sessao.ExigirEmpresa(empresa);
    // Both ends of the move are checked, each as a one-day period, because the entries leave one
    // date and arrive on another. An empty answer means the date is allowed.
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa, *atual, *atual); !recusa.empty())
        throw fw::EnParam("pDataAtual", recusa);
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa, *nova, *nova); !recusa.empty())
        throw fw::EnParam("pNovaData", recusa);

    const auto inicio = fw::TempoInicio();
    // Company and date go in first because they fill the first two placeholders; the filter call
    // below appends its own values while the text is being built.
    fw::Valores valores{fw::Variant(empresa), fw::Variant(*atual)};
    std::string consulta =
        "select LC.CODIGOEMPRESA, LC.CHAVELCTOCTB from LCTOCTB LC where LC.CODIGOEMPRESA = "
        ":pCodigoEmpresa and LC.DATALCTOCTB = :pDataAtual" +
        FiltroAlterarDataLctoCtb(*this, valores);
    // Entries of other modules are left out by a condition, so they are skipped instead of causing
    // a refusal. The argument has to be the alias used in the from clause.
    if (!PodeAlterarLctoOutroModulo(sessao)) consulta += FiltroSemLctoOutroModulo("LC");
    std::int64_t contabeis = 0;
    std::int64_t gerenciais = 0;
    try {
        fw::Transacao transacao(con);
        TConjuntoChavesLctoCtb chaves{con};
        // The keys are fixed before the move because the query selects on DATALCTOCTB, the very
        // column the move changes. The returned count sets the total of the progress display.
        const auto selecionados = chaves.AcrescentarConsulta(consulta, valores);
        Progresso().Iniciar(selecionados, "Alterando datas dos lançamentos...");
        // The whole run is refused, before anything is written, when one entry may not take the new date.
        try {
            const auto mudanca = MudarDataLctoCtb(sessao, empresa, chaves, *nova);
            contabeis = mudanca.contabeis;
            gerenciais = mudanca.gerenciais;
        } catch (const fw::EBancoDados&) {
            // A database failure goes on unchanged to the outer handler, so that only the other
            // ENError refusals are tied to the new date field.
            throw;
        } catch (const fw::ENError& e) {
            throw fw::EnParam("pNovaData", e.what());
        }
        Progresso().Avancar(contabeis);
        transacao.Confirmar();
    } catch (const fw::EnParam&) {
        // These errors already name their panel field, so they skip the cancellation message
        // below.
        throw;
    } catch (const std::exception& e) {
        // The transaction object was destroyed when the exception left the block, so this message
        // is written after the transaction has ended. The rethrow still tells the caller that the
        // run failed.
        Msg(fw::TipoMensagem::Erro, std::string("Operação cancelada! ") + e.what());
        throw;
    }
    // Reached only after the commit, so the totals describe changes that were kept.
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Lançamentos contábeis atualizados: {}", contabeis));
    Msg(fw::TipoMensagem::Informacao2, fmt::format("Lançamentos gerenciais atualizados: {}", gerenciais));
    // A run that moved nothing does not claim success.
    if (contabeis == 0) {
        Msg(fw::TipoMensagem::Aviso, std::string(VornSNenhumLctoAlterarData));
        return;
    }
    Msg(fw::TipoMensagem::Aviso, TextoOperacaoConcluida(fw::TempoFinal(inicio)));
}

// Registration happens during static initialisation and reads the declaration, which therefore has
// to stay defined above it in this file.
static const fw::RegistrarClasse<TVornDPAlterarDataLctoCtb> regDPAlterarDataLctoCtb{
    kClasseDPAlterarDataLctoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAlterarDataLctoCtb, kClasseDPAlterarDataLctoCtb)};

} // namespace vorn
