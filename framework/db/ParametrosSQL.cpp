/*
 * Rewrites named parameters as numbered placeholders in one left-to-right pass: the scanner finds
 * the next parameter, and the loop copies the text before it, writes its mark and number, and
 * resumes past its name. The yes-or-no check uses the same scanner, so both agree on what counts
 * as a parameter.
 */
#include "framework/db/ParametrosSQL.h"

#include "framework/db/EscapesSQL.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>

namespace fw {

namespace {

// A parameter's span in the text: its ':' and one past the name's last character.
struct Ocorrencia {
    std::size_t inicio;
    std::size_t fim;
};

// When a literal, quoted name or comment starts at `pos`, the scan jumps past its end, so a colon
// inside one is not taken.
std::optional<Ocorrencia> ProximoParametro(std::string_view sql, std::size_t pos) {
    while (true) {
        pos = sql.find_first_of(":'\"-/", pos);
        if (pos == std::string_view::npos) return std::nullopt;
        const std::size_t fimInerte = FimTrechoInerte(sql, pos);
        if (fimInerte != pos) {
            pos = fimInerte;
            continue;
        }
        if (sql[pos] != ':') {
            ++pos;
            continue;
        }
        const bool cast = pos + 1 < sql.size() && sql[pos + 1] == ':';
        // Stepping over one colon only would make "::text" yield a parameter named text.
        if (cast) {
            pos += 2;
            continue;
        }
        const bool aposIdentificador = pos > 0 && EhCaractereIdentificador(sql[pos - 1]);
        if (aposIdentificador || pos + 1 >= sql.size() || !EhInicioIdentificador(sql[pos + 1])) {
            ++pos;
            continue;
        }
        std::size_t fim = pos + 2;
        while (fim < sql.size() && EhCaractereIdentificador(sql[fim]))
            ++fim;
        return Ocorrencia{pos, fim};
    }
}

std::size_t IndiceUnico(std::vector<std::string>& unicos, std::string nome) {
    const auto it = std::find(unicos.begin(), unicos.end(), nome);
    if (it != unicos.end()) return static_cast<std::size_t>(it - unicos.begin());
    unicos.push_back(std::move(nome));
    return unicos.size() - 1;
}

// Called per parameter found, so text without parameters passes in every dialect.
char MarcaPosicional(Dialeto d, std::string_view nome) {
    if (d == Dialeto::SQLite) return '?';
    if (d == Dialeto::PostgreSQL) return '$';
    throw ESQLTexto(fmt::format("Parâmetros nomeados (:{}) não são suportados neste dialeto", nome));
}

} // namespace

// On SQLite "A = :x OR B = :Y OR C = :X" becomes "A = ?1 OR B = ?2 OR C = ?1"; nomes holds x, Y, X
// and nomesUnicos X, Y.
SqlPreparado PrepararParametros(std::string_view sql, Dialeto d) {
    SqlPreparado r;
    r.sql.reserve(sql.size());
    std::size_t copiado = 0;
    for (auto o = ProximoParametro(sql, 0); o; o = ProximoParametro(sql, o->fim)) {
        const std::string_view nome = sql.substr(o->inicio + 1, o->fim - o->inicio - 1);
        const char marca = MarcaPosicional(d, nome);
        const std::size_t indice = IndiceUnico(r.nomesUnicos, MaiusculasAscii(nome));
        r.sql.append(sql.substr(copiado, o->inicio - copiado));
        r.sql += marca;
        r.sql += std::to_string(indice + 1);
        r.nomes.emplace_back(nome);
        copiado = o->fim;
    }
    r.sql.append(sql.substr(copiado));
    return r;
}

bool TemParametros(std::string_view sql) {
    return ProximoParametro(sql, 0).has_value();
}

} // namespace fw
