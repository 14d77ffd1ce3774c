#pragma once

// What the per-company consultations (trial balance, income statement, balance sheet) share: the companies
// of the panel's selection, the run over them, the dataset, grid and document each company gets, and the
// copy of the rows shown into the declared result.

#include "framework/reports/DocumentoDemonstracao.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class Conexao;
class TnClientDataSet;
class TnDMPowerParam;
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

// The companies a company selection names, in code order; none for an empty selection.
std::vector<int> EmpresasDaSelecaoConsulta(fw::Conexao& con, std::string_view selecao);

// Runs `executar` for each company of the selection: a company that fails leaves its error on the
// process's tree and the next one runs; a cancel stops the run.
void ConsultarPorEmpresa(fw::TnDMPowerParam& processo, std::string_view selecao,
                         const std::function<void(int)>& executar);

// The declared result takes the rows shown with their captions, formats and visibility.
void CopiarParaResultadoConsulta(fw::TnClientDataSet& origem, fw::TnClientDataSet& resultado);

// The browser shows a company's visible fields where the desktop shows its grid's bands: there, the columns
// of an option are shown only when it was asked for (`pedida`). Outside the web mode nothing changes.
void MostrarColunasDaOpcaoNaWeb(fw::TnClientDataSet& ds, std::initializer_list<std::string_view> campos,
                                bool pedida);

// What a consultation hands its result form as the named object "LstCds": each company's dataset, in the
// order computed. The grid of a company, with its bands, is the named object "Grid" + code.
using TnListaCdsEmpresas = std::vector<std::pair<int, fw::TnClientDataSet*>>;
inline constexpr const char* kObjLstCds = "LstCds";

// Shared: the results published on the process keep a company's dataset as long as whoever reads them.
using TnCdsEmpresas = std::vector<std::pair<int, std::shared_ptr<fw::TnClientDataSet>>>;
using TnGridsEmpresas = std::map<int, std::shared_ptr<fw::TnGerentecxGrid>>;

// Publishes the companies' datasets and grids, and lets the result form, where there is one, build a tab per
// company.
void PublicarConsultaPorEmpresa(fw::TnDMPowerParam& processo, const TnCdsEmpresas& cds,
                                const TnGridsEmpresas& grids);

// How the last company's rows reach the declared result.
struct TnCopiaResultadoConsulta {
    // The declared result's order; empty keeps the rows' own.
    std::string indice;
    // Whether the declared result can hold a company's rows (its copy, and the row actions of a company's
    // published result, need it); none: always.
    std::function<bool(const fw::TnClientDataSet&)> cabe;
};

// The results of one run of a per-company consultation: a dataset ("Cds" + code) per company in the order
// computed, its grid and its statement document. The last dataset created is the current one.
class TnConsultaPorEmpresa {
public:
    // Forgets the previous run (and what it published), empties the declared result, runs `executar` for
    // each company of the selection (as ConsultarPorEmpresa), publishes each company's dataset and grid as a
    // result of the process ("Empresa 1 - Nome"), whose rows take the declared result's row actions, and
    // copies the current company's rows into the declared result.
    void Executar(fw::TnDMPowerParam& processo, fw::TnClientDataSet& resultado, std::string_view selecao,
                  const std::function<void(int)>& executar, const TnCopiaResultadoConsulta& copia = {});
    // Publishes the documents, the datasets and the grids on the process.
    void Publicar(fw::TnDMPowerParam& processo);

    // A new company's dataset, which becomes the current one.
    fw::TnClientDataSet& NovoCds(int empresa);
    // The current company's dataset becomes `ds`, named as NovoCds names it: rows built whole elsewhere join
    // the list without being copied. Raises ENError before the first NovoCds.
    fw::TnClientDataSet& SubstituirCdsAtual(std::unique_ptr<fw::TnClientDataSet> ds);
    // The company's grid over its dataset, replacing an earlier one.
    fw::TnGerentecxGrid& NovoGrid(int empresa, fw::TnClientDataSet& ds);
    void AdicionarDocumento(fw::reports::DocumentoDemonstracao documento);

    // The dataset of the last company computed; nullptr before the first.
    fw::TnClientDataSet* Atual() const { return FCdsAtual; }
    const TnCdsEmpresas& LstCds() const { return FLstCds; }
    // The grid of a company's result, with its bands; nullptr for a company not computed.
    const fw::TnGerentecxGrid* Grid(int empresa) const;

private:
    void PublicarResultadosEmpresas(fw::TnDMPowerParam& processo,
                                    const TnCopiaResultadoConsulta& copia) const;

    TnCdsEmpresas FLstCds;
    TnGridsEmpresas FGrids;
    fw::reports::ListaDocumentos FDocumentos;
    fw::TnClientDataSet* FCdsAtual = nullptr;
    std::string FNomeResultado;
};

} // namespace vorn
