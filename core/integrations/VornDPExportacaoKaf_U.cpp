#include "core/integrations/VornDPExportacaoKaf_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso& DeclaracaoDPExportacaoKaf() {
    static const fw::DeclaracaoProcesso declaracao = [] {
        auto d = fw::TnKafDPExportacaoBase::DeclaracaoExportacaoKaf();
        for (auto& menu : d.menus)
            menu.controlaDireito = true;
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDPExportacaoKaf::TVornDPExportacaoKaf(fw::Sessao& sessao) : TnKafDPExportacaoBase(sessao) {}

void TVornDPExportacaoKaf::DepoisConfigurar() {
    ConfigurarGruposDeDadosContabil();
    ConfigurarWidgets();
    TnKafDPExportacaoBase::DepoisConfigurar();
}

void TVornDPExportacaoKaf::ExecutarProcesso() {
    TnKafDPExportacaoBase::ExecutarProcesso();
    AtualizarWidgets();
}

static const fw::RegistrarClasse<TVornDPExportacaoKaf> regDPExportacaoKaf{
    "TVornDPExportacaoKaf", "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclaracaoDPExportacaoKaf(), "TVornDPExportacaoKaf")};

} // namespace vorn
