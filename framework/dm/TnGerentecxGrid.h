#pragma once
// The grid manager: a grid control over a TnClientDataSet with the state a rich desktop grid keeps —
// columns, footer totals, bands, tabs, detail levels, flags for the navigator, grouping and search
// panels, a double-click handler and a style per row — rendered to JSON for the client. Nothing is drawn.
//
// The dataset is held by reference and must outlive the grid.

#include "framework/dm/TnControle.h"
#include "framework/dm/TnGerenteColunas.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnClientDataSet;

class TnGerentecxGrid : public TnControle {
public:
    using EstiloLinha = TnGerenteColunas::EstiloLinha;
    using EstiloCelula = TnGerenteColunas::EstiloCelula;
    // The dataset is on the clicked row.
    using DuploClique = std::function<void(TnClientDataSet&, const std::string& campo)>;
    // Whether the dataset's current row may be edited, focused or have its detail level opened.
    using RegraLinha = std::function<bool(TnClientDataSet&)>;

    struct Banda {
        std::string nome;
        std::string caption;
        bool negrito = false;
        bool visivel = true;
    };
    struct TabGrid {
        std::string nome;
        std::string caption;
        bool banded = false;
    };

    TnGerentecxGrid(std::string nome, TnClientDataSet& ds);

    TnClientDataSet& DataSet() const { return colunas_.DataSet(); }
    TnGerenteColunas& Colunas() { return colunas_; }
    const TnGerenteColunas& Colunas() const { return colunas_; }

    // ---- Columns ----
    // See TnGerenteColunas::ConfigurarDeCampos.
    void ConfigurarGridFields(bool criarColunas, bool seguirVisibilidade);
    void ColumnAutoWidth(bool ajustar) { autoWidth_ = ajustar; }
    void SetColunaVisivel(std::string_view campo, bool visivel) { colunas_.SetVisivel(campo, visivel); }
    // "A;B".
    void OcultarColunas(std::string_view campos) { colunas_.SetVisiveis(campos, false); }
    void SetColunaCaption(std::string_view campo, std::string caption);
    void SetColunaLargura(std::string_view campo, int largura);
    void MoverColuna(std::string_view campo, std::size_t indice) { colunas_.Mover(campo, indice); }

    // ---- Footer ----
    void MostrarOcultarRodape(bool mostrar) { rodape_ = mostrar; }
    bool RodapeVisivel() const { return rodape_; }
    // A sum on each named column ("A;B"); shows the footer.
    void CriarColunasSomatorias(std::string_view campos);
    // Nenhum removes the column's total.
    void ConfigurarTotalizadorRodape(std::string_view campo, TipoTotalizador tipo);
    // A text the column's footer shows instead of its total; empty shows the total again.
    void SetTextoRodape(std::string_view campo, std::string texto);

    // ---- Bands ----
    void LimparBandas();
    // The band of that name, created (at the end) when missing.
    Banda& CriarBanda(std::string nome, std::string caption = {});
    Banda* AcharBanda(std::string_view nome);
    const std::vector<Banda>& Bandas() const { return bandas_; }
    bool Banded() const { return !bandas_.empty(); }
    // Puts the column under the band, creating the band when missing.
    void SetarBandaField(std::string_view banda, std::string_view campo);
    // Raises ENError naming an unknown band.
    void SetarBandaNegrito(std::string_view banda, bool negrito);
    // A band none of whose columns is visible is hidden; the others shown.
    void OcultarBandasSemColunasVisiveis();

    // ---- Tabs and detail levels ----
    // Raises ENError when the tab exists.
    void CriarTabSheet(std::string nome, std::string caption);
    void CriarTabSheetBanded(std::string nome, std::string caption);
    const std::vector<TabGrid>& Tabs() const { return tabs_; }
    // A level under this grid over a detail dataset, linked by its fields (same count; "A;B"); a child
    // control of this grid, so it shows in the JSON under "filhos". Raises ENError on counts that differ.
    TnGerentecxGrid& CriarDetalheBanded(std::string nome, TnClientDataSet& detalhe,
                                        std::string_view camposMestre, std::string_view camposDetalhe);
    std::vector<TnGerentecxGrid*> GetDetalhes() const;

    // ---- Behaviour ----
    void SetSomenteLeitura(bool v) { SetReadOnly(v); }
    bool AutoInsert() const { return autoInsert_; }
    void SetNavegadorVisivel(bool v) { navegador_ = v; }
    // The columns grouped by, in order.
    void AgruparPor(std::vector<std::string> campos);
    const std::vector<std::string>& Agrupamento() const { return agrupamento_; }

    void SetDoubleClickCelulaGrid(DuploClique fn) { duploClique_ = std::move(fn); }
    // Moves the dataset to the row (1-based) and runs the handler; false without one. Raises ENError on a
    // row or column that is not there.
    bool DuploCliqueCelula(int recNo, std::string_view campo);
    void SetDoOnGetContentStyle(EstiloLinha fn) { estilo_ = std::move(fn); }
    // A style for single cells, over the row's.
    void SetDoOnGetCellStyle(EstiloCelula fn) { estiloCelula_ = std::move(fn); }
    bool EstilizaLinhas() const { return estilo_ || estiloCelula_; }
    // Rows a rule refuses are marked in LinhasJson ("editavel", "focavel", "expandivel": false); without a
    // rule every row may.
    void SetDoOnPodeEditar(RegraLinha fn) { podeEditar_ = std::move(fn); }
    void SetDoOnPodeFocar(RegraLinha fn) { podeFocar_ = std::move(fn); }
    void SetDoOnPodeExpandir(RegraLinha fn) { podeExpandir_ = std::move(fn); }
    bool TemRegrasLinha() const { return podeEditar_ || podeFocar_ || podeExpandir_; }

    // ---- Rendering ----
    // See TnGerenteColunas::LinhasJson; the style callback names each row's style, the row rules mark the
    // rows they refuse.
    nlohmann::json LinhasJson(std::size_t offset, std::size_t quantidade) const;
    nlohmann::json RodapeJson() const { return colunas_.TotaisJson(); }

    // ---- Layout per user ----
    // Stored in the running module's settings file of the current user: section = the form's class,
    // key = this grid's name, value = JSON text.
    void SalvarLayout(std::string_view classeForm) const;
    // False when nothing was stored or the text is not a layout (it is then ignored).
    bool RestaurarLayout(std::string_view classeForm);
    nlohmann::json LayoutJson() const;
    void AplicarLayout(const nlohmann::json& layout);

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    TnGerentecxGrid(std::string nome, TnClientDataSet& ds, std::vector<std::string> camposMestre,
                    std::vector<std::string> camposDetalhe);
    void CriarTab(std::string nome, std::string caption, bool banded);

    TnGerenteColunas colunas_;
    bool autoWidth_ = false;
    bool rodape_ = false;
    bool autoInsert_ = false;
    bool navegador_ = false;
    std::vector<std::string> agrupamento_;
    std::vector<Banda> bandas_;
    std::vector<TabGrid> tabs_;
    std::vector<std::string> camposMestre_;
    std::vector<std::string> camposDetalhe_;
    DuploClique duploClique_;
    EstiloLinha estilo_;
    EstiloCelula estiloCelula_;
    RegraLinha podeEditar_;
    RegraLinha podeFocar_;
    RegraLinha podeExpandir_;
};

} // namespace fw
