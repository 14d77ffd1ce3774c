/*
 * Declares and registers the screen that lists, per company, the accounts whose amounts are
 * distributed over cost centres. Each save goes through ValidarDado, which rejects the row at the
 * first rule it breaks: the company must use cost centres, a new account must not be registered
 * already, and the account must exist and not be analytic. The answer about the company is cached
 * by its code until the company changes or the screen is refreshed.
 */
#include "configuration/cost_centres_languages/VornDMPlEspecCenCus_U.h"

#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"
#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/RateioCentroCusto.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kContaDMPlEspecCenCus = "CONTACTB";
// Account type as LerContaRateio returns it in tipo; it is compared only in ValidarDado.
constexpr int kAnalitica = 2;
constexpr const char* kCaptionDMPlEspecCenCus = "Contas Específicas com Distribuição Gerencial";

// The key pairs company and account, so the same account code may be registered by several
// companies. The foreign key ties each pair to a row of PLANOESPEC.
const fw::DeclaracaoTela kDeclPlEspecCenCus{
    .tabela = "PLESPECCENCUS",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = kContaDMPlEspecCenCus, .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    .chavesEstrangeiras = {{.nome = "FK_PLESPECCENCUS_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .colunasRef = {"CODIGOEMPRESA", "CONTACTB"}}},
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
               .caption = kCaptionDMPlEspecCenCus,
               .ordem = 30,
               .separador = true}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlEspecCencus",
                                 .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Lomba},
                                            .categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                            .caption = kCaptionDMPlEspecCenCus,
                                            .ordem = 30,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"}}},
};

} // namespace

bool TVornDMPlEspecCenCus::UsaCentroCusto() {
    const auto empresa = CDS().FieldByName("CODIGOEMPRESA").Value();
    // A null company becomes the empty string, which still differs from an unset cache, so the
    // first call always reads the setting.
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    if (empresaCache_ != chave) {
        usaCentroCusto_ = EmpresaUsaCentroCusto(GetSessao(), empresa);
        empresaCache_ = chave;
    }
    return usaCentroCusto_;
}

void TVornDMPlEspecCenCus::Refresh() {
    // Dropped before the base refresh, so anything that asks during the refresh already reads the
    // setting again.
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
    // Only for the messages below; the queries receive the original value, null included.
    const auto texto = conta.IsNull() ? std::string() : conta.AsString();
    // Limited to inserts because a row being edited is already in the table and would be found as
    // its own duplicate.
    if (ds.State() == fw::EstadoDataSet::Insert &&
        GetSessao().SQL().PegarTemRegistro("PLESPECCENCUS", "CONTACTB",
                                           "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                           {empresa, conta}))
        throw fw::EnField(kContaDMPlEspecCenCus, fmt::format("Conta contábil {} já cadastrada.", texto));
    // One read answers two questions: an empty result means the account does not exist, otherwise
    // tipo tells whether it may be registered.
    const auto dados = LerContaRateio(GetSessao().GetConexao(), empresa, conta);
    if (!dados)
        throw fw::EnField(kContaDMPlEspecCenCus, fmt::format("Conta contábil {} inexistente.", texto));
    // Only type 2 is refused; any other type passes.
    if (dados->tipo == kAnalitica)
        throw fw::EnField(kContaDMPlEspecCenCus, std::string(msg::VornSRelContaCenCustoValConta));
}

static const fw::RegistrarCadastro<TVornDMPlEspecCenCus> regDMPlEspecCenCus{"TVornDMPlEspecCenCus",
                                                                            kDeclPlEspecCenCus};

} // namespace vorn
