// The documents as a laid-out workbook: the heading rows, the column captions frozen under them, amounts as
// numbers in the statement format and descriptions indented by level.

#include "framework/base/Aleatorio.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/TextoUTF8Valido.h"
#include "framework/reports/DocumentoDemonstracao.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace fw::reports {
namespace {

// Older data may hold bytes that are not UTF-8; the workbook must stay readable whatever the text holds.
void EscreverTextoXLSX(lxw_worksheet* planilha, lxw_row_t linha, lxw_col_t coluna, std::string_view texto,
                       lxw_format* formato) {
    // Validating also gives the C library the terminated string it needs, which a string_view does
    // not promise; the temporary lives until the call returns.
    worksheet_write_string(planilha, linha, coluna, TextoUTF8Valido(texto).c_str(), formato);
}

// Owns one workbook and the temporary file behind it. Documento may be called once per document,
// then Concluir once at the end: it closes the workbook, and every format pointer kept here
// belongs to that workbook and dies with it.
class LivroDocumentoXLSX {
public:
    // The random part of the name keeps exports that run at the same time from writing to one
    // file.
    LivroDocumentoXLSX() : caminho_(PegarDirTemp() / ("documento-" + IdAleatorio() + ".xlsx")) {
        livro_ = workbook_new(caminho_.c_str());
        if (!livro_) throw ENError("Não foi possível criar a planilha " + caminho_.string());
        negrito_ = workbook_add_format(livro_);
        format_set_bold(negrito_);
        titulo_ = workbook_add_format(livro_);
        format_set_bold(titulo_);
        format_set_font_size(titulo_, 13);
        cabecalho_ = workbook_add_format(livro_);
        format_set_bold(cabecalho_);
        format_set_bottom(cabecalho_, LXW_BORDER_THIN);
    }
    // Also runs when Documento threw halfway: the workbook is then still open, and closing it
    // frees its memory. The file is removed in either case, through the overload with an error
    // code so that nothing is thrown out of a destructor.
    ~LivroDocumentoXLSX() {
        if (livro_) workbook_close(livro_);
        std::error_code ec;
        std::filesystem::remove(caminho_, ec);
    }
    // A copy would close the same workbook and remove the same file a second time.
    LivroDocumentoXLSX(const LivroDocumentoXLSX&) = delete;
    LivroDocumentoXLSX& operator=(const LivroDocumentoXLSX&) = delete;

    void Documento(const DocumentoDemonstracao& d) {
        auto* planilha = workbook_add_worksheet(livro_, fmt::format("Empresa {}", d.codigoEmpresa).c_str());
        // The library answers null for a sheet name already in the workbook, so a second document
        // of the same company stops the export here.
        if (!planilha) throw ENError(fmt::format("Empresa {} repetida nos documentos", d.codigoEmpresa));
        lxw_row_t linha = Cabecalho(planilha, d);
        // Number of columns one side takes: code and description, plus the classification when
        // there is a single side, plus the amounts. With two sides and 2 amounts it is 2 + 2 = 4:
        // the left side fills columns 0 to 3, column 4 stays blank and the right side starts at 5.
        const lxw_col_t larguraLado = static_cast<lxw_col_t>((d.DuasColunas() ? 2 : 3) + d.colunas.size());
        Colunas(planilha, d, linha, 0, d.DuasColunas() ? d.tituloEsquerda : std::string());
        if (d.DuasColunas()) Colunas(planilha, d, linha, larguraLado + 1, d.tituloDireita);
        // The first row that scrolls is the one under the captions; column 0 means that no column
        // is frozen.
        worksheet_freeze_panes(planilha, linha + 1, 0);
        // Both sides start on the row under the captions and advance on their own, so the shorter
        // one just ends earlier.
        for (std::size_t i = 0; i < d.linhas.size(); ++i)
            Linha(planilha, d, d.linhas[i], linha + 1 + static_cast<lxw_row_t>(i), 0);
        for (std::size_t i = 0; i < d.linhasDireita.size(); ++i)
            Linha(planilha, d, d.linhasDireita[i], linha + 1 + static_cast<lxw_row_t>(i), larguraLado + 1);
    }

    std::string Concluir() {
        // Closing is what writes the file, and it frees the workbook even when it fails. The
        // pointer is therefore cleared before the result is checked, or the destructor would close
        // it again.
        const auto erro = workbook_close(livro_);
        livro_ = nullptr;
        if (erro != LXW_NO_ERROR)
            throw ENError(fmt::format("Falha ao gravar a planilha: {}", lxw_strerror(erro)));
        std::ifstream in(caminho_, std::ios::binary);
        if (!in) throw ENError("Não foi possível ler " + caminho_.string());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    // Writes the heading from row 0 and returns the row for the captions. Empty texts take no row.
    // With only a period and a user, these go to rows 2 and 3, `linha` ends at 4 and 5 is
    // returned: row 4 stays free for the side titles, captions go to row 5 and the first line to
    // row 6.
    lxw_row_t Cabecalho(lxw_worksheet* planilha, const DocumentoDemonstracao& d) {
        auto empresa = d.nomeEmpresa;
        if (!d.cnpj.empty()) empresa += "   CNPJ: " + d.cnpj;
        EscreverTextoXLSX(planilha, 0, 0, empresa.c_str(), negrito_);
        EscreverTextoXLSX(planilha, 1, 0, d.titulo.c_str(), titulo_);
        lxw_row_t linha = 2;
        for (const auto* texto : {&d.periodo, &d.legendaComparativo, &d.emissao})
            if (!texto->empty()) EscreverTextoXLSX(planilha, linha++, 0, texto->c_str(), nullptr);
        if (!d.usuario.empty())
            EscreverTextoXLSX(planilha, linha++, 0, ("Usuário: " + d.usuario).c_str(), nullptr);
        return linha + 1;
    }

    // Writes the captions of one side, starting at `coluna`. The order of columns here must match
    // the one in Linha, which places its cells by counting the same way. The side title goes in
    // the row that Cabecalho left free.
    void Colunas(lxw_worksheet* planilha, const DocumentoDemonstracao& d, lxw_row_t linha, lxw_col_t coluna,
                 const std::string& tituloLado) {
        if (!tituloLado.empty()) EscreverTextoXLSX(planilha, linha - 1, coluna, tituloLado.c_str(), negrito_);
        EscreverTextoXLSX(planilha, linha, coluna, "Código", cabecalho_);
        worksheet_set_column(planilha, coluna, coluna, 10, nullptr);
        ++coluna;
        if (!d.DuasColunas()) {
            EscreverTextoXLSX(planilha, linha, coluna, "Classificação", cabecalho_);
            worksheet_set_column(planilha, coluna, coluna, 16, nullptr);
            ++coluna;
        }
        EscreverTextoXLSX(planilha, linha, coluna, "Descrição", cabecalho_);
        worksheet_set_column(planilha, coluna, coluna, d.DuasColunas() ? 36 : 50, nullptr);
        for (const auto& caption : d.colunas) {
            ++coluna;
            EscreverTextoXLSX(planilha, linha, coluna, caption.c_str(), cabecalho_);
            worksheet_set_column(planilha, coluna, coluna, 16, nullptr);
        }
    }

    void Linha(lxw_worksheet* planilha, const DocumentoDemonstracao& d, const LinhaDocumento& l,
               lxw_row_t linha, lxw_col_t coluna) {
        auto* texto = l.negrito ? negrito_ : nullptr;
        EscreverTextoXLSX(planilha, linha, coluna++, l.codigo.c_str(), texto);
        if (!d.DuasColunas()) EscreverTextoXLSX(planilha, linha, coluna++, l.classificacao.c_str(), texto);
        EscreverTextoXLSX(planilha, linha, coluna++, l.descricao.c_str(), Descricao(l));
        // The column advances even when there is no value, so later amounts stay under their
        // captions. A missing value, or a line with fewer values than captions, leaves the cell
        // blank instead of showing zero.
        for (std::size_t i = 0; i < d.colunas.size(); ++i, ++coluna)
            if (i < l.valores.size() && l.valores[i])
                worksheet_write_number(planilha, linha, coluna, l.valores[i]->ToDouble(), Valor(l.negrito));
    }

    lxw_format* Descricao(const LinhaDocumento& l) {
        // The level is held between 0 and 15 before it becomes the key: -3 shares the format of
        // level 0, and 20 that of level 15. This also makes the cast to uint8_t below lossless.
        const auto chave = std::make_pair(std::clamp(l.nivel, 0, 15), l.negrito);
        // A new key starts as a null pointer, so each pair of level and weight creates its format
        // on first use and later lines share it, instead of adding one format per line to the
        // workbook.
        auto& formato = descricoes_[chave];
        if (!formato) {
            formato = workbook_add_format(livro_);
            format_set_indent(formato, static_cast<uint8_t>(chave.first));
            if (chave.second) format_set_bold(formato);
        }
        return formato;
    }

    lxw_format* Valor(bool negrito) {
        // A reference to the member pointer itself, so the format created below is kept for the
        // next call.
        auto*& formato = negrito ? valorNegrito_ : valor_;
        if (!formato) {
            formato = workbook_add_format(livro_);
            format_set_num_format(formato, kFormatoValorDocumento);
            if (negrito) format_set_bold(formato);
        }
        return formato;
    }

    std::filesystem::path caminho_;
    lxw_workbook* livro_ = nullptr;
    lxw_format* negrito_ = nullptr;
    lxw_format* titulo_ = nullptr;
    lxw_format* cabecalho_ = nullptr;
    lxw_format* valor_ = nullptr;
    lxw_format* valorNegrito_ = nullptr;
    std::map<std::pair<int, bool>, lxw_format*> descricoes_;
};

} // namespace

// An empty list is refused before any file is created. If a document fails, the exception destroys
// `livro`, which closes the workbook and removes the file, so the caller gets either the whole
// workbook's bytes or an exception.
std::string DocumentosParaXLSX(const ListaDocumentos& documentos) {
    if (documentos.empty()) throw ENError("Não há documento a gerar");
    LivroDocumentoXLSX livro;
    for (const auto& d : documentos)
        livro.Documento(d);
    return livro.Concluir();
}

} // namespace fw::reports
