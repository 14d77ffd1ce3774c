#pragma once
// The statements of the wizard's ECD import. Every value is bound (":name"), never written into the text.

namespace vorn::ecd {

class TVornImportacaoECDSql {
public:
    // :pCodigoPadrao (null detaches the standard chart), :pCodigoEmpresa.
    static const char* GetSqlUpdateCodigoPadrao();
    // :pCodigoEmpresa, :pCodigoEstab, :pContaArquivo, :pContaEspec, :pCodigoPadrao.
    static const char* GetSqlInsertRelacPlanoEcd();
    // :pCodigoEmpresa, :pCodigoEstab, :pContaArquivo, :pCodigoPadrao.
    static const char* GetSqlDeleteRelacPlanoEcd();
    // :pContaEspec, :pCodigoEmpresa, :pCodigoEstab, :pContaArquivo, :pCodigoPadrao.
    static const char* GetSqlUpdateRelacPlanoEcd();
    // :pCODIGOEMPRESA, :pTipoConta (1).
    static const char* GetSqlPlanoEspecContaSintetica();
    // :pCodigoEmpresa.
    static const char* GetSqlPlanoEspecEmp();
    // :pCodigoEmpresa, :pCodigoEstab, :pCODIGOPADRAO.
    static const char* GetSqlRelacPlanoEcd();
};

} // namespace vorn::ecd
