#include "configuration/cost_centres_languages/VornDMPlEspecCenCus_U.h"

#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"
#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/MenusCentroCusto.h"
#include "configuration/cost_centres_languages/RateioCentroCusto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDMPlEspecCenCus = "TVornDMPlEspecCenCus";
constexpr const char* kContaDMPlEspecCenCus = "CONTACTB";
constexpr int kAnalitica = 2;
constexpr const char* kCaptionDMPlEspecCenCus = "Contas Específicas com Distribuição Gerencial";

const fw::DeclaracaoTela kDeclPlEspecCenCus{
    .tabela = "PLESPECCENCUS",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB from PLESPECCENCUS t_t /*SELECAO*/ ORDER BY "
           "t_t.CodigoEmpresa,t_t.ContaCtb",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = kContaDMPlEspecCenCus, .required = true}},
    .classeConsulta = "TVornDCPlEspecCencus",
    .verificaSelecao = "CodigoEmpresa",
};

fw::GeradorAcoes AcoesPlEspecCenCus() {
    return AcoesCentroCusto(kClasseDMPlEspecCenCus, "CodigoEmpresa",
                            {{.modulos = {fw::kModuloPadraoTela},
                              .acao = {.categoria = "10 Cadastros\\100 Centro de Custos",
                                       .caption = kCaptionDMPlEspecCenCus,
                                       .ordem = 30,
                                       .separador = true}}});
}

} // namespace

TVornDMPlEspecCenCus::TVornDMPlEspecCenCus(fw::Sessao& s) : TnDMClientDataSet(s, kDeclPlEspecCenCus) {}

std::string TVornDMPlEspecCenCus::ChavePrimaria() const {
    return "CODIGOEMPRESA;CONTACTB";
}

std::string TVornDMPlEspecCenCus::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

bool TVornDMPlEspecCenCus::UsaCentroCusto() {
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    if (empresaCache_ != chave) {
        usaCentroCusto_ = EmpresaUsaCentroCusto(GetSessao(), empresa);
        empresaCache_ = chave;
    }
    return usaCentroCusto_;
}

void TVornDMPlEspecCenCus::Refresh() {
    empresaCache_.reset();
    TnDMClientDataSet::Refresh();
}

// Checked against the database in every mode: the account exists, is synthetic and is not registered yet.
void TVornDMPlEspecCenCus::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (!UsaCentroCusto())
        throw fw::EnField(kContaDMPlEspecCenCus, std::string(msg::VornSEmpresaNaoUsaCentroCusto));
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto conta = ds.FieldByName(kContaDMPlEspecCenCus).Value();
    const auto texto = conta.IsNull() ? std::string() : conta.AsString();
    if (ds.State() == fw::EstadoDataSet::Insert &&
        GetSessao().SQL().PegarTemRegistro("PLESPECCENCUS", "CONTACTB",
                                           "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                           {empresa, conta}))
        throw fw::EnField(kContaDMPlEspecCenCus, fmt::format("Conta contábil {} já cadastrada.", texto));
    const auto dados = LerContaRateio(GetSessao().GetConexao(), empresa, conta);
    if (!dados)
        throw fw::EnField(kContaDMPlEspecCenCus, fmt::format("Conta contábil {} inexistente.", texto));
    if (dados->tipo == kAnalitica)
        throw fw::EnField(kContaDMPlEspecCenCus, std::string(msg::VornSRelContaCenCustoValConta));
}

static const fw::RegistrarClasse<TVornDMPlEspecCenCus> regDMPlEspecCenCus{
    kClasseDMPlEspecCenCus, "TnDMClientDataSet", AcoesPlEspecCenCus()};

} // namespace vorn
