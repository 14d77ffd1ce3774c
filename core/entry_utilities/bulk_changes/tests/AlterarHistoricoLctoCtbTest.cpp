// The replacement of the history code over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): the
// placeholder checks, what the filters select per company, other modules' entries, a company that fails
// alone, and the conversion to history zero with the full text in the complement.

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/VornDPAlterarHistoricoLctoCtb_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosAlterarHistoricoTest = std::vector<std::pair<std::string, std::string>>;

// The tests seed two companies, six entries and six history codes, run the replacement through
// Rodar with text parameters, and compare two things: the messages, flattened from a tree with one
// node per company, and the codes read back by Historicos(). The expected counts and codes are
// worked out from the rows in SetUp, so changing an entry's date, establishment, history or origin
// there changes the expectations of several tests.
class AlterarHistoricoLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The books of 2024: the entries' rules read the company's fiscal year.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31'), (2, '2024-01-01', '2024-12-31')");
        // Emptied first so that Alfa and Beta are the only companies, since one run names no
        // company and expects just those the user may see.
        con.ExecuteDirect("DELETE FROM EMPRESA");
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        con.ExecuteDirect("DELETE FROM HISTORICOCTB");
        // The texts are chosen as pairs against code 1: code 2 has the same placeholder, 3 has
        // none, 4 has one of another name, and 5 has the same one plus a second. Code 0 must exist
        // for the conversion to history zero.
        for (const auto& [codigo, descricao] :
             std::vector<std::pair<int, const char*>>{{0, ""},
                                                      {1, "Pago em [DICDATA] a"},
                                                      {2, "Recebido em [DICDATA] de"},
                                                      {3, "Transferência"},
                                                      {4, "Valor [DICVALOR]"},
                                                      {5, "Pago [DICDATA] conta [DICTEXTOCONTADEB]"}})
            con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (:c, :d)",
                              {codigo, descricao});
        // Company 1: 1 in March, 2 in April, 3 in establishment 2, 4 of another history, 5 another module's.
        Inserir(1, 1, "2024-03-05", 1, 1, "LC", nullptr);
        // Outside the March period of MarcoHist, yet converted by the history zero run, which
        // gives no period.
        Inserir(1, 2, "2024-04-05", 1, 1, "LC", nullptr);
        // The only entry in establishment 2, and the one whose complement is later made too long.
        Inserir(1, 3, "2024-03-06", 2, 1, "LC", nullptr);
        // Uses history 3, so a run that replaces history 1 must leave it alone.
        Inserir(1, 4, "2024-03-07", 1, 3, "LC", nullptr);
        // Origin and key of another module: changed while rights are not controlled, kept once the
        // right is revoked.
        Inserir(1, 5, "2024-03-08", 1, 1, "FI", "1_NF_9");
        // Same key as the first entry of company 1, so the results show whether each company is
        // handled separately.
        Inserir(2, 1, "2024-03-05", 1, 1, "LC", nullptr);
    }
    void Inserir(int empresa, int chave, const char* data, int estab, int historico, const char* origem,
                 const char* chaveOrigem) {
        // All entries get the same complement, with two values split by a bar. The history zero
        // test builds its expected text from this same literal, so the two must change together.
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, "
            "CHAVEORIGEM) VALUES (:e, :k, :s, :d, 10, 20, 10, 'LN', :h, '10/03/2024|Fornecedor', :o, :co)",
            {empresa, chave, estab, fw::Data::Parse(data), historico, origem,
             chaveOrigem ? Variant(chaveOrigem) : Variant()});
    }
    // The messages as "kind: text" in tree order (children after their node), or the refusal.
    std::vector<std::string> Rodar(const TextosAlterarHistoricoTest& textos) {
        auto dm = fw::CriarDMNovo("TVornDPAlterarHistoricoLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        auto& tree = p.ControleMensagem();
        // Top-level nodes are the companies or a general notice; the counts and failures of a
        // company hang below its node and are indented by two blanks here.
        for (const int no : tree.Filhos()) {
            const auto& m = tree.GetNo(no);
            // The closing line is left out, so the expected lists hold just the company nodes,
            // their results and the notices.
            if (m.texto.starts_with("Operação concluída!")) continue;
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
            for (const int filho : tree.Filhos(no)) {
                const auto& f = tree.GetNo(filho);
                // Sixty bytes keep the counts and the fixed start of a failure, while the
                // database's own error text, which differs between the two databases, is cut.
                r.push_back(fmt::format("  {}: {}", static_cast<int>(f.tipo), f.texto.substr(0, 60)));
            }
        }
        return r;
    }
    // "company/key history" of every entry.
    std::vector<std::string> Historicos() {
        std::vector<std::string> r;
        // The order by company and key is what lets the tests compare with fixed lists such as
        // "1/1 2", "1/2 1".
        const auto rs = fw::ExecutarSQL(
            con, "SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOHISTCTB FROM LCTOCTB ORDER BY 1, 2");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64()));
        return r;
    }

    // Declared in order of dependence: the session uses a connection from banco, and con is a
    // reference into the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TextosAlterarHistoricoTest MarcoHist(TextosAlterarHistoricoTest extras, const char* novo = "2") {
    TextosAlterarHistoricoTest textos{{"pCodigoEmpresa", "1;2"},
                                      {"pHistoricoAtual", "1"},
                                      {"pHistoricoNovo", novo},
                                      {"pDataInicial", "01/03/2024"},
                                      {"pDataFinal", "31/03/2024"}};
    // Extras are appended, not swapped in, so an alias can occur twice. The later text prevails:
    // with an extra pCodigoEmpresa of "9" the run finds no company, although "1;2" comes first.
    textos.insert(textos.end(), extras.begin(), extras.end());
    return textos;
}

TEST_F(AlterarHistoricoLctoCtbTest, PlaceholdersOfAHistoryText) {
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(ExtrairDicionariosHistorico("Pago [A] de [B]"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ExtrairDicionariosHistorico("Sem dicionário"), std::vector<std::string>{});
    // A bracket that is never closed still counts as one placeholder, with an empty name, so it
    // affects the comparison of numbers between two histories.
    EXPECT_EQ(ExtrairDicionariosHistorico("Aberto [A"), std::vector<std::string>{""});
    // An empty pair does not give an empty name: the expected one starts at the closing bracket
    // and ends in a blank that the text itself lacks.
    EXPECT_EQ(ExtrairDicionariosHistorico("Vazio []x"), std::vector<std::string>{"]x "});
}

TEST_F(AlterarHistoricoLctoCtbTest, EachCompanysEntriesOfThePeriodTakeTheNewCode) {
    struct Caso {
        const char* nome;
        TextosAlterarHistoricoTest textos;
        std::vector<std::string> historicos;
        std::vector<std::string> mensagens;
    };
    // For both companies, entries 1, 3 and 5 of company 1 are changed (2 is from April, 4 has
    // history 3), which gives the count of 3, and company 2 gives 1. A company without matches
    // still gets its node, with a count of 0. The new history may have more placeholders than the
    // current one, as code 5 does, but not fewer (3) nor a different one (4). Those refusals name
    // a parameter and leave each code as it was.
    const std::vector<Caso> casos{
        {"both companies",
         MarcoHist({}),
         {"1/1 2", "1/2 1", "1/3 2", "1/4 3", "1/5 2", "2/1 2"},
         {"77: 0001 Alfa", "  4: Lançamentos atualizados: 3", "77: 0002 Beta",
          "  4: Lançamentos atualizados: 1"}},
        {"an establishment",
         MarcoHist({{"pCodigoEstab", "2"}}),
         {"1/1 1", "1/2 1", "1/3 2", "1/4 3", "1/5 1", "2/1 1"},
         {"77: 0001 Alfa", "  4: Lançamentos atualizados: 1", "77: 0002 Beta",
          "  4: Lançamentos atualizados: 0"}},
        {"a new history with one placeholder more",
         MarcoHist({{"pCodigoEmpresa", "1"}, {"pChaveFinal", "1"}}, "5"),
         {"1/1 5", "1/2 1", "1/3 1", "1/4 3", "1/5 1", "2/1 1"},
         {"77: 0001 Alfa", "  4: Lançamentos atualizados: 1"}},
        {"no company found",
         MarcoHist({{"pCodigoEmpresa", "9"}}),
         {"1/1 1", "1/2 1", "1/3 1", "1/4 3", "1/5 1", "2/1 1"},
         {"4: Não foram encontradas empresas para o processamento!"}},
        {"an unknown history",
         MarcoHist({}, "99"),
         {"1/1 1", "1/2 1", "1/3 1", "1/4 3", "1/5 1", "2/1 1"},
         {"pHistoricoNovo: Novo Histórico: 99 não existe ou está inativo, verifique."}},
        {"fewer placeholders",
         MarcoHist({}, "3"),
         {"1/1 1", "1/2 1", "1/3 1", "1/4 3", "1/5 1", "2/1 1"},
         {"pHistoricoAtual: Os históricos diferem no número de dicionários utilizados!"}},
        {"placeholders of another type",
         MarcoHist({}, "4"),
         {"1/1 1", "1/2 1", "1/3 1", "1/4 3", "1/5 1", "2/1 1"},
         {"pHistoricoAtual: Os dicionários dos históricos utilizados são imcompatíveis!"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Undone at the end of each case, so that all cases find history 1 on the seeded entries.
        con.StartTransaction();
        EXPECT_EQ(Rodar(caso.textos), caso.mensagens);
        EXPECT_EQ(Historicos(), caso.historicos);
        con.RollBack();
    }
}

TEST_F(AlterarHistoricoLctoCtbTest, OtherModulesEntriesAndAFailingCompanyStay) {
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Revogar(std::string(kDireitoAlterarLctoOutroModulo));
    // Company 2's update fails: it is undone alone, company 1 is changed.
    if (banco.EhPostgres()) {
        // The function has to exist before the trigger that names it. Returning NEW lets the rows
        // of other companies through; a null from a BEFORE row trigger would silently skip their
        // update.
        con.ExecuteDirect(
            "CREATE FUNCTION FALHA_HIST_TESTE() RETURNS trigger AS $$ BEGIN IF NEW.CODIGOEMPRESA = 2 "
            "THEN RAISE EXCEPTION 'falha forçada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        con.ExecuteDirect("CREATE TRIGGER TG_FALHA_HIST_TESTE BEFORE UPDATE ON LCTOCTB FOR EACH ROW EXECUTE "
                          "FUNCTION FALHA_HIST_TESTE()");
    } else {
        // SQLite takes the condition and the body in the trigger itself. ABORT undoes the failing
        // statement but leaves the transaction open, so undoing the rest is up to the code under
        // test.
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_HIST_TESTE BEFORE UPDATE ON LCTOCTB WHEN NEW.CODIGOEMPRESA = 2 "
            "BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }
    const auto mensagens = Rodar(MarcoHist({}));
    // Two lines per company: its node and one result.
    ASSERT_EQ(mensagens.size(), 4u) << mensagens[0];
    // Entries 1 and 3 only; entry 5 belongs to another module and the right is revoked.
    EXPECT_EQ(mensagens[1], "  4: Lançamentos atualizados: 2");
    EXPECT_EQ(mensagens[3].rfind("  0: Operação cancelada! Mensagem original: ", 0), 0u) << mensagens[3];
    // Company 1 keeps its new codes although company 2 failed after it in the same run.
    EXPECT_EQ(Historicos(), (std::vector<std::string>{"1/1 2", "1/2 1", "1/3 2", "1/4 3", "1/5 1", "2/1 1"}));
    // A company the user may not see is refused when named, and left out when no company is named.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    // The period and both companies come from MarcoHist, so company 2 is named explicitly. The
    // single line expected next shows that company 1 was not processed either.
    const auto recusa = Rodar(MarcoHist({}, "1"));
    ASSERT_EQ(recusa.size(), 1u);
    EXPECT_NE(recusa[0].find("empresa 2"), std::string::npos) << recusa[0];
    // Zero, because entries 1 and 3 already took code 2 in the first run, 2 is from April, 4 has
    // history 3, and 5 still has history 1 but is another module's.
    EXPECT_EQ(Rodar(MarcoHist({{"pCodigoEmpresa", ""}}, "1")),
              (std::vector<std::string>{"77: 0001 Alfa", "  4: Lançamentos atualizados: 0"}));
}

TEST_F(AlterarHistoricoLctoCtbTest, HistoryZeroMovesTheFullTextIntoTheComplement) {
    // Entry 3's full text would not fit the complement: it is left as it was.
    con.ExecuteDirect("UPDATE LCTOCTB SET COMPLHIST = :c WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 3",
                      {std::string(295, 'x')});
    // MarcoHist is not used because this mode takes no new code, and no period is wanted. Entries
    // 1, 2 and 5 are converted, the last because rights are not controlled in this test.
    const auto mensagens = Rodar({{"pAltHistZero", "1"}, {"pCodigoEmpresa", "1"}, {"pHistoricoAtual", "1"}});
    ASSERT_EQ(mensagens.size(), 4u);
    EXPECT_EQ(mensagens[0], "77: 0001 Alfa");
    // The problem with entry 3 is reported before the totals and does not stop the others: three
    // updated plus one ignored make up the four entries of company 1 with history 1.
    EXPECT_EQ(mensagens[1].rfind("  0: Problema na alteração do histórico!", 0), 0u) << mensagens[1];
    EXPECT_EQ(mensagens[2], "  4: Lançamentos atualizados: 3");
    EXPECT_EQ(mensagens[3], "  4: Lançamentos ignorados: 1");
    // The ignored entry keeps code 1. Company 2 was not named and is untouched.
    EXPECT_EQ(Historicos(), (std::vector<std::string>{"1/1 0", "1/2 0", "1/3 1", "1/4 3", "1/5 0", "2/1 1"}));
    const auto texto =
        sessao.SQL().PegarValorCampo("LCTOCTB", "COMPLHIST", "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1");
    // The expected text comes from the same function, fed with the description of code 1 and the
    // seeded complement, so the test does not fix the format itself but requires the text to be
    // stored whole.
    EXPECT_EQ(texto.AsString(), fw::MontarHist("Pago em [DICDATA] a", "10/03/2024|Fornecedor"));
    // Without history zero nothing runs.
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0");
    // The refusal is tied to pHistoricoAtual though this run does not pass it, and it stands
    // alone: no company node was opened.
    EXPECT_EQ(
        Rodar({{"pAltHistZero", "1"}, {"pCodigoEmpresa", "1"}}),
        std::vector<std::string>{
            "pHistoricoAtual: O Histórico Zero não existe, inclua-o em Cadastros\\Históricos Contábeis!"});
}

} // namespace
} // namespace vorn
