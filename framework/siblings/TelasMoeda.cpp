// Stand-in lookup of the currencies' daily quotations. Reached by class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclConsultaCotacao{
    .tabela = "COTACAO",
    .sql = "SELECT Q.CODIGOMOEDA, Q.DATACOTACAO, Q.VALORCOTACAO, Q.VALORCOTACAOVENDA FROM COTACAO Q "
           "/*SELECAO*/ ORDER BY Q.CODIGOMOEDA, Q.DATACOTACAO",
    .alias = "Q",
    .chave = "CODIGOMOEDA;DATACOTACAO",
    .campos = {irmaos::CampoDicionario("CODIGOMOEDA"), irmaos::Campo("DATACOTACAO", "Data", TipoCampo::Date),
               irmaos::CampoDecimal("VALORCOTACAO", "Cotação de Compra", 18, 8),
               irmaos::CampoDecimal("VALORCOTACAOVENDA", "Cotação de Venda", 18, 8)},
    .tabelaPropria = false,
    .menus = {irmaos::MenuConsulta(irmaos::MenuCadastro("Moedas", "Cotações", 20))},
};

} // namespace

static const RegistrarCadastro<TnDCClientDataSet> regMoeda{"TNurexDCCotacao", kDeclConsultaCotacao};

} // namespace fw
