#pragma once
// Tells apart the stretches of a connection's transaction in which the rows it read stay as it read them
// while it does not write them itself (kept by the driver, which knows what holds them). It moves on at
// every rollback (one to a savepoint too: PostgreSQL lets go of the locks taken after it), at the
// transaction's end, and each time a statement that may change or remove rows runs on the connection.

#include "framework/base/Texto.h"

#include <cstddef>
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
    // Runs at every prepare (every row a provider writes): one pass over the text, compared without the
    // locale (std::toupper per character, twice over an INSERT's text, was a twentieth of a layout import).
    static bool MudaLinhas(std::string_view sql) {
        const auto inicio = sql.find_first_not_of(" \t\r\n(");
        if (inicio == std::string_view::npos) return false;
        sql.remove_prefix(inicio);
        const auto comeca = [](std::string_view texto, std::string_view palavra) {
            return MesmoTexto(texto.substr(0, palavra.size()), palavra);
        };
        if (comeca(sql, "SELECT") || comeca(sql, "INSERT INTO VORN_SEQUENCIA ")) return false;
        if (!comeca(sql, "INSERT")) return true;
        // A clause starts with an O followed by N or R; only there is the whole word compared.
        const auto letra = [](char c, char maiuscula) {
            return c == maiuscula || c == maiuscula + ('a' - 'A');
        };
        for (std::size_t i = 0; i + 1 < sql.size(); ++i)
            if (letra(sql[i], 'O') && (letra(sql[i + 1], 'N') || letra(sql[i + 1], 'R')) &&
                (comeca(sql.substr(i), "ON CONFLICT") || comeca(sql.substr(i), "OR REPLACE")))
                return true;
        return false;
    }

    std::shared_ptr<std::uint64_t> valor_ = std::make_shared<std::uint64_t>(1);
};

} // namespace fw
