#pragma once
// New accounts of a company chart through the chart's register (TVornDMPlanoEspec, reached by class name), so
// that its rules hold for an account an import or an integration creates as for a typed one: the group's
// mask and levels, the link fields, the company the user may see, the required fields and their sizes.
//
//   ContasNovasPlanoEspec plano(sessao, 1);
//   Transacao t(con);
//   plano.Incluir("Conta 100 da pessoa 7", {{"CONTACTB", Variant(100)}, {"CLASSIFCONTA",
//   Variant("1.1.2.01")},
//                                           {"TIPOCONTA", Variant(2)}, {"DESCRCONTA", Variant("Ana")}, ...});
//   t.Confirmar();

#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"

#include <string_view>

namespace fw {

class Sessao;
class TnClientDataSet;
class TnDMClientDataSet;

// The values an account an import creates takes in the register's fields the file does not give (calculation,
// balance control, quotation, fixed assets, charges, control kind, adjustments), each only while the field is
// empty: `sintetica` decides where the balance sheet shows it, `natureza` (the balance's nature, -1 or 1) the
// fixed-asset nature.
void CompletarContaImportada(TnClientDataSet& ds, bool sintetica, int natureza);

class ContasNovasPlanoEspec {
public:
    // Opens the register of the company's chart, in import mode, on no rows; the company is the selected one
    // while the register reads or saves. Raises EClasseNaoRegistrada when the module holding the register is
    // not loaded.
    ContasNovasPlanoEspec(Sessao& sessao, int empresa);
    ~ContasNovasPlanoEspec();
    ContasNovasPlanoEspec(const ContasNovasPlanoEspec&) = delete;
    ContasNovasPlanoEspec& operator=(const ContasNovasPlanoEspec&) = delete;

    // Posts and saves one account of the company, in the caller's transaction when one is open. The
    // classification (CLASSIFCONTA) goes in first, as typed text, so that the group's mask lays it out or
    // refuses it; the other values follow in the order given (a description before its nickname, a nature
    // after the classification that suggests one). A refusal raises ENError "<registro>: <field caption>:
    // <reason>" and leaves the register empty for the next account.
    void Incluir(std::string_view registro, const CamposValores& valores);

private:
    void Preencher(const CamposValores& valores);

    Sessao& sessao_;
    int empresa_;
    PtrDM modulo_;
    TnDMClientDataSet* plano_ = nullptr;
};

} // namespace fw
