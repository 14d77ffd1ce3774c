#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

namespace vorn {

std::string TVornIntegracaoApiEqualsSQL::GetSQLDadosEmpCredenciamento() {
    return "SELECT E.CODIGOEMPRESA, E.CODIGOESTAB, E.NOMEESTAB, E.INSCRFEDERAL, E.NOMEFANTASIA, "
           "E.INSCRESTAD, "
           "E.INSCRMUNIC, E.CODIGOATIVFEDERAL, E.ENDERECOESTAB, E.NUMENDERESTAB, E.COMPLENDERESTAB, "
           "M.NOMEMUNIC, "
           "E.SIGLAESTADO, E.CEPENDERESTAB, E.BAIRROENDERESTAB, C.NOMECONTADOR, C.EMAILCONTADOR, "
           "C.EMAILESTAB, "
           "CASE C.CODIGOSTATUS WHEN 1 THEN 'CADASTRADO' WHEN 2 THEN 'CANCELADO' ELSE 'NÃO CADASTRADO' END "
           "AS "
           "STATUS, COALESCE(C.CODIGOEQUALS, 0) AS CODIGOEQUALS "
           "FROM ESTAB E "
           "LEFT JOIN MUNICIPIO M ON M.SIGLAESTADO = E.SIGLAESTADO AND M.CODIGOMUNIC = E.CODIGOMUNIC "
           "LEFT JOIN CREDENCIAMENTOEMPEQUALS C ON C.CODIGOEMPRESA = E.CODIGOEMPRESA AND C.CODIGOESTAB = "
           "E.CODIGOESTAB "
           "WHERE COALESCE(E.INSCRFEDERAL, '') <> '' ";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertEmpresasEquals() {
    return "INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, NOMECONTADOR, "
           "EMAILCONTADOR, EMAILESTAB, CODIGOEQUALS) VALUES (:pCodigoEmpresa, :pCodigoEstab, :pCodigoStatus, "
           ":pNomeContador, :pEmailContador, :pEmailEstab, :pCodigoEquals)";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaEqualsDados() {
    return "UPDATE CREDENCIAMENTOEMPEQUALS SET NOMECONTADOR = :pNomeContador, EMAILCONTADOR = "
           ":pEmailContador, "
           "EMAILESTAB = :pEmailEstab WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaEquals() {
    return "UPDATE CREDENCIAMENTOEMPEQUALS SET CODIGOSTATUS = :pCodigoStatus, CODIGOEQUALS = :pCodigoEquals "
           "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaCodigoEquals() {
    return "UPDATE CREDENCIAMENTOEMPEQUALS SET CODIGOEQUALS = :pCodigoEquals WHERE CODIGOEMPRESA = "
           ":pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLDeleteAdquirentes() {
    return "DELETE FROM ADQUIRENTESEMPEQUALS WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
           ":pCodigoEstab";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLEmpresasEquals() {
    return "SELECT C.CODIGOEMPRESA, C.CODIGOESTAB, C.CODIGOEQUALS, E.INSCRFEDERAL FROM "
           "CREDENCIAMENTOEMPEQUALS C "
           "JOIN ESTAB E ON E.CODIGOEMPRESA = C.CODIGOEMPRESA AND E.CODIGOESTAB = C.CODIGOESTAB "
           "WHERE COALESCE(C.CODIGOEQUALS, 0) > 0 ORDER BY C.CODIGOEMPRESA, C.CODIGOESTAB";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertBandeirasEquals() {
    return "INSERT INTO BANDEIRAEQUALS (CODIGOBANDEIRA, NOMEBANDEIRA) VALUES (:pCodigo, :pNome) ON CONFLICT "
           "(CODIGOBANDEIRA) DO NOTHING";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertOperadorasEquals() {
    return "INSERT INTO OPERADORAEQUALS (CODIGOOPERADORA, NOMEOPERADORA) VALUES (:pCodigo, :pNome) ON "
           "CONFLICT "
           "(CODIGOOPERADORA) DO NOTHING";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertFormaPagamentoEquals() {
    return "INSERT INTO FORMAPAGAMENTOEQUALS (CODIGOPAGAMENTO, NOMEPAGAMENTO) VALUES (:pCodigo, :pNome) ON "
           "CONFLICT (CODIGOPAGAMENTO) DO NOTHING";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLGravarAdquirente() {
    return "INSERT INTO ADQUIRENTESEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOEQUALS, CODIGOOPERADORA, "
           "CODIGOSTATUS) VALUES (:pCodigoEmpresa, :pCodigoEstab, :pCodigoEquals, :pCodigoOperadora, "
           ":pCodigoStatus) ON CONFLICT (CODIGOEMPRESA, CODIGOESTAB, CODIGOEQUALS, CODIGOOPERADORA) DO "
           "UPDATE "
           "SET CODIGOSTATUS = :pCodigoStatus";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLDadosConsultaAdquirentes() {
    return "SELECT A.CODIGOEMPRESA, A.CODIGOESTAB, E.NOMEESTAB, E.INSCRFEDERAL, A.CODIGOOPERADORA, "
           "CASE A.CODIGOSTATUS WHEN 1 THEN 'CONTRATADO' ELSE 'NÃO CONTRATADO' END AS STATUSOPERADORA "
           "FROM ADQUIRENTESEMPEQUALS A JOIN ESTAB E ON E.CODIGOEMPRESA = A.CODIGOEMPRESA AND E.CODIGOESTAB "
           "= "
           "A.CODIGOESTAB ";
}

namespace {

std::string DeleteJanelaEquals(const char* tabela) {
    return std::string("DELETE FROM ") + tabela +
           " WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND DATALCTOFIS BETWEEN "
           ":pDataInicio AND :pDataFim";
}

std::string ConciliadosEquals(const char* tabela) {
    return std::string("SELECT COUNT(*) FROM ") + tabela +
           " WHERE CODIGOEMPRESA = :pCodigoEmpresa AND DATALCTOFIS BETWEEN :pDataInicio AND :pDataFim";
}

} // namespace

std::string TVornIntegracaoApiEqualsSQL::GetSQLDeleteVendasEquals() {
    return DeleteJanelaEquals("VENDASEQUALS");
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLDeleteRecebimentoEquals() {
    return DeleteJanelaEquals("RECEBIMENTOEQUALS");
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLDeleteAntecipacaoEquals() {
    return DeleteJanelaEquals("ANTECIPACAOEQUALS");
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertVendasEquals() {
    return "INSERT INTO VENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
           "CODIGOBANDEIRA, "
           "TIPOVENDA, VALORBRUTO, TAXA, VALORLIQUIDO, DIVERGENTE, CONCILIADO) VALUES (:pCodigoEmpresa, "
           ":pCodigoEstab, :pData, :pOperadora, :pBandeira, :pTipoVenda, :pValor, :pTaxa, :pValorLiquido, "
           ":pDivergente, 0)";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertRecebimentoEquals() {
    return "INSERT INTO RECEBIMENTOEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
           "CODIGOBANDEIRA, TIPOVENDA, CATEGORIA, TRANSACAO, SEQ, VALORBRUTO, TAXA, VALORLIQUIDO, "
           "CODIGOBANCO, "
           "AGENCIA, CONTACORRENTE, CONCILIADO) VALUES (:pCodigoEmpresa, :pCodigoEstab, :pData, :pOperadora, "
           ":pBandeira, :pTipoVenda, :pCategoria, :pTransacao, :pSeq, :pValor, 0, :pValorLiquido, :pBanco, "
           ":pAgencia, :pContaCorrente, 0)";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertAntecipacaoEquals() {
    return "INSERT INTO ANTECIPACAOEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, DATALCTOFIS, VALOR, "
           "TAXA, "
           "CONCILIADO) VALUES (:pCodigoEmpresa, :pCodigoEstab, :pOperadora, :pData, :pValor, :pTaxa, 0)";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLConciliadosVendasEquals() {
    return ConciliadosEquals("VENDASEQUALSCTB");
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLConciliadosRecebimentoEquals() {
    return ConciliadosEquals("RECEBIMENTOEQUALSCTB");
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLConciliadosAntecipacaoEquals() {
    return ConciliadosEquals("ANTECIPACAOEQUALSCTB");
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLDeleteDadosIntegradosEquals() {
    return "DELETE FROM DADOSINTEGRADOSEQUALS WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
           ":pCodigoEstab AND DATALCTOFIS = :pDataInicio";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLInsertDadosIntegradosEquals() {
    return "INSERT INTO DADOSINTEGRADOSEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATALCTOFISFINAL, "
           "DATAHORALCTO, CODIGOSTATUS, DESCRICAOSTATUS) VALUES (:pCodigoEmpresa, :pCodigoEstab, "
           ":pDataInicio, "
           ":pDataFim, :pDataHora, :pCodigoStatus, :pDescricao)";
}

std::string TVornIntegracaoApiEqualsSQL::GetSQLUpdateDadosIntegracaoEquals() {
    return "UPDATE DADOSINTEGRADOSEQUALS SET CODIGOSTATUS = :pCodigoStatus, DESCRICAOSTATUS = :pDescricao "
           "WHERE "
           "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND DATALCTOFIS = :pDataInicio";
}

} // namespace vorn
