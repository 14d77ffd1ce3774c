/*
 * Runs the whole consolidated statement and turns it into one dataset per company key. Executar
 * loads the companies, generates the balances once and passes the same two objects through the
 * stages, which fill the plan and the values in place; Montar then copies them out in display
 * order. The stages hand their results on only through the company list, so their order matters.
 */
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsolidado_U.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"

#include <algorithm>
#include <fmt/format.h>
#include <numeric>
#include <tuple>

namespace vorn::consolidado_dre {

// Montar fills its rows by position, so a field added, removed or moved here needs the same change
// in its list of values.
void CriarCamposDemonstracao(fw::TnClientDataSet& ds) {
    using fw::TipoCampo;
    struct Campo {
        const char* nome;
        TipoCampo tipo;
        int tamanho;
        const char* caption;
    };
    static constexpr Campo kCampos[] = {{"CodigoConta", TipoCampo::Largeint, 0, "Conta"},
                                        {"ClassifConta", TipoCampo::String, 30, "Classificação"},
                                        {"TipoConta", TipoCampo::Smallint, 0, "Tipo"},
                                        {"DescrConta", TipoCampo::String, 100, "Descrição"},
                                        {"Origem", TipoCampo::Smallint, 0, "Origem"},
                                        {"Imprimir", TipoCampo::Smallint, 0, "Imprimir"},
                                        {"TipoSaldo", TipoCampo::Smallint, 0, "Tipo Saldo"},
                                        {"Natureza", TipoCampo::Smallint, 0, "Natureza"},
                                        {"Saldo", TipoCampo::BCD, 18, "Saldo"},
                                        {"ValorEliminacaoDebito", TipoCampo::BCD, 18, "Eliminação Débito"},
                                        {"ValorEliminacaoCredito", TipoCampo::BCD, 18, "Eliminação Crédito"},
                                        {"SaldoAjustado", TipoCampo::BCD, 18, "Saldo Ajustado"}};
    for (const auto& c : kCampos) {
        auto& f = ds.AddField(c.nome, c.tipo, c.tamanho, c.tipo == TipoCampo::BCD ? 2 : -1);
        f.SetDisplayLabel(c.caption);
        // The second section of the format shows negative amounts in parentheses instead of with a
        // minus sign.
        if (c.tipo == TipoCampo::BCD) f.SetDisplayFormat("#,##0.00;(#,##0.00)");
    }
    ds.CreateDataSet();
}

TResultadoSaldoDRE TnGerarSaldoDREPlanoConsolidado::Executar() {
    try {
        const auto factory = NovaFactorySaldoDRE();
        auto empresas = factory->CarregarEmpresas(config_)->Executar();
        // Held to the end of the run: the stages read its balances.
        const auto saldos = factory->SaldoPlanoConsolidado();
        // Must precede the stages, which ask this object for balances and would get an error from
        // DataSetSaldo.
        saldos->Executar(config_);
        // The plan comes first because it sizes the values; normal and formula lines fill them,
        // the ancestor totals build on those, and result lines read what all of these left. The
        // list is built in full before the first stage runs, so a stage's constructor cannot rely
        // on an earlier stage's work.
        for (const auto& etapa :
             {factory->CarregarPlanoDRE(config_), factory->TotalizarContasTipoNormal(config_),
              factory->TotalizarContasTipoFormula(config_), factory->TotalizarContasNivelSintetica(config_),
              factory->TotalizarContasTipoResultado(config_)})
            etapa->Executar(empresas, *saldos);
        return Montar(empresas);
    } catch (const std::exception& e) {
        // The inner message is kept, so a failing formula still names its line. The partly filled
        // company list is local to the try block and is dropped.
        throw fw::ENError(fmt::format("Não foi possivel processar o saldo da demonstração: {}", e.what()));
    }
}

// One dataset per key, its rows in the order of classification and description.
TResultadoSaldoDRE TnGerarSaldoDREPlanoConsolidado::Montar(const TListaEmpresas& empresas) const {
    const auto& linhas = empresas.Plano->Linhas;
    std::vector<std::size_t> ordem(linhas.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    // Sorts indexes and not the lines, which keeps Linhas aligned with each key's Valores.
    // Accounts under one line share a classification, so the description decides: for 1.01, then
    // 1.01.000 Vendas and 1.01.000 Fretes, ordem becomes 0, 2, 1. Full ties keep the plan's order.
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(linhas[a].ClassifConta, linhas[a].DescrConta) <
               std::tie(linhas[b].ClassifConta, linhas[b].DescrConta);
    });
    TResultadoSaldoDRE resultado;
    for (const auto& [codigo, empresa] : empresas.Empresas) {
        auto ds = std::make_shared<fw::TnClientDataSet>(fmt::format("cdsDemonstracao{}", codigo));
        CriarCamposDemonstracao(*ds);
        ds->AcrescentarLinhas(ordem.size(),
                              [&, &empresa = empresa](std::size_t i, std::vector<fw::Variant>& v) {
                                  // The same sorted index picks the line and its values; using i
                                  // for either would pair a line with another line's amounts.
                                  const auto& l = linhas[ordem[i]];
                                  const auto& x = empresa.Valores[ordem[i]];
                                  v = {fw::Variant(static_cast<long long>(l.CodigoConta)),
                                       fw::Variant(l.ClassifConta),
                                       fw::Variant(l.TipoConta),
                                       fw::Variant(l.DescrConta),
                                       fw::Variant(l.Origem),
                                       fw::Variant(l.Imprimir),
                                       fw::Variant(l.TipoSaldo),
                                       fw::Variant(l.Natureza),
                                       fw::Variant(x.Saldo),
                                       fw::Variant(x.ValorEliminacaoDebito),
                                       fw::Variant(x.ValorEliminacaoCredito),
                                       fw::Variant(x.SaldoAjustado)};
                              });
        // Puts the cursor back on the first row after the appends, so a reader starts at the top.
        ds->First();
        resultado.emplace(codigo, std::move(ds));
    }
    return resultado;
}

} // namespace vorn::consolidado_dre
