// Transaction numbers: unique per company across sessions, never one an entry of the company already uses.

#include "framework/accounting/ControleTransacao.h"

#include "framework/accounting/tests/LctoCtbTeste.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fw {
namespace {

class ControleTransacaoTest : public ::testing::Test {
protected:
    void SetUp() override { GarantirEsquema(*con, {teste::TabelaLctoCtbTeste()}); }
    // An entry of the company carrying a transaction number written without the sequence.
    void Gravar(int empresa, std::int64_t chave, std::int64_t transacao) {
        ExecutarSQLDireto(
            *con, "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, TRANSCTB) VALUES (:pE, :pC, :pT)",
            {empresa, chave, transacao});
    }

    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con = banco.Conectar();
};

TEST_F(ControleTransacaoTest, NumerosPorEmpresa) {
    // Company 2 already holds 40 (an import's own number); company 3 holds nothing.
    Gravar(2, 1, 40);
    struct Caso {
        int empresa;
        std::int64_t esperado;
    };
    for (const auto& c : {Caso{1, 1}, Caso{1, 2}, Caso{2, 41}, Caso{3, 1}, Caso{2, 42}, Caso{1, 3}}) {
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(PegarProximaTransacao(*con, c.empresa), c.esperado);
    }
}

TEST_F(ControleTransacaoTest, EmpresaInvalidaRecusada) {
    for (const int empresa : {0, -1}) {
        EXPECT_THROW(PegarProximaTransacao(*con, empresa), ENError);
        TnControleTransacao controle(*con);
        controle.SetCodigoEmpresa(empresa);
        EXPECT_THROW(controle.PegarProximo(), ENError);
    }
}

// Two sessions that take turns, before and after a jump past stored numbers, never share a number.
TEST_F(ControleTransacaoTest, SessoesNaoRepetem) {
    auto outra = banco.Conectar();
    std::set<std::int64_t> vistos;
    for (int i = 0; i < 6; ++i) {
        if (i == 3) Gravar(1, 1, 100);
        const auto a = PegarProximaTransacao(*con, 1);
        const auto b = PegarProximaTransacao(*outra, 1);
        EXPECT_TRUE(vistos.insert(a).second) << a;
        EXPECT_TRUE(vistos.insert(b).second) << b;
        if (i >= 3) {
            EXPECT_GT(a, 100);
            EXPECT_GT(b, 100);
        }
    }
}

// Inside the caller's transaction the number is drawn in it too; the entry written with it is seen by the
// next draw of the same transaction.
TEST_F(ControleTransacaoTest, DentroDaTransacaoDoChamador) {
    Transacao t(*con);
    const auto primeiro = PegarProximaTransacao(*con, 1);
    Gravar(1, 1, primeiro + 10);
    EXPECT_EQ(PegarProximaTransacao(*con, 1), primeiro + 11);
    t.Confirmar();
    EXPECT_EQ(PegarProximaTransacao(*con, 1), primeiro + 12);
}

TEST_F(ControleTransacaoTest, ImportacaoMapeiaNumerosDaOrigem) {
    Gravar(1, 1, 7);
    TnControleTransacao controle(*con);
    controle.SetCodigoEmpresa(1);
    const auto a = controle.Pegar(500);
    const auto b = controle.Pegar(7);
    EXPECT_GT(a, 7); // the stored 7 is never handed out again
    EXPECT_NE(a, b);
    EXPECT_EQ(controle.Pegar(500), a);
    EXPECT_EQ(controle.Pegar(7), b);
    const auto novo = controle.PegarProximo();
    EXPECT_NE(novo, a);
    EXPECT_NE(novo, b);
    // A typed entry meanwhile draws its own number, which the run never repeats.
    const auto digitado = PegarProximaTransacao(*con, 1);
    EXPECT_NE(controle.Pegar(8), digitado);

    controle.ZerarCache();
    const auto depois = controle.Pegar(500);
    EXPECT_NE(depois, a);
    EXPECT_EQ(controle.Pegar(500), depois);

    // Another company starts a mapping of its own, from its own numbers.
    controle.SetCodigoEmpresa(2);
    EXPECT_EQ(controle.Pegar(500), 1);
    EXPECT_EQ(controle.GetCodigoEmpresa(), 2);
}

// A run that knows how many numbers it needs draws them at once: past the stored numbers on its first draw,
// none of them handed out again to another session or to the next draw.
TEST_F(ControleTransacaoTest, VariosNumerosNumaSoRetirada) {
    Gravar(1, 1, 40);
    TnControleTransacao controle(*con);
    controle.SetCodigoEmpresa(1);
    EXPECT_TRUE(controle.PegarProximos(0).empty());
    const auto primeiros = controle.PegarProximos(5);
    ASSERT_EQ(primeiros.size(), 5u);
    EXPECT_GT(primeiros.front(), 40);
    EXPECT_TRUE(std::is_sorted(primeiros.begin(), primeiros.end()));
    std::set<std::int64_t> vistos(primeiros.begin(), primeiros.end());
    EXPECT_EQ(vistos.size(), 5u);
    auto outra = banco.Conectar();
    EXPECT_TRUE(vistos.insert(PegarProximaTransacao(*outra, 1)).second);
    for (const auto n : controle.PegarProximos(3))
        EXPECT_TRUE(vistos.insert(n).second) << n;
    controle.SetCodigoEmpresa(0);
    EXPECT_THROW(controle.PegarProximos(2), ENError);
}

} // namespace
} // namespace fw
