#pragma once
// The factory of the chart imports into a group chart, and the import kinds the screens use.

#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaInterfaces_U.h"

#include <memory>

namespace vorn {

enum class TipoImportacaoPlanoGrupoEmpresa { PlanoPadrao = 0, PlanoEspecifico = 1 };

class TImportarPlanoParaGrupoEmpresaFactory : public IImportarPlanoParaGrupoEmpresaFactory {
public:
    // The services write through the session's connection and report into `mensagens`; both must outlive
    // what the factory hands out.
    static std::unique_ptr<IImportarPlanoParaGrupoEmpresaFactory> New(fw::Sessao& sessao,
                                                                      fw::TnControleMensagem& mensagens);

    TImportarPlanoParaGrupoEmpresaFactory(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    std::unique_ptr<IImportarPlanoParaGrupoEmpresa> PlanoPadrao() override;
    std::unique_ptr<IImportarPlanoParaGrupoEmpresa> PlanoEspecifico() override;

private:
    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
};

// The service of an import kind; none for a kind out of the list.
std::unique_ptr<IImportarPlanoParaGrupoEmpresa>
ServicoImportacaoPlanoGrupoEmpresa(int tipo, fw::Sessao& sessao, fw::TnControleMensagem& mensagens);

} // namespace vorn
