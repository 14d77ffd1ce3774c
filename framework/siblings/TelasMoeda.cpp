// Stand-in register of the currencies and lookup of their daily quotations. Reached by class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

// Fields of the CODIGOMOEDA type (a panel's currency among them) name a row of this register.
const DeclaracaoTela kDeclMoeda{
    .tabela = "MOEDA",
    .chave = "CODIGOMOEDA",
    .campos = {irmaos::CampoDicionario("CODIGOMOEDA"),
               irmaos::Obrigatorio(irmaos::CampoTexto("NOMEMOEDA", "Nome", 40)),
               irmaos::Campo("TIPOCOTACAO", "Tipo de Cotação", TipoCampo::Smallint, 1)},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Moedas", "Moedas", 10)},
    .consulta = irmaos::Consulta("TNurexDCMoeda", irmaos::MenuCadastro("Moedas", "Moedas", 10),
                                 {"CODIGOMOEDA"}, "CodigoMoeda", "NomeMoeda"),
};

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

static const RegistrarCadastro<> regMoeda{"TNurexDMMoeda", kDeclMoeda};
static const RegistrarCadastro<TnDCClientDataSet> regCotacao{"TNurexDCCotacao", kDeclConsultaCotacao};

} // namespace fw
