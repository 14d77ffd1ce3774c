#pragma once
// The family of result screens that show one grid tab per company of a consultation (income statement,
// balance sheet, movement trial balance, card-platform sales and receipts). The process publishes each
// company's dataset ("LstCds") and grid ("Grid" + code) and then runs "actConfigurarCxGrid"; the screen
// keeps one tab per company code, in code order, applies its column rule and, where the member has one, the
// double click that opens the ledger of the row's account.

#include "framework/dm/TelasResultado.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class TnActAbrirProcesso;
class TnClientDataSet;
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

// What opens the ledger from a tab row, all as text: the alias/value pairs handed to the ledger.
struct TnRegistroRazaoAba {
    std::string empresa;
    std::string estab;
    std::string conta;
    std::string dataInicial;
    std::string dataFinal;
    // The balance type (income statement, trial balance); empty for the balance sheet.
    std::string tipoSaldo;

    std::vector<std::pair<std::string, std::string>> Pares() const;
};

class TnTelaAbasEmpresa : public fw::TnTelaResultado {
public:
    struct Aba {
        int empresa = 0;
        std::string caption;
        // The published result the tab shows ("Cds" + code).
        std::string resultado;
        fw::TnClientDataSet* dados = nullptr;
        std::shared_ptr<fw::TnGerentecxGrid> grade;
        // Columns kept out of the user's column customisation.
        std::set<std::string> naoCustomizaveis;
        bool visivel = false;
    };

    explicit TnTelaAbasEmpresa(fw::TnDMPowerParam& processo);
    ~TnTelaAbasEmpresa() override;

    void Configurar() override;
    nlohmann::json Declaracao() const override;
    const fw::TnGerentecxGrid* Grade(std::string_view resultado) const override;

    // Builds or refreshes the tabs from what the process published.
    void ConfigurarAbas();
    // The tabs shown, in code order.
    std::vector<const Aba*> AbasVisiveis() const;
    // The tab of a company; null when the screen never made one.
    const Aba* AbaDaEmpresa(int empresa) const;
    // "Empresa 7 - Nome" + the member's ending; the name part is left out when the establishment 1 of the
    // company has no trade name.
    virtual std::string CaptionAba(int empresa) const;

    // A double click on a row of a company's tab (its grid is on the row); false when nothing opened.
    bool DuploClique(int empresa, int recNo, std::string_view campo);

protected:
    // "     " for the statements and the trial balance; nothing for the card-platform views.
    virtual std::string FimCaption() const { return "     "; }
    // The member's column rule on a tab's grid.
    virtual void AplicarRegraColunas(Aba&) {}
    // Shows and offers in the customisation, or hides and keeps out of it, the named columns the tab has.
    static void VisivelColunas(Aba& aba, std::initializer_list<std::string_view> campos, bool visivel,
                               bool customizavel);
    // Whether the tab's columns fit their width (off for the statements).
    virtual bool AutoLargura() const { return false; }
    // The ledger the row opens; none when the member has no drill-down or the row opens nothing.
    virtual std::optional<TnRegistroRazaoAba> RegistroRazao(const Aba&, fw::TnClientDataSet&,
                                                            std::string_view) {
        return std::nullopt;
    }
    // The process's row action a browser runs on a double click; empty for none.
    virtual std::string AcaoDuploClique() const { return {}; }
    // The text of a panel item, as its editor shows it.
    std::string TextoItem(std::string_view alias) const;

private:
    void PrepararAba(Aba& aba, fw::TnClientDataSet& dados);
    void AbrirRazao(int empresa, fw::TnClientDataSet& ds, std::string_view campo);

    std::map<int, Aba> FAbas;
    std::unique_ptr<fw::TnActAbrirProcesso> FAcaoRazao;
    bool abriu_ = false;
};

} // namespace vorn
