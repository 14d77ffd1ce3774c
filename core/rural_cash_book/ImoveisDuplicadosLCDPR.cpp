/*
 * Finds groups of properties that share a comparison key and turns a group's codes into text and
 * back. One pass over the rows, read in code order, builds the key of each property, counts the
 * properties per key and collects the listed ones; a second pass over the keys keeps those counted
 * more than once. The two filter functions are each other's inverse, so a group can travel as
 * text.
 */
#include "core/rural_cash_book/ImoveisDuplicadosLCDPR.h"

#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"

#include <charconv>
#include <map>
#include <optional>

namespace vorn {
namespace {

constexpr int kTipoImovelListadoLCDPR = 2;

// The comparison key of a property; none when a field compared by plain equality is null (such a property
// matches no other one).
std::optional<std::string> ChaveImovelDuplicadoLCDPR(const std::vector<fw::Variant>& l) {
    // CEP, CODIGOMUNIC, CADITR, SIGLAESTADO, INSCRESTADUAL, CADPREVID, CODIGOPAISISO, CODIGOMOEDA
    for (std::size_t i : {3u, 8u, 9u, 10u, 13u, 14u})
        if (l[i].IsNull()) return std::nullopt;
    std::string chave;
    for (std::size_t i : {3u, 8u, 9u, 10u, 13u, 14u})
        chave += l[i].AsString() + '\x1f';
    // A null state registration becomes "0" and so equals a stored "0", while a null CADPREVID
    // becomes "-1" and stays apart from "0". The unit separator between fields keeps "1","23" from
    // giving the same key as "12","3".
    chave += (l[11].IsNull() ? std::string("0") : l[11].AsString()) + '\x1f';
    chave += l[12].IsNull() ? std::string("-1") : l[12].AsString();
    return chave;
}

} // namespace

ImoveisDuplicadosLCDPR CarregarImoveisDuplicadosLCDPR(fw::Conexao& con) {
    ImoveisDuplicadosLCDPR r;
    r.imoveis = fw::ExecutarSQL(con, std::string("SELECT ") + kCamposImovelDuplicadoLCDPR +
                                         " FROM IMOVEL ORDER BY CODIGOIMOVEL");
    std::map<std::string, std::vector<std::size_t>> porChave;
    std::map<std::string, int> quantos;
    std::vector<std::string> ordem;
    const auto& linhas = r.imoveis->Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto chave = ChaveImovelDuplicadoLCDPR(linhas[i]);
        if (!chave) continue;
        // Counted before the type test, so a property of another type still makes a listed one a
        // duplicate: codes 10 (type 1) and 11 (type 2) with one key give a group holding just the
        // row of 11. Keys enter `ordem` at first sight, which keeps the groups in code order.
        if (++quantos[*chave] == 1) ordem.push_back(*chave);
        if (!linhas[i][2].IsNull() && linhas[i][2].AsInt64() == kTipoImovelListadoLCDPR)
            porChave[*chave].push_back(i);
    }
    for (const auto& chave : ordem) {
        const auto grupo = porChave.find(chave);
        if (quantos[chave] > 1 && grupo != porChave.end()) r.grupos.push_back(grupo->second);
    }
    return r;
}

std::string FiltroGrupoImoveisLCDPR(const std::vector<std::int64_t>& codigos) {
    std::string r;
    for (const auto c : codigos)
        r += (r.empty() ? "" : ";") + std::to_string(c);
    return r;
}

std::vector<std::int64_t> LerFiltroImoveisLCDPR(std::string_view filtro) {
    std::vector<std::int64_t> r;
    for (const auto& parte : fw::StrToStrArray(filtro, ";")) {
        const auto texto = fw::Trim(parte);
        // Blank pieces are skipped, so an empty filter answers an empty list.
        if (texto.empty()) continue;
        std::int64_t codigo = 0;
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), codigo);
        // Digits followed by anything else ("12a") and numbers too large for 64 bits are both
        // refused.
        if (erro != std::errc() || fim != texto.data() + texto.size())
            throw fw::EnField("pFiltro",
                              "O filtro de imóveis deve listar códigos de imóveis separados por \";\".");
        r.push_back(codigo);
    }
    return r;
}

} // namespace vorn
