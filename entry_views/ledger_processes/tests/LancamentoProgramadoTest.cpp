// The programmed-entries process over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): in the
// web it posts one entry per template line with the overrides given, has each replicated over the period,
// and saves everything or nothing; its date checks; and on the desktop it sets up the controller for the
// entry screen.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entry_views/ledger_processes/VornDPLancamentoProgramado_U.h"
#include "framework/accounting/TnUtilControleLctoPadrao.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// A posted entry: date, establishment, debit, credit, value, history, complement, programmed entry.
struct GravadoProgramadoTest {
    // ISO text such as "2024-03-10", as Gravados() fills it, while the process parameters take
    // dates as "10/03/2024".
    std::string data;
    std::int64_t estab;
    // In the numeric fields 0 stands for NULL: a line with only a credit to account 20 reads as
    // debit 0, credit 20.
    std::int64_t deb;
    std::int64_t cred;
    // Kept as text so that the comparison is exact and includes the two decimals: "60.00", not 60.
    std::string valor;
    std::int64_t hist;
    std::string compl_;
    std::int64_t prog;
    // Lets EXPECT_EQ compare whole vectors of entries, field by field and in order.
    friend bool operator==(const GravadoProgramadoTest&, const GravadoProgramadoTest&) = default;
    // GoogleTest finds this operator when a comparison fails and prints the entries readably
    // instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const GravadoProgramadoTest& g) {
        return os << g.data << " estab " << g.estab << " " << g.deb << "/" << g.cred << " " << g.valor << " h"
                  << g.hist << " '" << g.compl_ << "' p" << g.prog;
    }
};

// Company 2 (no SPED books, no IFRS) with 2024 selected and establishment 1. Programmed entry 3: a debit of
// 100.00 to account 10 (establishment 2) split over two credits, 60.00 to 20 and 40.00 to 30 (no
// establishment). Programmed entry 4 has a second line of value 0, programmed entry 6 a first one;
// programmed entry 5 a line on an account the chart does not have; programmed entry 7 has no line.
class LancamentoProgramadoTest : public ::testing::Test {
protected:
    // Runs before each test, when the members below are already built, so con is open. The cases
    // depend on these exact codes and amounts.
    void SetUp() override {
        // Leaves the row inserted next as the company's only configuration, whatever the prepared
        // database held.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 2");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                          "VALUES (2, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (2, 10, 2, '1.01', 'Caixa'), (2, 20, 2, '2.01', 'Fornecedores'), "
            "(2, 30, 2, '2.02', 'Impostos'), (2, 40, 2, '2.03', 'Salários')");
        con.ExecuteDirect(
            "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES "
            "(2, 3, 'Aluguel'), (2, 4, 'Sem valor'), (2, 5, 'Conta errada'), (2, 6, 'Primeira sem valor'), "
            "(2, 7, 'Sem linhas')");
        con.ExecuteDirect(
            "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, CONTACTBDEB, "
            "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CODIGOESTAB) VALUES "
            "(2, 3, 1, 10, NULL, 1, 'aluguel', 100.00, 2), (2, 3, 2, NULL, 20, 1, 'parte 1', 60.00, NULL), "
            "(2, 3, 3, NULL, 30, 1, 'parte 2', 40.00, 0), (2, 4, 1, 10, 20, 1, NULL, 50.00, NULL), "
            "(2, 4, 2, 10, 20, 1, NULL, 0, NULL), (2, 5, 1, 10, 99, 1, NULL, 10.00, NULL), (2, 6, 1, 10, 20, "
            "1, NULL, 0, NULL), "
            "(2, 6, 2, 10, 20, 1, NULL, 10.00, NULL)");
        // The selected period matches the fiscal year inserted above. A date in January 2025
        // therefore falls outside both.
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(2));
        selecao.SetParam("CodigoEstab", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 12, 31)));
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    }

    // Creates the process by class name and keeps it in processo_. The next call replaces it, so a
    // reference from an earlier call must not be used afterwards. The cast to a reference throws
    // if the class is of another type.
    fw::TnDMPowerParam& Abrir() {
        processo_ = fw::CriarDMNovo("TVornDPLancamentoProgramado");
        return dynamic_cast<fw::TnDMPowerParam&>(*processo_);
    }

    // Reads back the company's whole journal, so an unexpected extra entry fails a comparison too.
    // Ordering by date and then key puts replicas in date order and entries of one day in key
    // order.
    std::vector<GravadoProgramadoTest> Gravados() {
        std::vector<GravadoProgramadoTest> linhas;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT DATALCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
                                 "CODIGOHISTCTB, COMPLHIST, CODIGOLCTOPROG, TIPOLANCAMENTO FROM LCTOCTB "
                                 "WHERE CODIGOEMPRESA = 2 ORDER BY DATALCTOCTB, CHAVELCTOCTB");
        for (const auto& r : rs->Linhas()) {
            // AsInt64 is called only on a value that is present; a NULL account, establishment or
            // programmed entry becomes 0.
            const auto i = [](const Variant& v) { return v.IsNull() ? std::int64_t{0} : v.AsInt64(); };
            // The entry type is the same for all rows here, so it is checked on the spot and left
            // out of the struct.
            EXPECT_EQ(r[8].AsString(), "LN");
            linhas.push_back({r[0].AsData().ToISO(), i(r[1]), i(r[2]), i(r[3]), r[4].AsDecimal().ToString(),
                              i(r[5]), r[6].IsNull() ? "" : r[6].AsString(), i(r[7])});
        }
        return linhas;
    }

    // The declaration order matters: the session connects to banco, while escopo and con refer to
    // the session. Members are destroyed in reverse, so processo_, declared last, goes while its
    // session and database still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    // Web mode is the default for these tests; the desktop test switches it before opening the
    // process.
    fw::Sessao sessao{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM processo_;
};

// Each case applies its parameters as text, runs the process and compares the complete journal
// with the expected entries, then checks the messages.
TEST_F(LancamentoProgramadoTest, WebRunPostsTheTemplateLinesWithTheirOverridesAndReplicas) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> itens;
        std::vector<GravadoProgramadoTest> gravados;
    };
    // In the second case the three template lines shrink to one: value and accounts come from the
    // parameters, but establishment 2, history 1 and "aluguel" still come from the first line. In
    // the last, only the credit is given, so debit 10 stays from the template. Its dates show that
    // each replica aims at the original day: 31 March gives 30 April, then 31 May again, not 30
    // May.
    const std::vector<Caso> casos{
        {"every line on the posting day; a line without establishment takes the selection's",
         {{"pLancamentoProgramado", "3"}, {"pDataLancamento", "10/03/2024"}},
         {{"2024-03-10", 2, 10, 0, "100.00", 1, "aluguel", 3},
          {"2024-03-10", 1, 0, 20, "60.00", 1, "parte 1", 3},
          {"2024-03-10", 1, 0, 30, "40.00", 1, "parte 2", 3}}},
        {"a value and accounts given: only the first line, with them",
         {{"pLancamentoProgramado", "3"},
          {"pDataLancamento", "10/03/2024"},
          {"pValorLctoCtb", "250.00"},
          {"pContaCtbDeb", "40"},
          {"pContaCtbCred", "20"}},
         {{"2024-03-10", 2, 40, 20, "250.00", 1, "aluguel", 3}}},
        {"a complement given alone keeps every line",
         {{"pLancamentoProgramado", "3"}, {"pDataLancamento", "10/03/2024"}, {"pComplHist", "março"}},
         {{"2024-03-10", 2, 10, 0, "100.00", 1, "março", 3},
          {"2024-03-10", 1, 0, 20, "60.00", 1, "março", 3},
          {"2024-03-10", 1, 0, 30, "40.00", 1, "março", 3}}},
        {"replicated on the 31st up to May, the month's end where shorter",
         {{"pLancamentoProgramado", "3"},
          {"pValorLctoCtb", "80.00"},
          {"pContaCtbCred", "20"},
          {"pReplicarLcto", "1"},
          {"pDataInicial", "01/03/2024"},
          {"pDataFinal", "31/05/2024"},
          {"pDataLancamento", "31/03/2024"}},
         {{"2024-03-31", 2, 10, 20, "80.00", 1, "aluguel", 3},
          {"2024-04-30", 2, 10, 20, "80.00", 1, "aluguel", 3},
          {"2024-05-31", 2, 10, 20, "80.00", 1, "aluguel", 3}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Gravados() reads all of the company's entries, so those of the previous case have to go
        // first.
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        // A new process for each case, so that overrides such as pValorLctoCtb do not carry over
        // to the next one.
        auto& p = Abrir();
        p.AplicarTextos(caso.itens);
        p.Executar();
        EXPECT_EQ(Gravados(), caso.gravados);
        const auto texto = p.ControleMensagem().ParaTexto();
        EXPECT_FALSE(p.ControleMensagem().TemErro()) << texto;
        EXPECT_NE(texto.find("Operação concluída com Sucesso!"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Lançamento Programado gerado: 3."), std::string::npos) << texto;
        // The controller is reached through the session, not the process, so a flag left on would
        // outlast this run.
        EXPECT_FALSE(fw::ControleLctoPadrao(sessao).GetGerarPeriodo()) << "later entries are not replicated";
    }
}

// The journal is not cleared between cases: each one must leave it empty, which is also the
// starting point of the next.
TEST_F(LancamentoProgramadoTest, WebRunPostsNothingWhenALineCannotBePosted) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> itens;
        bool erro; // reported as an error (else as the three warnings)
    };
    // Several cases hold lines that could be posted alone, which is what proves all or nothing.
    // Entry 4 starts with a valid 50.00 before its line of 0. In the last case 10/11/2024 and
    // 10/12/2024 are within the year and only 10/01/2025 is not, yet November and December must
    // not remain either.
    const std::vector<Caso> casos{
        {"a line of value 0", {{"pLancamentoProgramado", "4"}, {"pDataLancamento", "10/03/2024"}}, false},
        {"a first line of value 0, although a value is given",
         {{"pLancamentoProgramado", "6"}, {"pDataLancamento", "10/03/2024"}, {"pValorLctoCtb", "5.00"}},
         false},
        {"a programmed entry without lines",
         {{"pLancamentoProgramado", "7"}, {"pDataLancamento", "10/03/2024"}},
         false},
        {"an account the chart does not have",
         {{"pLancamentoProgramado", "5"}, {"pDataLancamento", "10/03/2024"}},
         true},
        {"a replica outside the fiscal year and the selection",
         {{"pLancamentoProgramado", "3"},
          {"pReplicarLcto", "1"},
          {"pDataInicial", "01/11/2024"},
          {"pDataFinal", "31/01/2025"},
          {"pDataLancamento", "10/11/2024"}},
         true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& p = Abrir();
        p.AplicarTextos(caso.itens);
        // A refused run returns normally and reports through its messages; an exception here would
        // fail the test.
        p.Executar();
        const auto texto = p.ControleMensagem().ParaTexto();
        EXPECT_TRUE(Gravados().empty()) << texto;
        EXPECT_EQ(texto.find("Sucesso"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Encontrado problema ao gerar Lançamento Programado."), std::string::npos)
            << texto;
        if (caso.erro) {
            EXPECT_TRUE(p.ControleMensagem().TemErro()) << texto;
        }
    }
}

// Calls Validar() directly, without running the process, so only the parameter checks are
// exercised.
TEST_F(LancamentoProgramadoTest, DatesAreCheckedOnlyWithAnInitialDate) {
    struct Caso {
        const char* inicial;
        const char* final_;
        const char* lancamento;
        const char* erro; // nullptr: accepted
    };
    // In the third case the posting date is inside the year; it is the initial date, 01/12/2023,
    // that falls before 01/01/2024. The fifth case breaks two rules, since the final date 01/03
    // precedes both the initial date 10/03 and the posting date 15/03. The message expected there
    // fixes the order: initial against final is checked before posting against final.
    const std::vector<Caso> casos{
        {"", "", "", nullptr},
        {"01/03/2024", "31/05/2024", "15/03/2024", nullptr},
        {"01/12/2023", "31/05/2024", "15/03/2024",
         "A data do lançamento está fora do período selecionado!\r\nO mesmo compreende de 01/01/2024 a "
         "31/12/2024."},
        {"10/03/2024", "31/05/2024", "05/03/2024", "A Data do Lançamento deve ser maior que a Data Inicial!"},
        {"10/03/2024", "01/03/2024", "15/03/2024", "A Data do Inicial deve ser menor que a Data Final!"},
        {"01/03/2024", "10/03/2024", "15/03/2024", "A Data do Lançamento deve ser menor que a Data Final!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.inicial);
        auto& p = Abrir();
        // Replication is on in all cases, so the first one shows that even then three empty dates
        // are accepted.
        p.AplicarTextos({{"pLancamentoProgramado", "3"}, {"pReplicarLcto", "1"}});
        p.AplicarTextos({{"pDataInicial", caso.inicial},
                         {"pDataFinal", caso.final_},
                         {"pDataLancamento", caso.lancamento}});
        if (!caso.erro) {
            EXPECT_NO_THROW(p.Validar());
            continue;
        }
        try {
            p.Validar();
            // Reached only if Validar() did not throw. ADD_FAILURE records the failure without
            // throwing, so the handler below does not swallow it.
            ADD_FAILURE() << "accepted";
        } catch (const fw::ENError& e) {
            // The whole message is compared, including the line break and the period's dates.
            EXPECT_EQ(std::string(e.what()), caso.erro);
        }
    }
}

TEST_F(LancamentoProgramadoTest, DesktopRunSetsUpTheControllerForTheEntryScreen) {
    sessao.SetModo(fw::ModoExecucao::Desktop);
    // Two entries that differ in their origin: key 1 came from programmed entry 3, key 2 from
    // none. Both are "LN", which Gravados() insists on.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, CODIGOLCTOPROG, TIPOLANCAMENTO) VALUES "
        "(2, 1, 1, '2024-03-05', 10, 20, 1, 5.00, 3, 'LN'), "
        "(2, 2, 1, '2024-03-05', 10, 20, 1, 7.00, NULL, 'LN')");
    auto& p = Abrir();
    // No programmed entry is given here, unlike in the web cases: on the desktop the run prepares
    // the screen, where the entries are then typed.
    p.AplicarTextos({{"pReplicarLcto", "1"},
                     {"pDataInicial", "01/03/2024"},
                     {"pDataFinal", "31/05/2024"},
                     {"pDataLancamento", "15/03/2024"}});
    p.Executar();
    auto& controle = fw::ControleLctoPadrao(sessao);
    EXPECT_TRUE(controle.GetLancaProg());
    // Off after the run although pReplicarLcto was "1"; GetLancaProg() is the flag that is on
    // while the screen is open.
    EXPECT_FALSE(controle.GetGerarPeriodo());
    auto* tela = dynamic_cast<TVornDPLancamentoProgramado&>(p).DMLctoCtbTe();
    // Stops the test here, because the next check dereferences the pointer.
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->CDS().RecordCount(), 1) << "only entries that came from programmed entries";
    // Still just the two entries inserted above: the desktop run posts nothing itself.
    EXPECT_TRUE(Gravados().size() == 2);
    // Ends the process, so p and tela must not be used from here on. The controller belongs to the
    // session and can still be asked.
    processo_.reset();
    EXPECT_FALSE(controle.GetLancaProg()) << "the screen gone, typed entries are not replicated";
}

} // namespace
} // namespace vorn
