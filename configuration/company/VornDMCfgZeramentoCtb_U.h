#pragma once
// Maintenance screen of a company's closing configuration (CFGZERAMENTOCTB, one row per company): how the
// year-end entries zero the result accounts. Only result groups of the company chart (type 3) may be
// zeroed; the result-account history belongs to single entries.

#include "framework/dm/TnDMClientDataSet.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class TVornDMCfgZeramentoCtb : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // {"TipoGrupo1EhTipo3": bool, ... "TipoGrupo9EhTipo3": bool}: the groups whose switch is editable.
    nlohmann::json PegarJsonConfigExtra() const override;

    // Whether the group column ("TIPOGRUPO1" .. "TIPOGRUPO9") of the company's chart configuration is 3:
    // the company of the current row, else the selected one, else the session's global "gCodigoEmpresa".
    // False for any other name.
    bool UsaTipoGrupo3(std::string_view campo) const;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void LimparChaveConfig() override;

private:
    // The group types of the company's chart; cached per company.
    const std::array<int, 9>& TiposGrupo(int empresa) const;
    int EmpresaAtual() const;
    void ConfigurarCampos();
    void PreencherAutomaticos();
    void ValidarContrapartida();
    void ValidarOutrasClassificacoes();

    mutable std::optional<int> empresaCache_;
    mutable std::array<int, 9> tiposCache_{};
};

} // namespace vorn
