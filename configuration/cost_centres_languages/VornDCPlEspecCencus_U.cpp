#include "configuration/cost_centres_languages/VornDCPlEspecCencus_U.h"

#include "configuration/cost_centres_languages/MenusCentroCusto.h"

namespace vorn {
namespace {

constexpr const char* kClasse = "TVornDCPlEspecCencus";

const fw::DeclaracaoTela kDeclConsulta{
    .tabela = "PLESPECCENCUS",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB from PLESPECCENCUS t_t /*SELECAO*/ ORDER BY "
           "t_t.CodigoEmpresa,t_t.ContaCtb",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true}, {.nome = "CONTACTB", .required = true}},
    .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"}},
    .verificaSelecao = "CodigoEmpresa",
};

fw::GeradorAcoes AcoesConsulta() {
    return AcoesCentroCusto(kClasse, "CodigoEmpresa",
                            {{.modulos = {1, 12},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                       .caption = "Contas Específicas com Distribuição Gerencial",
                                       .ordem = 30,
                                       .controlaDireito = false}}});
}

} // namespace

TVornDCPlEspecCencus::TVornDCPlEspecCencus(fw::Sessao& s) : TnDCClientDataSet(s, kDeclConsulta) {}

std::string TVornDCPlEspecCencus::ChavePrimaria() const {
    return "CODIGOEMPRESA;CONTACTB";
}

std::string TVornDCPlEspecCencus::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

static const fw::RegistrarClasse<TVornDCPlEspecCencus> regDCPlEspecCencus{kClasse, "TnDCClientDataSet",
                                                                          AcoesConsulta()};

} // namespace vorn
