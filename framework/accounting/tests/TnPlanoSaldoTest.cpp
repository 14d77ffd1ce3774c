// The chart with balances: each account under the nearest synthetic account above it (a level without an
// account is skipped), values carried up exactly, the balance shown without sign with its nature, and the
// order of each level.

#include "framework/accounting/TnPlanoSaldo.h"
#include "framework/base/Erros.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace fw {
namespace {

void DescreverPlanoSaldo(const TnPlanoSaldoItem& item, int nivel, std::vector<std::string>& linhas) {
    linhas.push_back(fmt::format("{}{} {} {} {}", std::string(static_cast<std::size_t>(nivel) * 2, ' '),
                                 item.Codigo(), item.Classificacao(), item.Natureza(),
                                 item.SaldoAtual().ToString()));
    for (const auto* filho : item.Filhos())
        DescreverPlanoSaldo(*filho, nivel + 1, linhas);
}

TEST(TnPlanoSaldoTest, ArvoreComTotaisExatos) {
    TnPlanoSaldo plano;
    // 1.01.02 has no account: 1.01.02.001 hangs under 1.01. Added out of order on purpose.
    plano.AdicionarConta(12, "1.01.02.001", "Aplicação", 2);
    plano.AdicionarConta(11, "1.01.01", "Caixa", 2);
    plano.AdicionarConta(10, "1.01", "Circulante", 1);
    plano.AdicionarConta(20, "1.02", "Não circulante", 1);
    plano.AdicionarConta(21, "1.02.01", "Imóveis", 2);
    plano.AdicionarValores({.conta = 11, .natureza = 1, .debito = Decimal::Parse("100.10")});
    plano.AdicionarValores({.conta = 12, .natureza = 1, .debito = Decimal::Parse("0.20")});
    plano.AdicionarValores({.conta = 21, .natureza = -1, .credito = Decimal::Parse("50")});
    plano.AdicionarValores({.conta = 21, .natureza = 1, .debito = Decimal::Parse("20")});
    std::vector<std::string> linhas;
    for (const auto* raiz : plano.Raizes())
        DescreverPlanoSaldo(*raiz, 0, linhas);
    EXPECT_EQ(linhas,
              (std::vector<std::string>{"10 1.01 1 100.30", "  11 1.01.01 1 100.10",
                                        "  12 1.01.02.001 1 0.20", "20 1.02 -1 30", "  21 1.02.01 -1 30"}));
    // An account without values keeps the nature last given.
    plano.AdicionarConta(22, "1.02.02", "Terrenos", 2);
    plano.AdicionarValores({.conta = 22, .natureza = -1});
    EXPECT_EQ(plano.Item(22)->Natureza(), -1);
    EXPECT_EQ(plano.Item(22)->Pai()->Codigo(), 20);
    EXPECT_THROW(plano.AdicionarValores({.conta = 99, .natureza = 1}), ENError);
}

} // namespace
} // namespace fw
