#pragma once
// The two chart kinds of a relation to a group chart: a standard chart (PLANOGRUPOEMPRELACPADRAO) and one
// company's chart (PLANOGRUPOEMPRELACESPEC). A company account whose code is also in the company's standard
// chart is listed but may not be edited: its relation is the standard chart's.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

#include <string>

namespace vorn {

class TnGrupoEmpresaRelacionarPlanoBase : public IGrupoEmpresaRelacionarPlano {
public:
    explicit TnGrupoEmpresaRelacionarPlanoBase(TRecParams params) : FRecParams(std::move(params)) {}

    ComandoRelacao GetSQLPlano() const override;
    std::string GetSqlGravar(TTipoAlteracaoRelacao tipo) const override;
    std::vector<fw::Variant> ValoresGravar(TTipoAlteracaoRelacao tipo, const fw::Variant& conta,
                                           const fw::Variant& plano,
                                           const fw::Variant& contaGrupo) const override;

protected:
    // The chart's select up to its key condition "PP.<key> = :pChave".
    virtual std::string SelectPlano() const = 0;
    virtual std::string TabelaRelacao() const = 0;
    virtual std::string CampoChaveRelacao() const = 0;
    virtual std::string CampoContaRelacao() const = 0;
    virtual int ValorChave() const = 0;

    TRecParams FRecParams;
};

class TnGrupoEmpresaRelacionarPlanoPadrao : public TnGrupoEmpresaRelacionarPlanoBase {
public:
    using TnGrupoEmpresaRelacionarPlanoBase::TnGrupoEmpresaRelacionarPlanoBase;

protected:
    std::string SelectPlano() const override;
    std::string TabelaRelacao() const override { return "PLANOGRUPOEMPRELACPADRAO"; }
    std::string CampoChaveRelacao() const override { return "CODIGOPADRAO"; }
    std::string CampoContaRelacao() const override { return "CONTACTBPADRAO"; }
    int ValorChave() const override { return FRecParams.CodigoPlanoPadrao; }
};

class TnGrupoEmpresaRelacionarPlanoEspecifico : public TnGrupoEmpresaRelacionarPlanoBase {
public:
    using TnGrupoEmpresaRelacionarPlanoBase::TnGrupoEmpresaRelacionarPlanoBase;

protected:
    std::string SelectPlano() const override;
    std::string TabelaRelacao() const override { return "PLANOGRUPOEMPRELACESPEC"; }
    std::string CampoChaveRelacao() const override { return "CODIGOEMPRESA"; }
    std::string CampoContaRelacao() const override { return "CONTACTB"; }
    int ValorChave() const override { return FRecParams.CodigoEmpresa; }
};

} // namespace vorn
