#pragma once
// Elimination values of a business group's consolidation, per month: the owner row (company and group
// account whose value is eliminated) and its counterpart rows (the other companies' accounts and values).
// Only the group's members in the month are offered as companies. The owner screen's action
// "nActListarValorEliminacao" lists the current counterpart row's value to eliminate.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDMValorEliminadoEmpDetentora : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The member companies of the row's group in the row's month, "1,2"; empty when there is none.
    std::string ListaEmpresaGrupoEmpresarial();
    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;
    void DataModuleDestroy() override;

protected:
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
    void DepoisConfigurar() override;
};

class TVornDMValorEliminadoEmpContraparte : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void ValidarDado() override;
};

inline constexpr const char* kAcaoListarValorEliminacao = "nActListarValorEliminacao";
inline constexpr const char* kClasseListarValorEliminacao = "TVornDPListarValorEliminacaoEmpContraparte";
inline constexpr std::string_view kMsgSemContraparteEliminacao =
    "Selecione a empresa contraparte cujo valor de eliminação será listado.";
inline constexpr std::string_view kMsgContaEliminacaoAnalitica =
    "É permitido informar apenas contas do tipo analítica!";
inline constexpr std::string_view kMsgEliminacaoJaContraparte =
    "Já existe um valor de eliminação cadastrado para esta empresa e conta contábil informada!";
inline constexpr std::string_view kMsgEliminacaoDuplicada =
    "Já existe um lançamento com mesma Competência, Grupo Empresarial, Empresa e Conta!";

} // namespace vorn
