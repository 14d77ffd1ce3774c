#pragma once
// The loan renegotiation register (RENEGOCIACAOEMPRESTIMO). A renegotiation is changed only while it has no
// plan rows; deleting it takes its rows with it, refused while one is paid or carries entries.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

struct ChavePlanoEmprestimo;

class TVornDMRenegociacaoEmprestimo : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    ChavePlanoEmprestimo ChaveDaAlteracao(const fw::Alteracao& alteracao);
    void ValidarDataContrato();
};

} // namespace vorn
