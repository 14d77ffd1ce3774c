/*
 * Answers which survey columns take no formula, per survey type. The codes are written as compact
 * ranges, expanded the first time they are asked for and then kept in one static array indexed by
 * the survey type. ColunasSemFormula is the bounds-checked way into that array. AceitaVariavel and
 * MontaWhere both read through it, so a check in memory and an SQL filter work from the same
 * codes.
 */
#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace vorn {
namespace {

// "a-b" stands for every three-digit code from a to b inclusive.
std::vector<std::string> ExpandirPesquisaIBGEFuncoes(std::initializer_list<std::string_view> itens) {
    std::vector<std::string> codigos;
    for (const auto item : itens) {
        // An item without a dash, such as "090A1", is copied as it stands; a range can only count
        // plain numbers.
        const auto traco = item.find('-');
        if (traco == std::string_view::npos) {
            codigos.emplace_back(item);
            continue;
        }
        int de = 0;
        int ate = 0;
        std::from_chars(item.data(), item.data() + traco, de);
        std::from_chars(item.data() + traco + 1, item.data() + item.size(), ate);
        // The padding restores the zeros lost in parsing: "006-009" gives 006, 007, 008 and 009.
        // An unpadded "6" would never match in the exact comparison of AceitaVariavel.
        for (int n = de; n <= ate; ++n)
            codigos.push_back(fmt::format("{:03d}", n));
    }
    return codigos;
}

const std::array<std::vector<std::string>, 7>& ListasPesquisaIBGEFuncoes() {
    // The order is the index: slot 0 is the empty list for unknown types, slots 1 to 6 are the
    // survey types.
    static const std::array<std::vector<std::string>, 7> listas{
        std::vector<std::string>{},
        ExpandirPesquisaIBGEFuncoes({"001-004", "006-009", "011-014", "016-019", "041-044", "060", "090A1",
                                     "090B1", "090A2", "090B2", "090A3", "090B3", "115-120", "121A1", "121",
                                     "123-149", "151-177", "179-205", "207-233"}),
        ExpandirPesquisaIBGEFuncoes({"001-003", "005-007", "009-011", "013-015", "025A", "041-047", "047A",
                                     "049-058", "060-064", "066-070", "072-076"}),
        ExpandirPesquisaIBGEFuncoes({"001-004", "006-009", "011-014", "016-019", "035A", "036-038", "100-126",
                                     "128-154", "156-182", "184-210"}),
        ExpandirPesquisaIBGEFuncoes(
            {"001-003", "005-007", "009-019", "100", "147-148", "211-318", "320-322"}),
        ExpandirPesquisaIBGEFuncoes({"050-051", "099-104", "106-187", "221"}),
        std::vector<std::string>{"X"}};
    return listas;
}

} // namespace

const std::vector<std::string>& TVornPesquisaIBGEFuncoes::ColunasSemFormula(int tipoPesquisa) {
    const auto& listas = ListasPesquisaIBGEFuncoes();
    if (tipoPesquisa < kPesquisaPACCompleto || tipoPesquisa > kPesquisaPIASimplificado) return listas[0];
    return listas[static_cast<std::size_t>(tipoPesquisa)];
}

bool TVornPesquisaIBGEFuncoes::AceitaVariavel(std::string_view codigo, int tipoPesquisa) {
    // Type 6 leaves here too, without its "X" being compared.
    if (tipoPesquisa < kPesquisaPACCompleto || tipoPesquisa > kPesquisaPIACompleto) return true;
    const auto& lista = ColunasSemFormula(tipoPesquisa);
    return std::find(lista.begin(), lista.end(), codigo) == lista.end();
}

std::string TVornPesquisaIBGEFuncoes::MontaWhere(int tipoPesquisa) {
    std::string texto;
    for (const auto& codigo : ColunasSemFormula(tipoPesquisa)) {
        if (!texto.empty()) texto += ',';
        // No escaping is needed, as the codes hold only digits and letters.
        texto += '\'' + codigo + '\'';
    }
    return texto;
}

const char* TVornPesquisaIBGEFuncoes::ListaTiposPesquisa() {
    return "Pesquisa Anual de Comércio Completo=1;Pesquisa Anual de Comércio Simplificado=2;"
           "Pesquisa Anual de Serviços=3;Pesquisa Anual da Indústria da Construção=4;"
           "Pesquisa Indústria Anual Completo=5;Pesquisa Indústria Anual Simplificado=6";
}

} // namespace vorn
