/*
 * Checks how a limited user's postings are held to the date window stored per company in
 * CFGEMPRESACTB. The fixture starts each test with user 5 limited and company 1 open for March
 * 2025; the tests then change the user, the right or the window and ask again. A single date is
 * answered with true, false or, where the company has no window, ENError, while a period is
 * answered with a refusal text that is empty when it is accepted. The last test covers a separate
 * rule, which depends on the reconciliation marks of LCTOCTB.
 */
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"

#include "framework/accounting/AlteracaoLctoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class TnUtilCtbLimiteUsuarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(con(), {*RegistroEsquema::Instancia().Achar("CFGEMPRESACTB")});
        // Company 1 with the window March 2025; company 2 without one.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, "
            "DATAFINALLCTOUSU) VALUES (1, '2025-01-01', '2025-12-31', '2025-03-01', '2025-03-31')");
        // Company 2 has a first day but no last day: half a window counts as none.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU) "
            "VALUES (2, '2025-01-01', '2025-12-31', '2025-03-01')");
        Limitar();
    }
    Conexao& con() { return sessao.GetConexao(); }
    void Sql(const std::string& texto) { ExecutarSQLDireto(con(), texto); }
    // A user who does not hold the right to post outside the window.
    void Limitar() {
        // Both settings are needed for the limit to apply: a user code other than 0 and rights
        // control switched on.
        sessao.GetUsuario().codigo = 5;
        sessao.Direitos().SetControlaDireitos(true);
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

// Lifts the limit in three ways, one at a time: the right is granted, the user code is 0, or
// rights control is off. Each condition is put back before the next is tried, so no result depends
// on two of them.
TEST_F(TnUtilCtbLimiteUsuarioTest, QuemEstaLimitado) {
    auto& limite = ControleCtbLimiteUsuario();
    EXPECT_TRUE(limite.UsuarioLimitado());
    sessao.Direitos().Conceder(kDireitoLctoCtb);
    EXPECT_FALSE(limite.UsuarioLimitado());
    sessao.Direitos().Revogar(kDireitoLctoCtb);
    sessao.GetUsuario().codigo = 0;
    EXPECT_FALSE(limite.UsuarioLimitado());
    sessao.GetUsuario().codigo = 5;
    sessao.Direitos().SetControlaDireitos(false);
    EXPECT_FALSE(limite.UsuarioLimitado());
}

TEST_F(TnUtilCtbLimiteUsuarioTest, DataDentroDaJanela) {
    auto& limite = ControleCtbLimiteUsuario();
    struct Caso {
        Data data;
        bool permitida;
    };
    // Both ends belong to the window: 01/03 and 31/03 pass, while the day before and the day after
    // are refused.
    for (const auto& c : {Caso{Data(2025, 2, 28), false}, Caso{Data(2025, 3, 1), true},
                          Caso{Data(2025, 3, 31), true}, Caso{Data(2025, 4, 1), false}})
        EXPECT_EQ(limite.VerificarLimiteUsuario(1, 1, c.data), c.permitida) << c.data.ToString();
    // The getters give the window of the company just checked.
    EXPECT_EQ(limite.GetDataInicial(), Data(2025, 3, 1));
    EXPECT_EQ(limite.GetDataFinal(), Data(2025, 3, 31));
    // A company without a window admits nothing of a limited user.
    EXPECT_THROW(limite.VerificarLimiteUsuario(2, 1, Data(2025, 3, 10)), ENError);
    // Company 9 has no configuration row at all and fails in the same way as company 2.
    EXPECT_THROW(limite.VerificarLimiteUsuario(9, 1, Data(2025, 3, 10)), ENError);
    sessao.Direitos().Conceder(kDireitoLctoCtb);
    // The right takes precedence over the window: company 2, which threw above, now accepts even a
    // date in 2020.
    EXPECT_TRUE(limite.VerificarLimiteUsuario(2, 1, Data(2020, 1, 1)));
}

// The whole period must lie inside the window, so one end outside is enough for refusal: 01/02 to
// 31/03 starts too early and 01/04 is one day too late. Unlike the single-date check, a company
// without a window yields a text here, not an exception.
TEST_F(TnUtilCtbLimiteUsuarioTest, TextosDeRecusaDoPeriodo) {
    const std::string semJanela = "O período para lançamentos do usuário não foi definido para a empresa. "
                                  "Utilize a rotina Definir Limites de Lançamentos para Usuários.";
    struct Caso {
        int empresa;
        Data inicio;
        Data fim;
        std::string texto;
    };
    for (const auto& c : {
             Caso{1, Data(2025, 3, 1), Data(2025, 3, 31), ""},
             Caso{1, Data(2025, 3, 10), Data(2025, 3, 10), ""},
             Caso{1, Data(2025, 2, 1), Data(2025, 3, 31),
                  "O período de 01/02/2025 a 31/03/2025 está fora do período permitido para lançamentos do "
                  "usuário (01/03/2025 a 31/03/2025)!"},
             Caso{1, Data(2025, 3, 1), Data(2025, 4, 1),
                  "O período de 01/03/2025 a 01/04/2025 está fora do período permitido para lançamentos do "
                  "usuário (01/03/2025 a 31/03/2025)!"},
             Caso{2, Data(2025, 3, 1), Data(2025, 3, 1), semJanela},
             Caso{9, Data(2025, 3, 1), Data(2025, 3, 1), semJanela},
         })
        EXPECT_EQ(VerificarPeriodoUsuario(c.empresa, c.inicio, c.fim), c.texto) << c.empresa;
    sessao.Direitos().Conceder(kDireitoLctoCtb);
    EXPECT_EQ(VerificarPeriodoUsuario(2, Data(2020, 1, 1), Data(2030, 1, 1)), "");
}

TEST_F(TnUtilCtbLimiteUsuarioTest, JanelaNovaDepoisDeSalvaNaConfiguracao) {
    auto& limite = ControleCtbLimiteUsuario();
    // Makes sure the old window, ending 31/03, has been read before the row changes.
    ASSERT_FALSE(limite.VerificarLimiteUsuario(1, 1, Data(2025, 4, 10)));
    Sql("UPDATE CFGEMPRESACTB SET DATAFINALLCTOUSU = '2025-04-30' WHERE CODIGOEMPRESA = 1");
    // The direct UPDATE tells the session nothing, so the change has to be announced. After that
    // 10/04 falls inside the window, which now ends on 30/04.
    TnUtilCtb::NotificarAlteracao(1);
    EXPECT_TRUE(limite.VerificarLimiteUsuario(1, 1, Data(2025, 4, 10)));
}

// An entry is locked when either its debit or its credit side is marked '1'; '0' and null both
// leave it open.
TEST_F(TnUtilCtbLimiteUsuarioTest, LancamentoConciliadoNaoAltera) {
    GarantirEsquema(
        con(), {TabelaDef{.nome = "LCTOCTB",
                          .colunas = {{.nome = "CODIGOEMPRESA", .notNull = true},
                                      {.nome = "CHAVELCTOCTB", .tipo = TipoColuna::Bigint, .notNull = true},
                                      {.nome = "CODIGOESTAB"},
                                      {.nome = "DATALCTOCTB", .tipo = TipoColuna::Date},
                                      {.nome = "LCTOCONCILDEB", .tipo = TipoColuna::Texto, .tamanho = 1},
                                      {.nome = "LCTOCONCILCRED", .tipo = TipoColuna::Texto, .tamanho = 1}},
                          .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
                          .dono = false}});
    // Entry 10 is reconciled on the debit side in establishment 1 and entry 11 on the credit side
    // in establishment 2. Entries 12 and 13 are open and dated later, so a period can leave the
    // locked ones out.
    Sql("INSERT INTO LCTOCTB VALUES (1, 10, 1, '2025-03-05', '1', '0')");
    Sql("INSERT INTO LCTOCTB VALUES (1, 11, 2, '2025-03-06', '0', '1')");
    Sql("INSERT INTO LCTOCTB VALUES (1, 12, 1, '2025-03-20', '0', '0')");
    Sql("INSERT INTO LCTOCTB VALUES (1, 13, 1, '2025-03-21', NULL, NULL)");
    struct Caso {
        std::int64_t chave;
        const char* empresa;
        const char* estab;
        Data inicio;
        Data fim;
        bool permite;
    };
    // Key 0 asks about a period instead of one entry. From 01/03 it meets entries 10 and 11 and is
    // refused; from 07/03 only 12 and 13 remain and it is allowed. Establishment 2 still meets
    // entry 11, establishment 3 meets nothing. A company without that entry, or one that is not a
    // number, blocks nothing.
    for (const auto& c : {
             Caso{10, "1", "", {}, {}, false},
             Caso{11, "1", "", {}, {}, false},
             Caso{12, "1", "", {}, {}, true},
             Caso{13, "1", "", {}, {}, true},
             Caso{10, "2", "", {}, {}, true},
             Caso{10, "x", "", {}, {}, true},
             Caso{0, "1", "", Data(2025, 3, 1), Data(2025, 3, 31), false},
             Caso{0, "1", "", Data(2025, 3, 7), Data(2025, 3, 31), true},
             Caso{0, "1", "2", Data(2025, 3, 1), Data(2025, 3, 31), false},
             Caso{0, "1", "3", Data(2025, 3, 1), Data(2025, 3, 31), true},
         })
        EXPECT_EQ(PermiteAlterarLctoContabil(sessao, c.chave, c.empresa, c.estab, c.inicio, c.fim), c.permite)
            << c.chave << " " << c.empresa << "/" << c.estab;
}

} // namespace
} // namespace fw
