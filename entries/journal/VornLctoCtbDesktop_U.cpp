/*
 * Drives the desktop entry screen: its extra labels, which editors are open, jumps to other
 * entries and the offer of a review on closing. A registered factory builds the form, which calls
 * the strategy when it is created, closed and destroyed. In between, dataset events set the status
 * and run AplicarRegrasTelaLctoCtb, which sets up the screen again from the configuration and the
 * current entry. The form is looked up on each use, and without one the label and rule methods do
 * nothing.
 */
#include "entries/journal/VornLctoCtbDesktop_U.h"

#include "entries/journal/VornDMLctoCtbExtemp_U.h"
#include "entries/journal/VornDMLctoCtbParticipante_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbChaveOrigem_U.h"
#include "entries/journal/VornLctoCtbDigitacao_U.h"
#include "framework/accounting/LocalizarTransacao.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnControle.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmCadScrollBox.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"

#include <cstdlib>

namespace vorn {
namespace {

constexpr const char* kNaoEncontradoDesktop =
    "Este lançamento encontra-se fora do período selecionado ou não existe!";

int InteiroDoCampoDesktop(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : static_cast<int>(campo.AsInt64());
}

std::int64_t Int64DoCampoDesktop(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

// StrToFloatDef(texto, 0) as a whole number: what the key and transaction editors take.
std::int64_t NumeroDigitadoDesktop(const std::string& texto) {
    // The whole text must parse, so "12a" gives 0, and a fraction is cut, so a value of 12.7 gives
    // 12. A result of 0 therefore also stands for text that is no number.
    char* fim = nullptr;
    const double v = std::strtod(texto.c_str(), &fim);
    if (texto.empty() || fim == texto.c_str() || *fim != '\0') return 0;
    return static_cast<std::int64_t>(v);
}

fw::TnControle& NovoControleDesktop(fw::TnControle& pai, std::string_view tipo, std::string nome) {
    return pai.Adicionar(std::make_unique<fw::TnControle>(tipo, std::move(nome)));
}

// The desktop form of the entry screen: the maintenance form with the entry screen's own controls.
class TVornFrmLctoCtb : public fw::TnFrmCadScrollBox {
public:
    TVornFrmLctoCtb(TVornDMLctoCtb& dm, TnLctoCtbDesktop& desktop)
        : TnFrmCadScrollBox(dm), desktop_(desktop) {}

protected:
    void FormCreate() override {
        // The base goes first: the strategy places its labels on editors it looks up in this form,
        // and falls back to the root where one is missing.
        TnFrmCadScrollBox::FormCreate();
        desktop_.CriarControlesTela(*this);
    }
    bool CloseQuery() override {
        // When the base refuses to close, the user is not asked about the review.
        return TnFrmCadScrollBox::CloseQuery() && desktop_.VerificarConferenciaAoFechar();
    }
    // However the form goes (closed, or freed with its module or the session), the module hears of it.
    void FormDestroy() override {
        TnFrmCadScrollBox::FormDestroy();
        // With nobody to see them, the difference control and the managerial split go off, and the strategy
        // forgets what it made for the screen.
        auto& lcto = dynamic_cast<TVornDMLctoCtb&>(DM());
        lcto.SetControlarDiferenca(false);
        lcto.SetPodeLancarGerencial(false);
        desktop_.Notification();
    }

private:
    // Not owned, and still used in FormDestroy, so the strategy must outlive the form.
    TnLctoCtbDesktop& desktop_;
};

} // namespace

void TnLctoCtbDesktop::ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) {
    TnLctoCtb::ConfigurarAutoValorInterno(ds);
    auto& dm = FVornDMLctoCtb();
    auto& origem = ds.FieldByName("CODIGOORIGLCTOCTB");
    // Typed on the desktop screen.
    if (origem.AsString().empty() && !dm.EhImportacao()) origem.SetValue(fw::Variant("CB"));
    // In a new entry this replaces whatever establishment was there, in line with the screen rule
    // that closes that editor while a branch is selected.
    if (EhClientDataSetInsert() && dm.GetFilialSelecionada())
        ds.FieldByName("CODIGOESTAB").SetValue(fw::Variant(dm.GetCodigoEstabSelecao()));
}

FiltroProdutor TnLctoCtbDesktop::FiltroSQLEhProdutor() {
    auto& ds = FnClientDataSet();
    return {InteiroDoCampoDesktop(ds.FieldByName("CODIGOEMPRESA")),
            InteiroDoCampoDesktop(ds.FieldByName("CODIGOESTAB"))};
}

// The key and transaction editors jump to another entry only when this is true; otherwise they
// store what was typed.
bool TnLctoCtbDesktop::PodeConfigurarVisualOrEhHttpExe() {
    return FVornDMLctoCtb().PodeConfigurarVisual();
}

bool TnLctoCtbDesktop::EhClientDataSetInsert() {
    return FnClientDataSet().State() == fw::EstadoDataSet::Insert;
}

// True only when the key differs from the one in the loaded configuration, so asking with that
// same key gives false.
bool TnLctoCtbDesktop::VerificarChaveConfigIFRS(const std::string& chave) {
    return chave != ConfigEmpresa().ChaveConfigIFRS;
}

std::string TnLctoCtbDesktop::TextoChaveOrigem() {
    auto& ds = FnClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return {};
    // The qualifier reaches the free function, which this method's own name hides.
    return vorn::TextoChaveOrigem(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(),
                                  ds.FieldByName("CHAVEORIGEM").AsString());
}

// Asked of the session each time and not stored, so no pointer to a closed form is kept here. The
// result is also null when the form is of another kind.
fw::TnFrmCadastro* TnLctoCtbDesktop::Form() {
    auto& dm = FVornDMLctoCtb();
    return dynamic_cast<fw::TnFrmCadastro*>(dm.GetSessao().Servico<fw::FormulariosAbertos>().FormDe(dm));
}

// Null both without a form and without a control of that name, so callers test it before use.
fw::TnControle* TnLctoCtbDesktop::Controle(const char* nome) {
    auto* form = Form();
    return form ? form->Achar(nome) : nullptr;
}

// Meant to run once per dataset: each run wraps the handlers already in place, so a second one
// would apply the rules twice for each event.
void TnLctoCtbDesktop::DepoisConfigurar() {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    dm.CriarAcoesLctoCtb();
    dm.EdVisibleField("CODIGOEMPRESA", false);
    for (const char* nome : {"CONTACTBDEB", "CONTACTBCRED"})
        if (auto* conta = ds.FindField(nome))
            conta->SetOnSetText([this](fw::TnField& campo, const std::string& texto) {
                auto& modulo = FVornDMLctoCtb();
                const auto empresa = modulo.PegarCodigoEmpresa();
                DigitarContaLctoCtb(modulo.GetSessao(), campo, texto,
                                    empresa.IsNull() ? 0 : static_cast<int>(empresa.AsInt64()));
            });
    // The rules follow the entry shown.
    for (const auto evento : {fw::Evento::AfterScroll, fw::Evento::AfterInsert, fw::Evento::AfterEdit,
                              fw::Evento::AfterCancel, fw::Evento::AfterPost}) {
        // The handler in place is taken out and kept inside the new one, which calls it before the
        // screen rules and even during imports. Setting the new one alone would lose it.
        auto anterior = ds.SetEvento(evento, nullptr);
        ds.SetEvento(evento, [this, anterior = std::move(anterior)](fw::TnClientDataSet& d) {
            if (anterior) anterior(d);
            // Imports and engines have no screen to follow.
            if (FVornDMLctoCtb().EhImportacao()) return;
            AlterarStatus(d.State() == fw::EstadoDataSet::Insert ? TnStatusLctoCtb::slcInserindo
                          : d.State() == fw::EstadoDataSet::Edit ? TnStatusLctoCtb::slcAlterando
                                                                 : TnStatusLctoCtb::slcPaginando);
            AplicarRegrasTelaLctoCtb();
        });
    }
    ConfigurarSPED();
    const auto& config = ConfigEmpresa();
    dm.EdVisibleField("TIPOLANCAMENTO", config.EhOptanteFCONT || config.EhOptanteIFRS);
    dm.EdVisibleField("CODIGOLCTOPROG", ControleLctoPadraoLancaProg());
}

void TnLctoCtbDesktop::ConfigurarSPED() {
    auto& dm = FVornDMLctoCtb();
    const bool transacao = dm.GetPossuiSPED() || dm.GetEhOptanteIFRS();
    dm.EdVisibleField("TRANSCTB", transacao);
}

// The field that changed does not matter: rules for one field depend on others, so the whole set
// is applied again.
void TnLctoCtbDesktop::ConfigurarCampo(fw::TnField&) {
    AplicarRegrasTelaLctoCtb();
}

// Later steps override earlier ones: the configuration's defaults come first, then the batch, then
// the user's right, and the form is refreshed last. Moving a step changes which rule wins.
void TnLctoCtbDesktop::AplicarRegrasTelaLctoCtb() {
    auto* form = Form();
    auto& dm = FVornDMLctoCtb();
    if (!form || dm.EhImportacao()) return;
    auto& ds = FnClientDataSet();
    if (!ds.Active()) return;
    auto& leitor = dm.ConfigEmpresaLctoCtb();
    leitor.PegarConfigEmpresa(false);
    const auto& config = leitor.Config();
    const bool inserindo = EhClientDataSetInsert();
    // What the user may type is the editor's state: the module's own defaults still write these fields.
    const auto habilitar = [form](const char* campo, bool habilitado) {
        if (auto* editor = form->Editor(campo)) editor->SetEnabled(habilitado);
    };

    // Who recorded the entry, and how it came in.
    const auto& origemDado = ds.FieldByName("ORIGEMDADO");
    // Null is read as 0, and a code outside the four below empties the panel, so no text stays
    // from the previous entry.
    const auto dado = origemDado.IsNull() ? 0 : origemDado.AsInt64();
    form->SetStatusPanel(2, dado == 1   ? "Automático"
                            : dado == 2 ? "Digitado"
                            : dado == 3 ? "Importado"
                            : dado == 5 ? "Analítico"
                                        : "");

    // Closed on a new entry; on a stored one the editor serves to type the key of the entry to
    // jump to.
    habilitar("CHAVELCTOCTB", !inserindo);
    habilitar("CODIGOORIGLCTOCTB", config.UsaOrigemLctoCtb);
    dm.EdVisibleField("CODIGOORIGLCTOCTB", config.UsaOrigemLctoCtb);
    // Open on a stored entry. On a new one a selected branch has already filled the field, so the
    // editor is closed.
    habilitar("CODIGOESTAB", !inserindo || !dm.GetFilialSelecionada());
    dm.EdVisibleField("IDKAF", config.InformaCodigoKaf);
    habilitar("NUMERODCTO", config.UsaNumeroDcto);
    dm.EdVisibleField("NUMERODCTO", config.UsaNumeroDcto);
    habilitar("CODIGOLOTECTB", config.UsaLote);
    dm.EdVisibleField("CODIGOLOTECTB", config.UsaLote);
    habilitar("CODIGOLCTOPROG", ControleLctoPadraoLancaProg());
    bool dataHabilitada = true;
    if (config.UsaLote) {
        // A batch tied to an origin closes the editor again, so this has to follow the general
        // rule above, which opens it for a company that uses origins.
        if (config.UsaOrigemLctoCtb && config.PertenceLote && !config.CodigoOrigLctoCtb.empty())
            habilitar("CODIGOORIGLCTOCTB", false);
        // A one-day batch fixes the date.
        if (!config.DataInicialLote.IsNull() && config.DataInicialLote == config.DataFinalLote)
            dataHabilitada = false;
    }
    // So does a one-day period while inserting.
    const auto ini = dm.GetDataInicialSelecao().GetData();
    // The null test keeps two unset dates, which might compare equal, from closing the date.
    if (inserindo && !ini.IsNull() && ini == dm.GetDataFinalSelecao().GetData()) dataHabilitada = false;
    habilitar("DATALCTOCTB", dataHabilitada);

    if (auto* origem = Controle("lbDataSetChaveOrigem")) origem->SetCaption(TextoChaveOrigem());

    // Reconciled sides: "1" green, "2" blue.
    const auto cor = [](const std::string& concil) -> std::uint32_t {
        return concil == "1" ? 0x008000u : concil == "2" ? 0x0000FFu : 0x000000u;
    };
    if (auto* deb = form->Editor("CONTACTBDEB")) deb->SetCor(cor(ds.FieldByName("LCTOCONCILDEB").AsString()));
    if (auto* cred = form->Editor("CONTACTBCRED"))
        cred->SetCor(cor(ds.FieldByName("LCTOCONCILCRED").AsString()));
    ExibeTitulo(true);
    ExibeSaldo(true);
    ExibeTitulo(false);
    ExibeSaldo(false);

    // A user without the right may not change what a programmed entry fixed.
    if (dm.GetSessao().Direitos().PegarDireito("DireitoAlteraDadoFixoLancamentoProg") !=
        fw::TnDMDireitoUsuario::DireitoConcedido) {
        // Null and 0 both mean that no programmed entry was used. With a code, say 7, a user
        // without the right finds the seven editors below closed.
        const auto& prog = ds.FieldByName("CODIGOLCTOPROG");
        const bool livre = prog.IsNull() || prog.AsInt64() == 0;
        for (const char* nome : {"CONTACTBDEB", "CONTACTBCRED", "CODIGOHISTCTB", "COMPLHIST", "DATALCTOCTB",
                                 "TIPOLANCAMENTO", "VALORLCTOCTB"})
            habilitar(nome, livre);
        // The company's switch is tested again, so an entry that is not programmed does not open a
        // field the company does not use.
        habilitar("CODIGOLOTECTB", livre && config.UsaLote);
        habilitar("NUMERODCTO", livre && config.UsaNumeroDcto);
        habilitar("CODIGOORIGLCTOCTB", livre && config.UsaOrigemLctoCtb);
    }
    form->AtualizarTela();
}

// The names given here tie this method to the others, which find the labels by name through
// Controle; renaming one only here would silently stop its updates.
void TnLctoCtbDesktop::CriarControlesTela(fw::TnFrmCadastro& form) {
    // Beside the entry key: where the entry came from and what the screen is doing.
    auto& raiz = form.Editor("CHAVELCTOCTB") ? *form.Editor("CHAVELCTOCTB") : form.Raiz();
    auto& painel = NovoControleDesktop(raiz, fw::tipo_controle::Panel, "pnlChaveOrigem");
    auto& origem = NovoControleDesktop(painel, fw::tipo_controle::Label, "lbDataSetChaveOrigem");
    origem.SetCor(0x808080u);
    origem.SetFonteNegrito(true);
    auto& status = NovoControleDesktop(painel, fw::tipo_controle::Label, "lbDataSetStatus");
    status.SetFonteNegrito(true);
    // Beside each account: its parent (title) account and its balance.
    for (const auto& [campo, sufixo] : {std::pair{"CONTACTBDEB", "Deb"}, std::pair{"CONTACTBCRED", "Cred"}}) {
        auto* editor = form.Editor(campo);
        auto& pai = editor ? *editor : form.Raiz();
        // Prefix and side join into the names looked up later: "lblCta" and "Deb" give
        // "lblCtaDeb", "lblCtaSaldo" and "Cred" give "lblCtaSaldoCred".
        for (const std::string prefixo : {"lblCta", "lblDescr", "lblCtaSaldo"}) {
            auto& label = NovoControleDesktop(pai, fw::tipo_controle::Label, prefixo + sufixo);
            label.SetCor(prefixo == "lblCtaSaldo" ? 0x808080u : 0x0080C0u);
        }
    }
    AlterarStatus(TnStatusLctoCtb::slcPaginando);
    AplicarRegrasTelaLctoCtb();
}

void TnLctoCtbDesktop::AlterarStatus(TnStatusLctoCtb status) {
    auto* label = Controle("lbDataSetStatus");
    if (!label) return;
    switch (status) {
    case TnStatusLctoCtb::slcInserindo:
        label->SetCaption("Inserindo");
        label->SetCor(0x008000u);
        break;
    case TnStatusLctoCtb::slcPaginando:
        label->SetCaption("Paginando");
        label->SetCor(0xC0C0C0u);
        break;
    case TnStatusLctoCtb::slcAlterando:
        label->SetCaption("Alterando");
        label->SetCor(0xFF0000u);
        break;
    }
}

void TnLctoCtbDesktop::ExibeTitulo(bool debito) {
    auto* cta = Controle(debito ? "lblCtaDeb" : "lblCtaCred");
    auto* descr = Controle(debito ? "lblDescrDeb" : "lblDescrCred");
    if (!cta || !descr) return;
    // Cleared before the tests, so an early return leaves a blank and not the previous entry's
    // account.
    cta->SetCaption({});
    descr->SetCaption({});
    auto& dm = FVornDMLctoCtb();
    const auto tipo = dm.ConfigEmpresaLctoCtb().GetTipoExibeTituloSaldo();
    if (tipo != TnTipoExibeTituloSaldo::tetAmbos && tipo != TnTipoExibeTituloSaldo::tetTitulo) return;
    auto& ds = FnClientDataSet();
    const auto conta = Int64DoCampoDesktop(ds.FieldByName(debito ? "CONTACTBDEB" : "CONTACTBCRED"));
    if (conta == 0) return;
    auto& ctb = dm.GetSessao().Servico<fw::TnUtilCtb>();
    // The helper belongs to the session and works on what was last set on it, so company and
    // account are set before the parent account is read.
    ctb.SetCodigoEmpresa(InteiroDoCampoDesktop(ds.FieldByName("CODIGOEMPRESA")));
    if (debito) {
        ctb.SetContaDeb(conta);
        const auto pai = ctb.GetContaDebPai();
        if (pai != 0) cta->SetCaption(std::to_string(pai));
        descr->SetCaption(ctb.GetDescrDebPai());
    } else {
        ctb.SetContaCred(conta);
        const auto pai = ctb.GetContaCredPai();
        if (pai != 0) cta->SetCaption(std::to_string(pai));
        descr->SetCaption(ctb.GetDescrCredPai());
    }
}

void TnLctoCtbDesktop::ExibeSaldo(bool debito) {
    auto* label = Controle(debito ? "lblCtaSaldoDeb" : "lblCtaSaldoCred");
    if (!label) return;
    // Blank first, as for the title: a side that fails a test below shows no balance.
    label->SetCaption({});
    auto& dm = FVornDMLctoCtb();
    const auto tipo = dm.ConfigEmpresaLctoCtb().GetTipoExibeTituloSaldo();
    if (tipo != TnTipoExibeTituloSaldo::tetAmbos && tipo != TnTipoExibeTituloSaldo::tetSaldo) return;
    auto& ds = FnClientDataSet();
    if (ds.FieldByName("TIPOLANCAMENTO").AsString() == "LF") return;
    const auto& conta = ds.FieldByName(debito ? "CONTACTBDEB" : "CONTACTBCRED");
    const auto estab = InteiroDoCampoDesktop(ds.FieldByName("CODIGOESTAB"));
    const auto& data = ds.FieldByName("DATALCTOCTB");
    // An account is required, with at least an establishment or a date: establishment 0 with a
    // date still asks for the balance, and establishment 3 without a date asks with an empty one.
    if (conta.IsNull() || (estab == 0 && data.IsNull())) return;
    label->SetCaption(dm.BuscarSaldo(InteiroDoCampoDesktop(ds.FieldByName("CODIGOEMPRESA")), estab,
                                     conta.AsInt64(), data.IsNull() ? fw::Data() : data.AsData()));
}

void TnLctoCtbDesktop::ExibeSaldos() {
    TnLctoCtb::ExibeSaldos();
    ExibeSaldo(true);
    ExibeSaldo(false);
}

void TnLctoCtbDesktop::nClientDataSetCONTACTBChange(fw::TnField& campo) {
    // A field other than the debit account is taken as the credit side, so this handler suits
    // those two fields only.
    const bool debito = campo.Nome() == "CONTACTBDEB";
    ExibeTitulo(debito);
    ExibeSaldo(debito);
}

void TnLctoCtbDesktop::PularParaLctoCtb(int empresa, std::int64_t chave) {
    auto& dm = FVornDMLctoCtb();
    auto& ds = FnClientDataSet();
    // The pending edit is dropped before the move, so it is not carried along, and it is lost even
    // when the entry is not found.
    ds.Cancel();
    const std::vector<fw::Variant> valores{fw::Variant(empresa), fw::Variant(static_cast<long long>(chave))};
    if (ds.Locate("CODIGOEMPRESA;CHAVELCTOCTB", valores)) return;
    dm.GetSessao().Dialogos().Mostrar(kNaoEncontradoDesktop, fw::TipoDialogo::Informacao);
}

void TnLctoCtbDesktop::nClientDataSetCHAVELCTOCTBSetText(fw::TnField& campo, const std::string& texto) {
    auto& ds = FnClientDataSet();
    // The number is a search only while a stored entry is being edited; in other states, or
    // without a screen, it becomes the field's value.
    if (!PodeConfigurarVisualOrEhHttpExe() || ds.State() != fw::EstadoDataSet::Edit) {
        GravarTextoLctoCtb(campo, texto);
        return;
    }
    PularParaLctoCtb(InteiroDoCampoDesktop(ds.FieldByName("CODIGOEMPRESA")), NumeroDigitadoDesktop(texto));
}

void TnLctoCtbDesktop::nClientDataSetTRANSCTBSetText(fw::TnField& campo, const std::string& texto) {
    auto& ds = FnClientDataSet();
    if (!PodeConfigurarVisualOrEhHttpExe() || ds.State() != fw::EstadoDataSet::Edit) {
        GravarTextoLctoCtb(campo, texto);
        return;
    }
    auto& dm = FVornDMLctoCtb();
    const auto empresa = dm.GetCodigoEmpresaSelecao();
    const auto numero = NumeroDigitadoDesktop(texto);
    // With no company selected or no usable number typed, it returns without a message and stores
    // nothing.
    if (empresa == 0 || numero == 0) return;
    if (!fw::LocalizarTransacaoDM(empresa, numero, dm))
        dm.GetSessao().Dialogos().Mostrar(kNaoEncontradoDesktop, fw::TipoDialogo::Informacao);
}

// Offers the review but never holds the form open: every path returns true. The question is put
// only when entries were inserted, the user has the right, the dataset has rows and it is not an
// import.
bool TnLctoCtbDesktop::VerificarConferenciaAoFechar() {
    auto& dm = FVornDMLctoCtb();
    auto& sessao = dm.GetSessao();
    const bool direito =
        sessao.Direitos().PegarDireito("DireitoLctoConferencia") == fw::TnDMDireitoUsuario::DireitoConcedido;
    if (dm.EhImportacao() || !dm.TeveInsercao() || !direito || dm.CDS().IsEmpty()) return true;
    const int resposta = sessao.Dialogos().Perguntar({.id = "ConferirLctosDigitados",
                                                      .texto = "Deseja conferir os lançamentos digitados?",
                                                      .tipo = fw::TipoDialogo::Confirmacao,
                                                      .botoes = {"Sim", "Não"}});
    // The answer is compared as the button's index, so 0 is "Sim". The class is looked for by
    // name, and without it the form just closes.
    if (resposta != 0 || !fw::AcharClasse("TVornDPConferirLctoCtbDigitacao")) return true;
    auto conferencia = fw::CriarDMNovo("TVornDPConferirLctoCtbDigitacao", &dm);
    // The review's limits are set before it runs: the selected company, this user, and the time
    // from the form's creation to now.
    conferencia->SetRttiProperty("pCodigoEmpresa", fw::Variant(dm.GetCodigoEmpresaSelecao()));
    conferencia->SetRttiProperty("pDataHoraInicial", fw::Variant(dm.DataHoraIniFrmCriado()));
    conferencia->SetRttiProperty("pDataHoraFinal", fw::Variant(fw::DataHora::Agora()));
    conferencia->SetRttiProperty("pCodigoUsuario",
                                 fw::Variant(static_cast<long long>(sessao.GetUsuario().codigo)));
    // The review opens on what was just typed.
    if (auto* processo = dynamic_cast<fw::TnDMPowerParam*>(conferencia.get())) processo->Executar();
    // The review module is owned by this method, so it stays alive while its form is shown.
    sessao.Servico<fw::FormulariosAbertos>().ShowFormModal(*conferencia);
    return true;
}

namespace {

// The form needs this module and the desktop strategy together, so a module that holds another
// strategy, such as the web one, gives null.
std::unique_ptr<fw::TnFrmVisual> CriarFormLctoCtbDesktop(fw::TnDM& dm) {
    auto* lcto = dynamic_cast<TVornDMLctoCtb*>(&dm);
    if (!lcto) return nullptr;
    auto* desktop = dynamic_cast<TnLctoCtbDesktop*>(&lcto->ControleEventosLctoCtb());
    if (!desktop) return nullptr;
    return std::make_unique<TVornFrmLctoCtb>(*lcto, *desktop);
}

} // namespace

// Registration happens while static objects are built; from then on the factory is found by the
// module's class name.
static const fw::RegistrarFormulario formLctoCtbDesktop{"TVornDMLctoCtb", &CriarFormLctoCtbDesktop};
// The older module shows the same form.
static const fw::RegistrarFormulario formLctoCtbAntigoDesktop{"TVornDMLctoCtbAntigo",
                                                              &CriarFormLctoCtbDesktop};

} // namespace vorn
