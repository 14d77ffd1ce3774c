#pragma once
// The Open Finance statements over its tables, the bank-account links and the entries. Every value
// is a bound parameter named after its column; the texts keep the columns and their order, since the
// requests and screens read the rows by position as well as by name. Texts with braces go through the
// connection's escapes.

#include <string>
#include <string_view>

namespace vorn {

class TVornOpenFinanceApiSQL {
public:
    // Bank accounts and their accounting accounts.
    static std::string GetSQLDadosBancoContaInvestimento();
    static std::string GetSQLDadosContaCTB();
    static std::string GetSQLDadosContaCTBInvestimento();
    // With the filter the caller binds :pInscrFederal too.
    static std::string GetSQLDadosContaFornecedor(bool filtroInscrFederal);
    static std::string GetSQLDadosContaInvestimento();

    // Registration, connections and banks (read).
    static std::string GetSQLDadosBancoPluggy();
    static std::string GetSQLDadosEmpresas();
    static std::string GetSQLDadosEmpresasBco();
    static std::string GetSQLDadosEmpresasBcoSelecionada();
    static std::string GetSQLDadosEmpresasCadastradas();
    // The caller appends its own condition (with bound values).
    static std::string GetSQLDadosEmpresasDet();
    static std::string GetSQLDadosIDConexaoBancaria();

    // Registration, connections and banks (write).
    static std::string GetSQLDeleteEmpresaDet();
    static std::string GetSQLInsertBancosPluggy();
    static std::string GetSQLInsertEmpresasBancos();
    static std::string GetSQLInsertEmpresasCadastradas();
    static std::string GetSQLInsertEmpresasDet();
    static std::string GetSQLUpdateChaveSecreta();
    static std::string GetSQLUpdateEmpresasBancos();
    static std::string GetSQLUpdateEmpresasBcoSelecionada();
    static std::string GetSQLUpdateEmpresasCadastradas();
    static std::string GetSQLUpdateIDConexaoBancariaEmpresa();
    static std::string GetSQLUpdateStatusEmpresa();

    // Card and investment lines and their relations to entries. `condicao` goes where the text takes the
    // caller's own condition: a text written by code, its values bound, never outside input.
    static std::string GetSQLDadosLctosExistentes();
    static std::string GetSQLDadosInvestimentoLctosExistentes();
    static std::string GetSQLInsertExtratoCartao();
    static std::string GetSQLInsertExtratoInvestimento();
    static std::string GetSQLDadosLctos(std::string_view condicao = {});
    static std::string GetSQLDadosLctosInvestimentos(std::string_view condicao = {});
    static std::string GetSQLDadosSaldosCartao();
    static std::string GetSQLDadosSaldosInvestimentos();
    static std::string GetSQLDadosLancamentos(std::string_view condicao = {});
    static std::string GetSQLDadosLancamentosInvestimentos(std::string_view condicao = {});
    static std::string GetSQLInsertRelacionamentoExLcto();
    static std::string GetSQLInsertRelacionamentoExLctoInvestimento();
    static std::string GetSQLUpdateExtratoCartao();
    static std::string GetSQLUpdateExtratoCartaoInvestimento();
    static std::string GetSQLUpdateExtratoCartaoLcto();
    static std::string GetSQLUpdateExtratoCartaoLctoInvestimento();
};

} // namespace vorn
