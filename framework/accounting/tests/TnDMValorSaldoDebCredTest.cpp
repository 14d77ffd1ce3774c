// The debit/credit difference module: per day, user, batch and transaction from the stored entries, and the
// movement kept current change by change, in exact decimals.

#include "framework/accounting/TnDMValorSaldoDebCred.h"

#include "framework/accounting/tests/LctoCtbTeste.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

Decimal Dec(const char* texto) {
    return Decimal::Parse(texto);
}

// One row as text: "key date debit credit difference", the key being the kind's group column(s).
std::vector<std::string> LinhasDif(TnClientDataSet& ds, const std::vector<std::string>& chave) {
    // Rows come out in the dataset's own order, so the expected lists also check the sorting. A
    // null key column is written as "-", which is how entries without a batch appear: "-
    // 02/03/2024 50.00 60.00 -10.00".
    std::vector<std::string> r;
    ds.ForEach([&](TnClientDataSet& d) {
        std::string linha;
        for (const auto& campo : chave)
            linha +=
                (d.FieldByName(campo).IsNull() ? std::string("-") : d.FieldByName(campo).AsString()) + " ";
        linha += d.FieldByName("DATASALDO").AsData().ToString() + " " + d.FieldByName("VALORDEB").AsString() +
                 " " + d.FieldByName("VALORCRED").AsString() + " " + d.FieldByName("DIFERENCA").AsString();
        r.push_back(linha);
    });
    return r;
}

// Each test gets its own database with one fixed set of entries, and most take from Modulo a
// module set to company 1 and March 2024, then open or calculate what they need. Expected amounts
// are sums over the entries inserted in SetUp, so a change there alters the results in nearly all
// of the tests.
class TnDMValorSaldoDebCredTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two tables must exist before the inserts below. The entry table is described by a
        // test helper, and the company configuration comes from the schema register.
        GarantirEsquema(sessao.GetConexao(),
                        {teste::TabelaLctoCtbTeste(), *RegistroEsquema::Instancia().Achar("CFGEMPRESACTB")});
        // With CONTROLAFECHAM at 1 the lists are not split by establishment unless one is chosen;
        // a later test sets it to 2.
        ExecutarSQLDireto(sessao.GetConexao(),
                          "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CONTROLAFECHAM) VALUES (1, 1)");
        // The rows below are filled by position, so the order of these fields matters. A zero in
        // deb, cred or lote is written to the database as null, which marks a one-sided entry or
        // one without a batch.
        struct Lcto {
            int empresa, chave, estab;
            Data data;
            std::int64_t deb, cred;
            const char* valor;
            int usuario, lote;
            std::int64_t transacao;
        };
        // 01/03: balanced by a debit against two credits (transaction 10). 02/03: a two-sided entry
        // (transaction 11), a debit left open (12, user 7, batch 3) and a credit in establishment 2 (13).
        // April lies outside the period; company 2 is never asked.
        for (const auto& l : {
                 // For company 1 the second of March adds up to debits of 50.00 + 30.10 = 80.10
                 // and credits of 50.00 + 10.00 = 60.00, a difference of 20.10. A two-sided entry
                 // counts its value on both sides.
                 Lcto{1, 1, 1, Data(2024, 3, 1), 1, 0, "100.00", 5, 0, 10},
                 Lcto{1, 2, 1, Data(2024, 3, 1), 0, 2, "60.00", 5, 0, 10},
                 Lcto{1, 3, 1, Data(2024, 3, 1), 0, 3, "40.00", 5, 0, 10},
                 Lcto{1, 4, 1, Data(2024, 3, 2), 1, 2, "50.00", 5, 0, 11},
                 Lcto{1, 5, 1, Data(2024, 3, 2), 1, 0, "30.10", 7, 3, 12},
                 Lcto{1, 6, 2, Data(2024, 3, 2), 0, 3, "10.00", 8, 0, 13},
                 Lcto{1, 7, 1, Data(2024, 4, 1), 1, 0, "5.00", 5, 0, 14},
                 Lcto{2, 1, 1, Data(2024, 3, 2), 1, 0, "999.00", 5, 0, 12},
             })
            ExecutarSQLDireto(
                sessao.GetConexao(),
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOUSUARIO, CODIGOLOTECTB, TRANSCTB) "
                "VALUES (:pE, :pC, :pF, :pD, :pDeb, :pCred, :pV, :pU, :pL, :pT)",
                {l.empresa, l.chave, l.estab, l.data, l.deb ? Variant(l.deb) : Variant(),
                 l.cred ? Variant(l.cred) : Variant(), Dec(l.valor), l.usuario,
                 l.lote ? Variant(l.lote) : Variant(), l.transacao});
    }
    // Sets company, establishment and period on each call, so a test that changed the dates does
    // not pass them on to the next use. Establishment 0 means that none is chosen and all are
    // added together. Nothing is opened yet: the caller picks the kind of list.
    TnDMValorSaldoDebCred& Modulo(int estab = 0) {
        auto& dm = CriarDMComo<TnDMValorSaldoDebCred>("TnDMValorSaldoDebCred", nullptr, "Teste");
        dm.SetCodigoEmpresa(1);
        dm.SetCodigoEstab(estab);
        dm.SetDataInicial(Data(2024, 3, 1));
        dm.SetDataFinal(Data(2024, 3, 31));
        return dm;
    }

    // The session needs the database and the scope needs the session, so the order of these
    // members must stay. They are destroyed in reverse.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

TEST_F(TnDMValorSaldoDebCredTest, DiferencasPorTipo) {
    // The opening method is held as a member pointer, so one loop can run the different kinds.
    // chave names the columns printed in front of each row.
    struct Caso {
        const char* nome;
        int estab;
        void (TnDMValorSaldoDebCred::*abrir)();
        std::vector<std::string> chave;
        std::vector<std::string> esperado;
    };
    // Groups that balance do not appear: the first of March has 100.00 on both sides, and user 5
    // has 50.00 on both sides on the second. In establishment 1 the credit of 10.00 drops out,
    // leaving 80.10 - 50.00 = 30.10. Entries without a batch form a group of their own, with a
    // debit of 50.00 against credits of 50.00 + 10.00.
    for (const auto& c : {
             Caso{"dia",
                  0,
                  &TnDMValorSaldoDebCred::AbrirDiferencaGlobal,
                  {"CODIGOEMPRESA"},
                  {"1 02/03/2024 80.10 60.00 20.10"}},
             Caso{"dia na filial 1",
                  1,
                  &TnDMValorSaldoDebCred::AbrirDiferencaGlobal,
                  {"CODIGOESTAB"},
                  {"1 02/03/2024 80.10 50.00 30.10"}},
             Caso{"usuário",
                  0,
                  &TnDMValorSaldoDebCred::AbrirDiferencaUsuario,
                  {"CODIGOUSUARIO"},
                  {"7 02/03/2024 30.10 0.00 30.10", "8 02/03/2024 0.00 10.00 -10.00"}},
             Caso{"lote",
                  0,
                  &TnDMValorSaldoDebCred::AbrirDiferencaLote,
                  {"CODIGOLOTECTB"},
                  {"- 02/03/2024 50.00 60.00 -10.00", "3 02/03/2024 30.10 0.00 30.10"}},
         }) {
        SCOPED_TRACE(c.nome);
        auto& dm = Modulo(c.estab);
        (dm.*c.abrir)();
        // After an opening, CDS() gives the dataset of the kind just opened, so the check needs no
        // separate accessor for each kind.
        EXPECT_EQ(LinhasDif(dm.CDS(), c.chave), c.esperado);
        // The establishment column is shown only when the list is limited to one establishment.
        EXPECT_EQ(dm.CDS().FieldByName("CODIGOESTAB").Visible(), c.estab != 0);
    }
}

// A company that closes its debits and credits per establishment gets its lists per establishment, with no
// establishment chosen; the movement of every day stays as chosen.
TEST_F(TnDMValorSaldoDebCredTest, FechamentoPorEstabelecimento) {
    // No WHERE is needed, as the fixture stores a configuration for company 1 only.
    ExecutarSQLDireto(sessao.GetConexao(), "UPDATE CFGEMPRESACTB SET CONTROLAFECHAM = 2");
    struct Caso {
        void (TnDMValorSaldoDebCred::*abrir)();
        std::vector<std::string> chave;
        std::vector<std::string> esperado;
    };
    for (const auto& c : {
             Caso{&TnDMValorSaldoDebCred::AbrirDiferencaGlobal,
                  {"CODIGOESTAB"},
                  {"1 02/03/2024 80.10 50.00 30.10", "2 02/03/2024 0.00 10.00 -10.00"}},
             Caso{&TnDMValorSaldoDebCred::AbrirDiferencaUsuario,
                  {"CODIGOESTAB", "CODIGOUSUARIO"},
                  {"1 7 02/03/2024 30.10 0.00 30.10", "2 8 02/03/2024 0.00 10.00 -10.00"}},
         }) {
        // No establishment is passed, so the split can come only from the company's configuration.
        auto& dm = Modulo();
        (dm.*c.abrir)();
        EXPECT_TRUE(dm.GetPorEstab());
        EXPECT_TRUE(dm.CDS().FieldByName("CODIGOESTAB").Visible());
        EXPECT_EQ(LinhasDif(dm.CDS(), c.chave), c.esperado);
    }
    auto& dm = Modulo();
    // Calculating the movement after the lists must give up the split again, since no
    // establishment was chosen, even though the configuration still asks for it in the lists.
    dm.CalcularDiferencas();
    EXPECT_FALSE(dm.GetPorEstab());
}

// A null date leaves its end of the period open, the start as much as the end.
TEST_F(TnDMValorSaldoDebCredTest, PeriodoAbertoNasDuasPontas) {
    // The three pairs leave open the start, the end, and both.
    for (const auto& [inicio, fim] : {std::pair{Data(), Data(2024, 3, 31)},
                                      std::pair{Data(2024, 3, 1), Data()}, std::pair{Data(), Data()}}) {
        auto& dm = Modulo();
        dm.SetDataInicial(inicio);
        dm.SetDataFinal(fim);
        dm.AbrirDiferencaGlobal();
        // With the end open, April's entry of 5.00 enters the list as a later day, so only the
        // first row is compared. No entry lies before March, which is why an open start changes
        // nothing in it.
        EXPECT_EQ(LinhasDif(dm.CDS(), {"CODIGOEMPRESA"}).front(), "1 02/03/2024 80.10 60.00 20.10");
    }
}

TEST_F(TnDMValorSaldoDebCredTest, TransacoesComDiferenca) {
    auto& dm = Modulo();
    auto& ds = dm.AbrirDiferencaTransacao();
    // The returned reference is the module's named component. That is why ds can be read again
    // after Refresh without being fetched anew.
    EXPECT_EQ(&ds, &dm.Componente<TnClientDataSet>("cdsDifTransacao"));
    EXPECT_EQ(dm.GetTipoDefirenca(), 4);
    // 10 and 11 balance; 14 lies in April.
    EXPECT_EQ(
        LinhasDif(ds, {"CODIGOEMPRESA", "TRANSCTB"}),
        (std::vector<std::string>{"1 12 02/03/2024 30.10 0.00 30.10", "1 13 02/03/2024 0.00 10.00 -10.00"}));

    // Balancing transaction 12 takes it out at the next refresh.
    ExecutarSQLDireto(
        sessao.GetConexao(),
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBCRED, "
        "VALORLCTOCTB, TRANSCTB) VALUES (1, 8, 1, :pD, 2, :pV, 12)",
        {Data(2024, 3, 5), Dec("30.10")});
    // Refresh repeats the opening of the current kind and reads the entries again.
    dm.Refresh();
    EXPECT_EQ(LinhasDif(ds, {"TRANSCTB"}), (std::vector<std::string>{"13 02/03/2024 0.00 10.00 -10.00"}));
}

// With the globals switched on, every opening takes company, establishment and period from the session.
TEST_F(TnDMValorSaldoDebCredTest, ParametrosDasGlobais) {
    // This module is created without the setters that Modulo calls, so its parameters can come
    // only from the session variables.
    auto& dm = CriarDMComo<TnDMValorSaldoDebCred>("TnDMValorSaldoDebCred", nullptr, "Globais");
    SetExternalVar("gCodigoEmpresaAtiva", "1");
    SetExternalVar("gCodigoEstabAtiva", "0");
    SetExternalVar("gDATALCTOCTB_MAIORIGUAL", "2024-03-01");
    SetExternalVar("gDATALCTOCTB_MENORIGUAL", "2024-04-30");
    // The switch has to be on before the opening, which is when the variables are read.
    dm.SetUsaAtualizacaoExternalVars(true);
    dm.AbrirDiferencaTransacao();
    EXPECT_EQ(dm.CDSDifTransacao().RecordCount(), 3); // 12, 13 and April's 14
    // The new end date reaches the module at the refresh and takes transaction 14 out of the list.
    SetExternalVar("gDATALCTOCTB_MENORIGUAL", "2024-03-31");
    dm.Refresh();
    EXPECT_EQ(dm.CDSDifTransacao().RecordCount(), 2);

    // Switched off, the values set stay; keeping the informed ones fills only what is missing.
    dm.SetUsaAtualizacaoExternalVars(false);
    // The session still names company 1. The refresh must keep the 2 set here, and it finds that
    // company's own transaction 12, which is separate from the one with the same number in company
    // 1.
    dm.SetCodigoEmpresa(2);
    dm.Refresh();
    EXPECT_EQ(LinhasDif(dm.CDSDifTransacao(), {"CODIGOEMPRESA", "TRANSCTB"}),
              (std::vector<std::string>{"2 12 02/03/2024 999.00 0.00 999.00"}));
    dm.SetCodigoEstab(0);
    // Passing true keeps values that are already set, so company 2 survives. Passing false
    // overwrites them, and the company goes back to the session's 1.
    dm.CarregarExternalVars(true);
    EXPECT_EQ(dm.GetCodigoEmpresa(), 2);
    dm.CarregarExternalVars(false);
    EXPECT_EQ(dm.GetCodigoEmpresa(), 1);
    EXPECT_EQ(dm.GetDataFinal(), Data(2024, 3, 31));

    // A kind beyond the known ones is refused with an exception.
    EXPECT_THROW(dm.SetTipoDefirenca(5), ENError);
}

// The movement follows each change in memory, exactly as a new reading of the entries would give it.
TEST_F(TnDMValorSaldoDebCredTest, MovimentacaoAbsorveAlteracoes) {
    auto& dm = Modulo();
    // Kind 0 makes CDS() return the movement dataset, which the comparison with mov further down
    // relies on.
    dm.SetTipoDefirenca(0);
    // The dataset is created before anything is calculated, and its structure follows the
    // parameters: with no establishment chosen it has no CODIGOESTAB field.
    auto& mov = dm.CriarCDSMovimentacao();
    TnDMValorSaldoDebCred::ConfigurarFields(mov);
    EXPECT_EQ(mov.FieldByName("DIFERENCA").DisplayFormat(), "#,##0.00");
    EXPECT_EQ(mov.FindField("CODIGOESTAB"), nullptr);
    // Unlike the lists of differences, the movement keeps days that balance, so the first of March
    // is present with a difference of 0.00.
    dm.CalcularDiferencas();
    const std::vector<std::string> chave{"CODIGOEMPRESA"};
    EXPECT_EQ(LinhasDif(mov, chave), (std::vector<std::string>{"1 01/03/2024 100.00 100.00 0.00",
                                                               "1 02/03/2024 80.10 60.00 20.10"}));
    EXPECT_EQ(LinhasDif(dm.CDS(), chave), LinhasDif(mov, chave));

    using Op = TnTipoOperacao;
    // The steps build on each other: each expected list is the state left by all changes so far,
    // so they cannot be reordered or run alone. An empty name continues the step before it.
    struct Passo {
        const char* nome;
        TnDifLctoCtb dif;
        std::vector<std::string> esperado;
    };
    const Data d1(2024, 3, 1), d2(2024, 3, 2), d3(2024, 3, 3);
    for (const auto& p : {
             // Adding 0.10 three times must give exactly 0.30, which binary floating point would
             // miss. An inclusion fills only the new fields and an exclusion only the Old ones. An
             // alteration takes the old value out and puts the new one in: 80.10 - 30.10 + 10.00 =
             // 60.00. Moved to April, a debit leaves its day but adds no row, as the new date is
             // outside the period. A balanced day stays while it has amounts, and its row goes
             // once both sides are zero.
             Passo{"three credits of 0.10 on a new day",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Inclusao,
                   .DataLctoCtb = d3,
                   .CodigoEstab = 1,
                   .ContaCtbCred = 2,
                   .ValorLctoCtb = Dec("0.10")},
                   {"1 01/03/2024 100.00 100.00 0.00", "1 02/03/2024 80.10 60.00 20.10",
                    "1 03/03/2024 0.00 0.10 -0.10"}},
             Passo{"",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Inclusao,
                   .DataLctoCtb = d3,
                   .CodigoEstab = 1,
                   .ContaCtbCred = 2,
                   .ValorLctoCtb = Dec("0.10")},
                   {"1 01/03/2024 100.00 100.00 0.00", "1 02/03/2024 80.10 60.00 20.10",
                    "1 03/03/2024 0.00 0.20 -0.20"}},
             Passo{"",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Inclusao,
                   .DataLctoCtb = d3,
                   .CodigoEstab = 1,
                   .ContaCtbCred = 2,
                   .ValorLctoCtb = Dec("0.10")},
                   {"1 01/03/2024 100.00 100.00 0.00", "1 02/03/2024 80.10 60.00 20.10",
                    "1 03/03/2024 0.00 0.30 -0.30"}},
             Passo{"a two-sided entry of 0.30 balances the day",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Inclusao,
                   .DataLctoCtb = d3,
                   .CodigoEstab = 1,
                   .ContaCtbDeb = 1,
                   .ValorLctoCtb = Dec("0.30")},
                   {"1 01/03/2024 100.00 100.00 0.00", "1 02/03/2024 80.10 60.00 20.10",
                    "1 03/03/2024 0.30 0.30 0.00"}},
             Passo{"a value changed on the same day",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Alteracao,
                   .DataLctoCtb = d2,
                   .DataLctoCtbOld = d2,
                   .CodigoEstab = 1,
                   .CodigoEstabOld = 1,
                   .ContaCtbDeb = 1,
                   .ContaCtbDebOld = 1,
                   .ValorLctoCtb = Dec("10.00"),
                   .ValorLctoCtbOld = Dec("30.10")},
                   {"1 01/03/2024 100.00 100.00 0.00", "1 02/03/2024 60.00 60.00 0.00",
                    "1 03/03/2024 0.30 0.30 0.00"}},
             Passo{"a debit moved to April leaves its day",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Alteracao,
                   .DataLctoCtb = Data(2024, 4, 2),
                   .DataLctoCtbOld = d1,
                   .CodigoEstab = 1,
                   .CodigoEstabOld = 1,
                   .ContaCtbDeb = 1,
                   .ContaCtbDebOld = 1,
                   .ValorLctoCtb = Dec("100.00"),
                   .ValorLctoCtbOld = Dec("100.00")},
                   {"1 01/03/2024 0.00 100.00 -100.00", "1 02/03/2024 60.00 60.00 0.00",
                    "1 03/03/2024 0.30 0.30 0.00"}},
             Passo{"deleting the day's entries removes the day",
                   {.CodigoEmpresa = 1,
                   .Operacao = Op::Exclusao,
                   .DataLctoCtbOld = d3,
                   .CodigoEstabOld = 1,
                   .ContaCtbDebOld = 1,
                   .ContaCtbCredOld = 2,
                   .ValorLctoCtbOld = Dec("0.30")},
                   {"1 01/03/2024 0.00 100.00 -100.00", "1 02/03/2024 60.00 60.00 0.00"}},
             Passo{"another company is left out",
                   {.CodigoEmpresa = 2,
                   .Operacao = Op::Inclusao,
                   .DataLctoCtb = d2,
                   .CodigoEstab = 1,
                   .ContaCtbDeb = 1,
                   .ValorLctoCtb = Dec("7.00")},
                   {"1 01/03/2024 0.00 100.00 -100.00", "1 02/03/2024 60.00 60.00 0.00"}},
         }) {
        SCOPED_TRACE(p.nome);
        dm.CalcularDiferencaRecord(p.dif);
        // Both views are checked after each change, as the module's current dataset must follow
        // the movement and not stay at the state first read.
        EXPECT_EQ(LinhasDif(mov, chave), p.esperado);
        EXPECT_EQ(LinhasDif(dm.CDS(), chave), p.esperado);
    }
}

// Per establishment the movement keys its days by establishment and leaves the others' changes out.
TEST_F(TnDMValorSaldoDebCredTest, MovimentacaoPorFilial) {
    // With establishment 2 chosen, only its credit of 10.00 on the second of March is read. The
    // first of March has no row, since that establishment has no entries then.
    auto& dm = Modulo(2);
    auto& mov = dm.CriarCDSMovimentacao();
    dm.CalcularDiferencas();
    EXPECT_EQ(LinhasDif(mov, {"CODIGOESTAB"}), (std::vector<std::string>{"2 02/03/2024 0.00 10.00 -10.00"}));
    // This debit belongs to establishment 1 and must be ignored. It has the same amount as the
    // next one, so counting it would show a debit of 20.00 in the final check.
    dm.CalcularDiferencaRecord({.CodigoEmpresa = 1,
                                .Operacao = TnTipoOperacao::Inclusao,
                                .DataLctoCtb = Data(2024, 3, 2),
                                .CodigoEstab = 1,
                                .ContaCtbDeb = 1,
                                .ValorLctoCtb = Dec("10.00")});
    // The debit of establishment 2 meets the existing credit, and the day remains in the movement
    // as 10.00 against 10.00.
    dm.CalcularDiferencaRecord({.CodigoEmpresa = 1,
                                .Operacao = TnTipoOperacao::Inclusao,
                                .DataLctoCtb = Data(2024, 3, 2),
                                .CodigoEstab = 2,
                                .ContaCtbDeb = 1,
                                .ValorLctoCtb = Dec("10.00")});
    EXPECT_EQ(LinhasDif(mov, {"CODIGOESTAB"}), (std::vector<std::string>{"2 02/03/2024 10.00 10.00 0.00"}));
}

} // namespace
} // namespace fw
