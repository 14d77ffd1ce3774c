/*
 * Fills a grid with the documents a synchronisation service holds for a company and period, and
 * imports, invalidates or purges the ticked rows. The active module selects the data groups and
 * purge processes from one table; a module without an entry gets no commands and an empty list.
 * Each command works on the ticked rows and then reloads the grid from the service. When local
 * entries are deleted too, the purges run first inside a transaction, the service is called next
 * and the commit comes last, so a refusal by the service stops the commit.
 */
#include "company_chart/nKafDPVisualizaAvisos_U.h"

#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/TnHTTP.h"
#include "framework/net/TnKafAPI.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

constexpr const char* kGradeVisualizaAvisos = "nClientDataSet";
constexpr const char* kSemSelecaoKaf =
    "Selecione pelo menos um registro na lista para prosseguir com a ação.";
// Counts attempts in all, not repeats: 2 means one retry after a connection failure.
constexpr int kTentativasInvalidacaoKaf = 2;

// What each suite module lists, imports and purges.
struct ModuloKaf {
    int modulo;
    // Comma-separated codes, split by GruposKaf. The listing may be wider than the import: module
    // 1 lists groups 100 and 1 but imports only 100.
    const char* gruposListagem;
    const char* gruposImportacao;
    // Purge processes, by class name: the first takes the ids of group 200 when `porGrupoEntrada`, else all.
    std::vector<std::string> limpezas;
    // Also makes CarregarAvisos query the service a second time, with numeroConsulta 1.
    bool porGrupoEntrada = false;
};

// The order inside `limpezas` matters for module 4, whose two processes are picked by position in
// InvalidarEExcluir. Module 2 has no purge, so "Invalidar e Excluir" only invalidates there.
const std::vector<ModuloKaf>& ModulosKaf() {
    static const std::vector<ModuloKaf> modulos{
        {1, "100,1", "100", {"TVornDPLimpezaLctoCtb"}},
        {2, "600, 601, 602, 603", "600,601", {}},
        {3, "300,301", "300,301", {"TDulmoDPLimparLctoInv"}},
        {4,
         "200,201,202,203,210",
         "200,201,202,203,210",
         {"TPraelDPLimparLctoFisEnt", "TPraelDPLimparLctoFisSai"},
         true},
    };
    return modulos;
}

// The pointer refers to the static table, so it stays valid after the call; null means the active
// module has no entry, and callers must test for it.
const ModuloKaf* ModuloKafAtual() {
    const auto atual = fw::Personalizacao::PegarModuloAtual();
    for (const auto& modulo : ModulosKaf())
        if (modulo.modulo == atual) return &modulo;
    return nullptr;
}

// Blanks around a code and empty pieces are dropped: "600, 601" gives "600" and "601", and an
// empty text gives an empty list.
std::vector<std::string> GruposKaf(std::string_view texto) {
    std::vector<std::string> grupos;
    for (const auto& grupo : fw::StrToStrArray(texto, ","))
        if (auto limpo = fw::Trim(grupo); !limpo.empty()) grupos.push_back(std::move(limpo));
    return grupos;
}

// Reads an integer sent as a JSON number or as text. " 15 " gives 15; "15a", an empty text, a
// fraction such as 1.5 or a text too large for 64 bits gives nullopt, which lets the caller choose
// the fallback.
std::optional<std::int64_t> InteiroKaf(const nlohmann::json& valor) {
    if (valor.is_number_integer()) return valor.get<std::int64_t>();
    if (!valor.is_string()) return std::nullopt;
    // A code sent as text is read without its blanks.
    const auto texto = fw::Trim(valor.get<std::string>());
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // position must be compared too; otherwise "15a" would pass as 15.
    if (erro != std::errc{} || fim != texto.data() + texto.size() || texto.empty()) return std::nullopt;
    return numero;
}

// A member that is missing or unreadable becomes 0, so one bad value does not stop the whole
// listing.
fw::Variant MembroInteiroKaf(const nlohmann::json& doc, const char* nome) {
    if (!doc.contains(nome)) return fw::Variant(0);
    return fw::Variant(InteiroKaf(doc[nome]).value_or(0));
}

// An unreadable date stays empty: a made-up date would pass for the document's own.
fw::Variant MembroDataKaf(const nlohmann::json& doc, const char* nome) {
    if (!doc.contains(nome) || !doc[nome].is_string()) return {};
    const auto data = fw::Data::TryParse(fw::Trim(doc[nome].get<std::string>()));
    return data && !data->IsNull() ? fw::Variant(*data) : fw::Variant();
}

// The separator goes before each id except the first: 15 and 12 joined with ";" give "15;12", and
// an empty list gives an empty text.
std::string JuntarIdsKaf(const std::vector<std::int64_t>& ids, std::string_view separador) {
    std::string texto;
    for (const auto id : ids)
        texto += (texto.empty() ? "" : std::string(separador)) + std::to_string(id);
    return texto;
}

// "id" is a Largeint because InteiroKaf reads 64-bit codes. "grupoDados" is text although the
// group is read as a number, so later code compares it with "200" and not with 200.
const fw::DeclaracaoProcesso kDeclKafDPVisualizaAvisos{
    .caption = "Visualizador de Avisos Kaf",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB"},
         {.alias = "pDataInicial", .caption = "Período", .tipo = fw::TipoItemParam::Data, .requerido = true},
         {.alias = "pDataFinal", .caption = "até", .tipo = fw::TipoItemParam::Data, .requerido = true},
         {.alias = "pForcarBusca",
          .caption = "Forçar Download de Documentos já Importados",
          .hint = "Forçar Download de Documentos já Importados",
          .tipo = fw::TipoItemParam::SimNao,
          .padrao = "0"}},
    .resultados =
        {{.nome = kGradeVisualizaAvisos,
          .campos = {{.nome = "selecionado", .caption = "Selecionado", .dicionario = "DICSELECIONADO"},
                     {.nome = "id", .tipo = fw::TipoCampo::Largeint, .caption = "Código KAF"},
                     {.nome = "versao", .tipo = fw::TipoCampo::String, .tamanho = 20, .caption = "Versão"},
                     {.nome = "dataDocumento", .tipo = fw::TipoCampo::Date, .caption = "Data Documento"},
                     {.nome = "tipoDocumento", .tipo = fw::TipoCampo::Integer, .caption = "Tipo"},
                     {.nome = "modeloDocFiscal", .tipo = fw::TipoCampo::Integer, .caption = "Modelo Fiscal"},
                     {.nome = "status", .tipo = fw::TipoCampo::Integer, .caption = "Status"},
                     {.nome = "grupoDados",
                      .tipo = fw::TipoCampo::String,
                      .tamanho = 20,
                      .caption = "Grupo de Dados"},
                     {.nome = "dataPostagem", .tipo = fw::TipoCampo::Date, .caption = "Data Postagem"}},
          .totaisGrade = false,
          // A browser ticks "selecionado" on the rows and runs the actions over them.
          .edicao = fw::EdicaoResultado{}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Tirun, fw::ModuloSistema::Dulmo,
                           fw::ModuloSistema::Prael},
               .categoria = "110 Arquivos\\12 Morvane\\01 Kaf",
               .caption = "Visualizador de Avisos Kaf",
               .ordem = 300,
               .controlaDireito = false}},
};

// Only "selecionado" is the user's to change; the listing writes the other columns.
void ProtegerColunasKaf(fw::TnClientDataSet& grade, bool protegidas) {
    for (auto& campo : grade.Fields())
        if (campo.Nome() != "selecionado") campo.SetReadOnly(protegidas);
}

} // namespace

// The ids are integers, so the JSON can be joined by hand with nothing to escape. An empty list
// would give an empty array, but EnviarInvalidacao refuses that case before it builds the body.
std::string CorpoInvalidacaoKaf(const std::vector<std::int64_t>& ids) {
    return "{\"dadosId\": [" + JuntarIdsKaf(ids, ",") + "]}";
}

TnKafDPVisualizaAvisos::TnKafDPVisualizaAvisos(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclKafDPVisualizaAvisos) {}

fw::TnClientDataSet& TnKafDPVisualizaAvisos::Grade() {
    return Resultado(kGradeVisualizaAvisos);
}

// The columns are locked here once and unlocked only while a page is loaded, so between loads the
// user can change nothing but the tick.
void TnKafDPVisualizaAvisos::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    Grade().SetIndexFieldNames("grupoDados;id");
    ProtegerColunasKaf(Grade(), true);
    // The commands depend on the module's groups and purges, so without an entry in the table none
    // is added.
    if (ModuloKafAtual() == nullptr) return;
    auto& excluir = AddAction("actInvalidarExcluirGrid", "Invalidar e Excluir",
                              [this](fw::TnAction&) { actInvalidarExcluirRegistros(); });
    excluir.SetHint("Invalidar e Excluir Lançamentos");
    excluir.SetAtalho("Ctrl+E");
    auto& invalidar =
        AddAction("actInvalidarGrid", "Invalidar", [this](fw::TnAction&) { actInvalidarRegistros(); });
    invalidar.SetHint("Invalidar");
    invalidar.SetAtalho("Ctrl+I");
    AddAction("actImportarDoc", "Importar Documento", [this](fw::TnAction&) {
        actImportarDocExecute();
    }).SetHint("Importar Documento");
    // These names must match the ones given to AddAction above, since the actions are published by
    // name.
    for (const char* acao : {"actInvalidarExcluirGrid", "actInvalidarGrid", "actImportarDoc"})
        PublicarAcaoResultado(acao);
}

void TnKafDPVisualizaAvisos::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    CarregarAvisos();
}

// Runs for the process itself and again after each command, so the grid shows the state the
// service reports after the change.
void TnKafDPVisualizaAvisos::CarregarAvisos() {
    const auto* modulo = ModuloKafAtual();
    if (modulo == nullptr) return;
    GetSessao().ExigirEmpresa(Param("pCodigoEmpresa").GetAsInteger());
    fw::TnKafAPIController controlador(GetSessao(), GetSessao().Config());
    fw::TRecordParametrosKaf registro{
        .codigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString()),
        .codigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString()),
        .dataInicial = Param("pDataInicial").TentarData().value_or(fw::Data{}),
        .dataFinal = Param("pDataFinal").TentarData().value_or(fw::Data{}),
        .forcarDownload = fw::Trim(Param("pForcarBusca").GetAsString()) == "1",
        .numeroConsulta = 0,
        .gruposModulo = GruposKaf(modulo->gruposListagem),
    };
    controlador.SetRecordKaf(registro);
    const auto resposta1 = controlador.RetornaJSONAvisosKaf();
    std::string resposta2;
    // The same record is sent again with numeroConsulta 1. The rows of both replies end up in the
    // same grid, because CarregarGrupos appends and does not clear.
    if (modulo->porGrupoEntrada) {
        registro.numeroConsulta = 1;
        controlador.SetRecordKaf(registro);
        resposta2 = controlador.RetornaJSONAvisosKaf();
    }
    // When both replies are blank the grid keeps its rows. The invalidating commands therefore
    // take their own rows out before they reload.
    if (fw::Trim(resposta1).empty() && fw::Trim(resposta2).empty()) return;
    auto& grade = Grade();
    // Emptied only after both requests have returned, so a request that raises leaves the previous
    // list in place. A reply that turns out to be unreadable raises after this point, with the old
    // rows already gone.
    grade.EmptyDataSet();
    if (!fw::Trim(resposta1).empty()) CarregarGrupos(resposta1);
    if (!fw::Trim(resposta2).empty()) CarregarGrupos(resposta2);
}

// Expects an array of groups, each with "grupoDados" and an array "data" of pages. A reply that is
// not an array raises, while a single group of the wrong shape is skipped and the others still
// load.
void TnKafDPVisualizaAvisos::CarregarGrupos(std::string_view resposta) {
    // With exceptions turned off, parse returns a discarded value for bad JSON, so the error can
    // be raised with a message the user understands.
    const auto doc = nlohmann::json::parse(resposta, nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        throw fw::ENError("O serviço de sincronização de documentos deu uma resposta ilegível.");
    for (const auto& grupo : doc) {
        if (!grupo.is_object()) continue;
        // A missing or unreadable group code becomes 0; the group's documents are still listed,
        // under "0".
        const auto codigo = grupo.contains("grupoDados") ? InteiroKaf(grupo["grupoDados"]).value_or(0) : 0;
        if (!grupo.contains("data") || !grupo["data"].is_array()) continue;
        // CarregarDocumentos takes a page as text and parses it itself, so the page is serialised
        // again here.
        for (const auto& pagina : grupo["data"])
            CarregarDocumentos(pagina.dump(), static_cast<int>(codigo));
    }
}

// A page carries its documents in data.results. A page without that array adds nothing, but a page
// that is not a JSON object raises.
void TnKafDPVisualizaAvisos::CarregarDocumentos(const std::string& pagina, int grupo) {
    if (fw::Trim(pagina).empty()) return;
    const auto doc = nlohmann::json::parse(pagina, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw fw::ENError("O serviço de sincronização de documentos deu uma página ilegível.");
    if (!doc.contains("data") || !doc["data"].is_object() || !doc["data"].contains("results") ||
        !doc["data"]["results"].is_array())
        return;
    auto& grade = Grade();
    // The listing has to write the columns the user may not change, so the lock is lifted for the
    // append only.
    ProtegerColunasKaf(grade, false);
    try {
        AcrescentarDocumentos(doc["data"]["results"], grupo);
    } catch (...) {
        // Without this an error halfway through a page would leave the protected columns open to
        // the user.
        ProtegerColunasKaf(grade, true);
        throw;
    }
    ProtegerColunasKaf(grade, true);
    grade.First();
}

// Appends one unticked row per document; array elements that are not objects are skipped. The
// caller must have unlocked the columns.
void TnKafDPVisualizaAvisos::AcrescentarDocumentos(const nlohmann::json& documentos, int grupo) {
    auto& grade = Grade();
    for (const auto& documento : documentos) {
        if (!documento.is_object()) continue;
        grade.Append();
        grade.FieldByName("selecionado").SetValue(fw::Variant(0));
        grade.FieldByName("id").SetValue(MembroInteiroKaf(documento, "id"));
        // Only a text is taken as the version; a number or a missing member leaves the column
        // empty.
        grade.FieldByName("versao").SetValue(
            fw::Variant(documento.contains("versao") && documento["versao"].is_string()
                            ? documento["versao"].get<std::string>()
                            : std::string{}));
        grade.FieldByName("dataDocumento").SetValue(MembroDataKaf(documento, "dataDocumento"));
        grade.FieldByName("tipoDocumento").SetValue(MembroInteiroKaf(documento, "tipoDocumento"));
        grade.FieldByName("modeloDocFiscal").SetValue(MembroInteiroKaf(documento, "modeloDocFiscal"));
        grade.FieldByName("status").SetValue(MembroInteiroKaf(documento, "status"));
        grade.FieldByName("grupoDados").SetValue(fw::Variant(std::to_string(grupo)));
        grade.FieldByName("dataPostagem").SetValue(MembroDataKaf(documento, "dataPostagem"));
        grade.Post();
    }
}

// Scans the whole grid, so the cursor ends past the last row. With rows 12 and 15 ticked in that
// order, the result is 15, 12.
std::vector<std::int64_t> TnKafDPVisualizaAvisos::PegarIdsSelecionados() {
    auto& grade = Grade();
    // A tick the user has just changed may still sit in an open edit; posting it first makes it
    // count.
    if (grade.EmEdicao()) grade.Post();
    std::vector<std::int64_t> ids;
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("selecionado").AsInteger() == 1)
            ids.push_back(grade.FieldByName("id").AsInt64());
    // Last row first, as the service has always received them.
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// Returns normally only when the service confirmed, and raises in every other case. Callers rely
// on this: what they do after the call, removing rows or committing deletions, needs no further
// check.
void TnKafDPVisualizaAvisos::EnviarInvalidacao(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) throw fw::ENError(kSemSelecaoKaf);
    const auto& config = GetSessao().Config();
    const auto url = fw::TnKafAPIFuncoes::GetURLBase(config) + "/api/v2/dados/invalidarregistro";
    std::string ultimoErro;
    for (int tentativa = 0; tentativa < kTentativasInvalidacaoKaf; ++tentativa) {
        // The client, and with it the token, is taken anew for each attempt.
        auto http = fw::TnHTTP::DaConfiguracao(config, fw::kSecaoKaf);
        std::string resposta;
        try {
            resposta = http.PostCustomHeader(url, CorpoInvalidacaoKaf(ids), {}, "application/json").corpo;
        } catch (const fw::EHttp& e) {
            // Only a connection failure leads to another attempt. Its text is kept for the final
            // message, which shows the error of the last attempt.
            ultimoErro = e.what();
            continue;
        }
        const auto doc = nlohmann::json::parse(resposta, nullptr, false);
        // "sucesso" must be the JSON value true; the text "true" or the number 1 does not count as
        // a confirmation.
        if (!doc.is_discarded() && doc.is_object() && doc.contains("sucesso") && doc["sucesso"] == true)
            return;
        std::string motivo;
        // An unreadable reply also ends here as a refusal, just without a reason in the message.
        if (!doc.is_discarded() && doc.is_object() && doc.contains("mensagem") && doc["mensagem"].is_string())
            motivo = ": " + doc["mensagem"].get<std::string>();
        throw fw::ENError("O serviço de sincronização recusou a invalidação dos documentos" + motivo +
                          ". Nada foi invalidado nem excluído.");
    }
    throw fw::ENError("Problemas de conexão ao invalidar os dados: " + ultimoErro +
                      ", tente novamente mais tarde!");
}

// An id that is not in the grid is passed over, so the list may name rows that have already gone.
void TnKafDPVisualizaAvisos::RemoverLinhas(const std::vector<std::int64_t>& ids) {
    auto& grade = Grade();
    for (const auto id : ids)
        if (grade.Locate("id", {fw::Variant(id)})) grade.Delete();
}

void TnKafDPVisualizaAvisos::actInvalidarRegistros() {
    GetSessao().ExigirEmpresa(Param("pCodigoEmpresa").GetAsInteger());
    const auto ids = PegarIdsSelecionados();
    // Raises for an empty selection, a refusal or a failed connection, so the rows below are
    // removed only after a confirmation.
    EnviarInvalidacao(ids);
    RemoverLinhas(ids);
    CarregarAvisos();
}

void TnKafDPVisualizaAvisos::actInvalidarExcluirRegistros() {
    GetSessao().ExigirEmpresa(Param("pCodigoEmpresa").GetAsInteger());
    const auto ids = PegarIdsSelecionados();
    InvalidarEExcluir(ids);
    RemoverLinhas(ids);
    CarregarAvisos();
}

// Everything that can be checked locally is checked before the transaction opens: the selection,
// the purge classes and the active company.
void TnKafDPVisualizaAvisos::InvalidarEExcluir(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) throw fw::ENError(kSemSelecaoKaf);
    const auto* modulo = ModuloKafAtual();
    if (modulo == nullptr) return;
    // All purge classes are looked up before the first one runs, so a missing second process
    // cannot come to light after the first has already deleted entries.
    for (const auto& classe : modulo->limpezas)
        if (fw::AcharClasse(classe) == nullptr)
            throw fw::ENError(
                fmt::format("O processo de exclusão de lançamentos {} não está disponível; nada foi "
                            "invalidado nem excluído.",
                            classe));
    // The purge deletes the active company's entries: it must be the company listed here.
    const auto empresa = Param("pCodigoEmpresa").GetAsInteger();
    // A module without purges deletes no entries here, so it may invalidate documents of a company
    // that is not the active one.
    if (!modulo->limpezas.empty() && GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva") != empresa)
        throw fw::ENError("A empresa dos documentos não é a empresa ativa; selecione-a antes de excluir os "
                          "lançamentos. Nada foi invalidado nem excluído.");
    Progresso().Texto("Invalidando e excluindo documentos, aguarde...");
    // Opened before the purges and confirmed after the service has answered. An exception from a
    // purge or from the service leaves the method before Confirmar is reached.
    fw::Transacao transacao(GetSessao().GetConexao());
    if (modulo->porGrupoEntrada) {
        std::vector<std::int64_t> entradas;
        std::vector<std::int64_t> saidas;
        auto& grade = Grade();
        // The group is read from the row, so the grid must still hold the selected rows here; they
        // are removed only after this method returns. With 15 in group 200 and 12 in group 201, 15
        // goes to the first purge and 12 to the second. Every group other than 200 counts as the
        // second kind.
        for (const auto id : ids)
            if (grade.Locate("id", {fw::Variant(id)}))
                (fw::Trim(grade.FieldByName("grupoDados").AsString()) == "200" ? entradas : saidas)
                    .push_back(id);
        // A purge whose list is empty is skipped, so it is not started without ids.
        if (!entradas.empty()) ExecutarLimpezaPorNome(modulo->limpezas[0], JuntarIdsKaf(entradas, ";"));
        if (!saidas.empty()) ExecutarLimpezaPorNome(modulo->limpezas[1], JuntarIdsKaf(saidas, ";"));
    } else {
        // Each purge gets the full list, for example "15;12". For a module without purges the loop
        // does nothing and only the invalidation remains.
        for (const auto& classe : modulo->limpezas)
            ExecutarLimpezaPorNome(classe, JuntarIdsKaf(ids, ";"));
    }
    // The deletions stand only once the service confirmed the invalidation.
    EnviarInvalidacao(ids);
    transacao.Confirmar();
}

// Creates the purge by class name and drives it through its parameters alone, so a class listed in
// `limpezas` must descend from TnDMPowerParam and have the three parameters set below. The module
// created here is destroyed on each way out, including both error paths.
void TnKafDPVisualizaAvisos::ExecutarLimpezaPorNome(const std::string& classe, const std::string& ids) {
    auto dm = fw::CriarDMNovo(classe);
    auto* limpeza = dynamic_cast<fw::TnDMPowerParam*>(dm.get());
    if (limpeza == nullptr) {
        fw::DestruirDMDefinitivo(dm);
        throw fw::ENError(fmt::format("{} não é um processo de exclusão de lançamentos.", classe));
    }
    try {
        limpeza->Param("pIdKaf").SetValue(ids);
        limpeza->Param("ehViaKAF").SetValue("1");
        limpeza->Param("pOrigemLcto").SetValue("WK");
        limpeza->Executar();
    } catch (...) {
        fw::DestruirDMDefinitivo(dm);
        // The error goes on to the caller, which then neither calls the service nor commits.
        throw;
    }
    fw::DestruirDMDefinitivo(dm);
}

// Unlike the invalidating commands, this one raises no error when nothing is ticked: the loop
// finds no row and the list is simply reloaded. Rows are not removed, since an imported document
// stays on the service's list.
void TnKafDPVisualizaAvisos::actImportarDocExecute() {
    GetSessao().ExigirEmpresa(Param("pCodigoEmpresa").GetAsInteger());
    ImportarDocumentosSelecionados();
    CarregarAvisos();
}

void TnKafDPVisualizaAvisos::ImportarDocumentosSelecionados() {
    const auto* modulo = ModuloKafAtual();
    if (modulo == nullptr) return;
    auto& grade = Grade();
    // Posts an open edit first, for the same reason as in PegarIdsSelecionados.
    if (grade.EmEdicao()) grade.Post();
    const bool forcar = fw::Trim(Param("pForcarBusca").GetAsString()) == "1";
    fw::TnKafAPIController controlador(GetSessao(), GetSessao().Config());
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("selecionado").AsInteger() != 1) continue;
        const auto id = grade.FieldByName("id").AsString();
        const auto status = grade.FieldByName("status").AsInteger();
        // Status 3 and 4 are the ones the message calls "Pendente/Importado". Such a document is
        // skipped with a warning unless pForcarBusca is "1", and the loop goes on with the next
        // row.
        if ((status == 3 || status == 4) && !forcar) {
            MsgTree(fw::TipoMensagem::Aviso,
                    "Não foi efetuado o Download do documento " + id +
                        " com Status \"Pendente/Importado\", devido ao parâmetro \"Forçar o Download de "
                        "Documentos Já Importados\" não estar selecionado.");
            continue;
        }
        const auto grupo = fw::Trim(grade.FieldByName("grupoDados").AsString());
        // The record is built anew for each row, so the import is narrowed to one document: id 15
        // gives the filter "DadosId=15" and the row's own group. An empty id gives an empty
        // filter.
        controlador.SetRecordKaf({.codigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString()),
                                  .codigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString()),
                                  .dataInicial = Param("pDataInicial").TentarData().value_or(fw::Data{}),
                                  .dataFinal = Param("pDataFinal").TentarData().value_or(fw::Data{}),
                                  .gruposDocumento = GruposKaf(grupo),
                                  .forcarDownload = forcar,
                                  .gruposModulo = GruposKaf(modulo->gruposImportacao),
                                  .filtroDocumento = id.empty() ? std::string{} : "DadosId=" + id});
        // Any result other than Importado becomes a warning and not an exception, so one group
        // without an importer does not stop the remaining rows.
        if (controlador.Executar() == fw::ResultadoImportacaoKaf::Importado)
            MsgTree(fw::TipoMensagem::Sucesso, "Documento " + id + " importado.");
        else
            MsgTree(fw::TipoMensagem::Aviso, "O documento " + id + " do grupo de dados " + grupo +
                                                 " não foi importado: não há importação instalada para esse "
                                                 "grupo de dados.");
    }
}

static const fw::RegistrarClasse<TnKafDPVisualizaAvisos> regKafDPVisualizaAvisos{
    "TnKafDPVisualizaAvisos", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclKafDPVisualizaAvisos, "TnKafDPVisualizaAvisos")};

} // namespace vorn
