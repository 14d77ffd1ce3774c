/*
 * Writes a report to a new file in the user's temporary directory, as CSV or as an HTML page, and
 * answers its path. Since the parameters are text pairs, a dataset travels as a number:
 * ReferenciaRelatorio registers it for its own lifetime, the number is passed under pClientRefer,
 * and ShowReport looks it up through the session's ReferenciasRelatorio. The registration must
 * therefore still be alive when ShowReport runs.
 */
#include "framework/web/ShowReport.h"

#include "framework/base/Arquivos.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/ExportacaoResultado.h"

#include <fmt/format.h>

#include <charconv>

namespace fw {
namespace {

// Goes character by character, so the ampersand of an entity just written is not escaped again.
std::string HtmlShowReport(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (const char c : texto) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        case '\'':
            r += "&#39;";
            break;
        default:
            r += c;
        }
    }
    return r;
}

std::string PaginaShowReport(std::string_view nome, const ParesRelatorio& pares, TnClientDataSet* ds) {
    std::string h =
        fmt::format("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{0}</title></head>"
                    "<body><h1>{0}</h1>\n<table class=\"parametros\">\n",
                    HtmlShowReport(nome));
    for (const auto& [chave, valor] : pares)
        if (chave != "ReportFor" && chave != "pClientRefer")
            h += fmt::format("<tr><th>{}</th><td>{}</td></tr>\n", HtmlShowReport(chave),
                             HtmlShowReport(valor));
    h += "</table>\n";
    if (ds) {
        h += "<table class=\"dados\">\n<tr>";
        for (auto& f : ds->Fields())
            if (f.Visible()) h += "<th>" + HtmlShowReport(f.DisplayLabel()) + "</th>";
        h += "</tr>\n";
        // The walk moves the dataset's own cursor, so the caller's position is kept here and
        // restored afterwards when it is valid.
        const auto posicao = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            h += "<tr>";
            for (auto& f : ds->Fields())
                if (f.Visible())
                    h += "<td>" + HtmlShowReport(f.IsNull() ? std::string() : f.DisplayText()) + "</td>";
            h += "</tr>\n";
        }
        if (posicao.Valido()) ds->GotoBookmark(posicao);
        h += "</table>\n";
    }
    return h + "</body></html>\n";
}

} // namespace

std::int64_t ReferenciasRelatorio::Registrar(TnClientDataSet& ds) {
    const auto referencia = proxima_++;
    // Keeps a bare pointer and no copy, so the dataset must outlive its entry.
    datasets_[referencia] = &ds;
    return referencia;
}

TnClientDataSet* ReferenciasRelatorio::Achar(std::string_view referencia) const {
    std::int64_t numero = 0;
    const auto [p, ec] = std::from_chars(referencia.data(), referencia.data() + referencia.size(), numero);
    // The whole text must be a number: "12" is looked up, while "12x", an empty text or a number
    // too large for 64 bits answers null.
    if (ec != std::errc{} || p != referencia.data() + referencia.size()) return nullptr;
    const auto it = datasets_.find(numero);
    return it == datasets_.end() ? nullptr : it->second;
}

ReferenciaRelatorio::ReferenciaRelatorio(Sessao& sessao, TnClientDataSet& ds)
    : sessao_(sessao), referencia_(sessao.Servico<ReferenciasRelatorio>().Registrar(ds)) {}

ReferenciaRelatorio::~ReferenciaRelatorio() {
    sessao_.Servico<ReferenciasRelatorio>().Remover(referencia_);
}

std::filesystem::path ShowReport(Sessao& sessao, std::string_view nome, const ParesRelatorio& pares) {
    TnClientDataSet* ds = nullptr;
    bool texto = false;
    for (const auto& [chave, valor] : pares) {
        // Only "2" chooses CSV; a missing or different value gives HTML.
        if (chave == "ReportFor") texto = valor == "2";
        if (chave == "pClientRefer") {
            ds = sessao.Servico<ReferenciasRelatorio>().Achar(valor);
            // Stops before any file is written, rather than printing a report without its rows.
            if (!ds) throw ENError(fmt::format("O relatório {} não encontrou os dados a imprimir", nome));
        }
    }
    // Several reports of one name may be open at once: each run writes a file of its own.
    auto& referencias = sessao.Servico<ReferenciasRelatorio>();
    std::filesystem::path arquivo;
    // Tries names until one is free, so ProximoArquivo must answer a new value each time or a
    // taken name would keep the loop going.
    do {
        arquivo = PegarDirTempUsuario() /
                  NomeArquivoSeguro(
                      fmt::format("{}-{}.{}", nome, referencias.ProximoArquivo(), texto ? "csv" : "html"));
    } while (std::filesystem::exists(arquivo));
    // Without a dataset the CSV is an empty file, while the HTML page still shows the parameters.
    GravarConteudoEmArquivo(arquivo, texto ? (ds ? web::ResultadoCSV(*ds) : std::string())
                                           : PaginaShowReport(nome, pares, ds));
    return arquivo;
}

} // namespace fw
