#pragma once
// Relating a company's accounts (PLANOESPEC) to the lines of the company's statement plan of one kind. The
// accounts in the range of the standard chart the company follows, when that chart uses the same plan, are
// the standard chart's and stay as they are.

#include "core/statements/plans/VornDPConfigurarDREBase_U.h"

namespace vorn {

class TVornDPPlEspConfigurarDRE : public TVornDPConfigurarDREBase {
public:
    explicit TVornDPPlEspConfigurarDRE(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    std::string TabelaPlano() const override { return "PLANOESPEC"; }
    std::string CampoChavePlano() const override { return "CODIGOEMPRESA"; }
    std::int64_t ValorChavePlano() const override { return empresa_; }
    ConfiguracaoPlano LerConfiguracao() override;
    bool ContaDoPadrao(std::int64_t conta) const override;
    void ValidarAntesDeGravar() override;
    std::string MensagemFalhaGravar() const override;
    void AtualizarTelas() override;
    void actGravarExecute() override;

private:
    void LerPlanoPadrao();

    std::int64_t empresa_ = 0;
    bool FUsaPlanoPadrao = false;
    std::int64_t FContaInicial = 0;
    std::int64_t FContaFinal = 0;
    std::int64_t FCodigoDemCtbPadrao = 0;
};

} // namespace vorn
