/*
 * Turns company codes found in text or JSON into inclusive ranges and checks them against the
 * session's allowed companies. Text is split into items and each code is parsed strictly; JSON is
 * reduced to the same ranges, its strings going through the text reader. ExigirEmpresas then
 * compares the ranges with the session's list, and ExigirEmpresasNoJson walks a whole JSON value
 * to find the members to check. Unreadable input raises an error instead of being dropped, so it
 * cannot pass as naming no company.
 */
#include "framework/session/AcessoEmpresas.h"

#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace fw {
namespace {

ENError EmpresaInvalida(std::string_view texto) {
    return ENError(fmt::format("Código de empresa inválido: {}", TrechoParaMensagem(texto)));
}

// A whole number, also written with a zero fraction ("3.0", "3.00").
std::int64_t LerCodigoEmpresa(std::string_view texto) {
    const auto limpo = Trim(texto);
    std::string_view inteiro = limpo;
    // "3.00" splits into 3 and a fraction of zeros and is read as 3; "3." and "3.5" are refused.
    if (const auto ponto = inteiro.find('.'); ponto != std::string_view::npos) {
        const auto fracao = inteiro.substr(ponto + 1);
        if (fracao.empty() || !std::all_of(fracao.begin(), fracao.end(), [](char c) { return c == '0'; }))
            throw EmpresaInvalida(texto);
        inteiro = inteiro.substr(0, ponto);
    }
    std::int64_t codigo = 0;
    // from_chars stops at the first character it cannot use, so fim must reach the end or "3x"
    // would pass as 3. A value too large for 64 bits comes back in erro.
    const auto [fim, erro] = std::from_chars(inteiro.data(), inteiro.data() + inteiro.size(), codigo);
    if (inteiro.empty() || erro != std::errc() || fim != inteiro.data() + inteiro.size())
        throw EmpresaInvalida(texto);
    return codigo;
}

// True for an empty item as well. The unsigned char parameter is needed because isspace is
// undefined for negative values.
bool ItemSemEmpresa(std::string_view texto) {
    return std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isspace(c); });
}

// profundidade is 0 for the outer value and 1 for list items, so a list inside a list falls
// through to the final throw, as booleans and objects do.
void AcrescentarEmpresas(const nlohmann::json& valor, std::vector<FaixaEmpresas>& faixas, int profundidade) {
    if (valor.is_null()) return;
    if (valor.is_number_integer()) {
        // Checked before the conversion below, which would turn a larger unsigned number into a
        // wrong, negative code.
        if (valor.is_number_unsigned() &&
            valor.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw EmpresaInvalida(valor.dump());
        const auto codigo = valor.get<std::int64_t>();
        faixas.push_back({codigo, codigo});
        return;
    }
    if (valor.is_number_float()) {
        const double numero = valor.get<double>();
        // Beyond 2^53 a double no longer tells neighbouring codes apart.
        if (!std::isfinite(numero) || std::trunc(numero) != numero || std::fabs(numero) > 9007199254740992.0)
            throw EmpresaInvalida(valor.dump());
        const auto codigo = static_cast<std::int64_t>(numero);
        faixas.push_back({codigo, codigo});
        return;
    }
    if (valor.is_string()) {
        const auto lidas = LerEmpresas(std::string_view(valor.get_ref<const std::string&>()));
        faixas.insert(faixas.end(), lidas.begin(), lidas.end());
        return;
    }
    if (valor.is_array() && profundidade == 0) {
        for (const auto& item : valor)
            AcrescentarEmpresas(item, faixas, profundidade + 1);
        return;
    }
    throw EmpresaInvalida(valor.dump());
}

// A member whose name names companies is read whole and not descended into; other members are
// searched further. In {"filtro": {"pEmpresa": "1..3"}} the walk enters filtro and checks 1 to 3.
void ExigirEmpresasNoJsonDe(const Sessao& sessao, const nlohmann::json& valor) {
    if (valor.is_object()) {
        for (const auto& [nome, membro] : valor.items()) {
            if (NomeDeEmpresas(nome))
                ExigirEmpresas(sessao, LerEmpresasJson(membro));
            else
                ExigirEmpresasNoJsonDe(sessao, membro);
        }
    } else if (valor.is_array()) {
        for (const auto& item : valor)
            ExigirEmpresasNoJsonDe(sessao, item);
    }
}

} // namespace

ESemAcessoEmpresa::ESemAcessoEmpresa(std::int64_t empresa)
    : ENError(fmt::format("Sem acesso à empresa {}", empresa)), empresa_(empresa) {}

bool NomeDeEmpresas(std::string_view nome) {
    const auto dobrado = MaiusculasAscii(nome);
    const std::string_view resto = dobrado;
    const auto conhecido = [](std::string_view n) {
        return n == "EMPRESA" || n == "EMPRESAS" || n == "CODIGOEMPRESA" || n == "CODIGOEMPRESAS" ||
               n == "CODIGOSEMPRESAS" || n == "CODIGOEMPRESAATIVA";
    };
    if (conhecido(resto)) return true;
    // One prefix letter: pCodigoEmpresa, ACodigoEmpresa, gCodigoEmpresaAtiva.
    return nome.size() > 1 && std::isalpha(static_cast<unsigned char>(nome[0])) && conhecido(resto.substr(1));
}

std::vector<FaixaEmpresas> LerEmpresas(std::string_view texto) {
    std::vector<FaixaEmpresas> faixas;
    std::size_t inicio = 0;
    // The <= lets an empty text or a trailing separator produce one last blank item, which is
    // skipped. For "3;1..3" the items are "3" and "1..3", then inicio is 7, past the size of 6.
    while (inicio <= texto.size()) {
        auto fim = texto.find_first_of(";,", inicio);
        if (fim == std::string_view::npos) fim = texto.size();
        const auto item = texto.substr(inicio, fim - inicio);
        inicio = fim + 1;
        if (ItemSemEmpresa(item)) continue;
        // Tested before reading a code, since LerCodigoEmpresa would take the first dot of "1..3"
        // as a decimal point and refuse it.
        if (const auto pontos = item.find(".."); pontos != std::string_view::npos) {
            const auto de = LerCodigoEmpresa(item.substr(0, pontos));
            const auto ate = LerCodigoEmpresa(item.substr(pontos + 2));
            // A reversed range such as "5..2" is an error.
            if (ate < de) throw EmpresaInvalida(item);
            faixas.push_back({de, ate});
        } else {
            const auto codigo = LerCodigoEmpresa(item);
            faixas.push_back({codigo, codigo});
        }
    }
    return faixas;
}

std::vector<FaixaEmpresas> LerEmpresasJson(const nlohmann::json& valor) {
    std::vector<FaixaEmpresas> faixas;
    AcrescentarEmpresas(valor, faixas, 0);
    return faixas;
}

void ExigirEmpresas(const Sessao& sessao, const std::vector<FaixaEmpresas>& faixas) {
    // A null pointer means the session has no limit, which differs from an empty list, where every
    // code is refused.
    const auto* permitidas = sessao.EmpresasLimitadas();
    if (!permitidas) return;
    for (const auto& faixa : faixas) {
        if (faixa.de == faixa.ate) {
            sessao.ExigirEmpresa(faixa.de);
            continue;
        }
        // Every code of the range must be one of the user's; the loop ends at the first one missing, so
        // it never runs more than once per allowed company.
        for (auto codigo = faixa.de;; ++codigo) {
            if (!permitidas->contains(codigo)) throw ESemAcessoEmpresa(codigo);
            // The end is tested before the increment because a codigo <= faixa.ate condition would
            // overflow when ate is the largest 64-bit value.
            if (codigo == faixa.ate) break;
        }
    }
}

void ExigirEmpresasNoJson(const Sessao& sessao, const nlohmann::json& valor) {
    // Without a limit the walk is skipped, so a malformed company value raises no error here.
    if (!sessao.EmpresasLimitadas()) return;
    ExigirEmpresasNoJsonDe(sessao, valor);
}

} // namespace fw
