#pragma once
// The lists of where the debits and credits of the selected company's entries in the working period differ,
// by day, by user, by lot or by transaction: the rows of the framework's difference module, and for a chosen
// row the list of that day's entries (TVornDPListaLctoCtb), after which the list runs again so corrections
// show at once.

#include "framework/dm/TnDMPowerParam.h"

#include <optional>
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

    // The declaration the three lists share: company and establishment on the panel (and the row's column
    // for the user and lot lists), the difference rows, the selection they need; the list's own caption
    // and menu entry.
    static fw::DeclaracaoProcesso Declaracao(std::string caption, std::optional<fw::ItemParam> itemColuna,
                                             fw::EntradaMenu menu);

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
