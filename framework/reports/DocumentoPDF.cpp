// The documents as PDF: A4, the heading block and the column captions on every page, one text row per line.
// The amount columns decide the sheet: portrait while they fit beside a readable description, else landscape,
// and when even that is too narrow the columns are split into bands printed one after the other (pages
// across), each repeating the code and description. No text is drawn outside its box or the page. Cairo
// embeds the subsets of the fonts it uses.

#include "framework/base/Erros.h"
#include "framework/base/TextoUTF8Valido.h"
#include "framework/reports/DocumentoDemonstracao.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <fmt/format.h>
#include <memory>
#include <utility>
#include <vector>

namespace fw::reports {
namespace {

// A4 in points of 1/72 inch, the unit of every length below. Landscape is made by swapping these
// two values.
constexpr double kLarguraA4 = 595.28;
constexpr double kAlturaA4 = 841.89;
constexpr double kMargemPDF = 36.0;
constexpr double kEntreLadosPDF = 12.0;
// The fixed widths here decide how many amount columns fit, so changing one can turn a sheet to
// landscape or split it into bands.
constexpr double kLarguraCodigoPDF = 44.0;
constexpr double kLarguraClassificacaoPDF = 62.0;
// The narrowest description worth printing beside the amounts.
constexpr double kLarguraMinDescricaoPDF = 60.0;
constexpr double kAlturaLinhaPDF = 11.5;
// The heading offsets in CabecalhoPDF must stay inside this height, because the first row is drawn
// right below it, at 36 + 84 = 120.
constexpr double kAlturaCabecalhoPDF = 84.0;
constexpr double kRecuoNivelPDF = 8.0;
constexpr double kLarguraValorPDF = 72.0;
constexpr const char* kFontePDF = "DejaVu Sans";

// These deleters let unique_ptr release the C objects on every exit, including when an ENError is
// thrown.
struct LiberarCairoSurfacePDF {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct LiberarCairoPDF {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
// Takes void* so that one deleter serves both the Pango context and the layout, which are
// GObjects.
struct LiberarGObjectPDF {
    void operator()(void* o) const { g_object_unref(o); }
};
struct LiberarFontePDF {
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

// Cairo calls this repeatedly as output is produced, so each block is appended. The string passed
// as destination must outlive the surface.
cairo_status_t EscreverBytesDocumentoPDF(void* destino, const unsigned char* dados, unsigned int tamanho) {
    static_cast<std::string*>(destino)->append(reinterpret_cast<const char*>(dados), tamanho);
    return CAIRO_STATUS_SUCCESS;
}

enum class AlinhamentoPDF { Esquerda, Direita, Centro };

// A page being drawn: text boxes of one line, clipped with an ellipsis at their width.
class PaginaPDF {
public:
    // The context is borrowed and must outlive the page object. One layout is created here and
    // reused for every text of the document.
    explicit PaginaPDF(cairo_t* cr) : cr_(cr) {
        contexto_.reset(pango_cairo_create_context(cr));
        // Points as the page's unit, so a font of 7.5 is 7.5 pt.
        pango_cairo_context_set_resolution(contexto_.get(), 72.0);
        layout_.reset(pango_layout_new(contexto_.get()));
        pango_layout_set_ellipsize(layout_.get(), PANGO_ELLIPSIZE_END);
        // Keeps a line break inside the data from starting a second line, which would run into the
        // row below.
        pango_layout_set_single_paragraph_mode(layout_.get(), TRUE);
    }

    // Sets font, width, alignment and text on each call, because the shared layout still carries
    // the values of the previous one. The x and y given are the top left corner of the box,
    // whatever the alignment.
    void Texto(std::string_view texto, double x, double y, double largura, double tamanho, bool negrito,
               AlinhamentoPDF alinhamento = AlinhamentoPDF::Esquerda) {
        std::unique_ptr<PangoFontDescription, LiberarFontePDF> fonte(pango_font_description_new());
        pango_font_description_set_family(fonte.get(), kFontePDF);
        // Pango counts sizes and widths in 1/PANGO_SCALE of a point, hence the multiplication
        // before the cast.
        pango_font_description_set_size(fonte.get(), static_cast<int>(tamanho * PANGO_SCALE));
        pango_font_description_set_weight(fonte.get(), negrito ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        auto* layout = layout_.get();
        pango_layout_set_font_description(layout, fonte.get());
        pango_layout_set_width(layout, static_cast<int>(largura * PANGO_SCALE));
        pango_layout_set_alignment(layout, alinhamento == AlinhamentoPDF::Direita  ? PANGO_ALIGN_RIGHT
                                           : alinhamento == AlinhamentoPDF::Centro ? PANGO_ALIGN_CENTER
                                                                                   : PANGO_ALIGN_LEFT);
        // Pango draws nothing of a text that is not UTF-8; older data may hold such bytes.
        const auto valido = TextoUTF8Valido(texto);
        pango_layout_set_text(layout, valido.data(), static_cast<int>(valido.size()));
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, layout);
    }

    void Linha(double x1, double y, double x2, double espessura) {
        cairo_set_line_width(cr_, espessura);
        cairo_move_to(cr_, x1, y);
        cairo_line_to(cr_, x2, y);
        cairo_stroke(cr_);
    }

private:
    cairo_t* cr_;
    std::unique_ptr<PangoContext, LiberarGObjectPDF> contexto_;
    std::unique_ptr<PangoLayout, LiberarGObjectPDF> layout_;
};

// Where the columns of one side sit: code, classification (one-column model only), description, amounts.
struct ColunasPDF {
    double x = 0;
    double largura = 0;
    bool classificacao = true;
    // This and the next count have the same type and are filled by position in LadosPDF, so
    // swapping them would still compile.
    std::size_t valores = 0;

    // The first of the document's amount columns this side shows (its band).
    std::size_t primeiro = 0;

    double LarguraCodigo() const { return kLarguraCodigoPDF; }
    double LarguraClassificacao() const { return classificacao ? kLarguraClassificacaoPDF : 0.0; }
    double XDescricao() const { return x + LarguraCodigo() + LarguraClassificacao(); }
    // Takes what the other columns leave. With a width of 523.28 and two amounts, 523.28 - 44 - 62
    // - 144 = 273.28. The floor of 40 keeps the width positive.
    double LarguraDescricao() const {
        return std::max(40.0, largura - LarguraCodigo() - LarguraClassificacao() -
                                  static_cast<double>(valores) * kLarguraValorPDF);
    }
    // Amounts are placed from the right edge. With x = 36, width 523.28 and two amounts, they
    // start at 415.28 and 487.28, the first exactly where the description ends.
    double XValor(std::size_t i) const {
        return x + largura - static_cast<double>(valores - i) * kLarguraValorPDF;
    }
};

struct FolhaPDF {
    double largura = kLarguraA4;
    double altura = kAlturaA4;
};

// The sheet and the bands of amount columns (first column, count) a document is printed with.
struct LeiautePDF {
    FolhaPDF folha;
    std::vector<std::pair<std::size_t, std::size_t>> faixas;
};

// In the two-column model the gap between the sides is taken off before halving: portrait gives
// (523.28 - 12) / 2 = 255.64 for each side.
double LarguraLadoPDF(const FolhaPDF& f, bool duasColunas) {
    const double util = f.largura - 2 * kMargemPDF;
    return duasColunas ? (util - kEntreLadosPDF) / 2 : util;
}

// The amount columns a side of the sheet holds beside its code, classification and a readable description.
std::size_t ValoresQueCabemPDF(const FolhaPDF& f, bool duasColunas) {
    // A portrait sheet with one side leaves 523.28 - 44 - 62 - 60 = 357.28, room for 4 amounts;
    // landscape leaves 603.89, room for 8. With two sides the counts are 2 and 3.
    const double livre = LarguraLadoPDF(f, duasColunas) - kLarguraCodigoPDF -
                         (duasColunas ? 0.0 : kLarguraClassificacaoPDF) - kLarguraMinDescricaoPDF;
    // The test comes before the cast because converting a negative double to an unsigned type is
    // undefined.
    return livre <= 0 ? 0 : static_cast<std::size_t>(livre / kLarguraValorPDF);
}

// Tries portrait, then landscape, and splits into bands only if both are too narrow. A document
// without amount columns fits at once and gets a single band of zero columns, so its lines are
// still printed.
LeiautePDF LeiautePDFDe(const DocumentoDemonstracao& d) {
    const auto n = d.colunas.size();
    for (const FolhaPDF folha : {FolhaPDF{kLarguraA4, kAlturaA4}, FolhaPDF{kAlturaA4, kLarguraA4}})
        if (ValoresQueCabemPDF(folha, d.DuasColunas()) >= n) return {folha, {{0, n}}};
    const FolhaPDF paisagem{kAlturaA4, kLarguraA4};
    // At least one column per band, since a zero here would divide by zero in the next step.
    const auto cabem = std::max<std::size_t>(1, ValoresQueCabemPDF(paisagem, d.DuasColunas()));
    // Bands of even width: 9 columns where 8 fit print as 5 and 4.
    const auto faixas = (n + cabem - 1) / cabem;
    LeiautePDF leiaute{paisagem, {}};
    for (std::size_t f = 0, inicio = 0; f < faixas; ++f) {
        // Dividing what remains by the bands still to fill spreads the remainder. For 17 columns
        // with room for 8 there are 3 bands: 17 / 3 = 5, then 12 / 2 = 6, then 6 / 1 = 6.
        const auto tamanho = (n - inicio) / (faixas - f);
        leiaute.faixas.emplace_back(inicio, tamanho);
        inicio += tamanho;
    }
    return leiaute;
}

// Only whole rows count: 685.89 / 11.5 gives 59 in portrait and 439.28 / 11.5 gives 38 in
// landscape.
std::size_t LinhasPorPaginaPDF(const FolhaPDF& f) {
    return static_cast<std::size_t>((f.altura - 2 * kMargemPDF - kAlturaCabecalhoPDF) / kAlturaLinhaPDF);
}

// Both sides share the same rows, so the longer one sets the length.
std::size_t TotalLinhasPDF(const DocumentoDemonstracao& d) {
    return std::max(d.linhas.size(), d.linhasDireita.size());
}

// Rounds up: 59 lines in portrait take one page and 60 take two. An empty document still gets one
// page with its heading.
std::size_t PaginasPDF(const DocumentoDemonstracao& d, const FolhaPDF& f) {
    return std::max<std::size_t>(1, (TotalLinhasPDF(d) + LinhasPorPaginaPDF(f) - 1) / LinhasPorPaginaPDF(f));
}

void CabecalhoColunasPDF(PaginaPDF& pagina, const DocumentoDemonstracao& d, const ColunasPDF& c,
                         std::string_view tituloLado, double y) {
    if (!tituloLado.empty()) pagina.Texto(tituloLado, c.x, y - 10.0, c.largura, 7.5, true);
    pagina.Texto("Código", c.x, y, c.LarguraCodigo(), 7, true);
    if (c.classificacao)
        pagina.Texto("Classificação", c.x + c.LarguraCodigo(), y, c.LarguraClassificacao(), 7, true);
    pagina.Texto("Descrição", c.XDescricao(), y, c.LarguraDescricao(), 7, true);
    // The index into colunas is not checked here; it holds because LeiautePDFDe cuts the bands
    // from that same list.
    for (std::size_t i = 0; i < c.valores; ++i)
        pagina.Texto(d.colunas[c.primeiro + i], c.XValor(i), y, kLarguraValorPDF - 2, 7, true,
                     AlinhamentoPDF::Direita);
}

void CabecalhoPDF(PaginaPDF& pagina, const DocumentoDemonstracao& d, const FolhaPDF& folha,
                  std::size_t numero, std::size_t total, const std::vector<ColunasPDF>& lados) {
    const double largura = folha.largura - 2 * kMargemPDF;
    double y = kMargemPDF;
    auto empresa = d.nomeEmpresa;
    if (!d.cnpj.empty()) empresa += "   CNPJ: " + d.cnpj;
    // The 90 points taken off the company's box are those of the page number, drawn on the same
    // row.
    pagina.Texto(empresa, kMargemPDF, y, largura - 90, 9, true);
    pagina.Texto(fmt::format("Página {} de {}", numero, total), kMargemPDF + largura - 90, y, 90, 7.5, false,
                 AlinhamentoPDF::Direita);
    y += 14;
    pagina.Texto(d.titulo, kMargemPDF, y, largura, 11, true, AlinhamentoPDF::Centro);
    y += 16;
    pagina.Texto(d.periodo, kMargemPDF, y, largura / 2, 7.5, false);
    pagina.Texto(d.legendaComparativo, kMargemPDF + largura / 2, y, largura / 2, 7.5, false,
                 AlinhamentoPDF::Direita);
    y += 11;
    pagina.Texto(d.emissao, kMargemPDF, y, largura / 2, 7.5, false);
    if (!d.usuario.empty())
        pagina.Texto("Usuário: " + d.usuario, kMargemPDF + largura / 2, y, largura / 2, 7.5, false,
                     AlinhamentoPDF::Direita);
    // Counted back from the bottom of the block, so captions start at 106, side titles at 96 and
    // the rule lies at 118, just above the first row.
    y = kMargemPDF + kAlturaCabecalhoPDF - 14;
    const std::string_view titulos[] = {d.tituloEsquerda, d.tituloDireita};
    for (std::size_t i = 0; i < lados.size(); ++i)
        CabecalhoColunasPDF(pagina, d, lados[i], lados.size() > 1 ? titulos[i] : std::string_view(), y);
    pagina.Linha(kMargemPDF, kMargemPDF + kAlturaCabecalhoPDF - 2, kMargemPDF + largura, 0.6);
}

void LinhaPDF(PaginaPDF& pagina, const LinhaDocumento& linha, const ColunasPDF& c, double y) {
    pagina.Texto(linha.codigo, c.x, y, c.LarguraCodigo() - 2, 7, linha.negrito);
    if (c.classificacao)
        pagina.Texto(linha.classificacao, c.x + c.LarguraCodigo(), y, c.LarguraClassificacao() - 2, 7,
                     linha.negrito);
    // A negative level counts as 0, and the indent stops at half the description so that deep
    // levels keep room for text. In a width of 273.28, level 3 indents 24, while level 18 would
    // need 144 and gets 136.64.
    const double recuo = std::min(kRecuoNivelPDF * std::max(0, linha.nivel), c.LarguraDescricao() / 2);
    pagina.Texto(linha.descricao, c.XDescricao() + recuo, y, c.LarguraDescricao() - recuo - 2, 7,
                 linha.negrito);
    // Stops at the end of the band or of the line's own amounts, whichever comes first, so a line
    // with fewer amounts than columns leaves the rest blank.
    for (std::size_t i = 0; i < c.valores && c.primeiro + i < linha.valores.size(); ++i)
        if (const auto& valor = linha.valores[c.primeiro + i])
            pagina.Texto(TextoValorDocumento(*valor), c.XValor(i), y, kLarguraValorPDF - 2, 7, linha.negrito,
                         AlinhamentoPDF::Direita);
}

// Returns one side or two, and callers use that count to tell the models apart. Both sides show
// the same band of amounts.
std::vector<ColunasPDF> LadosPDF(const DocumentoDemonstracao& d, const FolhaPDF& folha,
                                 std::pair<std::size_t, std::size_t> faixa) {
    const auto [primeiro, valores] = faixa;
    if (!d.DuasColunas())
        return {ColunasPDF{kMargemPDF, LarguraLadoPDF(folha, false), true, valores, primeiro}};
    const double metade = LarguraLadoPDF(folha, true);
    return {ColunasPDF{kMargemPDF, metade, false, valores, primeiro},
            ColunasPDF{kMargemPDF + metade + kEntreLadosPDF, metade, false, valores, primeiro}};
}

// Prints all rows for the first band, then all rows again for the next, numbering pages from 1 in
// each document. With 60 lines in landscape and two bands, that is 2 pages per band and 4 in
// total.
void DocumentoPDF(cairo_t* cr, const DocumentoDemonstracao& d) {
    PaginaPDF pagina(cr);
    const auto leiaute = LeiautePDFDe(d);
    const auto& folha = leiaute.folha;
    const auto porFaixa = PaginasPDF(d, folha);
    const auto total = porFaixa * leiaute.faixas.size();
    const auto porPagina = LinhasPorPaginaPDF(folha);
    std::size_t numero = 0;
    for (const auto& faixa : leiaute.faixas) {
        const auto lados = LadosPDF(d, folha, faixa);
        for (std::size_t p = 0; p < porFaixa; ++p) {
            // Cairo accepts a new page size only before anything is drawn on the page. It is set
            // each time because the previous document may have used the other orientation.
            cairo_pdf_surface_set_size(cairo_get_target(cr), folha.largura, folha.altura);
            cairo_set_source_rgb(cr, 0, 0, 0);
            CabecalhoPDF(pagina, d, folha, ++numero, total, lados);
            double y = kMargemPDF + kAlturaCabecalhoPDF;
            for (std::size_t i = p * porPagina; i < std::min(TotalLinhasPDF(d), (p + 1) * porPagina); ++i) {
                // The same index drives both sides, which keeps the n-th lines level; the shorter
                // side simply leaves its rows empty.
                if (i < d.linhas.size()) LinhaPDF(pagina, d.linhas[i], lados[0], y);
                if (lados.size() > 1 && i < d.linhasDireita.size())
                    LinhaPDF(pagina, d.linhasDireita[i], lados[1], y);
                y += kAlturaLinhaPDF;
            }
            cairo_show_page(cr);
        }
    }
}

} // namespace

std::string DocumentosParaPDF(const ListaDocumentos& documentos) {
    if (documentos.empty()) throw ENError("Não há documento a gerar");
    // Declared before the surface so that it is destroyed after it: if an error is thrown,
    // destroying the surface may still write into this string.
    std::string bytes;
    std::unique_ptr<cairo_surface_t, LiberarCairoSurfacePDF> superficie(
        cairo_pdf_surface_create_for_stream(&EscreverBytesDocumentoPDF, &bytes, kLarguraA4, kAlturaA4));
    cairo_pdf_surface_set_metadata(superficie.get(), CAIRO_PDF_METADATA_TITLE,
                                   documentos.front().titulo.c_str());
    cairo_pdf_surface_set_metadata(superficie.get(), CAIRO_PDF_METADATA_CREATOR, "Vorn");
    {
        std::unique_ptr<cairo_t, LiberarCairoPDF> cr(cairo_create(superficie.get()));
        for (const auto& d : documentos)
            DocumentoPDF(cr.get(), d);
        // A cairo context keeps its first error and ignores later drawing, so one check after all
        // documents is enough.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            throw ENError(
                fmt::format("Falha ao gerar o PDF: {}", cairo_status_to_string(cairo_status(cr.get()))));
    }
    // Finishing writes the end of the PDF, so the bytes are complete only after this call, and the
    // surface status is read afterwards to catch failures in that last step.
    cairo_surface_finish(superficie.get());
    if (const auto status = cairo_surface_status(superficie.get()); status != CAIRO_STATUS_SUCCESS)
        throw ENError(fmt::format("Falha ao gerar o PDF: {}", cairo_status_to_string(status)));
    return bytes;
}

} // namespace fw::reports
