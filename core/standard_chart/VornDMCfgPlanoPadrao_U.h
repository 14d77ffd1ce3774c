#pragma once
// Maintenance screen of a standard chart's configuration (CFGPLANOPADRAO): the range of its account codes,
// the mask, nature and type of its nine groups, its statement plans, the client/supplier person group
// with the classifications of client and supplier accounts, and the referential chart.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

class TVornDMCfgPlanoPadrao : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // MASCGRUPOn of the current row for the group named by the text's first character; empty when it
    // begins with no group digit.
    std::string PegarMascaraGrupo(std::string_view texto);

    // The client and supplier account ranges of the row's person group (0..0 when it has none), read once
    // per group.
    std::int64_t GetIntervaloMinCli();
    std::int64_t GetIntervaloMaxCli();
    std::int64_t GetIntervaloMinFor();
    std::int64_t GetIntervaloMaxFor();

    // Key-up in the classification boxes: the box's text after the key.
    std::string ClassifClienteDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto);
    std::string ClassifFornecedorDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto);

    // Whether the user chose to restore the saved account links of the new DRE plan.
    bool RecuperarRelacionamentoDRE() const { return recuperarRelacionamentoDRE_; }

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void LimparChaveConfig() override;

    // The questions about the changed statement plans of a saved chart, asked before it is saved.
    virtual void ConfirmarAlteracaoDemonstrativos();
    // A saved chart's changed statement plans go into its accounts and the companies following it.
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SetRecuperarRelacionamentoDRE(bool valor) { recuperarRelacionamentoDRE_ = valor; }

private:
    bool Interativo() const;
    struct IntervalosGruPessoa {
        std::int64_t minCli = 0;
        std::int64_t maxCli = 0;
        std::int64_t minFor = 0;
        std::int64_t maxFor = 0;
    };

    const IntervalosGruPessoa& Intervalos();
    void LimparClassificacoes();
    void ValidarGrupoPessoa();
    void ValidarIntervalos();
    void ValidarClassificacoes();
    void ValidarIntervaloContasGravado();
    std::string EmpresasComMovimentoCliFor();

    std::string chaveGruPessoa_;
    IntervalosGruPessoa intervalos_;
    bool recuperarRelacionamentoDRE_ = false;
};

// The message of a person group whose client and supplier ranges are all empty.
inline constexpr std::string_view kMsgGruPessoaSemIntervalos =
    "O grupo de clientes/fornecedores não tem intervalos de contas definidos! Informe os intervalos no "
    "cadastro do grupo ou escolha outro grupo.";

} // namespace vorn
