/*
 * Splits a formula text into rules and joins rules back into text. SepararFormulaRegraConta drops
 * outer parentheses, cuts the text at operators and hands each term to RegraDoTermoRegraConta.
 * JuntarFormulaRegraConta goes the other way, and FormulaExataRegraConta runs both to see whether
 * the text survives. No function keeps state between calls.
 */
#include "core/statements/plans/VornRegraContaFormula_U.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <cctype>

namespace vorn {
namespace {

bool OperadorRegraConta(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// "(F(1)+G(2))*100" is read as what lies between the first "(" and its last ")".
std::string SemParentesesExternosRegraConta(std::string texto) {
    if (texto.empty() || texto.front() != '(') return texto;
    if (texto.find(")*") == std::string::npos && texto.find(")/") == std::string::npos) return texto;
    // In the example the last ")" is at index 10, so nine characters from index 1 give "F(1)+G(2)"
    // and "*100" is dropped.
    const auto fim = texto.rfind(')');
    return texto.substr(1, fim - 1);
}

// Takes the text after the first opening mark up to the next closing one: in "G(2;3)", the marks
// "(" and ";" give "2". Without the opening mark the result is empty; without the closing one it
// is the rest of the term.
std::string EntreRegraConta(const std::string& termo, char de, char ate) {
    const auto inicio = termo.find(de);
    if (inicio == std::string::npos) return {};
    const auto fim = termo.find(ate, inicio + 1);
    return fw::Trim(
        termo.substr(inicio + 1, fim == std::string::npos ? std::string::npos : fim - inicio - 1));
}

// The term must not be empty, since its first character is read. "-G(2;3)" gives operator "-",
// function "G", account "2" and balance kind "3".
TRegraConta RegraDoTermoRegraConta(std::string termo, const std::string& tipoSaldo) {
    TRegraConta r;
    r.OperadorCalculo = "+";
    if (OperadorRegraConta(termo.front())) {
        r.OperadorCalculo = std::string(1, termo.front());
        termo.erase(0, 1);
    }
    r.Funcao = fw::Trim(termo.substr(0, termo.find('(')));
    r.TipoSaldo = tipoSaldo;
    if (termo.find(';') == std::string::npos) {
        r.ContaCtb = EntreRegraConta(termo, '(', ')');
        return r;
    }
    r.ContaCtb = EntreRegraConta(termo, '(', ';');
    const auto segundo = EntreRegraConta(termo, ';', ')');
    // The second value of a history function is its history code, so the balance kind stays the
    // one passed in.
    if (FuncaoHistoricoRegraConta(r.Funcao)) {
        r.CodigoHistCtb = segundo;
    } else {
        r.TipoSaldo = segundo;
        r.TipoSaldoNoTexto = true;
    }
    return r;
}

} // namespace

bool FuncaoHistoricoRegraConta(std::string_view funcao) {
    std::string maiusculas(funcao);
    // The lambda takes unsigned char because toupper is undefined for negative values, which
    // accented bytes can be.
    std::ranges::transform(maiusculas, maiusculas.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return maiusculas.find("HIST") != std::string::npos;
}

TnRegraContaArray SepararFormulaRegraConta(std::string_view formula, const std::string& tipoSaldo) {
    const auto texto = SemParentesesExternosRegraConta(fw::Trim(formula));
    TnRegraContaArray regras;
    std::string termo;
    const auto terminar = [&] {
        if (!fw::Trim(termo).empty()) regras.push_back(RegraDoTermoRegraConta(fw::Trim(termo), tipoSaldo));
        termo.clear();
    };
    for (const char c : texto) {
        // A "-" right after "*" or "/" is the sign of the next term's function.
        const bool sinal = c == '-' && !termo.empty() && (termo.back() == '*' || termo.back() == '/');
        // The operator opens the next term: "F(1)*-G(2)" gives "F(1)" and "*-G(2)", whose operator
        // is "*" and function "-G".
        if (OperadorRegraConta(c) && !sinal) terminar();
        termo += c;
    }
    terminar();
    return regras;
}

std::string JuntarFormulaRegraConta(const TnRegraContaArray& regras) {
    std::string texto;
    for (const auto& r : regras) {
        if (!texto.empty()) texto += r.OperadorCalculo;
        texto += r.Funcao + "(" + r.ContaCtb;
        if (!r.CodigoHistCtb.empty())
            texto += ";" + r.CodigoHistCtb;
        else if (r.TipoSaldoNoTexto && !FuncaoHistoricoRegraConta(r.Funcao))
            texto += ";" + r.TipoSaldo;
        texto += ")";
    }
    return texto;
}

bool FormulaExataRegraConta(std::string_view formula) {
    // The "0" never reaches the joined text, because only a kind written in the formula is written
    // back. "F(1) + G(2)" comes back without its spaces, so the answer is false.
    return JuntarFormulaRegraConta(SepararFormulaRegraConta(formula, "0")) == fw::Trim(formula);
}

} // namespace vorn
