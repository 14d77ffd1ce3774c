#include "entries/managerial_balances/ConsultaPorEmpresa.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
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

void MostrarColunasDaOpcaoNaWeb(fw::TnClientDataSet& ds, std::initializer_list<std::string_view> campos,
                                bool pedida) {
    if (!fw::EhHttpExe()) return;
    for (const auto nome : campos)
        if (auto* f = ds.FindField(nome)) f->SetVisible(pedida);
}

void PublicarConsultaPorEmpresa(fw::TnDMPowerParam& processo, const TnCdsEmpresas& cds,
                                const TnGridsEmpresas& grids) {
    auto lista = std::make_shared<TnListaCdsEmpresas>();
    for (const auto& [empresa, ds] : cds)
        lista->emplace_back(empresa, ds.get());
    processo.SetObjeto(kObjLstCds, lista);
    for (const auto& [empresa, grid] : grids)
        processo.SetObjeto(fmt::format("Grid{}", empresa), grid);
    if (processo.FindAction("actConfigurarCxGrid") != nullptr) processo.ExecutarAction("actConfigurarCxGrid");
}

void TnConsultaPorEmpresa::Executar(fw::TnDMPowerParam& processo, fw::TnClientDataSet& resultado,
                                    std::string_view selecao, const std::function<void(int)>& executar,
                                    const TnCopiaResultadoConsulta& copia) {
    FCdsAtual = nullptr;
    FGrids.clear();
    FLstCds.clear();
    FDocumentos.clear();
    FNomeResultado = resultado.Nome();
    // Nothing of the previous run stays reachable from the process, even when this one fails.
    fw::LimparResultadosPublicados(processo);
    processo.RemoverObjeto(kObjLstCds);
    resultado.EmptyDataSet();
    ConsultarPorEmpresa(processo, selecao, executar);
    PublicarResultadosEmpresas(processo, copia);
    // A failed company's dataset may be closed: it is not shown.
    if (FCdsAtual == nullptr || !FCdsAtual->Active()) return;
    if (copia.cabe && !copia.cabe(*FCdsAtual)) return;
    CopiarParaResultadoConsulta(*FCdsAtual, resultado);
    if (!copia.indice.empty()) resultado.SetIndexFieldNames(copia.indice);
    resultado.First();
}

void TnConsultaPorEmpresa::PublicarResultadosEmpresas(fw::TnDMPowerParam& processo,
                                                      const TnCopiaResultadoConsulta& copia) const {
    fw::ResultadosPublicados resultados;
    auto& sql = processo.GetSessao().SQL();
    for (const auto& [empresa, ds] : FLstCds) {
        // A failed company's dataset may be closed: it is not shown.
        if (!ds->Active()) continue;
        const auto nome =
            sql.PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa", {empresa});
        const auto grid = FGrids.find(empresa);
        resultados.push_back({.id = ds->Nome(),
                              .caption = fmt::format("Empresa {} - {}", empresa,
                                                     nome.IsNull() ? std::string() : nome.AsString()),
                              .empresa = empresa,
                              .dados = ds,
                              .resultadoDasAcoes = !copia.cabe || copia.cabe(*ds) ? FNomeResultado : "",
                              .declarado = FNomeResultado,
                              .grade = grid == FGrids.end() ? nullptr : grid->second});
    }
    fw::PublicarResultados(processo, std::move(resultados));
}

void TnConsultaPorEmpresa::Publicar(fw::TnDMPowerParam& processo) {
    fw::reports::PublicarDocumentos(processo, std::move(FDocumentos));
    FDocumentos.clear();
    PublicarConsultaPorEmpresa(processo, FLstCds, FGrids);
}

fw::TnClientDataSet& TnConsultaPorEmpresa::NovoCds(int empresa) {
    auto& ds =
        *FLstCds.emplace_back(empresa, std::make_shared<fw::TnClientDataSet>(fmt::format("Cds{}", empresa)))
             .second;
    FCdsAtual = &ds;
    return ds;
}

fw::TnClientDataSet& TnConsultaPorEmpresa::SubstituirCdsAtual(std::unique_ptr<fw::TnClientDataSet> ds) {
    if (FLstCds.empty()) throw fw::ENError("SubstituirCdsAtual: nenhuma empresa em consulta");
    auto& [empresa, atual] = FLstCds.back();
    ds->SetNome(fmt::format("Cds{}", empresa));
    atual = std::move(ds);
    FCdsAtual = atual.get();
    return *atual;
}

fw::TnGerentecxGrid& TnConsultaPorEmpresa::NovoGrid(int empresa, fw::TnClientDataSet& ds) {
    return *(FGrids[empresa] = std::make_shared<fw::TnGerentecxGrid>(fmt::format("Grid{}", empresa), ds));
}

void TnConsultaPorEmpresa::AdicionarDocumento(fw::reports::DocumentoDemonstracao documento) {
    FDocumentos.push_back(std::move(documento));
}

const fw::TnGerentecxGrid* TnConsultaPorEmpresa::Grid(int empresa) const {
    const auto it = FGrids.find(empresa);
    return it == FGrids.end() ? nullptr : it->second.get();
}

} // namespace vorn
