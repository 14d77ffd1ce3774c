// The change of entry date over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): what the lists
// select, the lines that move with their entry, other modules' entries, refusals before anything is written
// and a failure in the last statement that moves nothing. The stored balances equal a rebuild after each.

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosAlterarDataTest = std::vector<std::pair<std::string, std::string>>;

// Each test seeds the same six entries in SetUp, runs the change through Rodar with parameters
// given as text, and compares Datas(), read back from three tables, with Movidas(), built in the
// same order from a set of keys. Both lists must keep the same table, company and key order, or
// equal data would compare as different. The seeded rows and the expectations in Movidas depend on
// each other: a new entry in SetUp needs its pair there too.
class AlterarDataLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both companies keep their books in 2024.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31'), (2, '2024-01-01', '2024-12-31')");
        // Company 1 on 10/03: 1 and 4 in establishment 1, 2 in establishment 2, 3 another module's; 5 on
        // 11/03.
        Inserir(1, 1, "2024-03-10", 1, "LC", nullptr);
        // The only entry in establishment 2, so the establishment filter must select exactly this
        // one.
        Inserir(1, 2, "2024-03-10", 2, "LC", nullptr);
        // Has both a foreign origin and a key, which together make it the entry that stays when
        // the right is revoked.
        Inserir(1, 3, "2024-03-10", 1, "FI", "1_NF_9");
        // Shares the origin of entry 3 but has no key: the origin filter takes both, while the
        // check of the right holds back only entry 3.
        Inserir(1, 4, "2024-03-10", 1, "FI", "");
        // Dated one day later, so it lies outside each selection made here and must still read 11
        // afterwards.
        Inserir(1, 5, "2024-03-11", 1, "LC", nullptr);
        // Repeats key 1 of company 1. An update that matched lines by key without the company
        // would move this entry too.
        Inserir(2, 1, "2024-03-10", 1, "LC", nullptr);
    }
    // The entry with two cost-centre lines and one activity line.
    void Inserir(int empresa, int chave, const char* data, int estab, const char* origem,
                 const char* chaveOrigem) {
        // One parsed value goes to all three tables, so an entry and its lines start on the same
        // day.
        const auto dia = fw::Data::Parse(data);
        // The amount is ten times the key (entry 3 is worth 30), so entries weigh differently in
        // the balances of accounts 10 and 20. A null chaveOrigem is stored as an empty Variant,
        // distinct from a text.
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CHAVEORIGEM) VALUES (:e, :k, "
            ":s, :d, 10, 20, :v, 'LN', :o, :co)",
            {empresa, chave, estab, dia, fw::Decimal(chave * 10), origem,
             chaveOrigem ? Variant(chaveOrigem) : Variant()});
        // Two lines per entry, which Movidas repeats by listing LCTOGER twice for each key.
        for (const int centro : {101, 102})
            con.ExecuteDirect(
                "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, 1, :c, 10, :d, 5, 2)",
                {empresa, chave, centro, dia});
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (:e, :k, 10, 5, 1, :d, 5, 1)",
            {empresa, chave, dia});
    }
    std::vector<std::string> Rodar(TextosAlterarDataTest extras) {
        TextosAlterarDataTest textos{
            {"pCodigoEmpresa", "1"}, {"pDataAtual", "10/03/2024"}, {"pNovaData", "20/03/2024"}};
        // An extra with a known alias replaces the default, so "1;2" takes the place of company
        // "1"; one with a new alias, such as pCodigoEstab, is appended.
        for (auto& [alias, valor] : extras) {
            bool trocado = false;
            for (auto& t : textos)
                if (t.first == alias) t.second = valor, trocado = true;
            if (!trocado) textos.emplace_back(alias, valor);
        }
        auto dm = fw::CriarDMNovo("TVornDPAlterarDataLctoCtb");
        // A cast to a reference throws when the type does not match, and it stands outside the
        // try, so a wrong class fails the test instead of passing for a refusal.
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        // Applying the texts and executing can both refuse, so one try covers the two. Handlers
        // are tried in order, and the one that knows the parameter's name has to precede the
        // general one.
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            // The dash stands where the parameter's name would be, which lets a test tell the two
            // kinds of refusal apart.
            r.push_back(std::string("-: ") + e.what());
        }
        // Read after an exception as well: the messages follow the refusal text in the result.
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            // The elapsed time varies.
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto.substr(0, 37)));
        }
        return r;
    }
    // "company/key day" of every entry, cost-centre and activity line.
    std::vector<std::string> Datas() {
        std::vector<std::string> r;
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC"}) {
            // The three tables share these column names, so one query serves them all. Lines of
            // the same entry tie in this order, which is harmless while they carry the same day.
            const auto rs = fw::ExecutarSQL(
                con, fmt::format("SELECT CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB FROM {} ORDER BY 1, 2", t));
            for (const auto& l : rs->Linhas())
                r.push_back(
                    fmt::format("{} {}/{} {}", t, l[0].AsInt64(), l[1].AsInt64(), l[2].AsData().Dia()));
        }
        return r;
    }
    // The dates expected when the listed entries of company 1 moved to the 20th.
    static std::vector<std::string> Movidas(const std::set<int>& chaves) {
        std::vector<std::string> r;
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC"}) {
            const int linhas = std::string(t) == "LCTOGER" ? 2 : 1;
            for (const auto& [empresa, chave] :
                 std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}}) {
                // Only company 1 can move. With {1}, entry 1/1 reads 20 while 2/1 stays at 10;
                // entry 5 keeps its 11 unless listed.
                const int dia = empresa == 1 && chaves.contains(chave) ? 20 : (chave == 5 ? 11 : 10);
                for (int i = 0; i < linhas; ++i)
                    r.push_back(fmt::format("{} {}/{} {}", t, empresa, chave, dia));
            }
        }
        return r;
    }
    // A run that moved nothing does not claim success.
    static std::vector<std::string> Contagens(int contabeis, int gerenciais) {
        const std::string fim = contabeis == 0 ? "Nenhum lançamento contábil encontrado para alterar a data."
                                               : "Operação concluída! Tempo decorrido";
        return {fmt::format("4: Lançamentos contábeis atualizados: {}", contabeis).substr(0, 40),
                fmt::format("4: Lançamentos gerenciais atualizados: {}", gerenciais).substr(0, 40),
                fmt::format("1: {}", fim.substr(0, 37)).substr(0, 40)};
    }

    // The order of these members matters: the session connects through banco, and con refers into
    // the session, so each must be built before the next and destroyed after it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(AlterarDataLctoCtbTest, TheSelectedEntriesMoveWithTheirLines) {
    struct Caso {
        const char* nome;
        TextosAlterarDataTest textos;
        std::set<int> movidas;
    };
    // Each case adds its filters to the defaults of company 1 and 10/03, which is why entry 5 and
    // company 2 appear in no set.
    const std::vector<Caso> casos{
        {"every entry of the day", {}, {1, 2, 3, 4}},
        {"an establishment", {{"pCodigoEstab", "2"}}, {2}},
        {"a key range", {{"pChaveInicial", "2"}, {"pChaveFinal", "3"}}, {2, 3}},
        {"an origin", {{"pCodigoOrigLctoCtb", "FI"}}, {3, 4}},
        {"an account on either side", {{"pContaCtb", "20"}}, {1, 2, 3, 4}},
        {"an account no entry has", {{"pContaCtb", "30"}}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case must start from the seeded dates; without the transaction, the first case
        // would leave no entry on the 10th for the others.
        con.StartTransaction();
        const auto n = static_cast<int>(caso.movidas.size());
        auto mensagens = Rodar(caso.textos);
        for (auto& m : mensagens)
            m = m.substr(0, 40);
        EXPECT_EQ(mensagens, Contagens(n, 2 * n));
        EXPECT_EQ(Datas(), Movidas(caso.movidas));
        // The balances are checked while the transaction is open and the moved rows are still
        // visible.
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        // Reached even when a check above fails, since EXPECT does not leave the test. An ASSERT
        // in this loop would skip the rollback.
        con.RollBack();
    }
}

TEST_F(AlterarDataLctoCtbTest, OtherModulesEntriesStayWithoutTheRight) {
    // Rights are switched on only in this test. In the first one entry 3 moves with the others.
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Revogar(std::string(kDireitoAlterarLctoOutroModulo));
    Rodar({});
    // Entry 4 has another module's origin but no key of it.
    EXPECT_EQ(Datas(), Movidas({1, 2, 4}));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(AlterarDataLctoCtbTest, RefusalsAndAFailureMoveNothing) {
    const auto antes = Datas();
    // The result is this single line, so the refusal came without any message in the tree.
    EXPECT_EQ(Rodar({{"pCodigoEmpresa", "1;2"}}),
              std::vector<std::string>{"pCodigoEmpresa: Código da empresa inválido!"});
    // The default run asks for company 1, which this user no longer has.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    const auto semAcesso = Rodar({});
    // ASSERT, because the next line indexes the result.
    ASSERT_EQ(semAcesso.size(), 1u);
    EXPECT_EQ(semAcesso[0].rfind("-: ", 0), 0u) << semAcesso[0];
    // Lifts the limit; otherwise the forced failure below would be hidden by the same refusal of
    // access.
    sessao.GetUsuario().empresas.reset();
    EXPECT_EQ(Datas(), antes);
    // The last statement (the activity lines) fails.
    con.ExecuteDirect("ALTER TABLE LCTOATIVDIFERENC RENAME TO LCTOATIVDIFERENCX");
    const auto falha = Rodar({});
    // The table gets its name back before Datas(), which reads it.
    con.ExecuteDirect("ALTER TABLE LCTOATIVDIFERENCX RENAME TO LCTOATIVDIFERENC");
    ASSERT_EQ(falha.size(), 2u);
    EXPECT_EQ(falha[1].rfind("0: Operação cancelada! ", 0), 0u) << falha[1];
    // Covers all three tables, so entries and cost-centre lines updated before the failing
    // statement must be back on their old day.
    EXPECT_EQ(Datas(), antes);
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

} // namespace
} // namespace vorn
