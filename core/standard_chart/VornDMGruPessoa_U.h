#pragma once
// Client and supplier groups: each reserves one interval of reduced codes for client accounts and one for
// supplier accounts, the same for every company. A new group hands every person a client and a supplier
// code right away (persons of one CNPJ root share them), unless the codes are typed by hand to match the
// older edition (OPCAOSISTEMA.USAINTEGRACAODOSWIN).

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string_view>

namespace vorn {

namespace msgGrupoPessoa {
inline constexpr std::string_view VornSCfgPlanoEspecValIntCliCodifEspec =
    "Já existem contas de clientes reservadas de {} a {}: o intervalo de contas de clientes deve "
    "compreendê-las!";
inline constexpr std::string_view VornSCfgPlanoEspecValIntForCodifEspec =
    "Já existem contas de fornecedores reservadas de {} a {}: o intervalo de contas de fornecedores deve "
    "compreendê-las!";
inline constexpr std::string_view VornSIntervaloGrupoEsgotado =
    "O intervalo de contas de {} do grupo {} ({} a {}) não tem código livre para a pessoa {}: amplie o "
    "intervalo antes de incluir o grupo!";
} // namespace msgGrupoPessoa

// The codes are handed out automatically unless the option says they are typed by hand ("1"); an empty
// option hands out nothing either.
bool ReservaAutomaticaContasPessoa(fw::Sessao& sessao);

class TVornDMGruPessoa : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;

private:
    void PreencherIntervalosPadrao();
    void ValidarIntervalos();
    void ValidarCodigosEmUso();
    void ReservarContas(const fw::Alteracao& alteracao);
};

} // namespace vorn
