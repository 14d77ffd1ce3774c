/*
 * Turns the consolidated balances into one trial-balance dataset per key. Executar reads the
 * panel's options once, runs the balance service, then has Copiar filter each source dataset and
 * append the remaining rows to a new one. The results are copies, so they outlive the service that
 * owns the sources. A progress callback has to be set before Executar to be called.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteProcessarSaldo_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <algorithm>

namespace vorn::consulta_balancete_grupo {

IGerarSaldoBalancete& TnGrupoEmpresaConsultaBalanceteProcessarSaldo::AtualizaProgresso(TAtualizaProgresso p) {
    progresso_ = std::move(p);
    return *this;
}

TnGrupoEmpresaConsultaBalanceteProcessarSaldo::Opcoes
TnGrupoEmpresaConsultaBalanceteProcessarSaldo::LerOpcoes(fw::TnDMPowerParam& p) {
    const auto sim = [&](const char* alias) { return p.Param(alias).GetAsInteger() == 1; };
    // Outer spaces are dropped, so " 12 " still means company 12, while "1,2" or an empty text
    // gives 0.
    const auto empresa = fw::Trim(p.Param("pEmpresaBalancente").GetAsString());
    // Several companies count as none: the group's eliminations still apply.
    const bool uma = !empresa.empty() && empresa.find_first_not_of("0123456789") == std::string::npos;
    return {.imprimirContaSemSaldo = sim("pImprimirContaSemSaldo"),
            .exibirValoresEliminacao = sim("pExibirValoresEliminacao"),
            .exibirLctoAjuste = sim("pExibirLctoAjuste"),
            .empresaBalancete = uma ? fw::InteiroOuZero(empresa) : 0,
            .incluir = PrefixosClassificacao(p.Param("pIncluirGrupo").GetAsString()),
            .omitir = PrefixosClassificacao(p.Param("pOmitirGrupo").GetAsString())};
}

TResultadoBalancete TnGrupoEmpresaConsultaBalanceteProcessarSaldo::Executar(fw::TnDMPowerParam& painel) {
    const auto opcoes = LerOpcoes(painel);
    const auto factory = NovaFactoryConsultaBalancete();
    // Held until every dataset is copied: its instance owns them.
    const auto motor = factory->GerarSaldoPlanoConsolidado();
    auto& saldos = motor->Executar(painel);
    TResultadoBalancete resultado;
    for (auto& [chave, saldo] : saldos) {
        auto balancete = NovaFactoryConsultaBalancete()->DataSetSaldo()->CriarDataSet();
        Copiar(opcoes, chave, *saldo, *balancete);
        resultado.emplace(chave, std::move(balancete));
    }
    return resultado;
}

void TnGrupoEmpresaConsultaBalanceteProcessarSaldo::Copiar(const Opcoes& o, int chave, fw::TnClientDataSet& c,
                                                           fw::TnClientDataSet& t) const {
    if (progresso_) progresso_("Processando Saldo Plano Consolidado...");
    const fw::Decimal zero;
    // Null amounts become zero, both for the comparisons and in the new rows.
    const auto valor = [&](const char* campo) {
        const auto& f = c.FieldByName(campo);
        return f.IsNull() ? zero : f.AsDecimal();
    };
    std::vector<std::vector<fw::Variant>> linhas;
    for (c.First(); !c.Eof(); c.Next()) {
        // Strictly positive: a negative elimination does not keep an account that has no balance.
        const bool eliminacao =
            valor("ValorEliminacaoDebito") > zero || valor("ValorEliminacaoCredito") > zero;
        if (c.FieldByName("SemSaldo").AsInteger() == 1 && !o.imprimirContaSemSaldo &&
            !(o.exibirLctoAjuste && eliminacao))
            continue;
        const auto classif = c.FieldByName("ClassifConta").AsString();
        // An empty include list lets every classification through; a code matching both lists is
        // left out, since the omit test follows.
        if (!o.incluir.empty() && !NoGrupoClassificacao(classif, o.incluir)) continue;
        if (NoGrupoClassificacao(classif, o.omitir)) continue;
        auto descricao = classif + "   " + c.FieldByName("DescrConta").AsString();
        // 130 is the size of the DescrConta field, and the length is taken in UTF-8 characters,
        // not bytes.
        if (fw::ComprimentoUTF8(descricao) > 130) descricao = fw::CortarUTF8(descricao, 130);
        // The values must follow the field order of the trial-balance dataset, because they are
        // stored by position.
        linhas.push_back({c.FieldByName("CodigoConta").Value(), fw::Variant(classif),
                          fw::Variant(c.FieldByName("TipoConta").AsInteger() == 1 ? "S" : "A"),
                          fw::Variant(descricao), fw::Variant(valor("SaldoAnterior")),
                          fw::Variant(valor("Debito")), fw::Variant(valor("Credito")),
                          fw::Variant(valor("Movimento")), fw::Variant(valor("SaldoAtual")),
                          fw::Variant(valor("ValorEliminacaoDebito")),
                          fw::Variant(valor("ValorEliminacaoCredito")), fw::Variant(valor("SaldoAjustado"))});
    }
    c.First();
    // Each row is moved into the dataset, so linhas must not be read after this call.
    t.AcrescentarLinhas(linhas.size(),
                        [&](std::size_t i, std::vector<fw::Variant>& v) { v = std::move(linhas[i]); });
    // With company 12 typed the columns stay hidden even for key 0; with "1,2" the company is 0
    // and they show if either option is on.
    const bool eliminacoes =
        chave == 0 && o.empresaBalancete < 1 && (o.exibirValoresEliminacao || o.exibirLctoAjuste);
    for (const char* campo : {"ValoresEliminacaoD", "ValoresEliminacaoC", "SaldoAjustado"})
        t.FieldByName(campo).SetVisible(eliminacoes);
    t.First();
}

} // namespace vorn::consulta_balancete_grupo
