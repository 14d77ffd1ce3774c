// The business groups (RELACAOEMPCONSOLIDADAS), each with the group chart it reports on, with their lookup;
// the members are TVornDMRelacaoEmpConsolidadasDet.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kConsultaDMRelacaoEmpConsolidadas =
    "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta";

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

} // namespace

static const fw::RegistrarCadastro<> regDMRelacaoEmpConsolidadas{"TVornDMRelacaoEmpConsolidadas",
                                                                 MontarDeclaracaoDMRelacaoEmpConsolidadas()};

} // namespace vorn
