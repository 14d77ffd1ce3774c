// Deleting journal entries and working on their transactions over a real database (SQLite and, with
// VORN_TEST_DB, PostgreSQL): the reconciliation undone over every relation row, the lines, participants and
// Q100 data that go with an entry, the log copy by the user's right, rural cash-book groups and whole
// transactions, all of a delete or nothing; transaction totals and re-dating. The stored balances stay
// equal to a rebuild from the entries after each of them.

#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbTransacao_U.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/SaldosCtbTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using ChavesLctoCtbExclusaoTest = std::vector<std::int64_t>;

// One LCTOCTB row for Inserir, filled by default with a plain posting: 100.00 from debit account
// 10 to credit account 20 in establishment 1 of company 1, on 2024-03-10, unreconciled and outside
// any transaction (trans 0). Tests name just the fields they change, and C++ wants designated
// initialisers in declaration order, so moving a field here breaks the callers. An account or
// batch set to std::nullopt is written as null, which makes one-sided entries such as a debit of
// 30.00 with no credit account.
struct LctoExclusaoTest {
    std::int64_t chave = 0;
    Data data{2024, 3, 10};
    std::optional<std::int64_t> deb = 10;
    std::optional<std::int64_t> cred = 20;
    const char* valor = "100.00";
    std::int64_t trans = 0;
    const char* concDeb = "0";
    const char* concCred = "0";
    int empresa = 1;
    int estab = 1;
    const char* tipo = "LN";
    const char* origem = nullptr;
    const char* chaveOrigem = nullptr;
    std::optional<int> lote = {};
};

Variant OpcionalLctoCtbExclusaoTest(const std::optional<std::int64_t>& v) {
    // An absent account becomes an empty Variant, bound as null and not as account 0. The cast
    // picks one integer type, because std::int64_t is long on some platforms and long long on
    // others.
    return v ? Variant(static_cast<long long>(*v)) : Variant();
}

// The operation fails on the table that is gone, not earlier for another reason.
template <class F> void EsperarFalhaNaTabela(F&& operacao, const std::string& tabela) {
    // ADD_FAILURE records the failure without throwing, so an operation that succeeds is reported
    // once and does not fall into the handler below. Anything not derived from std::exception
    // passes through.
    try {
        operacao();
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        // The message is put in upper case before the search, because databases spell an unquoted
        // table name differently (PostgreSQL folds it to lower case). The table name must
        // therefore be passed in upper case.
        EXPECT_NE(fw::MaiusculaASCII(e.what()).find(tabela), std::string::npos) << e.what();
    }
}

// The stored daily and monthly balances, and what a rebuild from the entries gives, as comparable texts.
using SaldosLctoCtbExclusaoTest = std::map<std::string, std::pair<Decimal, Decimal>>;

// Shared ground of the delete tests: helpers that write rows straight through SQL, read back what
// is left, and compare the stored balances with sums made from the entries. GoogleTest builds a
// new fixture for each TEST_F but not for each row of a case table, so tests that loop over cases
// empty the tables themselves.
class LctoCtbExclusaoTest : public ::testing::Test {
protected:
    // Writes the row by plain SQL, past the checks of the entry module, which is how tests create
    // states a post might refuse, such as an entry in a closed batch. Just LCTOCTB is written:
    // lines, participants and Q100 data come from Satelites, and relation rows from each test. No
    // statement here touches the stored balances, yet the tests expect them to match these rows
    // later.
    void Inserir(const LctoExclusaoTest& l) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
            "CODIGOORIGLCTOCTB, CHAVEORIGEM, CODIGOLOTECTB) VALUES (:pEmpresa, :pChave, :pEstab, :pData, "
            ":pDeb, "
            ":pCred, :pValor, :pTrans, :pConcDeb, :pConcCred, :pTipo, :pOrigem, :pChaveOrigem, :pLote)",
            {l.empresa, static_cast<long long>(l.chave), l.estab, l.data, OpcionalLctoCtbExclusaoTest(l.deb),
             OpcionalLctoCtbExclusaoTest(l.cred), Decimal::Parse(l.valor), static_cast<long long>(l.trans),
             l.concDeb, l.concCred, l.tipo, l.origem ? Variant(l.origem) : Variant(),
             l.chaveOrigem ? Variant(l.chaveOrigem) : Variant(), l.lote ? Variant(*l.lote) : Variant()});
    }
    // A cost-centre line, an activity line, a participant row and a Q100 record of the entry.
    void Satelites(std::int64_t chave, int empresa = 1) {
        // The four inserts share these two values, bound to :e and :k. Each call adds one row per
        // table, so a count of LCTOGER equals the number of entries still there that were given
        // satellites. The dates, accounts and amounts are fixed at 2024-03-10, account 10 and 100
        // whatever the entry itself says, so tests that look at line dates start from March even
        // for an entry of another month.
        const fw::Valores v{empresa, static_cast<long long>(chave)};
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, 1, 101, 10, "
            "'2024-03-10', 100, 1)",
            v);
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (:e, :k, 10, 5, 1, "
            "'2024-03-10', 100, 1)",
            v);
        con.ExecuteDirect(
            "INSERT INTO LCTOCTBPARTICIPANTE (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOPARTDEB) VALUES "
            "(:e, :k, 3)",
            v);
        con.ExecuteDirect(
            "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
            "TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) VALUES (:e, :k, 1, 1, 1, 1, 1)",
            v);
    }
    std::int64_t Contar(const std::string& tabela, const std::string& condicao = "1 = 1",
                        const fw::Valores& valores = {}) {
        // The table and the condition become part of the SQL text, while the values are bound to
        // the condition's parameters. With no condition given, "1 = 1" counts the whole table.
        return sessao.SQL().PegarQtdRegistro(tabela, condicao, valores);
    }
    // The refusal's text ("campo: " before it when it is on a field); empty when nothing is refused.
    template <class F> static std::string ErroDe(F&& operacao) {
        // Handlers are tried in order, so the one for EnField stands first: it alone has the field
        // name to put before the text, as in "DATALCTOCTB: ...". An exception of another kind,
        // such as a database error, is not turned into text and fails the test, so a broken
        // statement cannot pass for a refusal.
        try {
            operacao();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    // The entries of company 1 still there.
    ChavesLctoCtbExclusaoTest Chaves(int empresa = 1) {
        // Sorted by key in the query, so callers can compare the result with a literal list by
        // position.
        ChavesLctoCtbExclusaoTest chaves;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e ORDER BY CHAVELCTOCTB",
            {empresa});
        for (const auto& r : rs->Linhas())
            chaves.push_back(r[0].AsInt64());
        return chaves;
    }
    // Reads the log of every company and keeps repeats: an entry logged twice gives its key twice.
    ChavesLctoCtbExclusaoTest ChavesArquivadas() {
        ChavesLctoCtbExclusaoTest chaves;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB FROM LCTOCTBEXCLUIDO ORDER BY CHAVELCTOCTB");
        for (const auto& r : rs->Linhas())
            chaves.push_back(r[0].AsInt64());
        return chaves;
    }

    // Turns each stored row into a text key and its debit and credit totals. The default entry
    // should give "1 1 10 2024-03-10 LN" with 100.00 and 0, and "1 1 20 2024-03-10 LN" with 0 and
    // 100.00. It serves the daily and the monthly table alike, since both have these columns. A
    // second row with the same key would replace the first and not add to it.
    SaldosLctoCtbExclusaoTest Guardados(const char* tabela) {
        SaldosLctoCtbExclusaoTest saldos;
        const auto rs =
            fw::ExecutarSQL(con, fmt::format("SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, "
                                             "TIPOLANCAMENTO, VALORDEB, VALORCRED FROM {}",
                                             tabela));
        for (const auto& r : rs->Linhas())
            saldos[fmt::format("{} {} {} {} {}", r[0].AsInt64(), r[1].AsInt64(), r[2].AsInt64(),
                               r[3].AsData().ToISO(), r[4].AsString())] = {r[5].AsDecimal(),
                                                                           r[6].AsDecimal()};
        return saldos;
    }
    // Each side with an account adds its value on the entry's day and month; totals of zero leave no row.
    std::pair<SaldosLctoCtbExclusaoTest, SaldosLctoCtbExclusaoTest> Reconstruidos() {
        // Computes the balances from LCTOCTB alone, without reading the stored tables, so the
        // comparison has an independent side. The keys must be built exactly as in Guardados:
        // company, establishment, account, date, entry type. Rows of all companies are read,
        // because a delete in one company must leave the others' balances right too.
        SaldosLctoCtbExclusaoTest diarios, mensais;
        const auto rs = fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
                                             "DATALCTOCTB, TIPOLANCAMENTO, VALORLCTOCTB FROM LCTOCTB");
        for (const auto& r : rs->Linhas()) {
            const Data data = r[4].AsData();
            // A month's balance is keyed by its first day, so an entry of 2024-03-10 adds to
            // 2024-03-10 in the daily map and to 2024-03-01 in the monthly one.
            const Data mes(data.Ano(), data.Mes(), 1);
            for (const bool debito : {true, false}) {
                const auto& conta = r[debito ? 2 : 3];
                // A one-sided entry has a null account on the other side, which adds to no
                // balance.
                if (conta.IsNull()) continue;
                const auto valor = r[6].AsDecimal();
                // The pairs hold pointers, so the additions reach the two maps themselves; pairs
                // holding the maps by value would change copies and leave both results empty.
                for (auto& [saldos, dia] : {std::pair{&diarios, data}, std::pair{&mensais, mes}}) {
                    auto& s = (*saldos)[fmt::format("{} {} {} {} {}", r[0].AsInt64(), r[1].AsInt64(),
                                                    conta.AsInt64(), dia.ToISO(), r[5].AsString())];
                    (debito ? s.first : s.second) += valor;
                }
            }
        }
        // Both sides must be zero for a key to go, not their difference: an account with 100.00 of
        // debit and 100.00 of credit on one day keeps its row.
        for (auto* saldos : {&diarios, &mensais})
            std::erase_if(*saldos,
                          [](const auto& s) { return s.second.first.IsZero() && s.second.second.IsZero(); });
        return {diarios, mensais};
    }
    void EsperarSaldosIguaisAoRecalculo() {
        // This call comes before either side is read, so whatever it brings up to date in the
        // stored balances is already there when they are compared. Both the daily and the monthly
        // table are checked, since a delete could leave one right and the other wrong.
        GarantirSaldosCtbMarcados(con);
        const auto [diarios, mensais] = Reconstruidos();
        EXPECT_EQ(Guardados("SALDOCTB"), diarios);
        EXPECT_EQ(Guardados("SALDOCTBMENSAL"), mensais);
    }

    // Members are built in this order and destroyed in reverse, and each needs the ones above it:
    // the session connects to the database, con refers to the session's connection, and servico is
    // built on the session and on excluidos. Reordering the declarations would hand an unbuilt
    // object to a constructor.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    TnServicoLctoCtbExcluido excluidos{sessao};
    TnServicoExclusaoLctoCtb servico{sessao, excluidos};
};

// ---- Reconciliation ----

struct ConciliacaoLctoCtbExclusaoTest {
    // Names of one kind of reconciliation: the table of statement lines, the table relating lines
    // to entries, and the date and sequence columns, spelled alike in both tables of a kind. They
    // are spliced into SQL text, so they must be plain identifiers.
    const char* linha;
    const char* relacao;
    const char* data;
    const char* seq;
};

// Tests loop over this table to prove the undo on every kind listed. A new kind added here is
// picked up by Conciliar, by the reconciliation assertions and by Estado, but the clean-up lists
// written out by hand must be extended as well.
const ConciliacaoLctoCtbExclusaoTest kConciliacoesLctoCtbExclusaoTest[] = {
    {"CONCBANCLCTO", "CONCBANCLCTOBANC", "DATALCTOBANC", "SEQLCTOBANC"},
    {"OPENFINANCECONCCARTAOLCTO", "OPENFINANCECONCCARLCTORELAC", "DATALCTO", "SEQLCTO"},
    {"OPENFINANCEINVESTIMENTO", "OPENFINANCEINVESTIMENTORELAC", "DATALCTO", "SEQLCTO"},
};

class ConciliacaoExclusaoTest : public LctoCtbExclusaoTest {
protected:
    // Lines 1 to 4 of each kind, reconciled: line 1 names entry 1 directly, lines 2 and 3 are related to
    // entry 1 (in two establishments), line 4 to entry 2 (which is related to line 3 too).
    void Conciliar() {
        for (const auto& c : kConciliacoesLctoCtbExclusaoTest) {
            for (int seq = 1; seq <= 4; ++seq)
                con.ExecuteDirect(
                    fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, "
                                "CHAVELCTOCTB, CONCILLCTOCTB) VALUES (1, :pEstab, 10, '2024-03-10', "
                                ":pSeq, :pChave, '1')",
                                c.linha, c.data, c.seq),
                    {seq == 3 ? 2 : 1, seq, seq == 1 ? Variant(1) : Variant()});
            for (const auto& [seq, chave] : std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {4, 2}, {3, 2}})
                con.ExecuteDirect(
                    fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, "
                                "CHAVELCTOCTB) VALUES (1, :pEstab, 10, '2024-03-10', :pSeq, :pChave)",
                                c.relacao, c.data, c.seq),
                    {seq == 3 ? 2 : 1, seq, chave});
        }
    }
    // Per line 1..4: "reconciled flag/entry key".
    std::vector<std::string> Linhas(const char* tabela, const char* seq) {
        std::vector<std::string> linhas;
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("SELECT CONCILLCTOCTB, CHAVELCTOCTB FROM {} ORDER BY {}", tabela, seq));
        for (const auto& r : rs->Linhas())
            linhas.push_back(r[0].AsString() + "/" + (r[1].IsNull() ? "-" : std::to_string(r[1].AsInt64())));
        return linhas;
    }
};

// The provider hook's part of a delete, for what the checks let through, reopens every line.
TEST_F(ConciliacaoExclusaoTest, PreparingTheDeleteOfAReconciledEntryReopensEveryLineItReconciled) {
    // The flags go on entry 1, and desfaz says whether the statement tables must change. Conciliar
    // links the same rows in every case, so the rows expected to stay closed show that on this
    // path it is the entry's own flags, not the links found, that start the undo.
    struct Caso {
        const char* nome;
        const char* concDeb;
        const char* concCred;
        bool desfaz;
    };
    const std::vector<Caso> casos{
        {"debit side reconciled with a statement line", "2", "0", true},
        {"credit side reconciled", "0", "1", true},
        // Nothing of the entry is reconciled: the statement tables are left alone.
        {"neither side reconciled", "0", "0", false},
        {"empty flags", "", " ", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // One database serves all the cases, so the rows of the case before must go first;
        // otherwise keys 1 and 2 would be inserted again and the relation counts would add up.
        for (const auto& c : kConciliacoesLctoCtbExclusaoTest)
            for (const char* t : {c.linha, c.relacao})
                con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        Inserir({.chave = 1, .concDeb = caso.concDeb, .concCred = caso.concCred});
        Inserir({.chave = 2, .concDeb = "2"});
        Conciliar();

        {
            // PrepararExclusao does what goes with a delete but leaves the LCTOCTB row, which the
            // test then removes itself inside the same transaction. ChecarExclusao is not called,
            // which is why an entry flagged "2" or "1" gets this far instead of being refused.
            fw::Transacao transacao(con);
            servico.PrepararExclusao({1, 1});
            con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1");
            transacao.Confirmar();
        }

        EXPECT_EQ(Chaves(), ChavesLctoCtbExclusaoTest{2});
        for (const auto& c : kConciliacoesLctoCtbExclusaoTest) {
            SCOPED_TRACE(c.linha);
            if (caso.desfaz) {
                EXPECT_EQ(Linhas(c.linha, c.seq), (std::vector<std::string>{"0/-", "0/-", "0/-", "1/-"}));
                EXPECT_EQ(Contar(c.relacao, "CHAVELCTOCTB = 1"), 0);
            } else {
                EXPECT_EQ(Linhas(c.linha, c.seq), (std::vector<std::string>{"1/1", "1/-", "1/-", "1/-"}));
                EXPECT_EQ(Contar(c.relacao, "CHAVELCTOCTB = 1"), 2);
            }
            // Entry 2's own relation rows stay.
            EXPECT_EQ(Contar(c.relacao, "CHAVELCTOCTB = 2"), 2);
        }
        EsperarSaldosIguaisAoRecalculo();
    }
}

// ---- The checks that hold a delete ----

// Entry 5 is the case's, entry 3 nothing holds. Each case is deleted alone (the refusal on its field when one
// applies) and as the set {3, 5} (the refusal naming entry 5); a refusal writes nothing, a pass deletes.
TEST_F(ConciliacaoExclusaoTest, TheChecksHoldAnEntryAloneOrInASet) {
    // The two dates fall on either side of the March window that configuracao sets by default, and
    // janela is the refusal text built from the same limits. Change one of the three and the
    // others must follow.
    const Data dentro{2024, 3, 10}, fora{2024, 4, 5};
    const auto janela = fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu),
                                    Data(2024, 3, 1).ToString(), Data(2024, 3, 31).ToString());
    const std::string conciliado(VornSLctoConciliadoNaoAltera);
    const std::string semDireito(VornSLctoOutroModuloSemDireito);
    // How a statement holds entry 5 apart from its own flags: a row in the relation table, or a
    // statement line carrying its key. Both appear with the flags at "0", so the check must look
    // at the tables and not just at the entry.
    enum class Ligacao { Nenhuma, Relacao, Linha };
    // One situation and the refusal expected from it. The key in lcto is ignored, since preparar
    // sets it to 5. campo is filled just when the single delete refuses on a field, and an empty
    // motivo means that both roads must delete.
    struct Caso {
        const char* nome;
        LctoExclusaoTest lcto;
        Ligacao ligacao = Ligacao::Nenhuma;
        bool direitoOutroModulo = true;
        bool limitado = false;
        int resposta = -1; // to the other-module question, asked once alone and once in the set
        TChecagemExclusaoLctoCtb checagem = {};
        const char* campo = "";
        std::string motivo = {}; // empty: nothing holds it
        // The user window and UTILLOTE of company 1.
        const char* configuracao = "'2024-03-01', '2024-03-31', '1'";
    };
    // The rows go from reconciliation to other modules' entries, then the user's window and the
    // batch. Flag "2" accepted by the caller excuses that flag and its relation row, but not a "1"
    // on the other side. A key from another module needs the right first and then a yes, except
    // for CE. The last row fixes the order: an entry both reconciled and in a closed batch is
    // refused for the reconciliation.
    const std::vector<Caso> casos{
        {.nome = "nothing holds it", .lcto = {}},
        {.nome = "debit flagged", .lcto = {.concDeb = "1"}, .motivo = conciliado},
        {.nome = "credit flagged with another digit", .lcto = {.concCred = "3"}, .motivo = conciliado},
        {.nome = "a relation row, flags 0", .lcto = {}, .ligacao = Ligacao::Relacao, .motivo = conciliado},
        {.nome = "a statement line naming it", .lcto = {}, .ligacao = Ligacao::Linha, .motivo = conciliado},
        {.nome = "the caller takes flag 2",
         .lcto = {.concDeb = "2"},
         .ligacao = Ligacao::Relacao,
         .checagem = {.flagConciliacao = "2"}},
        {.nome = "the caller takes flag 2, the other side has 1",
         .lcto = {.concDeb = "2", .concCred = "1"},
         .checagem = {.flagConciliacao = "2"},
         .motivo = conciliado},
        {.nome = "another module's key without the right",
         .lcto = {.origem = "FI", .chaveOrigem = "NF 9"},
         .direitoOutroModulo = false,
         .motivo = semDireito},
        {.nome = "an asset entry without a key, without the right",
         .lcto = {.origem = "IM"},
         .direitoOutroModulo = false,
         .motivo = semDireito},
        {.nome = "another module's key, the user says no",
         .lcto = {.origem = "FP", .chaveOrigem = "F1"},
         .resposta = 1,
         .motivo = "Exclusão cancelada!"},
        {.nome = "another module's key, the user says yes",
         .lcto = {.origem = "FP", .chaveOrigem = "F1"},
         .resposta = 0},
        {.nome = "CE needs no question", .lcto = {.origem = "CE", .chaveOrigem = "C1"}},
        {.nome = "nobody to ask",
         .lcto = {.origem = "FI", .chaveOrigem = "NF 9"},
         .checagem = {.perguntar = false},
         .motivo = "Exclusão cancelada!"},
        {.nome = "the caller keeps its own rule for other modules",
         .lcto = {.origem = "FI", .chaveOrigem = "NF 9"},
         .direitoOutroModulo = false,
         .checagem = {.outroModuloDoChamador = true}},
        {.nome = "outside the limited user's window",
         .lcto = {.data = fora},
         .limitado = true,
         .campo = "DATALCTOCTB",
         .motivo = janela},
        {.nome = "inside the limited user's window", .lcto = {.data = dentro}, .limitado = true},
        {.nome = "outside the window of a user who is not limited", .lcto = {.data = fora}},
        {.nome = "a limited user in a company without a window",
         .lcto = {},
         .limitado = true,
         .motivo = std::string(fw::msg::VornSPeriodoLancUsuNaoEspecificado),
         .configuracao = "null, null, '1'"},
        {.nome = "a closed batch",
         .lcto = {.lote = 9},
         .campo = "CODIGOLOTECTB",
         .motivo = std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao)},
        {.nome = "an open batch", .lcto = {.lote = 8}},
        {.nome = "a closed batch of a company without batches",
         .lcto = {.lote = 9},
         .configuracao = "'2024-03-01', '2024-03-31', '0'"},
        {.nome = "reconciled and in a closed batch: the reconciliation first",
         .lcto = {.concDeb = "1", .lote = 9},
         .motivo = conciliado},
    };
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    // The reference is taken before the pointer is moved into the session. The move passes on
    // ownership and leaves the object where it is, so the test can go on queuing answers and
    // counting questions through it.
    auto& roteiro = *dialogos;
    sessao.SetDialogos(std::move(dialogos));
    sessao.GetUsuario().codigo = 7;
    fw::teste::GarantirUsuarioTeste(con, 7);
    // Revoking a right has an effect here because the session is told to control rights; the log
    // test further down shows an installation without that control acting as if the right were
    // granted.
    sessao.Direitos().SetControlaDireitos(true);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const char* t : {"LCTOCTB", "LOTECTB", "CFGEMPRESACTB", "CONCBANCLCTO", "CONCBANCLCTOBANC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.ExecuteDirect(
            fmt::format("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                        "DATAINICIALLCTOUSU, DATAFINALLCTOUSU, UTILLOTE) VALUES (1, '2024-01-01', "
                        "'2024-12-31', {})",
                        caso.configuracao));
        // The service belongs to the session and so outlives the case. It is cleared after the
        // configuration row is replaced, so that the next check does not go by the window or batch
        // option of the case before.
        sessao.Servico<fw::TnUtilCtb>().LimparChaveOld();
        con.ExecuteDirect(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, SITUACAOLOTECTB) VALUES (1, 8, '0'), "
            "(1, 9, '1')");
        // Both rights are granted afresh before the case takes its own away. Without this, a right
        // revoked for one case would still be missing in the next and refuse it for the wrong
        // reason.
        for (const char* d : {"DireitoAlterarLctoOutroModulo", "DireitoLctoCtb"})
            sessao.Direitos().Conceder(d);
        if (!caso.direitoOutroModulo) sessao.Direitos().Revogar("DireitoAlterarLctoOutroModulo");
        if (caso.limitado) sessao.Direitos().Revogar("DireitoLctoCtb");
        // Run before each of the two deletes, because the first may have removed entry 5. Entry 3
        // keeps the defaults, so nothing of its own holds it: if it stays after the set's delete,
        // that is due to entry 5.
        const auto preparar = [&] {
            con.ExecuteDirect("DELETE FROM LCTOCTB");
            con.ExecuteDirect("DELETE FROM CONCBANCLCTO");
            con.ExecuteDirect("DELETE FROM CONCBANCLCTOBANC");
            auto lcto = caso.lcto;
            lcto.chave = 5;
            Inserir(lcto);
            Inserir({.chave = 3});
            if (caso.ligacao == Ligacao::Relacao)
                con.ExecuteDirect(
                    "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                    "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-10', 1, 5)");
            if (caso.ligacao == Ligacao::Linha)
                con.ExecuteDirect(
                    "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                    "SEQLCTOBANC, CHAVELCTOCTB, CONCILLCTOCTB) VALUES (1, 1, 10, '2024-03-10', 1, "
                    "5, '1')");
        };
        // Questions pile up in the script over all the cases, so this count is the base that the
        // last assertion of the case subtracts.
        const auto perguntas = roteiro.Feitas().size();
        // *caso.campo looks at the first character, so an empty field name adds no prefix. The
        // closed batch expects "CODIGOLOTECTB: " and the message, while a reconciled entry expects
        // the message alone.
        const std::string esperado =
            caso.motivo.empty() ? "" : (*caso.campo ? std::string(caso.campo) + ": " : "") + caso.motivo;

        preparar();
        if (caso.resposta >= 0) roteiro.Responder("LctoCtbAlterarChaveOrigem", caso.resposta);
        // The road for a single entry, in the order a caller must keep: checks first, then the
        // preparation and the delete in one transaction. A refusal leaves ChecarExclusao by
        // exception before the transaction is opened, so nothing has been written by then.
        EXPECT_EQ(ErroDe([&] {
                      servico.ChecarExclusao({1, 5}, caso.checagem);
                      fw::Transacao transacao(con);
                      servico.PrepararExclusao({1, 5});
                      con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CHAVELCTOCTB = 5");
                      transacao.Confirmar();
                  }),
                  esperado);
        EXPECT_EQ(Chaves(),
                  (caso.motivo.empty() ? ChavesLctoCtbExclusaoTest{3} : ChavesLctoCtbExclusaoTest{3, 5}));

        // A set always asks: where the entry alone had nobody to ask, the set is answered "Não".
        const int respostaConjunto = caso.resposta >= 0 ? caso.resposta : (caso.checagem.perguntar ? -1 : 1);
        preparar();
        if (respostaConjunto >= 0) roteiro.Responder("LctoCtbAlterarChaveOrigem", respostaConjunto);
        // A company without a window refuses the user, not an entry.
        const bool semJanela = caso.motivo == fw::msg::VornSPeriodoLancUsuNaoEspecificado;
        // The set makes its checks inside ExcluirConjunto, so there is no separate call. A refusal
        // skips Confirmar. Its text names the entry and not the field: the closed batch gives
        // "Lançamento 5: " and the message, without "CODIGOLOTECTB: ".
        EXPECT_EQ(ErroDe([&] {
                      fw::Transacao transacao(con);
                      TConjuntoChavesLctoCtb conjunto{con};
                      conjunto.Acrescentar({{1, 3}, {1, 5}});
                      servico.ExcluirConjunto(conjunto,
                                              {.flagConciliacao = caso.checagem.flagConciliacao,
                                               .outroModuloDoChamador = caso.checagem.outroModuloDoChamador});
                      transacao.Confirmar();
                  }),
                  caso.motivo.empty() || semJanela ? caso.motivo : "Lançamento 5: " + caso.motivo)
            << "the set's refusal names the entry";
        // A set goes whole or not at all: entry 3, which nothing holds, stays when entry 5 is
        // refused, and both go when it passes.
        EXPECT_EQ(Chaves(),
                  (caso.motivo.empty() ? ChavesLctoCtbExclusaoTest{} : ChavesLctoCtbExclusaoTest{3, 5}));
        // Counts the questions of both runs, so one asked without need fails too. An entry of FP
        // answered yes gives 1 + 1 = 2. The case with nobody to ask gives 0 + 1 = 1, since the
        // single delete keeps quiet and the set asks. CE gives 0.
        EXPECT_EQ(roteiro.Feitas().size() - perguntas,
                  (caso.resposta >= 0 ? 1u : 0u) + (respostaConjunto >= 0 ? 1u : 0u));
    }
}

// ---- Lines, participants, Q100 and the log ----

TEST_F(LctoCtbExclusaoTest, AnEntryTakesItsLinesAndGoesToTheLogByTheUsersRight) {
    // controla is whether the installation controls rights at all, concedido whether the user
    // holds this one, and arquiva whether a copy in the log is expected. The missing right matters
    // just when rights are controlled.
    struct Caso {
        const char* nome;
        bool controla;
        bool concedido;
        bool arquiva;
    };
    const std::vector<Caso> casos{
        {"installation without rights", false, false, true},
        {"right granted", true, true, true},
        {"right not granted", true, false, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE", "LCTOCTBQ100",
                              "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        sessao.Direitos().SetControlaDireitos(caso.controla);
        if (caso.concedido)
            sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
        else
            sessao.Direitos().Revogar("DireitoControlaLancamentoExcluido");
        // Entry 2 is a twin of entry 1 with the same satellites, so a delete that lost its key
        // condition would show up in the counts for entry 2.
        Inserir({.chave = 1});
        Inserir({.chave = 2});
        Satelites(1);
        Satelites(2);

        // The service is asked before the delete, so the answer it gives callers and what it then
        // does are checked against the same expectation.
        EXPECT_EQ(servico.ArquivaExcluidos(), caso.arquiva);
        ASSERT_TRUE(servico.Excluir({1, 1}));

        EXPECT_EQ(Chaves(), ChavesLctoCtbExclusaoTest{2});
        for (const char* t : {"LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE", "LCTOCTBQ100"}) {
            EXPECT_EQ(Contar(t, "CHAVELCTOCTB = 1"), 0) << t;
            EXPECT_EQ(Contar(t, "CHAVELCTOCTB = 2"), 1) << t;
        }
        EXPECT_EQ(ChavesArquivadas(),
                  caso.arquiva ? ChavesLctoCtbExclusaoTest{1} : ChavesLctoCtbExclusaoTest{});
        // The log keeps the lines the entry had.
        EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), caso.arquiva ? 1 : 0);
        // The copies must be made before the lines are deleted, or the log would hold the entry
        // without them. When the entry is not logged, its lines are not either, and both counts
        // are 0.
        EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL"), caso.arquiva ? 1 : 0);
        EsperarSaldosIguaisAoRecalculo();
    }
}

TEST_F(LctoCtbExclusaoTest, AnEntryNoLongerThereIsLeftToTheCaller) {
    // A missing key is told by the return value and not by an exception, and no log row is written
    // for it. Callers that need the entry to exist must test the result.
    EXPECT_FALSE(servico.Excluir({1, 99}));
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 0);
}

// ---- Rural cash-book groups ----

TEST_F(LctoCtbExclusaoTest, AnEntryOfAnLcdprGroupTakesTheWholeGroup) {
    // excluida is the entry asked for, grupo the option passed to Excluir, and restam the keys
    // expected to stay. Entry 6 is left out of restam, because the loop adds it afterwards for
    // every case but its own.
    struct Caso {
        const char* nome;
        std::int64_t excluida;
        bool grupo;
        ChavesLctoCtbExclusaoTest restam;
    };
    // Group: main entry 1 with details 2 and 3; entry 4 is the main entry of another group with detail 5.
    const std::vector<Caso> casos{
        {"the main entry takes its details", 1, true, {4, 5}},
        {"a detail takes the main entry and the other details", 2, true, {4, 5}},
        {"the only detail of a group takes its main entry", 5, true, {1, 2, 3}},
        {"without the group option only the entry goes", 2, false, {1, 3, 4, 5}},
        {"an entry outside any group goes alone", 6, true, {1, 2, 3, 4, 5}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const char* t : {"LCTOCTB", "LCTOCTBRELACLCDPR", "LCTOGER", "LCTOATIVDIFERENC",
                              "LCTOCTBPARTICIPANTE", "LCTOCTBQ100", "LCTOCTBEXCLUIDO"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        for (std::int64_t chave = 1; chave <= 6; ++chave) {
            Inserir({.chave = chave, .valor = chave == 6 ? "1.00" : "50.00"});
            Satelites(chave);
        }
        // Each row names a main entry and one detail, so the group of entry 1 takes two rows. A
        // group can be reached from either column: asking for detail 2 must first find main entry
        // 1 and from it detail 3.
        for (const auto& [principal, detalhe] : std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {4, 5}})
            con.ExecuteDirect("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                              "CHAVELCTOCTBDET) VALUES (1, :p, 1, :d)",
                              {principal, detalhe});

        // Main entries and details both count as belonging to a group; entry 6, which no relation
        // row names, does not.
        EXPECT_EQ(servico.PertenceGrupoLCDPR({1, caso.excluida}), caso.excluida != 6);
        // The transaction option is on as well, but these entries all have transaction 0, which
        // counts as none, so any entry that goes along does so through its group. Rights are not
        // controlled in this test, so every deleted entry is expected in the log.
        ASSERT_TRUE(servico.Excluir({1, caso.excluida}, {.grupoLCDPR = caso.grupo, .transacao = true}));

        // Deleting entry 1 with its group leaves {4, 5} and then 6, so three satellites remain and
        // 6 - 3 = 3 entries are in the log. For the case of entry 6 the added key is taken off
        // again.
        auto restam = caso.restam;
        restam.push_back(6);
        if (caso.excluida == 6) restam.pop_back();
        EXPECT_EQ(Chaves(), restam);
        // Every deleted entry took its lines and went to the log.
        EXPECT_EQ(Contar("LCTOGER"), static_cast<std::int64_t>(restam.size()));
        EXPECT_EQ(Contar("LCTOCTBQ100"), static_cast<std::int64_t>(restam.size()));
        EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), static_cast<std::int64_t>(6 - restam.size()));
        // No relation row is left naming a deleted entry as its main entry.
        EXPECT_EQ(Contar("LCTOCTBRELACLCDPR", "CHAVELCTOCTB not in (select CHAVELCTOCTB from LCTOCTB)"), 0);
        EsperarSaldosIguaisAoRecalculo();
    }
}

// ---- Whole transactions ----

TEST_F(LctoCtbExclusaoTest, DeletingWithTheTransactionTakesAndLogsItsOtherEntries) {
    sessao.Direitos().SetControlaDireitos(true); // the entry itself is not logged without the right
    // Entries 1 to 3 make one balanced split, 30.00 against 10.00 and 20.00, posted as three
    // one-sided rows that share transaction 7. Entry 2 is also reconciled, by its flag here and by
    // the relation row added below.
    Inserir({.chave = 1, .cred = std::nullopt, .valor = "30.00", .trans = 7});
    Inserir({.chave = 2, .deb = std::nullopt, .valor = "10.00", .trans = 7, .concCred = "2"});
    Inserir({.chave = 3, .deb = std::nullopt, .valor = "20.00", .trans = 7});
    Inserir({.chave = 4, .trans = 8});
    // Entries without a transaction share none.
    Inserir({.chave = 5, .trans = 0});
    Inserir({.chave = 6, .trans = 0});
    Satelites(2);
    con.ExecuteDirect("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                      "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-10', 1, 2)");

    // The list leaves out the entry asked about and comes in key order. Entries 5 and 6 both carry
    // transaction 0, yet neither finds the other; were 0 treated as a number, deleting one loose
    // entry would take all the rest.
    EXPECT_EQ(servico.OutrosDaTransacao({1, 1}), (std::vector<TChaveLctoCtb>{{1, 2}, {1, 3}}));
    EXPECT_TRUE(servico.OutrosDaTransacao({1, 5}).empty());
    // Entry 2 of the transaction is reconciled: it holds the whole delete, named, with nothing written.
    EXPECT_EQ(ErroDe([&] {
                  servico.Excluir({1, 1}, {.grupoLCDPR = true, .transacao = true});
              }),
              "Lançamento 2: " + std::string(VornSLctoConciliadoNaoAltera));
    EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 1);
    // Both the flag and the relation row have to go, since either of them alone is enough to hold
    // the entry.
    con.ExecuteDirect("UPDATE LCTOCTB SET LCTOCONCILCRED = '0' WHERE CHAVELCTOCTB = 2");
    con.ExecuteDirect("DELETE FROM CONCBANCLCTOBANC");
    ASSERT_TRUE(servico.Excluir({1, 1}, {.grupoLCDPR = true, .transacao = true}));
    ASSERT_TRUE(servico.Excluir({1, 5}, {.transacao = true}));

    EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{4, 6}));
    // Entry 1 is missing from the log because the user lacks the right, while entries 2 and 3,
    // which went along with it, are logged all the same. Entry 5, asked for directly and without
    // the right, is not logged either.
    EXPECT_EQ(ChavesArquivadas(), (ChavesLctoCtbExclusaoTest{2, 3}));
    EXPECT_EQ(Contar("LCTOGER"), 0);
    EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 0);
    // The values of one record come back as a list, one item per column asked for. The count of 2
    // stands for entries 2 and 3; the entry the user asked for is not in it.
    const auto log = sessao.SQL().PegarValoresCampo("LOGOPERACAO", "MODULO, TEXTO, QTDREGISTROS");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].AsString(), "TVornDMLctoCtb");
    EXPECT_EQ(log[1].AsString(),
              "Registro excluído em decorrencia da exclusão da transação efetuada pelo usuário");
    EXPECT_EQ(log[2].AsInt64(), 2);
    EXPECT_EQ(Contar("LOGOPERACAO"), 1) << "no record for a transaction with nothing else in it";
    EsperarSaldosIguaisAoRecalculo();
}

// ---- All or nothing ----

TEST_F(LctoCtbExclusaoTest, AFailureMidwayLeavesEverythingAsItWas) {
    Inserir({.chave = 1, .valor = "30.00", .trans = 7, .concDeb = "2"});
    Inserir({.chave = 2, .valor = "10.00", .trans = 7, .concCred = "2"});
    Inserir({.chave = 3, .valor = "20.00", .trans = 7});
    for (std::int64_t chave : {1, 2, 3})
        Satelites(chave);
    for (int chave : {1, 2}) {
        con.ExecuteDirect(
            "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
            "SEQLCTOBANC, CHAVELCTOCTB, CONCILLCTOCTB) VALUES (1, 1, 10, '2024-03-10', :s, :k, '1')",
            {chave, chave});
        con.ExecuteDirect("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                          "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-10', :s, :k)",
                          {chave, chave});
    }
    // Taken before the failure, so the stored balances are compared with their own earlier state
    // as well as with a rebuild from the entries.
    const auto saldos = Guardados("SALDOCTB");
    // The last table of an entry's chain is gone: by then the operation record, the log copy of entry 2 and
    // its reconciliation undo are done.
    con.ExecuteDirect("DROP TABLE LCTOCTBQ100");

    // The provider hook's part (the checks would hold these reconciled entries before it).
    EsperarFalhaNaTabela(
        [&] {
            // The exception leaves the block before any Confirmar, and what was already written
            // must be undone when the transaction object is destroyed. ChecarExclusao is skipped
            // on purpose, or the reconciled entries would be refused with nothing written and
            // there would be no undo to test.
            fw::Transacao transacao(con);
            servico.PrepararExclusao({1, 1}, {.transacao = true});
        },
        "LCTOCTBQ100");

    EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{1, 2, 3}));
    EXPECT_EQ(Contar("LCTOGER"), 3);
    EXPECT_EQ(Contar("LCTOATIVDIFERENC"), 3);
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 0);
    EXPECT_EQ(Contar("LOGOPERACAO"), 0);
    // Flag and key are tested in the same condition, so a line reopened or cut loose from its
    // entry drops out of the count of 2.
    EXPECT_EQ(Contar("CONCBANCLCTO", "CONCILLCTOCTB = '1' and CHAVELCTOCTB = SEQLCTOBANC"), 2);
    EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 2);
    EXPECT_EQ(Guardados("SALDOCTB"), saldos);
    EsperarSaldosIguaisAoRecalculo();
}

// ---- Transactions ----

TEST_F(LctoCtbExclusaoTest, TransactionTotalsCountEachSideOnce) {
    // debito and credito are the totals expected for company 1, whatever company holds the
    // transaction, and diferenca is what TemDiferenca must say about them.
    struct Caso {
        const char* nome;
        std::int64_t trans;
        const char* debito;
        const char* credito;
        bool diferenca;
    };
    // Transaction 7 balances over three one-sided rows, 30.00 against 10.00 + 20.00. Transaction 8
    // is a single two-sided row whose 15.50 counts once on each side. Transaction 9 has 0.01 of
    // debit and no credit, and even that cent must count as a difference.
    Inserir({.chave = 1, .cred = std::nullopt, .valor = "30.00", .trans = 7});
    Inserir({.chave = 2, .deb = std::nullopt, .valor = "10.00", .trans = 7});
    Inserir({.chave = 3, .deb = std::nullopt, .valor = "20.00", .trans = 7});
    Inserir({.chave = 4, .valor = "15.50", .trans = 8});
    Inserir({.chave = 5, .cred = std::nullopt, .valor = "0.01", .trans = 9});
    Inserir({.chave = 6, .cred = std::nullopt, .valor = "5.00", .trans = 10, .empresa = 2});
    const std::vector<Caso> casos{
        {"balanced split", 7, "30.00", "30.00", false},
        {"a two-sided entry counts on both", 8, "15.50", "15.50", false},
        {"a cent of difference", 9, "0.01", "0", true},
        {"another company's transaction", 10, "0", "0", false},
        {"no entry", 11, "0", "0", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto totais = TotaisTransacao(con, 1, caso.trans);
        EXPECT_EQ(totais.debito, Decimal::Parse(caso.debito));
        EXPECT_EQ(totais.credito, Decimal::Parse(caso.credito));
        EXPECT_EQ(totais.TemDiferenca(), caso.diferenca);
    }
}

TEST_F(LctoCtbExclusaoTest, RedatingMovesTheOtherEntriesOfTheTransactionWithTheirLines) {
    const Data nova{2024, 4, 2};
    Inserir({.chave = 1, .trans = 7});
    Inserir({.chave = 2, .trans = 7});
    Inserir({.chave = 3, .trans = 8});
    Inserir({.chave = 4, .trans = 7, .empresa = 2});
    for (std::int64_t chave : {1, 2, 3})
        Satelites(chave);

    // The result counts the other entries moved. Transaction 7 of company 1 holds entries 1 and 2,
    // and entry 1 is passed as the one to leave out, so one is moved. With transaction 0 nothing
    // is moved, although a key is given.
    EXPECT_EQ(AtualizarDataTransacao(con, 1, 7, 1, nova), 1);
    EXPECT_EQ(AtualizarDataTransacao(con, 1, 0, 3, nova), 0);

    // Sorted by company and then key, so positions 0 to 2 are entries 1 to 3 of company 1 and the
    // last is entry 4 of company 2. The line tables give three dates, since entry 4 was given no
    // satellites.
    const auto datas = [&](const char* tabela) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("SELECT DATALCTOCTB FROM {} ORDER BY CODIGOEMPRESA, CHAVELCTOCTB", tabela));
        for (const auto& l : rs->Linhas())
            r.push_back(l[0].AsData().ToISO());
        return r;
    };
    // The entry itself is posted by its caller; other transactions and companies stay.
    EXPECT_EQ(datas("LCTOCTB"),
              (std::vector<std::string>{"2024-03-10", "2024-04-02", "2024-03-10", "2024-03-10"}));
    EXPECT_EQ(datas("LCTOGER"), (std::vector<std::string>{"2024-03-10", "2024-04-02", "2024-03-10"}));
    EXPECT_EQ(datas("LCTOATIVDIFERENC"),
              (std::vector<std::string>{"2024-03-10", "2024-04-02", "2024-03-10"}));
    EsperarSaldosIguaisAoRecalculo();
}

TEST_F(LctoCtbExclusaoTest, RedatingIsAllOrNothing) {
    Inserir({.chave = 1, .trans = 7});
    Inserir({.chave = 2, .trans = 7});
    Satelites(2);
    // With the activity table gone the move must fail on the lines of entry 2. The test opens no
    // transaction of its own, so the undo checked below has to come from AtualizarDataTransacao
    // itself.
    con.ExecuteDirect("DROP TABLE LCTOATIVDIFERENC");

    EsperarFalhaNaTabela([&] { AtualizarDataTransacao(con, 1, 7, 1, Data(2024, 4, 2)); }, "LCTOATIVDIFERENC");

    // Both entries and the one cost-centre line must still be on 10 March; if part of the move had
    // stayed, entry 2 or its line would be on 2 April and these counts would fall short.
    EXPECT_EQ(Contar("LCTOCTB", "DATALCTOCTB = :d", {Data(2024, 3, 10)}), 2);
    EXPECT_EQ(Contar("LCTOGER", "DATALCTOCTB = :d", {Data(2024, 3, 10)}), 1);
    EsperarSaldosIguaisAoRecalculo();
}

// ---- Through the entry module, created by name ----

// Company 1 keeps SPED books from 2024 and March 2024 is selected. Entries 1 to 3 form transaction 7 (a
// debit of 30 against credits of 10 and 20), entry 4 is alone in transaction 8; entry 4 is reconciled with
// a bank statement line through a relation row, and every entry has its lines.
class ModuloExclusaoTest : public LctoCtbExclusaoTest {
protected:
    void SetUp() override {
        // The base set-up runs first; the rows and the selection added here build on it.
        LctoCtbExclusaoTest::SetUp();
        con.ExecuteDirect("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
        // The company's configuration and the accounts the rows name, for the checks of a post.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 10, 2, '1.01', 'Caixa'), (1, 20, 2, '2.01', 'Fornecedores')");
        // The module loads the rows the session's selection describes, so this must be set before
        // a module is opened. Tests for another company or a wider period change these parameters
        // and then open a new module.
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is kept because the session takes ownership in the next line. It stays
        // good as long as the session keeps these dialogs.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.Direitos().SetControlaDireitos(true);
    }

    // Brings the tables and the rights back to the same start for every case of a loop. The option
    // and configuration rows written by SetUp are left alone.
    void Preparar() {
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE", "LCTOCTBQ100",
                              "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL", "LOGOPERACAO",
                              "CONCBANCLCTO", "CONCBANCLCTOBANC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        // The three rights are taken away so that each case grants just what it is about; a right
        // left over from the case before could raise a question with no answer queued for it.
        for (const char* direito : {"DireitoControlaExclusaoLctosTransacao",
                                    "DireitoControlaLancamentoExcluido", "DireitoControleDataLctosTransacao"})
            sessao.Direitos().Revogar(direito);
        Inserir({.chave = 1, .cred = std::nullopt, .valor = "30.00", .trans = 7});
        Inserir({.chave = 2, .deb = std::nullopt, .valor = "10.00", .trans = 7});
        Inserir({.chave = 3, .deb = std::nullopt, .valor = "20.00", .trans = 7});
        Inserir({.chave = 4, .trans = 8, .concDeb = "2"});
        for (std::int64_t chave : {1, 2, 3, 4})
            Satelites(chave);
        // The line carries no entry key, so the relation row is its one link to entry 4. The tests
        // delete other entries and count these two rows again to show that a foreign
        // reconciliation is left alone.
        con.ExecuteDirect("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                          "SEQLCTOBANC, CONCILLCTOCTB) VALUES (1, 1, 10, '2024-03-10', 1, '1')");
        con.ExecuteDirect("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                          "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-10', 1, 4)");
    }

    // A new module on the selection, as the screens create it.
    TVornDMLctoCtb& Abrir() {
        // modulo_ owns the module and the returned reference points into it, so the reference is
        // good until the next Abrir or a reset of modulo_. The cast to a reference throws if the
        // name were ever registered for another type, which stops the test at once.
        modulo_ = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& dm = dynamic_cast<TVornDMLctoCtb&>(*modulo_);
        dm.Abrir();
        return dm;
    }
    // The screen's own delete question, answered "Sim".
    void ConfirmarExclusao() { dialogos_->Responder("TVornDMLctoCtb.ConfirmarExclusao", 0); }
    void Ir(TVornDMLctoCtb& dm, std::int64_t chave) {
        // ASSERT_TRUE in a helper leaves just the helper: a row that is not found marks the test
        // as failed, but the caller goes on with the cursor wherever it was.
        ASSERT_TRUE(dm.CDS().Locate("CODIGOEMPRESA;CHAVELCTOCTB",
                                    {Variant(1), Variant(static_cast<long long>(chave))}));
    }

    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM modulo_;
};

TEST_F(ModuloExclusaoTest, ADeleteAndWhatGoesWithItAreWrittenTogetherBySaving) {
    // resposta is the position of the button, 0 for yes and 1 for no. Answering no here still
    // deletes the entry asked for, unlike the question on rural cash-book groups, where no stops
    // the delete.
    struct Caso {
        const char* nome;
        bool direitoTransacao;
        int resposta; // to the whole-transaction question; -1: not asked
        bool direitoArquivo;
        ChavesLctoCtbExclusaoTest restam;
        ChavesLctoCtbExclusaoTest arquivadas;
    };
    const std::vector<Caso> casos{
        {"the whole transaction, the entry logged by the right", true, 0, true, {4}, {1, 2, 3}},
        // The other rows are logged whatever the right says.
        {"the whole transaction, without the right to log", true, 0, false, {4}, {2, 3}},
        {"only the entry when the user says no", true, 1, true, {2, 3, 4}, {1}},
        {"no question without the right", false, -1, false, {2, 3, 4}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Preparar();
        if (caso.direitoTransacao) sessao.Direitos().Conceder("DireitoControlaExclusaoLctosTransacao");
        if (caso.direitoArquivo) sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
        // Answers are queued before the delete that needs them, because the question comes up
        // inside Delete or Salvar and the script replies at once.
        if (caso.resposta >= 0) dialogos_->Responder("ExcluirLancamentosTransacao", caso.resposta);
        auto& dm = Abrir();
        Ir(dm, 1);
        ConfirmarExclusao();
        // Delete just marks the row in the module's data set, and the two assertions after it
        // prove that the database is untouched. The entry, its transaction and the log are written
        // by Salvar.
        dm.CDS().Delete();
        // Nothing is written before the save.
        EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{1, 2, 3, 4}));
        EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 1);

        dm.Salvar();

        EXPECT_EQ(Chaves(), caso.restam);
        EXPECT_EQ(ChavesArquivadas(), caso.arquivadas);
        // Entry 4's reconciliation is not the delete's.
        EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 1);
        EXPECT_EQ(Contar("CONCBANCLCTO", "CONCILLCTOCTB = '1'"), 1);
        // Each entry started with one cost-centre line, so the lines left must equal the entries
        // left; a higher count would mean a deleted entry had left its lines behind.
        EXPECT_EQ(Contar("LCTOGER"), static_cast<std::int64_t>(caso.restam.size()));
        // The screen shows what is left.
        EXPECT_EQ(dm.CDS().RecordCount(), static_cast<int>(caso.restam.size()));
        EsperarSaldosIguaisAoRecalculo();
    }
}

TEST_F(ModuloExclusaoTest, AFailingSaveOfADeleteLeavesEverythingAsItWas) {
    Preparar();
    sessao.Direitos().Conceder("DireitoControlaExclusaoLctosTransacao");
    sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
    dialogos_->Responder("ExcluirLancamentosTransacao", 0);
    auto& dm = Abrir();
    Ir(dm, 1);
    ConfirmarExclusao();
    dm.CDS().Delete();
    // Dropped after the pending delete and before the save, so the failure can come from Salvar
    // alone.
    con.ExecuteDirect("DROP TABLE LCTOCTBQ100");

    EsperarFalhaNaTabela([&] { dm.Salvar(); }, "LCTOCTBQ100");

    EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{1, 2, 3, 4}));
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 0);
    EXPECT_EQ(Contar("LOGOPERACAO"), 0);
    EXPECT_EQ(Contar("CONCBANCLCTOBANC"), 1);
    // All four entries had one cost-centre line, so 4 means that none was lost, not even those of
    // entries 2 and 3, which would have gone along with entry 1.
    EXPECT_EQ(Contar("LCTOGER"), 4);
    // The delete stays pending for another try.
    EXPECT_EQ(dm.CDS().ChangeCount(), 1);
    EsperarSaldosIguaisAoRecalculo();
}

TEST_F(ModuloExclusaoTest, AnLcdprGroupGoesOnlyWhenTheUserConfirms) {
    for (const int resposta : {0, 1}) {
        SCOPED_TRACE(resposta == 0 ? "Sim" : "Não");
        Preparar();
        // Preparar does not empty this table, so the relation of the pass before is removed here.
        con.ExecuteDirect("DELETE FROM LCTOCTBRELACLCDPR");
        con.ExecuteDirect("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                          "CHAVELCTOCTBDET) VALUES (1, 3, 1, 2)");
        dialogos_->Responder("ExcluirLancamentosLCDPR", resposta);
        auto& dm = Abrir();
        Ir(dm, 2);
        ConfirmarExclusao();
        if (resposta != 0) {
            // A no to the group question aborts the delete itself by exception, so the row stays
            // in the data set and there is nothing to save; the pass ends there.
            EXPECT_THROW(dm.CDS().Delete(), fw::EAbort);
            EXPECT_EQ(dm.CDS().RecordCount(), 4);
            continue;
        }
        dm.CDS().Delete();
        dm.Salvar();
        // Entry 2 is a detail of main entry 3, so both go. Entry 1 shares transaction 7 with them
        // but stays, because the right to delete whole transactions is not granted here.
        EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{1, 4}));
        EXPECT_EQ(Contar("LCTOCTBRELACLCDPR"), 0);
        EsperarSaldosIguaisAoRecalculo();
    }
}

// An IFRS adopter's periods: January and February, and April, left in zeroing by closings; March closed;
// May reworked; June on open. Entry 1 lies in March, 2 in April, 3 and 4 (origin "AA") in May, each with its
// lines; the user keeps deleted entries in the log.
class PeriodoExclusaoTest : public ModuloExclusaoTest {
protected:
    void PrepararPeriodos() {
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE", "LCTOCTBQ100",
                              "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        for (const char* t : {"OPCAOIFRS", "OPCAOIFRSMODELO", "STATUSEXERCSOCIALCTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", t));
        // The option and its model both cover 2024, so every period below falls inside the
        // adoption.
        con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
        con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                          "VALUES (1, '2024-01-01', '2024-12-31', 1)");
        // Read with the periods named above the class, SITUACAO 2 is a period in zeroing, 3 a
        // closed one, 4 a reworked one and 1 the open one, which has no end date. The periods
        // follow one another without a gap, so each entry's date falls in exactly one.
        con.ExecuteDirect(
            "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
            "CODIGOUSUARIO, "
            "DATAHORALCTO) VALUES (1, '2024-01-01', '2024-02-29', 2, 1, '2024-01-01 00:00:00'), (1, "
            "'2024-03-01', '2024-03-31', 3, 1, '2024-01-01 00:00:00'), (1, '2024-04-01', '2024-04-30', 2, 1, "
            "'2024-01-01 00:00:00'), (1, '2024-05-01', '2024-05-31', 4, 1, '2024-01-01 00:00:00'), (1, "
            "'2024-06-01', NULL, 1, 1, '2024-01-01 00:00:00')");
        Inserir({.chave = 1, .data = Data(2024, 3, 10)});
        Inserir({.chave = 2, .data = Data(2024, 4, 10)});
        Inserir({.chave = 3, .data = Data(2024, 5, 10)});
        Inserir({.chave = 4, .data = Data(2024, 5, 11), .origem = "AA"});
        for (std::int64_t chave : {1, 2, 3, 4})
            Satelites(chave);
        sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
        // The base set-up selects March alone. Entries 2 to 4 lie in April and May, so without the
        // wider range the module would not load them and Ir could not find them.
        auto& selecao = sessao.Selecao();
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 5, 31)));
    }
};

// Each road that deletes entries: the entry module (the screens, the command line and the web API), one
// entry through the service (the processes that delete one at a time) and a set (the clean-ups, the card
// conference). A refused delete leaves the entry, its lines and the log as they were; the set goes whole or
// not at all, with the entry of the open period it holds.
TEST_F(PeriodoExclusaoTest, AnEntryOfAClosedPeriodStaysOnEveryDeleteRoad) {
    enum class Caminho { Modulo, Servico, Conjunto };
    const std::pair<Caminho, const char*> caminhos[] = {
        {Caminho::Modulo, "entry module"}, {Caminho::Servico, "one entry"}, {Caminho::Conjunto, "a set"}};
    // An empty motivo means that the delete must go through on every road. campo is used for the
    // module and the single entry; the set names the entry instead.
    struct Caso {
        const char* nome;
        std::int64_t chave;
        const char* campo = "";
        std::string motivo = {};
    };
    // A reworked period refuses entry 3, which has no origin, and accepts entry 4 because its
    // origin is 'AA'. A period in zeroing holds nothing, so entry 2 goes.
    const Caso casos[] = {
        {"a closed period", 1, "DATALCTOCTB",
         "Não são permitidos lançamentos/alterações em período já fechados."},
        {"a reworked period, another origin", 3, "CODIGOORIGLCTOCTB",
         "Em períodos Reelaborados, só são permitidos lançamentos com Origem igual a 'AA'."},
        {"a reworked period, origin AA", 4},
        {"a period in zeroing", 2},
    };
    for (const auto& caso : casos) {
        for (const auto& par : caminhos) {
            const Caminho caminho = par.first;
            SCOPED_TRACE(fmt::format("{} / {}", caso.nome, par.second));
            PrepararPeriodos();
            // The set holds entry 2 too, unless it is the entry asked for.
            const std::int64_t outro = caso.chave == 2 ? 4 : 2;
            // The whole road runs inside ErroDe, so it makes no difference whether the module
            // refuses at Delete or at Salvar. What is compared is the text the user gets.
            const auto erro = ErroDe([&] {
                switch (caminho) {
                case Caminho::Modulo: {
                    auto& dm = Abrir();
                    Ir(dm, caso.chave);
                    ConfirmarExclusao();
                    dm.CDS().Delete();
                    dm.Salvar();
                    break;
                }
                case Caminho::Servico:
                    servico.Excluir({1, caso.chave});
                    break;
                case Caminho::Conjunto: {
                    // The set is deleted inside a transaction opened by the caller. A refusal
                    // jumps over Confirmar, which leaves the companion entry in place too.
                    fw::Transacao transacao(con);
                    TConjuntoChavesLctoCtb conjunto{con};
                    conjunto.Acrescentar({{1, caso.chave}, {1, outro}});
                    servico.ExcluirConjunto(conjunto);
                    transacao.Confirmar();
                    break;
                }
                }
            });
            // For entry 1 the module and the service give "DATALCTOCTB: " and the reason, while
            // the set gives "Lançamento 1: " and the same reason.
            std::string esperado;
            if (!caso.motivo.empty())
                esperado = caminho == Caminho::Conjunto
                               ? fmt::format("Lançamento {}: {}", caso.chave, caso.motivo)
                               : fmt::format("{}: {}", caso.campo, caso.motivo);
            EXPECT_EQ(erro, esperado);
            ChavesLctoCtbExclusaoTest restam{1, 2, 3, 4};
            ChavesLctoCtbExclusaoTest arquivadas;
            if (esperado.empty()) {
                std::erase(restam, caso.chave);
                arquivadas.push_back(caso.chave);
                if (caminho == Caminho::Conjunto) {
                    std::erase(restam, outro);
                    arquivadas.push_back(outro);
                    // ChavesArquivadas returns the keys in ascending order. For entry 4 with
                    // companion 2 the list is built as {4, 2} and must become {2, 4} before it is
                    // compared.
                    std::sort(arquivadas.begin(), arquivadas.end());
                }
            }
            EXPECT_EQ(Chaves(), restam);
            EXPECT_EQ(ChavesArquivadas(), arquivadas);
            EXPECT_EQ(Contar("LCTOGER"), static_cast<std::int64_t>(restam.size()));
            EsperarSaldosIguaisAoRecalculo();
        }
    }
}

TEST_F(ModuloExclusaoTest, TransactionNumbersAreNewAndUnusedOnlyForSpedOrIfrsCompanies) {
    Preparar();
    auto& dm = Abrir();
    // The entries in the table use transactions 7 and 8, so a new number has to be above 8. A
    // second request must give a higher one, although nothing was saved with the first.
    dm.GetNextTransacao();
    const auto primeira = dm.TransacaoAtual();
    EXPECT_GT(primeira, 8) << "past the numbers the company's entries carry";
    dm.GetNextTransacao();
    EXPECT_GT(dm.TransacaoAtual(), primeira);

    // Continuing a row's transaction makes it the open one, with the row's date and type.
    Ir(dm, 4);
    // The row's number, date and type are all taken over, so that a following row can continue the
    // transaction with the same data. The row it starts is not needed here and is cancelled below.
    dm.nActContinuarTransacaoExecute();
    EXPECT_EQ(dm.TransacaoAtual(), 8);
    EXPECT_EQ(dm.OldTransDate(), Data(2024, 3, 10));
    EXPECT_EQ(dm.OldTransTipoLcto(), "LN");
    dm.CDS().Cancel();

    // A typed row without a number opens a new transaction; the next one takes the open number.
    dm.CloseTransacao(false, false);
    // Adds a row, optionally with a typed number, lets the module number it and returns the
    // result, with 0 for a field left null. The row is cancelled, so nothing reaches the database
    // and the calls can be compared with each other.
    const auto numerar = [&](std::optional<std::int64_t> transacao) {
        dm.CDS().Append();
        if (transacao) dm.CDS().FieldByName("TRANSCTB").SetValue(Variant(static_cast<long long>(*transacao)));
        dm.AtribuirTransacaoLctoCtb();
        const auto& campo = dm.CDS().FieldByName("TRANSCTB");
        const std::int64_t numero = campo.IsNull() ? 0 : campo.AsInt64();
        // Cancelling the row ends its transaction: the open one is kept for the checks below.
        const auto aberta = dm.TransacaoAtual();
        dm.CDS().Cancel();
        dm.SetTransacaoAtual(aberta);
        return numero;
    };
    const auto nova = numerar(std::nullopt);
    EXPECT_GT(nova, 8);
    // The number just given is made the open transaction, and the next row without a number must
    // join it instead of starting another.
    dm.SetTransacaoAtual(nova);
    EXPECT_EQ(numerar(std::nullopt), nova);
    EXPECT_EQ(numerar(57), 57) << "a typed number becomes the open transaction";
    EXPECT_EQ(dm.TransacaoAtual(), 57);

    // An import run gives every row of one source transaction the same new number.
    dm.SetImportacao(true);
    // During an import a typed number is just the mark of the source transaction: 500 is swapped
    // for a new number, a second row with 500 gets that same number, and 501 gets a different one.
    // Kept as typed, 500 could collide with a transaction the company already has.
    const auto importada = numerar(500);
    EXPECT_GT(importada, nova);
    EXPECT_NE(importada, 500);
    EXPECT_EQ(numerar(500), importada);
    EXPECT_NE(numerar(501), importada);
    dm.SetImportacao(false);

    // Company 2 keeps no SPED books and has no IFRS option: its rows keep what was typed.
    modulo_.reset();
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(2));
    auto& outra = Abrir();
    outra.CDS().Append();
    outra.AtribuirTransacaoLctoCtb();
    EXPECT_TRUE(outra.CDS().FieldByName("TRANSCTB").IsNull());
    outra.CDS().Cancel();
}

TEST_F(ModuloExclusaoTest, CreatingATransactionAsksBeforeClosingOneWithADifference) {
    struct Caso {
        const char* nome;
        std::int64_t aberta;
        int resposta; // -1: not asked
        bool mantem;
    };
    const std::vector<Caso> casos{
        {"with a difference, the user keeps it", 9, 1, true},
        {"with a difference, the user closes it", 9, 0, false},
        {"balanced: closed without a question", 7, -1, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Preparar();
        // A debit of 5.00 with no credit leaves transaction 9 with a difference of 5.00.
        // Transaction 7 is the balanced one, 30.00 against 10.00 and 20.00.
        Inserir({.chave = 5, .cred = std::nullopt, .valor = "5.00", .trans = 9});
        if (caso.resposta >= 0) dialogos_->Responder("EncerrarTransacaoComDiferenca", caso.resposta);
        const auto feitas = dialogos_->Feitas().size();
        auto& dm = Abrir();
        Ir(dm, caso.aberta == 9 ? 5 : 1);
        dm.nActContinuarTransacaoExecute();
        dm.CDS().Cancel();
        Ir(dm, caso.aberta == 9 ? 5 : 1);
        // Continuing starts a row, and cancelling that row ends its transaction. The open number
        // is therefore set again by hand, with the cursor back on a row of that transaction,
        // before a new one is asked for.
        dm.SetTransacaoAtual(caso.aberta);

        dm.nActCriarTransacaoExecute();

        // When the user keeps the transaction its number stays. Otherwise the new one must pass 9,
        // the highest number in the table. In both cases the command ends with a new row being
        // typed.
        if (caso.mantem)
            EXPECT_EQ(dm.TransacaoAtual(), caso.aberta);
        else
            EXPECT_GT(dm.TransacaoAtual(), 9);
        EXPECT_EQ(dm.CDS().State(), fw::EstadoDataSet::Insert);
        dm.CDS().Cancel();
        // The balanced case expects 0 questions, so asking about a transaction without a
        // difference would fail here.
        EXPECT_EQ(dialogos_->Feitas().size() - feitas, caso.resposta >= 0 ? 1u : 0u);
    }
}

TEST_F(ModuloExclusaoTest, RedatingARowMovesItsTransactionWhenSavedAllOrNothing) {
    // The expected dates are those of entries 1 to 4 in key order. Entry 4 belongs to transaction
    // 8 and stays on 10 March in every case.
    struct Caso {
        const char* nome;
        int resposta;
        bool falha;
        std::vector<std::string> datas;
    };
    const std::vector<Caso> casos{
        {"the user moves the transaction",
         0,
         false,
         {"2024-03-20", "2024-03-20", "2024-03-20", "2024-03-10"}},
        {"the user moves only the row", 1, false, {"2024-03-20", "2024-03-10", "2024-03-10", "2024-03-10"}},
        // The activity lines cannot be moved: neither the row nor its transaction moves.
        {"a failure moves nothing", 0, true, {"2024-03-10", "2024-03-10", "2024-03-10", "2024-03-10"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Preparar();
        dialogos_->Responder("AtualizarDatasTransacao", caso.resposta);
        // The other rows move when the row is saved, so the post still sees their old date and asks.
        dialogos_->Responder("LctoCtbTransacaoDatasDiferentes", 0);
        auto& dm = Abrir();
        Ir(dm, 1);
        // The date is set on the row being edited, then the check offers to move the transaction,
        // and only then is the row posted. Up to Salvar the database still has the old dates.
        dm.CDS().Edit();
        dm.CDS().FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 20)));
        dm.VerificaAtualizarDatasTransacao();
        dm.CDS().Post();
        if (caso.falha) {
            // The table is renamed and not dropped, so it can be put back with its rows once the
            // failure has been seen. The error text still contains the name looked for.
            con.ExecuteDirect("ALTER TABLE LCTOATIVDIFERENC RENAME TO LCTOATIVDIFERENCX");
            EsperarFalhaNaTabela([&] { dm.Salvar(); }, "LCTOATIVDIFERENC");
            con.ExecuteDirect("ALTER TABLE LCTOATIVDIFERENCX RENAME TO LCTOATIVDIFERENC");
        } else {
            dm.Salvar();
        }
        std::vector<std::string> datas;
        const auto rs = fw::ExecutarSQL(con, "SELECT DATALCTOCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
        for (const auto& l : rs->Linhas())
            datas.push_back(l[0].AsData().ToISO());
        EXPECT_EQ(datas, caso.datas);
        // The other rows' cost-centre lines move with them.
        EXPECT_EQ(Contar("LCTOGER", "CHAVELCTOCTB in (2, 3) and DATALCTOCTB = '2024-03-20'"),
                  !caso.falha && caso.resposta == 0 ? 2 : 0);
        EsperarSaldosIguaisAoRecalculo();
    }
}

// ---- A set of entries at once ----

class ConjuntoExclusaoTest : public ConciliacaoExclusaoTest {
protected:
    // Entries 1..8 of company 1 with their satellites, and entry 1 of company 2. When asked, entry 1 (flag
    // "2") and entry 2 (flag "1") are reconciled with statement lines (line 1 names entry 1, lines 2 and 3
    // are related to it, line 4 to entry 2). LCDPR groups: main 3 with details 4 and 5, main 6 with
    // detail 7.
    void Preparar(bool conciliados = true) {
        // With rights controlled and this one granted, every deleted entry must reach the log, and
        // the log tables can be part of the state compared.
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
        for (std::int64_t chave = 1; chave <= 8; ++chave) {
            Inserir({.chave = chave,
                     .valor = chave == 8 ? "8.00" : "50.00",
                     .concDeb = chave == 1 && conciliados ? "2" : "0",
                     .concCred = chave == 2 && conciliados ? "1" : "0"});
            Satelites(chave);
        }
        // Company 2 has an entry with the same key, 1, and satellites of its own. A statement that
        // matched on the key without the company would delete or log this one too.
        Inserir({.chave = 1, .empresa = 2});
        Satelites(1, 2);
        if (conciliados) Conciliar();
        for (const auto& [principal, detalhe] : std::vector<std::pair<int, int>>{{3, 4}, {3, 5}, {6, 7}})
            con.ExecuteDirect("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                              "CHAVELCTOCTBDET) VALUES (1, :p, 1, :d)",
                              {principal, detalhe});
    }
    // Turns each row into one text with a bar after every column and "-" for null, so company 1
    // with a null key reads "1|-|". Values are trimmed, so blanks padded by the database make no
    // difference.
    std::vector<std::string> Dump(const std::string& sql) {
        std::vector<std::string> linhas;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& r : rs->Linhas()) {
            std::string linha;
            for (const auto& v : r)
                linha += (v.IsNull() ? std::string("-") : fw::Trim(v.AsString())) + "|";
            linhas.push_back(linha);
        }
        return linhas;
    }
    // Every row a delete may touch, log ids and times left out (the log rows are named by their entry).
    std::map<std::string, std::vector<std::string>> Estado() {
        // Two states are equal when every table has the same rows, so the queries sort their
        // output. Logged lines are joined to the log copy of their entry by its id and show both
        // keys, which proves that each line hangs on the right copy without comparing the ids
        // themselves.
        std::map<std::string, std::vector<std::string>> estado;
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE", "LCTOCTBQ100"})
            estado[t] = Dump(fmt::format("SELECT CODIGOEMPRESA, CHAVELCTOCTB FROM {} ORDER BY 1, 2", t));
        estado["LCTOCTBRELACLCDPR"] =
            Dump("SELECT CHAVELCTOCTB, CHAVELCTOCTBDET FROM LCTOCTBRELACLCDPR ORDER BY 1, 2");
        for (const auto& c : kConciliacoesLctoCtbExclusaoTest) {
            estado[c.linha] = Linhas(c.linha, c.seq);
            estado[c.relacao] =
                Dump(fmt::format("SELECT {}, CHAVELCTOCTB FROM {} ORDER BY 1, 2", c.seq, c.relacao));
        }
        estado["LCTOCTBEXCLUIDO"] =
            Dump("SELECT CODIGOEMPRESA, CHAVELCTOCTB, VALORLCTOCTB, USUARIOEXCLUSAO FROM "
                 "LCTOCTBEXCLUIDO ORDER BY 1, 2");
        for (const char* t : {"LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
            estado[t] =
                Dump(fmt::format("SELECT E.CODIGOEMPRESA, E.CHAVELCTOCTB, X.CHAVELCTOCTB FROM {} X JOIN "
                                 "LCTOCTBEXCLUIDO E ON E.IDLCTOCTBEXCL = X.IDLCTOCTBEXCL ORDER BY 1, 2",
                                 t));
        return estado;
    }
};

// Without reconciled entries, which hold either delete (the set's checks are tested on their own).
TEST_F(ConjuntoExclusaoTest, ASetEndsAsDeletingEachEntryDoes) {
    // chaves is what the caller asks for and restam what must stay of entries 1 to 8. With groups
    // on, {1, 2, 4, 6} pulls in 3 and 5 through detail 4, and 7 through main entry 6, which leaves
    // just 8.
    struct Caso {
        const char* nome;
        std::vector<std::int64_t> chaves;
        bool grupo;
        std::vector<std::int64_t> restam;
    };
    const std::vector<Caso> casos{
        {"groups taken whole", {1, 2, 4, 6}, true, {8}},
        {"without the groups only the set goes", {1, 2, 4, 6}, false, {3, 5, 7, 8}},
        {"a detail alone", {5}, false, {1, 2, 3, 4, 6, 7, 8}},
        {"a key no longer there", {8, 99}, true, {1, 2, 3, 4, 5, 6, 7}},
        {"an empty set", {}, true, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The same rows are prepared twice. The first run deletes entry by entry, notes the state
        // and is rolled back; the second deletes them as a set and is committed. The first run's
        // state is thus the standard for the second.
        con.StartTransaction();
        Preparar(false);
        std::int64_t umAUm = 0;
        {
            fw::Transacao porLcto(con);
            for (const auto chave : caso.chaves)
                umAUm += servico.Excluir({1, chave}, {.grupoLCDPR = caso.grupo}) ? 1 : 0;
        }
        // Read while the outer transaction is still open, because the rollback in the next line
        // removes both the prepared rows and the deletes.
        const auto esperado = Estado();
        con.RollBack();

        con.StartTransaction();
        Preparar(false);
        std::int64_t excluidosConjunto = 0;
        {
            TConjuntoChavesLctoCtb conjunto{con};
            std::vector<TChaveLctoCtb> chaves;
            for (const auto chave : caso.chaves)
                chaves.push_back({1, chave});
            conjunto.Acrescentar(chaves);
            excluidosConjunto = servico.ExcluirConjunto(conjunto, {.grupoLCDPR = caso.grupo});
        }
        const auto estado = Estado();
        con.Commit();

        auto comparar = estado;
        if (!caso.grupo) {
            // One by one, an entry deleted outside its group leaves the group's relation rows naming it; the
            // set takes every relation row that names a deleted entry.
            EXPECT_EQ(Contar("LCTOCTBRELACLCDPR",
                             "CHAVELCTOCTB not in (select CHAVELCTOCTB from LCTOCTB where "
                             "CODIGOEMPRESA = 1) or CHAVELCTOCTBDET not in (select "
                             "CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = 1)"),
                      0);
            // The relation table is taken out of both sides, since the two ways differ there by
            // design, and all the other tables must still be equal.
            comparar.erase("LCTOCTBRELACLCDPR");
            auto semRelacoes = esperado;
            semRelacoes.erase("LCTOCTBRELACLCDPR");
            EXPECT_EQ(comparar, semRelacoes);
        } else {
            EXPECT_EQ(estado, esperado);
        }
        auto restam = ChavesLctoCtbExclusaoTest(caso.restam);
        // Company 2 keeps its entry 1 even when key 1 of company 1 is in the set.
        EXPECT_EQ(Chaves(), restam);
        EXPECT_EQ(Chaves(2), ChavesLctoCtbExclusaoTest{1});
        // A group's other entries come with it, so the set counts more than the calls that found their entry.
        EXPECT_EQ(excluidosConjunto, static_cast<std::int64_t>(8 - restam.size()));
        if (!caso.grupo) {
            EXPECT_EQ(excluidosConjunto, umAUm);
        }
        EsperarSaldosIguaisAoRecalculo();
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        // The second run was committed, so its leftovers are cleared here, ahead of the next case,
        // which inserts the same keys again.
        con.StartTransaction();
        for (const char* t :
             {"LCTOCTB", "LCTOCTBRELACLCDPR", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE",
              "LCTOCTBQ100", "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL", "CONCBANCLCTO",
              "CONCBANCLCTOBANC", "OPENFINANCECONCCARTAOLCTO", "OPENFINANCECONCCARLCTORELAC",
              "OPENFINANCEINVESTIMENTO", "OPENFINANCEINVESTIMENTORELAC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.Commit();
    }
}

TEST_F(ConjuntoExclusaoTest, TheLogGivesEachEntryItsOwnIdFromTheSequence) {
    Preparar();
    // One number is drawn before the copies and one after. Any id taken from the sequence in
    // between must lie strictly between the two, which is what the count at the end checks; ids
    // made up in another way would fall outside.
    const auto antes = con.PegarProximaSequence("GEN_IDLCTOCTBEXCL");
    TConjuntoChavesLctoCtb conjunto{con};
    // The query has to give the company and the key, in that order, as the set's own rows do. It
    // selects entries 6 to 8, and each of them has one line of either kind to be copied.
    conjunto.AcrescentarConsulta(
        "select CODIGOEMPRESA, CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = :e and "
        "CHAVELCTOCTB between 6 and 8",
        {1});
    EXPECT_EQ(conjunto.Quantidade(), 3);
    EXPECT_EQ(excluidos.InserirLctoCtbExclConjunto(conjunto), 3);
    // Logged twice, the same entries take new ids.
    EXPECT_EQ(excluidos.InserirLctoCtbExclConjunto(conjunto), 3);
    const auto depois = con.PegarProximaSequence("GEN_IDLCTOCTBEXCL");
    const auto ids = Dump("SELECT IDLCTOCTBEXCL FROM LCTOCTBEXCLUIDO ORDER BY 1");
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO", "IDLCTOCTBEXCL > :a and IDLCTOCTBEXCL < :d",
                     {static_cast<long long>(antes), static_cast<long long>(depois)}),
              6);
    // Three entries with one line of each kind, logged twice, make six rows in either table. Lines
    // tied to the wrong copy or copied twice in one call would change that number.
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 6);
    EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL"), 6);
    // Logging deletes nothing.
    EXPECT_EQ(Chaves().size(), 8u);
}

// Keys go in blocks of many rows: over several blocks, a key given twice or already in the set counts once.
TEST_F(ConjuntoExclusaoTest, AddingKeysCountsEachNewKeyOnceAcrossBlocks) {
    TConjuntoChavesLctoCtb conjunto{con};
    std::vector<TChaveLctoCtb> chaves;
    // Odd keys go to company 2 and even keys to company 1, so key 449 is in company 2 and key 450
    // in company 1. The list is long enough to spread over several blocks.
    for (std::int64_t chave = 1; chave <= 450; ++chave)
        chaves.push_back({static_cast<int>(1 + chave % 2), chave});
    chaves.push_back({2, 1});   // twice in one list
    chaves.push_back({1, 449}); // a key of the other company: new
    // Of the 452 keys passed, {2, 1} repeats the first one and {1, 449} is new because that number
    // was in the set for company 2 alone: 450 + 1 = 451. The next call adds just {1, 452}, for a
    // total of 452.
    EXPECT_EQ(conjunto.Acrescentar(chaves), 451);
    EXPECT_EQ(conjunto.Acrescentar({{1, 2}, {1, 452}, {1, 2}}), 1);
    EXPECT_EQ(conjunto.Acrescentar({}), 0);
    EXPECT_EQ(conjunto.Quantidade(), 452);
    const auto lidas = conjunto.Chaves();
    // The keys come back sorted by company and then by number: company 1 starts at its first even
    // key, 2, and company 2 ends at its last odd key, 449.
    EXPECT_EQ(lidas.front(), (TChaveLctoCtb{1, 2}));
    EXPECT_EQ(lidas.back(), (TChaveLctoCtb{2, 449}));
    EXPECT_EQ(conjunto.Empresas(), (std::vector<int>{1, 2}));
}

TEST_F(ConjuntoExclusaoTest, OnlyTheFlagAskedForUndoesReconciliation) {
    Preparar();
    TConjuntoChavesLctoCtb conjunto{con};
    conjunto.Acrescentar({{1, 1}, {1, 2}});
    // Entry 2 ("1") is held whatever flag the caller takes: the whole set stays.
    const auto antes = Estado();
    // Entry 1 has flag "2", which the caller accepts, and would pass by itself; entry 2 with "1"
    // stops them both. The full state is compared, so even a line reopened for entry 1 would be
    // noticed.
    EXPECT_EQ(ErroDe([&] { servico.ExcluirConjunto(conjunto, {.flagConciliacao = "2"}); }),
              "Lançamento 2: " + std::string(VornSLctoConciliadoNaoAltera));
    EXPECT_EQ(Estado(), antes);
    // The condition is on the set's own rows, under the alias K. After a refusal the set still
    // holds its keys, so a caller can take out the entry that was in the way and delete the rest.
    conjunto.Retirar("K.CHAVELCTOCTB = 2");
    EXPECT_EQ(servico.ExcluirConjunto(conjunto, {.flagConciliacao = "2"}), 1);
    for (const auto& c : kConciliacoesLctoCtbExclusaoTest) {
        SCOPED_TRACE(c.linha);
        // Entry 1 ("2") reopens its lines; entry 2 ("1") leaves line 4 and its relation row as they were.
        EXPECT_EQ(Linhas(c.linha, c.seq), (std::vector<std::string>{"0/-", "0/-", "0/-", "1/-"}));
        EXPECT_EQ(Contar(c.relacao, "CHAVELCTOCTB = 1"), 0);
        EXPECT_EQ(Contar(c.relacao, "CHAVELCTOCTB = 2"), 2);
    }
    EXPECT_EQ(Chaves(), (ChavesLctoCtbExclusaoTest{2, 3, 4, 5, 6, 7, 8}));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(ConjuntoExclusaoTest, AnotherCompanysEntryOrAFailureLeavesEverythingAsItWas) {
    Preparar();
    const auto antes = Estado();
    // The user is limited to company 1. The relation row added next makes main entry 8 lead to
    // entry 1 of company 2, which only the group option would reach.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    {
        // A group reaching a company the user may not see stops the whole set.
        con.ExecuteDirect("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                          "CHAVELCTOCTBDET) VALUES (1, 8, 2, 1)");
        con.StartTransaction();
        {
            TConjuntoChavesLctoCtb conjunto{con};
            conjunto.Acrescentar({{1, 1}, {1, 8}});
            // Entry 1 is reconciled and no flag is accepted here, so it would be refused as well.
            // The exception expected is the one for the company, which means access is checked
            // before the reconciliation.
            EXPECT_THROW(servico.ExcluirConjunto(conjunto, {.grupoLCDPR = true}), fw::ESemAcessoEmpresa);
        }
        // The set is destroyed by the inner block before the rollback. The extra relation row was
        // written before the transaction began, so the rollback does not remove it and the next
        // statement does.
        con.RollBack();
        con.ExecuteDirect("DELETE FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 8");
        EXPECT_EQ(Estado(), antes);
    }
    sessao.GetUsuario().empresas.reset();
    // The last statement (the entries' delete) fails: the log, lines, links and relations stay.
    if (banco.EhPostgres()) {
        // The failure is tied to entry 7, which is not in the list passed but comes in as the
        // detail of entry 6. PostgreSQL needs a function for the trigger to call, while SQLite
        // takes the body inside the trigger.
        con.ExecuteDirect(
            "CREATE FUNCTION FALHA_CONJUNTO_TESTE() RETURNS trigger AS $$ BEGIN IF OLD.CHAVELCTOCTB = 7 "
            "THEN RAISE EXCEPTION 'falha forçada'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql");
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_CONJUNTO_TESTE BEFORE DELETE ON LCTOCTB FOR EACH ROW EXECUTE "
            "FUNCTION FALHA_CONJUNTO_TESTE()");
    } else {
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_CONJUNTO_TESTE BEFORE DELETE ON LCTOCTB WHEN OLD.CHAVELCTOCTB = 7 "
            "BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }
    try {
        fw::Transacao transacao(con);
        TConjuntoChavesLctoCtb conjunto{con};
        conjunto.Acrescentar({{1, 1}, {1, 6}});
        // Accepting flag "2" lets entry 1 past the checks and has its lines reopened, so there is
        // real work to undo when the delete of the entries fails. Without the flag the set would
        // be refused earlier and the trigger never reached.
        servico.ExcluirConjunto(conjunto, {.grupoLCDPR = true, .flagConciliacao = "2"});
        ADD_FAILURE() << "no failure";
    } catch (const fw::EBancoDados&) {
    }
    // Even the reopened lines, the log copies and the group's relation rows must be back as they
    // were, since Estado covers all of those tables.
    EXPECT_EQ(Estado(), antes);
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

} // namespace
} // namespace vorn
