#include "core/surveys_cosif/VornDMCONFIGIBGE_U.h"

#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kTipoAlteradoDMCONFIGIBGE = "Não é possível alterar o campo Tipo Pesquisa IBGE.";

const fw::DeclaracaoTela kDeclDMCONFIGIBGE{
    .tabela = "CONFIGIBGE",
    .caption = "Configuração IBGE",
    .chave = "CODIGOEMPRESA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "TIPOPESQUISA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Tipo Pesquisa IBGE",
                                         .tipo = fw::TipoCampo::Smallint,
                                         .required = true,
                                         .listaValores = TVornPesquisaIBGEFuncoes::ListaTiposPesquisa()}}},
    .detalhes = {{.classe = "TVornDMCONFIGIBGEDET", .camposLigacao = "CODIGOEMPRESA"}},
    .ordem = "CODIGOEMPRESA",
    .menus = {{.categoria = "10 Cadastros", .caption = "Configuração IBGE", .ordem = 10}},
};

void PassarParametrosDMCONFIGIBGE(fw::TnDM& dm,
                                  const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    for (const auto& [alias, texto] : parametros)
        processo->Param(alias).SetValue(texto);
}

} // namespace

void TVornDMCONFIGIBGE::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto duplicar =
        std::make_unique<fw::TnActAbrirProcesso>("nActDuplicarFormula", "Duplicar Fórmula IBGE",
                                                 "TVornDPDuplicarFormulaIBGE", &PassarParametrosDMCONFIGIBGE);
    duplicar->SetHint("Duplicar Fórmula IBGE");
    duplicar->SetControlaDireito(false);
    duplicar->SetLigacaoMestre(CDS(), "CODIGOEMPRESA", "pCodigoEmpresaOrigem");
    Acoes().Add(std::move(duplicar));
}

// The stored type is read from the database: another session may have saved the row meanwhile.
void TVornDMCONFIGIBGE::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    if (ds.State() != fw::EstadoDataSet::Edit) return;
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT TIPOPESQUISA FROM CONFIGIBGE WHERE CODIGOEMPRESA = :pEmpresa",
        {ds.FieldByName("CODIGOEMPRESA").OldValue()});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return;
    const auto& tipo = ds.FieldByName("TIPOPESQUISA");
    if (tipo.IsNull() || tipo.AsInteger() != rs->Valor(0, 0).AsInt())
        throw fw::EnField("TIPOPESQUISA", kTipoAlteradoDMCONFIGIBGE);
}

// Columns added to the reference list later reach a company the next time its configuration is saved.
void TVornDMCONFIGIBGE::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
    const auto tipo = Provider().PegarValorDelta(alteracao, "TIPOPESQUISA", false);
    if (empresa.IsNull() || tipo.IsNull()) return;
    GetSessao().GetConexao().ExecuteDirect(
        "INSERT INTO CONFIGIBGEDET (CODIGOEMPRESA, CODIGOCOLUNAIBGE, TIPOPESQUISA) "
        "SELECT :pEmpresa, COL.CODIGOCOLUNAIBGE, COL.TIPOPESQUISA FROM CONFIGIBGECOLUNAS COL "
        "WHERE COL.TIPOPESQUISA = :pTipo AND NOT EXISTS (SELECT 1 FROM CONFIGIBGEDET DET "
        "WHERE DET.CODIGOEMPRESA = :pEmpresa AND DET.CODIGOCOLUNAIBGE = COL.CODIGOCOLUNAIBGE)",
        {empresa, tipo});
}

void TVornDMCONFIGIBGE::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", true);
    if (empresa.IsNull()) return;
    auto& con = GetSessao().GetConexao();
    con.ExecuteDirect("DELETE FROM RESULTPESQIBGETEMP WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
    con.ExecuteDirect("DELETE FROM CONFIGIBGEDET WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
}

static const fw::RegistrarCadastro<TVornDMCONFIGIBGE> regDMCONFIGIBGE{"TVornDMCONFIGIBGE", kDeclDMCONFIGIBGE};

} // namespace vorn
