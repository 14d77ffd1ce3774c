#pragma once
// Client of the suite's document-synchronisation service. The address and the token come from the
// installation: section `Kaf` of vorn.ini (Url, TimeoutSegundos) and segredos.ini (Token, sent as a bearer
// credential and never logged).
//
//   GET  <Url>/api/v2/dados/avisos?empresa=&estab=&dataInicial=&dataFinal=&grupos=&forcar=&consulta=
//        -> [{"grupoDados": 100, "data": [{"data": {"results": [{"id": 12, ...}]}}]}]
//   GET  <Url>/api/v2/dados/documento?dadosId=&grupos=&empresa=&estab=&forcar=
//        -> {"id": 12, "grupoDados": 100, "conteudo": ...}
//   POST <Url>/api/v2/dados/invalidarregistro  {"dadosId": [15,12]}  -> {"sucesso": true}
//
// A document is imported by the importer registered for its data group; without one it is reported as
// not imported.

#include "framework/base/Data.h"
#include "framework/net/TiposHttp.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;
class TnConfig;

inline constexpr std::string_view kSecaoKaf = "Kaf";

struct TRecordParametrosKaf {
    std::string codigoEmpresa;
    std::string codigoEstab;
    Data dataInicial;
    Data dataFinal;
    std::vector<std::string> gruposDocumento;
    bool forcarDownload = false;
    int numeroConsulta = 0;
    std::vector<std::string> gruposModulo;
    // "DadosId=" + id; empty: no document.
    std::string filtroDocumento;
};

class TnKafAPIFuncoes {
public:
    // The configured base address; raises ENError when the service is not configured.
    static std::string GetURLBase(const TnConfig& config);
};

// Imports one document of a data group into the running module.
using ImportadorKaf = std::function<void(Sessao& sessao, const nlohmann::json& documento)>;

// Registers the importer of a data group for the life of the object (a module library's static).
class RegistrarImportadorKaf {
public:
    RegistrarImportadorKaf(int grupoDados, ImportadorKaf importador);
    ~RegistrarImportadorKaf();
    RegistrarImportadorKaf(const RegistrarImportadorKaf&) = delete;
    RegistrarImportadorKaf& operator=(const RegistrarImportadorKaf&) = delete;

private:
    int grupo_;
};

// The content of a data group the running module sends, for a company, establishment and period.
using ExportadorKaf = std::function<nlohmann::json(Sessao& sessao, const TRecordParametrosKaf& registro)>;

// Registers the exporter of a data group for the life of the object (a module library's static).
class RegistrarExportadorKaf {
public:
    RegistrarExportadorKaf(int grupoDados, ExportadorKaf exportador);
    ~RegistrarExportadorKaf();
    RegistrarExportadorKaf(const RegistrarExportadorKaf&) = delete;
    RegistrarExportadorKaf& operator=(const RegistrarExportadorKaf&) = delete;

private:
    int grupo_;
};

ExportadorKaf PegarExportadorKaf(int grupoDados);

// Whether a Kaf data import is running on the session: registers then tell the import which record failed.
bool EhImportacaoKaf(Sessao& sessao);

// Marks the session as running a Kaf data import for the life of the object.
class EscopoImportacaoKaf {
public:
    explicit EscopoImportacaoKaf(Sessao& sessao);
    ~EscopoImportacaoKaf();
    EscopoImportacaoKaf(const EscopoImportacaoKaf&) = delete;
    EscopoImportacaoKaf& operator=(const EscopoImportacaoKaf&) = delete;

private:
    Sessao& sessao_;
    std::string anterior_;
};

enum class ResultadoImportacaoKaf { Importado, SemImportador };

class TnKafAPIController {
public:
    // Raises ENError when the service is not configured.
    TnKafAPIController(Sessao& sessao, const TnConfig& config);

    void SetRecordKaf(TRecordParametrosKaf registro) { registro_ = std::move(registro); }
    const TRecordParametrosKaf& RecordKaf() const { return registro_; }

    // The notices listing for the record, as the service answers it (a blank body as it came). Raises
    // ENError when the answer is not JSON (another content type, malformed, nested too deep).
    std::string RetornaJSONAvisosKaf();
    // The same listing parsed; a blank body raises too: it is no listing, never an empty one.
    nlohmann::json LerAvisosKaf();
    // Fetches the document the record's filter names and hands it to its group's importer.
    ResultadoImportacaoKaf Executar();
    // Posts a document of the group with the record's company and establishment; answers the id the
    // service gave it.
    //   POST <Url>/api/v2/dados/documento {"grupoDados": 100, "empresa": "1", "estab": "1", "conteudo": ...}
    //        -> {"id": 31}
    std::int64_t EnviarDocumento(int grupoDados, const nlohmann::json& conteudo);

private:
    RespostaHttp BuscarAvisosKaf();
    static nlohmann::json LerListaAvisosKaf(const RespostaHttp& resposta);

    Sessao& sessao_;
    const TnConfig& config_;
    TRecordParametrosKaf registro_;
};

} // namespace fw
