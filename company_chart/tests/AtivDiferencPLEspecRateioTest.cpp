// The activity shares of an account: at most 100 in all, read from the database, also when two sessions save
// the same account at once.

#include "company_chart/MensagensRegistrosPlano.h"
#include "company_chart/VornDMAtivDiferencPLEspecRateio_U.h"
#include "company_chart/tests/BaseConsultasPlano.h"
#include "framework/base/Decimal.h"
#include "framework/messages/Excecoes.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace fw::teste {
namespace {

using vorn::TVornDMAtivDiferencPLEspecRateio;
namespace msg = vorn::msg;

// Company 1 gets activities 1 to 3 and accounts 10 and 11, with no shares stored. The tests count
// on activity 9 not existing and on account 11 starting empty.
class AtivDiferencPLEspecRateioTest : public BaseConsultasPlano {
protected:
    void SetUp() override {
        BaseConsultasPlano::SetUp();
        // The tables must exist before the inserts below.
        GarantirEsquema(con, {*RegistroEsquema::Instancia().Achar("ATIVDIFERENC"),
                              *RegistroEsquema::Instancia().Achar("ATIVDIFERENCPLESPECRATEIO")});
        for (int atividade : {1, 2, 3})
            Sql("INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF) VALUES (1, :pA, :pD)",
                {Variant(atividade), Variant("Atividade " + std::to_string(atividade))});
        Conta(1, 10, 2, "3.1.01", "Receita de vendas");
        Conta(1, 11, 2, "3.1.02", "Receita de serviços");
    }

    TVornDMAtivDiferencPLEspecRateio& Tela() {
        auto& dm = CriarDMComo<TVornDMAtivDiferencPLEspecRateio>("TVornDMAtivDiferencPLEspecRateio");
        dm.Abrir();
        return dm;
    }

    // Leaves the new row open in the dataset; the caller posts it, so a refusal raised by Post
    // falls where the caller can catch it.
    static void Preencher(TVornDMAtivDiferencPLEspecRateio& tela, std::int64_t conta, int atividade,
                          const char* percentual) {
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(1);
        ds.FieldByName("CONTACTB").SetValue(conta);
        ds.FieldByName("CODIGOATIVDIF").SetValue(atividade);
        ds.FieldByName("PERCENTUAL").SetValue(Variant(Decimal::Parse(percentual)));
    }

    // Runs an insert (`novo`) or an edit of the stored share; the refusal "CAMPO: texto", empty when saved.
    std::string Gravar(std::int64_t conta, int atividade, const char* percentual, bool novo) {
        auto& tela = Tela();
        auto& ds = tela.CDS();
        if (novo) {
            Preencher(tela, conta, atividade, percentual);
        } else {
            // An edit needs a share saved by an earlier step; if it is not found, the test reports
            // it here.
            EXPECT_TRUE(ds.Locate("CONTACTB;CODIGOATIVDIF", {Variant(conta), Variant(atividade)}));
            ds.Edit();
            ds.FieldByName("PERCENTUAL").SetValue(Variant(Decimal::Parse(percentual)));
        }
        // Post and Salvar share the block because a refusal from either counts as the answer. Only
        // EnField is turned into text; any other exception fails the test.
        try {
            ds.Post();
            tela.Salvar();
            return {};
        } catch (const EnField& e) {
            // Drops the refused change so that it does not stay pending in the dataset.
            ds.Cancel();
            return e.Campo() + ": " + e.what();
        }
    }

    // Reads the table by SQL and not through the dataset, so it shows what was really saved. Two
    // decimals make the texts comparable: 60 reads as "60.00", and a missing share as an empty
    // text.
    std::string Gravado(std::int64_t conta, int atividade) {
        const auto v =
            sessao.SQL().PegarValorCampo("ATIVDIFERENCPLESPECRATEIO", "PERCENTUAL",
                                         "CODIGOEMPRESA = 1 AND CONTACTB = :pC AND CODIGOATIVDIF = :pA",
                                         {Variant(conta), Variant(atividade)});
        return v.IsNull() ? "" : v.AsDecimal().Rescale(2).ToString();
    }
};

TEST_F(AtivDiferencPLEspecRateioTest, PartesDaContaNaoPassamDeCem) {
    const std::string jaRateada = "PERCENTUAL: " + std::string(msg::VornSAtividadeContaJaRateada);
    const std::string acima = "PERCENTUAL: " + std::string(msg::VornSAtividadeRateioAcimaDeCem);
    struct Caso {
        const char* nome;
        std::int64_t conta;
        int atividade;
        const char* percentual;
        bool novo;
        std::string erro;
        const char* gravado; // the activity's stored share afterwards
    };
    // The steps build on each other and must keep their order. 60 + 40 fills account 10, so a
    // further 0.01 is refused as already shared out. Changing 40 to 45 would give 105 and is
    // refused, while 40 to 40 passes because the stored share is replaced and not added. At 39.99
    // the total is 99.99, so 0.01 fits exactly. On account 11, 120 is too much on its own.
    const Caso casos[] = {
        {"60 da primeira", 10, 1, "60", true, "", "60.00"},
        {"40 da segunda", 10, 2, "40", true, "", "40.00"},
        {"0,01 com a conta em 100", 10, 3, "0.01", true, jaRateada, ""},
        {"de 40 para 45", 10, 2, "45", false, acima, "40.00"},
        {"de 40 para 40", 10, 2, "40", false, "", "40.00"},
        {"de 40 para 39,99", 10, 2, "39.99", false, "", "39.99"},
        {"0,01 completa 100", 10, 3, "0.01", true, "", "0.01"},
        {"120 numa conta sem partes", 11, 1, "120", true, acima, ""},
        {"atividade que a empresa não tem", 11, 9, "10", true,
         "CODIGOATIVDIF: " + std::string(msg::VornSAtividadeNaoCadastrada), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Gravar(c.conta, c.atividade, c.percentual, c.novo), c.erro);
        // Checked after refusals too: a save that reported an error but still wrote would fail
        // here.
        EXPECT_EQ(Gravado(c.conta, c.atividade), c.gravado);
    }
}

// Two sessions on their own connections save shares of the same account at once: the one that saves second
// waits for the first to end and then counts what it saved.
TEST_F(AtivDiferencPLEspecRateioTest, DuasSessoesAoMesmoTempoNaoPassamDeCem) {
    Sessao outra{banco.Conectar()};
    outra.Selecao().SetParam("CodigoEmpresa", Variant(1));
    // The module is created while the second session is in scope, but its owner is kept outside
    // the lambda so that it outlives that scope.
    auto donoOutra = [&] {
        EscopoSessao e{outra};
        return CriarDMNovo("TVornDMAtivDiferencPLEspecRateio");
    }();
    auto& segunda = dynamic_cast<TVornDMAtivDiferencPLEspecRateio&>(*donoOutra);
    {
        EscopoSessao e{outra};
        segunda.Abrir();
        // The 50 is only posted to the dataset for now; it reaches the database when the thread
        // calls Salvar.
        Preencher(segunda, 10, 2, "50");
        segunda.CDS().Post();
    }
    const bool postgres = banco.EhPostgres();
    std::int64_t pidOutra = 0;
    // Asked now, because the second connection will be busy inside Salvar when the number is
    // needed.
    if (postgres)
        pidOutra = ExecutarSQL(outra.GetConexao(), "SELECT pg_backend_pid()")->Valor(0, 0).AsInt64();

    // The first session saves inside a transaction it keeps open.
    con.StartTransaction();
    auto& primeira = Tela();
    Preencher(primeira, 10, 1, "60");
    primeira.CDS().Post();
    primeira.Salvar();

    std::atomic<bool> terminou{false};
    std::optional<std::string> erro;
    // An exception leaving the thread would end the whole program, so the thread keeps it as text
    // for the check after join.
    std::thread salvar([&] {
        EscopoSessao e{outra};
        try {
            segunda.Salvar();
        } catch (const EnField& ex) {
            erro = ex.Campo() + ": " + ex.what();
        } catch (const std::exception& ex) {
            erro = std::string("outro erro: ") + ex.what();
        }
        terminou = true;
    });
    // On PostgreSQL, go on once the second save waits for a lock (or has ended); on SQLite it cannot write
    // before the first transaction ends.
    if (postgres) {
        // Needs a connection of its own: the first holds the open transaction and the second is
        // the one being watched.
        auto observador = banco.Conectar();
        // `terminou` ends the wait if the second save finishes without ever blocking; otherwise
        // the loop would run forever.
        while (
            !terminou &&
            ExecutarSQL(*observador,
                        "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p AND wait_event_type = 'Lock'",
                        {Variant(pidOutra)})
                    ->Valor(0, 0)
                    .AsInt64() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Ends the first transaction, which lets the waiting save go on and count the stored 60.
    con.Commit();
    salvar.join();
    // 60 + 50 is 110, so the second save must be refused. Had it gone through, `erro` would hold
    // no value and the comparison would fail.
    EXPECT_EQ(erro, "PERCENTUAL: " + std::string(msg::VornSAtividadeRateioAcimaDeCem));
    EXPECT_EQ(Gravado(10, 1), "60.00");
    EXPECT_EQ(Gravado(10, 2), "");
    // The second module is destroyed under its own session, while that session still exists.
    EscopoSessao e{outra};
    donoOutra.reset();
}

} // namespace
} // namespace fw::teste
