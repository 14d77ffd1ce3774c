/*
 * Declares and registers the lookup of the percentages by which accounts are split over cost
 * centres. Rows come ordered by company, account and cost centre, so the shares of one account
 * stand together. The declaration configures the base dataset, and the overrides give the same key
 * and selection name.
 */
#include "configuration/cost_centres_languages/VornDCRatCentroCusto_U.h"

#include "configuration/cost_centres_languages/MenusCentroCusto.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCRatCentroCusto = "TVornDCRatCentroCusto";

// The percentage has precision 15 and scale 8, as in the table, which leaves seven digits before
// the decimal point. The display format drops trailing zeros: 12.50000000 shows two digits and a
// single decimal.
const fw::DeclaracaoTela kDeclConsultaDCRatCentroCusto{
    .tabela = "RATCENTROCUSTO",
    .sql =
        "Select t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.CODIGOCENTROCUSTO,t_t.PERCRATEIO from RATCENTROCUSTO t_t "
        "/*SELECAO*/ ORDER BY t_t.CodigoEmpresa,t_t.ContaCtb,t_t.CodigoCentroCusto",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CONTACTB", .required = true},
               {.nome = "CODIGOCENTROCUSTO", .required = true},
               {.nome = "PERCRATEIO",
                .definicao = fw::TnFieldDefinicao{.caption = "Percentual",
                                                  .hint = "Percentual de rateio",
                                                  .tipo = fw::TipoCampo::FMTBcd,
                                                  .precisao = 15,
                                                  .escala = 8,
                                                  .displayFormat = "##0.########"}}},
    .indices = {{.nome = "Centro de Custo", .campos = "CODIGOCENTROCUSTO"},
                {.nome = "Conta Contábil", .campos = "CONTACTB"}},
    .verificaSelecao = "CodigoEmpresa",
};

fw::GeradorAcoes AcoesConsultaDCRatCentroCusto() {
    return AcoesCentroCusto(kClasseDCRatCentroCusto, "CodigoEmpresa",
                            {{.modulos = {fw::kModuloPadraoTela},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                       .caption = "Contas Específicas com Distribuição Gerencial Automática",
                                       .ordem = 31,
                                       .controlaDireito = false}}});
}

} // namespace

TVornDCRatCentroCusto::TVornDCRatCentroCusto(fw::Sessao& s)
    : TnDCClientDataSet(s, kDeclConsultaDCRatCentroCusto) {}

// The cost centre belongs to the key because an account may have several shares: 60 on one cost
// centre and 40 on another are two rows.
std::string TVornDCRatCentroCusto::ChavePrimaria() const {
    return "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO";
}

// Matches the name in the declaration and in the actions.
std::string TVornDCRatCentroCusto::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

static const fw::RegistrarClasse<TVornDCRatCentroCusto> regDCRatCentroCusto{
    kClasseDCRatCentroCusto, "TnDCClientDataSet", AcoesConsultaDCRatCentroCusto()};

} // namespace vorn
