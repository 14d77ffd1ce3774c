#pragma once
// "Lançamentos Contábeis Programados": posts journal entries from a programmed entry (a template of entry
// lines per company) and has each one replicated over a period by the session's programmed-entry
// controller. On a desktop screen the process sets up the controller and opens the entry screen on the
// entries that came from programmed entries, where the user posts them; in the web it builds one entry per
// template line itself, with the overrides given, and saves all of them, replicas included, in one
// database transaction.

#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDMLctoCtb;

class TVornDPLancamentoProgramado : public fw::TnDMPowerParam {
public:
    explicit TVornDPLancamentoProgramado(fw::Sessao& sessao);
    ~TVornDPLancamentoProgramado() override;

    void DataModuleDestroy() override;

    // The batch, entry type and document number items are open for the selected company's options.
    bool HabilitarParametroLote();
    bool HabilitarTipoLcto();
    bool HabilitarNumeroDocumento();
    // Hands the posting options to the programmed-entry controller.
    void ControleLctoProgramado();
    // The entry screen of the desktop run (entries that came from programmed entries); nullptr in the web.
    TVornDMLctoCtb* DMLctoCtbTe() { return FDMLctoCtbTe; }

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void GerarLancamentos();
    void CriarDetalhe();

    fw::PtrDM FDMLctoCtbTePtr;
    TVornDMLctoCtb* FDMLctoCtbTe = nullptr;
};

} // namespace vorn
