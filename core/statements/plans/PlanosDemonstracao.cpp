/*
 * Answers questions about a statement plan: its header, the line types its kind allows, the layout
 * of a classification and the references between formula lines. The reference checks share one
 * view of the plan, the saved formulas with the screen's pending ones laid over them, so they
 * judge it as it would stand after saving. Nothing here writes to the database, and refusals come
 * back as optional texts for the caller to act on.
 */
#include "core/statements/plans/PlanosDemonstracao.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace vorn {

// Only a missing plan gives nullopt. An existing row with a null mask or kind gives an empty mask
// or 0, so the caller can tell the two cases apart.
std::optional<CabecalhoPlano> LerCabecalhoPlano(fw::Conexao& con, std::int64_t codigoDre) {
    const auto rs = fw::ExecutarSQL(con,
                                    "SELECT MASCCLASSIFDRE, TIPODEMONSTRACAO FROM CFGDRE WHERE CODIGODRE = "
                                    ":pCodigoDRE",
                                    {fw::Variant(static_cast<long long>(codigoDre))});
    if (rs->RecordCount() == 0) return std::nullopt;
    const auto tipo = rs->Valor(0, 1);
    return CabecalhoPlano{.mascara = rs->Valor(0, 0).IsNull() ? std::string() : rs->Valor(0, 0).AsString(),
                          .tipoDemonstracao = tipo.IsNull() ? 0 : tipo.AsInt()};
}

bool PlanoTemLinhas(fw::Conexao& con, std::int64_t codigoDre) {
    const auto rs = fw::ExecutarSQL(con, "SELECT COUNT(1) FROM DRE WHERE CODIGODRE = :pCodigoDRE",
                                    {fw::Variant(static_cast<long long>(codigoDre))});
    return rs->Valor(0, 0).AsInt64() > 0;
}

std::string ListaTiposLinha(int tipoDemonstracao) {
    std::string lista = "Normal=1;Resultado=2;Fórmula=3";
    // Types 4 and 5 are offered for a DRE alone; the other kinds stop at 3.
    if (tipoDemonstracao == fw::kDemonstDRE) lista += ";Resultado Líquido=4;Resultado Agrupado=5";
    return lista;
}

// The chart's layout under a one-digit group level put in front of the mask and of the text, then taken off.
std::string FormatarClassificacaoDemonstracao(const std::string& mascara, const std::string& texto) {
    if (mascara.empty() || texto.empty()) return texto;
    // The added group has to match the way the text is written. Under the mask "9.99", extended to
    // "9.9.99", "2.01" becomes "1.2.01" while "201" becomes "1201".
    const bool pontuado = texto.find('.') != std::string::npos;
    try {
        const auto comGrupo = fw::FormatarClassificacao("9." + mascara, (pontuado ? "1." : "1") + texto);
        // Takes off the group digit and its dot, so "1.2.01" returns as "2.01"; a result of two
        // characters or fewer has nothing behind the group.
        return comGrupo.size() > 2 ? comGrupo.substr(2) : std::string();
    } catch (const fw::EClassificacaoInvalida&) {
        // Raised anew with the caller's own text and mask, so the message does not show the added
        // group level.
        throw fw::EClassificacaoInvalida(
            fmt::format("A classificação \"{}\" não cabe na máscara \"{}\".", texto, mascara));
    }
}

namespace {

// The plan's formula lines and their texts, as saved, with the screen's pending lines over them.
std::map<std::int64_t, std::string> FormulasDoPlano(fw::Conexao& con, std::int64_t codigoDre,
                                                    const LinhasFormulaPendentes& pendentes) {
    const auto rs = fw::ExecutarSQL(
        con,
        "SELECT CONTADRE, FORMULACONTADRE FROM DRE WHERE CODIGODRE = :pCodigoDRE AND TIPOCONTADRE = :pTipo",
        {fw::Variant(static_cast<long long>(codigoDre)), fw::Variant(kLinhaFormula)});
    std::map<std::int64_t, std::string> formulas;
    for (const auto& r : rs->Linhas())
        formulas[r[0].AsInt64()] = r[1].IsNull() ? std::string() : r[1].AsString();
    for (const auto& [outra, texto] : pendentes)
        if (texto)
            formulas[outra] = *texto;
        else
            formulas.erase(outra);
    return formulas;
}

} // namespace

std::vector<std::int64_t> LinhasQueReferemLinha(fw::Conexao& con, std::int64_t codigoDre, std::int64_t linha,
                                                const LinhasFormulaPendentes& pendentes) {
    std::vector<std::int64_t> referentes;
    for (const auto& [outra, formula] : FormulasDoPlano(con, codigoDre, pendentes)) {
        // A reference of the line to itself does not count, as it must not block a change to that
        // same line. The others come out in ascending order, which is the map's.
        if (outra == linha) continue;
        const auto referidas = fw::TnDMRegraBaseCalculo::LinhasReferidas(formula);
        if (std::find(referidas.begin(), referidas.end(), linha) != referidas.end())
            referentes.push_back(outra);
    }
    return referentes;
}

// `exclusao` only chooses the wording: deleting a line and turning it into another type are
// refused on the same condition.
std::optional<std::string> RecusaLinhaReferida(fw::Conexao& con, std::int64_t codigoDre, std::int64_t linha,
                                               bool exclusao, const LinhasFormulaPendentes& pendentes) {
    const auto referentes = LinhasQueReferemLinha(con, codigoDre, linha, pendentes);
    if (referentes.empty()) return std::nullopt;
    std::string lista;
    for (const auto outra : referentes)
        lista += (lista.empty() ? "" : ", ") + std::to_string(outra);
    return fmt::format("A linha {} é usada na fórmula da(s) linha(s) {}: {}", linha, lista,
                       exclusao ? "não pode ser excluída." : "deve continuar sendo uma linha de fórmula.");
}

std::optional<std::string> ReferenciasFormulaLinha(fw::Conexao& con, std::int64_t codigoDre,
                                                   std::int64_t linha, const std::string& formula,
                                                   const LinhasFormulaPendentes& pendentes) {
    // A formula that names no line has no reference to check, and returning here spares the query.
    if (fw::TnDMRegraBaseCalculo::LinhasReferidas(formula).empty()) return std::nullopt;
    auto formulas = FormulasDoPlano(con, codigoDre, pendentes);
    // The text under check replaces the saved or pending one, so a lookup that comes back to
    // `linha` reads the new formula.
    formulas[linha] = formula;
    return fw::TnDMRegraBaseCalculo::ChecarReferenciasLinha(
        linha, formula, [&formulas](std::int64_t outra) -> std::optional<std::string> {
            // nullopt says that the plan has no such formula line, which differs from a formula
            // line whose text is empty.
            const auto it = formulas.find(outra);
            return it == formulas.end() ? std::nullopt : std::optional(it->second);
        });
}

} // namespace vorn
