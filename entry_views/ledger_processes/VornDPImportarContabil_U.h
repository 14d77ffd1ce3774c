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

#include "framework/dm/TnDMPowerParam.h"

namespace fw {
class TnGerenteImportacao;
class TnItemImportacao;
} // namespace fw

namespace vorn {

class TVornDPImportarContabil : public fw::TnDMPowerParam {
public:
    explicit TVornDPImportarContabil(fw::Sessao& sessao);

protected:
    void ExecutarProcesso() override;

private:
    void ImportarGerencial(fw::TnGerenteImportacao& gerente);
    void ConferirErros(fw::TnItemImportacao& item) const;
    bool permitirErros_ = false;
};

} // namespace vorn
