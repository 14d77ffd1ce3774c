#include "core/standard_chart/VornDMPlPadGrHistCtb_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoPlPadGrHistCtb() {
    static const fw::DeclaracaoTela declaracao{
        .tabela = "PLPADGRHISTCTB",
        .sql = "SELECT t_t.CODIGOPADRAO, t_t.CONTACTB, t_t.CODIGOGRUPOHISTCTB FROM PLPADGRHISTCTB t_t "
               "/*SELECAO*/ "
               "ORDER BY t_t.CODIGOPADRAO, t_t.CONTACTB, t_t.CODIGOGRUPOHISTCTB",
        .alias = "t_t",
        .chave = "CODIGOPADRAO;CONTACTB;CODIGOGRUPOHISTCTB",
        .campos = {{.nome = "CODIGOPADRAO", .required = true},
                   {.nome = "CONTACTB", .dicionario = "CONTACTBPADRAO", .required = true},
                   {.nome = "CODIGOGRUPOHISTCTB", .required = true}},
        .classeConsulta = "TVornDCPlPadGrHistCtb",
        .menu = fw::AcaoMenu{.categoria = "10 Cadastros\\120 Históricos Contábeis",
                             .caption = "Grupo de Históricos para Contas Padrões",
                             .ordem = 30,
                             .separador = true},
    };
    return declaracao;
}

TVornDMPlPadGrHistCtb::TVornDMPlPadGrHistCtb(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoPlPadGrHistCtb()) {}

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

static const fw::RegistrarClasse<TVornDMPlPadGrHistCtb> regDMPlPadGrHistCtb{
    "TVornDMPlPadGrHistCtb", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoPlPadGrHistCtb(), "TVornDMPlPadGrHistCtb")};

} // namespace vorn
