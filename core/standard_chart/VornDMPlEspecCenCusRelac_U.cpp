#include "core/standard_chart/VornDMPlEspecCenCusRelac_U.h"

#include "framework/base/Erros.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

namespace vorn {

const fw::DeclaracaoTela kDeclPlEspecCenCusRelac{
    .tabela = "PLESPECCENCUSRELAC",
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CONTACTB", .required = true},
               {.nome = "CODIGOCENTROCUSTO", .required = true, .visible = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
               .caption = "Contas Contábeis X Centros de Custos",
               .ordem = 80,
               .separador = true}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPlEspecCenCusRelac",
                         .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\07 Centro de Custos",
                                                        .caption = "Contas Contábeis X Centros de Custos",
                                                        .ordem = 55})}},
};

void TVornDMPlEspecCenCusRelac::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    auto& sql = GetSessao().SQL();
    const auto& empresa = cds.FieldByName("CODIGOEMPRESA");
    const auto& conta = cds.FieldByName("CONTACTB");
    const auto& centro = cds.FieldByName("CODIGOCENTROCUSTO");
    if (!sql.PegarTemRegistro("CENTROCUSTO", "CODIGOCENTROCUSTO",
                              "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
                              {empresa.Value(), centro.Value()}))
        throw fw::ENError("Centro de custo " + centro.DisplayText() + " não cadastrado!");
    // A stored pair can only be itself: the key does not change.
    if (cds.State() == fw::EstadoDataSet::Insert &&
        sql.PegarTemRegistro(
            "PLESPECCENCUSRELAC", "CONTACTB",
            "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta AND CODIGOCENTROCUSTO = :pCentro",
            {empresa.Value(), conta.Value(), centro.Value()}))
        throw fw::ENError("Conta Contábil " + conta.DisplayText() + " já relacionada ao Centro de custo " +
                          centro.DisplayText() + "!");
}

static const fw::RegistrarCadastro<TVornDMPlEspecCenCusRelac> regDMPlEspecCenCusRelac{
    "TVornDMPlEspecCenCusRelac", kDeclPlEspecCenCusRelac};

} // namespace vorn
