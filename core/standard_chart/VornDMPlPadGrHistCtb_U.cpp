#include "core/standard_chart/VornDMPlPadGrHistCtb_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela kDeclPlPadGrHistCtb{
    .tabela = "PLPADGRHISTCTB",
    .chave = "CODIGOPADRAO;CONTACTB;CODIGOGRUPOHISTCTB",
    .campos = {{.nome = "CODIGOPADRAO", .required = true},
               {.nome = "CONTACTB", .dicionario = "CONTACTBPADRAO", .required = true},
               {.nome = "CODIGOGRUPOHISTCTB", .required = true}},
    .menus = {{.categoria = "10 Cadastros\\120 Históricos Contábeis",
               .caption = "Grupo de Históricos para Contas Padrões",
               .ordem = 30,
               .separador = true}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlPadGrHistCtb",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\13 Históricos Contábeis\\00 Consultas",
                                      .caption = "Grupo de Históricos para Contas Padrões",
                                      .ordem = 5,
                                      .criarHTTP = false})},
                                 .indices = {{.nome = "Conta Contábil", .campos = "ContaCtb"},
                                             {.nome = "Grupo de Histórico", .campos = "CodigoGrupoHistCtb"}}},
};

} // namespace

// In the saving transaction: an error here undoes the deletion of the standard relation too.
void TVornDMPlPadGrHistCtb::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto valor = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, true);
    };
    fw::ExecutarSQLDireto(GetSessao().GetConexao(),
                          "delete from PLESPGRHISTCTB where CONTACTB = :pContaCtb and "
                          "CODIGOGRUPOHISTCTB = :pCodigoGruHistCtb and CODIGOEMPRESA in "
                          "(select CODIGOEMPRESA from CFGEMPRESACTB where CODIGOPADRAO = :pCodigoPadrao)",
                          {valor("CONTACTB"), valor("CODIGOGRUPOHISTCTB"), valor("CODIGOPADRAO")});
}

static const fw::RegistrarCadastro<TVornDMPlPadGrHistCtb> regDMPlPadGrHistCtb{"TVornDMPlPadGrHistCtb",
                                                                              kDeclPlPadGrHistCtb};

} // namespace vorn
