#pragma once
// The loan contract register (ACORDOEMPRESTIMO). A change to what the plan depends on, or a delete, drops the
// contract's plan in the saving transaction, refused while an installment is paid or carries entries; a
// contract with a renegotiation is frozen.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

struct ChavePlanoEmprestimo;

class TVornDMAcordoEmprestimo : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    ChavePlanoEmprestimo ChaveDaAlteracao(const fw::Alteracao& alteracao, bool antigo);
    bool TemRenegociacao(const ChavePlanoEmprestimo& chave);
    bool AlterouPlano(const fw::Alteracao& alteracao);
};

} // namespace vorn
