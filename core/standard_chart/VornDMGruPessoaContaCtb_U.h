#pragma once
// The client and supplier codes each person has in a group. Normally handed out by the group itself; typed
// here only when the codes must match the older edition. A changed or deleted pair whose codes the company
// charts already use is confirmed first.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

namespace msgGrupoPessoa {
inline constexpr std::string_view VornDMGruPessoaContaCtbUtilizada =
    "As contas contábeis desta pessoa podem estar em uso nos planos de contas das empresas. Deseja "
    "continuar?";
} // namespace msgGrupoPessoa

class TVornDMGruPessoaContaCtb : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // Asks whether to go on; on "Não" the pending change is dropped and the operation ends silently.
    void MensagemCancela();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void ConfirmarInclusaoManual();
    void ValidarIntervalosDoGrupo();
    void AntesDeExcluir();
    bool Interativo() const;
};

} // namespace vorn
