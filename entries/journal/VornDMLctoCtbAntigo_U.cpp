#include "entries/journal/VornDMLctoCtbAntigo_U.h"

#include "entries/journal/ArgumentosWebLctoCtb.h"
#include "entries/journal/VornLctoCtbDesktop_U.h"
#include "entries/journal/VornLctoCtbFactory_U.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Modos.h"

#include <string>
#include <utility>

namespace vorn {
namespace {

// The older screen's desktop behaviour: as the current one's, except that in cloud mode the form gets none
// of the entry screen's own controls.
class TnLctoCtbAntigoDesktop : public TnLctoCtbDesktop {
public:
    void CriarControlesTela(fw::TnFrmCadastro& form) override {
        if (fw::EhCloud()) return;
        TnLctoCtbDesktop::CriarControlesTela(form);
    }
};

// Its own action, with no menu item: the menu shows one entry screen, and the work-area entry hangs under
// this action.
fw::DeclaracaoTela DeclaracaoDMLctoCtbAntigo() {
    auto declaracao = DeclaracaoTelaLctoCtb();
    // The current module's registration owns the table.
    declaracao.tabelaPropria = false;
    declaracao.menus = {
        {.categoria = "20 Movimentos", .caption = "Lançamentos Contábeis", .ordem = 10, .criarMenu = false}};
    return declaracao;
}

fw::DeclaracaoTela DeclaracaoDMLctoCtbAreaTrabalho() {
    auto declaracao = DeclaracaoDMLctoCtbAntigo();
    declaracao.menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\02 Lançamentos",
                         .caption = "Lançamentos Contábeis",
                         .ordem = 25,
                         .acaoPai = "actTVornDMLctoCtbAntigo",
                         .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}};
    return declaracao;
}

} // namespace

TVornDMLctoCtbAntigo::TVornDMLctoCtbAntigo(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TVornDMLctoCtb(sessao, declaracao) {
    RegistrarMetodo("AlterarCampoDebitoCreditoAjax", [this](const nlohmann::json& args) {
        return AlterarCampoDebitoCreditoAjax(
            static_cast<int>(InteiroWebLctoCtb(args, "PCODIGOEMPRESA")),
            static_cast<int>(InteiroWebLctoCtb(args, "PCODIGOESTAB")), InteiroWebLctoCtb(args, "PCONTACTB"),
            DataWebLctoCtb(args, "PDATALCTOCTB"), TextoWebLctoCtb(args, "PLADO"));
    });
}

std::unique_ptr<ILctoCtb> TVornDMLctoCtbAntigo::CriarEstrategiaLctoCtb() {
    if (fw::EhHttp()) return nLctoCtbFactory()->CriarControleEventosLctoCtb(false);
    return std::make_unique<TnLctoCtbAntigoDesktop>();
}

bool TVornDMLctoCtbAntigo::TemNaturLctoCtbCalculado() const {
    return fw::EhHttpExe();
}

nlohmann::json TVornDMLctoCtbAntigo::AlterarCampoDebitoCreditoAjax(int empresa, int estab, std::int64_t conta,
                                                                   fw::Data data, std::string_view lado) {
    ExigirEmpresaWebLctoCtb(empresa);
    nlohmann::json resultado{{"DEBITO", "R$ 0,00"}, {"CREDITO", "R$ 0,00"}};
    const char* chave = lado == "debito" ? "DEBITO" : lado == "credito" ? "CREDITO" : nullptr;
    if (!chave) return resultado;
    if (auto saldo = BuscarSaldo(empresa, estab, conta, data); !saldo.empty())
        resultado[chave] = std::move(saldo);
    return resultado;
}

static const fw::RegistrarCadastro<TVornDMLctoCtbAntigo> regDMLctoCtbAntigo{"TVornDMLctoCtbAntigo",
                                                                            DeclaracaoDMLctoCtbAntigo()};
static const fw::RegistrarCadastro<TVornDMLctoCtbAreaTrabalho> regDMLctoCtbAreaTrabalho{
    "TVornDMLctoCtbAreaTrabalho", DeclaracaoDMLctoCtbAreaTrabalho()};

} // namespace vorn
