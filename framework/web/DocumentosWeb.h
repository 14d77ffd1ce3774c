#pragma once
// The statement documents a process published (framework/reports/DocumentoDemonstracao.h) as the web API
// hands them out, for a job's process and for an opened one alike: their heading on a result page, and the
// documents as PDF or laid-out XLSX.

#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/web/TiposWeb.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fw {
class Sessao;
class TnDMPowerParam;
} // namespace fw

namespace fw::web {

// A result beside statement documents carries the heading of the last company's (the one the declared
// result holds) as "documento": {"bandas": [company, title, period, comparative, issue, user]}, blanks left
// out; the client shows the bands and offers the PDF and XLSX downloads. Nothing without documents. With a
// company, the heading of that company's document (a result of its own rows), nothing when it has none.
void AcrescentarDocumentoPagina(const TnDMPowerParam& processo, nlohmann::json& pagina,
                                std::optional<std::int64_t> empresa = std::nullopt);

// The documents the process published for the component: the company's for "Cds" + code or for a result
// published with a company (ResultadosPublicados.h), all of them for one of its declared results (EWeb 404
// for any other name); nullopt when it published none. Only the companies the session's user may see now:
// a company named by the component raises ESemAcessoEmpresa, the others' documents are left out.
std::optional<reports::ListaDocumentos> DocumentosDoComponente(Sessao& sessao, TnDMPowerParam& processo,
                                                               const std::string& componente);

// The documents as one file named `nome` plus the format's extension; EWeb 404 when there are none.
RespostaWeb DocumentoExportado(reports::ListaDocumentos documentos, reports::FormatoDocumento formato,
                               const std::string& nome);

} // namespace fw::web
