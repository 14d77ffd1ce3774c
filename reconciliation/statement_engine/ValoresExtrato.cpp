#include "reconciliation/statement_engine/ValoresExtrato.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <cctype>

namespace vorn {
namespace {

bool SoDigitosValor(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

int NumeroDigitos(std::string_view t) {
    int n = 0;
    for (const char c : t)
        n = n * 10 + (c - '0');
    return n;
}

// Groups of three digits after the first group of one to three.
bool GruposDeMilhar(std::string_view inteiro, char separador) {
    std::size_t inicio = 0;
    bool primeiro = true;
    while (true) {
        const auto pos = inteiro.find(separador, inicio);
        const auto grupo =
            inteiro.substr(inicio, pos == std::string_view::npos ? inteiro.npos : pos - inicio);
        if (grupo.empty() || !SoDigitosValor(grupo)) return false;
        if (primeiro ? grupo.size() > 3 : grupo.size() != 3) return false;
        primeiro = false;
        if (pos == std::string_view::npos) return true;
        inicio = pos + 1;
    }
}

// "-3", "+10": the offset's whole hours; nothing for a fraction or any other text.
std::optional<int> HorasInteirasExtrato(std::string_view t) {
    const bool negativo = !t.empty() && t.front() == '-';
    if (negativo || (!t.empty() && t.front() == '+')) t.remove_prefix(1);
    if (t.empty() || t.size() > 2 || !SoDigitosValor(t)) return std::nullopt;
    return negativo ? -NumeroDigitos(t) : NumeroDigitos(t);
}

// "-1234.56", "100": a sign, digits and a point, as most files write every amount; read without the texts the
// other forms need. Nothing for any other form.
std::optional<fw::Decimal> ValorSimplesExtrato(std::string_view t) {
    const bool negativo = !t.empty() && t.front() == '-';
    if (negativo || (!t.empty() && t.front() == '+')) t.remove_prefix(1);
    const auto ponto = t.find('.');
    const auto inteiro = t.substr(0, ponto);
    const auto fracao = ponto == std::string_view::npos ? std::string_view() : t.substr(ponto + 1);
    if ((inteiro.empty() && fracao.empty()) || (ponto != std::string_view::npos && fracao.empty()) ||
        inteiro.size() > 15 || fracao.size() > 8 || !SoDigitosValor(inteiro) || !SoDigitosValor(fracao))
        return std::nullopt;
    fw::Int128 mantissa = 0;
    for (const char c : inteiro)
        mantissa = mantissa * 10 + (c - '0');
    for (const char c : fracao)
        mantissa = mantissa * 10 + (c - '0');
    return fw::Decimal::FromRaw(negativo ? -mantissa : mantissa, static_cast<int>(fracao.size()));
}

} // namespace

std::optional<fw::Decimal> LerValorExtrato(std::string_view texto) {
    auto t = fw::Trim(texto);
    if (t.empty()) return std::nullopt;
    if (const auto simples = ValorSimplesExtrato(t)) return simples;
    std::string sinal;
    if (t.front() == '-' || t.front() == '+') {
        if (t.front() == '-') sinal = "-";
        t.erase(0, 1);
    }
    const auto ponto = t.rfind('.');
    const auto virgula = t.rfind(',');
    std::string inteiro = t, fracao;
    if (ponto != std::string::npos || virgula != std::string::npos) {
        const auto decimal = ponto == std::string::npos     ? virgula
                             : virgula == std::string::npos ? ponto
                                                            : std::max(ponto, virgula);
        const char sepDecimal = t[decimal];
        const char sepMilhar = sepDecimal == '.' ? ',' : '.';
        inteiro = t.substr(0, decimal);
        fracao = t.substr(decimal + 1);
        if (inteiro.find(sepDecimal) != std::string::npos) return std::nullopt;
        // With "," last, a "." can only group digits, however the groups fall ("6000.000,00"); a "," before
        // a final "." must still group by threes.
        if (inteiro.find(sepMilhar) != std::string::npos) {
            if (sepDecimal == '.' && !GruposDeMilhar(inteiro, sepMilhar)) return std::nullopt;
            if (sepDecimal == ',' &&
                (inteiro.front() == '.' || inteiro.back() == '.' || inteiro.find("..") != std::string::npos))
                return std::nullopt;
            std::erase(inteiro, sepMilhar);
        }
        if (fracao.empty()) return std::nullopt;
    }
    if (inteiro.empty()) inteiro = "0";
    if (!SoDigitosValor(inteiro) || !SoDigitosValor(fracao) || inteiro.size() > 20 || fracao.size() > 8)
        return std::nullopt;
    return fw::Decimal::TryParse(sinal + inteiro + (fracao.empty() ? "" : "." + fracao));
}

std::optional<fw::Data> LerDataExtrato(std::string_view texto) {
    auto t = fw::Trim(texto);
    std::string offset;
    if (const auto abre = t.find('['); abre != std::string::npos) {
        if (t.back() != ']') return std::nullopt;
        offset = t.substr(abre + 1, t.size() - abre - 2);
        t = t.substr(0, abre);
        if (const auto doisPontos = offset.find(':'); doisPontos != std::string::npos)
            offset = offset.substr(0, doisPontos);
    }
    if (t.size() < 8) return std::nullopt;
    const auto dia = std::string_view(t).substr(0, 8);
    auto hora = std::string_view(t).substr(8);
    if (!SoDigitosValor(dia)) return std::nullopt;
    if (const auto p = hora.find('.'); p != std::string_view::npos) {
        if (!SoDigitosValor(hora.substr(p + 1)) || hora.size() == p + 1) return std::nullopt;
        hora = hora.substr(0, p);
    }
    if (!(hora.empty() || hora.size() == 4 || hora.size() == 6) || !SoDigitosValor(hora)) return std::nullopt;
    auto data = fw::Data::TryMake(NumeroDigitos(dia.substr(0, 4)), NumeroDigitos(dia.substr(4, 2)),
                                  NumeroDigitos(dia.substr(6, 2)));
    if (!data) return std::nullopt;
    const int h = hora.empty() ? 0 : NumeroDigitos(hora.substr(0, 2));
    const int m = hora.size() >= 4 ? NumeroDigitos(hora.substr(2, 2)) : 0;
    const int s = hora.size() == 6 ? NumeroDigitos(hora.substr(4, 2)) : 0;
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    if (offset.empty()) return data;
    // The offset is checked, never applied: the bank's calendar day, as written, is the line's date.
    if (const auto horas = HorasInteirasExtrato(offset)) {
        if (*horas < -12 || *horas > 14) return std::nullopt;
        return data;
    }
    const auto valor = LerValorExtrato(offset);
    if (!valor || *valor < fw::Decimal(-12) || *valor > fw::Decimal(14)) return std::nullopt;
    return data;
}

int CategoriaExtrato(std::string_view texto) {
    const auto t = fw::TrimView(texto);
    if (t.empty() || t.size() > 4 || !SoDigitosValor(t)) return 0;
    return NumeroDigitos(t);
}

std::string DocumentoExtrato(std::string_view texto) {
    auto t = fw::Trim(std::string(texto.substr(0, std::min<std::size_t>(texto.size(), 30))));
    if (!SoDigitosValor(t)) return t;
    const auto primeiro = t.find_first_not_of('0');
    return primeiro == std::string::npos ? std::string("0") : t.substr(primeiro);
}

} // namespace vorn
