/*
 * Holds the parts of the document model shared by both output formats: choosing the renderer,
 * recognising a format and handing documents over through a process. Publishing and lookup meet
 * only at the key kObjDocumentos, so both must use the same key and list type. Filtering by
 * company copies the matches in their order and leaves the source list alone.
 */
#include "framework/reports/DocumentoDemonstracao.h"

#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/dm/TnDMPowerParam.h"

#include <algorithm>

namespace fw::reports {

std::string TextoValorDocumento(const Decimal& valor) {
    return FormatFloat(kFormatoValorDocumento, valor);
}

std::string RenderizarDocumentos(const ListaDocumentos& documentos, FormatoDocumento formato) {
    return formato == FormatoDocumento::Pdf ? DocumentosParaPDF(documentos) : DocumentosParaXLSX(documentos);
}

std::optional<FormatoDocumento> FormatoDoNome(std::string_view nome) {
    const auto minusculo = MinusculaASCII(nome);
    if (minusculo == "pdf") return FormatoDocumento::Pdf;
    if (minusculo == "xlsx") return FormatoDocumento::Xlsx;
    return std::nullopt;
}

FormatoDocumento FormatoDoArquivo(const std::filesystem::path& arquivo) {
    auto extensao = arquivo.extension().string();
    // extension() keeps its dot: "x.PDF" gives ".PDF", then "PDF", which FormatoDoNome accepts. A
    // path without extension stays empty and ends in the ENError.
    if (!extensao.empty()) extensao.erase(0, 1);
    if (const auto formato = FormatoDoNome(extensao)) return *formato;
    throw ENError("O documento deve ser um arquivo .pdf ou .xlsx: " + arquivo.string());
}

void PublicarDocumentos(TnDMPowerParam& processo, ListaDocumentos documentos) {
    processo.SetObjeto(kObjDocumentos, std::make_shared<ListaDocumentos>(std::move(documentos)));
}

const ListaDocumentos* DocumentosDoProcesso(const TnDMPowerParam& processo) {
    if (!processo.TemObjeto(kObjDocumentos)) return nullptr;
    return &processo.GetObjeto<ListaDocumentos>(kObjDocumentos);
}

ListaDocumentos DocumentosDaEmpresa(const ListaDocumentos& documentos, int empresa) {
    ListaDocumentos daEmpresa;
    std::copy_if(documentos.begin(), documentos.end(), std::back_inserter(daEmpresa),
                 [empresa](const DocumentoDemonstracao& d) { return d.codigoEmpresa == empresa; });
    return daEmpresa;
}

} // namespace fw::reports
