/*
 * Declares and registers a read of PLESPECCENCUS by company and account. The declaration feeds the
 * base dataset, while the overrides repeat its key and selection name for callers that ask the
 * object.
 */
#include "configuration/cost_centres_languages/VornDCPlEspecCencus_U.h"

#include "configuration/cost_centres_languages/MenusCentroCusto.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCPlEspecCencus = "TVornDCPlEspecCencus";

// Stays alive for the whole program, as the dataset is constructed from it each time. It is
// defined ahead of the registration, so it is initialised first.
const fw::DeclaracaoTela kDeclConsultaDCPlEspecCencus{
    .tabela = "PLESPECCENCUS",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB from PLESPECCENCUS t_t /*SELECAO*/ ORDER BY "
           "t_t.CodigoEmpresa,t_t.ContaCtb",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true}, {.nome = "CONTACTB", .required = true}},
    .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"}},
    .verificaSelecao = "CodigoEmpresa",
};

fw::GeradorAcoes AcoesConsultaDCPlEspecCencus() {
    return AcoesCentroCusto(kClasseDCPlEspecCencus, "CodigoEmpresa",
                            {{.modulos = {1, 12},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                       .caption = "Contas Específicas com Distribuição Gerencial",
                                       .ordem = 30,
                                       .controlaDireito = false}}});
}

} // namespace

TVornDCPlEspecCencus::TVornDCPlEspecCencus(fw::Sessao& s)
    : TnDCClientDataSet(s, kDeclConsultaDCPlEspecCencus) {}

// Same columns as the declaration's .chave; the two have to change together.
std::string TVornDCPlEspecCencus::ChavePrimaria() const {
    return "CODIGOEMPRESA;CONTACTB";
}

// The company selection is named here, in the declaration and in the actions, and the three must
// agree.
std::string TVornDCPlEspecCencus::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

static const fw::RegistrarClasse<TVornDCPlEspecCencus> regDCPlEspecCencus{
    kClasseDCPlEspecCencus, "TnDCClientDataSet", AcoesConsultaDCPlEspecCencus()};

} // namespace vorn
