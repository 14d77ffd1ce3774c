#pragma once
// A plain grid over a TnClientDataSet: columns, read-only flag and a style per row, rendered to JSON. The
// column logic is TnGerenteColunas, shared with TnGerentecxGrid. The dataset must outlive the grid.

#include "framework/dm/TnControle.h"
#include "framework/dm/TnGerenteColunas.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {

class TnGerenteDBGrid : public TnControle {
public:
    TnGerenteDBGrid(std::string nome, TnClientDataSet& ds);

    TnClientDataSet& DataSet() const { return colunas_.DataSet(); }
    TnGerenteColunas& Colunas() { return colunas_; }
    const TnGerenteColunas& Colunas() const { return colunas_; }

    void ConfigurarGridFields(bool criarColunas, bool seguirVisibilidade) {
        colunas_.ConfigurarDeCampos(criarColunas, seguirVisibilidade);
    }
    void SetSomenteLeitura(bool v) { SetReadOnly(v); }
    void SetDoOnGetContentStyle(TnGerenteColunas::EstiloLinha fn) { estilo_ = std::move(fn); }

    nlohmann::json LinhasJson(std::size_t offset, std::size_t quantidade) const {
        return colunas_.LinhasJson(offset, quantidade, estilo_);
    }

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    TnGerenteColunas colunas_;
    TnGerenteColunas::EstiloLinha estilo_;
};

} // namespace fw
