/*
 * Translates between enumeration member, stored value and caption by scanning kLancamentosCtbFis,
 * so a new kind reaches these lookups and lists through its table row alone. Lookups that find
 * nothing throw instead of returning a default.
 */
#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"

#include "framework/base/Erros.h"

namespace vorn {

std::vector<std::string> TnLancamentosCtbFisEnum::GetArrayNames() {
    std::vector<std::string> nomes;
    for (const auto& m : kLancamentosCtbFis)
        nomes.emplace_back(m.nome);
    return nomes;
}

std::vector<int> TnLancamentosCtbFisEnum::GetArrayValues() {
    std::vector<int> valores;
    for (const auto& m : kLancamentosCtbFis)
        valores.push_back(m.valor);
    return valores;
}

int TnLancamentosCtbFisEnum::EnumToValue(TnLancamentosCtbFis membro) {
    for (const auto& m : kLancamentosCtbFis)
        if (m.membro == membro) return m.valor;
    // Reached only when an enumerator has no row in the table.
    throw fw::EConversao("Tipo de lançamento fiscal fora da enumeração");
}

TnLancamentosCtbFis TnLancamentosCtbFisEnum::ValueToEnum(int valor) {
    for (const auto& m : kLancamentosCtbFis)
        if (m.valor == valor) return m.membro;
    throw fw::EConversao("Tipo de lançamento fiscal fora da enumeração: " + std::to_string(valor));
}

TnLancamentosCtbFis TnLancamentosCtbFisEnum::NameToEnum(std::string_view nome) {
    // The caption must match exactly, including case and spaces.
    for (const auto& m : kLancamentosCtbFis)
        if (m.nome == nome) return m.membro;
    throw fw::EConversao("Tipo de lançamento fiscal fora da enumeração: " + std::string(nome));
}

std::string TnLancamentosCtbFisEnum::ListaValores() {
    std::string lista;
    // The separator goes before each item but the first, so members A and B with values 1 and 2
    // would give "A=1;B=2".
    for (const auto& m : kLancamentosCtbFis)
        lista += (lista.empty() ? "" : ";") + std::string(m.nome) + "=" + std::to_string(m.valor);
    return lista;
}

} // namespace vorn
