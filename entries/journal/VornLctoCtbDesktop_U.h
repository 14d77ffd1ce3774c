#pragma once
// The entry-screen strategy of the desktop program: what the base leaves open, answered for a window shown
// to a user. The window is the framework's maintenance form of the module, decorated when it is built
// (TVornFrmLctoCtb): the origin-key and editing-status labels beside the entry key, the parent-account and
// balance lines beside each account, and the typing check offered when it closes.

#include "entries/journal/VornLctoCtb_U.h"

#include <string>

namespace fw {
class TnControle;
class TnFrmCadastro;
} // namespace fw

namespace vorn {

class TnLctoCtbDesktop : public TnLctoCtb {
public:
    void DataModuleCreate() override {}
    // Besides the base's: origin "CB" for a typed entry, and the selected establishment on a new one.
    void ConfigurarAutoValorInterno(fw::TnClientDataSet& ds) override;
    // The row's company and establishment.
    FiltroProdutor FiltroSQLEhProdutor() override;
    bool PodeConfigurarVisualOrEhHttpExe() override;
    bool EhClientDataSetInsert() override;
    void RefreshDifTransacao() override {}
    bool VerificarChaveConfigIFRS(const std::string& chave) override;

    // Hides the company, hooks account, key and transaction typing, and shows the transaction, the entry
    // type and the programmed entry by the company's options.
    void DepoisConfigurar() override;
    // The enabling and visibility rules of the current entry, once its form exists.
    void ConfigurarCampo(fw::TnField& campo) override;
    void ConfigurarSPED() override;
    // Typing an entry key or a transaction number while editing jumps to that entry.
    void nClientDataSetTRANSCTBSetText(fw::TnField& campo, const std::string& texto) override;
    void nClientDataSetCHAVELCTOCTBSetText(fw::TnField& campo, const std::string& texto) override;
    void AlterarStatus(TnStatusLctoCtb status) override;
    void ExibeSaldos() override;
    void nClientDataSetCONTACTBChange(fw::TnField& campo) override;
    // The occurrence date of a late entry (origin "XX"), asked on a screen shown to a user.
    // The entry's participants; a side whose account changed since the entry was read loses its own.

    // The text that tells which document of another module the current entry came from.
    std::string TextoChaveOrigem();
    // The form's controls (TVornFrmLctoCtb calls these).
    virtual void CriarControlesTela(fw::TnFrmCadastro& form);
    // True when the form may close; offers the check of the entries typed since it was opened.
    bool VerificarConferenciaAoFechar();

private:
    void AplicarRegrasTelaLctoCtb();
    void ExibeTitulo(bool debito);
    void ExibeSaldo(bool debito);
    fw::TnFrmCadastro* Form();
    fw::TnControle* Controle(const char* nome);
    // Cancels the pending edit and moves to the entry of that key, fetching it from the period when it is
    // not loaded; tells the user when it is not found.
    void PularParaLctoCtb(int empresa, std::int64_t chave);
};

} // namespace vorn
