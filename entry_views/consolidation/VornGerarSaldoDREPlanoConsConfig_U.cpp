#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsConfig_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consolidado_dre {

std::string_view SiglaDemonstracao(TTipoDemonstracao tipo) {
    switch (tipo) {
    case TTipoDemonstracao::DFCD:
        return "DFCD";
    case TTipoDemonstracao::DFCI:
        return "DFCI";
    case TTipoDemonstracao::DRE:
        break;
    }
    return "DRE";
}

std::string TituloDemonstracaoGrupo(fw::Sessao& sessao, int grupo, TTipoDemonstracao tipo) {
    // The column is one of three fixed names, never typed text.
    const auto coluna = fmt::format("G.CODIGO{}", SiglaDemonstracao(tipo));
    const auto descricao =
        sessao.SQL().PegarValorCampo("RELACAOEMPCONSOLIDADAS R JOIN PLANOGRUPOEMPRESACFG "
                                     "G ON G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP "
                                     "JOIN CFGDRE C ON C.CODIGODRE = " +
                                         coluna,
                                     "C.DESCRDRE", "R.CODIGORELACAOEMP = :pGrupo", {fw::Variant(grupo)});
    const auto sigla = std::string(SiglaDemonstracao(tipo));
    return descricao.IsNull() ? sigla + " Consolidada" : descricao.AsString() + " - Consolidada";
}

void TPlanoDRE::Acrescentar(TLinhaPlanoDRE linha) {
    const auto indice = Linhas.size();
    // The first row of a key is the one found, as an index look-up finds it.
    if (linha.Origem == kOrigemLinha) {
        PorLinha.try_emplace(linha.CodigoConta, indice);
        PorClassificacao.try_emplace(linha.ClassifConta, indice);
    } else {
        PorConta.try_emplace({linha.CodigoConta, linha.Linha}, indice);
    }
    Linhas.push_back(std::move(linha));
}

std::map<std::int64_t, TSaldoContaGrupo> LerSaldosGrupo(fw::TnClientDataSet& saldo) {
    auto* copia = &saldo;
    const auto valor = [&](const char* campo) {
        const auto& f = copia->FieldByName(campo);
        return f.IsNull() ? fw::Decimal() : f.AsDecimal();
    };
    std::map<std::int64_t, TSaldoContaGrupo> saldos;
    for (copia->First(); !copia->Eof(); copia->Next())
        saldos.try_emplace(copia->FieldByName("CodigoConta").AsInt64(),
                           TSaldoContaGrupo{.ClassifConta = copia->FieldByName("ClassifConta").AsString(),
                                            .SaldoAnterior = valor("SaldoAnterior"),
                                            .Movimento = valor("Movimento"),
                                            .Debito = valor("Debito"),
                                            .Credito = valor("Credito"),
                                            .SaldoAtual = valor("SaldoAtual"),
                                            .ValorEliminacaoDebito = valor("ValorEliminacaoDebito"),
                                            .ValorEliminacaoCredito = valor("ValorEliminacaoCredito")});
    copia->First();
    return saldos;
}

} // namespace vorn::consolidado_dre
