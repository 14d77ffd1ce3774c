#pragma once

// What the per-company consultations (trial balance, income statement, balance sheet) share: the companies
// of the panel's selection, the run over them, and the copy of the rows shown into the declared result.

#include <functional>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
class TnClientDataSet;
class TnDMPowerParam;
} // namespace fw

namespace vorn {

// The companies a company selection names, in code order; none for an empty selection.
std::vector<int> EmpresasDaSelecaoConsulta(fw::Conexao& con, std::string_view selecao);

// Runs `executar` for each company of the selection: a company that fails leaves its error on the
// process's tree and the next one runs; a cancel stops the run.
void ConsultarPorEmpresa(fw::TnDMPowerParam& processo, std::string_view selecao,
                         const std::function<void(int)>& executar);

// The declared result takes the rows shown with their captions, formats and visibility.
void CopiarParaResultadoConsulta(fw::TnClientDataSet& origem, fw::TnClientDataSet& resultado);

} // namespace vorn
