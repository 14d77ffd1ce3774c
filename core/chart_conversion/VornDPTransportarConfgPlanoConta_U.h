#pragma once
// "Transportar / Sincronizar Configurações entre Plano de Contas": the configurations that hang on the
// accounts of one chart (standard or a company's) carried to another: the statement links of the accounts,
// history groups, audit rules, indices, revenues and account definitions. Transport adds what the destination
// lacks; synchronisation empties the destination's and copies the source's. Accounts are matched by code;
// no account is created. One transaction, each statement kind and section in a savepoint of its own, so a
// failing one is reported and the others stay; the session's selected company is not touched.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPTransportarConfgPlanoConta : public fw::TnDMPowerParam {
public:
    explicit TVornDPTransportarConfgPlanoConta(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    struct Lado {
        bool padrao = true; // a standard chart, else a company
        int codigo = 0;
    };
    void Demonstrativo(int tipo);
    void Secao(std::size_t indice);

    int FTipoProcesso = 1;
    std::string FMsg;
    Lado origem_;
    Lado destino_;
    int origemDado_ = 1;
};

} // namespace vorn
