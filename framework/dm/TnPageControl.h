#pragma once
// A page control: tab sheets as child controls, the active tab, and the details it shows as tabs. A detail
// is declared here (its class, the master's and the detail's link fields, tab name and title); the detail
// module itself is created by TnDMClientDataSet::CriarDetalhe, and the form puts its grid on the tab.

#include "framework/dm/TnControle.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct InfoDetalhe {
    std::string classe;
    std::vector<std::string> camposMestre;
    std::vector<std::string> camposDetalhe;
    std::string nome;   // the tab's name
    std::string titulo; // the tab's caption
};

class TnPageControl : public TnControle {
public:
    explicit TnPageControl(std::string nome);

    // A tab sheet at the end. Raises ENError when the name is used in the tree.
    TnControle& CriarTab(std::string nome, std::string caption);
    // The tab sheets, in order.
    std::vector<TnControle*> Tabs() const;
    // Raises ENError naming an unknown tab.
    void SetTabAtiva(std::string_view nome);
    // The first tab while none was chosen; empty without tabs.
    std::string TabAtiva() const;

    // Records a detail ("A;B" link fields, same count on both sides, camposDetalhe empty for the same
    // names). Raises ENError on counts that differ, no link field, or a name already declared.
    const InfoDetalhe& AddInfoDetalhe(std::string classe, std::string_view camposMestre,
                                      std::string_view camposDetalhe, std::string nome, std::string titulo);
    const std::vector<InfoDetalhe>& Detalhes() const { return detalhes_; }
    // The tab of a declared detail (by its name), created when missing.
    TnControle& CriarDetalheEmPage(std::string_view nome);

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    std::string tabAtiva_;
    std::vector<InfoDetalhe> detalhes_;
};

} // namespace fw
