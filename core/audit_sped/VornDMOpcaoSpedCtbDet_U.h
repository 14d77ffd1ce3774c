#pragma once
// One establishment of a SPED ECD option (OPCAOSPEDCTBDET): the period to generate, the book forms with
// their book numbers and natures, the referential chart and its maintaining body, the responsible accountant
// and partner and the statement reports to attach. A new row takes its defaults from the company's ECF
// configuration and option, its referential charts and its general configuration; a saved row clears the
// SPED option caches of all sessions.

#include "framework/dm/TnDMClientDataSet.h"

#include <array>
#include <string>
#include <string_view>

namespace vorn {

// The book forms in the order of their check list: G, R, A, B, S.
inline constexpr std::array<char, 5> kFormasEscrituracaoSped{'G', 'R', 'A', 'B', 'S'};

// Which book forms may still be ticked, in the order of kFormasEscrituracaoSped, given the ticked letters
// ("R;B"): G and S exclude every other form, R goes with B, a lone A leaves all open.
std::array<bool, 5> FormasEscrituracaoHabilitadas(std::string_view marcadas);

// The referential-chart body of an ECF taxation form: 1 gives "1", 5 gives "2", 8 and 9 give "5", any other
// form none (empty).
std::string EntidadePorFormaTributacao(int forma);

class TVornDMOpcaoSpedCtbDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void PreencherPadroes();
    void CarregarUtilizaCentroCusto();
    void CarregarEntidadePlanoRefer();
    void CarregarPlanoReferencial();
    void CarregarContadorResponsavel();
    bool EhSociedadeContaParticipacao();
    bool EstabAtivoNoPeriodo();
    void ValidarPlanoReferencialEmpresa();
    void ValidarFormaEscrituracao();
    void ValidarLivro(char forma);
};

} // namespace vorn
