// The managerial split of an opening balance: refusals of negative values and of cost centres that are not
// the company's analytic ones, the automatic origin and user, the totals panel as the split is saved, and the
// split typed as the detail of the accounting opening balance. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/VornDMImplSaldoGer_U.h"
#include "core/entry_utilities/balances/MensagensImplSaldo.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// Stands in the message slot of Gravar's result when nothing was refused; the field slot is then
// empty.
constexpr const char* kAceita = "aceita";
// One text covers four causes in the cases below: a synthetic centre, one of another company, one
// that does not exist and a code above 32 bits. It is compared whole, so any change of wording
// fails them.
constexpr const char* kSoAnaliticos = "São válidos apenas centros de custo do tipo analítico!";

// Company 1 has the analytic cost centres 11 and 12 and the synthetic 1; company 2 has the analytic 21. The
// accounting opening balance of account 10 (company 1, establishment 1, national currency, "LN") is 1,000.00.
class ImplSaldoGerTest : public ::testing::Test {
protected:
    // Rows, user and selection are all in place before dm.Abrir(), so each test starts from an
    // open module with no managerial parts stored.
    void SetUp() override {
        struct Centro {
            int empresa;
            std::int64_t codigo;
            int tipo;
            const char* classif;
        };
        // Centre 21 has the same type and classification as centre 11, so only its company can be
        // the reason it is refused.
        for (const auto& c : {Centro{1, 1, 1, "1"}, Centro{1, 11, 2, "1.01"}, Centro{1, 12, 2, "1.02"},
                              Centro{2, 21, 2, "1.01"}})
            Executar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                     "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, :t, :k, 'Centro')",
                     {Variant(c.empresa), Variant(c.codigo), Variant(c.tipo), Variant(c.classif)});
        Executar(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, DATAHORAIMPLSALDOCTB) VALUES (1, 1, 0, "
            "'LN', 10, :d, 1, 1000.00, 2, :h)",
            {Variant(fw::Data(2025, 12, 31)), Variant(fw::DataHora::Agora())});
        // OrigemEUsuarioDaLinha expects this code in CODIGOUSUARIO, a field that Gravar never
        // fills.
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7);
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
        dm.Abrir();
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // A part of account 10's balance; the refusal's field and text, or "aceita".
    std::pair<std::string, std::string> Gravar(std::int64_t centro, const char* valor, int empresa = 1) {
        auto& ds = dm.CDS();
        try {
            ds.Append();
            ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
            ds.FieldByName("CODIGOMOEDA").SetValue(Variant(0));
            ds.FieldByName("TIPOLANCAMENTO").SetValue(Variant("LN"));
            ds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{10}));
            ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(centro));
            ds.FieldByName("VALORSALDOGER").SetValue(Variant(Decimal::Parse(valor)));
            ds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            // The refusal can come from Post, with the row still being edited, or from Salvar,
            // with the row posted but not stored, so both states are undone. The same dm serves
            // the next case, which must not carry the refused row along. Only EnField is turned
            // into a result; another exception leaves Gravar and fails the test.
            ds.Cancel();
            ds.CancelUpdates();
            return {e.Campo(), e.what()};
        }
        return {"", kAceita};
    }

    // Counts the whole table without a company filter, so a row written under the wrong company
    // would show too.
    int Linhas() { return con.ExecuteQuery("SELECT COUNT(*) FROM IMPLSALDOGER")->Valor(0, 0).AsInt(); }

    // The order of these members matters, as each one is built from those above it and they are
    // destroyed in reverse. The session needs the database, the module is created inside the
    // session's scope, and con and dm are references into sessao and dono, valid only while those
    // live.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dono = fw::CriarDMNovo("VornDMImplSaldoGer");
    TVornDMImplSaldoGer& dm = dynamic_cast<TVornDMImplSaldoGer&>(*dono);
};

TEST_F(ImplSaldoGerTest, ValorECentroDeCustoRecusados) {
    struct Caso {
        const char* nome;
        std::int64_t centro;
        const char* valor;
        int empresa;
        const char* campo; // empty: accepted
        std::string mensagem;
    };
    const std::string negativo(msg::VornSImplSaldoCtbValorInvalido);
    for (const auto& c : {
             // Zero is the lowest value accepted and -0.01 the first one refused. The big code,
             // 4,000,000,000, does not fit a signed 32-bit integer, where it would wrap to
             // -294,967,296; it must be refused like any unknown centre.
             Caso{"zero", 11, "0.00", 1, "", kAceita},
             Caso{"negativo", 12, "-0.01", 1, "VALORSALDOGER", negativo},
             Caso{"sintético", 1, "10.00", 1, "CODIGOCENTROCUSTO", kSoAnaliticos},
             Caso{"de outra empresa", 21, "10.00", 1, "CODIGOCENTROCUSTO", kSoAnaliticos},
             Caso{"inexistente", 99, "10.00", 1, "CODIGOCENTROCUSTO", kSoAnaliticos},
             Caso{"acima de 32 bits", 4'000'000'000LL, "10.00", 1, "CODIGOCENTROCUSTO", kSoAnaliticos},
         }) {
        SCOPED_TRACE(c.nome);
        const auto antes = Linhas();
        const auto [campo, mensagem] = Gravar(c.centro, c.valor, c.empresa);
        EXPECT_EQ(campo, c.campo);
        EXPECT_EQ(mensagem, c.mensagem);
        // The accepted zero brings the count from 0 to 1, and it must stay at 1 through the five
        // refusals.
        EXPECT_EQ(Linhas(), antes + (std::string(c.campo).empty() ? 1 : 0));
    }
}

TEST_F(ImplSaldoGerTest, OrigemEUsuarioDaLinha) {
    ASSERT_EQ(Gravar(11, "10.00").second, kAceita);
    // The switch is flipped on the module already open, so the two rows differ in origin only
    // through its state when each was saved.
    dm.SetImportacao(true);
    ASSERT_EQ(Gravar(12, "20.00").second, kAceita);
    dm.SetImportacao(false);
    auto rs = con.ExecuteQuery(
        "SELECT CODIGOCENTROCUSTO, ORIGEMDADO, CODIGOUSUARIO FROM IMPLSALDOGER ORDER BY CODIGOCENTROCUSTO");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 1).AsInt(), 2); // typed
    EXPECT_EQ(rs->Valor(1, 1).AsInt(), 3); // imported
    EXPECT_EQ(rs->Valor(0, 2).AsInt(), 7);
    EXPECT_EQ(rs->Valor(1, 2).AsInt(), 7);
}

// The panel follows what is saved: 600.00 and 300.00 leave 100.00 in red, a further 100.00 closes it.
TEST_F(ImplSaldoGerTest, PainelDeTotaisSegueOSalvo) {
    struct Passo {
        std::int64_t centro;
        // For centre 11 the 100.00 is the increase, not the amount typed: its line goes from
        // 600.00 to 700.00.
        const char* valor;
        const char* gerencial;
        const char* diferenca;
        const char* cor;
    };
    ASSERT_EQ(Gravar(11, "600.00").second, kAceita);
    for (const auto& p :
         {Passo{12, "300.00", "900.00", "100.00", "red"}, Passo{11, "100.00", "1000.00", "0.00", "black"}}) {
        SCOPED_TRACE(p.gerencial);
        // Centre 11 already has a line from the first Gravar, so that line is found and edited
        // instead of a second one being appended. The parts are then 700.00 + 300.00 = 1000.00,
        // which leaves a difference of 0.00.
        if (p.centro == 11) {
            // The first part grows to 700.00.
            auto& ds = dm.CDS();
            ASSERT_TRUE(ds.Locate("CODIGOCENTROCUSTO", {Variant(std::int64_t{11})}));
            ds.Edit();
            ds.FieldByName("VALORSALDOGER").SetValue(Variant(Decimal::Parse("700.00")));
            ds.Post();
            dm.Salvar();
        } else {
            ASSERT_EQ(Gravar(p.centro, p.valor).second, kAceita);
        }
        const auto cartoes = dm.CartoesCalculados("");
        ASSERT_EQ(cartoes.size(), 3u);
        EXPECT_EQ(cartoes[0].titulo, "Saldo Contabil");
        EXPECT_EQ(cartoes[0].valor, "1000.00");
        EXPECT_EQ(cartoes[1].titulo, "Saldo Gerencial");
        EXPECT_EQ(cartoes[1].valor, p.gerencial);
        EXPECT_EQ(cartoes[2].titulo, "Diferença");
        EXPECT_EQ(cartoes[2].valor, p.diferenca);
        EXPECT_EQ(cartoes[2].cor, p.cor);
    }
    // An edit not yet saved does not move the panel.
    auto& ds = dm.CDS();
    // There is no Post here. Were the 1.00 counted, the total would be 301.00 on centre 11's line
    // or 701.00 on centre 12's, not 1000.00.
    ds.Edit();
    ds.FieldByName("VALORSALDOGER").SetValue(Variant(Decimal::Parse("1.00")));
    EXPECT_EQ(dm.CartoesCalculados("")[1].valor, "1000.00");
    ds.Cancel();
}

// The same open module gives no cards and then three, so the cloud setting is read at each call
// and not kept from the opening.
TEST_F(ImplSaldoGerTest, SemPainelNaNuvem) {
    ASSERT_EQ(Gravar(11, "600.00").second, kAceita);
    sessao.SetCloud(true);
    EXPECT_TRUE(dm.CartoesCalculados("").empty());
    sessao.SetCloud(false);
    EXPECT_EQ(dm.CartoesCalculados("").size(), 3u);
}

// Under the accounting opening balance the split takes the balance's key and shows only its own parts.
TEST_F(ImplSaldoGerTest, DetalheDaImplantacaoContabil) {
    // This part differs from account 10's key only in the account, so a detail filtered on less
    // than the full key would show it.
    Executar("INSERT INTO IMPLSALDOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "CODIGOCENTROCUSTO, VALORSALDOGER, ORIGEMDADO) VALUES (1, 1, 0, 'LN', 99, 11, 5.00, 2)");
    auto mestre = fw::CriarDMNovo("VornDMImplSaldoCtb");
    auto& contabil = dynamic_cast<fw::TnDMClientDataSet&>(*mestre);
    contabil.Abrir();
    // The master must stand on account 10 before the detail is used, since the detail takes its
    // rows and its key from the master's current row.
    ASSERT_TRUE(contabil.CDS().Locate("CONTACTB", {Variant(std::int64_t{10})}));
    fw::TnDMClientDataSet* detalhe = nullptr;
    for (auto* d : contabil.Detalhes())
        if (d->NomeClasse() == "TVornDMImplSaldoGer") detalhe = d;
    // Stops the test here if the master has no such detail, before the pointer is dereferenced.
    ASSERT_NE(detalhe, nullptr);
    auto& ds = detalhe->CDS();
    EXPECT_EQ(ds.RecordCount(), 0); // account 99's part is not this balance's
    // Gravar types the key by hand; here the account and entry type are already filled after
    // Append, before any field is set.
    ds.Append();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 10);
    EXPECT_EQ(ds.FieldByName("TIPOLANCAMENTO").AsString(), "LN");
    ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(std::int64_t{12}));
    ds.FieldByName("VALORSALDOGER").SetValue(Variant(Decimal::Parse("250.00")));
    ds.Post();
    detalhe->Salvar();
    auto& ger = dynamic_cast<TVornDMImplSaldoGer&>(*detalhe);
    // 1000.00 - 250.00 = 750.00; account 99's 5.00 would have made it 745.00.
    EXPECT_EQ(ger.CartoesCalculados("")[2].valor, "750.00");
    // Read back by account from the table, which shows that the key taken from the master was
    // stored and not just displayed.
    EXPECT_EQ(con.ExecuteQuery("SELECT VALORSALDOGER FROM IMPLSALDOGER WHERE CONTACTB = 10")
                  ->Valor(0, 0)
                  .AsDecimal(),
              Decimal::Parse("250.00"));
}

} // namespace
} // namespace vorn
