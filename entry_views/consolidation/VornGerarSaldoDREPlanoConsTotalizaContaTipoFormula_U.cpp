/*
 * Evaluates the formula lines of each statement. For each company key the consolidated balances
 * are copied into a dataset with the field names the formula module reads, the module is
 * registered for that key, and each formula result is added to the line's Saldo. The formula texts
 * are read once and shared by the keys. The plan must be loaded before this runs, because a line's
 * index in the plan is also its index in Valores. Elimination values and SaldoAjustado are left as
 * they are.
 */
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoFormula_U.h"

#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consolidado_dre {
namespace {

// The key's balances under the names the formula module reads, by group account code.
std::unique_ptr<fw::TnClientDataSet> PlanoDaFormula(fw::TnClientDataSet& saldo) {
    auto ds = std::make_unique<fw::TnClientDataSet>("cdsPlanoFormula");
    ds->AddField("CONTACTB", fw::TipoCampo::Largeint);
    for (const char* nome : {"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"})
        ds->AddField(nome, fw::TipoCampo::BCD, 18, 2);
    ds->CreateDataSet();
    const auto contas = LerSaldosGrupo(saldo);
    // The row callback ignores its index and advances this iterator instead, so it relies on being
    // called once per row, contas.size() times.
    auto it = contas.begin();
    ds->AcrescentarLinhas(contas.size(), [&](std::size_t, std::vector<fw::Variant>& v) {
        const auto& s = it->second;
        v = {fw::Variant(static_cast<long long>(it->first)),
             fw::Variant(s.SaldoAnterior),
             fw::Variant(s.Debito),
             fw::Variant(s.Credito),
             fw::Variant(s.Movimento),
             fw::Variant(s.SaldoAtual)};
        ++it;
    });
    return ds;
}

// Unregisters the module however the key ends.
struct RegistroFormula {
    fw::TnDMRegraBaseCalculo& regra;
    explicit RegistroFormula(fw::TnDMRegraBaseCalculo& r) : regra(r) { regra.RegistrarDreDoar(); }
    ~RegistroFormula() { regra.UnregistrarDreDoar(); }
    // A copy would unregister the same module a second time.
    RegistroFormula(const RegistroFormula&) = delete;
    RegistroFormula& operator=(const RegistroFormula&) = delete;
};

} // namespace

void TnGerarSaldoDREPlanoConsTotalizaContaTipoFormula::Executar(TListaEmpresas& empresas,
                                                                ISaldoPlanoConsolidado& saldos) {
    const auto sigla = SiglaDemonstracao(config_.TipoDemonstracao);
    // The kind's suffix is spliced in because a column name cannot be a bound parameter; the group
    // code is bound.
    const auto sql = fmt::format(
        "SELECT D.CONTADRE, D.FORMULACONTADRE FROM RELACAOEMPCONSOLIDADAS R JOIN PLANOGRUPOEMPRESACFG G ON "
        "G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP JOIN DRE D ON D.CODIGODRE = G.CODIGO{} WHERE "
        "R.CODIGORELACAOEMP = :pGrupo AND D.FORMULACONTADRE IS NOT NULL ORDER BY D.CONTADRE",
        sigla);
    std::map<std::int64_t, std::string> formulas;
    // Kept alive while its rows are read.
    const auto rs =
        fw::ExecutarSQLRO(fw::SessaoAtual().GetConexao(), sql, {fw::Variant(config_.GrupoEmpresarial)});
    // emplace keeps the first formula if a line code comes back more than once.
    for (const auto& l : rs->Linhas())
        formulas.emplace(l[0].AsInt64(), l[1].AsString());
    if (formulas.empty()) return;
    if (config_.Progresso) config_.Progresso->Texto("Totalizando Contas pela Fórmula...");
    const auto& plano = *empresas.Plano;
    for (auto& [codigo, empresa] : empresas.Empresas) {
        // Declared before regra, which is handed a raw pointer to it, so the dataset is destroyed
        // after the module.
        auto cdsPlano = PlanoDaFormula(saldos.DataSetSaldo(codigo));
        fw::TnDMRegraBaseCalculo regra;
        RegistroFormula registro(regra);
        regra.SetcdsPlano(cdsPlano.get());
        // Gives the module the formula of another line by its code, or nothing when that line has
        // none.
        regra.SetFormulaDaLinha([&](std::int64_t linha) -> std::optional<std::string> {
            const auto it = formulas.find(linha);
            return it == formulas.end() ? std::nullopt : std::optional(it->second);
        });
        for (std::size_t i = 0; i < plano.Linhas.size(); ++i) {
            const auto& linha = plano.Linhas[i];
            // The map is keyed by line code, while an account row's CodigoConta is a group account
            // code; the origin test keeps the two from being mixed.
            if (linha.Origem != kOrigemLinha || linha.TipoConta != kTipoLinhaFormula) continue;
            const auto formula = formulas.find(linha.CodigoConta);
            if (formula == formulas.end()) continue;
            try {
                empresa.Valores[i].Saldo += regra.ExecutarFormulaLinha(linha.CodigoConta, formula->second);
            } catch (const std::exception& e) {
                // Names the line so that the user can find its formula. The throw leaves both
                // loops, and registro still unregisters the module on the way out.
                throw fw::ENError(
                    fmt::format("Problema de sintaxe na fórmula! Conta {}: {} - {}   {}\r\nErro: {}", sigla,
                                linha.CodigoConta, linha.ClassifConta, linha.DescrConta, e.what()));
            }
        }
    }
}

} // namespace vorn::consolidado_dre
