#include "core/audit_sped/VornDPAuditoriaContabil_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseAuditoriaContabil = "TVornDPAuditoriaContabil";
constexpr const char* kResultadoAuditoriaContabil = "cdsAuditoria";
constexpr int kTituloAuditoriaContabil = 1;
constexpr int kDetalheAuditoriaContabil = 2;

fw::ItemParam TextoAuditoriaContabil(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Texto,
            .salvar = false};
}

fw::CampoResultado CampoTextoAuditoriaContabil(std::string nome, int tamanho, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

const fw::DeclaracaoProcesso kDeclAuditoriaContabil{
    .caption = "Auditoria Dados Contábeis",
    .itens =
        {TextoAuditoriaContabil("pAuditoria", "Auditorias"),
         {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true, .salvar = false},
         TextoAuditoriaContabil("pCodigoUsuario", "Usuário"),
         TextoAuditoriaContabil("pEhConfLctoCtb", "Conferência por digitação"),
         {.alias = "pDataHoraInicial",
          .caption = "Data e Hora Inicial",
          .tipo = TipoItemParam::DataHora,
          .salvar = false},
         {.alias = "pDataHoraFinal",
          .caption = "Data e Hora Final",
          .tipo = TipoItemParam::DataHora,
          .salvar = false},
         {.alias = "pDataInicial", .caption = "Data Inicial", .tipo = TipoItemParam::Data, .salvar = false},
         {.alias = "pDataFinal", .caption = "Data Final", .tipo = TipoItemParam::Data, .salvar = false},
         TextoAuditoriaContabil("pCodigoPlanoRefer", "Plano Referencial")},
    .resultados =
        {{.nome = kResultadoAuditoriaContabil,
          .campos = {CampoTextoAuditoriaContabil("Movimento", 50, "Movimento"),
                     {.nome = "ChaveLcto", .tipo = TipoCampo::Largeint, .caption = "Nr Lcto"},
                     {.nome = "ContaContabil", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
                     CampoTextoAuditoriaContabil("Descricao", 300, "Descrição da Auditoria"),
                     CampoTextoAuditoriaContabil("FieldNameChave", 50, "Chave"),
                     {.nome = "Indice", .tipo = TipoCampo::Integer, .caption = "Índice"},
                     {.nome = "Titulo", .tipo = TipoCampo::Integer, .caption = "Título"},
                     CampoTextoAuditoriaContabil("NomePessoa", 100, "Pessoa"),
                     CampoTextoAuditoriaContabil("DescrConta", 100, "Descrição da Conta"),
                     CampoTextoAuditoriaContabil("DATAMODULE", 100, "Módulo"),
                     CampoTextoAuditoriaContabil("FILTROS", 500, "Filtros"),
                     {.nome = "TIPOTELA", .tipo = TipoCampo::Integer, .caption = "Tipo de Tela"},
                     CampoTextoAuditoriaContabil("Cadastro", 100, "Cadastro")},
          .totaisGrade = false}},
    .verificaSelecao = "CodigoEmpresa",
};

std::map<int, FabricaChecagemAuditoria::Criador>& ChecagensAuditoriaContabil() {
    static std::map<int, FabricaChecagemAuditoria::Criador> checagens;
    return checagens;
}

void ExigirCodigoAuditoriaContabil(int codigo) {
    if (codigo < FabricaChecagemAuditoria::kPrimeiroCodigo ||
        codigo > FabricaChecagemAuditoria::kUltimoCodigo)
        throw fw::ENError(fmt::format("Código de auditoria fora de {} a {}: {}",
                                      FabricaChecagemAuditoria::kPrimeiroCodigo,
                                      FabricaChecagemAuditoria::kUltimoCodigo, codigo));
}

// A date-time item read leniently: an empty or unreadable text is no moment.
fw::DataHora DataHoraAuditoriaContabil(const fw::TnpqParamItem& item) {
    return fw::DataHora::TryParse(fw::Trim(item.GetAsString())).value_or(fw::DataHora());
}

} // namespace

void FabricaChecagemAuditoria::Registrar(int codigo, Criador criador) {
    ExigirCodigoAuditoriaContabil(codigo);
    if (!ChecagensAuditoriaContabil().emplace(codigo, std::move(criador)).second)
        throw fw::ENError(fmt::format("Auditoria {} já registrada", codigo));
}

void FabricaChecagemAuditoria::Remover(int codigo) {
    ChecagensAuditoriaContabil().erase(codigo);
}

std::unique_ptr<IChecagemAuditoria> FabricaChecagemAuditoria::Criar(int codigo) {
    const auto& checagens = ChecagensAuditoriaContabil();
    const auto it = checagens.find(codigo);
    return it == checagens.end() ? nullptr : it->second();
}

TVornDPAuditoriaContabil::TVornDPAuditoriaContabil(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclAuditoriaContabil) {}

std::string TVornDPAuditoriaContabil::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

std::vector<int> TVornDPAuditoriaContabil::CodigosAuditoria(const std::string& texto) {
    std::vector<int> codigos;
    for (const auto& parte : fw::StrToStrArray(texto, ";")) {
        const int codigo = fw::InteiroOuZero(parte);
        if (codigo < FabricaChecagemAuditoria::kPrimeiroCodigo ||
            codigo > FabricaChecagemAuditoria::kUltimoCodigo)
            continue;
        if (std::find(codigos.begin(), codigos.end(), codigo) == codigos.end()) codigos.push_back(codigo);
    }
    return codigos;
}

ContextoAuditoria TVornDPAuditoriaContabil::LerContexto() {
    ContextoAuditoria contexto{.sessao = GetSessao()};
    contexto.codigoEmpresa = fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString());
    const auto usuario = fw::Trim(Param("pCodigoUsuario").GetAsString());
    const bool numero = !usuario.empty() && (usuario == "0" || fw::InteiroOuZero(usuario) != 0);
    contexto.codigoUsuario = numero ? fw::InteiroOuZero(usuario) : -1;
    contexto.porDigitacao = fw::Trim(Param("pEhConfLctoCtb").GetAsString()) == "1";
    contexto.dataHoraInicial = DataHoraAuditoriaContabil(Param("pDataHoraInicial"));
    contexto.dataHoraFinal = DataHoraAuditoriaContabil(Param("pDataHoraFinal"));
    contexto.dataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    contexto.dataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    contexto.codigoPlanoRefer = fw::InteiroOuZero(Param("pCodigoPlanoRefer").GetAsString());
    return contexto;
}

void TVornDPAuditoriaContabil::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    auto& ds = Resultado(kResultadoAuditoriaContabil);
    ds.EmptyDataSet();
    const auto contexto = LerContexto();
    GetSessao().ExigirEmpresa(contexto.codigoEmpresa);
    const auto codigos = CodigosAuditoria(Param("pAuditoria").GetAsString());
    // The checks on the referential plan cannot run without one: refused before any check runs.
    for (const int codigo : codigos) {
        if ((codigo != 11 && codigo != 14) || contexto.codigoPlanoRefer != 0) continue;
        const auto checagem = FabricaChecagemAuditoria::Criar(codigo);
        const auto titulo = checagem ? checagem->Titulo() : std::to_string(codigo);
        throw fw::EnParam(
            "pCodigoPlanoRefer",
            fmt::format("A auditoria {} está marcada, favor relacionar um Plano Referencial.", titulo));
    }
    ds.DisableControls();
    struct Reabilitar {
        fw::TnClientDataSet& ds;
        ~Reabilitar() { ds.EnableControls(); }
    } reabilitar{ds};
    for (const int codigo : codigos) {
        VerificarCancelamento();
        auto checagem = FabricaChecagemAuditoria::Criar(codigo);
        if (!checagem) continue;
        AcrescentarAchados(ds, codigo, *checagem, checagem->Executar(contexto));
    }
    ds.SetIndexFieldNames("Indice;Movimento;Titulo;ChaveLcto");
    ds.First();
}

void TVornDPAuditoriaContabil::AcrescentarAchados(fw::TnClientDataSet& ds, int indice,
                                                  const IChecagemAuditoria& checagem,
                                                  const std::vector<AchadoAuditoria>& achados) {
    if (achados.empty()) return;
    ds.Append();
    ds.FieldByName("Indice").SetValue(Variant(indice));
    ds.FieldByName("Titulo").SetValue(Variant(kTituloAuditoriaContabil));
    ds.FieldByName("FieldNameChave").SetValue(Variant("Titulo"));
    ds.FieldByName("Descricao").SetValue(Variant(checagem.Titulo()));
    ds.Post();
    const auto texto = [](const std::string& s) { return s.empty() ? Variant() : Variant(s); };
    const auto numero = [](std::int64_t n) { return n == 0 ? Variant() : Variant(n); };
    for (const auto& a : achados) {
        ds.Append();
        ds.FieldByName("Indice").SetValue(Variant(indice));
        ds.FieldByName("Titulo").SetValue(Variant(kDetalheAuditoriaContabil));
        ds.FieldByName("Movimento").SetValue(texto(a.movimento));
        ds.FieldByName("ChaveLcto").SetValue(numero(a.chaveLcto));
        ds.FieldByName("ContaContabil").SetValue(numero(a.contaContabil));
        ds.FieldByName("Descricao").SetValue(texto(a.descricao));
        ds.FieldByName("NomePessoa").SetValue(texto(a.nomePessoa));
        ds.FieldByName("DescrConta").SetValue(texto(a.descrConta));
        ds.FieldByName("Cadastro").SetValue(texto(a.cadastro));
        ds.FieldByName("FieldNameChave").SetValue(texto(a.fieldNameChave));
        ds.Post();
    }
}

static const fw::RegistrarClasse<TVornDPAuditoriaContabil> regDPAuditoriaContabil{
    kClasseAuditoriaContabil, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclAuditoriaContabil, kClasseAuditoriaContabil)};

} // namespace vorn
