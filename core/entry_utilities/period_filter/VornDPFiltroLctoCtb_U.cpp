#include "core/entry_utilities/period_filter/VornDPFiltroLctoCtb_U.h"

#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPFiltroLctoCtb = "TVornDPFiltroLctoCtb";
constexpr const char* kParamInicioFiltroLctoCtb = "pFiltroLctoCtbDataInicial";
constexpr const char* kParamFimFiltroLctoCtb = "pFiltroLctoCtbDataFinal";
constexpr const char* kParamOrigensFiltroLctoCtb = "pFiltroLctoCtb";
constexpr const char* kAcaoCancelarFiltroLctoCtb = "actCancelar";

const fw::DeclaracaoProcesso kDeclDPFiltroLctoCtb{
    .caption = "Filtro de Lançamentos Contábeis",
    .itens = {{.alias = kParamInicioFiltroLctoCtb,
               .caption = "Data Inicial",
               .hint = "Informe a data inicial para o filtro",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DicData",
               .posicao = 0},
              {.alias = kParamFimFiltroLctoCtb,
               .caption = "Data Final",
               .hint = "Informe a data final para o filtro",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DicData",
               .posicao = 1},
              {.alias = kParamOrigensFiltroLctoCtb,
               .caption = "Filtro",
               .hint = "Selecione as origens de lançamento para o filtro",
               .tipo = fw::TipoItemParam::CheckList,
               .posicao = 3}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários",
               .caption = "Filtro de Lançamentos Contábeis",
               .ordem = 70,
               .atalho = "Ctrl+Shift+O"}},
};

constexpr const char* kSqlOrigensFiltroLctoCtb =
    "SELECT CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB FROM ORIGEMLCTOCTB ORDER BY DESCRORIGLCTOCTB";
constexpr const char* kSqlCfgFiltroLctoCtb =
    "SELECT DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, DATAFINALLCTOUSU FROM CFGEMPRESACTB WHERE "
    "CODIGOEMPRESA = :pEmpresa";

// The six globals, in the order they are written: the panel defaults, then the filter itself.
constexpr const char* kGlobaisFiltroLctoCtb[] = {
    "pFiltroLctoCtbDataInicial_Pad", "pFiltroLctoCtbDataFinal_Pad", "pFiltroLctoCtb_Pad",
    "gFiltroLctoCtbDataInicial",     "gFiltroLctoCtbDataFinal",     "gFiltroLctoCtb"};

// "Description (CODE)=CODE;..." of every origin, by description. Codes and descriptions are the table's;
// a ";" or "=" in one of them would cut the list, so such a row is left out.
std::string ListaOrigensFiltroLctoCtb(fw::Conexao& con) {
    const auto origens = fw::ExecutarSQLRO(con, kSqlOrigensFiltroLctoCtb);
    std::string lista;
    for (std::size_t i = 0; i < origens->RecordCount(); ++i) {
        const auto codigo = fw::Trim(origens->Valor(i, 0).AsString());
        const auto descricao =
            origens->Valor(i, 1).IsNull() ? std::string{} : origens->Valor(i, 1).AsString();
        if (codigo.empty() || (codigo + descricao).find_first_of(";=") != std::string::npos) continue;
        if (!lista.empty()) lista += ';';
        lista += fmt::format("{} ({})={}", descricao, codigo, codigo);
    }
    return lista;
}

fw::Data DataFiltroLctoCtb(const fw::TnpqParamItem& item, std::string_view mensagem) {
    const auto data = fw::Trim(item.GetAsString()).empty() ? std::nullopt : item.TentarData();
    if (!data || data->IsNull()) throw fw::EnParam(item.Alias(), std::string(mensagem));
    return *data;
}

} // namespace

TVornDPFiltroLctoCtb::TVornDPFiltroLctoCtb(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPFiltroLctoCtb) {
    // The origins are the installation's: the list is read when the panel is built.
    npqPowerParam().SetOnConfigurarFieldDef([this](fw::ItemParam& item) {
        if (fw::MesmoTexto(item.alias, kParamOrigensFiltroLctoCtb))
            item.listaValores = ListaOrigensFiltroLctoCtb(GetSessao().GetConexao());
    });
    auto& cancelar =
        AddAction(kAcaoCancelarFiltroLctoCtb, "Cancelar", [this](fw::TnAction&) { actCancelarExecute(); });
    cancelar.SetHint("Cancelar filtro nos lançamentos contábeis");
    cancelar.SetAtalho("F6");
    PublicarAcaoPainel(kAcaoCancelarFiltroLctoCtb);
}

void TVornDPFiltroLctoCtb::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (!PodeConfigurarVisual()) return;
    Param(kParamOrigensFiltroLctoCtb).SetValue(fw::Trim(GetSessao().GetGlobais().Ler("gFiltroLctoCtb")));
    // The saved panel wins over the globals.
    DisplayParamsLoad();
}

void TVornDPFiltroLctoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& sessao = GetSessao();
    const auto empresa = static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    if (empresa == 0)
        throw fw::EnParam(kParamInicioFiltroLctoCtb, std::string(msg::VornSEmpresaFilialNaoSelecionado));
    inicio_ = DataFiltroLctoCtb(Param(kParamInicioFiltroLctoCtb), msg::VornSPeriodoCtbInicialInvalido);
    fim_ = DataFiltroLctoCtb(Param(kParamFimFiltroLctoCtb), msg::VornSPeriodoCtbFinalInvalido);
    if (inicio_ > fim_)
        throw fw::EnParam(kParamInicioFiltroLctoCtb, std::string(msg::VornSPeriodoCtbFinalMenor));

    const auto cfg = fw::ExecutarSQLRO(sessao.GetConexao(), kSqlCfgFiltroLctoCtb, {fw::Variant(empresa)});
    if (cfg->IsEmpty())
        throw fw::EnParam(kParamInicioFiltroLctoCtb, std::string(msg::VornSEmpresaSemConfiguracao));
    // The window's dates are not compared with the filter's: only its presence counts.
    if (fw::TnUtilCtbLimiteUsuario(sessao).UsuarioLimitado() &&
        (cfg->Valor(0, 2).IsNull() || cfg->Valor(0, 3).IsNull()))
        throw fw::EnParam(kParamInicioFiltroLctoCtb,
                          std::string(fw::msg::VornSPeriodoLancUsuNaoEspecificado));
    const auto inicioExerc = cfg->Valor(0, 0);
    const auto fimExerc = cfg->Valor(0, 1);
    if (inicioExerc.IsNull() || fimExerc.IsNull() || inicioExerc.AsData() > inicio_ ||
        fim_ > fimExerc.AsData())
        throw fw::EnParam(kParamInicioFiltroLctoCtb,
                          fmt::format(fmt::runtime(msg::VornSPeriodoForaExercicioSocial),
                                      inicioExerc.IsNull() ? "" : inicioExerc.AsData().ToString(),
                                      fimExerc.IsNull() ? "" : fimExerc.AsData().ToString()));
    if (Param(kParamOrigensFiltroLctoCtb).Marcados().empty())
        throw fw::EnParam(kParamOrigensFiltroLctoCtb, std::string(msg::VornSFiltroLctoInvalido));
}

void TVornDPFiltroLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    std::string origens;
    for (const auto& codigo : Param(kParamOrigensFiltroLctoCtb).Marcados()) {
        const auto limpo = fw::Trim(codigo);
        if (limpo.empty()) continue;
        if (!origens.empty()) origens += ';';
        origens += limpo;
    }
    const std::string valores[] = {inicio_.ToISO(), fim_.ToISO(), origens};
    auto& globais = GetSessao().GetGlobais();
    for (std::size_t i = 0; i < std::size(kGlobaisFiltroLctoCtb); ++i)
        globais.Gravar(kGlobaisFiltroLctoCtb[i], valores[i % 3]);
    DisplayParamsSave();
    FecharDialogo();
}

void TVornDPFiltroLctoCtb::LimparExternalVar() {
    auto& painel = Painel();
    for (std::size_t i = 0; i < painel.Count(); ++i)
        painel[i].SetValue(" ");
    auto& globais = GetSessao().GetGlobais();
    for (const auto* nome : kGlobaisFiltroLctoCtb)
        globais.Gravar(nome, " ");
}

void TVornDPFiltroLctoCtb::actCancelarExecute() {
    LimparExternalVar();
    DisplayParamsSave();
    FecharDialogo();
}

void TVornDPFiltroLctoCtb::FecharDialogo() {
    if (auto* form = GetSessao().Servico<fw::FormulariosAbertos>().FormDe(*this))
        form->SetModalResult(fw::resultado_modal::Ok);
}

static const fw::RegistrarClasse<TVornDPFiltroLctoCtb> regDPFiltroLctoCtb{
    kClasseDPFiltroLctoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPFiltroLctoCtb, kClasseDPFiltroLctoCtb)};

// The standard process form with the button that clears the filter.
static const fw::RegistrarFormulario formDPFiltroLctoCtb{
    kClasseDPFiltroLctoCtb, [](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
        auto* filtro = dynamic_cast<TVornDPFiltroLctoCtb*>(&dm);
        if (!filtro) return nullptr;
        auto form = std::make_unique<fw::TnFrmPowerParam>(*filtro);
        form->CriarToolButton("btnCancelarFiltro", "Cancelar", "Cancelar filtro nos lançamentos contábeis",
                              filtro->FindAction(kAcaoCancelarFiltroLctoCtb));
        return form;
    }};

} // namespace vorn
