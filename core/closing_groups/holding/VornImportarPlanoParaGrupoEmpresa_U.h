#pragma once
// The two chart imports into a group chart. Both refuse a group chart that already has accounts and a source
// whose first-group mask differs from the group chart's, then copy every account in one statement.

#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaInterfaces_U.h"

#include <string>

namespace vorn {

// What the two imports share; each names its source.
class TImportarPlanoParaGrupoEmpresaBase : public IImportarPlanoParaGrupoEmpresa {
public:
    TImportarPlanoParaGrupoEmpresaBase(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}
    void Importar(int codigoPlanoGrupoEmpresa, int codigo) final;

protected:
    struct Origem {
        const char* tabelaCfg;   // holds MASCGRUPO1
        const char* tabelaPlano; // holds the accounts
        const char* coluna;      // the source's key in both
        const char* msgMascara;  // the refusal of a different mask
    };
    virtual Origem PegarOrigem() const = 0;

private:
    void Executar(int planoGrupo, int codigo);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
};

class TImportarPlanoPadraoParaGrupoEmpresa : public TImportarPlanoParaGrupoEmpresaBase {
public:
    using TImportarPlanoParaGrupoEmpresaBase::TImportarPlanoParaGrupoEmpresaBase;

protected:
    Origem PegarOrigem() const override;
};

class TImportarPlanoEspecificoParaGrupoEmpresa : public TImportarPlanoParaGrupoEmpresaBase {
public:
    using TImportarPlanoParaGrupoEmpresaBase::TImportarPlanoParaGrupoEmpresaBase;

protected:
    Origem PegarOrigem() const override;
};

inline constexpr const char* kMsgImportarPlanoGrupoComContas =
    "Já existem contas cadastradas podendo duplicar o mesmo!";
inline constexpr const char* kMsgImportarPlanoGrupoMascaraPadrao =
    "A máscara do plano do grupo de empresas está diferente do plano padrão selecionado!";
inline constexpr const char* kMsgImportarPlanoGrupoMascaraEspec =
    "A máscara do plano do grupo de empresas está diferente do plano específico da empresa selecionada!";
inline constexpr const char* kMsgImportarPlanoGrupoFalha =
    "Não foi possivel importar o plano! Mensagem original: ";
inline constexpr const char* kMsgImportarPlanoGrupoSucesso = "Processo finalizado com sucesso!";

} // namespace vorn
