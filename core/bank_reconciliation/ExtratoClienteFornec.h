#pragma once
// The statement of what the customer and supplier reconciliation left open: per account a header, its
// previous balance (open sides before the period and opening balances), then its open sides of the period
// in date order with the running balance, shown with the letter of the account's own side when positive
// and of the other side when negative. Customers' accounts come first, then suppliers'.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// One open side of the period (or before it), as the statement needs it.
struct LadoExtratoClienteFornec {
    std::int64_t conta = 0;
    std::int64_t chaveLcto = 0;
    std::string chaveGrupo; // document number, or the entry key
    char origem = 'D';
    fw::Decimal valor;
    fw::Data data;
    std::string historico;
    std::string classificacao;
    std::string descricaoConta;
    int tipoConta = 0; // 1 customer, 2 supplier
};

// The sums before the period of an account: its open sides and its opening balances.
struct AnteriorClienteFornec {
    fw::Decimal debito;
    fw::Decimal credito;
    std::string classificacao; // of the open sides, else of the opening balances
};

struct LinhaExtratoClienteFornec {
    enum class Tipo { Cabecalho, SaldoAnterior, Lancamento } tipo = Tipo::Lancamento;
    std::string chaveGrupo; // "0" on the header rows
    std::int64_t conta = 0; // 0 on the header rows
    fw::Data data;
    std::int64_t chaveLcto = 0;
    std::string historico;
    std::optional<fw::Decimal> debito;
    std::optional<fw::Decimal> credito;
    std::string saldo;
    std::optional<fw::Decimal> saldoAnterior;
    int natureza = 1;
    char origem = ' ';
    int seq = 0;
    int clienteFornec = 0;
    std::string descricaoConta;
    std::string classificacao;
};

struct EntradaExtratoClienteFornec {
    fw::Data dataInicial;
    fw::Data dataFinal;
    // NATURGRUPO1 to 9 of the company's chart; index 0 unused.
    std::array<std::optional<int>, 10> naturezas;
    std::vector<LadoExtratoClienteFornec> lados;
    std::map<std::int64_t, AnteriorClienteFornec> anteriores;
};

// "#,##0.00D;#,##0.00C" for an account of nature 1, "#,##0.00C;#,##0.00D" otherwise.
std::string FormatoSaldoClienteFornec(int natureza);

// The statement rows in display order.
std::vector<LinhaExtratoClienteFornec> MontarExtratoClienteFornec(const EntradaExtratoClienteFornec& entrada);

} // namespace vorn
