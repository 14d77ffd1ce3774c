/*
 * Spreads the group account balances over the statement lines they are related to. The relations
 * are read once; then, for each company key, a relation whose account has a balance is valued by
 * ValoresContaTipoNormal and added to the account's own row and to the line. Amounts accumulate in
 * Valores, so the plan must be loaded first, and a second run over the same Valores would double
 * them.
 */
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoNormal_U.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <optional>

namespace vorn::consolidado_dre {
namespace {

// One relation of a group account to a statement line. An account related to several lines has one
// entry for each and adds its balance to each of them.
struct RelacaoTipoNormal {
    int plano = 0;
    std::int64_t conta = 0;
    std::int64_t linha = 0;
};

fw::Decimal ValorBaseTipoNormal(int tipoSaldo, const TSaldoContaGrupo& s) {
    switch (tipoSaldo) {
    case 1:
        return s.SaldoAnterior;
    case 2:
        return s.Movimento;
    case 3:
        return s.Debito;
    case 4:
        return s.Credito;
    case 5:
        return s.SaldoAtual;
    // Any other kind, such as the 0 the plan loader stores for a null column, contributes zero
    // instead of failing.
    default:
        return {};
    }
}

template <class Mapa, class Chave> std::optional<std::size_t> Indice(const Mapa& mapa, const Chave& chave) {
    const auto it = mapa.find(chave);
    return it == mapa.end() ? std::nullopt : std::optional(it->second);
}

void SomarTipoNormal(TValoresDRE& valores, const TValoresDRE& conta) {
    valores.Saldo += conta.Saldo;
    valores.ValorEliminacaoDebito += conta.ValorEliminacaoDebito;
    valores.ValorEliminacaoCredito += conta.ValorEliminacaoCredito;
    valores.SaldoAjustado += conta.SaldoAjustado;
}

} // namespace

TValoresDRE ValoresContaTipoNormal(const TLinhaPlanoDRE& alvo, const TSaldoContaGrupo& s, int naturezaGrupo) {
    auto v = ValorBaseTipoNormal(alvo.TipoSaldo, s);
    if (alvo.Natureza != naturezaGrupo) v = -v;
    const auto& ed = s.ValorEliminacaoDebito;
    const auto& ec = s.ValorEliminacaoCredito;
    const fw::Decimal zero;
    auto ajustado = v;
    // Debit eliminations raise a row of nature 1 and lower one of nature -1; credits do the
    // reverse. For kind 5 with SaldoAtual 100, ed 30, ec 10 and naturezaGrupo -1, a row of nature
    // 1 gets v = -100 and ajustado = -100 + 30 - 10 = -80, while a row of nature -1 gets 100 and
    // 100 + 10 - 30 = 80. With any other nature ajustado stays equal to v.
    if (alvo.Natureza == 1) {
        if (ed > zero) ajustado += ed;
        if (ec > zero) ajustado -= ec;
    } else if (alvo.Natureza == -1) {
        if (ec > zero) ajustado += ec;
        if (ed > zero) ajustado -= ed;
    }
    return {.Saldo = v, .ValorEliminacaoDebito = ed, .ValorEliminacaoCredito = ec, .SaldoAjustado = ajustado};
}

void TnGerarSaldoDREPlanoConsTotalizaContaTipoNormal::Executar(TListaEmpresas& empresas,
                                                               ISaldoPlanoConsolidado& saldos) {
    auto& sessao = fw::SessaoAtual();
    const auto sql =
        fmt::format("SELECT C.CODIGOPLANOGRUPOEMP, C.CODIGOCONTAGRUPOEMP, C.CONTADEMONSTRACAO FROM "
                    "RELACAOEMPCONSOLIDADAS R "
                    "JOIN PLANOGRUPOEMPRESACFG G ON G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP JOIN "
                    "GRUPOEMPCFGDEMONSTRACOES C ON C.CODIGOPLANOGRUPOEMP = G.CODIGOPLANOGRUPOEMP AND "
                    "C.CODIGODEMONSTRACAO = "
                    "G.CODIGO{} WHERE R.CODIGORELACAOEMP = :pGrupo ORDER BY C.CODIGOCONTAGRUPOEMP",
                    SiglaDemonstracao(config_.TipoDemonstracao));
    std::vector<RelacaoTipoNormal> relacoes;
    // Kept alive while its rows are read.
    const auto rs = fw::ExecutarSQLRO(sessao.GetConexao(), sql, {fw::Variant(config_.GrupoEmpresarial)});
    for (const auto& l : rs->Linhas())
        relacoes.push_back({l[0].AsInt(), l[1].AsInt64(), l[2].AsInt64()});
    if (relacoes.empty()) return;
    if (config_.Progresso) config_.Progresso->Texto("Totalizando Contas Relacionadas...");
    const auto& plano = *empresas.Plano;
    auto& naturezas = fw::PlanoConsolidado(sessao);
    for (auto& [codigo, empresa] : empresas.Empresas) {
        const auto contas = LerSaldosGrupo(saldos.DataSetSaldo(codigo));
        // Both rows receive the whole amount, so the line ends up as the sum of its accounts. A
        // row the plan does not have is skipped without affecting the other one.
        for (const auto& r : relacoes) {
            const auto saldo = contas.find(r.conta);
            // An account without a balance row for this key adds nothing.
            if (saldo == contas.end()) continue;
            // Looked up once per relation, since the nature belongs to the account and not to the
            // row being filled.
            const int natureza = naturezas.NaturezaClassificacao(r.plano, saldo->second.ClassifConta);
            // The account's own row under the line, then the line, from the same balance row.
            for (const auto indice :
                 {Indice(plano.PorConta, std::pair{r.conta, r.linha}), Indice(plano.PorLinha, r.linha)})
                if (indice)
                    SomarTipoNormal(empresa.Valores[*indice],
                                    ValoresContaTipoNormal(plano.Linhas[*indice], saldo->second, natureza));
        }
    }
}

} // namespace vorn::consolidado_dre
