#include "core/standard_chart/VornDCPlanoPadrao_U.h"

#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"
#include "framework/dm/DeclaracaoTela.h"

#include <fmt/format.h>
#include <optional>

namespace vorn {
namespace {

// The span [inicio, fim) of the "contains" condition the lookup's filter holds on DESCRCONTA
// ("UPPER(col) LIKE UPPER(:p) ESCAPE '\'"), with its parameter; nothing when there is none.
struct BuscaDCPlanoPadrao {
    std::size_t inicio = 0;
    std::size_t fim = 0;
    std::string parametro;
};

std::optional<BuscaDCPlanoPadrao> AcharBuscaDCPlanoPadrao(std::string_view filtro) {
    const auto maiusculo = fw::MaiusculasAscii(filtro);
    for (const std::string coluna : {"DESCRCONTA", "T_T.DESCRCONTA"}) {
        const auto abertura = "UPPER(" + coluna + ") LIKE UPPER(:";
        const auto inicio = maiusculo.find(abertura);
        if (inicio == std::string::npos) continue;
        auto i = inicio + abertura.size();
        auto j = i;
        while (j < filtro.size() && fw::EhCaractereIdentificador(filtro[j]))
            ++j;
        constexpr std::string_view fechamento = ") ESCAPE '\\'";
        if (j == i || filtro.substr(j, fechamento.size()) != fechamento) continue;
        return BuscaDCPlanoPadrao{.inicio = inicio,
                                  .fim = j + fechamento.size(),
                                  .parametro = std::string(filtro.substr(i - 1, j - i + 1))};
    }
    return std::nullopt;
}

} // namespace

void TVornDCPlanoPadrao::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                        const std::vector<fw::Variant>& valores) {
    const auto busca = AcharBuscaDCPlanoPadrao(filtro);
    if (!busca) return TnDCClientDataSet::FetchRegistros(filtro, ordem, valores);
    // The same parameter in the same place: the values keep their order. A title is above an account when
    // the account's classification continues it level by level.
    const auto alias = fw::AliasDaTela(Declaracao());
    const auto linha = [&](std::string_view coluna) {
        return alias.empty() ? std::string(coluna) : alias + "." + std::string(coluna);
    };
    const auto existe = fmt::format(
        "EXISTS (SELECT 1 FROM PLANOPADRAO P WHERE P.CODIGOPADRAO = {0} AND "
        "UPPER({{SEMACENTO(P.DESCRCONTA)}}) "
        "LIKE UPPER({{SEMACENTO({1})}}) ESCAPE '\\' AND (({2} = 2 AND {3} = P.CONTACTB) OR ({2} = 1 AND "
        "(P.CLASSIFCONTA = {4} OR P.CLASSIFCONTA LIKE {4} || '.%'))))",
        linha("CODIGOPADRAO"), busca->parametro, linha("TIPOCONTA"), linha("CONTACTB"),
        linha("CLASSIFCONTA"));
    TnDCClientDataSet::FetchRegistros(filtro.substr(0, busca->inicio) + existe + filtro.substr(busca->fim),
                                      ordem, valores);
}

} // namespace vorn
