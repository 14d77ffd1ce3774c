/*
 * Answers sheet formulas by turning a list of loosely typed arguments into a text or an error
 * text, and puts its five functions in the rule engine's registry through static objects built at
 * load. A call comes in through SemContextoPlanilha, which drops the rule context; the function
 * then reads its arguments with NumeroPlanilha or TextoPlanilha inside ComErroValorPlanilha, which
 * turns a raised failure into kErroValorPlanilha. gerPAG reads no argument and skips that path. No
 * state is kept between calls.
 */
#include "result_screens/spreadsheet/FuncoesPlanilha.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/rules/TnFieldExpressionFunctions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn {
namespace {

// A cell holds at most this many characters; a longer repetition is a value error, not a huge text.
constexpr std::size_t kMaximoTextoPlanilha = 32767;

// An argument read as a number: numbers as they are, text in either decimal form; anything else raises.
double NumeroPlanilha(const std::vector<fw::Variant>& args, std::size_t i) {
    // A missing argument and a null one are treated alike, so FMTNUM with no arguments ends as
    // #VALUE! and not as a formatted zero.
    if (i >= args.size() || args[i].IsNull()) throw fw::ENError("argumento ausente");
    const auto& v = args[i];
    if (v.IsNumero()) return v.AsDouble();
    if (v.Tipo() == fw::TipoValor::Text)
        if (const auto d = fw::Decimal::TryParseAny(fw::Trim(v.AsString()))) return d->ToDouble();
    throw fw::ENError("argumento não numérico");
}

// Unlike a number, a missing text is no error: REPT without arguments gives an empty text.
std::string TextoPlanilha(const std::vector<fw::Variant>& args, std::size_t i) {
    return i < args.size() ? args[i].AsString() : std::string();
}

// Arguments have to be read inside the callable: an exception raised before this call would escape
// to the engine.
template <class F> fw::Variant ComErroValorPlanilha(F&& calcular) {
    try {
        return fw::Variant(calcular());
    } catch (const std::exception&) {
        return fw::Variant(std::string(kErroValorPlanilha));
    }
}

fw::TnFieldExpressionFunctions::Funcao
SemContextoPlanilha(fw::Variant (*f)(const std::vector<fw::Variant>&)) {
    return [f](const std::vector<fw::Variant>& args, const fw::ContextoRegra&) { return f(args); };
}

} // namespace

fw::Variant FORMATARDATAHORA(const std::vector<fw::Variant>& args) {
    return ComErroValorPlanilha([&] {
        const auto padrao = args.size() >= 2 ? TextoPlanilha(args, 1) : std::string();
        return fw::FormatDateTime(padrao, fw::DataHora::FromDelphi(NumeroPlanilha(args, 0)));
    });
}

fw::Variant FMTNUM(const std::vector<fw::Variant>& args) {
    return ComErroValorPlanilha([&] {
        auto padrao = args.size() >= 2 ? TextoPlanilha(args, 1) : std::string();
        // A pattern may mark digits with 9: "0.99" reaches FormatFloat as "0.##".
        std::replace(padrao.begin(), padrao.end(), '9', '#');
        return fw::FormatFloat(padrao, NumeroPlanilha(args, 0));
    });
}

fw::Variant REPT(const std::vector<fw::Variant>& args) {
    return ComErroValorPlanilha([&] {
        // Halves go to the even neighbour (2,5 -> 2; 3,5 -> 4).
        const double vezes = args.size() >= 2 ? std::nearbyint(NumeroPlanilha(args, 1)) : 0.0;
        const auto texto = TextoPlanilha(args, 0);
        std::string resultado;
        if (vezes <= 0 || texto.empty()) return resultado;
        // Compared as doubles before the cast to int, so a count like 1e12 is refused here and not
        // cast out of range. size() counts bytes: "ab" passes 16383 times (32766) and fails at
        // 16384 (32768).
        if (vezes * static_cast<double>(texto.size()) > static_cast<double>(kMaximoTextoPlanilha))
            throw fw::ENError("texto longo demais");
        for (int i = 0; i < static_cast<int>(vezes); ++i)
            resultado += texto;
        return resultado;
    });
}

fw::Variant gerEMP(const std::vector<fw::Variant>& args) {
    return ComErroValorPlanilha([&] { return "Emp(" + TextoPlanilha(args, 0) + ")"; });
}

fw::Variant gerPAG(const std::vector<fw::Variant>&) {
    return fw::Variant(std::string("Pag()"));
}

// Removed with the library: a function left behind would point into code no longer loaded.
static const fw::RegistroFuncaoRegra funcaoGerEMP{"gerEMP", SemContextoPlanilha(&gerEMP)};
static const fw::RegistroFuncaoRegra funcaoGerPAG{"gerPAG", SemContextoPlanilha(&gerPAG)};
static const fw::RegistroFuncaoRegra funcaoFormatarDataHora{"FORMATARDATAHORA",
                                                            SemContextoPlanilha(&FORMATARDATAHORA)};
static const fw::RegistroFuncaoRegra funcaoFmtNum{"FMTNUM", SemContextoPlanilha(&FMTNUM)};
static const fw::RegistroFuncaoRegra funcaoRept{"REPT", SemContextoPlanilha(&REPT)};

} // namespace vorn
