#include "framework/net/TnKafDPImportacaoBase.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/net/TnKafAPI.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"

#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace fw {
namespace {

constexpr const char* kResultadoImportacaoKaf = "nClientDataSet";

std::optional<std::int64_t> InteiroImportacaoKaf(const nlohmann::json& valor) {
    if (valor.is_number_integer()) return valor.get<std::int64_t>();
    if (!valor.is_string()) return std::nullopt;
    const auto texto = Trim(valor.get<std::string>());
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (texto.empty() || erro != std::errc{} || fim != texto.data() + texto.size()) return std::nullopt;
    return numero;
}

[[noreturn]] void ListaIlegivelImportacaoKaf(std::string_view motivo) {
    throw ENError(
        fmt::format("A lista de documentos do serviço de sincronização não pôde ser lida: {}.", motivo));
}

// The member; nullptr when it is missing or null.
const nlohmann::json* MembroImportacaoKaf(const nlohmann::json& objeto, const char* nome) {
    const auto it = objeto.find(nome);
    return it == objeto.end() || it->is_null() ? nullptr : &*it;
}

// The member's list; empty when it is missing or null.
const nlohmann::json& ListaImportacaoKaf(const nlohmann::json& objeto, const char* nome) {
    static const nlohmann::json vazia = nlohmann::json::array();
    const auto* lista = MembroImportacaoKaf(objeto, nome);
    if (!lista) return vazia;
    if (!lista->is_array()) ListaIlegivelImportacaoKaf(fmt::format("\"{}\" não é uma lista", nome));
    return *lista;
}

// The panel's company and establishment selected while the import runs; the earlier selection comes back.
class SelecaoImportacaoKaf {
public:
    SelecaoImportacaoKaf(Sessao& sessao, const Variant& empresa, const Variant& estab)
        : sessao_(sessao), empresa_(sessao.Selecao().GetParam("CodigoEmpresa")),
          estab_(sessao.Selecao().GetParam("CodigoEstab")) {
        sessao_.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao_.Selecao().SetParam("CodigoEstab", estab);
    }
    ~SelecaoImportacaoKaf() {
        sessao_.Selecao().SetParam("CodigoEmpresa", empresa_);
        sessao_.Selecao().SetParam("CodigoEstab", estab_);
    }
    SelecaoImportacaoKaf(const SelecaoImportacaoKaf&) = delete;
    SelecaoImportacaoKaf& operator=(const SelecaoImportacaoKaf&) = delete;

private:
    Sessao& sessao_;
    Variant empresa_, estab_;
};

} // namespace

const DeclaracaoProcesso& TnKafDPImportacaoBase::DeclaracaoImportacaoKaf() {
    static const DeclaracaoProcesso declaracao{
        .caption = "Importação de Dados",
        .itens =
            {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
             {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
             {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true},
             {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true}},
        .resultados =
            {{.nome = kResultadoImportacaoKaf,
              .campos =
                  {{.nome = "GRUPODADOS", .tipo = TipoCampo::Integer, .caption = "Grupo de Dados"},
                   {.nome = "IDKAF", .tipo = TipoCampo::Largeint, .caption = "Documento"},
                   {.nome = "SITUACAO", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Situação"}}}},
        .menus = {{.categoria = "40 Utilitários\\140 Integração",
                   .caption = "Importação de Dados Kaf",
                   .ordem = 50}},
    };
    return declaracao;
}

TnKafDPImportacaoBase::TnKafDPImportacaoBase(Sessao& sessao)
    : TnDMPowerParam(sessao, DeclaracaoImportacaoKaf()) {}

void TnKafDPImportacaoBase::ConfigurarGruposDeDadosContabil() {
    grupos_ = {"100"};
}

void TnKafDPImportacaoBase::ConfigurarWidgets() {
    importados_ = naoImportados_ = 0;
}

void TnKafDPImportacaoBase::AtualizarWidgets() {
    if (!executou_) return;
    Msg(TipoMensagem::Informacao,
        fmt::format("Documentos importados: {}; não importados: {}", importados_, naoImportados_));
}

void TnKafDPImportacaoBase::Reimportar() {
    if (!executou_) return;
    Executar();
}

std::vector<TnKafDPImportacaoBase::DocumentoKaf>
TnKafDPImportacaoBase::ListarDocumentos(const nlohmann::json& lista) const {
    if (!lista.is_array()) ListaIlegivelImportacaoKaf("a resposta não é uma lista");
    std::vector<DocumentoKaf> documentos;
    for (const auto& grupo : lista) {
        if (!grupo.is_object()) ListaIlegivelImportacaoKaf("um grupo de dados não é um objeto");
        const auto* codigo = MembroImportacaoKaf(grupo, "grupoDados");
        const auto numero = codigo ? InteiroImportacaoKaf(*codigo) : std::optional<std::int64_t>(0);
        if (!numero || *numero < 0 || *numero > std::numeric_limits<int>::max())
            ListaIlegivelImportacaoKaf("\"grupoDados\" não é um número de grupo");
        for (const auto& pagina : ListaImportacaoKaf(grupo, "data")) {
            if (!pagina.is_object()) ListaIlegivelImportacaoKaf("uma página não é um objeto");
            const auto* dados = MembroImportacaoKaf(pagina, "data");
            if (!dados) continue;
            if (!dados->is_object()) ListaIlegivelImportacaoKaf("\"data\" de uma página não é um objeto");
            for (const auto& doc : ListaImportacaoKaf(*dados, "results")) {
                const auto* id = doc.is_object() ? MembroImportacaoKaf(doc, "id") : nullptr;
                const auto numeroDoc = id ? InteiroImportacaoKaf(*id) : std::nullopt;
                if (!numeroDoc) ListaIlegivelImportacaoKaf("um documento não traz \"id\" como número");
                documentos.push_back({*numeroDoc, static_cast<int>(*numero)});
            }
        }
    }
    return documentos;
}

void TnKafDPImportacaoBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    executou_ = true;
    importados_ = naoImportados_ = 0;
    auto& grade = Resultado(kResultadoImportacaoKaf);
    grade.EmptyDataSet();
    const TnConfig config;
    TnKafAPIController controle(GetSessao(), config);
    TRecordParametrosKaf registro{.codigoEmpresa = Trim(Param("pCodigoEmpresa").GetAsString()),
                                  .codigoEstab = Trim(Param("pCodigoEstab").GetAsString()),
                                  .dataInicial = Param("pDataInicial").TentarData().value_or(Data()),
                                  .dataFinal = Param("pDataFinal").TentarData().value_or(Data()),
                                  .gruposDocumento = grupos_,
                                  .gruposModulo = grupos_};
    controle.SetRecordKaf(registro);
    const auto documentos = ListarDocumentos(controle.LerAvisosKaf());
    const SelecaoImportacaoKaf selecao(GetSessao(), Variant(Param("pCodigoEmpresa").GetAsInteger()),
                                       Variant(Param("pCodigoEstab").GetAsInteger()));
    const EscopoImportacaoKaf importando(GetSessao());
    Progresso().Iniciar(static_cast<std::int64_t>(documentos.size()), "Importando documentos...");
    for (const auto& doc : documentos) {
        VerificarCancelamento();
        std::string situacao = "Importado";
        auto paraDocumento = registro;
        paraDocumento.filtroDocumento = "DadosId=" + std::to_string(doc.id);
        paraDocumento.gruposDocumento = {std::to_string(doc.grupo)};
        controle.SetRecordKaf(paraDocumento);
        try {
            if (controle.Executar() == ResultadoImportacaoKaf::SemImportador)
                situacao = fmt::format("O grupo de dados {} não tem importação neste módulo.", doc.grupo);
        } catch (const EnOperacaoCancelada&) {
            throw;
        } catch (const std::exception& e) {
            situacao = TextoErroParaUsuario(e);
        }
        const bool importado = situacao == "Importado";
        ++(importado ? importados_ : naoImportados_);
        if (!importado) MsgTree(TipoMensagem::Erro, fmt::format("Documento {}: {}", doc.id, situacao));
        grade.Append();
        grade.FieldByName("GRUPODADOS").SetValue(Variant(doc.grupo));
        grade.FieldByName("IDKAF").SetValue(Variant(doc.id));
        grade.FieldByName("SITUACAO").SetValue(Variant(situacao));
        grade.Post();
        Progresso().Avancar();
    }
    if (documentos.empty()) Msg(TipoMensagem::Aviso, "Nenhum documento encontrado para o período informado.");
}

} // namespace fw
