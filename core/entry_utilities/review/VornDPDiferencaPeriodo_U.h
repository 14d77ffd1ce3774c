#pragma once
// The lists of where the debits and credits of the selected company's entries in the working period differ,
// by day, by user or by lot: the rows of the framework's difference module, and for a chosen row the list of
// that day's entries (TVornDPListaLctoCtb), after which the list runs again so corrections show at once.

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPDiferencaPeriodo : public fw::TnDMPowerParam {
public:
    // What tells the three lists apart.
    struct Tipo {
        int tipoDiferenca = 1;
        // The module's and the entry list's instance tag.
        std::string tag;
        // The row's column that narrows the entry list, its parameter there and the title's text; empty for
        // the day list.
        std::string coluna;
        std::string parametro;
        std::string titulo;
    };

    TVornDPDiferencaPeriodo(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao, Tipo tipo);

    std::string PegarVerificaSelecao() const override;
    std::vector<std::string> PegarRelatorios() const override;

    // The entries of the current row ("Diferença", Ctrl+Enter, a double click); nothing on an empty list.
    void AbrirLancamentos();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    Tipo tipo_;
    bool porEstab_ = false;
};

} // namespace vorn
