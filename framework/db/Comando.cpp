/*
 * Hands parameter values to a prepared statement by name, by position or as a full list. Each path
 * checks its input against nomes_ and then passes a zero-based index to the driver's BindNativo; a
 * mismatch raises EBancoDados.
 */
#include "framework/db/Comando.h"

#include "framework/db/ErroBanco.h"

#include <fmt/format.h>
#include <strings.h>

namespace fw {

void Comando::Bind(std::string_view nome, const Variant& v) {
    if (!nome.empty() && nome.front() == ':') nome.remove_prefix(1);
    auto igual = [&](std::size_t i) {
        return nomes_[i].size() == nome.size() &&
               strncasecmp(nomes_[i].data(), nome.data(), nome.size()) == 0;
    };
    for (std::size_t n = 0; n < nomes_.size(); ++n) {
        // Starts just after the last name found and wraps around: with three names and a start of
        // 2, it tries 2, 0, 1. Binding in order thus matches at the first try.
        std::size_t i = (proximoProvavel_ + n) % nomes_.size();
        if (igual(i)) {
            proximoProvavel_ = i + 1;
            BindNativo(i, v);
            return;
        }
    }
    throw EBancoDados(TipoErroBanco::Outro, "", fmt::format("Parâmetro não existe no comando: {}", nome));
}

void Comando::Bind(std::size_t indice, const Variant& v) {
    if (indice >= nomes_.size())
        throw EBancoDados(TipoErroBanco::Outro, "",
                          fmt::format("Parâmetro {} não existe no comando", indice + 1));
    BindNativo(indice, v);
}

void Comando::BindTodos(const std::vector<Variant>& valores) {
    // Checked before the first bind, so a wrong count changes no parameter.
    if (valores.size() != nomes_.size())
        throw EBancoDados(
            TipoErroBanco::Outro, "",
            fmt::format("O comando espera {} parâmetro(s) e recebeu {}", nomes_.size(), valores.size()));
    for (std::size_t i = 0; i < valores.size(); ++i)
        BindNativo(i, valores[i]);
}

} // namespace fw
