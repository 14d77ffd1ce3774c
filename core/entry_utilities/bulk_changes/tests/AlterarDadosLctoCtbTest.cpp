// The entry-data change over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL), run for every
// company and establishment pair: the date with the entries' managerial and activity lines, the history
// code with its placeholder checks, the conversion to history zero, a text in the complement taken
// literally, the posting window, other modules' entries, and a pair that fails undone alone. The stored
// balances equal a rebuild after every run.

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/VersoesEmpresa.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosAlterarDadosTest = std::vector<std::pair<std::string, std::string>>;
using LinhasAlterarDadosTest = std::vector<std::string>;

// Drives the entry-data change from its typed parameters to the stored rows and checks both the
// messages and the tables. SetUp seeds five entries in three company and establishment pairs,
// Rodar runs the process and flattens its messages, and Coluna and Dias read the tables back for
// comparison with literal lists or with Movidas. The expected lists depend on the exact seed, so a
// new entry, line or pair changes nearly every one of them. Tests that run several cases wrap each
// in a transaction and roll it back, so that the next starts from the seed again.
class AlterarDadosLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move, since the unique_ptr is null afterwards. Rodar
        // needs it to script the answer to the confirmation.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        // Coluna and Dias read whole tables with no filter, so one leftover row would appear as an
        // extra line in the expected lists.
        for (const char* t :
             {"EMPRESA", "ESTAB", "HISTORICOCTB", "LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "CFGEMPRESACTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        // Both exercises span 2024 and leave the user's posting window unset, so the 10th, the
        // 11th and the 20th of March are all open until a test replaces these rows.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31'), (2, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES "
                          "(1, 1, 'Matriz', 'MTZ'), (1, 2, 'Filial', 'FIL'), (2, 1, 'Beta', 'BTA')");
        // The placeholders decide which code changes are accepted: 1 and 2 hold one date, 3 none,
        // 4 one value, 5 a date and a text, 6 one text. Codes 8 and 9 stay absent because a test
        // uses them as unknown codes.
        for (const auto& [codigo, descricao] :
             std::vector<std::pair<int, const char*>>{{0, ""},
                                                      {1, "Pago em [DICDATA] a"},
                                                      {2, "Recebido em [DICDATA] de"},
                                                      {3, "Transferência"},
                                                      {4, "Valor [DICVALOR]"},
                                                      {5, "Pago [DICDATA] conta [DICTEXTOCONTADEB]"},
                                                      {6, "Texto [DICTEXTOCONTADEB]"}})
            con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (:c, :d)",
                              {codigo, descricao});
        // Company 1: 1 and 3 (another module's) in establishment 1 on the 10th, 2 in establishment 2 on
        // the 10th, 4 in establishment 1 on the 11th; company 2: 1 on the 10th.
        Inserir(1, 1, "2024-03-10", 1, 1, "10/03/2024|Nota 50% paga", "LC", nullptr);
        Inserir(1, 2, "2024-03-10", 2, 1, "10/03/2024|Nota 50 paga", "LC", nullptr);
        Inserir(1, 3, "2024-03-10", 1, 1, "10/03/2024|Nota 50% paga", "FI", "1_NF_9");
        Inserir(1, 4, "2024-03-11", 1, 3, "Nota_1", "LC", nullptr);
        // Keys repeat between companies: 1/1 and 2/1 both have key 1. A change that selected by
        // key without the company would touch both.
        Inserir(2, 1, "2024-03-10", 1, 1, "10/03/2024|Nota 50% paga", "LC", nullptr);
    }
    // The entry with three cost-centre lines and one activity line.
    void Inserir(int empresa, int chave, const char* data, int estab, int historico, const char* complemento,
                 const char* origem, const char* chaveOrigem) {
        // One date serves the entry and its lines, because Movidas expects all of them to start on
        // the same day.
        const auto dia = fw::Data::Parse(data);
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, "
            "CHAVEORIGEM, CODIGOUSUARIO) VALUES (:e, :k, :s, :d, 10, 20, :v, 'LN', :h, :c, :o, :co, 1)",
            {empresa, chave, estab, dia, fw::Decimal(chave * 30), historico, complemento, origem,
             chaveOrigem ? Variant(chaveOrigem) : Variant()});
        // The three lines add up to the entry's value: entry 4 is worth 4 * 30 = 120 and gets
        // three lines of 4 * 10 = 40. The number of lines matters too, as the tests expect three
        // managerial updates for each entry moved.
        for (const int centro : {101, 102, 103})
            con.ExecuteDirect(
                "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, 1, :c, 10, :d, :v, 2)",
                {empresa, chave, centro, dia, fw::Decimal(chave * 10)});
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (:e, :k, 10, 5, 1, :d, 5, 1)",
            {empresa, chave, dia});
    }
    // Runs the process; the messages of each pair as "pair kind: text", or the refusal "item: message".
    LinhasAlterarDadosTest Rodar(const TextosAlterarDadosTest& textos, int resposta = 0) {
        // Answer 0 confirms the run and 1 declines it. It is scripted before the process starts
        // because the question comes up during the run.
        dialogos_->Responder("AlterarDadosLCTOCTBConfirmar", resposta);
        // A new instance for each run keeps parameters and messages of an earlier case out of this
        // one.
        auto dm = fw::CriarDMNovo("TVornDPAlterarDadosLCTOCTB");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        LinhasAlterarDadosTest r;
        // Applying the texts sits inside the try together with the run, so a refusal raised at
        // either step becomes a line of the result instead of ending the test.
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        // The messages are read even after an exception, so a run that reported some pairs and
        // then stopped would show both. "(nada)" stands for a run with neither messages nor a
        // refusal, as when the confirmation is declined.
        auto& tree = p.ControleMensagem();
        if (tree.Filhos().empty() && r.empty()) r.push_back("(nada)");
        // This list fixes the order of the result, whatever order the process used. A pair without
        // a node was not run and is skipped. A pair added to the seed has to be added here as
        // well, or its messages would not reach the comparison.
        for (const char* par : {"1;1", "1;2", "2;1"}) {
            const auto no = tree.AcharNo(par);
            if (!no) continue;
            for (const int filho : tree.Filhos(*no)) {
                const auto& m = tree.GetNo(filho);
                // The number after the pair is the message kind: in the expected lists 1 goes with
                // the update counts and 0 with a pair that failed or was refused.
                r.push_back(fmt::format("{} {}: {}", par, static_cast<int>(m.tipo), m.texto));
            }
        }
        return r;
    }
    // "company/key value" of every entry for the column, then of every managerial and activity line's date.
    LinhasAlterarDadosTest Coluna(const char* coluna, const char* tabela = "LCTOCTB") {
        LinhasAlterarDadosTest r;
        // The order by company and key lets tests pick an entry by position: index 0 is 1/1 and
        // index 3 is 1/4.
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("SELECT CODIGOEMPRESA, CHAVELCTOCTB, {} FROM {} ORDER BY 1, 2", coluna, tabela));
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{} {}", l[0].AsInt64(), l[1].AsInt64(),
                                    l[2].IsNull() ? std::string("-") : l[2].AsString()));
        return r;
    }
    // Gives table, entry and day of the month for each row of the three tables. The three
    // managerial lines of an entry tie in the ordering, which does no harm because they print the
    // same text while their dates agree; a line left behind would show a different day.
    LinhasAlterarDadosTest Dias() {
        LinhasAlterarDadosTest r;
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC"}) {
            const auto rs = fw::ExecutarSQL(
                con, fmt::format("SELECT CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB FROM {} ORDER BY 1, 2", t));
            for (const auto& l : rs->Linhas())
                r.push_back(
                    fmt::format("{} {}/{} {}", t, l[0].AsInt64(), l[1].AsInt64(), l[2].AsData().Dia()));
        }
        return r;
    }
    // The days expected when the listed entries ("company/key") moved to the 20th.
    static LinhasAlterarDadosTest Movidas(const std::vector<std::string>& movidas) {
        // Builds the list in the order Dias reads it: table by table, then company and key. For
        // {"1/2"} it has 5 + 15 + 5 = 25 lines, and the five of entry 1/2 say 20.
        LinhasAlterarDadosTest r;
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC"})
            for (const std::string chave : {"1/1", "1/2", "1/3", "1/4", "2/1"}) {
                const bool movida = std::find(movidas.begin(), movidas.end(), chave) != movidas.end();
                // An entry that did not move keeps its seeded day, which is the 11th for 1/4 and
                // the 10th for the others.
                const int dia = movida ? 20 : (chave == "1/4" ? 11 : 10);
                for (int i = 0; i < (std::string(t) == "LCTOGER" ? 3 : 1); ++i)
                    r.push_back(fmt::format("{} {} {}", t, chave, dia));
            }
        return r;
    }
    // Makes updates of the rows matching the condition fail inside the database. The condition is
    // pasted into both dialects, so it must be valid in each and refer to the row as NEW. The
    // function and trigger names are fixed, so a second call on the same database would fail on
    // the existing name.
    void FalharAoAlterar(const char* tabela, const char* condicao) {
        if (banco.EhPostgres()) {
            // PostgreSQL needs a separate function for the trigger. RETURN NEW lets the rows
            // outside the condition be updated as usual; returning null there would silently skip
            // them.
            con.ExecuteDirect(fmt::format(
                "CREATE FUNCTION FALHA_DADOS_TESTE() RETURNS trigger AS $$ BEGIN IF {} THEN RAISE EXCEPTION "
                "'falha forçada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
                condicao));
            con.ExecuteDirect(
                fmt::format("CREATE TRIGGER TG_FALHA_DADOS_TESTE BEFORE UPDATE ON {} FOR EACH ROW "
                            "EXECUTE FUNCTION FALHA_DADOS_TESTE()",
                            tabela));
        } else {
            // SQLite holds the condition and the error in the trigger itself. ABORT undoes the
            // failing statement but leaves the transaction open, so the statements before it are
            // undone only if the process does so.
            con.ExecuteDirect(
                fmt::format("CREATE TRIGGER TG_FALHA_DADOS_TESTE BEFORE UPDATE ON {} WHEN {} BEGIN "
                            "SELECT RAISE(ABORT, 'falha forçada'); END",
                            tabela, condicao));
        }
    }

    // The declaration order is needed: the session takes its connection from the database, and the
    // scope and the connection reference are both built from the session. Destruction runs the
    // other way, so the database outlives its users.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// Parameters for moving the entries of the 10th to the 20th. With no extras the run covers every
// pair.
TextosAlterarDadosTest DataAlterarDadosTest(TextosAlterarDadosTest extras) {
    TextosAlterarDadosTest textos{
        {"pAlterarCampo", "0"}, {"pDataAtual", "10/03/2024"}, {"pNovaData", "20/03/2024"}};
    textos.insert(textos.end(), extras.begin(), extras.end());
    return textos;
}

// Company and establishment choose which pairs run, while key, origin and history filter the
// entries inside a pair. An excluded pair therefore has no messages at all, but a pair that ran
// and matched nothing still reports two zero counts.
TEST_F(AlterarDadosLctoCtbTest, TheDateMovesEachPairsEntriesWithTheirLines) {
    struct Caso {
        const char* nome;
        TextosAlterarDadosTest textos;
        std::vector<std::string> movidas;
        LinhasAlterarDadosTest mensagens;
    };
    // Each moved entry brings its three seeded cost-centre lines, so pair 1;1 with entries 1 and 3
    // reports 2 and 6.
    const auto contagens = [](const char* par, int n) {
        return LinhasAlterarDadosTest{
            fmt::format("{} 1: Lançamentos contábeis atualizados: {}", par, n),
            fmt::format("{} 1: Lançamentos gerenciais atualizados: {}", par, 3 * n)};
    };
    // The parts must be given in the pair order Rodar uses, or equal messages would compare as
    // different.
    const auto juntar = [](std::vector<LinhasAlterarDadosTest> partes) {
        LinhasAlterarDadosTest r;
        for (const auto& p : partes)
            r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    // Entry 1/4 lies on the 11th and stays put in each case. That is why history 3, which only 1/4
    // has, moves nothing, and why a first key of 2 without a last key takes 1/2 and 1/3 but not
    // 1/4.
    const std::vector<Caso> casos{
        {"every pair",
         DataAlterarDadosTest({}),
         {"1/1", "1/2", "1/3", "2/1"},
         juntar({contagens("1;1", 2), contagens("1;2", 1), contagens("2;1", 1)})},
        {"one establishment",
         DataAlterarDadosTest({{"pCodigoEstab", "2"}}),
         {"1/2"},
         juntar({contagens("1;2", 1)})},
        {"one company",
         DataAlterarDadosTest({{"pCodigoEmpresa", "2"}}),
         {"2/1"},
         juntar({contagens("2;1", 1)})},
        {"the first key only",
         DataAlterarDadosTest({{"pCodigoEmpresa", "1"}, {"pChaveInicial", "2"}}),
         {"1/2", "1/3"},
         juntar({contagens("1;1", 1), contagens("1;2", 1)})},
        {"a key range",
         DataAlterarDadosTest({{"pCodigoEmpresa", "1"}, {"pChaveInicial", "1"}, {"pChaveFinal", "1"}}),
         {"1/1"},
         juntar({contagens("1;1", 1), contagens("1;2", 0)})},
        {"an origin",
         DataAlterarDadosTest({{"pCodigoOrigLctoCtb", "FI"}}),
         {"1/3"},
         juntar({contagens("1;1", 1), contagens("1;2", 0), contagens("2;1", 0)})},
        {"a history",
         DataAlterarDadosTest({{"pCodigoHist", "3"}}),
         {},
         juntar({contagens("1;1", 0), contagens("1;2", 0), contagens("2;1", 0)})},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.StartTransaction();
        EXPECT_EQ(Rodar(caso.textos), caso.mensagens);
        EXPECT_EQ(Dias(), Movidas(caso.movidas));
        // The balances are compared while the moved entries are still in place; after the rollback
        // the check would see only the seed.
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        con.RollBack();
    }
}

TEST_F(AlterarDadosLctoCtbTest, NoAnOtherModulesEntriesAndTheWindowChangeNothing) {
    const auto antes = Dias();
    // With the confirmation declined the run leaves no message and no refusal, and the days stay
    // as they were.
    EXPECT_EQ(Rodar(DataAlterarDadosTest({}), 1), LinhasAlterarDadosTest{"(nada)"});
    EXPECT_EQ(Dias(), antes);
    // The period ends before it starts, so the run is refused on its end date. Only the beginning
    // of the line is compared: rfind with position 0 returns 0 when the text starts with the
    // item's name.
    EXPECT_EQ(Rodar({{"pAlterarCampo", "1"},
                     {"pDataInicial", "31/03/2024"},
                     {"pDataFinal", "01/03/2024"},
                     {"pHistoricoAtual", "1"},
                     {"pHistoricoNovo", "2"}})
                  .at(0)
                  .rfind("pDataFinal: ", 0),
              0u);

    // Without the right, entry 3 (another module's) keeps its date and is not counted.
    sessao.Direitos().SetControlaDireitos(true);
    // The posting right is granted here so that only the missing right over other modules' entries
    // can limit the run. Pair 1;1 then counts 1 entry and 3 lines instead of 2 and 6.
    sessao.Direitos().Conceder(fw::kDireitoLctoCtb);
    sessao.Direitos().Revogar(std::string(kDireitoAlterarLctoOutroModulo));
    con.StartTransaction();
    EXPECT_EQ(Rodar(DataAlterarDadosTest({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}})),
              (LinhasAlterarDadosTest{"1;1 1: Lançamentos contábeis atualizados: 1",
                                      "1;1 1: Lançamentos gerenciais atualizados: 3"}));
    EXPECT_EQ(Dias(), Movidas({"1/1"}));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    con.RollBack();

    // A user limited to the first half of March in company 1 and to March in company 2: moving entries to
    // the 20th is refused for the first entry of company 1, and the whole run with it; company 2 alone runs.
    sessao.Direitos().Revogar(fw::kDireitoLctoCtb);
    // The roles are now swapped: with this right back, entry 1/3 is no obstacle and the posting
    // window is the one limit left.
    sessao.Direitos().Conceder(std::string(kDireitoAlterarLctoOutroModulo));
    sessao.GetUsuario().codigo = 5;
    // The seeded rows have no user window, so they are replaced. The 20th falls outside company
    // 1's window, which ends on the 15th, and inside company 2's, which ends on the 31st.
    con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
        "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', '2024-03-01', "
        "'2024-03-15'), (2, '2024-01-01', '2024-12-31', '2024-03-01', '2024-03-31')");
    // As the configuration screen's save tells every session.
    for (const int empresa : {1, 2})
        fw::versoes_empresa::Alterada("CFGEMPRESACTB", empresa);
    // The single line shows that no pair reported anything before the refusal, although company
    // 2's entry would have fitted its window. The expected text is formatted from the message
    // constant, and fmt::runtime is needed because that format string is not checked at compile
    // time.
    EXPECT_EQ(Rodar(DataAlterarDadosTest({})),
              LinhasAlterarDadosTest{"pNovaData: Lançamento 1 da empresa 1: " +
                                     fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu),
                                                 "01/03/2024", "15/03/2024")});
    EXPECT_EQ(Dias(), antes);
    EXPECT_EQ(Rodar(DataAlterarDadosTest({{"pCodigoEmpresa", "2"}})),
              (LinhasAlterarDadosTest{"2;1 1: Lançamentos contábeis atualizados: 1",
                                      "2;1 1: Lançamentos gerenciais atualizados: 3"}));
    EXPECT_EQ(Dias(), Movidas({"2/1"}));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(AlterarDadosLctoCtbTest, AFailingPairIsUndoneAlone) {
    // The activity line of entry 1/2 (the pair's last statement) cannot be changed.
    FalharAoAlterar("LCTOATIVDIFERENC", "NEW.CODIGOEMPRESA = 1 AND NEW.CHAVELCTOCTB = 2");
    const auto mensagens = Rodar(DataAlterarDadosTest({}));
    // Two counts for 1;1, one failure for 1;2 and two counts for 2;1 make five. The assertion
    // stops the test here if the number differs, as the next check reads index 2.
    ASSERT_EQ(mensagens.size(), 5u);
    // Only the fixed beginning is compared, because the database's own error text follows it and
    // differs between SQLite and PostgreSQL.
    EXPECT_EQ(mensagens[2].rfind(
                  "1;2 0: Problema ao atualizar os registros no Banco de Dados! Mensagem Original: ", 0),
              0u)
        << mensagens[2];
    // Entry 1/2 is back on the 10th in all three tables, so the date changes made before the
    // failing statement were undone too, while the pairs before and after it kept theirs.
    EXPECT_EQ(Dias(), Movidas({"1/1", "1/3", "2/1"}));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

// Parameters for changing a history code in March, limited to pair 1;1, so entries 1/2 and 2/1 act
// as controls.
TextosAlterarDadosTest HistoricoAlterarDadosTest(const char* atual, const char* novo,
                                                 TextosAlterarDadosTest extras = {}) {
    TextosAlterarDadosTest textos{{"pAlterarCampo", "1"},       {"pHistoricoAtual", atual},
                                  {"pHistoricoNovo", novo},     {"pDataInicial", "01/03/2024"},
                                  {"pDataFinal", "31/03/2024"}, {"pCodigoEmpresa", "1"},
                                  {"pCodigoEstab", "1"}};
    // Extras go last, and a name given twice takes the later text. The case with an April period
    // relies on this to replace the March dates.
    textos.insert(textos.end(), extras.begin(), extras.end());
    return textos;
}

// The placeholders of the two codes are compared before entries change. Their number must agree
// first: 1 into 5 is one against two. Then their kinds must fit: a date may become a text, as in 1
// into 6, but not a value, and a text may not become a date. The last is refused though no entry
// has code 6, so the check looks at the codes and not at the entries found.
TEST_F(AlterarDadosLctoCtbTest, TheHistoryCodeChangesWhenThePlaceholdersAgree) {
    struct Caso {
        const char* nome;
        TextosAlterarDadosTest textos;
        LinhasAlterarDadosTest mensagens;
        LinhasAlterarDadosTest historicos;
    };
    const LinhasAlterarDadosTest antes{"1/1 1", "1/2 1", "1/3 1", "1/4 3", "2/1 1"};
    // An unknown code is refused on its parameter before any pair runs, so its line starts with
    // the item's name, while a placeholder mismatch is reported under the pair.
    const std::vector<Caso> casos{
        {"same placeholders",
         HistoricoAlterarDadosTest("1", "2"),
         {"1;1 1: Lançamentos atualizados: 2"},
         {"1/1 2", "1/2 1", "1/3 2", "1/4 3", "2/1 1"}},
        {"a date into a text",
         HistoricoAlterarDadosTest("1", "6"),
         {"1;1 1: Lançamentos atualizados: 2"},
         {"1/1 6", "1/2 1", "1/3 6", "1/4 3", "2/1 1"}},
        {"a period without them",
         HistoricoAlterarDadosTest("1", "2", {{"pDataInicial", "01/04/2024"}, {"pDataFinal", "30/04/2024"}}),
         {"1;1 1: Lançamentos atualizados: 0"},
         antes},
        {"one placeholder into two",
         HistoricoAlterarDadosTest("1", "5"),
         {"1;1 0: Os históricos diferem no número de dicionários utilizados!"},
         antes},
        {"a date into a value",
         HistoricoAlterarDadosTest("1", "4"),
         {"1;1 0: Os dicionários dos históricos utilizados são imcompatíveis!"},
         antes},
        {"a text into a date",
         HistoricoAlterarDadosTest("6", "1"),
         {"1;1 0: Os dicionários dos históricos utilizados são imcompatíveis!"},
         antes},
        {"unknown codes",
         HistoricoAlterarDadosTest("9", "8"),
         {"pHistoricoNovo: Novo Valor: 8 não existe ou está inativo, verifique."},
         antes},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.StartTransaction();
        EXPECT_EQ(Rodar(caso.textos), caso.mensagens);
        EXPECT_EQ(Coluna("CODIGOHISTCTB"), caso.historicos);
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        con.RollBack();
    }
}

// With no dates given, the conversion takes the pair's entries of every day, so 1/4 on the 11th
// counts along with 1/1 and 1/3.
TEST_F(AlterarDadosLctoCtbTest, HistoryZeroTakesTheFullTextWithOpenDates) {
    const TextosAlterarDadosTest zero{
        {"pAlterarCampo", "1"}, {"pAltHistZero", "1"}, {"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}};
    con.StartTransaction();
    EXPECT_EQ(Rodar(zero), LinhasAlterarDadosTest{"1;1 1: Lançamentos atualizados: 3"});
    EXPECT_EQ(Coluna("CODIGOHISTCTB"), (LinhasAlterarDadosTest{"1/1 0", "1/2 1", "1/3 0", "1/4 0", "2/1 1"}));
    const auto compl1 = Coluna("COMPLHIST");
    // The description "Pago em [DICDATA] a" takes the part before the bar in place of its
    // placeholder, and the rest of the complement follows after a space. History 3 has no
    // placeholder, so the whole of "Nota_1" is appended to "Transferência".
    EXPECT_EQ(compl1[0], "1/1 Pago em 10/03/2024 a Nota 50% paga");
    EXPECT_EQ(compl1[3], "1/4 Transferência Nota_1");
    EXPECT_EQ(Coluna("CODIGOUSUARIO")[0], fmt::format("1/1 {}", sessao.GetUsuario().codigo));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    con.RollBack();

    // A history list and a period narrow it.
    TextosAlterarDadosTest lista = zero;
    // Only a start date is given, so the period has no end. Entry 1/4 alone has history 3 and lies
    // on or after the 11th.
    lista.insert(lista.end(), {{"pHistoricoAtual", "3"}, {"pDataInicial", "11/03/2024"}});
    con.StartTransaction();
    EXPECT_EQ(Rodar(lista), LinhasAlterarDadosTest{"1;1 1: Lançamentos atualizados: 1"});
    EXPECT_EQ(Coluna("CODIGOHISTCTB"), (LinhasAlterarDadosTest{"1/1 1", "1/2 1", "1/3 1", "1/4 0", "2/1 1"}));
    con.RollBack();

    // This deletion is not rolled back, so it has to stay the last step of the test. The entries
    // are at their seeded codes again by now, which is what the final comparison expects.
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0");
    EXPECT_EQ(Rodar(zero), LinhasAlterarDadosTest{"1;1 0: O Histórico Zero não existe, inclua-o em "
                                                  "Cadastros\\Históricos Contábeis!"});
    EXPECT_EQ(Coluna("CODIGOHISTCTB"), (LinhasAlterarDadosTest{"1/1 1", "1/2 1", "1/3 1", "1/4 3", "2/1 1"}));
}

// As a wildcard, "50%" would also match entry 1/2 with "Nota 50 paga"; taken literally it leaves
// that one alone. With the exact option the whole complement must equal the text, so "Nota_1" is
// replaced but "Nota" matches nothing.
TEST_F(AlterarDadosLctoCtbTest, TheComplementTextIsReplacedLiterally) {
    struct Caso {
        const char* nome;
        const char* atual;
        const char* exato;
        const char* novo;
        LinhasAlterarDadosTest complementos;
    };
    const std::vector<Caso> casos{
        {"a number and %",
         "50%",
         "0",
         "60%",
         {"1/1 10/03/2024|Nota 60% paga", "1/2 10/03/2024|Nota 50 paga", "1/3 10/03/2024|Nota 60% paga",
          "1/4 Nota_1", "2/1 10/03/2024|Nota 60% paga"}},
        {"an underscore",
         "a_1",
         "0",
         "a-1",
         {"1/1 10/03/2024|Nota 50% paga", "1/2 10/03/2024|Nota 50 paga", "1/3 10/03/2024|Nota 50% paga",
          "1/4 Nota-1", "2/1 10/03/2024|Nota 50% paga"}},
        {"exact text",
         "Nota_1",
         "1",
         "Outra",
         {"1/1 10/03/2024|Nota 50% paga", "1/2 10/03/2024|Nota 50 paga", "1/3 10/03/2024|Nota 50% paga",
          "1/4 Outra", "2/1 10/03/2024|Nota 50% paga"}},
        {"exact text contained only",
         "Nota",
         "1",
         "Outra",
         {"1/1 10/03/2024|Nota 50% paga", "1/2 10/03/2024|Nota 50 paga", "1/3 10/03/2024|Nota 50% paga",
          "1/4 Nota_1", "2/1 10/03/2024|Nota 50% paga"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.StartTransaction();
        const auto mensagens = Rodar({{"pAlterarCampo", "2"},
                                      {"pComplHistoricoAtual", caso.atual},
                                      {"pAlterarPalavraInteira", caso.exato},
                                      {"pNovoComplHistorico", caso.novo}});
        // No company is given, so each of the three pairs reports one line; the effect itself is
        // checked on the complements.
        EXPECT_EQ(mensagens.size(), 3u);
        EXPECT_EQ(Coluna("COMPLHIST"), caso.complementos);
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        con.RollBack();
    }
    // A period and a history list narrow it; "Sim" to other modules' entries is the default here.
    con.StartTransaction();
    EXPECT_EQ(Rodar({{"pAlterarCampo", "2"},
                     {"pComplHistoricoAtual", "Nota"},
                     {"pAlterarPalavraInteira", "0"},
                     {"pNovoComplHistorico", "NF"},
                     {"pCodigoHist", "3"},
                     {"pDataFinal", "31/03/2024"}}),
              (LinhasAlterarDadosTest{"1;1 1: Complemento Histórico atualizados: 1",
                                      "1;2 1: Complemento Histórico atualizados: 0",
                                      "2;1 1: Complemento Histórico atualizados: 0"}));
    // Only the matching part is replaced, so "Nota_1" becomes "NF_1" and keeps its ending.
    EXPECT_EQ(Coluna("COMPLHIST")[3], "1/4 NF_1");
    con.RollBack();
}

// The older single-purpose changes reach the same end state as the strategies on the same choice.
TEST_F(AlterarDadosLctoCtbTest, TheOlderProcessesMatchTheStrategies) {
    // Unlike Rodar, this catches nothing: a refusal by the older process ends the test instead of
    // leaving two unchanged states that would compare as equal.
    const auto rodarAntigo = [&](const char* classe, const TextosAlterarDadosTest& textos) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(textos);
        p.Executar();
    };
    struct Caso {
        const char* nome;
        const char* antigo;
        TextosAlterarDadosTest textosAntigo;
        TextosAlterarDadosTest textos;
        const char* coluna;
    };
    // The older history change is given no establishment, so the empty text overrides the helper's
    // establishment 1. Both runs then cover all of company 1, including entry 1/2.
    const std::vector<Caso> casos{
        {"date",
         "TVornDPAlterarDataLctoCtb",
         {{"pCodigoEmpresa", "1"}, {"pDataAtual", "10/03/2024"}, {"pNovaData", "20/03/2024"}},
         DataAlterarDadosTest({{"pCodigoEmpresa", "1"}}),
         "DATALCTOCTB"},
        {"history code",
         "TVornDPAlterarHistoricoLctoCtb",
         {{"pCodigoEmpresa", "1"},
          {"pHistoricoAtual", "1"},
          {"pHistoricoNovo", "2"},
          {"pDataInicial", "01/03/2024"},
          {"pDataFinal", "31/03/2024"}},
         HistoricoAlterarDadosTest("1", "2", {{"pCodigoEstab", ""}}),
         "CODIGOHISTCTB"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.StartTransaction();
        rodarAntigo(caso.antigo, caso.textosAntigo);
        // The older process's result is read before the rollback discards it, and the second run
        // then starts from the same seed. The days are compared in both cases, which also covers
        // the dates of the managerial and activity lines.
        const auto antigo = Coluna(caso.coluna);
        const auto diasAntigo = Dias();
        con.RollBack();
        con.StartTransaction();
        Rodar(caso.textos);
        EXPECT_EQ(Coluna(caso.coluna), antigo);
        EXPECT_EQ(Dias(), diasAntigo);
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        con.RollBack();
    }
}

} // namespace
} // namespace vorn
