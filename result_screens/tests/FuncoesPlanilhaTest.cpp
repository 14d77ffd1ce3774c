// The sheet functions through the field-rule engine, by name, as a formula reaches them.

#include "result_screens/spreadsheet/FuncoesPlanilha.h"
#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/rules/ContextoRegra.h"
#include "framework/rules/TnFieldExpressionFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Calls sheet functions by name and compares the text they return, with no spreadsheet involved.
// The helper passes the name and arguments to the rule engine with an empty context, so a result
// depends on the arguments alone. The test walks one table of cases, in which bad input is
// expected to come back as the text "#VALUE!" and not as an exception.
std::string ChamarPlanilha(const std::string& funcao, const std::vector<fw::Variant>& args) {
    const fw::ContextoMapa contexto;
    return fw::TnFieldExpressionFunctions::Chamar(funcao, args, contexto).AsString();
}

TEST(FuncoesPlanilhaTest, CasosPorFuncao) {
    const fw::Variant semValor;
    // The serial counts whole days, so adding 0.5 means noon. Without the fraction only the date
    // is written.
    const double meioDiaDe2024 = fw::Data(2024, 3, 5).Serial() + 0.5;
    struct Caso {
        const char* funcao;
        std::vector<fw::Variant> args;
        std::string esperado;
    };
    // Names match in either case. In a FMTNUM mask 9 leaves a leading zero out and 0 forces the
    // digit: 5.5 gives "5,50" under "990.00", and 0 under "999" gives nothing. REPT rounds a half
    // to the even count, so 2.5 makes two copies and 3.5 makes four; a negative or absent count
    // gives empty text, and 1e12 is refused.
    for (const auto& c : std::vector<Caso>{
             {"FORMATARDATAHORA", {fw::Variant(meioDiaDe2024)}, "05/03/2024 12:00:00"},
             {"FORMATARDATAHORA",
              {fw::Variant(static_cast<double>(fw::Data(2024, 3, 5).Serial()))},
              "05/03/2024"},
             {"formatardatahora",
              {fw::Variant(meioDiaDe2024), fw::Variant(std::string("dd/mm/yyyy hh:nn"))},
              "05/03/2024 12:00"},
             {"FORMATARDATAHORA", {fw::Variant(std::string("abc"))}, "#VALUE!"},
             {"FORMATARDATAHORA", {}, "#VALUE!"},
             {"FMTNUM", {fw::Variant(5.5), fw::Variant(std::string("990.00"))}, "5,50"},
             {"FMTNUM", {fw::Variant(5.5), fw::Variant(std::string("##0.00"))}, "5,50"},
             {"FMTNUM", {fw::Variant(0), fw::Variant(std::string("999"))}, ""},
             {"FMTNUM", {fw::Variant(1234.5)}, "1234,5"},
             {"FMTNUM", {fw::Variant(std::string("12,5")), fw::Variant(std::string("0.0"))}, "12,5"},
             {"FMTNUM", {fw::Variant(std::string("doze")), fw::Variant(std::string("0.0"))}, "#VALUE!"},
             {"REPT", {fw::Variant(std::string("ab")), fw::Variant(2.5)}, "abab"},
             {"REPT", {fw::Variant(std::string("ab")), fw::Variant(3.5)}, "abababab"},
             {"REPT", {fw::Variant(std::string("ab")), fw::Variant(-1)}, ""},
             {"REPT", {fw::Variant(std::string("ab"))}, ""},
             {"REPT", {fw::Variant(std::string("ab")), fw::Variant(std::string("dois"))}, "#VALUE!"},
             {"REPT", {fw::Variant(std::string("ab")), fw::Variant(1e12)}, "#VALUE!"},
             {"gerEMP", {fw::Variant(3)}, "Emp(3)"},
             {"gerEMP", {semValor}, "Emp()"},
             {"gerPAG", {}, "Pag()"},
         }) {
        // The argument count helps tell apart cases of the same function.
        SCOPED_TRACE(c.funcao + std::string(" ") + std::to_string(c.args.size()));
        EXPECT_EQ(ChamarPlanilha(c.funcao, c.args), c.esperado);
    }
}

} // namespace
} // namespace vorn
