#include "core/standard_chart/VornDMPlanoPadraoPlanoRefer_U.h"

#include "framework/data/Dicionario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMPlanoPadraoPlanoRefer = "TVornDMPlanoPadraoPlanoRefer";

fw::CampoTela ContaReferencial() {
    return {.nome = "CODIGOCONTA",
            .definicao = fw::TnFieldDefinicao{.caption = "Conta Referencial",
                                              .tipo = fw::TipoCampo::Largeint,
                                              .tamanho = 10,
                                              .required = true,
                                              .classeConsulta = "VornDCPlanoReferContas",
                                              .classeCadastro = "VornDMPlanoReferContas",
                                              .camposChave = "CodigoPlanoRefer;CodigoConta",
                                              .camposLigacao = "CODIGOPLANOREFER;CODIGOCONTA",
                                              .campoResultado = "ClassifConta;DescrConta"}};
}

} // namespace

const fw::DeclaracaoTela& DeclaracaoPlanoPadraoPlanoRefer() {
    static const fw::DeclaracaoTela decl = [] {
        auto conta = fw::GetDefinicao("CONTACTBPADRAO");
        conta.required = true;
        conta.visible = false;
        auto plano = fw::GetDefinicao("CODIGOPLANOREFER");
        plano.required = true;
        return fw::DeclaracaoTela{
            .tabela = "PLANOPADRAOPLANOREFER",
            .sql = "Select t_t.CODIGOPADRAO,t_t.CONTACTB,t_t.CODIGOPLANOREFER,t_t.CODIGOCONTA from "
                   "PLANOPADRAOPLANOREFER t_t /*SELECAO*/ ORDER BY "
                   "t_t.CODIGOPADRAO,t_t.CONTACTB,t_t.CODIGOPLANOREFER,t_t.CODIGOCONTA",
            .alias = "t_t",
            .chave = "CODIGOPADRAO;CONTACTB;CODIGOPLANOREFER;CODIGOCONTA",
            .campos = {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
                       {.nome = "CONTACTB", .definicao = conta},
                       {.nome = "CODIGOPLANOREFER", .definicao = plano},
                       ContaReferencial()},
            .classeConsulta = "TVornDCPlanoPadraoPlanoRefer",
            .menu = fw::AcaoMenu{.categoria = "01 Cadastros\\03 Plano de Contas Outros",
                                 .caption = "Plano Referencial",
                                 .ordem = 50,
                                 .hashPai = fw::TnActionList::GetHashComp("actTVornDMPlanoPadrao")}};
    }();
    return decl;
}

TVornDMPlanoPadraoPlanoRefer::TVornDMPlanoPadraoPlanoRefer(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoPlanoPadraoPlanoRefer()) {}

std::string TVornDMPlanoPadraoPlanoRefer::ChavePrimaria() const {
    return "CODIGOPADRAO;CONTACTB;CODIGOPLANOREFER;CODIGOCONTA";
}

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

static const fw::RegistrarClasse<TVornDMPlanoPadraoPlanoRefer> regDMPlanoPadraoPlanoRefer{
    kClasseDMPlanoPadraoPlanoRefer, "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoPlanoPadraoPlanoRefer(), kClasseDMPlanoPadraoPlanoRefer)};

} // namespace vorn
