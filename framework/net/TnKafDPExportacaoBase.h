#pragma once
// The data export to the document-synchronisation service (section `Kaf`): for a company, establishment and
// period, each chosen data group's content, made by the exporter its module registered, is posted as one
// document. A group without an exporter, or with nothing to send, is reported and sends nothing.

#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>
#include <vector>

namespace fw {

class TnKafDPExportacaoBase : public TnDMPowerParam {
public:
    static const DeclaracaoProcesso& DeclaracaoExportacaoKaf();

    explicit TnKafDPExportacaoBase(Sessao& sessao);

    int Enviados() const { return enviados_; }

protected:
    void ConfigurarGruposDeDadosContabil();
    void ConfigurarWidgets();
    void AtualizarWidgets();
    void ExecutarProcesso() override;

private:
    std::vector<std::string> grupos_;
    bool executou_ = false;
    int enviados_ = 0;
};

} // namespace fw
