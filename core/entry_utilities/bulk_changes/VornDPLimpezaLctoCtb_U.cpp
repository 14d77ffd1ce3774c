/*
 * Deletes the active company's accounting entries that the panel selects, in one transaction.
 * After the user confirms, the panel is turned into an Execucao holding the company, the filter
 * and the other-module rule, and the deletion works from that alone. Limpar gathers the entries'
 * keys into a set, takes out those that must stay and hands the set to the deletion service.
 * Screens showing entries are refreshed only after the commit, and only when something was
 * deleted.
 */
#include "core/entry_utilities/bulk_changes/VornDPLimpezaLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/AlteracaoLctoCtb.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>

namespace vorn {
namespace {

constexpr const char* kClasseDPLimpezaLctoCtb = "TVornDPLimpezaLctoCtb";
constexpr const char* kHintAlteracaoLimpezaLctoCtb =
    "Informe os dados em que o lançamento contábil foi alterado ou gravado";

// pDebiteCredite has meaning only beside an account: without one it is disabled and forced to 0,
// both sides. ehViaKAF is a hidden item that starts at "0"; the value "1" lifts the requirement on
// the two dates and makes PrepararExecucao leave the period and the key range out of the filter.
const fw::DeclaracaoProcesso kDeclDPLimpezaLctoCtb{
    .caption = "Limpar Lançamentos Contábeis",
    .itens =
        {
            // Required unless the notices viewer runs it, which gives no dates.
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .regras = {.requerido = "NOT(IGUAL(EHVIAKAF, 1))"}},
            {.alias = "pDataFinal",
             .caption = "Data Final",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .regras = {.requerido = "NOT(IGUAL(EHVIAKAF, 1))"}},
            {.alias = "pDataHoraLctoCtbInicial",
             .caption = "Data Inicial de Alteração",
             .hint = kHintAlteracaoLimpezaLctoCtb,
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA"},
            {.alias = "pDataHoraLctoCtbFinal",
             .caption = "Data Final de Alteração",
             .hint = kHintAlteracaoLimpezaLctoCtb,
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA"},
            {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
            {.alias = "pDebiteCredite",
             .caption = "Debite/Credite",
             .hint = "Informe a natureza da conta contábil no lançamento contábil",
             .tipo = fw::TipoItemParam::Combo,
             .padrao = "0",
             .regras = {.habilitado = "NOT(VAZIO(PCONTACTB))",
                        .valorForcado = "IF(NOT(VAZIO(PCONTACTB)), PDEBITECREDITE, 0)"},
             .listaValores = "Ambos=0;Débito=1;Crédito=2"},
            {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
            {.alias = "pChaveInicial", .caption = "Sequência Inicial", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pChaveFinal", .caption = "Sequência Final", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pTransCtbInicial",
             .caption = "Transação Inicial",
             .hint = "Informe a transação inicial",
             .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pTransCtbFinal",
             .caption = "Transação Final",
             .hint = "Informe a transação final",
             .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pCodigoHistCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOHISTCTB"},
            {.alias = "pComplementoHist",
             .caption = "Complemento Histórico",
             .tipo = fw::TipoItemParam::Texto},
            {.alias = "pNumDocumento", .caption = "Número do Documento", .tipo = fw::TipoItemParam::Texto},
            {.alias = "pCodigoUsuario", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
            {.alias = "pOrigemLcto", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pLote", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOLOTECTB"},
            {.alias = "pIdKaf",
             .caption = "Código KAF",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "DICIDKAF"},
            {.alias = "ehViaKAF",
             .tipo = fw::TipoItemParam::Oculto,
             .padrao = "0",
             .visivel = false,
             .salvar = false},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Limpar Lançamentos Contábeis",
               .ordem = 30}},
};

} // namespace

// What one run deletes, read from the panel before anything is written.
struct TVornDPLimpezaLctoCtb::Execucao {
    // 0 means no active company, which PrepararExecucao refuses, so a finished Execucao has a real
    // one.
    int empresa = 0;
    TParansLctoCtbExcl filtro;
    bool semOutroModulo = false;
};

TVornDPLimpezaLctoCtb::TVornDPLimpezaLctoCtb(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPLimpezaLctoCtb) {}

// Looks at one item of the account choice and answers true only for a code whose TIPOCONTA is 1 in
// the company's PLANOESPEC. An account that is not in the chart answers false and goes on to the
// expansion into analytic accounts.
bool TVornDPLimpezaLctoCtb::EhContaCtbSintetica(const std::string& conta, int empresa) {
    const auto codigo = NumeroPainelLimpeza(conta);
    // A classification or a range is expanded to its analytic accounts by the selection itself.
    if (codigo == 0) return false;
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb",
        {fw::Variant(empresa), fw::Variant(static_cast<long long>(codigo))});
    return !tipo.IsNull() && tipo.AsInt64() == 1;
}

// Checks what needs more than one item: whether entries of the establishments and period may be
// changed, and the order of the two change dates. A date not given is passed on as an empty date.
void TVornDPLimpezaLctoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& sessao = GetSessao();
    const auto empresa = sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva");
    const auto inicio = Param("pDataInicial").TentarData().value_or(fw::Data{});
    const auto fim = Param("pDataFinal").TentarData().value_or(fw::Data{});
    if (!fw::PermiteAlterarLctoContabil(sessao, 0, std::to_string(empresa),
                                        Param("pCodigoEstab").GetAsString(), inicio, fim))
        throw fw::ENError(std::string(msg::VornSLimpezaLctoConciliados));
    const auto alteracaoInicial = Param("pDataHoraLctoCtbInicial").TentarData().value_or(fw::Data{});
    const auto alteracaoFinal = Param("pDataHoraLctoCtbFinal").TentarData().value_or(fw::Data{});
    // The two change dates are compared only when both are given, so either may stand alone; equal
    // dates pass.
    if (!alteracaoInicial.IsNull() && !alteracaoFinal.IsNull() && alteracaoInicial > alteracaoFinal)
        throw fw::ENError(std::string(msg::VornSPeriodoAlteracaoInvalido));
}

// Reads the whole panel and makes the checks that can still refuse the run, writing nothing. An
// error here therefore leaves no transaction to undo.
TVornDPLimpezaLctoCtb::Execucao TVornDPLimpezaLctoCtb::PrepararExecucao(int empresa) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    Execucao execucao{.empresa = empresa};
    auto& f = execucao.filtro;
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };

    const auto contas = texto("pContaCtb");
    if (!contas.empty()) {
        // All synthetic accounts are collected before the error is raised, so the user sees them
        // together: for "10;20;30" with 10 and 30 synthetic, the message names "10 ,30".
        std::vector<std::string> sinteticas;
        for (const auto& conta : fw::StrToStrArray(contas, ";"))
            if (EhContaCtbSintetica(conta, empresa)) sinteticas.push_back(fw::Trim(conta));
        if (!sinteticas.empty())
            throw fw::EnParam("pContaCtb",
                              fmt::format(fmt::runtime(msg::VornSContaCtbSintetica), Join(" ,", sinteticas)));
        std::vector<std::string> analiticas;
        for (const auto conta : fw::PegarContasAnaliticas(con, empresa, contas))
            analiticas.push_back(std::to_string(conta));
        // The filter receives the analytic accounts, not the typed text: a choice that covers 101
        // and 102 becomes "101;102". An empty list must not stay an empty text, because that is
        // also what the filter holds when no account was chosen, and the deletion would then take
        // every account.
        f.ContaCtb = Join(";", analiticas);
        // A choice that covers no analytic account selects no entry.
        if (analiticas.empty()) f.ContaCtb = "0";
        f.DebiteCredite = static_cast<int>(NumeroPainelLimpeza(Param("pDebiteCredite").GetAsString()));
    }
    // Company 0 stops here, ahead of the period and key checks, which are made for a given
    // company.
    if (empresa == 0) throw fw::EnParam("pDataInicial", std::string(msg::VornSEmpresaFilialNaoSelecionado));

    // In a run with ehViaKAF the period and key fields of the filter keep their initial values,
    // and the other panel items, such as pIdKaf, do the narrowing.
    const bool viaKaf = texto("ehViaKAF") == "1";
    if (!viaKaf) {
        const auto periodo = ConferirPeriodoLimpeza(*this, empresa);
        f.DataInicial = periodo.inicio;
        f.DataFinal = periodo.fim;
    }
    // Called in both kinds of run, but only a run without ehViaKAF takes the range it returns.
    const auto chaves = ConferirChavesLimpeza(*this, con, "LCTOCTB", empresa);
    if (!viaKaf) {
        f.ChaveInicial = chaves.inicial;
        // A company without entries has the range 0 to 0, which selects nothing.
        f.ChaveFinal = chaves.final == 0 ? -1 : chaves.final;
    }

    // The lists go to the filter as text and are turned into conditions later, by
    // MontarFiltroParansLctoCtbExcl. The transaction bounds become numbers.
    f.CodigoEstab = texto("pCodigoEstab");
    f.TransCtbInicial = NumeroPainelLimpeza(Param("pTransCtbInicial").GetAsString());
    f.TransCtbFinal = NumeroPainelLimpeza(Param("pTransCtbFinal").GetAsString());
    f.CodigoHistCtb = texto("pCodigoHistCtb");
    // The complement as typed (blanks count), when it holds more than blanks.
    if (!texto("pComplementoHist").empty()) f.ComplementoHist = Param("pComplementoHist").GetAsString();
    f.NumDocumento = texto("pNumDocumento");
    f.CodigoUsuario = texto("pCodigoUsuario");
    f.OrigemLcto = texto("pOrigemLcto");
    f.Lote = texto("pLote");
    f.IdKaf = texto("pIdKaf");
    f.DataHoraAlteracaoInicial = texto("pDataHoraLctoCtbInicial");
    f.DataHoraAlteracaoFinal = texto("pDataHoraLctoCtbFinal");
    // The right is asked once and kept, so the warning to the user and the filter in Limpar rest
    // on the same answer.
    execucao.semOutroModulo = !PodeAlterarLctoOutroModulo(sessao);
    return execucao;
}

// Selects, withdraws, deletes and commits, in that order, and returns the service's count. An
// exception at any step skips Confirmar, so the run has no partial result.
std::int64_t TVornDPLimpezaLctoCtb::Limpar(const Execucao& execucao) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    auto& progresso = Progresso();
    fw::Transacao transacao(con);
    progresso.Iniciar(2, "Selecionando os lançamentos");
    // The company is the first value because its name comes first in the text; the filter builder
    // receives the same list so that its own values follow.
    fw::Valores valores{fw::Variant(execucao.empresa)};
    std::string consulta = "select L.CODIGOEMPRESA, L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = "
                           ":pCodigoEmpresa" +
                           MontarFiltroParansLctoCtbExcl(execucao.filtro, "L", valores);
    // Without the right, other modules' entries are left out of the selection itself. The service
    // is told below that the caller handles them, so this line is what keeps them from being
    // deleted.
    if (execucao.semOutroModulo) consulta += FiltroSemLctoOutroModulo("L");
    TConjuntoChavesLctoCtb chaves{con};
    // The select must give company and key, the pair that identifies an entry in the set.
    chaves.AcrescentarConsulta(consulta, valores);
    // A detail entry of an LCDPR group stays while its main entry does.
    chaves.Retirar("exists (select 1 from LCTOCTBRELACLCDPR R where R.CODIGOEMPRESADET = K.CODIGOEMPRESA and "
                   "R.CHAVELCTOCTBDET = K.CHAVELCTOCTB and not " +
                   chaves.Contem("R") + ")");
    // Counted after the withdrawal, so the number shown is what goes to the service. With main
    // entry 10 and its detail 11, a filter that picks only 11 leaves 0 entries, while one that
    // picks both leaves 2.
    progresso.Avancar(1, fmt::format("Excluindo {} lançamentos", chaves.Quantidade()));
    // Declared before the service that is built on it, so it is also destroyed after it.
    TnServicoLctoCtbExcluido excluidos{sessao};
    TnServicoExclusaoLctoCtb servico{sessao, excluidos};
    // Reconciled entries go only with the flag "2" (their reconciliation undone), and other modules' entries
    // follow the run's own rule (left out without the right, with a warning): the service checks the rest.
    const auto quantidade =
        servico.ExcluirConjunto(chaves, {.flagConciliacao = "2", .outroModuloDoChamador = true});
    progresso.Avancar(1);
    transacao.Confirmar();
    return quantidade;
}

// Refreshes, by class name, the modules that show entries, balances of reconciliation or card and
// investment matches, passing the company's number as the filter. A new screen that lists entries
// has to be added here to follow a deletion.
void TVornDPLimpezaLctoCtb::AtualizarTelas(int empresa) {
    const auto filtro = std::to_string(empresa);
    for (const auto& classe :
         {fw::PegarNomeClasseLctoCtb(true), std::string("TVornDCLctoCtb"), std::string("TVornDMLctoGer"),
          std::string("TVornDCLctoGer"), std::string("TVornDMConcBancLcto"),
          std::string("TVornDCConcBancLcto"), std::string("TVornDCLCTOCTBKaf"),
          std::string("TVornDMOpenFinanceConcCartaoLcto"), std::string("TVornDCOpenFinanceConcCartaoLcto"),
          std::string("TVornDMOpenFinanceInvestimento"), std::string("TVornDCOpenFinanceInvestimento")})
        fw::AtualizarDM(classe, filtro);
}

void TVornDPLimpezaLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    // A declined confirmation ends the run before the panel is read, with no message.
    if (!ConfirmarLimpeza()) return;
    // No active company (or one that is not a number) is refused as company 0, never run as no company.
    const auto empresa = static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    // Prepared before the access check, so that a missing company is answered with its own message
    // and not as a company the user may not see.
    const auto execucao = PrepararExecucao(empresa);
    sessao.ExigirEmpresa(empresa);
    // Shown before the deletion whenever the right is missing, whether or not the selection holds
    // such entries.
    if (execucao.semOutroModulo) Msg(fw::TipoMensagem::Aviso, std::string(VornSLctoOutroModuloIgnorado));
    std::int64_t quantidade = 0;
    // The user gets the general message and the exception still goes on, so the caller learns of
    // the failure and the success messages below are not reached.
    try {
        quantidade = Limpar(execucao);
    } catch (...) {
        Msg(fw::TipoMensagem::Erro, std::string(msg::VornSLimpezaErro));
        throw;
    }
    Msg(fw::TipoMensagem::Sucesso, std::string(msg::VornSLimpezaConcluida));
    Msg(fw::TipoMensagem::Informacao2, fmt::format(fmt::runtime(msg::VornSLimpezaExcluidos), quantidade));
    // With 0 entries deleted the run still reports success and the count, but no screen has
    // anything to reread.
    if (quantidade != 0) AtualizarTelas(empresa);
}

static const fw::RegistrarClasse<TVornDPLimpezaLctoCtb> regDPLimpezaLctoCtb{
    kClasseDPLimpezaLctoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLimpezaLctoCtb, kClasseDPLimpezaLctoCtb)};

} // namespace vorn
