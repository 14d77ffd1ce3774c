#pragma once
// Maintenance grid of the establishments' functional-currency options (OPCAOMOEDAFUNCIONAL). The past is
// kept: a new option starts after every option of the establishment and after any currency movement of the
// company; only the last option may change, and only its end date, never before existing movement; an option
// with movement in its period is not deleted.

#include "configuration/company/TelasOpcoes.h"
#include "framework/base/Data.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>

namespace vorn {

class TVornDMOpcaoMoedaFuncional : public fw::TnDMClientDataSet {
public:
    TVornDMOpcaoMoedaFuncional(fw::Sessao& s, const fw::DeclaracaoTela& d);

    void Refresh() override;

    // The latest option start of the establishment; none when it has no option.
    std::optional<fw::Data> UltimoInicio(const fw::Variant& empresa, const fw::Variant& estab);
    // The latest date from `data` on with currency movement of the company (any establishment): managerial
    // currency values and per-currency balances; none when there is none.
    std::optional<fw::Data> UltimoMovimento(const fw::Variant& empresa, fw::Data data);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void ValidarAlteracao();
    void ValidarInclusao(const fw::Variant& empresa, const fw::Variant& estab, fw::Data inicio);
    void ValidarDataFinal(const fw::Variant& empresa, fw::Data inicio);
    void ChecarMovimentoNoPeriodo();
    void EmpresaAlterada(const fw::Alteracao& alteracao);

    EmpresasAlteradas alteradas_;
};

} // namespace vorn
