#include "framework/dm/ResultadosPublicados.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr const char* kObjResultadosPublicados = "ResultadosPublicados";

bool EhResultadoDeclarado(const TnDMPowerParam& processo, std::string_view id) {
    for (const auto& ds : processo.Resultados())
        if (MesmoTexto(ds->Nome(), id)) return true;
    return false;
}

void ConferirResultadosPublicados(const TnDMPowerParam& processo, const ResultadosPublicados& resultados) {
    for (std::size_t i = 0; i < resultados.size(); ++i) {
        const auto& r = resultados[i];
        if (r.id.empty()) throw ENError("Resultado publicado sem nome");
        if (!r.dados) throw ENError(fmt::format("Resultado publicado {} sem dados", r.id));
        if (r.grade && &r.grade->DataSet() != r.dados.get())
            throw ENError(
                fmt::format("A grade do resultado publicado {} mostra outro conjunto de dados", r.id));
        if (!r.resultadoDasAcoes.empty() && !EhResultadoDeclarado(processo, r.resultadoDasAcoes))
            throw ENError(fmt::format("As ações do resultado publicado {} são de {}, que não é um resultado",
                                      r.id, r.resultadoDasAcoes));
        if (EhResultadoDeclarado(processo, r.id))
            throw ENError(fmt::format("Resultado publicado {} tem o nome de um resultado declarado", r.id));
        for (std::size_t j = 0; j < i; ++j)
            if (MesmoTexto(resultados[j].id, r.id))
                throw ENError(fmt::format("Resultado publicado {} repetido", r.id));
    }
}

} // namespace

void PublicarResultados(TnDMPowerParam& processo, ResultadosPublicados resultados) {
    ConferirResultadosPublicados(processo, resultados);
    processo.SetObjeto(kObjResultadosPublicados,
                       std::make_shared<ResultadosPublicados>(std::move(resultados)));
}

void LimparResultadosPublicados(TnDMPowerParam& processo) {
    processo.RemoverObjeto(kObjResultadosPublicados);
}

const ResultadosPublicados& ResultadosPublicadosDo(const TnDMPowerParam& processo) {
    static const ResultadosPublicados nenhum;
    if (!processo.TemObjeto(kObjResultadosPublicados)) return nenhum;
    return processo.GetObjeto<ResultadosPublicados>(kObjResultadosPublicados);
}

const ResultadoPublicado* AcharResultadoPublicado(const TnDMPowerParam& processo, std::string_view id) {
    for (const auto& r : ResultadosPublicadosDo(processo))
        if (MesmoTexto(r.id, id)) return &r;
    return nullptr;
}

} // namespace fw
