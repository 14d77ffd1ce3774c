// The programmed-entry controller: loading a programmed entry line by line into the entry row, and
// replicating a posted entry over a period.

#include "framework/accounting/TnUtilControleLctoPadrao.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// Gives each test its own database, session and in-memory entry dataset. The tests share the route
// but no rows: Controle points the controller at the dataset, the test appends a row, and Linha
// turns the loaded row into text for comparison.
class TnUtilControleLctoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(sessao.GetConexao(), {*RegistroEsquema::Instancia().Achar("TABLCTOCTBPROGESPECDET")});
        // Programmed entry 5001 of company 1: a debit of rent in establishment 3, then its credit without an
        // establishment of its own. Company 2 has a 5001 of its own.
        struct Linha {
            int empresa, seq;
            std::int64_t deb, cred;
            const char* compl_;
            const char* valor;
            int estab;
        };
        // Sequence 2 is inserted before sequence 1, so a load that followed insertion order
        // instead of SEQUENCIA would fail. A zero account or establishment in this list is stored
        // as null, which is how the credit line comes to have no establishment.
        for (const auto& l :
             {Linha{1, 2, 0, 210, "Aluguel", "1500.00", 0}, Linha{1, 1, 110, 0, "Aluguel", "1500.00", 3},
              Linha{2, 1, 9, 8, "Outra", "1.00", 0}})
            ExecutarSQLDireto(
                sessao.GetConexao(),
                "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, "
                "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CODIGOESTAB) "
                "VALUES (:pE, 5001, :pS, :pD, :pC, 12, :pCompl, :pV, :pF)",
                {l.empresa, l.seq, l.deb ? Variant(l.deb) : Variant(), l.cred ? Variant(l.cred) : Variant(),
                 l.compl_, Decimal::Parse(l.valor), l.estab ? Variant(l.estab) : Variant()});
        // Only text fields get a length (300) and only the value gets a precision and scale (18
        // and 2); the other types take 0 and -1.
        for (const auto& [nome, tipo] :
             std::vector<std::pair<const char*, TipoCampo>>{{"CODIGOEMPRESA", TipoCampo::Smallint},
                                                            {"CHAVELCTOCTB", TipoCampo::Largeint},
                                                            {"CODIGOLCTOPROG", TipoCampo::Integer},
                                                            {"CODIGOESTAB", TipoCampo::Smallint},
                                                            {"DATALCTOCTB", TipoCampo::Date},
                                                            {"CONTACTBDEB", TipoCampo::Largeint},
                                                            {"CONTACTBCRED", TipoCampo::Largeint},
                                                            {"CODIGOHISTCTB", TipoCampo::Integer},
                                                            {"COMPLHIST", TipoCampo::String},
                                                            {"VALORLCTOCTB", TipoCampo::FMTBcd},
                                                            {"TIPOLANCAMENTO", TipoCampo::String},
                                                            {"CODIGOLOTECTB", TipoCampo::Integer},
                                                            {"NUMERODCTO", TipoCampo::String},
                                                            {"TRANSCTB", TipoCampo::Largeint}})
            lctos.AddField(nome, tipo,
                           tipo == TipoCampo::String   ? 300
                           : tipo == TipoCampo::FMTBcd ? 18
                                                       : 0,
                           tipo == TipoCampo::FMTBcd ? 2 : -1);
        lctos.CreateDataSet();
    }
    // Returns the controller that ControleLctoPadrao() also hands out, so a reference taken
    // earlier sees these settings. ErrosAoCarregar relies on that.
    TnUtilControleLctoPadrao& Controle(int empresa) {
        auto& c = ControleLctoPadrao();
        c.SetCodigoEmpresa(empresa);
        c.SetCodigoLctoProg(5001);
        c.SetCdsLctoProg(lctos);
        return c;
    }
    std::string Linha() {
        std::string r;
        for (const char* campo :
             {"CODIGOLCTOPROG", "CODIGOESTAB", "CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB"})
            r +=
                (lctos.FieldByName(campo).IsNull() ? std::string("-") : lctos.FieldByName(campo).AsString()) +
                " ";
        return r;
    }

    // Declaration order matters: the session needs the database and the scope needs the session.
    // Destruction runs in reverse, so the scope ends first and the database goes after the
    // session.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    TnClientDataSet lctos{"lctos"};
};

// The screen loads line 1 on the first row; while the sequence runs each new row takes the next line.
TEST_F(TnUtilControleLctoPadraoTest, CarregaLinhaALinha) {
    auto& c = Controle(1);
    // Nothing has been loaded yet, so no sequence is running.
    EXPECT_FALSE(c.VerificarSequencia());
    struct Passo {
        std::string linha;
        bool sequencia;
    };
    for (const auto& p : {Passo{"5001 3 110 - 1500.00 ", true}, Passo{"5001 1 - 210 1500.00 ", false},
                          Passo{"5001 3 110 - 1500.00 ", true}}) {
        lctos.Append();
        // Must come before the load, because the load replaces it only when the line has an
        // establishment.
        lctos.FieldByName("CODIGOESTAB").SetValue(1); // the selection's establishment
        c.VerificarCarregarDados();
        EXPECT_EQ(Linha(), p.linha);
        EXPECT_EQ(lctos.FieldByName("COMPLHIST").AsString(), "Aluguel");
        EXPECT_EQ(c.VerificarSequencia(), p.sequencia);
        lctos.Post();
    }
    // Another company's programmed entry of the same code starts from its own line 1.
    c.SetCodigoEmpresa(2);
    lctos.Append();
    c.VerificarCarregarDados();
    EXPECT_EQ(Linha(), "5001 - 9 8 1.00 ");
    lctos.Cancel();

    c.SetCodigoEmpresa(1);
    lctos.Append();
    c.VerificarCarregarDados();
    // Forgets the load just made: no sequence is pending and the line counter is back at 1,
    // although company 1 has a second line.
    c.LimparChaveOld();
    EXPECT_FALSE(c.VerificarSequencia());
    EXPECT_EQ(c.GetLinha(), 1);
    lctos.Cancel();
}

// A load fails with ENError both when no dataset was given and when the programmed entry has no
// lines, as with 9999, which SetUp does not insert.
TEST_F(TnUtilControleLctoPadraoTest, ErrosAoCarregar) {
    auto& c = ControleLctoPadrao();
    EXPECT_THROW(c.VerificarCarregarDados(), ENError); // no dataset
    Controle(1).SetCodigoLctoProg(9999);
    lctos.Append();
    EXPECT_THROW(c.VerificarCarregarDados(), ENError);
    // A failed load must not leave a sequence running, or the next row would try to continue it.
    EXPECT_FALSE(c.VerificarSequencia());
}

// Posts one entry dated 15/01/2024 per case and lets the after-post event create the replicas.
// They are posted to the same dataset, so the event fires again for each of them while the first
// call is still running.
TEST_F(TnUtilControleLctoPadraoTest, ReplicaNoPeriodo) {
    struct Caso {
        const char* nome;
        bool lancaProg;
        // An empty dia means that the replicas take the day of the posted entry, here the 15th.
        Data ini, fim, dia;
        std::vector<std::string> datas; // the replicas
    };
    // The month of the posted entry gets no replica, so January is skipped. With day 31, February
    // 2024 is clamped to 29, but March returns to 31 instead of staying at 29. The end date is
    // included: a period to 15/03 still yields 15/03/2024.
    for (const auto& c : {
             Caso{"each month on the 31st, clamped to the month end",
                  true,
                  Data(2024, 1, 1),
                  Data(2024, 4, 30),
                  Data(2024, 1, 31),
                  {"29/02/2024", "31/03/2024", "30/04/2024"}},
             Caso{"the posted entry's day",
                  true,
                  Data(2024, 1, 1),
                  Data(2024, 3, 15),
                  Data(),
                  {"15/02/2024", "15/03/2024"}},
             Caso{"the posted entry's own month only",
                  true,
                  Data(2024, 1, 15),
                  Data(2024, 1, 15),
                  Data(2024, 1, 15),
                  {}},
             Caso{"posting programmed entries off", false, Data(2024, 1, 1), Data(2024, 4, 30), Data(), {}},
             Caso{"no period", true, Data(), Data(), Data(), {}},
         }) {
        SCOPED_TRACE(c.nome);
        // The dataset and the controller outlive each case, so the rows are cleared and every
        // setting is given again.
        lctos.EmptyDataSet();
        auto& ctrl = Controle(1);
        ctrl.SetLancaProg(c.lancaProg);
        ctrl.SetGerarPeriodo(false);
        ctrl.SetDataIni(c.ini);
        ctrl.SetDataFim(c.fim);
        ctrl.SetDataLanc(c.dia);
        // With establishment 0 the replicas keep the 3 of the posted row. The lot and the document
        // number are not on that row, so the replicas can only get them from the controller.
        ctrl.SetCodigoEstab(0);
        ctrl.SetCodigoLote("7");
        ctrl.SetTipoLcto("");
        ctrl.SetNumeroDocumento("NF 10");
        // The screen's after-post hands every posted row back, as the entry module does.
        int chamadas = 0;
        // The handler holds references to locals of this loop pass, so it is removed from the
        // dataset before they go out of scope.
        lctos.SetEvento(Evento::AfterPost, [&](TnClientDataSet&) {
            ++chamadas;
            ctrl.GerarLancamentosPeriodo();
        });
        lctos.Append();
        for (const auto& [campo, valor] :
             std::vector<std::pair<const char*, Variant>>{{"CODIGOEMPRESA", 1},
                                                          {"CHAVELCTOCTB", 40},
                                                          {"CODIGOLCTOPROG", 5001},
                                                          {"CODIGOESTAB", 3},
                                                          {"DATALCTOCTB", Data(2024, 1, 15)},
                                                          {"CONTACTBDEB", 110},
                                                          {"VALORLCTOCTB", Decimal(1500)},
                                                          {"TIPOLANCAMENTO", "LN"},
                                                          {"TRANSCTB", 9}})
            lctos.FieldByName(campo).SetValue(valor);
        // All replicas are created inside this call, through the event.
        lctos.Post();
        lctos.SetEvento(Evento::AfterPost, {});

        EXPECT_EQ(lctos.RecordCount(), static_cast<int>(c.datas.size()) + 1);
        // One call per row, replicas included. The calls made for replicas must add nothing,
        // otherwise the count would grow past the expected dates.
        EXPECT_EQ(chamadas, lctos.RecordCount());
        std::vector<std::string> datas;
        lctos.First();
        // Starts with Next to skip the first row, which is the posted entry itself.
        for (lctos.Next(); !lctos.Eof(); lctos.Next()) {
            datas.push_back(lctos.FieldByName("DATALCTOCTB").AsData().ToString());
            // A replica is a new entry: carrying over key 40 or transaction 9 would tie it to the
            // entry it was copied from.
            EXPECT_TRUE(lctos.FieldByName("CHAVELCTOCTB").IsNull());
            EXPECT_TRUE(lctos.FieldByName("TRANSCTB").IsNull());
            EXPECT_EQ(lctos.FieldByName("CODIGOESTAB").AsInteger(), 3);
            EXPECT_EQ(lctos.FieldByName("CODIGOLOTECTB").AsInteger(), 7);
            EXPECT_EQ(lctos.FieldByName("NUMERODCTO").AsString(), "NF 10");
            EXPECT_EQ(lctos.FieldByName("TIPOLANCAMENTO").AsString(), "LN");
            EXPECT_EQ(lctos.FieldByName("VALORLCTOCTB").AsDecimal(), Decimal(1500));
            EXPECT_EQ(lctos.FieldByName("CODIGOLCTOPROG").AsInteger(), 5001);
        }
        EXPECT_EQ(datas, c.datas);
    }
}

} // namespace
} // namespace fw
