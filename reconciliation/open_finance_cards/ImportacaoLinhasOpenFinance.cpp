/*
 * Records the new lines of one account: the stored lines of the period become a set of duplicate
 * keys and a map of each date's last sequence, and every transaction is then tested against the
 * set, numbered from the map and inserted. The derived class supplies the table, the SQL, the keys
 * and the binding, while the order of the steps stays here. The set and the map live for one call,
 * so each account starts from what the database holds.
 */
#include "reconciliation/open_finance_cards/ImportacaoLinhasOpenFinance.h"

#include "framework/base/Decimal.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <unordered_set>

namespace vorn {

// The separator keeps neighbouring texts from running together: "12" and "3" must not equal "1"
// and "23". The amount loses its sign and is brought to one form, so -89.9 and 89.90 give the same
// text; the nature, a part of its own, still tells a debit from a credit.
std::string TVornImportacaoBancariaOpenFinanceLinhas::ChaveDuplicidade(fw::Data data,
                                                                       std::string_view identificador,
                                                                       int natureza, const fw::Decimal& valor,
                                                                       std::string_view proprio) {
    return fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}", data.Serial(), identificador, natureza,
                       fw::RoundValor(valor.Abs(), 2).Normalized().ToString(), proprio);
}

ContagemImportacaoOpenFinance
TVornImportacaoBancariaOpenFinanceLinhas::ProcessarImportacao(const ContaImportacaoOpenFinance& conta) {
    auto& con = GetSessao().GetConexao();
    ContagemImportacaoOpenFinance contagem;
    fw::Transacao transacao(con);
    // The query has to bring DATALCTO and SEQLCTO of every line of the account in the period,
    // since a date it does not bring is numbered from 1 with no further reading.
    const auto rs = con.ExecuteQuery(
        SQLExistentes(), {fw::Variant(conta.empresa), fw::Variant(conta.estab), fw::Variant(conta.contaCtb),
                          fw::Variant(InicioPeriodo()), fw::Variant(FimPeriodo())});
    std::unordered_set<std::string> existentes;
    // Each date's last sequence: the period's dates from the rows just read, any other date read once inside
    // the transaction.
    std::map<std::int32_t, int> ultimas;
    const auto colData = rs->IndiceColuna("DATALCTO");
    const auto colSeq = rs->IndiceColuna("SEQLCTO");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        existentes.insert(ChaveExistente(*rs, i));
        const auto seq = rs->Valor(i, colSeq);
        // The entry is created at 0 even when the sequence is null. With 1 and 4 stored on a date,
        // it ends at 4 and the next line gets 5.
        auto& ultima = ultimas[rs->Valor(i, colData).AsData().Serial()];
        if (!seq.IsNull()) ultima = std::max(ultima, seq.AsInt());
    }
    const auto inicio = InicioPeriodo().Serial(), fim = FimPeriodo().Serial();
    const auto proximaSequencia = [&](fw::Data data) {
        const bool lida = data.Serial() >= inicio && data.Serial() <= fim;
        // Only the first use of a date outside the period goes to the database; from then on the
        // number is counted in the map, which also covers the lines inserted in this run.
        auto [it, novo] = ultimas.try_emplace(data.Serial(), 0);
        if (novo && !lida) {
            const auto ultima = con.ExecuteQuery(
                fmt::format(
                    "select max(SEQLCTO) from {} where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
                    ":pCodigoEstab and CONTACTB = :pContaCtb and DATALCTO = :pDataLcto",
                    Tabela()),
                {fw::Variant(conta.empresa), fw::Variant(conta.estab), fw::Variant(conta.contaCtb),
                 fw::Variant(data)});
            it->second = ultima->Valor(0, 0).IsNull() ? 0 : ultima->Valor(0, 0).AsInt();
        }
        return ++it->second;
    };
    auto insert = con.Preparar(SQLInserir());
    for (const auto* t : conta.transacoes) {
        const auto chave = ChaveTransacao(*t);
        // The set also holds the keys recorded in this loop, so a repeated transaction counts
        // among the existing ones.
        if (existentes.contains(chave)) {
            ++contagem.existentes;
            continue;
        }
        // A transaction passed over enters neither count, so the two may add up to less than the
        // number read.
        if (!TransacaoImportavel(*t)) continue;
        // A transaction the service repeats in one answer is recorded once.
        existentes.insert(chave);
        // The number is taken only for a line about to be inserted, so ignored transactions leave
        // no gaps.
        VincularLinha(*insert, conta, *t, proximaSequencia(t->TsData));
        insert->Executar();
        ++contagem.importadas;
    }
    transacao.Confirmar();
    // The messages come after the confirmation, so an insert that throws leaves no count of
    // imported lines behind.
    CriarNosMensagem();
    auto& m = Mensagens();
    m.AddInformacao(fmt::format("Quantidade de lançamentos no extrato entre {} a {}: {}",
                                Params().dataInicial.ToString(), Params().dataFinal.ToString(),
                                conta.transacoes.size()),
                    NomeArquivo());
    m.AddConfirmacao(fmt::format("Quantidade de lançamentos de {} importados: {}", DescricaoMovimento(),
                                 contagem.importadas),
                     NomeArquivo());
    if (contagem.existentes > 0)
        m.AddInformacao(fmt::format("Quantidade de lançamentos de {} ignorados, existentes: {}",
                                    DescricaoMovimento(), contagem.existentes),
                        NomeArquivo());
    m.AddConfirmacao(TextoConcluido(), NomeArquivo());
    return contagem;
}

} // namespace vorn
