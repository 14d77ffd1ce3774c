#pragma once
// The lookup of the accounts read from an ECD file in the previous-chart maintenance, from which the user
// picks a previous-chart account. It holds no table: it lists what it is given, in memory, and is empty
// again whenever it is opened.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {
class TnClientDataSet;
}

namespace vorn::ecd {

class TVornDCAjustarApelidoPlanoEspec : public fw::TnDCClientDataSet {
public:
    explicit TVornDCAjustarApelidoPlanoEspec(fw::Sessao& sessao);

    // Fills the lookup from an ordered list of the file's accounts (fields REGISTRO, DATA, NATUREZA, TIPO,
    // NIVEL, ORDENACAO, CLASSIFICACAO, CLASSIFICACAOANT, DESCRICAO), in its order, numbered from 1; the
    // cursor ends on the first row. The current account's description is accepted and not used.
    void Listar(fw::TnClientDataSet& contas, const std::string& descricao = {});

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // The list stays as it was filled.
    void Refresh() override {}

protected:
    void DepoisConfigurar() override;

private:
    bool listando_ = false;
};

} // namespace vorn::ecd
