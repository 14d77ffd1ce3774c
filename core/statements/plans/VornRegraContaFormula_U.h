#pragma once
// A formula line's text as rules, one per term: operator (none on the first term) + function + "(" +
// account + optional (";" + history code, or balance kind) + ")"; "F(1)+G(2;3)". History functions are
// those whose name contains "HIST".

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TRegraConta {
    std::string ContaCtb;
    std::string CodigoHistCtb;
    std::string Funcao;
    std::string OperadorCalculo;
    std::string TipoSaldo;
    // The balance kind was written in the text (F(1;2)), so joining writes it back.
    bool TipoSaldoNoTexto = false;
};

using TnRegraContaArray = std::vector<TRegraConta>;

bool FuncaoHistoricoRegraConta(std::string_view funcao);

// The rules of a stored text; a term without a kind takes `tipoSaldo`. A text that does not follow the
// shape is split as far as the rules reach.
TnRegraContaArray SepararFormulaRegraConta(std::string_view formula, const std::string& tipoSaldo);

// The text of the rules, in order; the first rule's operator is never written.
std::string JuntarFormulaRegraConta(const TnRegraContaArray& regras);

// Whether the rules of a stored text give that text back; when not, saving the rules replaces the text with
// a different one.
bool FormulaExataRegraConta(std::string_view formula);

} // namespace vorn
