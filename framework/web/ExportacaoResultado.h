#pragma once
// A process's result dataset as the web API hands it out: a page of rows as JSON, and the whole dataset as
// a CSV or XLSX file. Each goes over the visible rows and fields, in the dataset's current order.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoProcesso.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw::web {

// {"campos": [{"nome", "caption", "tipo"}], "linhas": [[...], ...], "total", "offset", "limit"}: the rows
// from the 0-based offset (at most `limite`), values as VariantParaJson gives them. "tipo" is "texto",
// "inteiro", "numero", "data", "hora", "dataHora", "booleano" or "binario". Without `totais` (a result
// with a total line of its own) "totais" is null; else it is TotaisResultado with `sinteticas`. Only the
// first page (offset 0) carries "totais": they are the whole dataset's.
nlohmann::json PaginaResultado(TnClientDataSet& ds, std::size_t offset, std::size_t limite,
                               bool totais = true,
                               const std::optional<LinhasSinteticas>& sinteticas = kContasSinteticas,
                               const std::vector<std::string>& semTotal = {});

// The totals row of the whole dataset: {"somas": {"CAMPO": "1500.50"}, "natureza": null}, the visible
// amounts (EhCampoDeValor) summed exactly, one with a nature field as debit less credit; null when no
// column totals. PaginaResultado carries it as "totais". The `sinteticas` rows are left out: a chart's title
// rows repeat the sums of its posting rows; so are the `semTotal` columns.
nlohmann::json TotaisResultado(TnClientDataSet& ds,
                               const std::optional<LinhasSinteticas>& sinteticas = kContasSinteticas,
                               const std::vector<std::string>& semTotal = {});

// The field list of PaginaResultado, for describing a dataset before it has rows.
nlohmann::json CamposResultado(TnClientDataSet& ds);

// The visible fields as CSV for a pt-BR spreadsheet: UTF-8 with a byte order mark, ';' separated, a header
// line of captions, values as their editing text (decimal comma, dd/mm/yyyy).
std::string ResultadoCSV(TnClientDataSet& ds);

// A file name (without extension) from a title a user reads: ASCII letters and digits in lower case,
// accents dropped, every other run of characters one '-' ("Saldos Contábeis 2026" ->
// "saldos-contabeis-2026"); "resultado" when nothing is left.
std::string NomeArquivoExportacao(std::string_view titulo);

// A workbook with one sheet: a bold header row of captions, then one row per record; numbers as numbers
// (decimal columns with their number format),
// dates and date-times as dates with a date format, booleans as booleans, nulls as empty cells. Raises
// ENError when the workbook cannot be written.
std::string ResultadoXLSX(TnClientDataSet& ds, std::string_view nomePlanilha);

// The file of ResultadoCSV in parts of about 64 KiB: each call puts the next part into `parte` and returns
// false after the last one. `dataset` gives the dataset to every call, so a caller can look it up again each
// time (it may be gone by then); rows are read by position, from where the previous part stopped.
std::function<bool(std::string& parte)> ResultadoCSVEmPartes(std::function<TnClientDataSet&()> dataset);

// The workbook of ResultadoXLSX, written now to a temporary file that is then read in parts of 64 KiB (as
// ResultadoCSVEmPartes); the file goes when the last copy of the function does.
std::function<bool(std::string& parte)> ResultadoXLSXEmPartes(TnClientDataSet& ds,
                                                              std::string_view nomePlanilha);

// A grid written to a file part by part, so that a screen's query is exported page by page from the
// database: the header of captions from the first part, then each part's rows, as ResultadoCSV and
// ResultadoXLSX write them. Concluir answers the file's bytes, once.
class ExportacaoGrade {
public:
    enum class Formato { Csv, Xlsx };
    ExportacaoGrade(Formato formato, std::string_view nomePlanilha);
    ~ExportacaoGrade();
    ExportacaoGrade(const ExportacaoGrade&) = delete;
    ExportacaoGrade& operator=(const ExportacaoGrade&) = delete;

    // The visible fields of the first part are the columns of every part.
    void Acrescentar(TnClientDataSet& ds);
    std::string Concluir();
    // The finished file in parts of about 64 KiB, as ResultadoCSVEmPartes gives them; the workbook is read
    // from its temporary file, which goes when the last copy of the function does.
    std::function<bool(std::string& parte)> ConcluirEmPartes() &&;

private:
    struct Estado;
    void Cabecalho(const std::vector<TnField*>& campos);
    std::unique_ptr<Estado> estado_;
};

} // namespace fw::web
