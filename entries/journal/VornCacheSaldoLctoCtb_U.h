#pragma once
// The balances shown beside the debit and credit accounts of the entry screen: the balance of an account
// at an establishment up to and including a day, read once from the stored balances and then kept in
// memory. Every insert, change and delete of an entry on the screen adjusts the kept balances, so that the
// display stays right without reading the database after each post. Only the corporate balance is shown:
// normal ("LN") and corporate ("LS") entries count, fiscal ("LF") ones never do.

#include "entries/journal/VornLctoCtbMap_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace fw {
class Sessao;
}

namespace vorn {

class TnCacheSaldoLctoCtb {
public:
    struct Saldo {
        int NaturConta = 0; // 1 debit, -1 credit
        fw::Decimal ValorDebito;
        fw::Decimal ValorCredito;
        friend bool operator==(const Saldo&, const Saldo&) = default;
    };

    explicit TnCacheSaldoLctoCtb(fw::Sessao& sessao) : sessao_(sessao) {}

    // The balance as the screen shows it ("1.234,50 D", "(10,00) C"); computed from the stored balances
    // and kept when not kept yet. An account the company's chart does not take entries on shows 0,00 and
    // is not kept.
    std::string BuscarSaldo(int empresa, int estab, std::int64_t conta, fw::Data data);
    // The kept balance, none when not kept.
    std::optional<Saldo> SaldoGuardado(int empresa, int estab, std::int64_t conta, fw::Data data) const;
    std::size_t Quantidade() const { return saldos_.size(); }
    // Forgets every kept balance (each is read again when next shown).
    void Esvaziar() { saldos_.clear(); }

    // The entry's sides join every kept balance of their account and establishment at or after its date.
    void Incluir(const TnMapLctoCtb& lcto);
    // The entry's sides leave every kept balance of their account and establishment at or after its date.
    void Excluir(const TnMapLctoCtb& lcto);
    // A side on the same account, establishment and date moves those balances by the difference of value;
    // a side that moved elsewhere drops the kept balances of both its old and its new account at their
    // establishments (computed again when next shown).
    void Alterar(const TnMapLctoCtb& antigo, const TnMapLctoCtb& novo);

    // Debit-nature balance text: "#,##0.00 D;(#,##0.00) C"; credit nature: "#,##0.00 C;(#,##0.00) D".
    static std::string FormatarSaldo(const Saldo& saldo);

private:
    using Chave = std::tuple<int, int, std::int64_t, fw::Data>; // company, estab, account, date
    // One side of an entry as the shown balances count it; none when it does not count.
    struct Lado {
        int empresa = 0;
        int estab = 0;
        std::int64_t conta = 0;
        fw::Data data;
        fw::Decimal valor;
    };
    static std::optional<Lado> LadoQueConta(const TnMapLctoCtb& lcto, int natureza);
    void Somar(const Lado& lado, int natureza, const fw::Decimal& valor);
    void Descartar(int empresa, int estab, std::int64_t conta);
    std::optional<Saldo> Calcular(int empresa, int estab, std::int64_t conta, fw::Data data);

    fw::Sessao& sessao_;
    std::map<Chave, Saldo> saldos_;
};

} // namespace vorn
