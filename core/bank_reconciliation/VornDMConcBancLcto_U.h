#pragma once
// Statement lines of the bank accounts (CONCBANCLCTO), typed here (origin 2) or imported (origin 3). An
// imported line is read-only once stored, a reconciled line names its entry, the account is analytic, and a
// user held to the company's posting window needs that window and may delete only lines inside it.

#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>

namespace vorn {

class TVornDMConcBancLcto : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ConfigurarAutoValor() override;
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    // The row's fields, found once: the declared fields live as long as the module, and a bulk import
    // checks every row it writes.
    struct CamposLinha {
        fw::TnField* empresa = nullptr;
        fw::TnField* estab = nullptr;
        fw::TnField* conta = nullptr;
        fw::TnField* sequencia = nullptr;
        fw::TnField* valor = nullptr;
        fw::TnField* conciliado = nullptr;
        fw::TnField* chaveLcto = nullptr;
        fw::TnField* origem = nullptr;
    };
    const CamposLinha& Campos();
    void ValidarJanelaUsuario();
    void ValidarExclusao();

    std::optional<CamposLinha> linha_;

    // The company whose posting window was last found set; read again for another company.
    std::optional<std::string> empresaValidada_;
};

} // namespace vorn
