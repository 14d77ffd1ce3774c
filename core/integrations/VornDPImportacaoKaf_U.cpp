/*
 * Runs an import whose work is done by the base class and adds two tool bar actions to it. Each
 * action asks the client to open a register screen and then calls the re-import, so both share one
 * path. Configuration adds the actions, data groups and widgets before the base configures itself;
 * a normal run goes through the base first and refreshes the widgets afterwards.
 */
#include "core/integrations/VornDPImportacaoKaf_U.h"

#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Registro.h"
#include "framework/session/Modos.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso& DeclaracaoDPImportacaoKaf() {
    // Built on the first call from a copy of the base declaration, so the menu flag changes for
    // this process only. The registration at the end of the file makes that first call while
    // statics are initialised.
    static const fw::DeclaracaoProcesso declaracao = [] {
        auto d = fw::TnKafDPImportacaoBase::DeclaracaoImportacaoKaf();
        for (auto& menu : d.menus)
            menu.controlaDireito = true;
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDPImportacaoKaf::TVornDPImportacaoKaf(fw::Sessao& sessao) : TnKafDPImportacaoBase(sessao) {}

void TVornDPImportacaoKaf::AbrirRelacionamento(const char* classe, const char* caption) {
    fw::PedirAberturaNoCliente(
        {.tipo = fw::PedidoAbertura::Tipo::Tela, .classe = classe, .caption = caption});
    ExecutarReImportar();
}

void TVornDPImportacaoKaf::DepoisConfigurar() {
    auto& contas =
        ActionList().AddAction("nActPlanoContasPlanoERP", "Relacionamento de contas", [this](fw::TnAction&) {
            AbrirRelacionamento("TVornDMPLANOESPECPLANOERP", "Relacionamento de contas");
        });
    contas.SetHint("Relacionamento de contas");
    contas.SetImageIndex(316);
    contas.SetAtalho("Ctrl+F10");
    auto& historicos =
        ActionList().AddAction("nActHistoricoContabil", "Histórico Contábil", [this](fw::TnAction&) {
            AbrirRelacionamento("TVornDMRELACHISTORICOCTB", "Histórico Contábil");
        });
    historicos.SetHint("Histórico Contábil");
    historicos.SetImageIndex(115);
    historicos.SetAtalho("Ctrl+F11");
    ConfigurarGruposDeDadosContabil();
    ConfigurarWidgets();
    TnKafDPImportacaoBase::DepoisConfigurar();
}

void TVornDPImportacaoKaf::ExecutarProcesso() {
    TnKafDPImportacaoBase::ExecutarProcesso();
    AtualizarWidgets();
}

void TVornDPImportacaoKaf::ExecutarReImportar() {
    Reimportar();
}

static const fw::RegistrarClasse<TVornDPImportacaoKaf> regDPImportacaoKaf{
    "TVornDPImportacaoKaf", "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclaracaoDPImportacaoKaf(), "TVornDPImportacaoKaf")};

} // namespace vorn
