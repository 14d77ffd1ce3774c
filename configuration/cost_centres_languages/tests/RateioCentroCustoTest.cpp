// Accounts distributed over cost centres, over a real database: the accounts registered for distribution,
// the distribution rules in their order and on their own fields, and the 100 % ceiling counted with the
// rows already saved, the rows on screen and the rows another screen saved meanwhile, typed or imported.

#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/VornDMPlEspecCenCus_U.h"
#include "configuration/cost_centres_languages/VornDMRatCentroCusto_U.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

using fw::teste::EsperarErroCampo;

std::string Excedido(const char* livre) {
    return std::string(msg::VornSRatCenCustoValConta) + livre;
}

// Company 1 uses cost centres; company 2 does not. Accounts 11 (1.01) and 30 (3) are registered for
// distribution; cost centre 100 is synthetic, 101 to 103 analytic.
class RateioCentroCustoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1'), (2, '0')");
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 1, "1"},
                 {11, 1, "1.01"},
                 {12, 1, "1.01.02"},
                 {13, 2, "1.01.02.001"},
                 {14, 1, "1.02"},
                 {15, 2, "1.02.001"},
                 {30, 1, "3"},
                 {31, 1, "3.01"},
                 {32, 2, "3.01.001"},
             })
            for (int empresa : {1, 2})
                fw::ExecutarSQLDireto(
                    con,
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                    "DESCRCONTA) VALUES (:e, :c, :t, :cl, :d)",
                    {empresa, conta, tipo, classif, std::string("Conta ") + classif});
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 11), (1, 30)");
        for (const auto& [centro, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {100, 1, "1"}, {101, 2, "1.01"}, {102, 2, "1.02"}, {103, 2, "1.03"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :cl, 'Centro')",
                {centro, tipo, classif});
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    template <class T> T& Tela(const char* classe, const std::string& tag = "1") {
        auto& dm = dynamic_cast<T&>(fw::CriarDM(classe, nullptr, tag));
        dm.Abrir();
        return dm;
    }
    TVornDMRatCentroCusto& Rateio(const std::string& tag = "1") {
        return Tela<TVornDMRatCentroCusto>("TVornDMRatCentroCusto", tag);
    }

    static void Inserir(fw::TnDMClientDataSet& dm, int conta, int centro, const char* percentual) {
        auto& ds = dm.CDS();
        ds.Insert();
        ds.FieldByName("CONTACTB").SetValue(Variant(conta));
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(centro));
        ds.FieldByName("PERCRATEIO").SetValue(Variant(Decimal::Parse(percentual)));
    }

    void Gravar(int conta, int centro, const char* percentual) {
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                              "PERCRATEIO) VALUES (1, :c, :cc, :p)",
                              {conta, centro, Decimal::Parse(percentual)});
    }

    // The saved percentages of the account by cost centre, as text with two decimals.
    std::map<int, std::string> Gravados(int conta) {
        std::map<int, std::string> gravados;
        const auto rs = fw::ExecutarSQL(con,
                                        "SELECT CODIGOCENTROCUSTO, PERCRATEIO FROM RATCENTROCUSTO WHERE "
                                        "CODIGOEMPRESA = 1 AND CONTACTB = :c",
                                        {conta});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            gravados[rs->Valor(i, 0).AsInt()] = fw::RoundValor(rs->Valor(i, 1).AsDecimal()).ToString();
        return gravados;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(RateioCentroCustoTest, RegrasDaDistribuicaoNaOrdemECadaUmaEmSeuCampo) {
    struct Caso {
        int conta;
        int centro;
        const char* percentual;
        const char* campo;
        std::string_view mensagem;
    };
    const Caso casos[] = {
        {999, 101, "10", "CONTACTB", msg::VornSRatContaCtbInvalida},
        // 1.02.001 lies under no registered account; 1.01.02 does, but is synthetic.
        {15, 101, "10", "CONTACTB", msg::VornSRatCenCustoRelGrupo},
        {12, 101, "10", "CONTACTB", msg::VornSTipoContaInvalida},
        {13, 100, "10", "CODIGOCENTROCUSTO", msg::VornSTipoCentroCustoSintetico},
        {13, 999, "10", "CODIGOCENTROCUSTO", msg::VornSCodigoCentroCustoInvalido},
        {13, 101, "0", "PERCRATEIO", msg::VornSRatCenCustoValPerc},
        {13, 101, "100.00000001", "PERCRATEIO", msg::VornSRatCenCustoValPerc},
        {32, 101, "-5", "PERCRATEIO", msg::VornSRatCenCustoValPerc},
        // The account's error comes before the cost centre's and the percentage's.
        {15, 100, "0", "CONTACTB", msg::VornSRatCenCustoRelGrupo},
    };
    auto& dm = Rateio();
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.conta << " " << c.centro << " " << c.percentual);
        Inserir(dm, c.conta, c.centro, c.percentual);
        EsperarErroCampo([&] { dm.CDS().Post(); }, c.campo, std::string(c.mensagem));
        dm.CDS().Cancel();
    }
    // Both ends of the range pass; each account under a registered one is accepted.
    Inserir(dm, 13, 101, "100");
    dm.CDS().Post();
    Inserir(dm, 32, 102, "0.01");
    dm.CDS().Post();
    dm.Salvar();
    EXPECT_EQ(Gravados(13), (std::map<int, std::string>{{101, "100.00"}}));
    EXPECT_EQ(Gravados(32), (std::map<int, std::string>{{102, "0.01"}}));
}

// The ceiling counts the account's rows saved before the screen opened, typed or imported alike.
TEST_F(RateioCentroCustoTest, TotalDeCemAceitoEAcimaRecusadoComOsGravados) {
    struct Caso {
        std::vector<std::pair<int, const char*>> gravados;
        int centro;
        const char* percentual;
        const char* livre; // nullptr: accepted
    };
    const Caso casos[] = {
        {{{101, "60"}}, 102, "40", nullptr},
        {{{101, "60"}}, 102, "40.01", "40,00"},
        {{{101, "99.99"}}, 102, "0.01", nullptr},
        {{{101, "99.99"}}, 102, "0.02", "0,01"},
        {{{101, "60"}, {102, "40"}}, 103, "0.01", "0,00"},
        {{{101, "33.33"}, {102, "33.33"}}, 103, "33.34", nullptr},
        {{{101, "33.33"}, {102, "33.33"}}, 103, "33.35", "33,34"},
        {{}, 101, "100", nullptr},
    };
    for (const bool importacao : {false, true})
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << (importacao ? "importação " : "digitação ") << c.percentual);
            con.ExecuteDirect("DELETE FROM RATCENTROCUSTO");
            for (const auto& [centro, percentual] : c.gravados)
                Gravar(13, centro, percentual);
            fw::DestruirDM("TVornDMRatCentroCusto", "1");
            auto& dm = Rateio();
            dm.SetImportacao(importacao);
            // Only the rows of another account are on screen: the account's are read from the database.
            dm.FetchRegistros("t_t.CONTACTB = 32");
            Inserir(dm, 13, c.centro, c.percentual);
            if (c.livre) {
                EsperarErroCampo([&] { dm.CDS().Post(); }, "PERCRATEIO", Excedido(c.livre));
                dm.CDS().Cancel();
                continue;
            }
            dm.CDS().Post();
            dm.Salvar();
            Decimal total;
            for (const auto& [centro, texto] : Gravados(13))
                total += Decimal::Parse(texto);
            EXPECT_EQ(total, Decimal(100)) << c.percentual;
        }
}

// The rows on screen not saved yet count with the saved ones; editing a row counts its new value only.
TEST_F(RateioCentroCustoTest, LinhasDaTelaEEdicaoContamNoTotal) {
    auto& dm = Rateio();
    auto& ds = dm.CDS();
    Inserir(dm, 13, 101, "60");
    ds.Post();
    Inserir(dm, 13, 102, "40");
    ds.Post();
    EXPECT_EQ(dm.TotalConta(), Decimal(100));
    Inserir(dm, 13, 103, "0.01");
    EsperarErroCampo([&] { ds.Post(); }, "PERCRATEIO", Excedido("0,00"));
    ds.Cancel();
    dm.Salvar();

    ASSERT_TRUE(ds.Locate("CONTACTB;CODIGOCENTROCUSTO", {Variant(13), Variant(101)}));
    ds.Edit();
    ds.FieldByName("PERCRATEIO").SetValue(Variant(Decimal(70)));
    EsperarErroCampo([&] { ds.Post(); }, "PERCRATEIO", Excedido("60,00"));
    ds.FieldByName("PERCRATEIO").SetValue(Variant(Decimal(60)));
    ds.Post();

    // A row deleted on screen frees its share before the save.
    dialogos->Responder("TVornDMRatCentroCusto.ConfirmarExclusao", 0);
    ASSERT_TRUE(ds.Locate("CONTACTB;CODIGOCENTROCUSTO", {Variant(13), Variant(102)}));
    ds.Delete();
    Inserir(dm, 13, 103, "40");
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(Gravados(13), (std::map<int, std::string>{{101, "60.00"}, {103, "40.00"}}));
}

// Two screens each take 60 of the same account: the second save finds the first one's row and is undone.
TEST_F(RateioCentroCustoTest, SalvarRecusaOQueOutraTelaGravouAntes) {
    auto& primeira = Rateio("a");
    auto& segunda = Rateio("b");
    Inserir(primeira, 13, 101, "60");
    primeira.CDS().Post();
    Inserir(segunda, 13, 102, "60");
    segunda.CDS().Post();
    primeira.Salvar();
    EsperarErroCampo([&] { segunda.Salvar(); }, "PERCRATEIO", Excedido("40,00"));
    EXPECT_EQ(Gravados(13), (std::map<int, std::string>{{101, "60.00"}}));
    // The refused row stays on screen to be fixed.
    ASSERT_TRUE(segunda.CDS().Locate("CODIGOCENTROCUSTO", {Variant(102)}));
    segunda.CDS().Edit();
    segunda.CDS().FieldByName("PERCRATEIO").SetValue(Variant(Decimal(40)));
    segunda.CDS().Post();
    segunda.Salvar();
    EXPECT_EQ(Gravados(13), (std::map<int, std::string>{{101, "60.00"}, {102, "40.00"}}));
}

// Two sessions on their own connections save the same account at once: the one that saves second waits for
// the first to end and then counts what it saved.
TEST_F(RateioCentroCustoTest, DuasSessoesAoMesmoTempoNaoPassamDeCem) {
    fw::Sessao outra{banco.Conectar()};
    outra.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto donoOutra = [&] {
        fw::EscopoSessao e{outra};
        return fw::CriarDMNovo("TVornDMRatCentroCusto");
    }();
    auto& segunda = dynamic_cast<TVornDMRatCentroCusto&>(*donoOutra);
    {
        fw::EscopoSessao e{outra};
        segunda.Abrir();
        Inserir(segunda, 13, 102, "50");
        segunda.CDS().Post();
    }
    const bool postgres = banco.EhPostgres();
    std::int64_t pidOutra = 0;
    if (postgres)
        pidOutra = fw::ExecutarSQL(outra.GetConexao(), "SELECT pg_backend_pid()")->Valor(0, 0).AsInt64();

    // The first session saves inside a transaction it keeps open.
    con.StartTransaction();
    auto& primeira = Rateio();
    Inserir(primeira, 13, 101, "60");
    primeira.CDS().Post();
    primeira.Salvar();

    std::atomic<bool> terminou{false};
    std::optional<std::string> erro;
    std::thread salvar([&] {
        fw::EscopoSessao e{outra};
        try {
            segunda.Salvar();
        } catch (const fw::EnField& ex) {
            erro = ex.Campo() + ": " + ex.what();
        } catch (const std::exception& ex) {
            erro = std::string("outro erro: ") + ex.what();
        }
        terminou = true;
    });
    // On PostgreSQL, go on once the second save waits for a lock (or has ended, when nothing made it wait);
    // on SQLite it cannot write before the first transaction ends.
    if (postgres) {
        auto observador = banco.Conectar();
        while (!terminou &&
               fw::ExecutarSQL(
                   *observador,
                   "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p AND wait_event_type = 'Lock'",
                   {Variant(pidOutra)})
                       ->Valor(0, 0)
                       .AsInt64() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    con.Commit();
    salvar.join();
    EXPECT_EQ(erro, "PERCRATEIO: " + Excedido("40,00"));
    EXPECT_EQ(Gravados(13), (std::map<int, std::string>{{101, "60.00"}}));
    fw::EscopoSessao e{outra};
    donoOutra.reset();
}

TEST_F(RateioCentroCustoTest, PainelMostraOTotalDaConta) {
    Gravar(13, 101, "60");
    auto& dm = Rateio();
    auto& form = sessao.Servico<fw::FormulariosAbertos>().ShowForm(dm);
    dm.CDS().First();
    Inserir(dm, 13, 102, "15.5");
    dm.CDS().Post();
    EXPECT_EQ(form.StatusPanel(0), "Percentual de Rateio: 13 - Conta 1.01.02.001  75,50%");
    Inserir(dm, 32, 103, "10");
    EXPECT_EQ(form.StatusPanel(0), "");
    dm.CDS().Cancel();
}

TEST_F(RateioCentroCustoTest, ContasComDistribuicaoSaoSinteticasDeEmpresaComCentroDeCusto) {
    struct Caso {
        int empresa;
        int conta;
        std::string mensagem; // empty: accepted
    };
    const Caso casos[] = {
        {2, 31, std::string(msg::VornSEmpresaNaoUsaCentroCusto)},
        {1, 13, std::string(msg::VornSRelContaCenCustoValConta)},
        {1, 999, "Conta contábil 999 inexistente."},
        {1, 11, "Conta contábil 11 já cadastrada."},
        {1, 31, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.empresa << " " << c.conta);
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(c.empresa));
        auto& dm = Tela<TVornDMPlEspecCenCus>("TVornDMPlEspecCenCus", std::to_string(c.empresa));
        dm.CDS().Insert();
        dm.CDS().FieldByName("CONTACTB").SetValue(Variant(c.conta));
        if (!c.mensagem.empty()) {
            EsperarErroCampo([&] { dm.CDS().Post(); }, "CONTACTB", c.mensagem);
            dm.CDS().Cancel();
            continue;
        }
        dm.CDS().Post();
        dm.Salvar();
        EXPECT_TRUE(sessao.SQL().PegarTemRegistro("PLESPECCENCUS", "CONTACTB",
                                                  "CODIGOEMPRESA = 1 AND CONTACTB = 31"));
    }
}

} // namespace
} // namespace vorn
