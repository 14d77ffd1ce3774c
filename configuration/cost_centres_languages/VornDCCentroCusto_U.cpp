#include "configuration/cost_centres_languages/VornDCCentroCusto_U.h"

#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/MenusCentroCusto.h"
#include "configuration/cost_centres_languages/TextoCentroCusto.h"
#include "framework/data/Dicionario.h"

#include <cstdint>
#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDCCentroCusto = "TVornDCCentroCusto";
constexpr std::int64_t kCodigoMaximoDCCentroCusto = 9999999999;

fw::DeclaracaoTela MontarDeclaracaoDaConsulta() {
    return {
        .tabela = "CENTROCUSTO",
        // A derived table, so that filters may name the built description on both dialects.
        .sql = fmt::format("SELECT * FROM (SELECT CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, {} AS "
                           "DESCRCENTROCUSTO, CLASSIFCENTROCUSTO FROM CENTROCUSTO) T_T /*SELECAO*/ ORDER BY "
                           "T_T.CODIGOEMPRESA, T_T.CODIGOCENTROCUSTO",
                           ExpressaoTextoCentroCusto({})),
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CODIGOCENTROCUSTO",
                    .definicao = fw::TnFieldDefinicao{.caption = "Centro de Custo",
                                                      .tipo = fw::TipoCampo::Largeint,
                                                      .tamanho = 10,
                                                      .required = true,
                                                      .minimo = fw::Variant(std::int64_t{1}),
                                                      .maximo = fw::Variant(kCodigoMaximoDCCentroCusto),
                                                      .mensagemErro =
                                                          std::string(msg::VornSCodigoCentroCustoInvalido)}},
                   {.nome = "TIPOCENTROCUSTO",
                    .definicao = fw::TnFieldDefinicao{.caption = "S/A",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .tamanho = 1,
                                                      .listaValores = "S=1; =2"}},
                   {.nome = "DESCRCENTROCUSTO",
                    .definicao = fw::TnFieldDefinicao{.caption = "Classificação / Descrição",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = kTamanhoTextoCentroCusto}},
                   {.nome = "CLASSIFCENTROCUSTO",
                    .definicao = fw::TnFieldDefinicao{.caption = "Classificação",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 30,
                                                      .visible = false}}},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGOEMPRESA;DESCRCENTROCUSTO"},
                    {.nome = "Centro Custo", .campos = "CODIGOCENTROCUSTO"}},
        .verificaSelecao = "CodigoEmpresa",
    };
}

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCCentroCusto() {
    static const fw::DeclaracaoTela declaracao = MontarDeclaracaoDaConsulta();
    return declaracao;
}

fw::GeradorAcoes AcoesConsultaDCCentroCusto() {
    return AcoesCentroCusto(kClasseDCCentroCusto, "CodigoEmpresa",
                            {{.modulos = {1, 7, 12, 13},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                       .caption = "Centro de Custos",
                                       .ordem = 1,
                                       .controlaDireito = false}}});
}

} // namespace

TVornDCCentroCusto::TVornDCCentroCusto(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCCentroCusto()) {}

std::string TVornDCCentroCusto::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOCENTROCUSTO";
}

std::string TVornDCCentroCusto::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDCCentroCusto::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    LigarExibicaoCentroCusto(CDS().FieldByName("DESCRCENTROCUSTO"), CDS().FieldByName("TIPOCENTROCUSTO"));
}

static const fw::RegistrarClasse<TVornDCCentroCusto> regDCCentroCusto{
    kClasseDCCentroCusto, "TnDCClientDataSet", AcoesConsultaDCCentroCusto()};

static const fw::RegistroLigacao ligacaoDCCentroCusto{"CODIGOCENTROCUSTO",
                                                      {.classeConsulta = "VornDCCentroCusto",
                                                       .classeCadastro = "VornDMCentroCusto",
                                                       .camposChave = "CodigoEmpresa;CodigoCentroCusto",
                                                       .campoResultado = "DescrCentroCusto"}};

} // namespace vorn
