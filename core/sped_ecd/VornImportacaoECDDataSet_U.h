#pragma once
// The working dataset of the wizard's ECD import: one row per I050 account of the file, its place in the
// file's chart tree, the classification and nature the import gives it and the company account it maps to.

#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"

namespace vorn::ecd {

// Names of the 17 fields, in order.
inline constexpr const char* kCamposDataSetECD[] = {
    "CodigoEmpresa", "CodigoEstab",     "Ordem",   "Nivel",         "Cod_Cta",
    "Cod_Cta_Sup",   "Ind_Cta",         "Cta",     "Classificacao", "NaturezaConta",
    "ContaCtb",      "Operacao",        "Cod_Agl", "ControleStyle", "ContaCtbOriginal",
    "CodigoPadrao",  "GravouPlanoEspec"};

class TVornImportacaoECDDataSet final : public IDataSetECD {
public:
    static std::shared_ptr<IDataSetECD> New() { return std::make_shared<TVornImportacaoECDDataSet>(); }

    IDataSetECD& Inicializar(fw::TnClientDataSet& ds) override;
    IDataSetECD& CriarCampos() override;
    IDataSetECD& CamposSomenteLeitura(bool contaCtb) override;

private:
    fw::TnClientDataSet* FCds = nullptr;
};

} // namespace vorn::ecd
