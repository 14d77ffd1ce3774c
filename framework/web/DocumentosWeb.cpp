#include "framework/web/DocumentosWeb.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/siblings/AcessoUsuario.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw::web {

void AcrescentarDocumentoPagina(const TnDMPowerParam& processo, nlohmann::json& pagina,
                                std::optional<std::int64_t> empresa) {
    const auto* documentos = reports::DocumentosDoProcesso(processo);
    if (documentos == nullptr || documentos->empty()) return;
    const reports::DocumentoDemonstracao* doc = &documentos->back();
    if (empresa) {
        const auto it = std::find_if(documentos->rbegin(), documentos->rend(),
                                     [&](const auto& d) { return d.codigoEmpresa == *empresa; });
        if (it == documentos->rend()) return;
        doc = &*it;
    }
    const auto& d = *doc;
    auto bandas = nlohmann::json::array();
    const auto nomeEmpresa = d.cnpj.empty() ? d.nomeEmpresa : d.nomeEmpresa + "   CNPJ: " + d.cnpj;
    for (const auto* texto : {&nomeEmpresa, &d.titulo, &d.periodo, &d.legendaComparativo, &d.emissao})
        if (!texto->empty()) bandas.push_back(*texto);
    if (!d.usuario.empty()) bandas.push_back("Usuário: " + d.usuario);
    pagina["documento"] = {{"bandas", std::move(bandas)}};
}

namespace {

// Access may have been taken away since the run: every read checks it again.
reports::ListaDocumentos DocumentosDaEmpresaPermitida(Sessao& sessao,
                                                      const reports::ListaDocumentos& documentos,
                                                      std::int64_t empresa) {
    auto daEmpresa = reports::DocumentosDaEmpresa(documentos, static_cast<int>(empresa));
    if (!daEmpresa.empty() && !EmpresaPermitida(sessao, empresa)) throw ESemAcessoEmpresa(empresa);
    return daEmpresa;
}

reports::ListaDocumentos DocumentosPermitidos(Sessao& sessao, const reports::ListaDocumentos& documentos) {
    reports::ListaDocumentos permitidos;
    for (const auto& d : documentos)
        if (d.codigoEmpresa == 0 || EmpresaPermitida(sessao, d.codigoEmpresa)) permitidos.push_back(d);
    return permitidos;
}

} // namespace

std::optional<reports::ListaDocumentos> DocumentosDoComponente(Sessao& sessao, TnDMPowerParam& processo,
                                                               const std::string& componente) {
    const auto* documentos = reports::DocumentosDoProcesso(processo);
    if (documentos == nullptr) return std::nullopt;
    // A published result without a document of its company exports its grid, as a result without any.
    if (const auto* publicado = AcharResultadoPublicado(processo, componente)) {
        // A result of no company (a business group's) exports the document of no company, when there is one.
        auto daEmpresa = publicado->empresa
                             ? DocumentosDaEmpresaPermitida(sessao, *documentos, *publicado->empresa)
                             : reports::DocumentosDaEmpresa(*documentos, 0);
        if (daEmpresa.empty()) return std::nullopt;
        return daEmpresa;
    }
    if (componente.size() > 3 && componente.starts_with("Cds") &&
        componente.find_first_not_of("0123456789", 3) == std::string::npos)
        return DocumentosDaEmpresaPermitida(sessao, *documentos, InteiroOuZero(componente.substr(3)));
    try {
        processo.Componente<TnClientDataSet>(componente);
    } catch (const ENError&) {
        throw EWeb(404, fmt::format("Resultado {} não encontrado", componente));
    }
    return DocumentosPermitidos(sessao, *documentos);
}

RespostaWeb DocumentoExportado(reports::ListaDocumentos documentos, reports::FormatoDocumento formato,
                               const std::string& nome) {
    if (documentos.empty()) throw EWeb(404, "Não há documento para este resultado");
    if (formato == reports::FormatoDocumento::Pdf)
        return RespostaWeb::Arquivo(reports::DocumentosParaPDF(documentos), "application/pdf", nome + ".pdf");
    return RespostaWeb::Arquivo(reports::DocumentosParaXLSX(documentos),
                                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                                nome + ".xlsx");
}

} // namespace fw::web
