#pragma once
// Lists the single-sided entries (no counterpart account) on an account defined with a role whose entries
// need both sides: accumulated profit and loss (4, 5) and the equity-change roles (10 to 22). For a
// standard chart every company following it is searched; a synthetic account stands for the analytic
// accounts below it.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPDefPlanoVerifica : public fw::TnDMPowerParam {
public:
    explicit TVornDPDefPlanoVerifica(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    std::vector<int> Empresas();
    void VerificarEmpresa(int empresa);
    void ListarSemContrapartida(int empresa, std::int64_t conta);
    // A code parameter as a whole number; EnParam naming it otherwise.
    std::int64_t ParamInteiro(std::string_view alias);
};

} // namespace vorn
