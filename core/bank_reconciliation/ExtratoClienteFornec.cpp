/*
 * Turns the entry sides of customer and supplier accounts into the printable lines of a statement
 * with running balances, working only on the input it is given. The sides are walked in order of
 * account and date; each new account gets its previous balance and two opening lines, and each
 * side in the period then moves the balance and adds a line. The account's nature decides both the
 * sign of the arithmetic and the letter shown. When no side falls in the period, the result is
 * reduced to the opening lines of accounts with a previous balance. The walk holds the running
 * balance, while the builder holds the lines and their numbering.
 */
#include "core/bank_reconciliation/ExtratoClienteFornec.h"

#include "framework/base/Formato.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace vorn {
namespace {

// `natureza` is 1 for a debit account and -1 for a credit one. `anterior` is already signed by it,
// so a positive balance lies on the account's own side.
struct ContaExtratoClienteFornec {
    int natureza = 1;
    std::string formato;
    fw::Decimal anterior;
};

// Document numbers are digit texts: shorter is smaller.
auto OrdemGrupoExtratoClienteFornec(const std::string& chave) {
    // The length decides before the text, so "9" comes before "10". The view points into `chave`,
    // which must outlive the pair.
    return std::pair(chave.size(), std::string_view(chave));
}

// An account without an earlier balance starts at zero and takes its classification from the side.
// For a credit account with earlier debits of 300 and credits of 500, the previous balance is 500
// - 300 = 200.
ContaExtratoClienteFornec SaldoAnteriorExtratoClienteFornec(const EntradaExtratoClienteFornec& e,
                                                            std::int64_t conta,
                                                            const std::string& classifLado) {
    const auto it = e.anteriores.find(conta);
    const auto* ant = it == e.anteriores.end() ? nullptr : &it->second;
    auto classif = ant && !ant->classificacao.empty() ? ant->classificacao : classifLado;
    // The first digit of the classification picks the group; an empty text or any other first
    // character falls back to group 1, so the index stays within 1 to 9.
    const int grupo = !classif.empty() && classif[0] >= '1' && classif[0] <= '9' ? classif[0] - '0' : 1;
    // A group without a nature counts as debit, and any value other than 1 as credit.
    const int natureza = e.naturezas[grupo].value_or(1) == 1 ? 1 : -1;
    const auto debito = ant ? ant->debito : fw::Decimal();
    const auto credito = ant ? ant->credito : fw::Decimal();
    return {.natureza = natureza,
            .formato = FormatoSaldoClienteFornec(natureza),
            .anterior = natureza == 1 ? debito - credito : credito - debito};
}

// Keeps a reference to the input, which must outlive it. `seq_` runs on across accounts in build
// order, before Linhas regroups the lines.
class MontadorExtratoClienteFornec {
public:
    explicit MontadorExtratoClienteFornec(const EntradaExtratoClienteFornec& e) : e_(e) {}

    // Both opening lines come from one object: it is copied in as the heading, then altered and
    // moved in as the previous balance.
    void Cabecalho(const LadoExtratoClienteFornec& lado, const ContaExtratoClienteFornec& conta) {
        LinhaExtratoClienteFornec h{.tipo = LinhaExtratoClienteFornec::Tipo::Cabecalho,
                                    .chaveGrupo = "0",
                                    .data = e_.dataInicial,
                                    .historico = "Conta: " + std::to_string(lado.conta) + " - " +
                                                 lado.classificacao + "   " + lado.descricaoConta,
                                    .natureza = conta.natureza,
                                    .seq = ++seq_,
                                    .clienteFornec = lado.tipoConta,
                                    .descricaoConta = lado.descricaoConta,
                                    .classificacao = lado.classificacao};
        linhas_.push_back(h);
        // The previous balance with its own letter: a negative one reads as the other side, as every
        // running balance below it does.
        h.tipo = LinhaExtratoClienteFornec::Tipo::SaldoAnterior;
        h.historico = "Saldo Anterior ";
        h.saldo = fw::FormatFloat(conta.formato, conta.anterior);
        h.saldoAnterior = conta.anterior;
        h.seq = ++seq_;
        linhas_.push_back(std::move(h));
    }

    // `saldo` belongs to the caller and is updated here, so calls must follow the order of the
    // sides.
    void Lancamento(const LadoExtratoClienteFornec& lado, const ContaExtratoClienteFornec& conta,
                    fw::Decimal& saldo) {
        // A side on the account's own nature adds, the other subtracts. A credit account at 200
        // goes to 250 with a credit of 50, then to -50 with a debit of 300, shown as 50 with the
        // letter D.
        const bool proprio = (lado.origem == 'D') == (conta.natureza == 1);
        saldo = proprio ? saldo + lado.valor : saldo - lado.valor;
        LinhaExtratoClienteFornec l{.chaveGrupo = lado.chaveGrupo,
                                    .conta = lado.conta,
                                    .data = lado.data,
                                    .chaveLcto = lado.chaveLcto,
                                    .historico = lado.historico,
                                    .saldo = fw::FormatFloat(conta.formato, saldo),
                                    .natureza = conta.natureza,
                                    .origem = lado.origem,
                                    .seq = ++seq_,
                                    .clienteFornec = lado.tipoConta,
                                    .descricaoConta = lado.descricaoConta,
                                    .classificacao = lado.classificacao};
        (lado.origem == 'D' ? l.debito : l.credito) = lado.valor;
        linhas_.push_back(std::move(l));
    }

    // Callable only on an expiring builder, because it gives the lines away.
    std::vector<LinhaExtratoClienteFornec> Linhas() && {
        // Customers first, then suppliers, each in build order.
        std::stable_sort(linhas_.begin(), linhas_.end(),
                         [](const auto& a, const auto& b) { return a.clienteFornec < b.clienteFornec; });
        return std::move(linhas_);
    }

private:
    const EntradaExtratoClienteFornec& e_;
    int seq_ = 0;
    std::vector<LinhaExtratoClienteFornec> linhas_;
};

} // namespace

// The second section formats negative values, so the opposite letter stands in place of a minus
// sign.
std::string FormatoSaldoClienteFornec(int natureza) {
    return natureza == 1 ? "#,##0.00D;#,##0.00C" : "#,##0.00C;#,##0.00D";
}

std::vector<LinhaExtratoClienteFornec> MontarExtratoClienteFornec(const EntradaExtratoClienteFornec& e) {
    // Positions are sorted instead of the sides, which belong to the caller and stay as they are.
    std::vector<std::size_t> ordem(e.lados.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = e.lados[a];
        const auto& y = e.lados[b];
        return std::tuple(x.conta, x.data, OrdemGrupoExtratoClienteFornec(x.chaveGrupo), x.chaveLcto,
                          x.origem) < std::tuple(y.conta, y.data,
                                                 OrdemGrupoExtratoClienteFornec(y.chaveGrupo), y.chaveLcto,
                                                 y.origem);
    });
    // Both ends of the period are included.
    const auto noPeriodo = [&](const LadoExtratoClienteFornec& l) {
        return l.data >= e.dataInicial && l.data <= e.dataFinal;
    };
    const bool algumNoPeriodo = std::any_of(e.lados.begin(), e.lados.end(), noPeriodo);
    MontadorExtratoClienteFornec montador(e);
    std::optional<std::int64_t> contaAnterior;
    ContaExtratoClienteFornec conta;
    fw::Decimal saldo;
    for (const auto i : ordem) {
        const auto& lado = e.lados[i];
        // Skipped before the account is looked at, so an account with sides only outside the
        // period gets no heading.
        if (algumNoPeriodo && !noPeriodo(lado)) continue;
        // The empty optional differs from any account, so the first side opens one. Since the
        // sides are sorted by account, each account opens once.
        const bool nova = contaAnterior != lado.conta;
        contaAnterior = lado.conta;
        if (nova) {
            // The balance restarts here for each account; otherwise it would carry over from the
            // one before.
            conta = SaldoAnteriorExtratoClienteFornec(e, lado.conta, lado.classificacao);
            saldo = conta.anterior;
            // Without open sides in the period, only the accounts whose earlier items do not net to zero.
            if (algumNoPeriodo || !fw::RoundValor(conta.anterior, 4).IsZero())
                montador.Cabecalho(lado, conta);
        }
        if (algumNoPeriodo) montador.Lancamento(lado, conta, saldo);
    }
    return std::move(montador).Linhas();
}

} // namespace vorn
