#include "core/cost_centre_budgets/RegrasOrcamentoGer.h"

#include "core/cost_centre_budgets/MensagensOrcamento.h"
#include "framework/accounting/RegrasRateioCentroCusto.h"
#include "framework/messages/Excecoes.h"

#include <string>

namespace vorn {
namespace {

constexpr int kSinteticoRegrasOrcamentoGer = 1;

} // namespace

void ExigirContaAnaliticaOrcamentoGer(const fw::Variant& tipoConta) {
    if (!tipoConta.IsNull() && tipoConta.AsInt() == kSinteticoRegrasOrcamentoGer)
        throw fw::EnField("CONTACTB", std::string(msg::VornSOrcamGerContaSintetica));
}

void ExigirCentroAnaliticoOrcamentoGer(fw::Conexao& con, const fw::Variant& empresa,
                                       const fw::Variant& centro) {
    const auto tipo = fw::TipoCentroCusto(con, empresa, centro);
    if (!tipo) throw fw::EnField("CODIGOCENTROCUSTO", "Código do Centro de Custo inválido!");
    if (*tipo == kSinteticoRegrasOrcamentoGer)
        throw fw::EnField("CODIGOCENTROCUSTO", std::string(msg::VornSOrcamGerCentroSintetico));
}

} // namespace vorn
