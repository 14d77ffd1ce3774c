#pragma once
// The card platform's statements: credentialing state, reference lists and contracted acquirers. Every
// value is a bound parameter named after its column.

#include <string>

namespace vorn {

class TVornIntegracaoApiEqualsSQL {
public:
    // One row per establishment with a CNPJ: registration, address and contact data, the credentialing
    // status as text (STATUS) and the platform's code.
    static std::string GetSQLDadosEmpCredenciamento();
    // (:pCodigoEmpresa, :pCodigoEstab, :pCodigoStatus, :pNomeContador, :pEmailContador, :pEmailEstab,
    // :pCodigoEquals)
    static std::string GetSQLInsertEmpresasEquals();
    static std::string GetSQLUpdateEmpresaEqualsDados();
    // :pCodigoStatus, :pCodigoEquals for the establishment.
    static std::string GetSQLUpdateEmpresaEquals();
    static std::string GetSQLUpdateEmpresaCodigoEquals();
    static std::string GetSQLDeleteAdquirentes();
    // The credentialed establishments (a platform code above 0) with their CNPJ.
    static std::string GetSQLEmpresasEquals();
    // (:pCodigo, :pNome), an existing code left as it is.
    static std::string GetSQLInsertBandeirasEquals();
    static std::string GetSQLInsertOperadorasEquals();
    static std::string GetSQLInsertFormaPagamentoEquals();
    // A company's contracted acquirer, inserted or its status updated.
    static std::string GetSQLGravarAdquirente();
    // The stored acquirers with their establishment, for the consultation.
    static std::string GetSQLDadosConsultaAdquirentes();

    // The imported card data of an establishment's window: (:pCodigoEmpresa, :pCodigoEstab, :pDataInicio,
    // :pDataFim).
    static std::string GetSQLDeleteVendasEquals();
    static std::string GetSQLDeleteRecebimentoEquals();
    static std::string GetSQLDeleteAntecipacaoEquals();
    // (:pCodigoEmpresa, :pCodigoEstab, :pData, :pOperadora, :pBandeira, :pTipoVenda, :pValor, :pTaxa,
    // :pValorLiquido, :pDivergente)
    static std::string GetSQLInsertVendasEquals();
    // (:pCodigoEmpresa, :pCodigoEstab, :pData, :pOperadora, :pBandeira, :pTipoVenda, :pCategoria,
    // :pTransacao, :pSeq, :pValor, :pValorLiquido, :pBanco, :pAgencia, :pContaCorrente)
    static std::string GetSQLInsertRecebimentoEquals();
    // (:pCodigoEmpresa, :pCodigoEstab, :pOperadora, :pData, :pValor, :pTaxa)
    static std::string GetSQLInsertAntecipacaoEquals();
    // How many entries were made from the company's card rows of one kind in the window:
    // (:pCodigoEmpresa, :pDataInicio, :pDataFim).
    static std::string GetSQLConciliadosVendasEquals();
    static std::string GetSQLConciliadosRecebimentoEquals();
    static std::string GetSQLConciliadosAntecipacaoEquals();

    // The import status of an establishment's window, addressed by (:pCodigoEmpresa, :pCodigoEstab,
    // :pDataInicio).
    static std::string GetSQLDeleteDadosIntegradosEquals();
    // (:pCodigoEmpresa, :pCodigoEstab, :pDataInicio, :pDataFim, :pDataHora, :pCodigoStatus, :pDescricao)
    static std::string GetSQLInsertDadosIntegradosEquals();
    // (:pCodigoStatus, :pDescricao) of the row above.
    static std::string GetSQLUpdateDadosIntegracaoEquals();
};

} // namespace vorn
