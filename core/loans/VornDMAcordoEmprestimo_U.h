#pragma once
// The loan contract register (ACORDOEMPRESTIMO). A change to what the plan depends on, or a delete, drops the
// contract's plan in the saving transaction, refused while an installment is paid or carries entries; a
// contract with a renegotiation is frozen. Its action "Tabela Contábil Padrão" opens the process that creates
// the company's standard loan accounting table.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

struct ChavePlanoEmprestimo;

class TVornDMAcordoEmprestimo : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    ChavePlanoEmprestimo ChaveDaAlteracao(const fw::Alteracao& alteracao, bool antigo);
    bool TemRenegociacao(const ChavePlanoEmprestimo& chave);
    bool AlterouPlano(const fw::Alteracao& alteracao);
};

} // namespace vorn
