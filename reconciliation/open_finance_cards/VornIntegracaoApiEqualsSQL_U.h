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
};

} // namespace vorn
