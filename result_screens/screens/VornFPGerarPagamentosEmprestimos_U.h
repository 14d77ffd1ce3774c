#pragma once
// The loan payments' result screen (see the unit).

#include "framework/dm/TelasResultado.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

class TVornFPGerarPagamentosEmprestimos : public fw::TnTelaResultado {
public:
    explicit TVornFPGerarPagamentosEmprestimos(fw::TnDMPowerParam& processo);
    ~TVornFPGerarPagamentosEmprestimos() override;

    void Configurar() override {}
    nlohmann::json Declaracao() const override;
    const fw::TnGerentecxGrid* Grade(std::string_view resultado) const override;

    // The process's class name + "DadosPagamento": the key of the user's grid settings.
    std::string NomeGerente() const;
    // The grid as laid out now, with the user's settings applied.
    fw::TnGerentecxGrid& Gerente() const;
    // The user changed the grid's columns: applied and stored as the user's.
    void SalvarConfiguracaoGrade(const nlohmann::json& layout);

private:
    mutable std::unique_ptr<fw::TnGerentecxGrid> FGerenteGridDadosPagamentos;
};

} // namespace vorn
