#include "core/standard_chart/VornDMPlEspGrHistCtb_U.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoPlEspGrHistCtb() {
    static const fw::DeclaracaoTela declaracao{
        .tabela = "PLESPGRHISTCTB",
        .sql = "SELECT t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CODIGOGRUPOHISTCTB FROM PLESPGRHISTCTB t_t "
               "/*SELECAO*/ "
               "ORDER BY t_t.CODIGOGRUPOHISTCTB, t_t.CODIGOEMPRESA, t_t.CONTACTB",
        .alias = "t_t",
        .chave = "CODIGOGRUPOHISTCTB;CODIGOEMPRESA;CONTACTB",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CONTACTB", .required = true},
                   {.nome = "CODIGOGRUPOHISTCTB", .required = true}},
        .classeConsulta = "TVornDCPlEspGrHistCtb",
        .menu = fw::AcaoMenu{.categoria = "10 Cadastros\\120 Históricos Contábeis",
                             .caption = "Grupo de Históricos para Contas Específicas",
                             .ordem = 40},
        .verificaSelecao = "CodigoEmpresa",
    };
    return declaracao;
}

TVornDMPlEspGrHistCtb::TVornDMPlEspGrHistCtb(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoPlEspGrHistCtb()) {}

static const fw::RegistrarClasse<TVornDMPlEspGrHistCtb> regDMPlEspGrHistCtb{
    "TVornDMPlEspGrHistCtb", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoPlEspGrHistCtb(), "TVornDMPlEspGrHistCtb")};

} // namespace vorn
