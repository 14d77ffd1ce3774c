#include "entries/managerial_balances/ConsultaPorEmpresa.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

std::vector<int> EmpresasDaSelecaoConsulta(fw::Conexao& con, std::string_view selecao) {
    // The condition is built from the codes parsed out of the text, never from the text itself.
    const auto filtro = fw::FilterInterval("CODIGOEMPRESA", fw::Trim(selecao));
    std::vector<int> empresas;
    if (filtro.empty()) return empresas;
    const auto rs =
        fw::ExecutarSQL(con, "select CODIGOEMPRESA from EMPRESA where " + filtro + " order by CODIGOEMPRESA");
    for (const auto& r : rs->Linhas())
        empresas.push_back(r[0].AsInt());
    return empresas;
}

void ConsultarPorEmpresa(fw::TnDMPowerParam& processo, std::string_view selecao,
                         const std::function<void(int)>& executar) {
    for (const int empresa : EmpresasDaSelecaoConsulta(processo.GetSessao().GetConexao(), selecao)) {
        processo.VerificarCancelamento();
        try {
            executar(empresa);
        } catch (const fw::EnOperacaoCancelada&) {
            throw;
        } catch (const std::exception& e) {
            processo.MsgTree(fw::TipoMensagem::Erro,
                             fmt::format("Encontrado Problema a Executar a Consulta: {}", e.what()));
        }
    }
}

void CopiarParaResultadoConsulta(fw::TnClientDataSet& origem, fw::TnClientDataSet& resultado) {
    fw::CopyDataCDS(origem, resultado);
    for (auto& f : origem.Fields())
        if (auto* copia = resultado.FindField(f.Nome())) {
            copia->SetDisplayLabel(f.DisplayLabel());
            copia->SetDisplayFormat(f.DisplayFormat());
            copia->SetVisible(f.Visible());
        }
}

} // namespace vorn
