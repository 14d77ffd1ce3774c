#pragma once
// Maintenance screen of the accounts of a business group's chart (PLANOGRUPOEMPRESACONTAS): reduced code,
// classification laid out by the chart's mask, description and type, with the checks of a hierarchical
// chart; it opens the imports of a whole standard or company chart into an empty group chart.

#include "framework/accounting/TnCustomClassification.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>

namespace vorn {

class TVornDMPlanoGrupoEmpresaContas : public fw::TnDMClientDataSet {
public:
    TVornDMPlanoGrupoEmpresaContas(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

    // The mask of the chart last loaded; empty when it has none.
    const std::string& MascaraPlano() const { return mascaraPlano_; }
    // Key-up in the classification box: the box's text after the key.
    std::string ClassifContaDoKeyUp(std::uint16_t teclaVirtual, std::string_view texto) const;

protected:
    void DepoisConfigurar() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void CriarAcoesImportacao();
    void LigarEventos();
    void CarregarMascara();
    void ClassificacaoDigitada(fw::TnField& campo, const std::string& texto);
    void ChecarAoPostar();
    void SincronizarAposPostar();
    void ChecarExclusao();
    fw::TnClassification::Chaves ChavesLinha();

    fw::TnClassification classificacao_;
    std::string mascaraPlano_;
    std::optional<std::string> planoMascara_; // the chart whose mask was last read
    std::optional<std::string> classifAntesEdicao_;
    fw::DonoDepoisConfirmar donoDepoisConfirmar_;
};

} // namespace vorn
