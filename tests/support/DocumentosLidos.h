#pragma once
// Reads rendered documents back the way a user's tools would: a PDF's text through poppler's pdftotext, a
// workbook's cells from its sheet XML.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fw::teste {

// The text of each page of the PDF (pdftotext -layout), in order.
std::vector<std::string> PaginasPDF(const std::filesystem::path& pdf);

// The non-blank text lines under the column captions ("Descrição") of every page, in order.
std::vector<std::string> LinhasDadosPDF(const std::vector<std::string>& paginas);

// A word of a PDF page where pdftotext found it (points, origin at the page's top left).
struct PalavraPDF {
    std::size_t pagina = 0;
    double larguraPagina = 0;
    double alturaPagina = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string texto;
};

// Every word of every page (pdftotext -bbox), in order.
std::vector<PalavraPDF> PalavrasPDF(const std::filesystem::path& pdf);

// Whether the texts appear in the line in this order (empty texts are skipped).
bool ContemEmOrdem(const std::string& linha, const std::vector<std::string>& textos);

// The cells of sheet `planilha` (1-based) by reference ("A1"): strings as text, numbers as written.
std::map<std::string, std::string> CelulasXLSX(const std::filesystem::path& xlsx, int planilha = 1);

// The workbook's sheet XML and styles XML as written (for frozen panes and number formats).
std::string ArquivoDoXLSX(const std::filesystem::path& xlsx, const std::string& membro);

} // namespace fw::teste
