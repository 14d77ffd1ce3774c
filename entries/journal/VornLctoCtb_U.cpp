/*
 * Holds what the entry-screen strategies have in common: building the complement of a history
 * text, refreshing the balances and differences, and opening the screens that hang on the current
 * entry. Everything works through the entry module stored by SetnDMClientDataSet, so that call has
 * to come before the others. The company configuration is a copy that Refresh and the history
 * lookups renew from the module. The screen commands share one path: check the current row, copy
 * its key, ask the client to open the screen, and fall back to a modal window only where the
 * process is not the HTTP one.
 */
#include "entries/journal/VornLctoCtb_U.h"

#include "entries/journal/VornCacheSaldoLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtbExtemp_U.h"
#include "entries/journal/VornDMLctoCtbParticipante_U.h"
#include "entries/journal/VornDMLctoCtbQ100_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornDMRelacLctoCtbIFRS_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnDMValorSaldoDebCred.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFrmMenu.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string_view>

namespace vorn {

ILctoCtb& TnLctoCtb::SetnDMClientDataSet(TVornDMLctoCtb& modulo) {
    FnDMClientDataSet = &modulo;
    return *this;
}

ILctoCtb& TnLctoCtb::SetMostrarMsgInformacao(bool mostrar) {
    FMostrarMsgInformacao = mostrar;
    return *this;
}

// Taken by value: later changes in the module's configuration do not show here until the copy is
// taken again.
ILctoCtb& TnLctoCtb::SetConfigEmpresaLctoCtb(const TConfigEmpresaLctoCtb& config) {
    FConfigEmpresaLctoCtb = config;
    return *this;
}

ILctoCtb& TnLctoCtb::SetControleLctoPadraoLancaProg(bool lancaProg) {
    FControleLctoPadraoLancaProg = lancaProg;
    return *this;
}

// The pointer is null until SetnDMClientDataSet runs and is not tested here, so no method that
// reaches the module may be called earlier.
TVornDMLctoCtb& TnLctoCtb::FVornDMLctoCtb() const {
    return *FnDMClientDataSet;
}

fw::TnClientDataSet& TnLctoCtb::FnClientDataSet() const {
    return FnDMClientDataSet->CDS();
}

namespace {

// Byte position of `procurado` in `texto` from `inicio`, case ignored; npos when absent. Portuguese letters
// keep their byte length in either case, so positions in the folded texts are positions in the originals.
std::size_t AcharSemCaixaLctoCtb(std::string_view texto, std::string_view procurado, std::size_t inicio = 0) {
    const auto textoM = fw::MaiusculaBR(texto);
    const auto procuradoM = fw::MaiusculaBR(procurado);
    // The caller cuts the original text at the position returned. If changing case altered a
    // length, positions in the folded texts would no longer fit, so the search falls back to the
    // exact text.
    if (textoM.size() != texto.size() || procuradoM.size() != procurado.size())
        return texto.find(procurado, inicio);
    return textoM.find(procuradoM, inicio);
}

std::string TextoOuVazioLctoCtb(const fw::Variant& valor) {
    return valor.IsNull() ? std::string() : valor.AsString();
}

} // namespace

std::string TnLctoCtb::GetHistorico(std::int64_t historico) {
    return TextoOuVazioLctoCtb(FVornDMLctoCtb().GetSessao().SQL().PegarValorCampo(
        "HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = :pHistorico", {fw::Variant(historico)}));
}

// The chart of accounts is kept per company, so the company is read afresh with each lookup; the
// same account number may have another description elsewhere.
std::string TnLctoCtb::GetDescricaoConta(std::int64_t conta) {
    return TextoOuVazioLctoCtb(FVornDMLctoCtb().GetSessao().SQL().PegarValorCampo(
        "PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = :pEmpresa and CONTACTB = :pConta",
        {fw::Variant(EmpresaHistoricoLctoCtb()), fw::Variant(conta)}));
}

std::string TnLctoCtb::GetComplementoHist(std::int64_t chave, const std::string& complemento) {
    // A complement of spaces alone counts as blank. Key 0 means the entry has no stored row to
    // read, so the text goes back as it came.
    if (!fw::Trim(complemento).empty() || chave == 0) return complemento;
    return TextoOuVazioLctoCtb(FVornDMLctoCtb().GetSessao().SQL().PegarValorCampo(
        "LCTOCTB", "COMPLHIST", "CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave",
        {fw::Variant(EmpresaHistoricoLctoCtb()), fw::Variant(chave)}));
}

int TnLctoCtb::EmpresaHistoricoLctoCtb() {
    // The copy follows the module's reading of the company, which may have changed since it was made.
    auto& config = FVornDMLctoCtb().ConfigEmpresaLctoCtb();
    config.PegarConfigEmpresa(false);
    FConfigEmpresaLctoCtb = config.Config();
    return FConfigEmpresaLctoCtb.CodigoEmpresa;
}

std::string TnLctoCtb::PegarDescricaoConta(std::int64_t contaDeb, std::int64_t contaCred, std::int64_t chave,
                                           const std::string& lista, const std::string& complemento,
                                           fw::Data data) {
    // Pieces and placeholders are matched by position alone. For the list "[A]|[B]|", where [A]
    // has the automatic value "CAIXA" and [B] has none, "Caixa geral|NF 12|" stays as it is,
    // "BANCO|NF 12|" becomes "CAIXA|NF 12|", and a blank complement of a new entry becomes
    // "CAIXA||".
    const auto atual = GetComplementoHist(chave, complemento);
    // The credit description goes in before the debit one. Both are plain strings, so swapping
    // them would still compile and would exchange the accounts in the text.
    const fw::DadosDicHistorico dados{GetDescricaoConta(contaCred), GetDescricaoConta(contaDeb), data};
    const auto tags = fw::StrToStrArray(lista, "|");
    const auto pedacos = fw::StrToStrArray(atual, "|");
    std::string resultado;
    // The list ends with "|", so its last field is empty and is no placeholder.
    for (std::size_t i = 0; i + 1 < tags.size(); ++i) {
        // A placeholder that is not automatic gives an empty value, and an empty value keeps
        // whatever the user typed at that place.
        const auto valor = fw::ValorTagDicHistorico(tags[i], dados).value_or(std::string());
        if (i < pedacos.size()) {
            const auto& pedaco = pedacos[i];
            const bool mantem = valor.empty() || AcharSemCaixaLctoCtb(pedaco, valor) != std::string::npos;
            resultado += mantem ? pedaco : valor;
        } else {
            // The complement has fewer pieces than the history has placeholders, so the automatic
            // value is all there is to put here.
            resultado += valor;
        }
        // Closing each piece, even an empty one, lets the result be split again later with every
        // piece still at its placeholder's position.
        resultado += '|';
    }
    return resultado;
}

// Splits the history text into its placeholders and its fixed words, takes the fixed words out of
// the complement, and lets PegarDescricaoConta fill the rest. With the history "PAGTO NF [A]",
// where [A] is not automatic, the list is "[A]|" and the fixed text "PAGTO NF"; the complement
// "PAGTO NF 12" is left with "12" after some spaces and comes back as "12|".
std::string TnLctoCtb::FormatarComplementoHistorico(std::int64_t historico, std::int64_t contaDeb,
                                                    std::int64_t contaCred, std::int64_t chave, fw::Data data,
                                                    const std::string& complemento) {
    auto texto = GetHistorico(historico);
    std::string lista;
    // Each pass erases the placeholder it found, so searching again from the start finds the next
    // one and the list keeps their order in the text.
    for (auto abre = texto.find('['); abre != std::string::npos; abre = texto.find('[')) {
        const auto fecha = texto.find(']', abre);
        // A "[" that is never closed is left in the fixed text.
        if (fecha == std::string::npos) break;
        lista += texto.substr(abre, fecha - abre + 1) + '|';
        texto.erase(abre, fecha - abre + 1);
    }
    // A history without placeholders leaves the complement exactly as given, not even trimmed.
    if (lista.empty()) return complemento;

    const auto fixo = fw::Trim(texto);
    auto limpo = complemento;
    // An empty fixed text would match at every position, and each match would insert a space and
    // lengthen the text, so the loop below would never end.
    if (!fixo.empty()) {
        // The search resumes one position after the match, just past the space put in its place.
        // The fixed text is trimmed and cannot start with that space, so a replacement is never
        // matched again.
        for (auto pos = AcharSemCaixaLctoCtb(limpo, fixo); pos != std::string::npos;
             pos = AcharSemCaixaLctoCtb(limpo, fixo, pos + 1))
            limpo.replace(pos, fixo.size(), " ");
    }
    // If the complement held nothing but the fixed text, it is blank by now, and for a saved entry
    // the stored complement takes its place. Only the left side is trimmed, since the closing "|"
    // belongs to the result.
    return fw::TrimLeft(PegarDescricaoConta(contaDeb, contaCred, chave, lista, limpo, data));
}

void TnLctoCtb::ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) {
    auto& origem = ds.FieldByName("CODIGOORIGLCTOCTB");
    if (origem.AsString().empty() && FVornDMLctoCtb().EhImportacao()) origem.SetValue(fw::Variant("IP"));
}

bool TnLctoCtb::PodeLancarGerencialNoAfterPost() {
    return FVornDMLctoCtb().ConfigEmpresaLctoCtb().GetUsaCentroCusto() &&
           FVornDMLctoCtb().GetPodeLancarGerencial();
}

void TnLctoCtb::Refresh() {
    auto& dm = FVornDMLctoCtb();
    // The selection period may have changed since it was read: read it and the configuration again.
    dm.EsquecerPeriodoSelecao();
    // The dates are set after the copy is assigned, because the assignment replaces the whole
    // structure. They are asked of the module only after its period was forgotten above, which
    // makes it read them again.
    auto& config = dm.ConfigEmpresaLctoCtb();
    config.PegarConfigEmpresa(true);
    FConfigEmpresaLctoCtb = config.Config();
    FConfigEmpresaLctoCtb.DataInicialSelecao = dm.GetDataInicialSelecao();
    FConfigEmpresaLctoCtb.DataFinalSelecao = dm.GetDataFinalSelecao();

    // A module without a difference dataset, or with one of another type, gives null here; the
    // panel steps and the reload of the user's last entries are then skipped, while the rest of
    // the refresh still runs.
    if (auto* dif = dynamic_cast<fw::TnDMValorSaldoDebCred*>(dm.DMDifSaldo())) {
        dif->SetTipoDefirenca(0);
        dif->CarregarExternalVars(false);
        // The dataset has to suit the by-establishment setting before the differences are computed
        // on it, and the strategy shows them last, once every figure is new.
        dm.AtualizarCDSDiferencaPorEstab();
        dif->CalcularDiferencas();
        RefreshDifTransacao();
        RefreshFraDifSaldo();
        dm.CarregarUltimosLctoUsuario();
        MostrarDiferenca();
    }
    dm.AtualizarDMLctoGer();
    // Cached balances matter only where the screen shows balances, alone or with the titles; the
    // other settings leave the cache as it is.
    if (FConfigEmpresaLctoCtb.TipoExibeTituloSaldo == TnTipoExibeTituloSaldo::tetAmbos ||
        FConfigEmpresaLctoCtb.TipoExibeTituloSaldo == TnTipoExibeTituloSaldo::tetSaldo)
        dm.CacheSaldo().Esvaziar();
    ConfigurarSPED();
}

namespace {

// A null column reads as 0, which the commands below treat as no key or no account.
std::int64_t NumeroCampoLctoCtb(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

// A screen of the entry (participants, late date) kept to the company and key for good.
void FixarNoLctoCtb(fw::TnDMClientDataSet& tela, std::int64_t empresa, std::int64_t chave) {
    tela.SetVerificaSelecaoManual("CodigoEmpresa");
    tela.SetRegistroFixo({{"CODIGOEMPRESA", fw::Variant(static_cast<long long>(empresa))},
                          {"CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave))}});
}

} // namespace

void TnLctoCtb::nActVincularParticipantesExecute() {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    // During an import the command works only in analytic mode; elsewhere a screen that can be
    // configured, the HTTP process or analytic mode is enough.
    if (!((!dm.EhImportacao() && PodeConfigurarVisualOrEhHttpExe()) || dm.GetModoAnalitico())) return;
    if (!ds.Active() || ds.IsEmpty()) return;
    const auto empresa = NumeroCampoLctoCtb(ds.FieldByName("CODIGOEMPRESA"));
    const auto chave = NumeroCampoLctoCtb(ds.FieldByName("CHAVELCTOCTB"));
    const auto debito = NumeroCampoLctoCtb(ds.FieldByName("CONTACTBDEB"));
    const auto credito = NumeroCampoLctoCtb(ds.FieldByName("CONTACTBCRED"));
    // An account counts as changed only if there was one before: 0 to 15 is not a change, while 15
    // to 20 and 15 to 0 are.
    const auto alterou = [](std::int64_t antes, std::int64_t agora) { return antes != 0 && antes != agora; };
    const bool alterouDebito = alterou(dm.ContaCtbDebOld(), debito);
    const bool alterouCredito = alterou(dm.ContaCtbCredOld(), credito);
    // The values are copied into the closure because the client may open the screen after this
    // method has returned, when the dataset may stand on another row.
    const auto preparar = [=](TVornDMLctoCtbParticipante& p) {
        p.CodigoEmpresa = static_cast<int>(empresa);
        p.ChaveLctoCtb = chave;
        p.ContaDebito = debito;
        p.ContaCredito = credito;
        p.AlterouContaDebito = alterouDebito;
        p.AlterouContaCredito = alterouCredito;
    };
    // A true answer means the client took the request and will run the callbacks, so no window may
    // be opened here as well.
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Tela,
             .classe = "TVornDMLctoCtbParticipante",
             .caption = fmt::format("Participantes do lançamento {}", chave),
             .preparar =
                 [=](fw::TnDM& modulo) {
                     // The cast to a reference throws if the class name above ever stops matching
                     // this type, so the two have to change together.
                     auto& p = dynamic_cast<TVornDMLctoCtbParticipante&>(modulo);
                     preparar(p);
                     FixarNoLctoCtb(p, empresa, chave);
                 },
             // The entry's row, new or found, once the client read the screen's rows.
             .aoMostrar =
                 [](fw::TnDM& modulo) {
                     dynamic_cast<TVornDMLctoCtbParticipante&>(modulo).FiltrarChaveLctoCtb();
                 }}))
        return;
    // Nobody to show a window to.
    if (fw::EhHttpExe()) return;
    auto modulo = fw::CriarDMNovo("TVornDMLctoCtbParticipante", &dm);
    auto& participante = dynamic_cast<TVornDMLctoCtbParticipante&>(*modulo);
    preparar(participante);
    // This call takes no arguments, so the key and accounts have to be in the module's fields
    // before it.
    participante.FiltrarChaveLctoCtb();
    dm.GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(participante);
}

void TnLctoCtb::nActLancamentoFiscalSocietarioExecute() {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    if (fw::EhCloud() || !ds.Active() || ds.IsEmpty() || ds.FieldByName("TIPOLANCAMENTO").AsString() != "LF")
        return;
    const auto empresa = static_cast<int>(NumeroCampoLctoCtb(ds.FieldByName("CODIGOEMPRESA")));
    const auto chave = NumeroCampoLctoCtb(ds.FieldByName("CHAVELCTOCTB"));
    // A row without a key is not saved yet, so no relation could point to it.
    if (chave == 0) return;
    // One closure serves both ways of opening, so the browser's screen and the modal window are
    // tied to the same entry.
    const auto fixar = [=](fw::TnDM& modulo) {
        dynamic_cast<TVornDMRelacLctoCtbIFRS&>(modulo).FixarLctoFiscal(empresa, chave);
    };
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Tela,
             .classe = "TVornDMRelacLctoCtbIFRS",
             .caption = fmt::format("Lançamento Fiscal/Societário do lançamento {}", chave),
             .preparar = fixar,
             .aoMostrar = [](fw::TnDM& modulo) {
                 dynamic_cast<TVornDMRelacLctoCtbIFRS&>(modulo).PosicionarLctoFiscal();
             }}))
        return;
    if (fw::EhHttpExe()) return;
    auto modulo = fw::CriarDMNovo("TVornDMRelacLctoCtbIFRS", &dm);
    fixar(*modulo);
    dynamic_cast<TVornDMRelacLctoCtbIFRS&>(*modulo).PosicionarLctoFiscal();
    dm.GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(*modulo);
}

// Unlike the participants, this has no way in through analytic mode: an import or a screen that
// cannot be configured always ends here.
void TnLctoCtb::MostrarCadastroDataExtemp() {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    if (dm.EhImportacao() || !PodeConfigurarVisualOrEhHttpExe() || !ds.Active() || ds.IsEmpty() ||
        ds.FieldByName("CODIGOORIGLCTOCTB").AsString() != "XX")
        return;
    const auto empresa = NumeroCampoLctoCtb(ds.FieldByName("CODIGOEMPRESA"));
    const auto estab = NumeroCampoLctoCtb(ds.FieldByName("CODIGOESTAB"));
    const auto chave = NumeroCampoLctoCtb(ds.FieldByName("CHAVELCTOCTB"));
    const auto preparar = [=](TVornDMLctoCtbExtemp& e) {
        e.CodigoEmpresa = static_cast<int>(empresa);
        e.CodigoEstab = static_cast<int>(estab);
        e.ChaveLcto = chave;
    };
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Tela,
             .classe = "TVornDMLctoCtbExtemp",
             .caption = fmt::format("Data da Ocorrência do lançamento {}", chave),
             .preparar =
                 [=](fw::TnDM& modulo) {
                     auto& e = dynamic_cast<TVornDMLctoCtbExtemp&>(modulo);
                     preparar(e);
                     FixarNoLctoCtb(e, empresa, chave);
                 },
             .aoMostrar =
                 [](fw::TnDM& modulo) { dynamic_cast<TVornDMLctoCtbExtemp&>(modulo).CarregarLctoCtb(); }}))
        return;
    if (fw::EhHttpExe()) return;
    auto modulo = fw::CriarDMNovo("TVornDMLctoCtbExtemp", &dm);
    auto& extemp = dynamic_cast<TVornDMLctoCtbExtemp&>(*modulo);
    preparar(extemp);
    // Only the modal window needs this; the browser's path leaves the setting as the client made
    // it.
    extemp.SetPodeConfigurarVisual(true);
    extemp.CarregarLctoCtb();
    dm.GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(extemp);
}

void TnLctoCtb::MostrarCadastroRegistroQ100() {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    if (dm.EhImportacao() || !(PodeConfigurarVisualOrEhHttpExe() || dm.GetModoAnalitico())) return;
    // The record belongs to a saved entry.
    if (!ds.Active() || ds.IsEmpty() || ds.EmEdicao() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    if (!dm.EhProdutorRural()) return;
    const auto empresa = NumeroCampoLctoCtb(ds.FieldByName("CODIGOEMPRESA"));
    const auto chave = NumeroCampoLctoCtb(ds.FieldByName("CHAVELCTOCTB"));
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Tela,
             .classe = "TVornDMLctoCtbQ100",
             .caption = fmt::format("Registro Q100 do lançamento {}", chave),
             .preparar =
                 [=](fw::TnDM& modulo) {
                     // Tying the screen to the entry needs only the base class; the Q100 type is
                     // needed later, when its record is loaded.
                     FixarNoLctoCtb(dynamic_cast<fw::TnDMClientDataSet&>(modulo), empresa, chave);
                 },
             // The entry's record, or a new one, once the client read the screen's rows.
             .aoMostrar =
                 [=](fw::TnDM& modulo) {
                     dynamic_cast<TVornDMLctoCtbQ100&>(modulo).CarregarLctoCtb(empresa, chave);
                 }}))
        return;
    if (fw::EhHttpExe()) return;
    auto modulo = fw::CriarDMNovo("TVornDMLctoCtbQ100", &dm);
    auto& q100 = dynamic_cast<TVornDMLctoCtbQ100&>(*modulo);
    // Here no client request does the tying, so it is done directly and before the load, in the
    // order the two callbacks above follow.
    FixarNoLctoCtb(q100, empresa, chave);
    q100.CarregarLctoCtb(empresa, chave);
    dm.GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(q100);
}

void TnLctoCtb::nActLancamentosAutomaticosExecute() {
    constexpr const char* kLctoAuto = "Lançamentos Automáticos";
    auto& sessao = FVornDMLctoCtb().GetSessao();
    // The same label finds the actions below the menu item and is passed on when one of them is
    // run, so it has to match the menu's text.
    const auto acoes = fw::AcoesSobItemMenu(sessao, kLctoAuto);
    // Said, rather than a command that seems to work and does nothing.
    if (acoes.empty()) {
        fw::nShowMessage("Não há lançamentos automáticos no menu principal.");
        return;
    }
    fw::ExecutarUmaAcaoMenu(sessao, acoes, kLctoAuto, "Escolha o lançamento automático",
                            "LancamentoAutomaticoLctoCtb");
}

} // namespace vorn
