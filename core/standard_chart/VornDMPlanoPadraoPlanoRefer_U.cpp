#include "core/standard_chart/VornDMPlanoPadraoPlanoRefer_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

fw::CampoTela ContaReferencial() {
    return fw::CampoDefinido("CODIGOCONTA", {.caption = "Conta Referencial",
                                             .tipo = fw::TipoCampo::Largeint,
                                             .tamanho = 10,
                                             .required = true,
                                             .classeConsulta = "VornDCPlanoReferContas",
                                             .classeCadastro = "VornDMPlanoReferContas",
                                             .camposChave = "CodigoPlanoRefer;CodigoConta",
                                             .camposLigacao = "CODIGOPLANOREFER;CODIGOCONTA",
                                             .campoResultado = "ClassifConta;DescrConta"});
}

} // namespace

const fw::DeclaracaoTela kDeclPlanoPadraoPlanoRefer{
    .tabela = "PLANOPADRAOPLANOREFER",
    .chave = "CODIGOPADRAO;CONTACTB;CODIGOPLANOREFER;CODIGOCONTA",
    .campos = {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
               {.nome = "CONTACTB", .dicionario = "CONTACTBPADRAO", .required = true, .visible = false},
               {.nome = "CODIGOPLANOREFER", .required = true},
               ContaReferencial()},
    .chavesEstrangeiras = {{.nome = "FK_PLANOPADRAOPLANOREFER_CONTA",
                            .colunas = {"CODIGOPADRAO", "CONTACTB"},
                            .tabelaRef = "PLANOPADRAO",
                            .cascata = true}},
    .menus = {{.categoria = "01 Cadastros\\03 Plano de Contas Outros",
               .caption = "Plano Referencial",
               .ordem = 50,
               .acaoPai = "actTVornDMPlanoPadrao"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlanoPadraoPlanoRefer",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                      .caption = "Plano Referencial"})}},
};

// Only analytic referential accounts, for every standard account.
void TVornDMPlanoPadraoPlanoRefer::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "PLANOREFERCONTAS", "TIPOCONTA", "CODIGOPLANOREFER = :pPlano AND CODIGOCONTA = :pConta",
        {ds.FieldByName("CODIGOPLANOREFER").Value(), ds.FieldByName("CODIGOCONTA").Value()});
    if (tipo.IsNull() || tipo.AsInt() != 2)
        throw fw::EnField("CODIGOCONTA", "É permitido somente contas do tipo analítica!");
}

static const fw::RegistrarCadastro<TVornDMPlanoPadraoPlanoRefer> regDMPlanoPadraoPlanoRefer{
    "TVornDMPlanoPadraoPlanoRefer", kDeclPlanoPadraoPlanoRefer};

} // namespace vorn
