#pragma once
// A financial statement as the document handed to clients and authorities: a header (company, title,
// period or base date, comparative caption, issue date, optional user) and lines with code, classification,
// indented description and amounts. Rendered to PDF (A4, headings on every page, fonts embedded) and to a
// laid-out XLSX workbook. The rendering libraries stay inside the units that write each format.

#include "framework/base/Decimal.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnDMPowerParam;
} // namespace fw

namespace fw::reports {

struct LinhaDocumento {
    std::string codigo;
    std::string classificacao;
    std::string descricao;
    // 0 for the outermost lines; each level indents the description.
    int nivel = 0;
    // Synthetic and total lines.
    bool negrito = false;
    // One per column of the document; empty where the line shows no amount.
    std::vector<std::optional<Decimal>> valores;
};

struct DocumentoDemonstracao {
    int codigoEmpresa = 0;
    std::string nomeEmpresa;
    std::string cnpj;
    std::string titulo;
    // "Período: 01/01/2026 a 31/12/2026" or "Data Base: 31/12/2026".
    std::string periodo;
    // Empty without a comparative column.
    std::string legendaComparativo;
    std::string emissao;
    // Empty when the user is not shown.
    std::string usuario;
    // The captions of the amount columns, in order.
    std::vector<std::string> colunas;
    std::vector<LinhaDocumento> linhas;
    // The two-column model: the n-th line of `linhas` beside the n-th of `linhasDireita`, each side under
    // its own heading ("ATIVO", "PASSIVO") and with the amount columns of `colunas`.
    std::vector<LinhaDocumento> linhasDireita;
    std::string tituloEsquerda;
    std::string tituloDireita;

    bool DuasColunas() const { return !linhasDireita.empty() || !tituloDireita.empty(); }
};

// One document per company, in the order computed.
using ListaDocumentos = std::vector<DocumentoDemonstracao>;

// The named object a statement process publishes its documents under.
inline constexpr const char* kObjDocumentos = "LstDocumentos";

enum class FormatoDocumento { Pdf, Xlsx };

// The amount as the documents write it: "1.234,56", negatives in parentheses.
std::string TextoValorDocumento(const Decimal& valor);
// The number format of amount cells in the workbook.
inline constexpr const char* kFormatoValorDocumento = "#,##0.00;(#,##0.00)";

// The bytes of the documents as one file: in a PDF each company starts on a new page and numbers its own
// pages; in a workbook each company gets its own sheet. Raises ENError on an empty list or when the
// rendering fails.
std::string DocumentosParaPDF(const ListaDocumentos& documentos);
std::string DocumentosParaXLSX(const ListaDocumentos& documentos);
std::string RenderizarDocumentos(const ListaDocumentos& documentos, FormatoDocumento formato);

// The format named by a file's extension (".pdf" or ".xlsx", any case); ENError for any other.
FormatoDocumento FormatoDoArquivo(const std::filesystem::path& arquivo);
// Parses "pdf" or "xlsx"; nothing for any other text.
std::optional<FormatoDocumento> FormatoDoNome(std::string_view nome);

// Publishes the documents on the process, replacing earlier ones.
void PublicarDocumentos(TnDMPowerParam& processo, ListaDocumentos documentos);
// The documents a process published; null when it published none. With a company code, only that
// company's (an empty list when it has none).
const ListaDocumentos* DocumentosDoProcesso(const TnDMPowerParam& processo);
ListaDocumentos DocumentosDaEmpresa(const ListaDocumentos& documentos, int empresa);

} // namespace fw::reports
