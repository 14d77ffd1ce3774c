// The new fiscal-year period on a seeded ledger: balances kept at every later date, per book and currency,
// every row that names an entry following it, keys 1..N, stored balances as a rebuild leaves them, and a
// failure at the last statement leaving everything as it was.

#include "core/closing_groups/new_year/ReferenciasLctoCtb.h"
#include "core/closing_groups/new_year/VornDPNovoPeriodoExercSocial_U.h"
#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Checks the fiscal-year process by comparing text snapshots taken before and after a run on a
// seeded database. The fixture builds two companies, and the tests post entries on them, read the
// ledger into sorted strings, start the process through Rodar with a pair of typed dates, and read
// the ledger again. Snapshots that describe the old state have to be taken before Rodar, because a
// successful run removes old entries and replaces the keys. The fixture's methods share one
// connection, one session and one set of scripted answers. The last test stands outside the
// fixture and compares the list of referring columns with the declared schema.
constexpr int kMoedaNovoPeriodoTest = 47;

// Company 81 keeps one book; 82 adopts IFRS, so some entries are corporate or fiscal only. Fiscal year 2024,
// establishments 1 and 2, groups 1 and 4 debit, 2 and 3 credit.
class NovoPeriodoExercSocialTest : public ::testing::Test {
protected:
    // Prepares what the tests share: scripted dialogs in place of a real user, administrator
    // rights (the process refuses other users), the foreign currency with its rates, and both
    // companies. Entries are left to the tests, so one that needs an empty ledger can simply skip
    // the seeding.
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move, since the session owns the dialogs afterwards
        // and the local unique_ptr is then empty.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetUsuario().administrador = true;
        // The currency needs rates from before the first opening balance through the last day
        // read. The thirty monthly rates run from 2023-12-01 to 2026-05-01, and the last balance
        // window is 2025-12-31. The rates differ from month to month, so a balance converted at
        // the wrong date shows up: i = 0 gives 4.00, i = 1 gives 5.37, i = 2 gives 6.74 and i = 3
        // gives 4.11.
        Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (:m, 'Moeda Teste', 1)",
             {kMoedaNovoPeriodoTest});
        // A rate on the first day of every month; other days take the last earlier one.
        for (int i = 0; i < 30; ++i)
            Exec("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (:m, :d, :v)",
                 {kMoedaNovoPeriodoTest, Data(2023, 12, 1).IncMonth(i),
                  fw::Decimal::Parse(fmt::format("{}.{:02}", 4 + i % 3, (i * 37) % 100))});
        for (int e : {81, 82})
            CriarEmpresa(e);
        // The adoption rows exist for 82 alone, which lets the same test body run over a company
        // with one book and over one whose entries are split among books.
        Exec("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (82, '2020-01-01')");
        Exec("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES (82, "
             "'2020-01-01', '2030-12-31', 1)");
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }
    // Reads the first column of the first row, so the statement must return at least one row; a
    // count(*) does so even when nothing matches.
    std::int64_t Contar(std::string_view sql, const fw::Valores& v = {}) {
        return fw::ExecutarSQL(con, sql, v)->Valor(0, 0).AsInt64();
    }

    // Creates a company with two establishments, the fiscal year 2024 and a small chart of
    // accounts. It must run before Lancar or SemearRazao is used for that company.
    void CriarEmpresa(int e) {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
             {e, fmt::format("Empresa {}", e)});
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e, 2)", {e});
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
             "'2024-01-01', '2024-12-31')",
             {e});
        // The sign is the nature of the group: 1 for debit, -1 for credit. One test sets group 2
        // to 0 to provoke the refusal for an account without a nature.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
             "VALUES (:e, 1, -1, -1, 1)",
             {e});
        // The one-digit accounts of type 1 head the groups, and the accounts of type 2 lie below
        // them. Entries and opening balances in the tests use type 2 accounts, and the first digit
        // of the classification tells the group: 31 has 3.01 and belongs to group 3.
        const struct {
            int conta;
            const char* classif;
            int tipo;
        } contas[] = {{1, "1", 1},     {11, "1.01", 2}, {12, "1.02", 2}, {2, "2", 1}, {21, "2.01", 2},
                      {22, "2.02", 2}, {3, "3", 1},     {31, "3.01", 2}, {4, "4", 1}, {41, "4.01", 2}};
        for (const auto& c : contas)
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTROLECONTABIL) VALUES (:e, :c, :k, :t, :d, 'LN')",
                 {e, c.conta, c.classif, c.tipo, fmt::format("Conta {}", c.conta)});
    }

    // Posts one entry under the next key of the company's sequence and returns that key. A zero
    // account or lot is stored as null, which allows a one-sided entry. The history text is made
    // of date and value, for example "Lcto 2025-02-03 15.00"; Referencias and Chaves use it to
    // recognise an entry after its key has changed, so its format must keep the ISO date.
    std::int64_t Lancar(int e, Data data, int estab, int deb, int cred, const std::string& valor,
                        const char* tipo = "LN", int lote = 0) {
        // Calling this takes a key from the sequence, so keys rise in posting order whatever the
        // dates are.
        const auto chave = ProximaChaveLctoCtb(con, e);
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOLOTECTB) VALUES "
             "(:e, :k, "
             ":s, :d, :db, :cr, :v, :t, 1, :h, :l)",
             {e, static_cast<long long>(chave), estab, data, deb == 0 ? Variant() : Variant(deb),
              cred == 0 ? Variant() : Variant(cred), fw::Decimal::Parse(valor), tipo,
              fmt::format("Lcto {} {}", data.ToISO(), valor), lote == 0 ? Variant() : Variant(lote)});
        return chave;
    }

    // A ledger over 2024 and the first half of 2025 with everything that names an entry: cost-centre and
    // activity lines, participants, IFRS relations, reconciliation links and LCDPR relations, lots, and
    // opening balances at the end of 2023 in the national and a foreign currency.
    void SemearRazao(int e) {
        const bool ifrs = e == 82;
        Exec(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DATAINICIALLOTECTB, DATAFINALLOTECTB) VALUES "
            "(:e, 1, '2024-01-01', '2024-06-30'), (:e, 2, '2024-07-01', '2024-12-31'), (:e, 3, '2024-01-01', "
            "'2024-03-31'), (:e, 4, '2025-01-01', '2025-06-30')",
            {e});
        // In the national currency each establishment starts in balance: 1000.00 on both sides in
        // establishment 1 and 250.00 on both sides in establishment 2. The foreign currency has a
        // single debit row of 230.00.
        for (const auto& [estab, moeda, conta, nat, valor] :
             std::vector<std::tuple<int, int, int, int, const char*>>{
                 {1, 0, 11, 1, "1000.00"},
                 {1, 0, 21, -1, "1000.00"},
                 {2, 0, 12, 1, "250.00"},
                 {2, 0, 22, -1, "250.00"},
                 {1, kMoedaNovoPeriodoTest, 11, 1, "230.00"}})
            Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                 "CONTACTB, "
                 "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (:e, :s, :m, 'LN', :c, '2023-12-31', :n, :v)",
                 {e, estab, moeda, conta, nat, fw::Decimal::Parse(valor)});
        // Debit and credit account of each kind of entry. Five of the eight pairs touch group 3 or
        // 4, so the result groups hold balances that no closing has zeroed; the question about
        // open groups depends on that.
        const int pares[][2] = {{11, 31}, {41, 11}, {12, 31}, {41, 12},
                                {11, 21}, {22, 12}, {41, 22}, {12, 11}};
        std::vector<std::int64_t> chaves;
        // The seed is fixed per company, 88 for 81 and 89 for 82, so the companies get different
        // ledgers without a random source.
        unsigned semente = 7u + static_cast<unsigned>(e);
        // A linear congruential generator on unsigned arithmetic, where overflow wraps by
        // definition. The low eight bits are dropped because they repeat with a short period. From
        // seed 88 the state becomes 2620073393, shifted 10234661, and modulo 540 that is 41, so
        // the first entry of company 81 falls on 2024-02-11.
        const auto proximo = [&semente](unsigned n) {
            semente = semente * 1103515245u + 12345u;
            return (semente >> 8) % n;
        };
        // Ninety entries spread over 540 days, from 2024-01-01 to at most 2025-06-23, so both
        // sides of the new start are populated. The keys are kept in posting order because the
        // references below are chosen by position.
        for (int i = 0; i < 90; ++i) {
            // Dates out of key order, so that the renumbering reorders them.
            const Data data = Data(2024, 1, 1).AddDias(static_cast<int>(proximo(540)));
            const auto& par = pares[proximo(8)];
            const int estab = 1 + static_cast<int>(proximo(2));
            // In company 82 positions 1, 6, 11 and so on are LS and positions 3, 8, 13 and so on
            // are LF, with the rest LN. Company 81 gets LN throughout. The IFRS relation below
            // relies on this spacing.
            const char* tipo = ifrs && i % 5 == 1 ? "LS" : ifrs && i % 5 == 3 ? "LF" : "LN";
            // The year and half-year decide the lot, with every fourth entry of the first half of
            // 2024 going to lot 3 instead of 1. Entries drawn for 2025 go to lot 4, which
            // therefore has to survive the run.
            const int lote = data < Data(2024, 7, 1) ? (i % 4 == 0 ? 3 : 1) : data.Ano() == 2024 ? 2 : 4;
            const auto valor = fmt::format("{}.{:02}", 10 + proximo(900), proximo(100));
            chaves.push_back(Lancar(e, data, estab, par[0], par[1], valor, tipo, lote));
        }
        // Lot 2 also holds an entry of the new year, so it stays.
        Lancar(e, Data(2025, 2, 3), 1, 11, 31, "15.00", "LN", 2);
        // Different divisors give entries with no reference, with one and with several at once.
        // Position 0 is named by four tables, for instance, while position 1 is named by the
        // relation that starts at position 0, and in company 82 by an IFRS relation too.
        for (std::size_t i = 0; i < chaves.size(); ++i) {
            const auto k = static_cast<long long>(chaves[i]);
            // Two lines of opposite nature per entry, on different cost centres, so a key that is
            // followed for one line and not for the other is noticed.
            if (i % 2 == 0)
                for (const auto& [cc, nat] : {std::pair{101, -1}, std::pair{102, 1}})
                    Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
                         "CONTACTB, "
                         "VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, :c, :n, 41, 1, 1)",
                         {e, k, cc, nat});
            if (i % 3 == 0)
                Exec("INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
                     "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (:e, :k, 41, 5, -1, "
                     "'2024-01-01', "
                     "1, 1)",
                     {e, k});
            // The position serves as the bank line number, which stays put when the entry key
            // changes and so identifies the line before and after.
            if (i % 7 == 0)
                Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                     "SEQLCTOBANC, "
                     "CHAVELCTOCTB, CONCILLCTOCTB) VALUES (:e, 1, 11, '2024-01-01', :s, :k, '1')",
                     {e, static_cast<long long>(i), k});
            // Links an entry to the next one posted. As dates are drawn independently, the two
            // ends may lie on different sides of the new start, and such a relation cannot survive
            // the removal of one end. The bound keeps i + 1 inside the vector.
            if (i % 11 == 0 && i + 1 < chaves.size())
                Exec("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                     "CHAVELCTOCTBDET) "
                     "VALUES (:e, :k, :e2, :d)",
                     {e, k, e, static_cast<long long>(chaves[i + 1])});
            // Pairs an LF entry with the LS entry posted two places earlier: position 3 with 1,
            // position 8 with 6. The smallest position that gets here is 3, so the subtraction
            // cannot go below zero.
            if (ifrs && i % 5 == 3)
                Exec("INSERT INTO RELACLCTOCTBIFRS (CODIGOEMPRESA, CHAVELCTOCTBFIS, CHAVELCTOCTBSOC) VALUES "
                     "(:e, "
                     ":f, :s)",
                     {e, k, static_cast<long long>(chaves[i - 2])});
        }
    }

    // "estab|account|previous|debit|credit|current" of every row of the engine at the day, for a currency
    // and a book.
    std::vector<std::string> Balancete(int e, Data dia, int moeda, int tipoSaldo, Data fim = {}) {
        // The engine is created by its registered name and driven through text parameters, as the
        // process itself is in Rodar. A null end date means a single day, since the start is then
        // used for both ends.
        auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", std::to_string(e)},
                         {"pDataInicial", dia.ToString()},
                         {"pDataFinal", (fim.IsNull() ? dia : fim).ToString()},
                         {"pCodigoMoeda", std::to_string(moeda)},
                         {"pRelacionarEstab", "1"},
                         {"pTipoAgruparData", "0"},
                         {"pTotalizarSintetica", "1"},
                         {"pValidarPeriodoIFRS", "0"},
                         {"pTipoSaldoCtb", std::to_string(tipoSaldo)}});
        p.Executar();
        auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet");
        std::vector<std::string> r;
        // A null amount is written as 0.00, so a change from null to zero between two snapshots is
        // not taken for a lost balance.
        const auto dec = [&cds](const char* campo) {
            const auto& f = cds.FieldByName(campo);
            return f.IsNull() ? std::string("0.00") : f.AsDecimal().ToString();
        };
        for (cds.First(); !cds.Eof(); cds.Next())
            r.push_back(fmt::format("{}|{}|{}|{}|{}|{}", cds.FieldByName("CODIGOESTAB").AsString(),
                                    cds.FieldByName("CONTACTB").AsString(), dec("SALDOANTERIOR"),
                                    dec("DEBITO"), dec("CREDITO"), dec("SALDOATUAL")));
        // Sorting takes the engine's row order out of the comparison; only the content counts.
        std::sort(r.begin(), r.end());
        return r;
    }

    // Every balance the engine gives from the new start on, per currency and book.
    std::map<std::string, std::vector<std::string>> BalancetesDesde(int e, Data inicio) {
        std::map<std::string, std::vector<std::string>> r;
        for (const int moeda : {0, kMoedaNovoPeriodoTest})
            for (const int tipo : {0, 1})
                for (const auto& [ini, fim] :
                     std::vector<std::pair<Data, Data>>{{inicio, inicio},
                                                        {inicio.AddDias(40), inicio.AddDias(40)},
                                                        {inicio, Data(2025, 6, 30)},
                                                        {Data(2025, 3, 1), Data(2025, 3, 31)},
                                                        {Data(2025, 12, 31), Data(2025, 12, 31)}})
                    r[fmt::format("m{} t{} {}..{}", moeda, tipo, ini.ToISO(), fim.ToISO())] =
                        Balancete(e, ini, moeda, tipo, fim);
        return r;
    }

    // The content of every entry with what names it, by key: what must point at the same content after.
    std::map<std::string, std::vector<std::string>> Referencias(int e) {
        std::map<std::string, std::vector<std::string>> r;
        // Runs one query for the company and stores its rows as joined text. Touching r[nome] for
        // the sort creates the entry even when the query finds nothing, so a table without rows
        // compares as an empty list.
        const auto linhas = [&](const std::string& nome, const std::string& sql) {
            const auto rs = fw::ExecutarSQL(con, sql, {e});
            for (const auto& l : rs->Linhas()) {
                std::string t;
                for (const auto& v : l)
                    t += (t.empty() ? "" : "|") + (v.IsNull() ? std::string("(nulo)") : v.AsString());
                r[nome].push_back(t);
            }
            std::sort(r[nome].begin(), r[nome].end());
        };
        // Replaces the key by the history text of the entry it points to, which makes the snapshot
        // independent of key numbers. The placeholder takes the name of the key column. A cleared
        // key and a key without an entry both give null here, written as "(nulo)".
        const std::string lcto =
            "(select L.COMPLHIST from LCTOCTB L where L.CODIGOEMPRESA = X.CODIGOEMPRESA and "
            "L.CHAVELCTOCTB = X.{})";
        linhas("LCTOGER", "select X.CODIGOCENTROCUSTO, X.NATURLCTOCTB, " +
                              fmt::format(fmt::runtime(lcto), "CHAVELCTOCTB") +
                              " from LCTOGER X where X.CODIGOEMPRESA = :e");
        linhas("LCTOATIVDIFERENC", "select X.CODIGOATIVDIF, " +
                                       fmt::format(fmt::runtime(lcto), "CHAVELCTOCTB") +
                                       " from LCTOATIVDIFERENC X where X.CODIGOEMPRESA = :e");
        linhas("CONCBANCLCTO", "select X.SEQLCTOBANC, " + fmt::format(fmt::runtime(lcto), "CHAVELCTOCTB") +
                                   " from CONCBANCLCTO X where X.CODIGOEMPRESA = :e");
        linhas("LCTOCTBRELACLCDPR", "select " + fmt::format(fmt::runtime(lcto), "CHAVELCTOCTB") + ", " +
                                        fmt::format(fmt::runtime(lcto), "CHAVELCTOCTBDET") +
                                        " from LCTOCTBRELACLCDPR X where X.CODIGOEMPRESA = :e");
        linhas("RELACLCTOCTBIFRS", "select " + fmt::format(fmt::runtime(lcto), "CHAVELCTOCTBFIS") + ", " +
                                       fmt::format(fmt::runtime(lcto), "CHAVELCTOCTBSOC") +
                                       " from RELACLCTOCTBIFRS X where X.CODIGOEMPRESA = :e");
        return r;
    }

    // Rows of the stored balance tables, sorted, to compare with what a rebuild gives.
    std::vector<std::string> SaldosGravados(int e) {
        // Called before the tables are read, so that the comparison is made on balances that have
        // been brought up to date.
        GarantirSaldosCtb(con, e);
        std::vector<std::string> r;
        for (const char* t : {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL"}) {
            // Skips a balance table that is not in the database under test instead of failing on
            // the select.
            if (!fw::ColunaExisteNoBanco(con, t, "CODIGOEMPRESA")) continue;
            const auto rs =
                fw::ExecutarSQL(con, fmt::format("select * from {} where CODIGOEMPRESA = :e", t), {e});
            for (const auto& l : rs->Linhas()) {
                // Starting with the table name keeps equal values in two tables from being
                // mistaken for each other after the common sort.
                std::string s = t;
                for (const auto& v : l)
                    s += "|" + (v.IsNull() ? std::string("-") : v.AsString());
                r.push_back(s);
            }
        }
        std::sort(r.begin(), r.end());
        return r;
    }

    // Compares the stored balances with those the rebuild commands leave. The first snapshot has
    // to come before the commands, which overwrite the same tables.
    void EsperarSaldosComoRecalculo(int e) {
        const auto antes = SaldosGravados(e);
        // The rebuild and the second read share a transaction that this method does not commit.
        fw::Transacao t(con);
        for (const auto& c : ComandosRecalculoSaldoCtb({.codigoEmpresa = e}, con.GetDialeto()))
            con.ExecuteDirect(c.sql, c.valores);
        EXPECT_EQ(SaldosGravados(e), antes);
    }

    // Runs the process on the active company; its refusal as "item: message", else its messages, followed by
    // "cancelado" when the run ended as cancelled.
    std::vector<std::string> Rodar(int e, const std::string& inicio, const std::string& fim,
                                   int resposta = 0) {
        // The process takes its company from the session rather than from a parameter, so this has
        // to be set before the run.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", std::to_string(e));
        // The confirmation is answered on every call, with 0 to go on by default and 1 to decline.
        // Other questions keep the answer a test has scripted.
        dialogos_->Responder("NovoPeriodoExercSocialConfirmar", resposta);
        auto dm = fw::CriarDMNovo("TVornDPNovoPeriodoExercSocial");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        bool cancelado = false;
        // Setting the parameters belongs inside the try as well, so a date that cannot be read
        // comes back as text like any other refusal. The specific handlers stand before the
        // general one because handlers are tried in order.
        try {
            p.AplicarTextos({{"pDATAINICIALEXERC_Pad", inicio}, {"pDATAFINALEXERC_Pad", fim}});
            p.Executar();
        } catch (const fw::EAbort&) {
            // A cancel does not return here: the run has already reported its messages, and the
            // caller wants them together with the final "cancelado".
            cancelado = true;
        } catch (const fw::EnParam& ex) {
            // A refused parameter returns alone, with the parameter name in front. Other
            // exceptions get "-" in that place, so a test can tell the two kinds apart.
            return {ex.Item() + ": " + ex.what()};
        } catch (const std::exception& ex) {
            return {std::string("-: ") + ex.what()};
        }
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& n = p.ControleMensagem().GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(n.tipo), n.texto));
        }
        if (cancelado) r.push_back("cancelado");
        return r;
    }

    // One line per entry in key order, such as "1|2024-03-01|1|...". It is used both to prove the
    // new numbering and to prove that a refused run left the keys alone.
    std::vector<std::string> Chaves(int e) {
        std::vector<std::string> r;
        const auto rs =
            fw::ExecutarSQL(con,
                            "select CHAVELCTOCTB, DATALCTOCTB, CODIGOESTAB, COMPLHIST from LCTOCTB where "
                            "CODIGOEMPRESA = :e order by CHAVELCTOCTB",
                            {e});
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}|{}|{}|{}", l[0].AsString(), l[1].AsString(), l[2].AsString(),
                                    l[3].AsString()));
        return r;
    }

    // Borrowed from the session, which owns it; SetUp fills it in.
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    // These members depend on their order. The session connects to the database, the scope refers
    // to the session and the reference comes from the session's connection; C++ builds them from
    // top to bottom and destroys them in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Runs the full opening of 2025 on both companies in one database, one after the other, each
// seeded just before its own run.
TEST_F(NovoPeriodoExercSocialTest, NovoExercicioNaoPerdeSaldoNemReferencia) {
    for (const int e : {81, 82}) {
        SCOPED_TRACE(e);
        SemearRazao(e);
        const Data inicio(2025, 1, 1);
        const auto balancetes = BalancetesDesde(e, inicio);
        const auto refsAntes = Referencias(e);
        // The entries that stay, in the order the new keys must follow.
        std::vector<std::string> esperadas;
        {
            // Read before the run because the tie between entries of the same day and
            // establishment is broken by the old key, which no longer exists afterwards. Numbering
            // the rows from 1 gives the exact lines Chaves must return.
            const auto rs = fw::ExecutarSQL(con,
                                            "select DATALCTOCTB, CODIGOESTAB, COMPLHIST from LCTOCTB where "
                                            "CODIGOEMPRESA = :e and DATALCTOCTB >= :d order by DATALCTOCTB, "
                                            "CODIGOESTAB, CHAVELCTOCTB",
                                            {e, inicio});
            int n = 0;
            for (const auto& l : rs->Linhas())
                esperadas.push_back(
                    fmt::format("{}|{}|{}|{}", ++n, l[0].AsString(), l[1].AsString(), l[2].AsString()));
        }
        const auto saida = Rodar(e, "01/01/2025", "31/12/2025");
        // Stops the test when the count is wrong, as the second message is read by index next.
        ASSERT_EQ(saida.size(), 2u) << ::testing::PrintToString(saida);
        EXPECT_EQ(saida[1],
                  "5: Exercício social alterado com sucesso para o período de 01/01/2025 a 31/12/2025.");

        EXPECT_EQ(BalancetesDesde(e, inicio), balancetes);
        EXPECT_EQ(Chaves(e), esperadas);
        // With N entries left the next key has to be N + 1; a sequence left at its old value would
        // give a higher number.
        EXPECT_EQ(ProximaChaveLctoCtb(con, e), static_cast<std::int64_t>(esperadas.size()) + 1);
        // Every remaining reference names the same content; the old entries' rows went with them, but a bank
        // line lives on with its link cleared.
        const auto refsDepois = Referencias(e);
        // Rows expected to survive are those naming 2025 entries and no 2024 entry, which also
        // drops a relation with one end in each year. Rows found afterwards are divided into those
        // that still name an entry and those that do not. The second kind is accepted for
        // CONCBANCLCTO alone, one for each bank line whose entry was removed; elsewhere it would
        // mean a dangling key.
        for (const auto& [tabela, linhas] : refsAntes) {
            std::vector<std::string> novas, depois, semLcto;
            for (const auto& l : linhas)
                if (l.find("2025-") != std::string::npos && l.find("2024-") == std::string::npos)
                    novas.push_back(l);
            const auto it = refsDepois.find(tabela);
            for (const auto& l : it == refsDepois.end() ? std::vector<std::string>{} : it->second)
                (l.find("(nulo)") == std::string::npos ? depois : semLcto).push_back(l);
            EXPECT_EQ(depois, novas) << tabela;
            EXPECT_EQ(semLcto.size(), tabela == "CONCBANCLCTO" ? linhas.size() - novas.size() : 0u) << tabela;
        }
        EXPECT_EQ(
            Contar("select count(*) from LCTOCTB where CODIGOEMPRESA = :e and DATALCTOCTB < '2025-01-01'",
                   {e}),
            0);
        // Old lots without entries go; the lot still holding a new-year entry and the new lot stay.
        EXPECT_EQ(Contar("select count(*) from LOTECTB where CODIGOEMPRESA = :e", {e}), 2);
        // The opening balances now stand on the day before the new start, and the seeded ones of
        // 2023-12-31 must be gone, or they would be counted a second time.
        EXPECT_EQ(
            Contar("select count(*) from IMPLSALDOCTB where CODIGOEMPRESA = :e and DATASALDO <> '2024-12-31'",
                   {e}),
            0);
        // Separate balances for a book other than LN are expected exactly where entries were split
        // among books, that is in company 82.
        EXPECT_EQ(
            Contar("select count(*) from IMPLSALDOCTB where CODIGOEMPRESA = :e and TIPOLANCAMENTO <> 'LN'",
                   {e}) > 0,
            e == 82);
        EsperarSaldosComoRecalculo(e);
        EXPECT_EQ(Contar("select count(*) from CFGEMPRESACTB where CODIGOEMPRESA = :e and DATAINICIALEXERC = "
                         "'2025-01-01' and DATAFINALEXERC = '2025-12-31'",
                         {e}),
                  1);
    }
}

// A failure at the very last statement of the run undoes everything, the sequence included.
TEST_F(NovoPeriodoExercSocialTest, FalhaNoUltimoComandoNadaAltera) {
    // Company 82 is used because its ledger has the widest set of references, the IFRS relations
    // included, so more has to be restored.
    SemearRazao(82);
    const auto chaves = Chaves(82);
    const auto refs = Referencias(82);
    const auto saldos = SaldosGravados(82);
    const auto impl = Contar("select count(*) from IMPLSALDOCTB where CODIGOEMPRESA = 82");
    // This call takes a key itself. After an undone run the next one must therefore be one higher,
    // as checked at the end.
    const auto proxima = ProximaChaveLctoCtb(con, 82);
    // The keys come back from negative to positive in the last statement; refuse it there.
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
        // The trigger refuses just the return to positive keys. An entry moving from 57 to -3
        // passes, and the same entry moving from -3 to 3 raises the error, so the earlier steps
        // have already been carried out when it strikes. PostgreSQL needs a function for this,
        // while the other branch can write the condition in the trigger.
        Exec("CREATE FUNCTION NOVOPER_RECUSA() RETURNS trigger AS $$ BEGIN IF OLD.CHAVELCTOCTB < 0 AND "
             "NEW.CHAVELCTOCTB > 0 THEN RAISE EXCEPTION 'recusada'; END IF; RETURN NEW; END; $$ LANGUAGE "
             "plpgsql");
        Exec("CREATE TRIGGER TG_NOVOPER_RECUSA BEFORE UPDATE ON LCTOCTB FOR EACH ROW EXECUTE FUNCTION "
             "NOVOPER_RECUSA()");
    } else {
        Exec("CREATE TRIGGER TG_NOVOPER_RECUSA BEFORE UPDATE ON LCTOCTB WHEN OLD.CHAVELCTOCTB < 0 AND "
             "NEW.CHAVELCTOCTB > 0 BEGIN SELECT RAISE(ABORT, 'recusada'); END");
    }
    const auto saida = Rodar(82, "01/01/2025", "31/12/2025");
    // The second element is the failure message, not "cancelado": a database error is reported as
    // a message of the run and does not end it the way a declined question does.
    ASSERT_EQ(saida.size(), 2u);
    EXPECT_EQ(saida[1].rfind("0: O processo foi cancelado e nada foi alterado.", 0), 0u) << saida[1];
    // The text raised by the trigger must reach the user's message, which also proves that the run
    // failed at the intended statement and not earlier.
    EXPECT_NE(saida[1].find("recusada"), std::string::npos);
    EXPECT_EQ(Chaves(82), chaves);
    EXPECT_EQ(Referencias(82), refs);
    EXPECT_EQ(SaldosGravados(82), saldos);
    EXPECT_EQ(Contar("select count(*) from IMPLSALDOCTB where CODIGOEMPRESA = 82"), impl);
    EXPECT_EQ(Contar("select count(*) from LOTECTB where CODIGOEMPRESA = 82"), 4);
    EXPECT_EQ(Contar("select count(*) from CFGEMPRESACTB where CODIGOEMPRESA = 82 and DATAINICIALEXERC = "
                     "'2024-01-01'"),
              1);
    // Had the sequence been set to the new N and not restored, this would give a number far below
    // the one taken before the run.
    EXPECT_EQ(ProximaChaveLctoCtb(con, 82), proxima + 1);
}

// Modes and refusals: what each pair of dates does to the stored fiscal year and the keys.
TEST_F(NovoPeriodoExercSocialTest, ModosERecusas) {
    // One pair of dates with the exact output, the stored fiscal year expected afterwards and
    // whether the keys change. The refused cases expect the original year and the original keys.
    struct Caso {
        const char* nome;
        const char* inicio;
        const char* fim;
        std::vector<std::string> saida;
        const char* exercicio; // stored fiscal year after the run
        bool renumera;
    };
    const Caso casos[] = {
        {"mesmas datas: só renumera",
         "01/01/2024",
         "31/12/2024",
         {"1: Os lançamentos contábeis da empresa foram renumerados.",
          "5: Exercício social alterado com sucesso para o período de 01/01/2024 a 31/12/2024."},
         "2024-01-01|2024-12-31",
         true},
        {"mesmo início, fim posterior: estende e renumera",
         "01/01/2024",
         "31/03/2025",
         {"5: Exercício social alterado com sucesso para o período de 01/01/2024 a 31/03/2025."},
         "2024-01-01|2025-03-31",
         true},
        {"início anterior ao atual",
         "01/12/2023",
         "31/12/2024",
         {"pDATAINICIALEXERC_Pad: A data inicial do novo exercício social é anterior à data inicial do "
          "exercício "
          "atual."},
         "2024-01-01|2024-12-31",
         false},
        {"fim anterior ao atual",
         "01/01/2024",
         "30/11/2024",
         {"pDATAFINALEXERC_Pad: A data final do novo exercício social é anterior à data final do exercício "
          "atual."},
         "2024-01-01|2024-12-31",
         false},
        {"início depois do fim",
         "01/02/2025",
         "31/01/2025",
         {"pDATAINICIALEXERC_Pad: A data inicial do novo exercício social é posterior à data final."},
         "2024-01-01|2024-12-31",
         false},
        {"data ilegível",
         "31/02/2025",
         "31/12/2025",
         {"pDATAINICIALEXERC_Pad: Data Inicial Novo Exercício Social: \"31/02/2025\" não é uma data válida"},
         "2024-01-01|2024-12-31",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the same state, since the two accepted ones change both the keys
        // and the fiscal year.
        Exec("delete from LCTOCTB where CODIGOEMPRESA = 81");
        Exec("update CFGEMPRESACTB set DATAINICIALEXERC = '2024-01-01', DATAFINALEXERC = '2024-12-31' where "
             "CODIGOEMPRESA = 81");
        // Posted in the reverse of the wanted order. Renumbering must give 1 to March, 2 to May in
        // establishment 1 and 3 to May in establishment 2; without it the lowest key belongs to
        // May in establishment 2.
        for (const auto& [d, estab] : std::vector<std::pair<Data, int>>{
                 {Data(2024, 5, 2), 2}, {Data(2024, 5, 2), 1}, {Data(2024, 3, 1), 1}})
            Lancar(81, d, estab, 11, 21, "10.00");
        EXPECT_EQ(Rodar(81, c.inicio, c.fim), c.saida);
        const auto rs = fw::ExecutarSQL(
            con, "select DATAINICIALEXERC, DATAFINALEXERC from CFGEMPRESACTB where CODIGOEMPRESA = 81");
        EXPECT_EQ(rs->Valor(0, 0).AsData().ToISO() + "|" + rs->Valor(0, 1).AsData().ToISO(), c.exercicio);
        const auto chaves = Chaves(81);
        ASSERT_EQ(chaves.size(), 3u);
        // Key 1 alone proves nothing, as a fresh sequence may hand it out, so the date is checked
        // too. The bar in "1|" keeps a key such as 10 from matching.
        EXPECT_EQ(chaves[0].substr(0, 2) == "1|" && chaves[0].find("2024-03-01") != std::string::npos,
                  c.renumera)
            << chaves[0];
    }
}

// Goes through the refusals one at a time on the same ledger. Each obstacle is removed before the
// next is set up, so that the reason expected is the one that applies, and the keys are compared
// with the first snapshot along the way.
TEST_F(NovoPeriodoExercSocialTest, RecusasAntesDeQualquerAlteracao) {
    SemearRazao(81);
    const auto chaves = Chaves(81);
    // "Não" changes nothing, says so and ends as cancelled.
    const std::vector<std::string> desistiu{"1: O processo foi cancelado e nada foi alterado.", "cancelado"};
    EXPECT_EQ(Rodar(81, "01/01/2025", "31/12/2025", 1), desistiu);
    // Entries whose debits and credits differ before the new start.
    Exec("insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "VALORLCTOCTB, "
         "TIPOLANCAMENTO) values (81, 9000, 1, '2024-05-05', 11, 3.00, 'LN')");
    // The added entry has a debit of 3.00 and no credit, which puts the 2024 totals 3.00 apart.
    EXPECT_EQ(
        Rodar(81, "01/01/2025", "31/12/2025"),
        std::vector<std::string>{"pDATAINICIALEXERC_Pad: Existem diferenças entre débitos e créditos nos "
                                 "lançamentos anteriores ao novo exercício social."});
    Exec("delete from LCTOCTB where CODIGOEMPRESA = 81 and CHAVELCTOCTB = 9000");
    // A group whose nature is neither debit nor credit stops the run before anything is written.
    Exec("update CFGPLANOESPEC set NATURGRUPO2 = 0 where CODIGOEMPRESA = 81");
    const auto saida = Rodar(81, "01/01/2025", "31/12/2025");
    ASSERT_EQ(saida.size(), 1u) << ::testing::PrintToString(saida);
    EXPECT_NE(saida[0].find("Não foi possível encontrar a natureza da conta contábil: "), std::string::npos);
    Exec("update CFGPLANOESPEC set NATURGRUPO2 = -1 where CODIGOEMPRESA = 81");
    // A row naming an entry that does not exist would be taken by a new key: refused.
    Exec("insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, CONTACTB, "
         "VALORLCTOGER) "
         "values (81, 8888, 101, 1, 41, 1)");
    // Key 8888 names no entry. Were numbering ever to reach it, this cost-centre line would attach
    // itself to an unrelated entry, so the run must stop and name the table with the number of
    // rows.
    const auto orfa = Rodar(81, "01/01/2025", "31/12/2025");
    ASSERT_EQ(orfa.size(), 2u);
    EXPECT_NE(orfa[1].find("Existem 1 registros de LCTOGER"), std::string::npos) << orfa[1];
    Exec("delete from LCTOGER where CHAVELCTOCTB = 8888");
    // Not an administrator.
    sessao.GetUsuario().administrador = false;
    // The refusal carries "-" instead of a parameter name, because it concerns the user and not a
    // date. The comparison is on the beginning of the text alone.
    EXPECT_EQ(Rodar(81, "01/01/2025", "31/12/2025")[0].rfind(
                  "-: Este usuário está limitado a executar este processo!", 0),
              0u);
    sessao.GetUsuario().administrador = true;
    // No fiscal year stored: nothing to compare the new one with.
    Exec("update CFGEMPRESACTB set DATAINICIALEXERC = null where CODIGOEMPRESA = 81");
    EXPECT_EQ(
        Rodar(81, "01/01/2025", "31/12/2025"),
        std::vector<std::string>{"pDATAINICIALEXERC_Pad: A empresa não possui o exercício social informado "
                                 "na configuração contábil."});
    Exec("update CFGEMPRESACTB set DATAINICIALEXERC = '2024-01-01' where CODIGOEMPRESA = 81");
    // Covers all the refusals above in one check, with the two rows inserted for them deleted
    // again by now.
    EXPECT_EQ(Chaves(81), chaves);
    // A result group the closing left open is named and the user asked.
    Exec("insert into CFGZERAMENTOCTB (CODIGOEMPRESA, ZERAGRUPO3, ZERAGRUPO4) values (81, '1', '1')");
    // Rodar answers the final confirmation with 0, so the cancel expected next can come only from
    // this second question.
    dialogos_->Responder("NovoPeriodoGruposNaoZerados", 1);
    EXPECT_EQ(Rodar(81, "01/01/2025", "31/12/2025"), desistiu);
    EXPECT_EQ(Chaves(81), chaves);
    // Guards the call to back(), which is undefined on an empty list.
    ASSERT_FALSE(dialogos_->Feitas().empty());
    // Both open groups must appear in the same question, one per line, and not just the first one
    // found.
    EXPECT_NE(dialogos_->Feitas().back().texto.find("Grupo 3\nGrupo 4"), std::string::npos);
}

// A company without entries: nothing to renumber, and its key sequence stays where it was.
TEST_F(NovoPeriodoExercSocialTest, SemLancamentosNaoMexeNaSequencia) {
    // With no entries N would be 0, and setting the sequence to it would hand out key 1 again.
    // Starting from 40 makes the difference visible: the next key has to be 41.
    con.AtualizarSequence(NomeSequenciaLctoCtb(81), 40);
    EXPECT_EQ(Rodar(81, "01/01/2025", "31/12/2025"),
              (std::vector<std::string>{
                  "1: Os lançamentos contábeis da empresa foram renumerados.",
                  "5: Exercício social alterado com sucesso para o período de 01/01/2025 a 31/12/2025."}));
    EXPECT_EQ(ProximaChaveLctoCtb(con, 81), 41);
    // Without entries or earlier opening balances there is nothing to carry over, so no zero rows
    // may be written.
    EXPECT_EQ(Contar("select count(*) from IMPLSALDOCTB where CODIGOEMPRESA = 81"), 0);
}

// Every declared table with a column holding an entry key is followed by the renumbering, or is a log.
TEST(ReferenciasLctoCtbTest, CobremOEsquemaDeclarado) {
    // Table and column are kept as a pair, since one table can name two entries, as
    // LCTOCTBRELACLCDPR does, and both columns have to be listed.
    std::set<std::pair<std::string, std::string>> listadas;
    for (const auto& r : TodasReferenciasLctoCtb())
        listadas.insert({r.tabela, r.colunaChave});
    const auto& logs = TabelasHistoricoLctoCtb();
    for (const auto& t : fw::RegistroEsquema::Instancia().Tabelas()) {
        // LCTOCTB is left out because it holds the key itself, and the history tables because
        // their rows are not renumbered.
        if (t.nome == "LCTOCTB" || std::find(logs.begin(), logs.end(), t.nome) != logs.end()) continue;
        for (const auto& c : t.colunas) {
            // Matching on part of the name also catches columns such as CHAVELCTOCTBDET,
            // CHAVELCTOCTBFIS and CHAVELCTOCTBSOC. A newly declared column of this kind fails the
            // test until it is listed or its table is declared a log.
            if (c.nome.find("CHAVELCTOCTB") == std::string::npos) continue;
            EXPECT_TRUE(listadas.contains(std::make_pair(t.nome, c.nome))) << t.nome << "." << c.nome;
        }
    }
}

} // namespace
} // namespace vorn
