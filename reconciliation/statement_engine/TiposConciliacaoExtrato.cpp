#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"

#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <array>
#include <charconv>
#include <variant>

namespace vorn {
namespace {

using CampoInteiroParams = int TConciliacaoBancariaParams::*;
using CampoInteiro64Params = std::int64_t TConciliacaoBancariaParams::*;
using CampoDataParams = fw::Data TConciliacaoBancariaParams::*;

// The record's fields in declaration order, each with the name its panel item carries after the "p".
struct DescritorCampoParams {
    const char* nome;
    std::variant<CampoInteiroParams, CampoInteiro64Params, CampoDataParams> campo;
};

const std::array<DescritorCampoParams, 7> kDescritoresParamsConciliacao{{
    {"CodigoEmpresa", &TConciliacaoBancariaParams::CodigoEmpresa},
    {"CodigoContaBancaria", &TConciliacaoBancariaParams::CodigoContaBancaria},
    {"DataInicial", &TConciliacaoBancariaParams::DataInicial},
    {"DataFinal", &TConciliacaoBancariaParams::DataFinal},
    {"ExibirLctoConciliado", &TConciliacaoBancariaParams::ExibirLctoConciliado},
    {"TipoMovimento", &TConciliacaoBancariaParams::TipoMovimento},
    {"CodigoInvestimento", &TConciliacaoBancariaParams::CodigoInvestimento},
}};

std::optional<std::int64_t> LerInteiroParams(std::string_view texto) {
    std::int64_t v = 0;
    const auto* fim = texto.data() + texto.size();
    const auto [p, ec] = std::from_chars(texto.data(), fim, v);
    if (ec != std::errc() || p != fim) return std::nullopt;
    return v;
}

} // namespace

std::optional<TnTipoMovimento> TipoMovimentoDe(std::int64_t valor) {
    if (valor < 0 || valor > 2) return std::nullopt;
    return static_cast<TnTipoMovimento>(valor);
}

TConciliacaoBancariaParams LerParamsConciliacao(const LeitorItemPainel& item) {
    TConciliacaoBancariaParams params;
    for (const auto& d : kDescritoresParamsConciliacao) {
        const std::string alias = std::string("p") + d.nome;
        const auto texto = item(alias);
        if (!texto) continue;
        const std::string valor = fw::Trim(*texto);
        if (valor.empty()) continue;
        std::visit(
            [&](auto campo) {
                using T = std::remove_cvref_t<decltype(params.*campo)>;
                if constexpr (std::is_same_v<T, fw::Data>) {
                    const auto data = fw::Data::TryParse(valor);
                    if (!data) throw fw::EnParam(alias, "Data inválida: " + valor);
                    params.*campo = *data;
                } else {
                    const auto numero = LerInteiroParams(valor);
                    if (!numero) throw fw::EnParam(alias, "Número inválido: " + valor);
                    params.*campo = static_cast<T>(*numero);
                }
            },
            d.campo);
    }
    return params;
}

} // namespace vorn
