/*
 * Exercises the accounting periods a company keeps in STATUSEXERCSOCIALCTB: opening one, zeroing
 * it, undoing that and asking for the state on a date. The tests drive the current session's
 * controller and then read the table back as one line of text, so stored rows are checked along
 * with answers. The controller keeps its company, reference date and loaded periods between calls,
 * which makes the order of calls within a test matter. States seen here are 0 for no period, 1
 * open, 2 zeroed, 3 closed and 4 reworked.
 */
#include "framework/accounting/ControleExercicioSocialCtb.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class ControleExercicioSocialCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs the table to be registered under this name, since the result of Achar is
        // dereferenced at once.
        GarantirEsquema(sessao.GetConexao(), {*RegistroEsquema::Instancia().Achar("STATUSEXERCSOCIALCTB")});
        controle().SetCodigoEmpresa(1);
    }
    // Settings made through one call, such as the company, hold for the next, so the tests treat
    // this as one lasting object.
    TControleExercicioSocialCtb& controle() { return ControleExercicioSocialCtb(); }
    // "inicio..fim:situacao" of each period of company 1, from the table.
    std::string Periodos(int empresa = 1) {
        const auto rs = ExecutarSQL(sessao.GetConexao(),
                                    "SELECT DATAINICIAL, DATAFINAL, SITUACAO FROM STATUSEXERCSOCIALCTB "
                                    "WHERE CODIGOEMPRESA = :pEmpresa ORDER BY DATAINICIAL",
                                    {empresa});
        std::string texto;
        // A blank goes between periods but not before the first, and a null end leaves nothing
        // after the dots: an open period from 2025 reads "2025-01-01..:1".
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto fim = rs->Valor(i, 1);
            texto += (texto.empty() ? "" : " ") + rs->Valor(i, 0).AsData().ToISO() + ".." +
                     (fim.IsNull() ? std::string() : fim.AsData().ToISO()) + ":" + rs->Valor(i, 2).AsString();
        }
        return texto;
    }

    // Declaration order matters: the session connects to the database and the scope refers to the
    // session, so they are built in this order and destroyed in reverse.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

TEST_F(ControleExercicioSocialCtbTest, PeriodoAbertoPorEmpresa) {
    EXPECT_FALSE(controle().ExistePeriodoEmAberto());
    EXPECT_EQ(controle().GetSituacaoExercicio(Data(2025, 5, 1)), 0);
    controle().CriarPeriodoEmAberto(Data(2025, 1, 1), 7);
    EXPECT_EQ(Periodos(), "2025-01-01..:1");
    // No key is given, which is enough while the table holds a single row; 7 is the user passed to
    // the creation.
    EXPECT_EQ(sessao.SQL().PegarValorCampo("STATUSEXERCSOCIALCTB", "CODIGOUSUARIO").AsInt(), 7);
    // Again at the same date: nothing changes; at another date: refused while one is open.
    controle().CriarPeriodoEmAberto(Data(2025, 1, 1), 7);
    EXPECT_THROW(controle().CriarPeriodoEmAberto(Data(2026, 1, 1), 7), ENError);
    EXPECT_EQ(Periodos(), "2025-01-01..:1");

    struct Caso {
        Data data;
        int situacao;
    };
    // The start date belongs to the period, the day before it does not, and without an end the
    // period reaches as far as 2030.
    for (const auto& c : {Caso{Data(2024, 12, 31), 0}, Caso{Data(2025, 1, 1), 1}, Caso{Data(2030, 6, 1), 1}})
        EXPECT_EQ(controle().GetSituacaoExercicio(c.data), c.situacao) << c.data.ToString();

    // The open-period test leaves out the period starting at the reference date.
    controle().SetData(Data(2025, 1, 1));
    EXPECT_FALSE(controle().ExistePeriodoEmAberto());
    // With a reference date after the start, the 2025 period counts as open again, and the call
    // without an argument answers for that date.
    controle().SetData(Data(2026, 1, 1));
    EXPECT_TRUE(controle().ExistePeriodoEmAberto());
    EXPECT_EQ(controle().GetSituacaoExercicio(), 1);

    // Another company has its own periods.
    controle().SetCodigoEmpresa(2);
    EXPECT_FALSE(controle().ExistePeriodoEmAberto());
    // Would be refused, as above, if company 1's open period counted here.
    controle().CriarPeriodoEmAberto(Data(2026, 1, 1), 7);
    EXPECT_EQ(Periodos(2), "2026-01-01..:1");
}

TEST_F(ControleExercicioSocialCtbTest, ZeramentoECancelamento) {
    controle().CriarPeriodoEmAberto(Data(2025, 1, 1), 1);
    // Ends the period at the given date with state 2 and opens the next one on the following day,
    // 2026-01-01.
    controle().AlterarPeriodoParaZeramento(Data(2025, 12, 31), 1);
    EXPECT_EQ(Periodos(), "2025-01-01..2025-12-31:2 2026-01-01..:1");
    EXPECT_EQ(controle().GetSituacaoExercicio(Data(2025, 6, 30)), 2);
    EXPECT_EQ(controle().GetSituacaoExercicio(Data(2026, 1, 1)), 1);
    // Running the closing again changes nothing.
    controle().AlterarPeriodoParaZeramento(Data(2025, 12, 31), 1);
    EXPECT_EQ(Periodos(), "2025-01-01..2025-12-31:2 2026-01-01..:1");

    // Undoes both halves of the zeroing: the 2026 period goes away and the 2025 one loses its end
    // and is open again.
    controle().CancelarZeramentoPeriodo(Data(2025, 12, 31), 1);
    EXPECT_EQ(Periodos(), "2025-01-01..:1");
    // Nothing to cancel in an open period, nor where there is no period.
    controle().CancelarZeramentoPeriodo(Data(2025, 12, 31), 1);
    controle().CancelarZeramentoPeriodo(Data(2020, 12, 31), 1);
    EXPECT_EQ(Periodos(), "2025-01-01..:1");
}

TEST_F(ControleExercicioSocialCtbTest, SituacoesQueRecusam) {
    // Rows are written by SQL because the controller calls used in these tests do not lead to
    // states 3 and 4.
    const auto sql = [&](const std::string& texto) { ExecutarSQLDireto(sessao.GetConexao(), texto); };
    sql("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO, "
        "DATAHORALCTO) VALUES (1, '2023-01-01', '2023-12-31', 3, 1, '2024-01-10 10:00:00')");
    sql("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO, "
        "DATAHORALCTO) VALUES (1, '2024-01-01', '2024-12-31', 4, 1, '2025-01-10 10:00:00')");
    sql("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO, "
        "DATAHORALCTO) VALUES (1, '2025-01-01', '2025-12-31', 2, 1, '2026-01-10 10:00:00')");
    sql("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO, "
        "DATAHORALCTO) VALUES (1, '2026-01-01', '2026-12-31', 3, 1, '2027-01-10 10:00:00')");
    const auto antes = Periodos();
    struct Caso {
        const char* operacao;
        Data data;
    };
    // The 2025 period is zeroed and could be cancelled by itself; the closed 2026 period after it
    // is what blocks that. Opening at 2025-01-01 fails because the period there is no longer open,
    // unlike the accepted repeat in the first test.
    for (const auto& c : {Caso{"zerar", Data(2023, 12, 31)},    // closed
                          Caso{"zerar", Data(2024, 12, 31)},    // reworked
                          Caso{"zerar", Data(2022, 12, 31)},    // no period
                          Caso{"cancelar", Data(2023, 12, 31)}, // closed
                          Caso{"cancelar", Data(2024, 6, 30)},  // reworked
                          Caso{"cancelar", Data(2025, 12, 31)}, // the next period is closed
                          Caso{"abrir", Data(2025, 1, 1)}}) {   // a period starts there
        // As a std::string the comparisons below look at the text, not at pointers.
        const std::string operacao = c.operacao;
        EXPECT_THROW(operacao == "zerar"      ? controle().AlterarPeriodoParaZeramento(c.data, 1)
                     : operacao == "cancelar" ? controle().CancelarZeramentoPeriodo(c.data, 1)
                                              : controle().CriarPeriodoEmAberto(c.data, 1),
                     ENError)
            << operacao << " " << c.data.ToString();
    }
    // A refusal must leave the rows as they were, with no half-done change.
    EXPECT_EQ(Periodos(), antes);
    // EXPECT_THROW checks just the type, so the message is checked by hand; without ADD_FAILURE a
    // call that did not throw would pass unnoticed.
    try {
        controle().CancelarZeramentoPeriodo(Data(2023, 12, 31), 1);
        ADD_FAILURE() << "sem erro";
    } catch (const ENError& e) {
        EXPECT_STREQ(e.what(), "O período informado já foi fechado, não é possível cancelar o zeramento.");
    }
}

TEST_F(ControleExercicioSocialCtbTest, CacheAteClearOuAlteracaoDeOutraSessao) {
    controle().CriarPeriodoEmAberto(Data(2025, 1, 1), 1);
    // This first read loads the cache that the next steps depend on.
    ASSERT_EQ(controle().GetSituacaoExercicio(Data(2025, 3, 1)), 1);
    ExecutarSQLDireto(sessao.GetConexao(), "UPDATE STATUSEXERCSOCIALCTB SET SITUACAO = 3");
    // Still 1: an update made by plain SQL is not noticed until Clear.
    EXPECT_EQ(controle().GetSituacaoExercicio(Data(2025, 3, 1)), 1);
    controle().Clear();
    EXPECT_EQ(controle().GetSituacaoExercicio(Data(2025, 3, 1)), 3);

    ExecutarSQLDireto(sessao.GetConexao(), "UPDATE STATUSEXERCSOCIALCTB SET SITUACAO = 2");
    // A change through another session's controller reaches this one.
    {
        // A second session on the same database has a controller of its own, so the company must
        // be set there too.
        Sessao outra{banco.Conectar()};
        auto& seu = outra.Servico<TControleExercicioSocialCtb>();
        seu.SetCodigoEmpresa(1);
        seu.CancelarZeramentoPeriodo(Data(2025, 3, 1), 2);
    }
    // The cache held 3 and the table 2 before the cancellation, so only a fresh read can give 1.
    EXPECT_EQ(controle().GetSituacaoExercicio(Data(2025, 3, 1)), 1);
}

} // namespace
} // namespace fw
