/*
 * Registers the statement plans, each with its mask and kind, and opens the processes that work on
 * them. Mask and kind are fixed once a plan has lines: a rule function closes the editors, and
 * ValidarDado checks again against the database when an edited plan is saved. The actions follow
 * the kind of the current plan. Outside the browser they are enabled or disabled as the row, code
 * or kind changes; in the browser they stay enabled and the kind is checked when they run. Both
 * ways use the same kinds, so a change to one needs the other.
 */
#include "core/statements/plans/VornDMCfgDRE_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/rules/TnFieldExpressionFunctions.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <memory>
#include <set>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kCodigoDMCfgDRE = "CODIGODRE";
constexpr const char* kMascaraDMCfgDRE = "MASCCLASSIFDRE";
constexpr const char* kTipoDMCfgDRE = "TIPODEMONSTRACAO";
// Five levels of three digits, 19 characters with the dots, which fits the field's 30.
constexpr const char* kMascaraPadraoDMCfgDRE = "999.999.999.999.999";
// Mask and kind are open while the plan has no line.
constexpr const char* kRegraSemLinhasDMCfgDRE = "AND([EXTERNO(\"PEGARTIPODEMONSTRACAODRE\", [CODIGODRE])])";
// HabilitarAcoes finds the actions by these names, so they are written once and used both there
// and where the actions are created.
constexpr const char* kAcaoEstruturaDMCfgDRE = "actConsultarEstruturaDRE";
constexpr const char* kAcaoImportarDMCfgDRE = "actImportarDRE";
constexpr const char* kAcaoFormulasDMCfgDRE = "actGerenciarFormulasDFC";

// The plan's code goes from 1 to 9999. The mask accepts only "9" and the dot, and the same rule
// decides whether it is enabled and whether it is required, so a closed mask is not demanded. The
// kind is closed by that rule too. CODIGOSELVON is hidden, read-only and left out of the
// consultation.
const fw::DeclaracaoTela kDeclDMCfgDRE{
    .tabela = "CFGDRE",
    .chave = "CODIGODRE",
    .campos = {{.nome = kCodigoDMCfgDRE,
                .definicao = TnFieldDefinicao{.caption = "Demonstração",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(9999),
                                              .mensagemErro = "Código da Demonstração inválida!",
                                              .autoIncrementar = true}},
               {.nome = "DESCRDRE",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 50, .notNull = false},
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 50, .required = true}},
               {.nome = kMascaraDMCfgDRE,
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 30, .notNull = false},
                .definicao = TnFieldDefinicao{.caption = "Máscara Classificação",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 30,
                                              .required = true,
                                              .padrao = Variant(kMascaraPadraoDMCfgDRE),
                                              .caracteresAceitos = "9.",
                                              .regras = {.habilitado = kRegraSemLinhasDMCfgDRE,
                                                         .requerido = kRegraSemLinhasDMCfgDRE}}},
               {.nome = kTipoDMCfgDRE,
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
                .definicao = TnFieldDefinicao{.caption = "Identificação da Demonstração",
                                              .tipo = TipoCampo::Smallint,
                                              .required = true,
                                              .listaValores = "DRE=1;DRA=7;DOAR=2;DVA=3;DFCD=4;DFCI=5;DLPA=6",
                                              .regras = {.habilitado = kRegraSemLinhasDMCfgDRE}}},
               {.nome = "CODIGOSELVON",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = TnFieldDefinicao{.caption = "Estrutura Importada",
                                              .tipo = TipoCampo::Integer,
                                              .visible = false,
                                              .readOnly = true},
                .naConsulta = false}},
    .detalhes = {{.classe = "TVornDMDRE", .camposLigacao = "CODIGODRE"}},
    .ordem = "CODIGODRE",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Configurar Demonstrações Contábeis",
               .ordem = 10}},
};

// True while the plan has no line: its kind and mask may still change.
Variant PlanoSemLinhasDMCfgDRE(const std::vector<Variant>& args, const fw::ContextoRegra&) {
    // A plan with no code yet, or with a code of zero or less, cannot have lines, so its fields
    // stay open and the database is not asked.
    if (args.empty() || args[0].IsNull()) return true;
    const auto codigo = args[0].AsInt64();
    if (codigo <= 0) return true;
    // A rule function receives only its arguments and the rule context, so the connection comes
    // from the current session. For plan 12 with one line the answer is false, and mask and kind
    // close.
    return !PlanoTemLinhas(fw::SessaoAtual().GetConexao(), codigo);
}

// The name must be the one written in the EXTERNO call of the rule. Despite that name, the
// function answers true or false and not a kind.
const fw::RegistroFuncaoRegra registroPegarTipoDemonstracaoDRE{"PEGARTIPODEMONSTRACAODRE",
                                                               &PlanoSemLinhasDMCfgDRE};

// The plan's code and, where the process takes it, its kind.
void PassarPlanoDMCfgDRE(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
    // A data module that takes no parameters is left as it is, without an error and without being
    // run.
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    for (const auto& [alias, texto] : parametros)
        processo->Param(alias).SetValue(texto);
    // Runs only after the loop has set every parameter, since the process works on those values.
    processo->Executar();
}

// Opens its process in a tab of the browser when a browser is calling, run at once with the plan's values;
// elsewhere as any process-opening action.
class AcaoAbrirProcessoDMCfgDRE : public fw::TnActAbrirProcesso {
public:
    using TnActAbrirProcesso::TnActAbrirProcesso;
    // The statement kinds the action serves; empty: every kind.
    void SetTipos(std::set<int> tipos) { tipos_ = std::move(tipos); }
    // An action that never called SetTipos has an empty set and so serves any plan, as the import
    // does.
    bool ServeTipo(int tipo) const { return tipos_.empty() || tipos_.contains(tipo); }

protected:
    void Executar() override {
        const auto* plano = Mestre();
        // Without a master, or with it closed or empty, there is no kind to compare and the base
        // action decides alone. Otherwise an unsuitable kind raises the error before the process
        // is opened.
        if (plano && plano->Active() && !plano->IsEmpty() &&
            !ServeTipo(plano->FieldByName(kTipoDMCfgDRE).AsInteger()))
            throw fw::ENError(fmt::format("\"{}\" não se aplica a esta demonstração.", Caption()));
        TnActAbrirProcesso::Executar();
    }

private:
    std::set<int> tipos_;
};

} // namespace

TVornDMCfgDRE::TVornDMCfgDRE(fw::Sessao& s, const fw::DeclaracaoTela& d) : TnDMClientDataSet(s, d) {}

nlohmann::json TVornDMCfgDRE::PegarJsonConfigExtra() const {
    auto json = TnDMClientDataSet::PegarJsonConfigExtra();
    // The cast is there to reach the session from a const method; nothing in the plan is changed.
    auto& dm = const_cast<TVornDMCfgDRE&>(*this);
    // Lists the plans that have at least one line. With three lines in plan 1, none in plan 2 and
    // one in plan 4, ListaDRE is [1, 4].
    const auto rs =
        fw::ExecutarSQL(dm.GetSessao().GetConexao(), "SELECT DISTINCT CODIGODRE FROM DRE ORDER BY CODIGODRE");
    // Created explicitly as an array, so that with no lines at all the result is [] and not null.
    auto lista = nlohmann::json::array();
    for (const auto& linha : rs->Linhas())
        lista.push_back(linha[0].AsInt64());
    json["ListaDRE"] = std::move(lista);
    return json;
}

void TVornDMCfgDRE::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The actions have to exist before the events below are hooked, because HabilitarAcoes looks
    // them up by name.
    AdicionarAcoes();
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::AfterScroll, [this] { HabilitarAcoes(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterOpen, [this] { HabilitarAcoes(); });
    for (const char* campo : {kCodigoDMCfgDRE, kTipoDMCfgDRE}) {
        // Setting the handler to null hands back the one already there, which the new handler
        // keeps and calls first. Setting the new one directly would lose whatever the base
        // configuration had attached to the field.
        auto anterior = ds.FieldByName(campo).SetOnChange(nullptr);
        ds.FieldByName(campo).SetOnChange([this, anterior = std::move(anterior)](fw::TnField& f) {
            if (anterior) anterior(f);
            HabilitarAcoes();
        });
    }
}

void TVornDMCfgDRE::AdicionarAcoes() {
    auto& ds = CDS();
    // The plan's code reaches the process as pCodigoDRE. Only a DRE is served, and HabilitarAcoes
    // has to name the same kind.
    auto estrutura = std::make_unique<AcaoAbrirProcessoDMCfgDRE>(
        kAcaoEstruturaDMCfgDRE, "Consultar Estrutura DRE", "TVornDPConsultaNiveisDRE", &PassarPlanoDMCfgDRE);
    estrutura->SetLigacaoMestre(ds, kCodigoDMCfgDRE, "pCodigoDRE");
    estrutura->SetAtalho("Ctrl+Alt+M");
    estrutura->SetExecutaAoAbrir(true);
    estrutura->SetTipos({fw::kDemonstDRE});
    Acoes().Add(std::move(estrutura));

    // Has no link to the current plan and no kinds, so it can be used with no plan at all;
    // HabilitarAcoes leaves it alone.
    auto importar = std::make_unique<AcaoAbrirProcessoDMCfgDRE>(
        kAcaoImportarDMCfgDRE, "Importar Estruturas das Demonstrações do Selvon Morvane",
        "TVornDPImportarDRE");
    importar->SetAtalho("Ctrl+G");
    Acoes().Add(std::move(importar));

    auto formulas =
        std::make_unique<AcaoAbrirProcessoDMCfgDRE>(kAcaoFormulasDMCfgDRE, "Gerenciar Fórmulas DFC",
                                                    "TVornDPDemonstrativoContaDFC", &PassarPlanoDMCfgDRE);
    // The two lists pair up by position: CODIGODRE goes to pCodigoDRE and TIPODEMONSTRACAO to
    // pTipoDemonstracao.
    formulas->SetLigacaoMestre(ds, "CODIGODRE;TIPODEMONSTRACAO", "pCodigoDRE;pTipoDemonstracao");
    formulas->SetAtalho("Ctrl+R");
    formulas->SetExecutaAoAbrir(true);
    formulas->SetTipos({fw::kDemonstDFCD, fw::kDemonstDFCI});
    Acoes().Add(std::move(formulas));
}

void TVornDMCfgDRE::HabilitarAcoes() {
    auto& ds = CDS();
    // Zero is none of the listed kinds, so with no plan, or a plan whose kind is still empty, both
    // actions are disabled outside the browser.
    int tipo = 0;
    if (ds.Active() && !ds.IsEmpty() && !ds.FieldByName(kTipoDMCfgDRE).IsNull())
        tipo = ds.FieldByName(kTipoDMCfgDRE).AsInteger();
    // The browser runs an action on the row picked there, which the server reaches only when the action
    // runs: the kind is checked then.
    const bool naLinhaEscolhida = fw::EhWeb();
    Acoes().EdEnabledAction(kAcaoEstruturaDMCfgDRE, naLinhaEscolhida || tipo == fw::kDemonstDRE);
    Acoes().EdEnabledAction(kAcaoFormulasDMCfgDRE,
                            naLinhaEscolhida || tipo == fw::kDemonstDFCD || tipo == fw::kDemonstDFCI);
}

// The editors close mask and kind once the plan has lines; the saved plan is read again here, so a plan
// that got its lines in another session keeps them too.
void TVornDMCfgDRE::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    // A new plan has no saved header to keep to, so only edits are checked.
    if (ds.State() != fw::EstadoDataSet::Edit) return;
    auto& con = GetSessao().GetConexao();
    const auto codigo = ds.FieldByName(kCodigoDMCfgDRE).AsInt64();
    const auto salvo = LerCabecalhoPlano(con, codigo);
    // While the plan has no line, mask and kind may change freely.
    if (!salvo || !PlanoTemLinhas(con, codigo)) return;
    // Compared with the saved mask, not with what the screen first loaded. The lines'
    // classifications are laid out under that mask: going from "999.999" to "99.99" would leave
    // them in a layout that no longer fits.
    if (ds.FieldByName(kMascaraDMCfgDRE).AsString() != salvo->mascara)
        throw fw::EnField(kMascaraDMCfgDRE,
                          "A máscara não pode ser alterada: a demonstração já possui contas cadastradas!");
    // The kind decides which line types a plan offers, so another kind could leave the plan with
    // lines of a type it does not have.
    if (ds.FieldByName(kTipoDMCfgDRE).AsInteger() != salvo->tipoDemonstracao)
        throw fw::EnField(kTipoDMCfgDRE, "A identificação da demonstração não pode ser alterada: a "
                                         "demonstração já possui contas cadastradas!");
}

static const fw::RegistrarCadastro<TVornDMCfgDRE> regDMCfgDRE{"TVornDMCfgDRE", kDeclDMCfgDRE};

} // namespace vorn
