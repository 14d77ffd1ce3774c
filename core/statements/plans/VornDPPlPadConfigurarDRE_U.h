#pragma once
// Relating a standard chart's accounts (PLANOPADRAO) to the lines of the chart's statement plan of one kind.
// A typed line must exist in the plan and be Normal.

#include "core/statements/plans/VornDPConfigurarDREBase_U.h"

namespace vorn {

class TVornDPPlPadConfigurarDRE : public TVornDPConfigurarDREBase {
public:
    explicit TVornDPPlPadConfigurarDRE(fw::Sessao& s);

protected:
    void ValidarDado() override;
    std::string TabelaPlano() const override { return "PLANOPADRAO"; }
    std::string CampoChavePlano() const override { return "CODIGOPADRAO"; }
    std::int64_t ValorChavePlano() const override { return padrao_; }
    ConfiguracaoPlano LerConfiguracao() override;
    void ValidarAntesDeGravar() override;
    std::string MensagemFalhaGravar() const override;
    void AtualizarTelas() override;
    void LinhaDigitada(fw::TnField& campo) override;

private:
    std::int64_t padrao_ = 0;
};

} // namespace vorn
