#include "core/standard_chart/VornDMPlEspecCenCusRelac_U.h"

#include "framework/base/Erros.h"
#include "framework/session/Sessao.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoPlEspecCenCusRelac() {
    static const fw::DeclaracaoTela declaracao{
        .tabela = "PLESPECCENCUSRELAC",
        .sql = "SELECT t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CODIGOCENTROCUSTO FROM PLESPECCENCUSRELAC t_t "
               "/*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CODIGOCENTROCUSTO",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CONTACTB", .required = true},
                   {.nome = "CODIGOCENTROCUSTO", .required = true, .visible = true}},
        .classeConsulta = "TVornDCPlEspecCenCusRelac",
        .menu = fw::AcaoMenu{.categoria = "10 Cadastros\\100 Centro de Custos",
                             .caption = "Contas Contábeis X Centros de Custos",
                             .ordem = 80,
                             .separador = true},
        .verificaSelecao = "CodigoEmpresa",
    };
    return declaracao;
}

TVornDMPlEspecCenCusRelac::TVornDMPlEspecCenCusRelac(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoPlEspecCenCusRelac()) {}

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

static const fw::RegistrarClasse<TVornDMPlEspecCenCusRelac> regDMPlEspecCenCusRelac{
    "TVornDMPlEspecCenCusRelac", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoPlEspecCenCusRelac(), "TVornDMPlEspecCenCusRelac")};

} // namespace vorn
