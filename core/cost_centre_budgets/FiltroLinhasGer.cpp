#include "core/cost_centre_budgets/FiltroLinhasGer.h"

#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"

#include <algorithm>
#include <string>

namespace vorn {

std::string CondicoesLinhasGer(const FiltroLinhasGer& f, std::string_view ger, std::string_view ctb) {
    const auto col = [](std::string_view alias, const char* coluna) { return std::string(alias) + coluna; };
    using fw::TipoFiltro;
    return fw::FiltroInclusion(col(ger, "CODIGOCENTROCUSTO"), f.CodCentroCusto, TipoFiltro::Numerico, true) +
           fw::FiltroInclusion(col(ger, "CONTACTB"), f.ContaCtb, TipoFiltro::Numerico, true) +
           fw::FiltroInclusion(col(ctb, "CODIGOESTAB"), f.CodEstab, TipoFiltro::Numerico, true) +
           fw::FiltroInclusion(col(ctb, "CODIGOHISTCTB"), f.CodHistorico, TipoFiltro::Numerico, true) +
           fw::FiltroInclusion(col(ctb, "CODIGOUSUARIO"), f.CodUsuario, TipoFiltro::Numerico, true) +
           fw::FiltroInclusion(col(ctb, "CODIGOORIGLCTOCTB"), f.OrigemLcto, TipoFiltro::Texto, true) +
           fw::FiltroInclusion(col(ctb, "CODIGOLOTECTB"), f.CodLote, TipoFiltro::Numerico, true);
}

bool ComplementoAceitoGer(const FiltroLinhasGer& f, std::string_view complemento) {
    const auto procurado = fw::Trim(f.ComplHistorico);
    if (procurado.empty()) return true;
    return fw::MaiusculaBR(std::string(complemento)).find(fw::MaiusculaBR(procurado)) != std::string::npos;
}

bool OcultoPeloFiltroLctoCtb(const fw::FiltroLctoCtb& filtro, fw::Data data, std::string_view origem) {
    const auto codigo = fw::MaiusculaASCII(fw::Trim(std::string(origem)));
    if (codigo.empty()) return false;
    if (!filtro.dataInicial.IsNull() && data < filtro.dataInicial) return false;
    if (!filtro.dataFinal.IsNull() && filtro.dataFinal < data) return false;
    return std::ranges::any_of(filtro.origens,
                               [&](const std::string& o) { return fw::MaiusculaASCII(o) == codigo; });
}

} // namespace vorn
