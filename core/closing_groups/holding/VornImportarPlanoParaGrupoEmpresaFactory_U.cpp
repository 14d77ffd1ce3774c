/*
 * Turns an import kind into the service that runs it. A caller may keep a factory and ask it for
 * either service, or pass the kind as a number to the free function, which builds a factory for
 * that one call. The service holds the session and message references itself and nothing of the
 * factory, so it stays usable after that factory is destroyed.
 */
#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaFactory_U.h"

#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresa_U.h"

namespace vorn {

std::unique_ptr<IImportarPlanoParaGrupoEmpresaFactory>
TImportarPlanoParaGrupoEmpresaFactory::New(fw::Sessao& sessao, fw::TnControleMensagem& mensagens) {
    return std::make_unique<TImportarPlanoParaGrupoEmpresaFactory>(sessao, mensagens);
}

std::unique_ptr<IImportarPlanoParaGrupoEmpresa> TImportarPlanoParaGrupoEmpresaFactory::PlanoPadrao() {
    return std::make_unique<TImportarPlanoPadraoParaGrupoEmpresa>(sessao_, mensagens_);
}

std::unique_ptr<IImportarPlanoParaGrupoEmpresa> TImportarPlanoParaGrupoEmpresaFactory::PlanoEspecifico() {
    return std::make_unique<TImportarPlanoEspecificoParaGrupoEmpresa>(sessao_, mensagens_);
}

std::unique_ptr<IImportarPlanoParaGrupoEmpresa>
ServicoImportacaoPlanoGrupoEmpresa(int tipo, fw::Sessao& sessao, fw::TnControleMensagem& mensagens) {
    auto fabrica = TImportarPlanoParaGrupoEmpresaFactory::New(sessao, mensagens);
    // The cast checks no range: 0 and 1 match a case, while 2 or -1 matches neither, leaves the
    // switch and ends in the null return, so the caller must test the result.
    switch (static_cast<TipoImportacaoPlanoGrupoEmpresa>(tipo)) {
    case TipoImportacaoPlanoGrupoEmpresa::PlanoPadrao:
        return fabrica->PlanoPadrao();
    case TipoImportacaoPlanoGrupoEmpresa::PlanoEspecifico:
        return fabrica->PlanoEspecifico();
    }
    return nullptr;
}

} // namespace vorn
