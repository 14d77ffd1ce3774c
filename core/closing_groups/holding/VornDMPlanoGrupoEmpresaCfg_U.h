#pragma once
// Maintenance screen of a business group's chart of accounts (PLANOGRUPOEMPRESACFG): description,
// classification mask, the natures of the account groups 3 to 9 and the group's statement plans; its
// accounts are the detail.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

class TVornDMPlanoGrupoEmpresaCfg : public fw::TnDMClientDataSet {
public:
    TVornDMPlanoGrupoEmpresaCfg(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

protected:
    void ValidarDado() override;
    // Consolidation reads the natures again once a header is written.
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void ValidarMascara();
    void ValidarDemonstracoesDistintas();
};

inline constexpr std::string_view kMsgMascaraPlanoGrupoComContas =
    "Não é permitido alterar a classificação do plano que já possui contas cadastradas!";
inline constexpr std::string_view kMsgDemonstracoesPlanoGrupoIguais =
    "Não é permitido informar o mesmo código para demonstrações distintas!";

} // namespace vorn
