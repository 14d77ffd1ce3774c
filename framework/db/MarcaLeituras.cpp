/*
 * Judges from a statement's text whether it may change rows already read. MudaLinhas goes by the
 * leading keyword, cuts the target table out of a write and asks EscritaSemMudarLeituras whether
 * that table is registered as exempt. A statement it does not recognise counts as a change. The
 * exempt names sit in one mutex-guarded list that registration objects add to; their entries stay
 * for the life of the program.
 */
#include "framework/db/MarcaLeituras.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

namespace {

struct RegistroEscritasSemLeituras {
    std::mutex mutex;
    std::vector<std::string> tabelas;
};

// Built on first use, so registration objects that are static in other source files can add to it
// during start-up.
RegistroEscritasSemLeituras& EscritasSemLeituras() {
    static RegistroEscritasSemLeituras registro;
    return registro;
}

// A text shorter than the word is compared as it is and simply does not match.
bool ComecaMarcaLeituras(std::string_view texto, std::string_view palavra) {
    return MesmoTexto(texto.substr(0, palavra.size()), palavra);
}

// The table a write names first: the word after the keywords, up to a space or a parenthesis.
std::string_view AlvoMarcaLeituras(std::string_view resto) {
    resto = TrimView(resto);
    const auto fim =
        std::find_if(resto.begin(), resto.end(), [](char c) { return EhEspacoASCII(c) || c == '('; });
    return resto.substr(0, static_cast<std::size_t>(fim - resto.begin()));
}

// INSERT [OR ...] INTO <table>.
std::string_view AlvoInsercaoMarcaLeituras(std::string_view sql) {
    // Starts past the six letters of INSERT and stops at each letter i. In "INSERT OR IGNORE INTO
    // T (A)" the one in IGNORE is passed over, INTO matches and the answer is "T".
    for (auto p = sql.find_first_of("Ii", 6); p != std::string_view::npos; p = sql.find_first_of("Ii", p + 1))
        if (ComecaMarcaLeituras(sql.substr(p), "INTO") && p + 4 < sql.size() && EhEspacoASCII(sql[p + 4]))
            return AlvoMarcaLeituras(sql.substr(p + 4));
    return {};
}

bool UpsertMarcaLeituras(std::string_view sql) {
    // A clause starts with an O followed by N or R; only there is the whole word compared.
    const auto letra = [](char c, char maiuscula) { return c == maiuscula || c == maiuscula + ('a' - 'A'); };
    for (std::size_t i = 0; i + 1 < sql.size(); ++i)
        if (letra(sql[i], 'O') && (letra(sql[i + 1], 'N') || letra(sql[i + 1], 'R')) &&
            (ComecaMarcaLeituras(sql.substr(i), "ON CONFLICT") ||
             ComecaMarcaLeituras(sql.substr(i), "OR REPLACE")))
            return true;
    return false;
}

} // namespace

RegistrarEscritaSemMudarLeituras::RegistrarEscritaSemMudarLeituras(std::string_view tabela) {
    auto& r = EscritasSemLeituras();
    const std::lock_guard trava(r.mutex);
    r.tabelas.emplace_back(tabela);
}

bool EscritaSemMudarLeituras(std::string_view tabela) {
    // An INSERT whose target was not found arrives here empty and must not be exempt.
    if (tabela.empty()) return false;
    auto& r = EscritasSemLeituras();
    const std::lock_guard trava(r.mutex);
    return std::any_of(r.tabelas.begin(), r.tabelas.end(),
                       [tabela](const std::string& t) { return MesmoTexto(t, tabela); });
}

bool MarcaLeituras::MudaLinhas(std::string_view sql) {
    // Opening parentheses are skipped too, so "(SELECT ..." is seen as a SELECT. A blank text
    // changes nothing.
    const auto inicio = sql.find_first_not_of(" \t\r\n(");
    if (inicio == std::string_view::npos) return false;
    sql.remove_prefix(inicio);
    if (ComecaMarcaLeituras(sql, "SELECT")) return false;
    if (ComecaMarcaLeituras(sql, "UPDATE "))
        return !EscritaSemMudarLeituras(AlvoMarcaLeituras(sql.substr(7)));
    if (ComecaMarcaLeituras(sql, "DELETE FROM "))
        return !EscritaSemMudarLeituras(AlvoMarcaLeituras(sql.substr(12)));
    // Whatever else comes, such as WITH, MERGE or a schema change, is taken to change rows.
    if (!ComecaMarcaLeituras(sql, "INSERT")) return true;
    // A plain INSERT only adds rows and leaves those already read as they stood; with ON CONFLICT
    // or OR REPLACE it may alter them, unless the table is exempt.
    return UpsertMarcaLeituras(sql) && !EscritaSemMudarLeituras(AlvoInsercaoMarcaLeituras(sql));
}

// The connections' own sequences: no one reads their values as a register's rows.
static const RegistrarEscritaSemMudarLeituras escritaSequenciasMarcaLeituras{"VORN_SEQUENCIA"};

} // namespace fw
