#pragma once
// Imports journal entries, and optionally their cost-centre lines, from a text file described by import
// layouts (framework/dm/TnGerenteImportacao.h; the layout format is in the README). Every record goes
// through the module of its layout in import mode, so the entry and managerial rules apply to it; a
// refused record is listed with its line number and reason. Without "Permitir erros" the whole import is
// one transaction and any refused record writes nothing; with it, the records that pass are written.
//
// With a managerial layout, a managerial record belongs to the entry record read just before it: its fields
// of kind Lcto take that entry's values (its key once posted), and its account is the entry's credit account
// when its nature is -1, else the debit account. A line whose key (company, entry, nature, cost centre) was
// already read is updated, not duplicated. The lines are saved after their entries, in the same transaction.
//
// The records are written in chunks inside that transaction (fw::GravacaoEmLotes), the stored balances of
// each chunk with one grouped write, so a file of any size holds one chunk in memory.

#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstddef>

namespace fw {
class TnGerenteImportacao;
class TnItemImportacao;
} // namespace fw

namespace vorn {

class TVornDPImportarContabil : public fw::TnDMPowerParam {
public:
    explicit TVornDPImportarContabil(fw::Sessao& sessao);
    // Entries a chunk writes at once.
    void SetLinhasPorLote(std::size_t linhas) { linhasPorLote_ = linhas; }

protected:
    void ExecutarProcesso() override;

private:
    void ImportarGerencial(fw::TnGerenteImportacao& gerente, fw::GravacaoEmLotes& lotes);
    void ConferirErros(fw::TnItemImportacao& item) const;
    bool permitirErros_ = false;
    std::size_t linhasPorLote_ = fw::GravacaoEmLotes::kLinhasPorLotePadrao;
};

} // namespace vorn
