// The staging-table import of an outside accounting system: its six kinds, matched on full keys, in one
// transaction, into a real database.

#include "core/integrations/FendoDPIntegracaoOlvarnCTB_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Arquivos.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/SaldosCtbTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Company 2 migrates into its 2024 books (document numbers, cost centres): its staging chart (version 1) has
// the titles 1 and 2, the accounts 1101 and 2201 moved in 2024 and 3999 never moved; a version-2 account is
// left out.
class IntegracaoOlvarnCTBTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so con already points at a live session. Each test
    // starts from the same staged rows: a chart, two entries, one cost centre and one cost-centre
    // line. The expected counts in every test depend on them.
    void SetUp() override {
        // The data folder is global to the process, so the old value is kept for TearDown. A
        // vorn.ini that a test writes into pasta then lands in the folder in use.
        pastaAnterior = fw::PegarPastaDados();
        fw::DefinirPastaDados(pasta.Caminho());
        fw::GarantirEsquema(con, TFendoDPIntegracaoOlvarnCTB::TabelasStaging());
        // Clears whatever settings company 2 already has, so that the 2024 row inserted next is
        // its only one.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 2");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, NUMERODCTO, "
            "UTILCENTROCUSTO) VALUES (2, '2024-01-01', '2024-12-31', '1', '1')");
        // No column list here or in the cost-centre inserts below, so these values follow the
        // column order of the staging tables and must change with it.
        con.ExecuteDirect("INSERT INTO RES_CON_SPED_HISTPADRAO VALUES (901, 'Migrado')");
        // Each tuple is version, account, type and classification, with type 1 for a title and 2
        // for an account that takes entries. The insert gives every row NATURIMOB 5 and
        // TAXAENCARGO 9, values a test later checks are not carried over.
        for (const auto& [versao, conta, tipo, classif] :
             std::vector<std::tuple<int, int, int, const char*>>{{1, 1, 1, "1"},
                                                                 {1, 1101, 2, "1.01"},
                                                                 {1, 2, 1, "2"},
                                                                 {1, 2201, 2, "2.01"},
                                                                 {1, 3999, 2, "3.99"},
                                                                 {2, 4101, 1, "4"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO RES_CON_SPED_PLANOCONTAS (VERSAO_PLAN_CTA, CODIGOEMPRESA, CONTACTB, "
                "TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO, NATURIMOB, TAXAENCARGO) VALUES "
                "(:v, 2, :c, :t, :cl, 'Conta', 1, 5, 9)",
                {versao, conta, tipo, classif});
        // The two entries mirror each other, so 1101 and 2201 each appear once as debit and once
        // as credit.
        Lancamento(5001, "2024-02-10", 1101, 2201, "100.00");
        Lancamento(5002, "2024-02-11", 2201, 1101, "50.00");
        con.ExecuteDirect("INSERT INTO RES_CON_SPED_CENTROCUSTO VALUES (2, 10, 2, '10', 'Centro')");
        // Only entry 5001 gets a cost-centre line, which is why the first full import expects
        // exactly one LCTOGER row.
        con.ExecuteDirect(
            "INSERT INTO RES_CON_SPED_LANCTCENCUS VALUES (2, 5001, 1, 10, 1101, '2024-02-10', 100)");
    }
    void TearDown() override { fw::DefinirPastaDados(pastaAnterior); }

    // Stages one entry for company 2 with history 901. The date is in ISO form, unlike the
    // day-first dates that Importar passes as parameters.
    void Lancamento(int chave, const std::string& data, int deb, int cred, const std::string& valor) {
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO RES_CON_SPED_LANCAMENTOS (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
            "DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES "
            "(2, :k, 1, :d, :db, :cr, 901, 'x', :v)",
            {chave, fw::Data::Parse(data), deb, cred, fw::Decimal::Parse(valor)});
    }
    // Runs the import on a new module instance, so no parameter or message survives from an
    // earlier call. Returns the exception text, or an empty string if nothing was thrown. Empty
    // does not mean that rows were written: a refused import also returns it, so tests must check
    // the messages as well.
    std::string Importar(const std::string& tipo, const std::string& criarTemp = "0") {
        auto dm = fw::CriarDMNovo("TFendoDPIntegracaoOlvarnCTB");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pVersaoPlano").SetValue("1");
        p.Param("pDataInicial").SetValue("01/01/2024");
        p.Param("pDataFinal").SetValue("31/12/2024");
        // Each digit selects one kind, so "12356" asks for five kinds in one run. "3" alone brings
        // the entries and "4" the opening balances.
        p.Param("pTipo").SetValue(tipo);
        p.Param("pCriarTemp").SetValue(criarTemp);
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        // Read after the catch, so the messages are also there when the run threw, and they
        // replace those of the previous run.
        mensagens = p.GetMsgTreeLista().ParaTexto();
        return erro;
    }
    // Lists company 2's entries as "document debit/credit value", for example "5001 1101/2201
    // 100.00". A missing account prints as nothing. The table name goes straight into the SQL, so
    // pass only a literal name of a table with these columns. The second sort key puts an entry
    // without CHAVEORIGEM before an imported one with the same document number.
    std::vector<std::string> Lctos(const std::string& tabela = "LCTOCTB") {
        const auto rs =
            con.ExecuteQuery(fmt::format("SELECT NUMERODCTO, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                                         "VALORLCTOCTB FROM {} WHERE CODIGOEMPRESA = 2 ORDER BY 1, "
                                         "COALESCE(CHAVEORIGEM, '')",
                                         tabela));
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {}/{} {}", rs->Valor(i, 0).AsString(), rs->Valor(i, 2).AsString(),
                                    rs->Valor(i, 3).AsString(),
                                    rs->Valor(i, 4).AsDecimal().Rescale(2).ToString()));
        return r;
    }
    // Returns the first column of the first row, so it also serves for reading a key or a sum. The
    // query has to yield a row.
    std::int64_t Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }
    // The balances marked as pending are dealt with first; only then are the stored ones compared
    // with a recalculation.
    void ConferirSaldos() {
        GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }
    bool Contem(const std::string& texto) const { return mensagens.find(texto) != std::string::npos; }

    // Finds the modules relative to the running executable: /x/bin/test leads to /x/lib/modulos.
    // Declared first, so the libraries are loaded before the database and session exist and
    // released after them.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    // The order of these four members matters: the session takes its connection from banco, the
    // scope needs the session, and con is a reference into it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::teste::PastaTemporaria pasta;
    std::filesystem::path pastaAnterior;
    // Messages of the last Importar call, the text that Contem searches.
    std::string mensagens;
};

// Entries whose accounts and history are not yet in the books stop the import without an
// exception. Each missing account is named once, although both entries use it.
TEST_F(IntegracaoOlvarnCTBTest, SoLancamentosSemContasNaoMudaNada) {
    ASSERT_EQ(Importar("3"), "");
    EXPECT_TRUE(Contem("Nada foi feito.")) << mensagens;
    EXPECT_TRUE(Contem("Empresa 2 - Faltam as sequintes contas: 1101, 2201")) << mensagens;
    EXPECT_TRUE(Contem("Faltam os sequintes históricos: 901")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM HISTORICOCTB WHERE CODIGOHISTCTB = 901"), 0);
}

TEST_F(IntegracaoOlvarnCTBTest, SeisPassosESegundaExecucaoAtualizaOsSeus) {
    // A typed entry of company 2 with a staging key as its document number is never matched.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, NUMERODCTO, "
        "VALORLCTOCTB, TIPOLANCAMENTO) VALUES (2, :k, 1, '2024-02-01', '5001', 7, 'LN')",
        {ProximaChaveLctoCtb(con, 2)});
    // Kind 4 is left out because no opening balance is staged yet.
    ASSERT_EQ(Importar("12356"), "");
    EXPECT_TRUE(Contem("Concluído")) << mensagens;
    EXPECT_TRUE(Contem("Linha alteradas: ")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM HISTORICOCTB WHERE CODIGOHISTCTB = 901"), 1);
    const auto plano = con.ExecuteQuery("SELECT CONTACTB, NATURIMOB, TAXAENCARGO FROM PLANOESPEC WHERE "
                                        "CODIGOEMPRESA = 2 ORDER BY 1");
    // The four rows are titles 1 and 2 and accounts 1101 and 2201, so 2201 is at index 3. Neither
    // 3999, which has no entries, nor the version 2 row arrives.
    ASSERT_EQ(plano->RecordCount(), 4u) << mensagens;
    EXPECT_EQ(plano->Valor(3, 0).AsInt(), 2201);
    // Staging holds 5 and 9 for these two columns; the imported account has 1 and 0 instead.
    EXPECT_EQ(plano->Valor(3, 1).AsInt(), 1);
    EXPECT_EQ(plano->Valor(3, 2).AsDecimal().Rescale(2).ToString(), "0.00");
    EXPECT_EQ(Lctos(),
              (std::vector<std::string>{"5001 / 7.00", "5001 1101/2201 100.00", "5002 2201/1101 50.00"}));
    // LCTOGER holds the generated entry key, so the join is needed to get back to the staging
    // number kept in NUMERODCTO.
    const auto ger =
        con.ExecuteQuery("SELECT G.CHAVELCTOCTB, L.NUMERODCTO FROM LCTOGER G JOIN LCTOCTB L ON "
                         "L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB");
    ASSERT_EQ(ger->RecordCount(), 1u) << mensagens;
    EXPECT_EQ(ger->Valor(0, 1).AsString(), "5001");
    ConferirSaldos();
    // Taken before the second run, to show later that the changed entry was updated in place.
    // CHAVEORIGEM is "OL" plus the staging key, which tells it apart from the typed entry with the
    // same document number.
    const auto chave5001 = Contar("SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CHAVEORIGEM = 'OL5001'");

    con.ExecuteDirect("UPDATE RES_CON_SPED_LANCAMENTOS SET VALORLCTOCTB = 120 WHERE CHAVELCTOCTB = 5001");
    Lancamento(5003, "2024-03-01", 1101, 2201, "30.00");
    ASSERT_EQ(Importar("3"), "");
    EXPECT_TRUE(Contem("Concluído")) << mensagens;
    // The changed entry, the one already as staged and the new one each count.
    EXPECT_TRUE(Contem("Linha alteradas: 3")) << mensagens;
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"5001 / 7.00", "5001 1101/2201 120.00",
                                                 "5002 2201/1101 50.00", "5003 1101/2201 30.00"}));
    EXPECT_EQ(Contar("SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CHAVEORIGEM = 'OL5001'"), chave5001);
    ConferirSaldos();

    // Opening balances on the full key: a second run updates the one row.
    con.ExecuteDirect("INSERT INTO RES_CON_SPED_SALDOFINAL VALUES (2, 1, 1, 1101, '2024-01-01', 1, 500)");
    ASSERT_EQ(Importar("4"), "");
    ASSERT_EQ(Importar("4"), "");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 2"), 1) << mensagens;
}

// The rows are written a page of 5,000 at a time: an entry past the first page gets its own key, its
// managerial line finds it, and a second run matches every entry again.
TEST_F(IntegracaoOlvarnCTBTest, LancamentosAlemDeUmaPagina) {
    fw::ExecutarSQLDireto(
        con,
        "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < 5000) INSERT INTO "
        "RES_CON_SPED_LANCAMENTOS (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) SELECT 2, 6001 + I, 1, '2024-05-02', 1101, "
        "2201, 901, 'x', 1 + I % 7 FROM SEQ");
    // 11000 is the last staged entry by key and by date, so its line has to find an entry beyond
    // the first page.
    con.ExecuteDirect("INSERT INTO RES_CON_SPED_LANCTCENCUS VALUES (2, 11000, 1, 10, 1101, '2024-05-02', 4)");
    // Fingerprint of the imported entries: rows, distinct keys, distinct origins and the sum of
    // the keys. Equal counts rule out shared or null keys and origins, and an unchanged sum shows
    // that a second run gave out no new keys.
    const auto chaves = [&] {
        return fmt::format("{} {} {} {}", Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 2"),
                           Contar("SELECT COUNT(DISTINCT CHAVELCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 2"),
                           Contar("SELECT COUNT(DISTINCT CHAVEORIGEM) FROM LCTOCTB WHERE CODIGOEMPRESA = 2"),
                           Contar("SELECT SUM(CHAVELCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 2"));
    };
    ASSERT_EQ(Importar("12356"), "");
    EXPECT_TRUE(Contem("Concluído")) << mensagens;
    // The values cycle through 1 to 7: 714 full cycles of 28 make 19992, the last two rows add 1
    // and 2, and the SetUp entries add 150, which gives 20145.
    EXPECT_EQ(con.ExecuteQuery("SELECT SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 2")
                  ->Valor(0, 0)
                  .AsDecimal()
                  .Rescale(2)
                  .ToString(),
              "20145.00");
    const auto primeira = chaves();
    // Only the counts are fixed here, because the sum depends on the keys generated.
    EXPECT_TRUE(primeira.starts_with("5002 5002 5002 ")) << primeira;
    const auto ger =
        con.ExecuteQuery("SELECT L.NUMERODCTO FROM LCTOGER G JOIN LCTOCTB L ON L.CODIGOEMPRESA = "
                         "G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB ORDER BY 1");
    ASSERT_EQ(ger->RecordCount(), 2u) << mensagens;
    // NUMERODCTO sorts as text, so "11000" comes before "5001".
    EXPECT_EQ(ger->Valor(1, 0).AsString(), "5001");
    EXPECT_EQ(ger->Valor(0, 0).AsString(), "11000");
    ConferirSaldos();

    ASSERT_EQ(Importar("3"), "");
    // Unchanged entries count as well, so the total is every staged entry.
    EXPECT_TRUE(Contem("Linha alteradas: 5002")) << mensagens;
    EXPECT_EQ(chaves(), primeira);
    ConferirSaldos();
}

// The user may only reach company 1 while all staged entries belong to company 2. The run ends
// without an error and writes nothing, not even history 901, which is counted here without a
// company filter.
TEST_F(IntegracaoOlvarnCTBTest, EmpresaDoStagingForaDoAcessoDoUsuario) {
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    ASSERT_EQ(Importar("12356"), "");
    EXPECT_TRUE(Contem("Nada foi feito.")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM HISTORICOCTB WHERE CODIGOHISTCTB = 901"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2"), 0);
}

TEST_F(IntegracaoOlvarnCTBTest, TabelasTemporariasESoGerar) {
    pasta.Criar("vorn.ini", "[Vorn]\nUsoInterno=1\n");
    // With pCriarTemp "1" the two entries land in TMPLCTOCTB, while the real entry and chart
    // tables stay empty.
    ASSERT_EQ(Importar("123", "1"), "");
    EXPECT_TRUE(Contem("Concluído")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2"), 0);
    EXPECT_EQ(Lctos("TMPLCTOCTB").size(), 2u) << mensagens;
    // With "2" the messages name the staging table and give no count of changed rows, and LCTOCTB
    // is still empty.
    ASSERT_EQ(Importar("123", "2"), "");
    EXPECT_TRUE(Contem("Concluído")) << mensagens;
    EXPECT_FALSE(Contem("Linha alteradas")) << mensagens;
    EXPECT_TRUE(Contem("RES_CON_SPED_LANCAMENTOS")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 0);
    // A period without staging rows says so.
    pasta.Criar("vorn.ini", "");
    // Built by hand because Importar always asks for 2024. An exception here is not caught and
    // fails the test, and the messages come from p because mensagens still holds those of the
    // previous run.
    auto dm = fw::CriarDMNovo("TFendoDPIntegracaoOlvarnCTB");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Param("pVersaoPlano").SetValue("1");
    p.Param("pDataInicial").SetValue("01/01/2030");
    p.Param("pDataFinal").SetValue("31/12/2030");
    p.Param("pTipo").SetValue("36");
    p.Executar();
    EXPECT_NE(p.GetMsgTreeLista().ParaTexto().find("Nenhum registro encontrado nas tabelas de origem"),
              std::string::npos)
        << p.GetMsgTreeLista().ParaTexto();
}

} // namespace
} // namespace vorn
