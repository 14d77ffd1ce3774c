/*
 * Fills the panel that shows one side of an entry and how much of its value is already spread.
 * CriarItensPainelLado comes first, since the other two functions look items up by the aliases it
 * adds. Those two write separate items, so the totals can be refreshed without rewriting the side.
 */
#include "entries/managerial_balances/PainelLadoLcto.h"

#include "framework/base/Formato.h"

#include <string>
#include <tuple>
#include <vector>

namespace vorn {

void CriarItensPainelLado(fw::TnpqPowerParam& painel) {
    for (const auto& [alias, caption, dicionario] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"pCodigoEmpresa", "", "CODIGOEMPRESA"},
             {"pChaveLctoCtb", "", "CHAVELCTOCTB"},
             {"pDataLctoCtb", "Data", "DICDATA"},
             {"pContaCtb", "Débito", "CONTACTB"},
             {"pValorLctoGer", "Valor Lançado", "DICVALOR"},
             {"pDiferenca", "Valor Restante", "DICVALOR"},
             {"pValorLctoCtb", "Valor Contábil", "DICVALOR"}})
        painel.AddParam({.alias = alias, .caption = caption, .dicionario = dicionario, .salvar = false});
}

void MostrarLadoPainel(fw::TnpqPowerParam& painel, const LadoPainelLcto& lado) {
    painel.Param("pCodigoEmpresa").SetAsString(std::to_string(lado.CodigoEmpresa));
    painel.Param("pChaveLctoCtb").SetAsString(std::to_string(lado.ChaveLctoCtb));
    painel.Param("pContaCtb").SetAsString(std::to_string(lado.ContaCtb));
    // The caption is set on each call, so a panel reused for another side follows its sign: -1
    // gives "Crédito", 0 or 1 gives "Débito".
    painel.Param("pContaCtb").SetCaption(lado.NaturezaLctoCtb < 0 ? "Crédito" : "Débito");
    painel.Param("pDataLctoCtb")
        .SetAsString(lado.DataLctoCtb.IsNull() ? std::string() : lado.DataLctoCtb.ToString());
    painel.Param("pValorLctoCtb").SetAsString(fw::FormatFloat("#,##0.00", lado.ValorLctoCtb));
}

void MostrarTotaisPainelLado(fw::TnpqPowerParam& painel, const fw::Decimal& valorLctoCtb,
                             const fw::Decimal& valorLancado) {
    painel.Param("pValorLctoGer").SetAsString(fw::FormatFloat("#,##0.00", valorLancado));
    // Not clamped at zero: 1000 on the entry with 1200 spread leaves -200.
    painel.Param("pDiferenca").SetAsString(fw::FormatFloat("#,##0.00", valorLctoCtb - valorLancado));
}

} // namespace vorn
