#include "framework/siblings/TelasMoeda.h"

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
    .menu = irmaos::MenuConsulta(irmaos::MenuCadastro("Moedas", "Cotações", 20)),
};

} // namespace

TNurexDCCotacao::TNurexDCCotacao(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaCotacao) {}

static const RegistrarClasse<TNurexDCCotacao> regDCCotacao{
    "TNurexDCCotacao", "TnDCClientDataSet", AcoesDaTela(kDeclConsultaCotacao, "TNurexDCCotacao")};

} // namespace fw
