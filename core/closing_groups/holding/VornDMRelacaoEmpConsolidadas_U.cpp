// The business groups (RELACAOEMPCONSOLIDADAS), each with the group chart it reports on, and their member
// companies by period (RELACAOEMPCONSOLIDADASDET), with their lookups.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCategoriaDMRelacaoEmpConsolidadas = "01 Cadastros\\03 Grupo de Empresas - Holding";
constexpr const char* kConsultaDMRelacaoEmpConsolidadas =
    "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta";

fw::CampoTela PercentualDMRelacaoEmpConsolidadas(std::string nome, std::string caption) {
    return fw::CampoDefinido(std::move(nome), {.caption = std::move(caption),
                                               .tipo = fw::TipoCampo::BCD,
                                               .precisao = 9,
                                               .escala = 4,
                                               .minimo = fw::Variant(0),
                                               .maximo = fw::Variant(100)});
}

fw::DeclaracaoTela MontarDeclaracaoDMRelacaoEmpConsolidadas() {
    fw::TnFieldDefinicao codigo{.caption = "Código",
                                .hint = "Informe o código do grupo empresarial",
                                .tipo = fw::TipoCampo::Smallint,
                                .tamanho = 4,
                                .required = true,
                                .minimo = fw::Variant(1),
                                .maximo = fw::Variant(9999),
                                .autoIncrementar = true};
    return {
        .tabela = "RELACAOEMPCONSOLIDADAS",
        .caption = "Grupo Empresarial",
        .chave = "CODIGORELACAOEMP",
        .campos = {fw::CampoDefinido("CODIGORELACAOEMP", std::move(codigo)),
                   // Required on screen only: groups written by other steps load.
                   {.nome = "NOMEEMPRESARIAL",
                    .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 60, .notNull = false},
                    .definicao = fw::TnFieldDefinicao{.caption = "Nome Empresarial",
                                                      .hint = "Informe o nome empresarial do grupo",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 60,
                                                      .required = true}},
                   {.nome = "CODIGOPLANOGRUPOEMP"}},
        .detalhes = {{.classe = "TVornDMRelacaoEmpConsolidadasDet", .camposLigacao = "CODIGORELACAOEMP"}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\01 Cadastros",
                   .caption = "Grupo Empresarial",
                   .ordem = 1,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional",
                   .classeWizard = "TVornDPWizardGrupoEmpHolding"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCRelacaoEmpConsolidadas",
                             .menus = {fw::EntradaConsulta({.categoria = kConsultaDMRelacaoEmpConsolidadas,
                                                            .caption = "Grupo Empresarial"})},
                             .tipos = {"CODIGORELACAOEMP"},
                             .campoResultado = "NomeEmpresarial"},
    };
}

fw::DeclaracaoTela MontarDeclaracaoDMRelacaoEmpConsolidadasDet() {
    return {
        .tabela = "RELACAOEMPCONSOLIDADASDET",
        .caption = "Empresas do Grupo Empresarial",
        .chave = "CODIGORELACAOEMP;CODIGOEMPRESA;DATAINICIAL",
        .campos = {{.nome = "CODIGORELACAOEMP", .required = true, .visible = false},
                   {.nome = "CODIGOEMPRESA", .required = true},
                   fw::CampoDefinido("DATAINICIAL",
                                     {.caption = "Data Inicial",
                                      .hint = "Informe a data inicial da participação no grupo",
                                      .tipo = fw::TipoCampo::Date,
                                      .required = true}),
                   fw::CampoDefinido("DATAFINAL", {.caption = "Data Final",
                                                   .hint = "Informe a data final da participação no grupo",
                                                   .tipo = fw::TipoCampo::Date}),
                   fw::CampoDefinido("TIPOEMPRESA", {.caption = "Tipo Empresa",
                                                     .tipo = fw::TipoCampo::Smallint,
                                                     .required = true,
                                                     .padrao = fw::Variant(1),
                                                     .listaValores = "Controladora=0;Controlada=1"}),
                   fw::CampoDefinido(
                       "SOCIORESPONSAVEL",
                       {.caption = "Sócio Responsável", .tipo = fw::TipoCampo::String, .tamanho = 60}),
                   fw::CampoDefinido(
                       "CONTADORRESPONSAVEL",
                       {.caption = "Contador Responsável", .tipo = fw::TipoCampo::String, .tamanho = 60}),
                   PercentualDMRelacaoEmpConsolidadas("PERCENTPARTICIPACAO", "% Participação"),
                   PercentualDMRelacaoEmpConsolidadas("PERCENTCONSOLIDACAO", "% Consolidação")},
        .chavesEstrangeiras = {{.nome = "FK_RELACAOEMPCONSOLIDADASDET_GRUPO",
                                .colunas = {"CODIGORELACAOEMP"},
                                .tabelaRef = "RELACAOEMPCONSOLIDADAS",
                                .cascata = true}},
        .menus = {{.categoria = kCategoriaDMRelacaoEmpConsolidadas,
                   .caption = "Empresas do Grupo Empresarial",
                   .criarMenu = false,
                   .acaoPai = "actTVornDMRelacaoEmpConsolidadas"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCRelacaoEmpConsolidadasDet",
                             .menus = {fw::EntradaConsulta({.categoria = kConsultaDMRelacaoEmpConsolidadas,
                                                            .caption = "Empresas do Grupo Empresarial"})}},
    };
}

} // namespace

static const fw::RegistrarCadastro<> regDMRelacaoEmpConsolidadas{"TVornDMRelacaoEmpConsolidadas",
                                                                 MontarDeclaracaoDMRelacaoEmpConsolidadas()};
static const fw::RegistrarCadastro<> regDMRelacaoEmpConsolidadasDet{
    "TVornDMRelacaoEmpConsolidadasDet", MontarDeclaracaoDMRelacaoEmpConsolidadasDet()};

} // namespace vorn
