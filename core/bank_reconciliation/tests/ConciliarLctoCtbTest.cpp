// The entry reconciliation screen: the sides of the period from one bound query, marks and their totals,
// the running balance from the balance engine, the save in one transaction and the release of statement
// lines on unmarking, the desktop and browser behaviours and the page's two calls.

#include "core/bank_reconciliation/ConciliacaoLctoCtb.h"
#include "core/bank_reconciliation/GravarConciliacaoLctoCtb.h"
#include "core/bank_reconciliation/VornConciliarLctoCtbFactory_U.h"
#include "core/bank_reconciliation/VornDPConciliarLctoCtb_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"

#include <optional>
#include <set>
#include <string>

namespace vorn {
namespace {

// Exercises entry reconciliation at three levels: the in-memory ConciliacaoLctoCtb list, the save
// through GravarConciliacaoLctoCtb, and the screen module with its grid, actions and page calls. A
// test usually loads the list with a filter, toggles or sets marks, saves, and compares compact
// strings of lines, totals, entry flags and statement lines. Marks stay in memory until the save,
// which works from the list as it was loaded. The screen fixture builds on the first one, so both
// use the same accounts and entries and the expected amounts can be traced from one set of data.
struct LctoConcil {
    int empresa;
    long long chave;
    int mes, dia;
    std::optional<int> deb, cred;
    const char* valor;
    std::optional<const char*> concDeb, concCred;
    const char* complemento = "";
};

fw::Variant OpcionalConcil(std::optional<int> v) {
    return v ? fw::Variant(*v) : fw::Variant();
}
fw::Variant OpcionalConcil(std::optional<const char*> v) {
    return v ? fw::Variant(std::string(*v)) : fw::Variant();
}

class ConciliarLctoCtbTest : public teste::BaseConciliacaoTeste {
protected:
    ConciliarLctoCtbTest() {
        // Group 1 debit nature, group 2 credit nature.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, TIPOGRUPO1, TIPOGRUPO2) "
             "VALUES "
             "(1, 1, -1, 1, 2), (3, 1, -1, 1, 2)");
        // In company 1, entries 1 to 4 fall in March and entry 5 in February, where it only feeds
        // the opening balance. Entry 2 is reconciled as "1" on its debit, entry 3 as "2" on its
        // credit, and entry 4 has a NULL debit flag.
        Lancar({
            {1, 1, 3, 2, 10, 11, "100.00", "0", "0", "Transferência"},
            {1, 2, 3, 3, 10, 20, "50.00", "1", "0", "Estorno tarifa"},
            {1, 3, 3, 4, 20, 10, "30.00", "0", "2", "TARIFA março"},
            {1, 4, 3, 5, 10, 20, "20.00", std::nullopt, "0", "Juros"},
            {1, 5, 2, 20, 10, 20, "200.00", "0", "0", "Saldo"},
            {3, 6, 3, 2, 10, 11, "70.00", "0", "0", "Outra empresa"},
        });
    }
    // Also called by the save test to add entries 7 and 8, so it takes a list instead of holding
    // the data itself. Establishment, history and transaction are the same for every entry.
    void Lancar(const std::vector<LctoConcil>& lctos) {
        for (const auto& l : lctos)
            Exec(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
                "CODIGOHISTCTB, COMPLHIST) VALUES (:e, :k, 1, :d, :deb, :cred, :v, 0, :cd, :cc, 'LN', 1, :c)",
                {l.empresa, l.chave, fw::Data(2026, l.mes, l.dia), OpcionalConcil(l.deb),
                 OpcionalConcil(l.cred), fw::Decimal::Parse(l.valor), OpcionalConcil(l.concDeb),
                 OpcionalConcil(l.concCred), std::string(l.complemento)});
    }
    // March 2026 for company 1. With both switches left false, sides already reconciled are
    // hidden; tests that need marked lines from the start pass true for them.
    static FiltroConciliacaoLctoCtb Filtro(const char* contas = "10;11", bool normal = false,
                                           bool banc = false) {
        return {.empresa = 1,
                .dataInicial = fw::Data(2026, 3, 1),
                .dataFinal = fw::Data(2026, 3, 31),
                .contas = contas,
                .exibirConcNormal = normal,
                .exibirConcBanc = banc};
    }
    // "key origin account mark" per line.
    static std::string Linhas(const ConciliacaoLctoCtb& c) {
        // "2D10*" means the debit side of entry 2 on account 10, marked. The order of the lines is
        // part of what is compared.
        std::string t;
        for (const auto& l : c.Linhas())
            t += fmt::format("{}{}{}{}{}", t.empty() ? "" : " ", l.chave, l.origem, l.conta,
                             l.marcada ? "*" : "");
        return t;
    }
    // Number of marked lines, then their debit and credit sums. Rescaling to two places makes the
    // text independent of the scale the sums carry.
    static std::string Totais(const ConciliacaoLctoCtb& c) {
        const auto& t = c.Totais();
        return fmt::format("{} {} {}", t.quantidade, t.debito.Rescale(2).ToString(),
                           t.credito.Rescale(2).ToString());
    }
    // Reads the table again, so it shows what was really stored and not the marks in memory.
    // Company 3 is left out here.
    std::string Flags() {
        std::string t;
        const auto rs =
            con.ExecuteQuery("SELECT CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB WHERE "
                             "CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        for (const auto& l : rs->Linhas())
            t += fmt::format("{}{}:{}/{}", t.empty() ? "" : " ", l[0].AsString(),
                             l[1].IsNull() ? "-" : l[1].AsString(), l[2].IsNull() ? "-" : l[2].AsString());
        return t;
    }
    // Statement line (account 10, 4 March, sequence) with its flag and key, and its relation rows.
    void LinhaExtrato(int seq, const char* concil, std::optional<long long> chave,
                      std::vector<long long> relacoes) {
        // The key and the relation rows are two separate ways to tie a statement line to entries:
        // the key names one entry, the relation rows can name several. A test may use either or
        // both.
        Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "VALORLCTO, "
             "NATURLCTO, CONCILLCTOCTB, CHAVELCTOCTB, ORIGEMDADO) VALUES (1, 1, 10, :d, :s, 30, -1, :c, :k, "
             "1)",
             {fw::Data(2026, 3, 4), seq, std::string(concil), chave ? fw::Variant(*chave) : fw::Variant()});
        for (const auto k : relacoes)
            Exec("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                 "SEQLCTOBANC, "
                 "CHAVELCTOCTB) VALUES (1, 1, 10, :d, :s, :k)",
                 {fw::Data(2026, 3, 4), seq, k});
    }
    std::string Extrato() {
        std::string t;
        const auto rs =
            con.ExecuteQuery("SELECT SEQLCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB, (SELECT COUNT(*) FROM "
                             "CONCBANCLCTOBANC R WHERE R.SEQLCTOBANC = C.SEQLCTOBANC) FROM CONCBANCLCTO C "
                             "ORDER BY SEQLCTOBANC");
        for (const auto& l : rs->Linhas())
            t += fmt::format("{}{}:{}/{}/{}", t.empty() ? "" : " ", l[0].AsString(), l[1].AsString(),
                             l[2].IsNull() ? "-" : l[2].AsString(), l[3].AsString());
        return t;
    }
    // Looks a line up by entry and side because one entry can give two lines, as 1C11 and 1D10 do.
    // A missing line fails the test and returns 0, so the caller carries on with the first line.
    std::size_t Indice(const ConciliacaoLctoCtb& c, long long chave, char origem) {
        for (std::size_t i = 0; i < c.Linhas().size(); ++i)
            if (c.Linhas()[i].chave == chave && c.Linhas()[i].origem == origem) return i;
        ADD_FAILURE() << "sem linha " << chave << origem;
        return 0;
    }
};

TEST_F(ConciliarLctoCtbTest, ListaOsLadosDoPeriodoConformeOsFiltros) {
    struct Caso {
        const char* nome;
        FiltroConciliacaoLctoCtb filtro;
        const char* linhas;
        const char* totais;
    };
    // Entry 1 has account 11 on its other side, so it drops out, and entries 2 and 3 are hidden as
    // reconciled; that leaves 4D10.
    auto contra20 = Filtro("10");
    contra20.contrapartidas = "20";
    auto contraNenhuma = Filtro("10");
    // Code 2 is only the beginning of 20. A text comparison by prefix or substring would wrongly
    // return entry 4 here.
    contraNenhuma.contrapartidas = "2";
    // Entry 2 has "tarifa" and entry 3 "TARIFA", so finding both shows that case is ignored.
    auto complemento = Filtro("10;11", true, true);
    complemento.complemento = "tarifa";
    // The quote and the percent sign must be searched for as ordinary characters. If they reached
    // the SQL text, the condition would match every entry instead of none.
    auto hostil = Filtro("10;11", true, true);
    hostil.complemento = "x%' or 1=1 --";
    for (const auto& c : std::vector<Caso>{
             // Both sides of entry 1 on the accounts; "1" and "2" hidden, the never-set flag listed open.
             {"padrão", Filtro(), "1C11 1D10 4D10", "0 0.00 0.00"},
             {"com conciliados", Filtro("10;11", true, true), "1C11 1D10 2D10* 3C10* 4D10", "2 50.00 30.00"},
             {"só normal", Filtro("10;11", true, false), "1C11 1D10 2D10* 4D10", "1 50.00 0.00"},
             {"contrapartida 20", contra20, "4D10", "0 0.00 0.00"},
             {"código que é parte de outro", contraNenhuma, "", "0 0.00 0.00"},
             {"complemento sem caixa", complemento, "2D10* 3C10*", "2 50.00 30.00"},
             {"complemento hostil é só texto", hostil, "", "0 0.00 0.00"},
         }) {
        SCOPED_TRACE(c.nome);
        ConciliacaoLctoCtb conciliacao;
        conciliacao.Carregar(sessao, c.filtro, false);
        EXPECT_EQ(Linhas(conciliacao), c.linhas);
        EXPECT_EQ(Totais(conciliacao), c.totais);
    }
    // Six is the number of entries the fixture inserted, so loading has neither removed nor added
    // any.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6);
}

TEST_F(ConciliarLctoCtbTest, FiltroForaDaGramaticaRecusadoNoItem) {
    auto filtro = Filtro("10'; drop table LCTOCTB; --");
    ConciliacaoLctoCtb conciliacao;
    try {
        // The refusal must come from Carregar itself and name the screen parameter pContaCtb,
        // although the filter field is called contas.
        conciliacao.Carregar(sessao, filtro, false);
        ADD_FAILURE() << "aceito";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pContaCtb");
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6);
}

TEST_F(ConciliarLctoCtbTest, SaldoCorrentePelaNaturezaDoGrupo) {
    ConciliacaoLctoCtb conciliacao;
    // This test passes true as the last argument, unlike the other loads of the list, and is the
    // one that reads each line's saldo.
    conciliacao.Carregar(sessao, Filtro("10;11", true, true), true);
    std::string saldos;
    // Each account runs its own balance. Account 10 goes 200 + 100 = 300, + 50 = 350, - 30 = 320,
    // + 20 = 340, since debits add in a debit-nature group. Account 11 has nothing earlier, so its
    // credit of 100 gives -100.
    for (const auto& l : conciliacao.Linhas())
        saldos += fmt::format("{}{}{}={} ", l.chave, l.origem, l.conta,
                              l.saldo ? l.saldo->Rescale(2).ToString() : "-");
    // Account 10 starts from the 200.00 of February.
    EXPECT_EQ(saldos, "1C11=-100.00 1D10=300.00 2D10=350.00 3C10=320.00 4D10=340.00 ");
    ASSERT_NE(conciliacao.Saldo(10), nullptr);
    // The opening balance comes from entry 5, dated before the period, and must not include the
    // March movements.
    EXPECT_EQ(conciliacao.Saldo(10)->anterior.Rescale(2).ToString(), "200.00");
    // A group without its nature stops the balance.
    Exec("UPDATE CFGPLANOESPEC SET NATURGRUPO1 = NULL WHERE CODIGOEMPRESA = 1");
    // The same filter worked above, so the missing nature alone causes the error; no default
    // nature is assumed.
    EXPECT_THROW(conciliacao.Carregar(sessao, Filtro("10;11", true, true), true), fw::ENError);
}

TEST_F(ConciliarLctoCtbTest, MarcasTotaisEContrapartidaAutomatica) {
    ConciliacaoLctoCtb c;
    auto filtro = Filtro("10;11", true, true);
    // With this switch a toggle on one side carries over to the other side of the same entry when
    // that side is listed too.
    filtro.conciliarContraAuto = true;
    c.Carregar(sessao, filtro, false);
    const auto d1 = Indice(c, 1, 'D');
    // One toggle marks two lines: the count goes from 2 to 4, the debit from 50 to 150 and the
    // credit from 30 to 130.
    c.Alternar(d1);
    // The counter line of entry 1 (account 11) follows.
    EXPECT_EQ(Linhas(c), "1C11* 1D10* 2D10* 3C10* 4D10");
    EXPECT_EQ(Totais(c), "4 150.00 130.00");
    // The second toggle on the same line must take the counter line back as well, or the count
    // would stay at 3.
    c.Alternar(d1);
    EXPECT_EQ(Totais(c), "2 50.00 30.00");
    struct Caso {
        ComandoMarcas comando;
        const char* linhas;
        const char* totais;
    };
    // The commands run one after another on the same list. Inverter starts from the cleared list
    // that Desmarcar leaves, which is why it ends with every line marked: debits 100 + 50 + 20 =
    // 170, credits 100 + 30 = 130.
    for (const auto& caso :
         std::vector<Caso>{{ComandoMarcas::Marcar, "1C11* 1D10* 2D10* 3C10* 4D10*", "5 170.00 130.00"},
                           {ComandoMarcas::Desmarcar, "1C11 1D10 2D10 3C10 4D10", "0 0.00 0.00"},
                           {ComandoMarcas::Inverter, "1C11* 1D10* 2D10* 3C10* 4D10*", "5 170.00 130.00"}}) {
        c.Executar(caso.comando);
        EXPECT_EQ(Linhas(c), caso.linhas);
        EXPECT_EQ(Totais(c), caso.totais);
    }
    // Goes back to the marks as loaded, not to the state before the last command.
    c.Cancelar();
    EXPECT_EQ(Linhas(c), "1C11 1D10 2D10* 3C10* 4D10");
    EXPECT_EQ(Totais(c), "2 50.00 30.00");
    // The save compares the marks with those loaded, so after Cancelar it finds nothing to write
    // and returns 0.
    EXPECT_EQ(GravarConciliacaoLctoCtb(sessao, 1, c.Linhas()), 0);
}

TEST_F(ConciliarLctoCtbTest, GravaMarcasELiberaLinhasDoExtrato) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<long long, char>> alternar;
        const char* flags;
        const char* extrato;
    };
    // The expected strings cover the untouched rows too. Entry 4's NULL stays "-" unless its own
    // line is marked, and in the last row entries 7 and 8 lose their "2" without being toggled,
    // because they share statement lines with entry 3.
    for (const auto& c : std::vector<Caso>{
             {"marcar e desmarcar não grava",
              {{1, 'D'}, {1, 'D'}},
              "1:0/0 2:1/0 3:0/2 4:-/0 5:0/0 7:2/0 8:2/0",
              "1:1/3/2 2:1/-/2 3:1/1/0"},
             // Command C reopens the line that names entry 1.
             {"marcar aberto",
              {{1, 'D'}},
              "1:1/0 2:1/0 3:0/2 4:-/0 5:0/0 7:2/0 8:2/0",
              "1:1/3/2 2:1/-/2 3:0/-/0"},
             {"marcar nunca definido",
              {{4, 'D'}},
              "1:0/0 2:1/0 3:0/2 4:1/0 5:0/0 7:2/0 8:2/0",
              "1:1/3/2 2:1/-/2 3:1/1/0"},
             {"desmarcar normal",
              {{2, 'D'}},
              "1:0/0 2:0/0 3:0/2 4:-/0 5:0/0 7:2/0 8:2/0",
              "1:1/3/2 2:1/-/2 3:1/1/0"},
             // Entry 3 is on lines 1 and 2: both released with every entry tied to them.
             {"desmarcar bancário",
              {{3, 'C'}},
              "1:0/0 2:1/0 3:0/0 4:-/0 5:0/0 7:0/0 8:0/0",
              "1:0/3/0 2:0/-/0 3:1/1/0"},
         }) {
        SCOPED_TRACE(c.nome);
        // From here to the three LinhaExtrato calls the starting state is rebuilt, since each row
        // saves for real and would otherwise hand its changes to the next.
        Exec("DELETE FROM CONCBANCLCTOBANC");
        Exec("DELETE FROM CONCBANCLCTO");
        Exec("DELETE FROM LCTOCTB WHERE CHAVELCTOCTB IN (7, 8)");
        Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '0', LCTOCONCILCRED = '0' WHERE CHAVELCTOCTB IN (1, 5)");
        Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '1' WHERE CHAVELCTOCTB = 2");
        Exec("UPDATE LCTOCTB SET LCTOCONCILCRED = '2' WHERE CHAVELCTOCTB = 3");
        Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = NULL WHERE CHAVELCTOCTB = 4");
        // Entries 7 and 8 are bank reconciled on account 10, so they are also in the loaded list,
        // still marked, when entry 3 is unmarked.
        Lancar({{1, 7, 3, 4, 10, 21, "10.00", "2", "0"}, {1, 8, 3, 4, 10, 30, "20.00", "2", "0"}});
        LinhaExtrato(1, "1", 3, {3, 7});
        LinhaExtrato(2, "1", std::nullopt, {3, 8});
        LinhaExtrato(3, "1", 1, {});
        ConciliacaoLctoCtb conciliacao;
        conciliacao.Carregar(sessao, Filtro("10;11", true, true), false);
        // The index is looked up for each toggle, so a row can list the same side twice to mark
        // and unmark it.
        for (const auto& [chave, origem] : c.alternar)
            conciliacao.Alternar(Indice(conciliacao, chave, origem));
        GravarConciliacaoLctoCtb(sessao, 1, conciliacao.Linhas());
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(Extrato(), c.extrato);
    }
}

TEST_F(ConciliarLctoCtbTest, FalhaNoMeioOuOutraSessaoNaoGravaNada) {
    // The line is tied to entry 3 only by its relation row, so unmarking 3C10 has to update this
    // line and set off the trigger created below.
    LinhaExtrato(1, "1", std::nullopt, {3});
    // Entries and statement lines are joined in one text so that a partial write in either table
    // shows up.
    const auto antes = Flags() + " | " + Extrato();
    ConciliacaoLctoCtb c;
    c.Carregar(sessao, Filtro("10;11", true, true), false);
    // One mark and one unmark are saved together: entry 1 needs only its flag, entry 3 needs its
    // statement line reopened as well.
    c.Alternar(Indice(c, 1, 'D'));
    c.Alternar(Indice(c, 3, 'C'));
    // The statement line's reopening fails after entry 1 was written.
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
        Exec("CREATE FUNCTION FALHA_CONCIL_LCTO() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha "
             "injetada'; END "
             "$$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER FALHA_CONCIL_LCTO BEFORE UPDATE OF CONCILLCTOCTB ON CONCBANCLCTO FOR EACH ROW "
             "EXECUTE "
             "FUNCTION FALHA_CONCIL_LCTO()");
    } else {
        // In SQLite, RAISE(ABORT) undoes only the statement that failed and leaves the transaction
        // open. Entry 1's flag therefore returns to "0" only if the save itself rolls back.
        Exec("CREATE TRIGGER FALHA_CONCIL_LCTO BEFORE UPDATE OF CONCILLCTOCTB ON CONCBANCLCTO BEGIN SELECT "
             "RAISE(ABORT, 'falha injetada'); END");
    }
    try {
        GravarConciliacaoLctoCtb(sessao, 1, c.Linhas());
        ADD_FAILURE() << "gravou";
    } catch (const fw::ENError& e) {
        // A result of 0 from rfind with start 0 means the text begins with this prefix. The
        // database's own message follows it and differs between the two dialects, so it is not
        // compared.
        EXPECT_EQ(std::string(e.what()).rfind("Erro ao salvar alterações. Mensagem original: ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(Flags() + " | " + Extrato(), antes);
    // PostgreSQL needs the table name to drop a trigger. The trigger has to go before the next
    // part, which saves again.
    Exec("DROP TRIGGER FALHA_CONCIL_LCTO" +
         std::string(con.GetDialeto() == fw::Dialeto::PostgreSQL ? " ON CONCBANCLCTO" : ""));
    // Another session marked entry 4 after this one read it: the save is refused whole.
    ConciliacaoLctoCtb d;
    d.Carregar(sessao, Filtro("10;11", true, true), false);
    d.Alternar(Indice(d, 1, 'D'));
    // Entry 4 was read with a NULL debit flag, and this mark is based on that value.
    d.Alternar(Indice(d, 4, 'D'));
    // Changes the row behind the loaded list. The fixture's own connection stands in for the other
    // session.
    Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '2' WHERE CHAVELCTOCTB = 4");
    // Taken after the outside change, so the comparison requires entry 4 to keep its "2" and entry
    // 1, which had no conflict, to stay "0".
    const auto depois = Flags();
    EXPECT_THROW(GravarConciliacaoLctoCtb(sessao, 1, d.Linhas()), fw::ENError);
    EXPECT_EQ(Flags(), depois);
}

class ConciliarLctoCtbTelaTest : public ConciliarLctoCtbTest {
protected:
    // Opens the screen with March and both reconciled kinds shown, then runs it, so the returned
    // module already has its list and grid filled.
    TVornDPConciliarLctoCtb& Abrir(const char* contas = "10;11") {
        // The returned reference points into dono. A second call in the same test would destroy
        // the first module and leave its reference dangling.
        dono = fw::CriarDMNovo("TVornDPConciliarLctoCtb");
        auto& p = dynamic_cast<TVornDPConciliarLctoCtb&>(*dono);
        p.Param("pDataInicial").SetValue("01/03/2026");
        p.Param("pDataFinal").SetValue("31/03/2026");
        p.Param("pContaCtb").SetValue(contas);
        p.Param("pExibirConcNormal").SetValue("1");
        p.Param("pExibirConcBanc").SetValue("1");
        p.Executar();
        return p;
    }
    // Being a member of the derived fixture, the module is destroyed before the connection and
    // session held by the base.
    fw::PtrDM dono;
};

TEST_F(ConciliarLctoCtbTelaTest, GradeMarcaSalvaELeDeNovo) {
    auto& p = Abrir();
    auto& grade = p.Resultado(kResultadoConciliarLctoCtb);
    // The five lines are 1C11, 1D10, 2D10, 3C10 and 4D10. Asserting the count first stops the test
    // before it edits a grid with other contents.
    ASSERT_EQ(grade.RecordCount(), 5);
    EXPECT_EQ(p.FrameSaldo().periodo, "Período de 01/03/2026 a 31/03/2026");
    // Running balance shown on the desktop with every side in date order.
    EXPECT_TRUE(grade.FieldByName("Saldo").Visible());
    // Typed in the grid as the browser sends it: entry 1's debit marked, entry 2 unmarked.
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const auto chave = grade.FieldByName("ChaveLctoCtb").AsInt64();
        const auto origem = grade.FieldByName("Origem").AsString();
        // Entry 1 is listed twice, so its side must be checked as well; entry 2 has a single line,
        // because account 20 is not in the filter.
        if ((chave == 1 && origem == "D") || chave == 2) {
            grade.Edit();
            grade.FieldByName("Conciliar").SetValue(fw::Variant(chave == 1 ? 1 : 0));
            grade.Post();
        }
    }
    // Posting in the grid changes only the data set. This call carries the Conciliar column over
    // to the list, from which the totals and the save work.
    p.AplicarMarcas();
    // The marked lines are now 1D10 for 100 and 3C10 for 30; 2D10 has left the debit sum.
    EXPECT_EQ(Totais(p.Conciliacao()), "2 100.00 30.00");
    const auto cartoes = p.CartoesCalculados(kResultadoConciliarLctoCtb);
    ASSERT_EQ(cartoes.size(), 4u);
    // The count is shown without decimals, the amounts with two.
    EXPECT_EQ(cartoes[0].valor, "2");
    EXPECT_EQ(cartoes[0].formato, "#,##0");
    EXPECT_EQ(cartoes[1].formato, "#,##0.00");
    // The last card is the debit less the credit: 100.00 - 30.00 = 70.00.
    EXPECT_EQ(cartoes[3].valor, "70.00");
    EXPECT_EQ(cartoes[3].cor, "red");
    ASSERT_TRUE(p.ExecutarAction("nActAplicarAlteracoes"));
    // Entry 1's credit stays "0" although account 11 is listed, since only the debit line was
    // edited. Entry 3 keeps "2" because its mark did not change.
    EXPECT_EQ(Flags(), "1:1/0 2:0/0 3:0/2 4:-/0 5:0/0");
    // After a save the marks in the list count as the stored ones, so no change is pending and the
    // totals stay as they were.
    EXPECT_FALSE(p.pTeveAlteracao());
    EXPECT_EQ(Totais(p.Conciliacao()), "2 100.00 30.00");
    // "Desconciliar" unmarks every line and saves, the bank-reconciled one included.
    ASSERT_TRUE(p.ExecutarAction("nActDesconciliar"));
    // Entry 4 was already unmarked, so it is not written and its flag stays NULL.
    EXPECT_EQ(Flags(), "1:0/0 2:0/0 3:0/0 4:-/0 5:0/0");
    ASSERT_TRUE(p.ExecutarAction("nActConciliar"));
    // Entry 3 was "2" at the start and comes back as "1", because marking by hand writes the
    // normal kind. Entry 5 is outside the period and is not touched.
    EXPECT_EQ(Flags(), "1:1/1 2:1/0 3:0/1 4:1/0 5:0/0");
    // After the three actions the list holds a single report request.
    EXPECT_EQ(p.PegarRelatorios(), std::vector<std::string>{"VornRRLctoCtbNaoConciliado"});
}

TEST_F(ConciliarLctoCtbTelaTest, ComportamentoDesktopENavegador) {
    auto& p = Abrir("10");
    auto& grade = p.Resultado(kResultadoConciliarLctoCtb);
    fw::TnWidgetContainerLayout layout("nWidgetContainerLayout1");
    TnFraSaldoConciliacaoLcto frame;
    struct Caso {
        bool desktop;
        const char* contas;
        const char* saldoAnterior; // on the grid's current row; "-" untouched
        const char* widgetConta;
    };
    // The second row gives two account codes: the previous balance is then left out of the grid,
    // but the account widget is still filled. Its text names account 10 because the balances come
    // from the list loaded by Abrir, not from pContaCtb.
    for (const auto& c : std::vector<Caso>{{false, "10", "200.00", "Conta: 10 - 1.01 Banco Alfa"},
                                           {false, "1;2", "-", "Conta: 10 - 1.01 Banco Alfa"},
                                           {true, "10", "-", ""}}) {
        SCOPED_TRACE(c.contas);
        grade.First();
        grade.Edit();
        // Grid and layout are shared by the three rows, so what an earlier row wrote is cleared;
        // otherwise "-" and the missing widget could not show that nothing was written.
        for (const char* nome : {"TotalLctoSelecionado", "ValorDiferenca", "SaldoAnterior"})
            fw::GravarAutomatico(grade.FieldByName(nome), fw::Variant());
        grade.Post();
        layout.RemoverItem("Widget10");
        auto controle = ConciliarLctoCtbFactory()->CriarControleConciliarLctoCtb(c.desktop);
        p.Param("pContaCtb").SetValue(c.contas);
        // The control works on the objects given here, so they are all set before the three update
        // calls.
        controle->ClientDataSet(grade).ContainerLayout(layout).FrameSaldo(frame).PowerParam(p.Painel());
        controle->AtualizarPeriodo();
        // The difference is 50.00 - 30.005 = 19.995, which becomes 20.00 at two places. Rounding
        // the credit up to 30.01 first would give 19.99.
        controle->AtualizarTotais(2, fw::Decimal::Parse("50.00"), fw::Decimal::Parse("30.005"));
        controle->AtualizarSaldos(p.Conciliacao().Saldos());
        const auto& anterior = grade.FieldByName("SaldoAnterior");
        EXPECT_EQ(anterior.IsNull() ? "-" : anterior.AsDecimal().Rescale(2).ToString(), c.saldoAnterior);
        const auto* widget = layout.AcharItem("Widget10");
        EXPECT_EQ(widget ? widget->Def("Text") : std::string(), c.widgetConta);
        // The desktop control puts the period in the frame and leaves the grid's total fields
        // null; the browser control uses the grid fields and the layout widgets instead.
        if (c.desktop) {
            EXPECT_TRUE(grade.FieldByName("TotalLctoSelecionado").IsNull());
            EXPECT_EQ(frame.periodo, "Período de 01/03/2026 a 31/03/2026");
        } else {
            EXPECT_EQ(grade.FieldByName("TotalLctoSelecionado").AsInt64(), 2);
            EXPECT_EQ(grade.FieldByName("ValorDiferenca").AsDecimal().Rescale(2).ToString(), "20.00");
            EXPECT_EQ(layout.AcharItem("Widget12")->Def("Text"), "Período de 01/03/2026 a 31/03/2026");
        }
    }
}

TEST_F(ConciliarLctoCtbTelaTest, ChamadasDaPaginaNaEmpresaDaSessao) {
    auto& p = Abrir();
    struct Caso {
        nlohmann::json entrada;
        const char* saida; // or the refused member
        bool recusa;
    };
    // The first row sends the key as text and the second as a number, and both are accepted. The
    // second also omits the company, so the session's company 1 applies and entry 6 is not found,
    // which gives -1 for both accounts rather than an error.
    for (const auto& c : std::vector<Caso>{
             {{{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", "1"}}, R"({"ContaCtb":11,"ContraPartida":10})", false},
             // Entry 6 belongs to company 3: nothing is read.
             {{{"CHAVELCTOCTB", 6}}, R"({"ContaCtb":-1,"ContraPartida":-1})", false},
             {{{"CODIGOEMPRESA", 3}, {"CHAVELCTOCTB", 6}}, "CODIGOEMPRESA", true},
             {{{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", "1 or 1=1"}}, "CHAVELCTOCTB", true},
         }) {
        SCOPED_TRACE(c.entrada.dump());
        try {
            const auto r = p.ChamarMetodo("GetContaCredDebAjax", c.entrada);
            EXPECT_FALSE(c.recusa);
            // nlohmann::json keeps object keys sorted, so the dumped text can be compared
            // directly. ContaCtb is the credit account, 11, and ContraPartida the debit account,
            // 10.
            EXPECT_EQ(r.dump(), c.saida);
        } catch (const fw::EnParam& e) {
            EXPECT_TRUE(c.recusa);
            EXPECT_EQ(e.Item(), c.saida);
        }
    }
    // The page sends its dates as year-month-day, unlike the day/month/year text of the screen
    // parameters.
    const nlohmann::json periodo{
        {"pCODIGOESTAB", "1"}, {"pDATAINICIAL", "2026-03-01"}, {"pDATAFINAL", "2026-03-31"}};
    auto entrada = periodo;
    entrada["pCONTACTB"] = "10";
    entrada["pCONTRAPARTIDA"] = "";
    auto r = p.ChamarMetodo("AtualuizaTotalizadorCloudAjax", entrada);
    // Amounts come back as text with a decimal comma. 200,00 is entry 5 from February, and the
    // credit of 30,00 is entry 3.
    EXPECT_EQ(r["SaldoAnterior"], "200,00");
    EXPECT_EQ(r["Credito"], "30,00");
    EXPECT_EQ(r["DescriConta"], "Conta: 10 - 1.01 Banco Alfa");
    EXPECT_EQ(r["DescriContrapartida"], "Contrapartida: ");
    // Sent as a number this time, where the call above used text; the account's description must
    // now follow the label.
    entrada["pCONTRAPARTIDA"] = 11;
    r = p.ChamarMetodo("AtualuizaTotalizadorCloudAjax", entrada);
    EXPECT_EQ(r["DescriContrapartida"], "Contrapartida: 11 - 1.02 Banco Beta");
    entrada["pCONTACTB"] = "99";
    r = p.ChamarMetodo("AtualuizaTotalizadorCloudAjax", entrada);
    // For account 99 the call still answers, with an empty previous balance and no description
    // member, so the page has to allow for its absence.
    EXPECT_EQ(r["SaldoAnterior"], "");
    EXPECT_FALSE(r.contains("DescriConta"));
    // Each row spoils one member: a date in the screen's format, a day that does not exist, a list
    // where one account is expected, and a quote in the establishment.
    for (const auto& [membro, valor] :
         std::vector<std::pair<const char*, const char*>>{{"pDATAINICIAL", "01/03/2026"},
                                                          {"pDATAFINAL", "2026-02-30"},
                                                          {"pCONTACTB", "10;11"},
                                                          {"pCODIGOESTAB", "1' or '1'='1"}}) {
        SCOPED_TRACE(membro);
        auto errada = entrada;
        // entrada still holds account 99 from the call above, so a valid account is restored
        // first. The bad value is written afterwards, because in one row it replaces this same
        // member.
        errada["pCONTACTB"] = "10";
        errada[membro] = valor;
        try {
            p.ChamarMetodo("AtualuizaTotalizadorCloudAjax", errada);
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), membro);
        }
    }
}

// "Novo Lancamento": the browser is asked for a new entry based on the current line's entry; a line dated
// outside a limited user's posting window is refused on the panel and nothing is asked.
TEST_F(ConciliarLctoCtbTelaTest, NovoLancamentoBaseadoNaLinha) {
    auto& p = Abrir();
    auto& grade = p.Resultado(kResultadoConciliarLctoCtb);
    // The new entry is based on the grid's current line, so the grid is placed on a known one
    // first.
    grade.First();
    const auto chave = grade.FieldByName("ChaveLctoCtb").AsInt64();
    {
        // Opening requests are gathered by the collector in scope. The block ends its life before
        // the second one is created for the refused attempt.
        fw::ColetorAberturas coletor;
        ASSERT_TRUE(p.ExecutarAction("actNovoLancamento"));
        const auto pedidos = coletor.Retirar();
        ASSERT_EQ(pedidos.size(), 1U);
        EXPECT_EQ(pedidos[0].classe, fw::PegarNomeClasseLctoCtb(true));
        EXPECT_EQ(pedidos[0].caption, "Novo Lançamento");
        // Only the presence of the callback is checked; it is not run, so the fields it would fill
        // are not covered here.
        EXPECT_TRUE(static_cast<bool>(pedidos[0].aoMostrar)) << "the new row is based on entry " << chave;
    }
    // Every line in the grid is from March, so a window starting on 1 April shuts out whichever
    // line is current.
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2026-04-01' WHERE CODIGOEMPRESA = 1");
    sessao.GetUsuario().codigo = 5;
    sessao.Direitos().SetControlaDireitos(true);
    sessao.GetUsuario().administrador = false;
    // Company 1 stays among the user's companies, so the refusal can come from the date and not
    // from access to the company.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    fw::ColetorAberturas coletor;
    std::string item;
    try {
        p.NovoLancamento();
    } catch (const fw::EnParam& e) {
        item = e.Item();
    }
    // Had no exception been thrown, item would still be empty and this check would fail.
    EXPECT_EQ(item, "pDataInicial");
    // The date is checked before the browser is asked, so a refusal leaves no opening request
    // behind.
    EXPECT_TRUE(coletor.Retirar().empty());
}

} // namespace
} // namespace vorn
