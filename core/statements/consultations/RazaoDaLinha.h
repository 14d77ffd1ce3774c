#pragma once
// "Consultar Razão" on a statement's account rows: the ledger (TVornDPConsultaContaCtb) of the row's account,
// opened on the values the row and the statement give. The income statement and the balance sheet share it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class TnActAbrirProcesso;
class TnClientDataSet;
class TnDMPowerParam;
} // namespace fw

namespace vorn {

inline constexpr const char* kAcaoConsultarRazao = "nActConsultarRazao";

// Adds the action on `linhas` (the process's result), published for its rows and visible where
// `condicaoVisivel` holds. `campos` go to the ledger's `aliases` ("A;B" each); a field linked to the alias
// "Filtros" holds a JSON object of ledger aliases and texts, each one not empty handed on as it stands.
fw::TnActAbrirProcesso& AdicionarAcaoConsultarRazao(fw::TnDMPowerParam& processo, fw::TnClientDataSet& linhas,
                                                    std::string_view campos, std::string_view aliases,
                                                    std::string condicaoVisivel);

// The statement's own values handed to the ledger besides the row's ("pDataInicial", ...); none when the
// action is missing.
void ParametrosConsultarRazao(fw::TnDMPowerParam& processo,
                              const std::vector<std::pair<std::string, std::string>>& parametros);

} // namespace vorn
