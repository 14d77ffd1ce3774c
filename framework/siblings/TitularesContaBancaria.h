#pragma once
// Which companies hold a bank account, and so which accounts a user limited to some companies reaches: one
// held by none of the companies, or by at least one of the user's (an account shared by several companies
// is each one's). The tables that link an account to a company register themselves, each with the columns
// CODIGOCONTABANCARIA and CODIGOEMPRESA: the suite's own link and the reconciliation's. The account's
// screens and the screens of its rows (the opening balance) read and write by this one rule.

#include "framework/base/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;

// A table whose rows name a company that holds a bank account, registered for the unit's lifetime.
class RegistrarTitularesContaBancaria {
public:
    explicit RegistrarTitularesContaBancaria(std::string tabela);
    ~RegistrarTitularesContaBancaria();
    RegistrarTitularesContaBancaria(const RegistrarTitularesContaBancaria&) = delete;
    RegistrarTitularesContaBancaria& operator=(const RegistrarTitularesContaBancaria&) = delete;

private:
    std::string tabela_;
};

// A screen's filter (FetchRegistros) that also keeps only the rows whose bank account (`coluna`, qualified by
// the caller) the session's user reaches, the company codes appended to `valores` as bound parameters; the
// filter as it was for a session that sees every company.
std::string FiltroContasBancariasDoUsuario(const Sessao& sessao, const std::string& filtro,
                                           std::string_view coluna, std::vector<Variant>& valores);

// Raises ESemAcessoEmpresa, naming a holder, when the user does not reach the bank account. An empty code
// names no account.
void ExigirContaBancariaDoUsuario(Sessao& sessao, const Variant& conta);

} // namespace fw
