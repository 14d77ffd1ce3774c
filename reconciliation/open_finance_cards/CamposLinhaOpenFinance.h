#pragma once
// What the Open Finance card and investment line registers share: the key and reconciliation fields, and
// the rule that an amount is stored positive, its nature saying debit or credit.

#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

inline constexpr int kOrigemDigitadaOpenFinance = 2;
inline constexpr int kOrigemImportadaOpenFinance = 3;

// CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO (captioned `captionData`) and SEQLCTO.
std::vector<fw::CampoTela> CamposChaveLinhaOpenFinance(std::string captionEstab, std::string captionConta,
                                                       std::string captionData);
// IDENTIFLCTO.
fw::CampoTela CampoIdentificadorLinhaOpenFinance();
// NATURLCTO ("Débito=1", "Crédito=-1") with its default and VALORLCTO (`obrigatorio` on the screen).
fw::CampoTela CampoNaturezaLinhaOpenFinance(std::optional<int> padrao);
fw::CampoTela CampoValorLinhaOpenFinance(bool obrigatorio);
// CONCILLCTOCTB, CHAVELCTOCTB and ORIGEMDADO: set by the importers and the reconciliation, never typed.
std::vector<fw::CampoTela> CamposConciliacaoLinhaOpenFinance();

// A card or investment line: the amount is positive.
class TVornDMOpenFinanceLinha : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
