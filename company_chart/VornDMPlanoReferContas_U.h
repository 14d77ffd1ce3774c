#pragma once
// The accounts of a referential chart (PLANOREFERCONTAS): a hierarchy ordered and totalled by CLASSIFCONTA,
// typed under the chart's mask. The classification checker keeps it whole: a free classification under an
// existing title, first-level accounts titles, and a title with subordinates neither moved, turned analytic
// nor deleted. An account the company or standard charts link to stays.

#include "framework/accounting/TnCustomClassification.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDMPlanoReferContas : public fw::TnDMClientDataSet {
public:
    TVornDMPlanoReferContas(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // The classification after typing `tecla` into `texto` under the chart's mask; other keys leave it.
    std::string ClassifContaDoKeyUp(char32_t tecla, std::string_view texto);

protected:
    void DepoisConfigurar() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    std::string MascaraDoPlano();
    void ChecarAoPostar();
    void SincronizarAposPostar();
    void ChecarExclusao();

    fw::TnClassification classificacao_;
    std::optional<std::string> classifAntesEdicao_;
    std::map<std::int64_t, std::string> mascaras_; // by chart, read when first needed
};

// The referential accounts lookup: its description is the referential code, four blanks and the
// description.
class TVornDCPlanoReferContas : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    void ConfigurarCampo(fw::TnField& campo) override;
};

} // namespace vorn
