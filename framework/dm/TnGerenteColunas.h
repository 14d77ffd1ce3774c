#pragma once
// The columns of a grid over a TnClientDataSet and what every grid kind does with them: building them from
// the fields, showing, hiding, moving, footer totals, rows as JSON (paged, with a style per row) and the
// user's layout. TnGerentecxGrid and TnGerenteDBGrid both keep one.

#include "framework/dm/TnGerenteColuna.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnClientDataSet;

class TnGerenteColunas {
public:
    // The style name of the dataset's current row; empty for none.
    using EstiloLinha = std::function<std::string(TnClientDataSet&)>;
    // The style name of one cell of the dataset's current row; empty for none.
    using EstiloCelula = std::function<std::string(TnClientDataSet&, std::string_view campo)>;
    // Adds what else a row declares to its JSON, the dataset on that row.
    using CompletarLinha = std::function<void(TnClientDataSet&, nlohmann::json& linha)>;

    // The dataset must outlive the columns.
    explicit TnGerenteColunas(TnClientDataSet& ds) : ds_(&ds) {}

    TnClientDataSet& DataSet() const { return *ds_; }

    // criarColunas: one column per field, in field order, replacing the columns there were; otherwise the
    // existing columns take the fields' captions and flags again. seguirVisibilidade: a column is visible
    // when its field is; otherwise every column is.
    void ConfigurarDeCampos(bool criarColunas, bool seguirVisibilidade);

    // Raises ENError when the dataset has no such field or the column exists.
    TnGerenteColuna& Adicionar(std::string campo, std::string caption = {});
    void Remover(std::string_view campo);
    void Limpar() { colunas_.clear(); }
    // nullptr when missing; ASCII case ignored.
    TnGerenteColuna* Achar(std::string_view campo);
    const TnGerenteColuna* Achar(std::string_view campo) const;
    // Raises ENError naming the column when missing.
    TnGerenteColuna& Coluna(std::string_view campo);
    const std::vector<TnGerenteColuna>& Todas() const { return colunas_; }
    std::size_t Quantidade() const { return colunas_.size(); }

    void SetVisivel(std::string_view campo, bool visivel) { Coluna(campo).visivel = visivel; }
    // "A;B": each named column.
    void SetVisiveis(std::string_view campos, bool visivel);
    // Moves the column to `indice` (clamped to the last position).
    void Mover(std::string_view campo, std::size_t indice);
    std::vector<std::string> CamposVisiveis() const;

    // The columns' footer totals over the visible rows: {campo: valor}; Media is the sum over the count of
    // values, Null when there are none. A column with a footer text shows that text instead.
    nlohmann::json TotaisJson() const;

    // Rows offset..offset+quantidade-1 of the dataset's view: {"offset", "total", "linhas": [{"recNo",
    // "valores": {campo: valor}, "estilo"?, "estilosCelula"?: {campo: estilo}, what `completar` adds}]}.
    // Every column's field goes
    // in the values. The dataset's cursor walks the rows and comes back to where it was; an inactive dataset
    // gives no rows. Raises ENError while the dataset is editing, since walking would post or drop the edit.
    nlohmann::json LinhasJson(std::size_t offset, std::size_t quantidade, const EstiloLinha& estilo = {},
                              const EstiloCelula& estiloCelula = {},
                              const CompletarLinha& completar = {}) const;

    // [{"campo", "caption", "visivel", "largura"?, "somenteLeitura"?, "requerido"?, "banda"?,
    // "totalizador"?, "textoRodape"?}]
    nlohmann::json ParaJson() const;

    // What a user may change: [{"campo", "visivel", "largura"}] in column order.
    nlohmann::json LayoutJson() const;
    // Applies a layout: the columns it names take its order (first) and their flags; the others follow
    // in their order. Unknown names are skipped.
    void AplicarLayout(const nlohmann::json& layout);

private:
    std::vector<TnGerenteColuna>::iterator Posicao(std::string_view campo);

    TnClientDataSet* ds_;
    std::vector<TnGerenteColuna> colunas_;
};

} // namespace fw
