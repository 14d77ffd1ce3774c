#pragma once
// The copy of a whole chart (a standard chart or a company's chart) into an empty group chart, and the
// factory that hands out each kind.

#include <memory>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class IImportarPlanoParaGrupoEmpresa {
public:
    virtual ~IImportarPlanoParaGrupoEmpresa() = default;
    // Copies every account of the source chart (a standard chart or a company, by `codigo`) into the group
    // chart, all or nothing, and reports the outcome as one message; never raises. A source code of 0 does
    // nothing.
    virtual void Importar(int codigoPlanoGrupoEmpresa, int codigo) = 0;
};

class IImportarPlanoParaGrupoEmpresaFactory {
public:
    virtual ~IImportarPlanoParaGrupoEmpresaFactory() = default;
    virtual std::unique_ptr<IImportarPlanoParaGrupoEmpresa> PlanoPadrao() = 0;
    virtual std::unique_ptr<IImportarPlanoParaGrupoEmpresa> PlanoEspecifico() = 0;
};

} // namespace vorn
