/*
 * Keeps the relation between a fiscal entry (type LF) and a corporate one (type LS) of the same
 * company. A caller opening the screen for one fiscal entry first fixes its key, then positions
 * the dataset, which lands on the stored relation or on a new row already carrying that key. The
 * type rule is applied twice: the desktop lookups are narrowed by a filter, and validation on
 * saving asks LCTOCTB again. The registrations at the end bind the table declaration and the
 * desktop form to one class name.
 */
#include "entries/journal/VornDMRelacLctoCtbIFRS_U.h"

#include "entries/journal/MensagensSatelitesLancamento.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnFraCtrlLink.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMRelacLctoCtbIFRS = "TVornDMRelacLctoCtbIFRS";
constexpr const char* kCampoFiscalRelacIFRS = "CHAVELCTOCTBFIS";
constexpr const char* kCampoSocietarioRelacIFRS = "CHAVELCTOCTBSOC";

// An entry key picked in the entry lookup; never drawn from the entries' sequence here.
fw::TnFieldDefinicao DefinicaoChaveRelacIFRS(std::string caption, std::string hint, std::string ligacao,
                                             bool visivel) {
    // The two lists pair up by position: CodigoEmpresa takes the first field of ligacao and
    // ChaveLctoCtb the second, so a caller must name the company first.
    return {.caption = std::move(caption),
            .hint = std::move(hint),
            .tipo = fw::TipoCampo::Largeint,
            .tamanho = 9,
            .required = true,
            .visible = visivel,
            .classeConsulta = "VornDCLctoCtb",
            .classeCadastro = "VornDMLctoCtb",
            .camposChave = "CodigoEmpresa;ChaveLctoCtb",
            .camposLigacao = std::move(ligacao),
            .campoResultado = "HISTORICO"};
}

// With company and fiscal key as the key, a fiscal entry has at most one relation, while the same
// corporate entry may appear in several rows.
const fw::DeclaracaoTela kDeclDMRelacLctoCtbIFRS{
    .tabela = "RELACLCTOCTBIFRS",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTBFIS",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = kCampoFiscalRelacIFRS,
                .definicao =
                    DefinicaoChaveRelacIFRS("Lançamento Fiscal", "Informe o lançamento contábil fiscal",
                                            "CODIGOEMPRESA;CHAVELCTOCTBFIS", false)},
               {.nome = kCampoSocietarioRelacIFRS,
                .definicao = DefinicaoChaveRelacIFRS(
                    "Lançamento Societário", "Informe o lançamento contábil societário para relacionamento",
                    "CODIGOEMPRESA;CHAVELCTOCTBSOC", true)}},
    // The entry screens open it on one fiscal entry (SetVerificaSelecaoManual with the key); the menu lists
    // the company's relations.
    .verificaSelecao = "CODIGOEMPRESA",
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTBFIS",
    .menus = {{.categoria = "02 Movimentos",
               .caption = "Lançamentos Contábeis Expurgo",
               .criarMenu = false,
               .acaoPai = "actTVornDMLctoCtb"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRelacLctoCtbIFRS"},
};

// The desktop screen narrows the two entry lookups by type.
class TVornFrmRelacLctoCtbIFRS : public fw::TnFrmCadastro {
public:
    using TnFrmCadastro::TnFrmCadastro;

protected:
    void FormCreate() override {
        TnFrmCadastro::FormCreate();
        // The editors are looked up after the inherited creation; a field whose editor is absent
        // or of another kind is passed over by the cast and gets no filter.
        for (const char* campo : {kCampoFiscalRelacIFRS, kCampoSocietarioRelacIFRS})
            if (auto* link = dynamic_cast<fw::TnFraCtrlLink*>(Editor(campo)))
                link->SetFiltroExtra([nome = std::string(campo)] {
                    // The closure owns a copy of the field name and calls a static method, so it
                    // depends on neither the loop variable nor the form.
                    return TVornDMRelacLctoCtbIFRS::FiltroTipoLancamento(nome);
                });
    }
};

} // namespace

// Maps the field to its entry type: CHAVELCTOCTBFIS yields a condition on LF, CHAVELCTOCTBSOC one
// on LS, and another name an empty string. ValidarDado repeats the same two codes, so both must
// change together.
std::string TVornDMRelacLctoCtbIFRS::FiltroTipoLancamento(std::string_view campo) {
    const char* tipo = fw::MesmoTexto(campo, kCampoFiscalRelacIFRS)       ? "LF"
                       : fw::MesmoTexto(campo, kCampoSocietarioRelacIFRS) ? "LS"
                                                                          : nullptr;
    return tipo ? "TIPOLANCAMENTO = " + fw::ValorParaSQL(fw::Variant(tipo)) : std::string();
}

// Must run before PosicionarLctoFiscal, which copies the two values remembered here into a new
// row. A later call replaces them.
void TVornDMRelacLctoCtbIFRS::FixarLctoFiscal(int empresa, std::int64_t chave) {
    empresaFiscal_ = empresa;
    chaveFiscal_ = chave;
    SetVerificaSelecaoManual("CodigoEmpresa");
    SetRegistroFixo({{"CODIGOEMPRESA", fw::Variant(empresa)},
                     {kCampoFiscalRelacIFRS, fw::Variant(static_cast<long long>(chave))}});
}

// Leaves the dataset on a row in either case. Taking the first row relies on the fixed fiscal key:
// company and key together match one row at most. A new row is only appended, not posted, since
// the corporate entry is still to be chosen.
void TVornDMRelacLctoCtbIFRS::PosicionarLctoFiscal() {
    auto& ds = CDS();
    if (!ds.Active()) Abrir();
    if (!ds.IsEmpty()) {
        ds.First();
        return;
    }
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(empresaFiscal_));
    // The fiscal entry is given; its field is not shown.
    fw::GravarAutomatico(ds.FieldByName(kCampoFiscalRelacIFRS),
                         fw::Variant(static_cast<long long>(chaveFiscal_)));
}

// The web lookup of a key is not narrowed: the type is checked here for every mode.
void TVornDMRelacLctoCtbIFRS::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    for (const auto& [campo, tipo, mensagem] :
         {std::tuple{kCampoFiscalRelacIFRS, "LF", msg::LctoFiscalInvalido},
          std::tuple{kCampoSocietarioRelacIFRS, "LS", msg::LctoSocietarioInvalido}}) {
        const auto chave = ds.FieldByName(campo).Value();
        if (chave.IsNull()) continue; // the required check names it
        // Key, company and type must all match one entry. If corporate key 120 exists but is of
        // type LF, the search for LS finds nothing and the error is raised on CHAVELCTOCTBSOC; an
        // unknown key or one of another company ends the same way. The fiscal field is tested
        // first, so its error hides one on the other.
        if (!GetSessao().SQL().PegarTemRegistro(
                "LCTOCTB", "CHAVELCTOCTB",
                "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave AND TIPOLANCAMENTO = :pTipo",
                {empresa, chave, fw::Variant(tipo)}))
            throw fw::EnField(campo, mensagem);
    }
}

static const fw::RegistrarCadastro<TVornDMRelacLctoCtbIFRS> regDMRelacLctoCtbIFRS{kClasseDMRelacLctoCtbIFRS,
                                                                                  kDeclDMRelacLctoCtbIFRS};

// The form is built over the module it receives; a module of another class gets null instead of a
// form.
static const fw::RegistrarFormulario formRelacLctoCtbIFRS{
    kClasseDMRelacLctoCtbIFRS, [](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
        auto* tela = dynamic_cast<TVornDMRelacLctoCtbIFRS*>(&dm);
        if (!tela) return nullptr;
        return std::make_unique<TVornFrmRelacLctoCtbIFRS>(*tela);
    }};

} // namespace vorn
