#pragma once
// Maintenance screen of the selected company's journal-entry lots (LOTECTB): a description, the date window
// of its entries, the total the batch should sum to and whether it is still open. Deleting a lot deletes
// its entries through the journal-entry delete service, in the same transaction: all of them and the lot,
// or nothing.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDMLoteCtb : public fw::TnDMClientDataSet {
public:
    TVornDMLoteCtb(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // Whether the current row's company (else the selected one) uses lots: it has no accounting
    // configuration row, or its UTILLOTE is "1" or empty.
    bool UsaLote();
    // Whether that company records entry origins (INFORMAORIGEMLCTOCTB "1").
    bool InformaOrigem();
    // Opens the entries-and-totals screen of the current lot.
    void ConsultarLote();

    // "InformaOrigem": the company records origins and the lot has no entries; "TemLoteLancamentos".
    nlohmann::json PegarJsonConfigExtra() const override;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    struct TGanchoExclusaoLoteCtb;
    void GarantirGanchoExclusao();
    // Deletes the lot's entries, inside the apply of the lot's delete.
    void ExcluirLctosDoLote(int empresa, std::int64_t lote);
    void LerConfigEmpresa();
    int EmpresaAtual() const;

    int FEmpresaConfig = -1;
    bool FUsaLote = true;
    bool FInformaOrigem = false;
};

} // namespace vorn
