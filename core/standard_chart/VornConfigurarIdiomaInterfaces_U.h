#pragma once
// The services behind the chart language screens. They know nothing of which chart they serve: the screen
// (IConfigIdiomas) names the chart table, the language table and their key and account columns, which are
// fixed by each screen's class, never taken from outside input.
//
// The translation grid has, per account: ALTERADO (1 while a language text differs from the loaded one),
// the key and account columns, TIPOCONTA, CLASSIFCONTA, DESCRCONTA (classification, " - ", description,
// whole), DESCRCONTASEP (the chart's own description, the text that is translated) and, per language,
// "IDIOMA" + code and "IDIOMA" + code + "ORIGINAL" (the text as loaded).

#include "framework/data/TnClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

// The longest language description a chart's language table keeps.
inline constexpr std::size_t kTamanhoDescricaoIdioma = 50;

struct IdiomaConfigurado {
    int codigo = 0;
    std::string descricao;
};

class IConfigIdiomas {
public:
    virtual ~IConfigIdiomas() = default;
    virtual std::string CampoChave() const = 0;
    virtual std::string CampoConta() const = 0;
    virtual std::string TabelaIdioma() const = 0;
    virtual std::string TabelaPlano() const = 0;
    virtual const std::vector<IdiomaConfigurado>& GetIdiomas() const = 0;
    virtual fw::TnClientDataSet& GetCdsTraducao() = 0;
    virtual fw::Conexao& GetConexaoIdiomas() = 0;
    virtual void MarcarAlteracao(bool alterado) = 0;
    virtual void GravarTraducao() = 0;
};

// "IDIOMA" + code, and its "ORIGINAL" twin.
std::string CampoIdiomaPlano(int codigo);
std::string CampoIdiomaPlanoOriginal(int codigo);
// Whether the name is a language column of the grid (not its ORIGINAL twin).
bool EhCampoIdiomaPlano(std::string_view campo);

// The languages of IDIOMA that `filtro` (codes and ranges, "2;4..6"; empty: all) selects, by code. Raises
// ENError when there is none.
std::vector<IdiomaConfigurado> CarregarIdiomasPlano(fw::Conexao& con, std::string_view filtro);

// Rebuilds `grade` as an empty translation grid for the screen's languages, indexed in classification
// order (its rows and former columns dropped).
void CriarDataSetTraducao(const IConfigIdiomas& config, fw::TnClientDataSet& grade);

// Fills the screen's grid with the accounts of the charts `filtroChave` selects (codes and ranges), with
// one query. Every row starts unchanged.
void CarregarDataSetTraducao(IConfigIdiomas& config, std::string_view filtroChave);

// Recomputes ALTERADO of the grid's current row from its language texts.
void AtualizarAlterado(fw::TnClientDataSet& grade, const std::vector<IdiomaConfigurado>& idiomas);

// Writes the changed cells of the changed rows in one transaction: a text is merged, a cell cleared to
// blanks deletes its row. A text over 50 characters is refused naming the account and nothing is written.
// Afterwards the grid's ORIGINAL columns hold what was written and no row is marked.
void GravarDataSetTraducao(IConfigIdiomas& config);

// Puts the grid back as loaded: every changed row gets its ORIGINAL texts again.
void RestaurarDataSetTraducao(IConfigIdiomas& config);

// Asks the translator engine for the current row's description in `idiomaDestino` (empty: the engine's
// default) and writes the answer into the language column `campo`. Raises ENError when `campo` is not a
// language column.
void TraduzirContaSelecionada(IConfigIdiomas& config, std::string_view campo,
                              const std::string& idiomaDestino = {});

} // namespace vorn
