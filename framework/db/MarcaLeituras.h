#pragma once
// Tells apart the stretches of a connection's transaction in which the rows it read stay as it read them
// while it does not write them itself (kept by the driver, which knows what holds them). It moves on at
// every rollback (one to a savepoint too: PostgreSQL lets go of the locks taken after it), at the
// transaction's end, and each time a statement that may change or remove rows runs on the connection.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string_view>

namespace fw {

class MarcaLeituras {
public:
    std::uint64_t Valor() const { return *valor_; }
    void Mudar() { ++*valor_; }
    // What a command of `sql` moves on each time it runs: nothing for a query, a plain INSERT (an upsert or
    // a replace changes the row it meets) or a draw of the connection's own sequences, which no one reads as
    // a register's rows.
    std::shared_ptr<std::uint64_t> ParaComando(std::string_view sql) const {
        return MudaLinhas(sql) ? valor_ : nullptr;
    }

private:
    static bool MudaLinhas(std::string_view sql) {
        const auto igual = [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        };
        const auto inicio = sql.find_first_not_of(" \t\r\n(");
        if (inicio == std::string_view::npos) return false;
        sql.remove_prefix(inicio);
        const auto comeca = [&](std::string_view palavra) {
            return sql.size() >= palavra.size() &&
                   std::equal(palavra.begin(), palavra.end(), sql.begin(), igual);
        };
        const auto tem = [&](std::string_view palavra) {
            return std::search(sql.begin(), sql.end(), palavra.begin(), palavra.end(), igual) != sql.end();
        };
        if (comeca("SELECT") || comeca("INSERT INTO VORN_SEQUENCIA ")) return false;
        if (!comeca("INSERT")) return true;
        return tem("ON CONFLICT") || tem("OR REPLACE");
    }

    std::shared_ptr<std::uint64_t> valor_ = std::make_shared<std::uint64_t>(1);
};

} // namespace fw
