#include "configuration/cost_centres_languages/VornDMCentroCusto_U.h"

#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/data/Dicionario.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <cctype>
#include <cstdint>
#include <set>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDMCentroCusto = "TVornDMCentroCusto";
constexpr const char* kEmpresaDMCentroCusto = "CODIGOEMPRESA";
constexpr const char* kCodigo = "CODIGOCENTROCUSTO";
constexpr const char* kClassif = "CLASSIFCENTROCUSTO";
constexpr const char* kTipo = "TIPOCENTROCUSTO";
constexpr int kAnalitico = 2;
constexpr std::int64_t kCodigoMaximoDMCentroCusto = 9999999999;

fw::DeclaracaoTela MontarDeclaracaoDMCentroCusto() {
    fw::DeclaracaoTela d{
        .tabela = "CENTROCUSTO",
        .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGOCENTROCUSTO,t_t.TIPOCENTROCUSTO,t_t.CLASSIFCENTROCUSTO,"
               "t_t.DESCRCENTROCUSTO,t_t.APELIDOCENTROCUSTO from CENTROCUSTO t_t /*SELECAO*/ ORDER BY "
               "t_t.CodigoEmpresa,t_t.CodigoCentroCusto",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
        .classeConsulta = "TVornDCCentroCusto",
    };
    auto empresa = fw::GetDefinicao(kEmpresaDMCentroCusto);
    empresa.required = true;
    d.campos.push_back({.nome = kEmpresaDMCentroCusto, .definicao = std::move(empresa)});
    d.campos.push_back(
        {.nome = kCodigo,
         .definicao = fw::TnFieldDefinicao{.caption = "Centro de Custo",
                                           .tipo = fw::TipoCampo::Largeint,
                                           .tamanho = 10,
                                           .required = true,
                                           .minimo = Variant(std::int64_t{1}),
                                           .maximo = Variant(kCodigoMaximoDMCentroCusto),
                                           .mensagemErro = std::string(msg::VornSCodigoCentroCustoInvalido),
                                           .autoIncrementar = true}});
    d.campos.push_back({.nome = kTipo,
                        .definicao = fw::TnFieldDefinicao{.caption = "Tipo",
                                                          .tipo = fw::TipoCampo::Smallint,
                                                          .tamanho = 1,
                                                          .required = true,
                                                          .listaValores = "Sintético=1;Analítico=2"}});
    d.campos.push_back({.nome = kClassif,
                        .definicao = fw::TnFieldDefinicao{.caption = "Classificação",
                                                          .tipo = fw::TipoCampo::String,
                                                          .tamanho = 30,
                                                          .required = true,
                                                          .caracteresAceitos = "0123456789."}});
    d.campos.push_back(
        {.nome = "DESCRCENTROCUSTO",
         .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                           .hint = "Informe uma descrição para o centro de custo",
                                           .tipo = fw::TipoCampo::String,
                                           .tamanho = 50,
                                           .required = true}});
    d.campos.push_back(
        {.nome = "APELIDOCENTROCUSTO",
         .definicao = fw::TnFieldDefinicao{
             .caption = "Apelido", .tipo = fw::TipoCampo::String, .tamanho = 30, .visible = false}});
    d.indices = {{.nome = "Classificação", .campos = "CODIGOEMPRESA;CLASSIFCENTROCUSTO"}};
    return d;
}

const fw::DeclaracaoTela& DeclaracaoCentroCusto() {
    static const fw::DeclaracaoTela declaracao = MontarDeclaracaoDMCentroCusto();
    return declaracao;
}

fw::GeradorAcoes AcoesCentroCusto() {
    return [](fw::ListaAcoes& acoes, const std::set<int>& modulos) {
        const fw::AcaoMenu menu{
            .categoria = "10 Cadastros\\100 Centro de Custos", .caption = "Centro de Custos", .ordem = 10};
        fw::AcoesDoMenu(menu, "CodigoEmpresa", kClasseDMCentroCusto, {fw::kModuloPadraoTela})(acoes, modulos);
    };
}

fw::EnField ErroClassificacao(const fw::EClassificacaoInvalida& e) {
    return fw::EnField(kClassif, e.what());
}

} // namespace

TVornDMCentroCusto::TVornDMCentroCusto(fw::Sessao& s) : TnDMClientDataSet(s, DeclaracaoCentroCusto()) {
    classificacao_.SetCampoClassificacao(kClassif);
    classificacao_.SetCampoTipo(kTipo);
    classificacao_.SetCamposChaveEstrangeira({kEmpresaDMCentroCusto});
    classificacao_.SetCamposChaveLocal({kCodigo});
    classificacao_.SetTabela("CENTROCUSTO");
    classificacao_.SetPrimeiroNivel1(true);
    classificacao_.SetPrimeiroNivelAnalitico(false);
    // The checker's standard messages are the ones these screens show.
}

std::string TVornDMCentroCusto::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOCENTROCUSTO";
}

std::string TVornDMCentroCusto::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// The checker holds the selected company's cost centres.
void TVornDMCentroCusto::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                        const std::vector<Variant>& valores) {
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (empresa.IsNull())
        classificacao_.Carregar(GetSessao().GetConexao());
    else
        classificacao_.Carregar(GetSessao().GetConexao(), {Variant(empresa.AsInt64())});
}

// ---- Company settings ----

void TVornDMCentroCusto::CarregarCacheEmpresa() {
    auto& ds = CDS();
    Variant empresa;
    if (ds.Active()) empresa = ds.FieldByName(kEmpresaDMCentroCusto).Value();
    if (empresa.IsNull()) empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    if (empresaCache_ == chave) return;
    usaCentroCusto_ = EmpresaUsaCentroCusto(GetSessao(), empresa);
    mascaras_ = usaCentroCusto_ ? LerMascarasCentroCusto(GetSessao(), empresa) : std::nullopt;
    empresaCache_ = chave;
}

bool TVornDMCentroCusto::UsaCentroCusto() {
    CarregarCacheEmpresa();
    return usaCentroCusto_;
}

const std::optional<MascarasGrupos>& TVornDMCentroCusto::MascGrupos() {
    CarregarCacheEmpresa();
    return mascaras_;
}

std::string TVornDMCentroCusto::GetMask(int grupo) {
    const auto& mascaras = MascGrupos();
    if (!mascaras || (*mascaras)[0].empty() || grupo < 1 || grupo > 9) return {};
    return (*mascaras)[static_cast<std::size_t>(grupo - 1)];
}

void TVornDMCentroCusto::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    empresaCache_.reset();
}

// ---- Classification entry ----

std::string TVornDMCentroCusto::ClassifContaDoKeyUp(char32_t tecla, std::string_view texto) {
    const bool digito = tecla >= U'0' && tecla <= U'9';
    if (!digito && tecla != U'.' && tecla != U',') return std::string(texto);
    const int grupo = fw::NumeroGrupo(texto);
    return fw::ControlarDigitoClassificacao(tecla == U',' ? U'.' : tecla, texto,
                                            GetMask(grupo == 0 ? 1 : grupo));
}

void TVornDMCentroCusto::ClassificacaoDigitada(fw::TnField& campo, const std::string& texto) {
    const int grupo = fw::NumeroGrupo(texto);
    try {
        campo.SetValue(Variant(fw::FormatarClassificacaoDigitada(GetMask(grupo == 0 ? 1 : grupo), texto)));
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
}

// ---- Screen ----

void TVornDMCentroCusto::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    ds.FieldByName(kClassif).SetOnSetText(
        [this](fw::TnField& campo, const std::string& texto) { ClassificacaoDigitada(campo, texto); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterEdit,
                       [this] { classifAntesEdicao_ = CDS().FieldByName(kClassif).AsString(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforePost, [this] { ChecarClassificacaoAoPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { SincronizarAposPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterCancel, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { ChecarExclusao(); });
    if (fw::AcharClasse("TVornDMCentroCustoIdioma"))
        CriarDetalhe("TVornDMCentroCustoIdioma", "CODIGOEMPRESA;CODIGOCENTROCUSTO");
}

// ---- Validation ----

void TVornDMCentroCusto::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (!UsaCentroCusto()) throw fw::EnField(kCodigo, std::string(msg::VornSEmpresaNaoUsaCentroCusto));
    const auto& mascaras = MascGrupos();
    if (!mascaras || (*mascaras)[0].empty())
        throw fw::EnField(kClassif, std::string(msg::VornSFaltaConfigCentroCusto));
}

void TVornDMCentroCusto::ChecarClassificacaoAoPostar() {
    auto& ds = CDS();
    const auto classif = ds.FieldByName(kClassif).AsString();
    const bool analitico = ds.FieldByName(kTipo).AsInteger() == kAnalitico;
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kEmpresaDMCentroCusto).Value()};
    try {
        if (ds.State() == fw::EstadoDataSet::Insert)
            classificacao_.CheckInsert(classif, analitico, chaves);
        else
            classificacao_.CheckUpdate(
                classifAntesEdicao_.value_or(ds.FieldByName(kClassif).OldValue().AsString()), classif,
                analitico, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
}

void TVornDMCentroCusto::SincronizarAposPostar() {
    auto& ds = CDS();
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kEmpresaDMCentroCusto).Value()};
    const auto nova = ds.FieldByName(kClassif).AsString();
    const bool analitico = ds.FieldByName(kTipo).AsInteger() == kAnalitico;
    try {
        if (classifAntesEdicao_)
            classificacao_.SincroAlterar(*classifAntesEdicao_, nova, analitico, chaves);
        else
            classificacao_.SincroInserir(nova, analitico, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
    classifAntesEdicao_.reset();
}

// A cost centre with subordinates stays.
void TVornDMCentroCusto::ChecarExclusao() {
    auto& ds = CDS();
    const auto classif = ds.FieldByName(kClassif).AsString();
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kEmpresaDMCentroCusto).Value()};
    try {
        classificacao_.CheckDelete(classif, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
    if (GetSessao().SQL().PegarTemRegistro(
            "RATCENTROCUSTO", "CONTACTB", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCodigo",
            {ds.FieldByName(kEmpresaDMCentroCusto).Value(), ds.FieldByName(kCodigo).Value()}))
        throw fw::EnField(kClassif, "Não é possível excluir o centro de custo: há contas rateadas nele!");
    classificacao_.SincroDeletar(classif, chaves);
}

static const fw::RegistrarClasse<TVornDMCentroCusto> regDMCentroCusto{
    kClasseDMCentroCusto, "TnDMClientDataSet", AcoesCentroCusto()};

} // namespace vorn
