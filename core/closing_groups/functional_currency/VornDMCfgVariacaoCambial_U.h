#pragma once
// The exchange-variation configuration of accounts, per company chart or per standard chart: for each
// account, the account and history posted against when the variation is a loss and when it is a gain.
// Every account named must be an analytic account of the row's chart and every history must exist.

#include "core/closing_groups/functional_currency/CfgVariacaoCambial.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

// The register's declaration: table, chart column and its lookup dictionary types.
fw::DeclaracaoTela DeclaracaoCfgVariacaoCambial(const std::string& tabela,
                                                const TPlanoCfgVariacaoCambial& plano,
                                                const std::string& tipoConta, fw::EntradaMenu menu,
                                                fw::ConsultaTela consulta, std::string verificaSelecao);

class TVornDMCfgVariacaoCambial : public fw::TnDMClientDataSet {
public:
    TVornDMCfgVariacaoCambial(fw::Sessao& s, const fw::DeclaracaoTela& d, TPlanoCfgVariacaoCambial plano);

protected:
    void ValidarDado() override;

private:
    TPlanoCfgVariacaoCambial plano_;
};

} // namespace vorn
