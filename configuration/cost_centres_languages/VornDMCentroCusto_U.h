#pragma once
// Maintenance screen of a company's cost centres (CENTROCUSTO): a hierarchy like a small chart of accounts,
// classified by the masks of the company's cost-centre configuration and kept sound by the classification
// checker. The names per language are a detail page.

#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"
#include "framework/accounting/TnCustomClassification.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class TVornDMCentroCusto : public fw::TnDMClientDataSet {
public:
    TVornDMCentroCusto(fw::Sessao& s, const fw::DeclaracaoTela& d);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

    // Settings of the current row's company, read once per company.
    bool UsaCentroCusto();
    // nullopt when the company does not use cost centres or has no configuration.
    const std::optional<MascarasGrupos>& MascGrupos();
    // The mask of group 1..9; empty outside 1..9 or without masks.
    std::string GetMask(int grupo);
    // The editor's text after a typed character: digits, '.' and ',' follow the mask of the group named by
    // the text's first digit (group 1 when it starts with no digit); other keys leave it alone.
    std::string ClassifContaDoKeyUp(char32_t tecla, std::string_view texto);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void LimparChaveConfig() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void CarregarCacheEmpresa();
    void ClassificacaoDigitada(fw::TnField& campo, const std::string& texto);
    void ChecarClassificacaoAoPostar();
    void SincronizarAposPostar();
    void ChecarExclusao();

    std::optional<std::string> empresaCache_;
    bool usaCentroCusto_ = false;
    std::optional<MascarasGrupos> mascaras_;
    fw::TnClassification classificacao_;
    // Drops the checker updates still waiting for a commit when the screen goes first.
    fw::DonoDepoisConfirmar donoDepoisConfirmar_;
    std::optional<std::string> classifAntesEdicao_;
};

} // namespace vorn
