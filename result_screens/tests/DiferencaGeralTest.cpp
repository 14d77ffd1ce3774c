// "Diferenças Gerais" (the days whose debits and credits differ, broken down by origin, user, lot or
// transaction) and "Atividades por Conta Contabil". SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

// Company 1. 31/12/2024: entry 4, debit only (10, origin "C"). 06/01/2025: entry 1 two-sided (100, origin
// "A", no lot, no user); entries 2 (debit 50) and 3 (credit 20.10) of origin "B", lot 3, user 7 and
// transaction 9: the day differs by 29.90.
class DiferencaGeralTest : public ::testing::Test {
protected:
    // Runs before each test and leaves CFGEMPRESACTB without a row, so each test decides for
    // itself whether the company has a fiscal year.
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
              "'Matriz', "
              "'MTZ')",
              "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'contador')",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
              "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, 1, 1, '2025-01-06', "
              "10, "
              "31, 100, 'LN', 'A')",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
              "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOLOTECTB, CODIGOUSUARIO, TRANSCTB) "
              "VALUES "
              "(1, 2, 1, '2025-01-06', 10, 50, 'LN', 'B', 3, 7, 9)",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBCRED, "
              "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOLOTECTB, CODIGOUSUARIO, TRANSCTB) "
              "VALUES "
              "(1, 3, 1, '2025-01-06', 31, 20.10, 'LN', 'B', 3, 7, 9)",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
              "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, 4, 1, '2024-12-31', 10, 10, 'LN', "
              "'C')"})
            con.ExecuteDirect(sql);
        // The raw pointer is taken before the move because the session becomes the owner; the
        // tests use it to queue answers, and it must not be deleted here.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // Turns each row into "origin|difference|E", where the E appears only if EXIBEEDITAR is not
    // null. Normalized drops trailing zeros, so 29.90 reads "29.9" however the database scales it.
    // The walk leaves the cursor at the end, so a caller that needs a current row must position it
    // again.
    static Linhas LinhasDe(fw::TnClientDataSet& ds) {
        Linhas r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("ORIGEM").AsString() + "|" +
                        ds.FieldByName("DIFERENCA").AsDecimal().Normalized().ToString() + "|" +
                        (ds.FieldByName("EXIBEEDITAR").IsNull() ? "" : "E"));
        return r;
    }

    // The declaration order matters: the session takes its connection from the database, and both
    // the scope and the connection reference are bound to the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Without a fiscal year 31/12/2024 is an ordinary day. With one starting on 01/01/2025 it falls
// before the start and becomes "Implantação Saldo", which has neither the edit mark nor detail
// rows.
TEST_F(DiferencaGeralTest, DaysAndTheirDetail) {
    struct Caso {
        const char* nome;
        bool exercicio;
        const char* tipo;
        const char* zero;
        Linhas linhas;
    };
    // On 06/01/2025 debits are 100 + 50 = 150 and credits 100 + 20.10 = 120.10, hence 29.9. Entry
    // 1 balances, so its group differs by 0 and is listed only when zero is "1": as origin A, as
    // user 0 or as "Sem Lote". By transaction it gets no row even then, since it has no
    // transaction number.
    const std::vector<Caso> casos{
        {"no fiscal-year start: every day is of entries",
         false,
         "1",
         "0",
         {"Lançamentos|10|E", "Origem: C|10|", "Lançamentos|29.9|E", "Origem: B|29.9|"}},
        {"kind Saldo lists the days alone", true, "0", "0", {"Implantação Saldo|10|", "Lançamentos|29.9|E"}},
        {"origins with zero differences",
         true,
         "1",
         "1",
         {"Implantação Saldo|10|", "Lançamentos|29.9|E", "Origem: A|0|", "Origem: B|29.9|"}},
        {"users",
         true,
         "2",
         "1",
         {"Implantação Saldo|10|", "Lançamentos|29.9|E", "Usuário: 0|0|", "Usuário: 7 - contador|29.9|"}},
        {"lots: no lot is Sem Lote",
         true,
         "3",
         "1",
         {"Implantação Saldo|10|", "Lançamentos|29.9|E", "Sem Lote|0|", "Lote: 3|29.9|"}},
        {"balanced lots are left out",
         true,
         "3",
         "0",
         {"Implantação Saldo|10|", "Lançamentos|29.9|E", "Lote: 3|29.9|"}},
        {"transactions",
         true,
         "4",
         "1",
         {"Implantação Saldo|10|", "Lançamentos|29.9|E", "Transação: 9|29.9|"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The table is emptied on each pass so that the fiscal year of the previous case does not
        // leak into this one.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        if (caso.exercicio)
            con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                              "VALUES (1, '2025-01-01', '2025-12-31')");
        // A new module for each case starts without the parameters or rows of the one before.
        auto dm = fw::CriarDMNovo("TVornDPDiferencaGeral");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pTipoDetalhe", caso.tipo}, {"pListaDiferencaZero", caso.zero}});
        // The run asks this question, so its answer has to be queued before Executar. Answer 0
        // lets the run go ahead.
        dialogos->Responder("ProcurarDiferencasGerais", 0);
        p.Executar();
        // Checked apart from the rows, so that an error reported by the run shows up as such and
        // not just as a wrong list.
        EXPECT_FALSE(p.ControleMensagem().TemErro());
        EXPECT_EQ(LinhasDe(p.Resultado("nClientDataSet")), caso.linhas);
    }
}

// "Editar" opens the day's entry list (its one-sided rows) and runs again when it closes; a day of opening
// balances opens nothing; "Não" to the question leaves the grid as it was.
TEST_F(DiferencaGeralTest, OpensTheDaysEntryList) {
    // Makes 31/12/2024 a day of opening balances, which gives the grid one row of each sort.
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2025-01-01', '2025-12-31')");
    auto dm = fw::CriarDMNovo("TVornDPDiferencaGeral");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pTipoDetalhe", "0"}});
    // Asked by the first run and by the run after the entry list closes.
    dialogos->Responder("ProcurarDiferencasGerais", 0);
    dialogos->Responder("ProcurarDiferencasGerais", 0);
    p.Executar();
    // The reference is kept across the later runs, which refill this same dataset.
    auto& ds = p.Resultado("nClientDataSet");
    Linhas vistos;
    // Stands in for the user while the entry list is open as a modal form, and runs before the
    // action that opened it returns. A failed ASSERT in here leaves only the lambda; the test goes
    // on and then fails on the contents of vistos.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
        auto* aberta = sessao.Servico<fw::Instancias>().FindGlobalDataModule("TVornDPListaLctoCtb");
        ASSERT_NE(aberta, nullptr);
        auto& lista = dynamic_cast<fw::TnDMPowerParam&>(*aberta);
        // The caption goes in first and the entry keys after it, so a single comparison covers
        // both the day and its rows.
        vistos.push_back(lista.Painel().Caption());
        auto& linhas = lista.Resultado("nClientDataSet");
        for (linhas.First(); !linhas.Eof(); linhas.Next())
            vistos.push_back(linhas.FieldByName("CHAVELCTOCTB").AsString());
        // Raises the credit of entry 3 from 20.10 to 50, the debit of entry 2. The day then
        // balances at 150 on each side, and the run that follows the closing must drop it.
        con.ExecuteDirect("UPDATE LCTOCTB SET VALORLCTOCTB = 50 WHERE CHAVELCTOCTB = 3");
    });
    // The action works on the current row. The first is the opening-balance day, where the action
    // still reports true although no list opens.
    ds.First();
    ASSERT_TRUE(p.ExecutarAction("nActAbrirListaLcto"));
    EXPECT_TRUE(vistos.empty());
    // Moves on to 06/01/2025, the day that can be edited.
    ds.Next();
    ASSERT_TRUE(p.ExecutarAction("nActAbrirListaLcto"));
    // The script holds references to locals of this test while the session belongs to the fixture,
    // so it is removed as soon as it has served.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal({});
    // Entry 1 has both a debit and a credit account, so it is not among the rows.
    EXPECT_EQ(vistos, (Linhas{"Lançamentos Contábeis do dia 06/01/2025", "2", "3"}));
    EXPECT_EQ(LinhasDe(ds), (Linhas{"Implantação Saldo|10|"}));

    // Answer 1 is the "Não".
    dialogos->Responder("ProcurarDiferencasGerais", 1);
    // With entry 4 gone a real run would find no difference at all and empty the grid, so the row
    // that remains shows that nothing was run.
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CHAVELCTOCTB = 4");
    p.Executar();
    EXPECT_EQ(LinhasDe(ds), (Linhas{"Implantação Saldo|10|"}));
}

// An account over three activities: its header and three rows; an account without apportionment is absent.
TEST_F(DiferencaGeralTest, ActivitiesPerAccount) {
    // The shares are 20, 50 and 30, adding up to 100, and are inserted for activities 3, 1 and 2
    // so that the order of insertion differs from the expected one. Account 31 gets no share,
    // which makes it the account that must be absent.
    for (const char* sql : {"INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                            "TIPOCONTA) VALUES (1, 10, "
                            "'1.1.01', 'Caixa', 2)",
                            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                            "TIPOCONTA) VALUES (1, 31, "
                            "'3.1.01', 'Receita', 2)",
                            "INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF) VALUES "
                            "(1, 1, 'Soja'), (1, 2, "
                            "'Milho'), (1, 3, 'Gado')",
                            "INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, "
                            "PERCENTUAL) VALUES (1, "
                            "10, 3, 20), (1, 10, 1, 50), (1, 10, 2, 30)"})
        con.ExecuteDirect(sql);
    auto dm = fw::CriarDMNovo("TVornDPAtividadeConta");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}});
    p.Executar();
    Linhas linhas;
    auto& ds = p.Resultado("nClientDataSet");
    // Only the header row has no percentage; its null becomes empty text instead of being read as
    // a number.
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.FieldByName("TipoRegistro").AsString() + "|" +
                         ds.FieldByName("ContaCtb").AsString() + "|" +
                         ds.FieldByName("DescrAtividade").AsString() + "|" +
                         (ds.FieldByName("Percentual").IsNull()
                              ? std::string()
                              : ds.FieldByName("Percentual").AsDecimal().Normalized().ToString()));
    // TipoRegistro is 1 for the header and 2 for the activities, which come in order of their
    // code: Soja, Milho, Gado. The header text has two spaces between classification and
    // description.
    EXPECT_EQ(linhas,
              (Linhas{"1|10|Conta: 10 - 1.1.01  Caixa|", "2|10|Soja|50", "2|10|Milho|30", "2|10|Gado|20"}));
}

} // namespace
} // namespace vorn
