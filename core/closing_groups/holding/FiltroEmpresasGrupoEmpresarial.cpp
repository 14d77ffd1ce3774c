#include "core/closing_groups/holding/FiltroEmpresasGrupoEmpresarial.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <regex>

namespace vorn {
namespace {

constexpr const char* kMsgFiltroEmpresasGrupo = "Filtro não permitido na consulta de empresas";

// One condition as the framework writes it: the column (optionally qualified) and one bound parameter.
const std::regex& PadraoComparacaoFiltroEmpresas() {
    static const std::regex padrao(
        R"(^(?:[A-Za-z_][A-Za-z0-9_]*\.)?([A-Za-z_][A-Za-z0-9_]*) (=|<>|<|>|<=|>=) (:[A-Za-z_][A-Za-z0-9_]*)$)");
    return padrao;
}
const std::regex& PadraoContemFiltroEmpresas() {
    static const std::regex padrao(
        R"(^UPPER\((?:[A-Za-z_][A-Za-z0-9_]*\.)?([A-Za-z_][A-Za-z0-9_]*)\) LIKE UPPER\((:[A-Za-z_][A-Za-z0-9_]*)\) ESCAPE '\\'$)");
    return padrao;
}

std::vector<std::string> TermosFiltroEmpresas(std::string_view filtro) {
    std::vector<std::string> termos;
    std::size_t inicio = 0;
    for (;;) {
        const auto fim = filtro.find(" AND ", inicio);
        auto termo = std::string(filtro.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
        termo.erase(0, termo.find_first_not_of(' '));
        termo.erase(termo.find_last_not_of(' ') + 1);
        if (!termo.empty()) termos.push_back(std::move(termo));
        if (fim == std::string_view::npos) break;
        inicio = fim + 5;
    }
    return termos;
}

bool ContemCampoFiltroEmpresas(const std::vector<std::string_view>& campos, const std::string& nome) {
    return std::any_of(campos.begin(), campos.end(), [&](std::string_view c) { return c == nome; });
}

} // namespace

FiltroEmpresasGrupoEmpresarial SepararFiltroEmpresasGrupo(std::string_view filtro,
                                                          const std::vector<fw::Variant>& valores,
                                                          const std::vector<std::string_view>& camposValor,
                                                          const std::vector<std::string_view>& camposTexto) {
    FiltroEmpresasGrupoEmpresarial resultado;
    std::size_t usados = 0;
    for (const auto& termo : TermosFiltroEmpresas(filtro)) {
        std::smatch m;
        std::string campo;
        bool igualdade = false;
        if (std::regex_match(termo, m, PadraoComparacaoFiltroEmpresas())) {
            campo = fw::MaiusculaASCII(m[1].str());
            igualdade = m[2].str() == "=";
        } else if (std::regex_match(termo, m, PadraoContemFiltroEmpresas())) {
            campo = fw::MaiusculaASCII(m[1].str());
        } else {
            throw fw::ENError(kMsgFiltroEmpresasGrupo);
        }
        if (usados >= valores.size()) throw fw::ENError(kMsgFiltroEmpresasGrupo);
        const auto& valor = valores[usados++];
        if (igualdade && ContemCampoFiltroEmpresas(camposValor, campo)) {
            resultado.valores[campo] = valor;
        } else if (ContemCampoFiltroEmpresas(camposTexto, campo)) {
            resultado.texto += (resultado.texto.empty() ? "" : " AND ") + termo;
            resultado.valoresTexto.push_back(valor);
        } else {
            throw fw::ENError(kMsgFiltroEmpresasGrupo);
        }
    }
    if (usados != valores.size()) throw fw::ENError(kMsgFiltroEmpresasGrupo);
    return resultado;
}

std::string CondicaoMembrosGrupoEmpresarial(std::string_view colunaEmpresa) {
    return fmt::format(
        "{} IN (SELECT D.CODIGOEMPRESA FROM RELACAOEMPCONSOLIDADASDET D WHERE D.CODIGORELACAOEMP = "
        ":pGrupoEmpFiltro AND D.DATAINICIAL <= :pDataEmpFiltro AND (D.DATAFINAL IS NULL OR "
        "D.DATAFINAL >= :pDataEmpFiltro))",
        colunaEmpresa);
}

std::vector<fw::Variant> EmpresasOferecidasGrupoEmpresarial(fw::Sessao& sessao, const fw::Variant& grupo,
                                                            const fw::Variant& data) {
    std::vector<fw::Variant> empresas;
    if (!grupo.IsNull() && !data.IsNull())
        for (const int e :
             fw::GetListaEmpresaGrupoEmpresarial(sessao.GetConexao(), grupo.AsInt(), data.AsData()))
            empresas.emplace_back(e);
    // No member on the date: nothing to offer (an empty list would offer every company).
    if (empresas.empty()) empresas.emplace_back(0);
    return empresas;
}

} // namespace vorn
