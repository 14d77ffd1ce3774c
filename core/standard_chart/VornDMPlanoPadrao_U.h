#pragma once
// Maintenance screen of the standard charts' accounts (PLANOPADRAO): the chart-configuration cache (range,
// group masks, natures and types), classification typing and formatting, the proposed balance nature, the
// tree checker, "Nova Conta no Grupo", the checks of a post (range, statement plans, fixed assets in the
// companies following the chart, analytic-to-synthetic with entries) and of a delete, and the delete of the
// same account from every company following the chart, in the saving transaction.

#include "framework/accounting/TnCustomClassification.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDMPlanoPadrao : public fw::TnDMClientDataSet {
public:
    TVornDMPlanoPadrao(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // {"Configuracoes": [...]}: every chart's statement plans, masks, natures and types.
    nlohmann::json PegarJsonConfigExtra() const override;

    // ---- Configuration of the current record's chart, read once per chart ----
    void CarregarCfgPlanoPadrao();
    void LimparCfgPlanoPadrao();
    // 0..0 for a chart without configuration.
    std::int64_t GetIntervaloMin();
    std::int64_t GetIntervaloMax();
    // Nine values, index 0 = group 1; nullopt for a chart without configuration.
    const std::optional<std::array<std::string, 9>>& GetMascGrupos();
    const std::optional<std::array<fw::Variant, 9>>& GetNatuGrupos();
    const std::optional<std::array<fw::Variant, 9>>& GetTipoGrupos();
    // Empty outside 1..9 or without masks.
    std::string MascaraDoGrupo(int grupo);
    // -1 when the classification names no group or the chart has no types.
    int TipoDoGrupo(std::string_view classificacao);

    // The editor's text after a typed character: digits and '.' / ',' follow the group's mask; a text that
    // does not begin with a digit stays as it is.
    std::string ClassifContaDoKeyUp(char32_t tecla, std::string_view texto);

    // "Nova Conta no Grupo" n: a new record with the group's next code.
    void NovaContaNoGrupo(int grupo);

    // The active company and the standard chart it follows (0: none).
    int CodigoEmpresa() const { return codigoEmpresa_; }
    int CodigoContaPadrao() const { return codigoContaPadrao_; }

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
    void LimparChaveConfig() override;
    bool DMAutoIncrementarCheck(fw::TnField& campo) override;

private:
    struct CfgPadrao {
        std::int64_t intervaloMin = 0;
        std::int64_t intervaloMax = 0;
        std::optional<std::array<std::string, 9>> mascaras;
        std::optional<std::array<fw::Variant, 9>> naturezas;
        std::optional<std::array<fw::Variant, 9>> tipos;
    };

    void LigarEventos();
    void LerPosicaoInicial();
    void ClassificacaoDigitada(fw::TnField& campo, const std::string& texto);
    void SugerirNaturezaSaldo();
    void HabilitarLinhasDemonstrativos();
    void ChecarClassificacaoAoPostar();
    void SincronizarClassificacaoAposPostar();
    void ChecarExclusao();
    std::vector<fw::Variant> EmpresasComAConta(const fw::Variant& padrao, const fw::Variant& conta);

    void ValidarIntervalo();
    void ValidarImobilizado();
    void ValidarMudancaTipo();

    std::int64_t ProximaContaDoGrupo(int grupo);

    CfgPadrao cfg_;
    std::optional<std::string> chaveCfg_;
    fw::TnUtilDemonstContabil demCtb_;
    fw::TnClassification classificacao_;
    // Drops the checker updates still waiting for a commit when the screen goes first.
    fw::DonoDepoisConfirmar donoDepoisConfirmar_;
    std::optional<std::string> classifAntesEdicao_;
    int codigoEmpresa_ = 0;
    int codigoContaPadrao_ = 0;
    bool autoContaDesligada_ = false;
};

} // namespace vorn
