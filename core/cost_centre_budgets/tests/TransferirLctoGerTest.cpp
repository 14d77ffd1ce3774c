// The transfer of managerial lines and closings between cost centres: merges into the new cost centre's
// lines, sums of several origins, the nature filter, closings netted by nature, a second run changing
// nothing, the refusals before the question, and all or nothing when the database refuses a write. SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Textos = std::vector<std::string>;

// Serves twice in Rodar: as the class name given to CriarDMNovo and as the prefix of the key under
// which the answer to the confirmation is scripted, so both change together.
constexpr const char* kTransferir = "TVornDPTransferirLctoGer";
// A signed 32-bit integer stops at 2,147,483,647, so a centre code cut to that size anywhere along
// the way would no longer match the expected text. This is why centres are bound and read as
// 64-bit values here.
constexpr std::int64_t kCentroGrande = 3'000'000'000LL; // above 32 bits

// Company 1: analytic cost centres 501, 502, 503 and kCentroGrande, synthetic 500. Entries 1 to 3 in March
// 2026, entry 4 in May.
class TransferirLctoGerTest : public ::testing::Test {
protected:
    // Runs before each test on that test's own database. TIPOCENTROCUSTO 1 marks the synthetic
    // centre and 2 the analytic ones; the code doubles as the classification, which keeps it
    // distinct per centre.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa 1')");
        struct Centro {
            std::int64_t codigo;
            int tipo;
        };
        for (const auto& c :
             {Centro{500, 1}, Centro{501, 2}, Centro{502, 2}, Centro{503, 2}, Centro{kCentroGrande, 2}})
            Sql("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, "
                "DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, 'Centro')",
                {Variant(c.codigo), Variant(c.tipo), Variant(std::to_string(c.codigo))});
        // The raw pointer is taken before the move because the session owns the script afterwards,
        // and the local unique_ptr is then empty.
        auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = roteiro.get();
        sessao.SetDialogos(std::move(roteiro));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Inserts one managerial line. Nature is 1 for debit and -1 for credit, with the value kept
    // positive. A null moeda is stored as SQL NULL, not as zero, which Linhas shows by leaving the
    // second figure out. The default date falls inside the period Rodar uses by default.
    void Linha(std::int64_t chave, int natureza, std::int64_t centro, std::int64_t conta, const char* valor,
               const char* moeda = nullptr, Data data = Data(2026, 3, 10)) {
        Sql("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
            "DATALCTOCTB, VALORLCTOGER, VALORLCTOGERMOEDA, ORIGEMDADO) VALUES (1, :k, :n, :c, :a, :d, :v, "
            ":m, 2)",
            {Variant(chave), Variant(natureza), Variant(centro), Variant(conta), Variant(data),
             Variant(Decimal::Parse(valor)), moeda ? Variant(Decimal::Parse(moeda)) : Variant()});
    }
    // Inserts one closing dated 31/03/2026, the last day of Rodar's default period, so the end
    // date has to be inclusive for the transfer to pick it up.
    void Zeramento(const char* tabela, std::int64_t centro, std::int64_t conta, int natureza,
                   const char* valor) {
        // Only the closings in the national currency record their origin.
        const bool comOrigem = std::string(tabela) == "ZERAMENTOGER";
        // Table and column names cannot be bound as parameters, so they are formatted into the
        // statement; the values are still bound.
        Sql(fmt::format(
                "INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, "
                "NATURLCTOGER, VALORZERAGER{}) VALUES (1, 1, :d, :c, :a, :n, :v{})",
                tabela, comOrigem ? ", ORIGEMDADO" : "", comOrigem ? ", 2" : ""),
            {Variant(Data(2026, 3, 31)), Variant(centro), Variant(conta), Variant(natureza),
             Variant(Decimal::Parse(valor))});
    }
    // "entry/nature/centre/account: value [currency]" in key order.
    Textos Linhas() {
        Textos r;
        // The account is not in the sort, so lines sharing entry, nature and centre would come
        // back in no fixed order. The test data never holds two such lines at once; new data
        // should keep to that or extend the sort.
        const auto rs =
            con.ExecuteQuery("SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, VALORLCTOGER, "
                             "VALORLCTOGERMOEDA FROM LCTOGER ORDER BY CHAVELCTOCTB, NATURLCTOCTB, "
                             "CODIGOCENTROCUSTO");
        // Rescale(2) gives every amount two decimals, so the text compared does not depend on the
        // scale the database returns.
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{}/{}/{}: {}{}", l[0].AsInt64(), l[1].AsInt(), l[2].AsInt64(),
                                    l[3].AsInt64(), l[4].AsDecimal().Rescale(2).ToString(),
                                    l[5].IsNull() ? "" : " " + l[5].AsDecimal().Rescale(2).ToString()));
        return r;
    }
    // "centre/account: D|C value" of the table.
    Textos Zeramentos(const char* tabela) {
        Textos r;
        const auto rs =
            con.ExecuteQuery(std::string("SELECT CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, VALORZERAGER "
                                         "FROM ") +
                             tabela + " ORDER BY CODIGOCENTROCUSTO, CONTACTB");
        // The value is printed as stored and the sign shows only as the letter: nature 1 gives D,
        // anything else C. A net credit of 50 is therefore "C 50.00", not a negative number.
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{}: {} {}", l[0].AsInt64(), l[1].AsInt64(),
                                    l[2].AsInt() == 1 ? "D" : "C", l[3].AsDecimal().Rescale(2).ToString()));
        return r;
    }
    // The run's messages as "kind|text", the closing time line left out.
    Textos Rodar(std::map<std::string, std::string> params, int resposta = 0) {
        // try_emplace fills in only what the caller left out. A case that passes just pDataIni =
        // 01/04/2026 keeps the default end of 31/03/2026 and so gets an inverted period.
        params.try_emplace("pCodigoEmpresa", "1");
        params.try_emplace("pDataIni", "01/03/2026");
        params.try_emplace("pDataFim", "31/03/2026");
        // Fresh answers: one a refused run did not take would go to the next run.
        auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
        // Must be renewed along with the session's script, or the member would go on pointing at
        // the one just replaced.
        dialogos = roteiro.get();
        sessao.SetDialogos(std::move(roteiro));
        // Answer 0 confirms the transfer and 1 is "Não". The answer is scripted before the module
        // is created, so it is ready when the question comes.
        dialogos->Responder(std::string(kTransferir) + ".Confirmar", resposta);
        // A new module per run keeps parameters of an earlier run from leaking into this one. dono
        // owns it, so p is valid only while dono lives.
        auto dono = fw::CriarDMNovo(kTransferir);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        // The map hands out the parameters in alphabetical order of alias, not in the order the
        // test wrote them.
        for (const auto& [alias, valor] : params)
            p.Param(alias).SetValue(valor);
        // A refused parameter leaves here as an exception and passes straight through Rodar, so
        // the caller gets no message list and must catch it.
        p.Executar();
        Textos linhas;
        const auto& tree = p.ControleMensagem();
        // Only the nodes directly under the root are read; messages nested below them do not reach
        // the result.
        for (int no : tree.Filhos(fw::TnControleMensagem::Raiz)) {
            const auto texto =
                std::to_string(static_cast<int>(tree.GetNo(no).tipo)) + "|" + tree.GetNo(no).texto;
            // rfind with position 0 tests for a prefix. The elapsed time differs on every run, so
            // that line could not be compared; other messages of kind 1, such as the cancellation,
            // are kept.
            if (texto.rfind("1|Operação concluída! Tempo decorrido: ", 0) != 0) linhas.push_back(texto);
        }
        return linhas;
    }
    // The three counters in the order the run reports them, which matters because the lists are
    // compared element by element. They count origin rows moved, not rows left in the new centre.
    static Textos Contagens(int linhas, int zeramentos, int moeda) {
        return {"4|Lançamentos atualizados: " + std::to_string(linhas),
                "4|Zeramentos atualizados: " + std::to_string(zeramentos),
                "4|Zeramentos moeda funcional atualizados: " + std::to_string(moeda)};
    }

    // The declaration order matters: the session needs the database, and the scope and the
    // connection reference need the session. Destruction runs the other way round, so the database
    // goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned; it points into the script the session holds.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(TransferirLctoGerTest, LinhasMovidasEJuntadas) {
    struct Caso {
        const char* nome;
        std::map<std::string, std::string> params;
        Textos mensagens;
        Textos linhas;
    };
    const std::string grande = std::to_string(kCentroGrande);
    // In the first case entry 1 has 100 + 50 from the origins and 25 already in 503, giving
    // 175.00; the currency is 10 + 7.50 = 17.50, the line of 502 having none. Three origin lines
    // move: two of entry 1 and one of entry 2. An empty pCentroCustoAtual means every other
    // centre, while ";" is a selection that names none, so nothing moves.
    for (const auto& c : std::vector<Caso>{
             {"junta na linha existente e soma as duas origens",
              {{"pCentroCustoAtual", "501;502"}, {"pCentroCustoNovo", "503"}},
              Contagens(3, 0, 0),
              {"1/1/503/10: 175.00 17.50", "2/-1/503/20: 30.00", "3/1/" + grande + "/30: 7.00",
               "4/1/501/10: 9.00"}},
             {"centro atual vazio move todos os outros",
              {{"pCentroCustoNovo", grande}},
              Contagens(4, 0, 0),
              {"1/1/" + grande + "/10: 175.00 17.50", "2/-1/" + grande + "/20: 30.00",
               "3/1/" + grande + "/30: 7.00", "4/1/501/10: 9.00"}},
             {"só débitos",
              {{"pCentroCustoNovo", "503"}, {"pNaturLcto", "2"}},
              Contagens(3, 0, 0),
              {"1/1/503/10: 175.00 17.50", "2/-1/501/20: 30.00", "3/1/503/30: 7.00", "4/1/501/10: 9.00"}},
             {"só a conta escolhida",
              {{"pCentroCustoNovo", "503"}, {"pContaCtb", "20"}},
              Contagens(1, 0, 0),
              {"1/1/501/10: 100.00 10.00", "1/1/502/10: 50.00", "1/1/503/10: 25.00 7.50",
               "2/-1/503/20: 30.00", "3/1/" + grande + "/30: 7.00", "4/1/501/10: 9.00"}},
             {"origem sem moeda mantém a moeda da linha existente",
              {{"pCentroCustoAtual", "502"}, {"pCentroCustoNovo", "503"}},
              Contagens(1, 0, 0),
              {"1/1/501/10: 100.00 10.00", "1/1/503/10: 75.00 7.50", "2/-1/501/20: 30.00",
               "3/1/" + grande + "/30: 7.00", "4/1/501/10: 9.00"}},
             {"seleção sem códigos não move nada",
              {{"pCentroCustoAtual", ";"}, {"pCentroCustoNovo", "503"}},
              Contagens(0, 0, 0),
              {"1/1/501/10: 100.00 10.00", "1/1/502/10: 50.00", "1/1/503/10: 25.00 7.50",
               "2/-1/501/20: 30.00", "3/1/" + grande + "/30: 7.00", "4/1/501/10: 9.00"}},
             {"faixa de chaves",
              {{"pCentroCustoNovo", "503"}, {"pChaveInicial", "2"}, {"pChaveFinal", "2"}},
              Contagens(1, 0, 0),
              {"1/1/501/10: 100.00 10.00", "1/1/502/10: 50.00", "1/1/503/10: 25.00 7.50",
               "2/-1/503/20: 30.00", "3/1/" + grande + "/30: 7.00", "4/1/501/10: 9.00"}},
         }) {
        SCOPED_TRACE(c.nome);
        // The database lasts for the whole test, so each case clears what the previous one moved
        // and starts from the same six lines.
        Sql("DELETE FROM LCTOGER");
        Linha(1, 1, 501, 10, "100.00", "10.00");
        Linha(1, 1, 502, 10, "50.00");
        Linha(1, 1, 503, 10, "25.00", "7.50");
        Linha(2, -1, 501, 20, "30.00");
        Linha(3, 1, kCentroGrande, 30, "7.00");
        Linha(4, 1, 501, 10, "9.00", nullptr, Data(2026, 5, 2)); // outside the period
        EXPECT_EQ(Rodar(c.params), c.mensagens);
        EXPECT_EQ(Linhas(), c.linhas);
        // A second run finds nothing to move.
        EXPECT_EQ(Rodar(c.params), Contagens(0, 0, 0));
        // The new centre is not an origin of itself; otherwise the repeat would count its lines
        // again or double their values.
        EXPECT_EQ(Linhas(), c.linhas);
    }
}

TEST_F(TransferirLctoGerTest, ZeramentosCompensadosPelaNatureza) {
    // Both tables get the same closings, so one expected list serves for the two, and a transfer
    // that skipped either would show up in its own counter.
    for (const char* tabela : {"ZERAMENTOGER", "ZERAMENTOGERMOEDA"}) {
        Zeramento(tabela, 501, 10, 1, "100.00"); // meets 503's credit 30: debit 70
        Zeramento(tabela, 503, 10, -1, "30.00");
        Zeramento(tabela, 501, 20, -1, "50.00"); // meets 503's debit 50: nothing left
        Zeramento(tabela, 503, 20, 1, "50.00");
        Zeramento(tabela, 502, 30, -1, "40.00"); // meets 503's credit 10: credit 50
        Zeramento(tabela, 503, 30, -1, "10.00");
        Zeramento(tabela, 502, 40, -1, "5.00"); // 503 has none: moved as it is
    }
    // Four origin closings per table: 501/10, 501/20, 502/30 and 502/40. Account 20 counts
    // although its debit and credit of 50 cancel out and no row is left for it.
    EXPECT_EQ(Rodar({{"pCentroCustoNovo", "503"}}), Contagens(0, 4, 4));
    for (const char* tabela : {"ZERAMENTOGER", "ZERAMENTOGERMOEDA"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(Zeramentos(tabela), (Textos{"503/10: D 70.00", "503/30: C 50.00", "503/40: C 5.00"}));
    }
    EXPECT_EQ(Rodar({{"pCentroCustoNovo", "503"}}), Contagens(0, 0, 0));
}

// The account selection picks the closings too; a zero closing of the new cost centre that nothing meets
// stays as it is.
TEST_F(TransferirLctoGerTest, ZeramentosDasContasEscolhidas) {
    for (const char* tabela : {"ZERAMENTOGER", "ZERAMENTOGERMOEDA"}) {
        Zeramento(tabela, 501, 10, 1, "100.00");
        Zeramento(tabela, 503, 10, -1, "30.00");
        Zeramento(tabela, 501, 20, -1, "50.00");
        Zeramento(tabela, 503, 20, 1, "50.00");
        Zeramento(tabela, 502, 40, -1, "5.00");
        Zeramento(tabela, 503, 50, 1, "0.00");
    }
    // The selection mixes a single account with a range. Accounts 10 and 40 move, which makes the
    // count 2; account 20 lies outside, so its two opposite closings stay in their own centres
    // instead of cancelling. Account 50 is selected but has a closing only in 503, so it adds
    // nothing to the count.
    EXPECT_EQ(Rodar({{"pCentroCustoNovo", "503"}, {"pContaCtb", "10;40..50"}}), Contagens(0, 2, 2));
    for (const char* tabela : {"ZERAMENTOGER", "ZERAMENTOGERMOEDA"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(Zeramentos(tabela), (Textos{"501/20: C 50.00", "503/10: D 70.00", "503/20: D 50.00",
                                              "503/40: C 5.00", "503/50: D 0.00"}));
    }
}

TEST_F(TransferirLctoGerTest, RecusasAntesDeAlterar) {
    Linha(1, 1, 501, 10, "100.00");
    const auto antes = Linhas();
    struct Caso {
        const char* nome;
        std::map<std::string, std::string> params;
        const char* item;
    };
    // Centre 500 exists but is synthetic, and 999 was never inserted; both are refused on the same
    // parameter. The last case is refused because its text is not a list of codes. Rodar answers
    // yes by default, so unchanged lines here come from the refusal and not from a cancelled
    // question.
    for (const auto& c : std::vector<Caso>{
             {"sintético", {{"pCentroCustoNovo", "500"}}, "pCentroCustoNovo"},
             {"inexistente", {{"pCentroCustoNovo", "999"}}, "pCentroCustoNovo"},
             {"datas trocadas", {{"pCentroCustoNovo", "503"}, {"pDataIni", "01/04/2026"}}, "pDataIni"},
             {"seleção inválida",
              {{"pCentroCustoNovo", "503"}, {"pCentroCustoAtual", "501' OR '1'='1"}},
              "pCentroCustoAtual"},
         }) {
        SCOPED_TRACE(c.nome);
        try {
            Rodar(c.params);
            // Reached only if the run did not throw. It records the failure without stopping, so
            // the remaining cases still run.
            ADD_FAILURE() << "aceitou";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
        }
        EXPECT_EQ(Linhas(), antes);
    }
    // "Não" at the question changes nothing.
    EXPECT_EQ(Rodar({{"pCentroCustoNovo", "503"}}, 1), (Textos{"1|Operação cancelada pelo Usuário."}));
    EXPECT_EQ(Linhas(), antes);
}

// A write the database refuses mid-run leaves lines and closings as they were, and its text stays in the log.
TEST_F(TransferirLctoGerTest, FalhaNaoAlteraNada) {
    // Two entries, of which only the second is refused, so that a run saving entry by entry would
    // leave the first one moved and be noticed.
    Linha(1, 1, 501, 10, "100.00");
    Linha(2, 1, 502, 20, "50.00");
    Zeramento("ZERAMENTOGER", 501, 10, 1, "100.00");
    // Type 3 takes the PostgreSQL form, which needs a separate trigger function. The triggers are
    // created after the data, since they would also refuse the insert of entry 2 above. They fire
    // on INSERT only, so the test relies on the transfer inserting the line in its new centre.
    if (con.PegarTipoCon() == 3) {
        // RETURN NEW lets the other entries through; a BEFORE trigger returning null would
        // silently drop the row instead.
        Sql("CREATE FUNCTION FN_TESTE_TRANSF() RETURNS trigger AS $$ BEGIN IF NEW.CHAVELCTOCTB = 2 THEN "
            "RAISE "
            "EXCEPTION 'recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Sql("CREATE TRIGGER TG_TESTE_TRANSF BEFORE INSERT ON LCTOGER FOR EACH ROW EXECUTE FUNCTION "
            "FN_TESTE_TRANSF()");
    } else {
        // In SQLite, ABORT undoes only the failing statement and leaves the transaction open, so
        // restoring the earlier writes depends on the run's own rollback.
        Sql("CREATE TRIGGER TG_TESTE_TRANSF BEFORE INSERT ON LCTOGER WHEN NEW.CHAVELCTOCTB = 2 BEGIN SELECT "
            "RAISE(ABORT, 'recusado'); END");
    }
    const auto linhas = Linhas();
    const auto zeramentos = Zeramentos("ZERAMENTOGER");
    // The cancellation is the only message: no counters are reported for work that was undone.
    EXPECT_EQ(Rodar({{"pCentroCustoNovo", "503"}}),
              (Textos{"0|Operação cancelada! Nenhum lançamento gerencial foi alterado."}));
    EXPECT_EQ(Linhas(), linhas);
    // The closing is on account 10, unrelated to the refused line, and must still be back in 501.
    EXPECT_EQ(Zeramentos("ZERAMENTOGER"), zeramentos);
}

} // namespace
} // namespace vorn
