#pragma once
// Sets the description of the client and supplier accounts of the chosen persons to the person's current
// name, in every company that states whether it uses the person groups. Each account is changed in its own
// short transaction; an account that fails is undone alone, reported under its company, and the run goes
// on.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class TVornDPAjustarDescrPlanoEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPAjustarDescrPlanoEspec(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    struct Empresa {
        int codigo = 0;
        std::string nome;
        bool usaGrupo = false;
        int grupo = 0;
    };
    void AjustarConta(const Empresa& empresa, std::int64_t conta, const std::string& nomePessoa);
    int NoEmpresa(const Empresa& empresa);

    std::optional<int> noEmpresas_;
    std::optional<int> noEmpresaAtual_;
    int alteradas_ = 0;
    int falhas_ = 0;
};

} // namespace vorn
