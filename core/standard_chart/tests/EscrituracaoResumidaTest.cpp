// Accounts kept in summarised bookkeeping: overlapping periods of one establishment never list an account
// twice nor a synthetic account with an analytic one of its branch; the hash of the auxiliary book's file.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMRelacContaEscrResumidaDet_U.h"
#include "core/standard_chart/VornDMRelacContaEscrResumida_U.h"
#include "framework/base/Erros.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Company 2: "1" and "1.1" synthetic, "1.1.01", "1.1.02" and "2.1" analytic (accounts 1 to 5).
// Establishment 1: period 1 Jan-Mar listing 3 ("1.1.01"), period 2 from 31 Mar (touching it) to Jun,
// period 3 Jul-Dec listing 2 ("1.1"). Establishment 2: period 1 Jan-Mar.
class EscrituracaoResumidaTest : public ::testing::Test {
protected:
    // Stores the chart, the periods and their accounts by direct SQL, so none of these rows passes
    // through the data modules' own checks. The two account rows at the end are what the refused
    // cases collide with.
    void SetUp() override {
        struct Conta {
            int conta, tipo;
            const char* classif;
        };
        for (const auto& c : {Conta{1, 1, "1"}, Conta{2, 1, "1.1"}, Conta{3, 2, "1.1.01"},
                              Conta{4, 2, "1.1.02"}, Conta{5, 2, "2.1"}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (2, :c, "
                ":t, :k, 'Conta')",
                {c.conta, c.tipo, c.classif});
        struct Periodo {
            int estab, seq;
            fw::Data ini, fim;
        };
        for (const auto& p :
             {Periodo{1, 1, {2026, 1, 1}, {2026, 3, 31}}, Periodo{1, 2, {2026, 3, 31}, {2026, 6, 30}},
              Periodo{1, 3, {2026, 7, 1}, {2026, 12, 31}}, Periodo{2, 1, {2026, 1, 1}, {2026, 3, 31}}})
            Sql("INSERT INTO RELACCONTAESCRRESUMIDA (CODIGOEMPRESA, CODIGOESTAB, SEQ, DATAINICIAL, "
                "DATAFINAL, "
                "NUMORDLIVASSOC, NATURLIVASSOC, TIPOESCRITLIVASSOC) VALUES (2, :e, :s, :i, :f, 1, 'Livro', "
                "0)",
                {p.estab, p.seq, p.ini, p.fim});
        // Account 3 in period 1 serves the cases of period 2, which shares 31 March with it;
        // account 2 in period 3 serves the cases of period 3.
        Sql("INSERT INTO RELACCONTAESCRRESUMIDADET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTACTB) VALUES (2, 1, "
            "1, 3)");
        Sql("INSERT INTO RELACCONTAESCRRESUMIDADET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTACTB) VALUES (2, 1, "
            "3, 2)");
        // Set here so that the selection is already company 2, establishment 1 when a test body
        // creates its data module.
        sessao.Selecao().SetParam("CodigoEmpresa", 2);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }
    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Declaration order matters: the session takes a connection from the database, the scope takes
    // the session, and con refers to the session's own connection. Destruction runs in reverse, so
    // the database outlives everything that uses it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Tries the cases one after another on the same open data module. Accepted rows stay stored, so
// each case is judged against the fixture plus the rows accepted before it; changing the order or
// adding a case can change later results.
TEST_F(EscrituracaoResumidaTest, ContasDePeriodosSobrepostos) {
    auto dono = fw::CriarDMNovo("TVornDMRelacContaEscrResumidaDet");
    auto& dm = dynamic_cast<TVornDMRelacContaEscrResumidaDet&>(*dono);
    dm.Abrir();
    const std::string sintetica =
        "Não é permitido lançar conta sintética quando existe uma analítica no mesmo grupo e período.";
    const std::string analitica =
        "Não é permitido lançar conta analítica quando existe uma sintética no mesmo grupo e período.";
    // The dates quoted are those of the period that already lists the account, here period 1, and
    // not those of period 2 where the account is being entered.
    const std::string periodo = "Para a conta informada existe um registro cujo as datas compreendem entre "
                                "\"01/01/2026\" e \"31/03/2026\". Informe um período inferior ou posterior a "
                                "estas datas.";
    struct Caso {
        int estab, seq, conta;
        std::string esperado;
    };
    // Account 4 ("1.1.02") shows both sides of the rule: in period 3 it falls under the listed
    // "1.1" and is refused, while in period 2 the only overlapping period is 1, which lists its
    // sibling "1.1.01", so it is accepted.
    for (const auto& c : std::vector<Caso>{
             {2, 1, 3, "aceita"},  // another establishment
             {1, 2, 3, periodo},   // periods that only touch overlap
             {1, 2, 2, sintetica}, // its analytic 1.1.01 in period 1
             {1, 3, 4, analitica}, // its synthetic 1.1 in period 3
             {1, 2, 4, "aceita"},  // period 3 does not overlap period 2
             {1, 1, 5, "aceita"},  // another branch
             {1, 3, 1, sintetica}, // "1.1" below it is listed in period 3
         }) {
        SCOPED_TRACE(std::to_string(c.estab) + "/" + std::to_string(c.seq) + " conta " +
                     std::to_string(c.conta));
        auto& cds = dm.CDS();
        cds.Append();
        cds.FieldByName("CODIGOEMPRESA").SetValue(2);
        cds.FieldByName("CODIGOESTAB").SetValue(c.estab);
        cds.FieldByName("SEQ").SetValue(c.seq);
        cds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{c.conta}));
        // A refusal may come from Post or from Salvar; both end in the same handler. If a row that
        // should be refused is saved, the comparison inside the try fails, because esperado then
        // holds the message instead of "aceita".
        try {
            cds.Post();
            dm.Salvar();
            EXPECT_EQ("aceita", c.esperado);
        } catch (const fw::EnField& e) {
            // Drops the refused row, so that the next case's Append starts from a dataset with
            // nothing left in edit.
            cds.Cancel();
            EXPECT_EQ(e.Campo(), "CONTACTB");
            EXPECT_EQ(e.what(), c.esperado);
        }
    }
}

// ---- Hash of the auxiliary book ----

class HashLivroAuxiliarTest : public EscrituracaoResumidaTest {
protected:
    // Writes a file of the given size with a fixed byte pattern, so its hash is the same on every
    // run. The pattern repeats every 251 bytes and thus doesn't line up with power-of-two blocks:
    // byte 4096 is 80, not 0, and a block read twice or skipped would change the hash. An earlier
    // file of the same name is truncated, and the stream is closed on return, before the caller
    // reads the file.
    std::filesystem::path Arquivo(const std::string& nome, std::size_t tamanho) {
        const auto caminho = std::filesystem::path(::testing::TempDir()) / nome;
        std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
        for (std::size_t i = 0; i < tamanho; ++i)
            saida.put(static_cast<char>(i % 251));
        return caminho;
    }
};

TEST_F(HashLivroAuxiliarTest, Sha1DoArquivo) {
    struct Caso {
        std::size_t tamanho;
        const char* esperado;
    };
    // The first value is the well-known SHA-1 of empty input, so an empty file is valid and is
    // hashed like any other. The second file has 16384 bytes, a power of two, so a reader using
    // smaller power-of-two blocks ends exactly on a block boundary. The hash is expected as 40
    // uppercase hexadecimal digits.
    for (const auto& c : {Caso{0, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
                          Caso{16384, "68F3B81A11DE1E1629E81555B4E70AED955D1140"}}) {
        SCOPED_TRACE(c.tamanho);
        EXPECT_EQ(GerarCodigoHashArquivo(Arquivo("livro" + std::to_string(c.tamanho) + ".bin", c.tamanho)),
                  c.esperado);
    }
    // A missing file must raise an error rather than give the hash of empty input. ADD_FAILURE is
    // reached only if the call returns.
    try {
        GerarCodigoHashArquivo(std::filesystem::path(::testing::TempDir()) / "nao-existe.bin");
        ADD_FAILURE() << "lido";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), "Ocorreu um erro ao ler o arquivo!");
    }
}

TEST_F(HashLivroAuxiliarTest, GravaNoPeriodoAtual) {
    auto dono = fw::CriarDMNovo("TVornDMRelacContaEscrResumida");
    auto& dm = dynamic_cast<TVornDMRelacContaEscrResumida&>(*dono);
    dm.Abrir();
    auto& cds = dm.CDS();
    // The hash goes to the dataset's current record, so the cursor is first moved to period 2.
    ASSERT_TRUE(cds.Locate("SEQ", {Variant(2)}));
    EXPECT_THROW(dm.GravarCodigoHash(std::filesystem::path(::testing::TempDir()) / "nao-existe.bin"),
                 fw::ENError);
    // After a file that can't be read, the record must be as it was: not in edit and with no hash.
    EXPECT_EQ(cds.State(), fw::EstadoDataSet::Browse);
    EXPECT_TRUE(cds.FieldByName("CODIGOHASHAUX").IsNull());

    dm.GravarCodigoHash(Arquivo("vazio.bin", 0));
    // GravarCodigoHash only fills the field and leaves the record in edit; nothing reaches the
    // database until the caller posts and saves, as done next.
    EXPECT_EQ(cds.State(), fw::EstadoDataSet::Edit);
    cds.Post();
    dm.Salvar();
    // Reads the value back from the table and not from the dataset. The condition needs no company
    // because the fixture holds only company 2.
    EXPECT_EQ(sessao.SQL()
                  .PegarValorCampo("RELACCONTAESCRRESUMIDA", "CODIGOHASHAUX", "CODIGOESTAB = 1 AND SEQ = 2")
                  .AsString(),
              "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    // The period screen shows its accounts as a detail.
    ASSERT_EQ(dm.Detalhes().size(), 1u);
}

} // namespace
} // namespace vorn
