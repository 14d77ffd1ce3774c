#include "company_chart/VornDMPlanoEspecPlanoRefer_U.h"

#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoEspecPlanoRefer = "Plano Referencial";
constexpr const char* kPlanoDMPlanoEspecPlanoRefer = "CODIGOPLANOREFER";
constexpr const char* kContaDMPlanoEspecPlanoRefer = "CODIGOCONTA";

std::vector<fw::EntradaMenu> MenusDMPlanoEspecPlanoRefer() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus;
    for (const auto modulo : {Vorn, Lomba, Prael})
        menus.push_back({.modulos = {modulo},
                         .categoria = "01 Cadastros\\03 Plano de Contas Outros",
                         .caption = kCaptionDMPlanoEspecPlanoRefer,
                         .ordem = modulo == Vorn ? 40 : 0,
                         .criarMenu = false,
                         .acaoPai = "actTVornDMPlanoEspec"});
    return menus;
}

const fw::DeclaracaoTela kDeclDMPlanoEspecPlanoRefer{
    .tabela = "PLANOESPECPLANOREFER",
    .caption = kCaptionDMPlanoEspecPlanoRefer,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOPLANOREFER;CODIGOCONTA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CONTACTB", .required = true, .visible = false},
               {.nome = kPlanoDMPlanoEspecPlanoRefer, .required = true},
               {.nome = kContaDMPlanoEspecPlanoRefer,
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Referencial",
                                                  .hint = "Informe a conta do plano referencial",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .required = true,
                                                  .classeConsulta = "VornDCPlanoReferContas",
                                                  .classeCadastro = "VornDMPlanoReferContas",
                                                  .camposChave = "CodigoPlanoRefer;CodigoConta",
                                                  .camposLigacao = "CODIGOPLANOREFER;CODIGOCONTA",
                                                  .campoResultado = "ClassifConta;DescrConta"},
                .escolhaConsulta =
                    fw::CampoTela::EscolhaConsulta{.campo = "TIPOCONTA", .valor = fw::Variant(2)}}},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = MenusDMPlanoEspecPlanoRefer(),
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlanoEspecPlanoRefer",
                                 .menus = {fw::EntradaConsulta(
                                     {.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Lomba},
                                      .categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                      .caption = kCaptionDMPlanoEspecPlanoRefer,
                                      .controlaDireito = false})}},
};

} // namespace

void TVornDMPlanoEspecPlanoRefer::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto plano = ds.FieldByName(kPlanoDMPlanoEspecPlanoRefer).Value();
    auto& sql = GetSessao().SQL();
    const auto tipo = sql.PegarValorCampo("PLANOREFERCONTAS", "TIPOCONTA",
                                          "CODIGOPLANOREFER = :pPlano AND CODIGOCONTA = :pConta",
                                          {plano, ds.FieldByName(kContaDMPlanoEspecPlanoRefer).Value()});
    if (tipo.IsNull() || tipo.AsInt() != 2)
        throw fw::EnField(kContaDMPlanoEspecPlanoRefer, "É permitido somente contas do tipo analítica!");
    if (!sql.PegarTemRegistro("CFGEMPRESACTBPLREFER", "CODIGOPLANOREFER",
                              "CODIGOEMPRESA = :pEmpresa AND CODIGOPLANOREFER = :pPlano",
                              {ds.FieldByName("CODIGOEMPRESA").Value(), plano})) {
        auto caminho =
            fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}), "actTVornDMCfgEmpresaCtbPlRefer");
        throw fw::EnField(
            kPlanoDMPlanoEspecPlanoRefer,
            "Plano referencial não configurado para esta empresa!\r\nPara configurar acesse o menu \"" +
                caminho + "\"");
    }
}

std::vector<fw::Variant> TVornDMPlanoEspecPlanoRefer::ValoresConsultaCampo(std::string_view campo) {
    if (!fw::MesmoTexto(campo, kPlanoDMPlanoEspecPlanoRefer))
        return TnDMClientDataSet::ValoresConsultaCampo(campo);
    auto& ds = CDS();
    const auto* empresa = ds.FindField("CODIGOEMPRESA");
    fw::Variant codigoEmpresa =
        empresa && !empresa->IsNull() ? empresa->Value() : GetSessao().Selecao().GetParam("CodigoEmpresa");
    std::vector<fw::Variant> planos;
    const auto rs = fw::ExecutarSQLRO(GetSessao().GetConexao(),
                                      "SELECT CODIGOPLANOREFER FROM CFGEMPRESACTBPLREFER WHERE CODIGOEMPRESA "
                                      "= :pEmpresa ORDER BY CODIGOPLANOREFER",
                                      {codigoEmpresa});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        planos.push_back(rs->Valor(i, 0));
    // An empty answer would offer every chart: a company without charts is offered none.
    if (planos.empty()) planos.emplace_back(-1);
    return planos;
}

static const fw::RegistrarCadastro<TVornDMPlanoEspecPlanoRefer> regDMPlanoEspecPlanoRefer{
    "TVornDMPlanoEspecPlanoRefer", kDeclDMPlanoEspecPlanoRefer};

} // namespace vorn
