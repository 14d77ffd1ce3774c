/*
 * Answers whether journal entries are free of reconciliation marks by searching LCTOCTB for one
 * marked row and negating the result. The condition and its values grow side by side: each filter
 * adds its parameters and their values together, so the two lists stay in the same order.
 */
#include "framework/accounting/AlteracaoLctoCtb.h"

#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <optional>
#include <string>

namespace fw {
namespace {

// Accepts only text that is wholly a number once trimmed: " 12 " gives 12, while blank text, "12a"
// and a value beyond 64 bits give nullopt.
std::optional<std::int64_t> Numero(std::string_view texto) {
    const auto limpo = Trim(texto);
    std::int64_t valor = 0;
    const auto* fim = limpo.data() + limpo.size();
    const auto [p, ec] = std::from_chars(limpo.data(), fim, valor);
    if (limpo.empty() || ec != std::errc{} || p != fim) return std::nullopt;
    return valor;
}

} // namespace

bool PermiteAlterarLctoContabil(Sessao& sessao, std::int64_t chave, std::string_view empresa,
                                std::string_view estab, Data inicio, Data fim) {
    const auto codigoEmpresa = Numero(empresa);
    if (!codigoEmpresa) return true;
    // Installations without reconciliation keep no such marks.
    if (!ColunaExisteNoBanco(sessao.GetConexao(), "LCTOCTB", "LCTOCONCILDEB")) return true;
    // The parentheses keep the OR together; without them the filters appended below would bind
    // only to the credit mark.
    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND (LCTOCONCILDEB = '1' OR LCTOCONCILCRED = '1')";
    Valores valores{*codigoEmpresa};
    if (chave != 0) {
        condicao += " AND CHAVELCTOCTB = :pChave";
        valores.emplace_back(chave);
    } else {
        condicao += " AND DATALCTOCTB BETWEEN :pInicio AND :pFim";
        valores.emplace_back(inicio);
        valores.emplace_back(fim);
        if (const auto codigoEstab = Numero(estab)) {
            condicao += " AND CODIGOESTAB = :pEstab";
            valores.emplace_back(*codigoEstab);
        }
    }
    return !sessao.SQL().PegarTemRegistro("LCTOCTB", "CHAVELCTOCTB", condicao, valores);
}

} // namespace fw
