// The stored balances kept by the triggers on the entries and opening balances, against the rebuild that
// computes them from scratch. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ChavesSaldosEmLote.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "entries/managerial_balances/SaldoCtbMensalHist.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/Esquema.h"
#include "framework/db/LeiturasTransacao.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Linhas = std::vector<std::string>;

const char* const kTabelas[] = {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMENSALHIST", "SALDOCTBMOEDA",
                                "SALDOCTBMOEDAMENSAL"};

class SaldoCtbGatilhosTest : public ::testing::Test {
protected:
    void Exec(std::string_view sql, const std::vector<fw::Variant>& v = {}) { con->ExecuteDirect(sql, v); }

    // Every row of a stored table, as "company estab account date type [extra] D debit C credit". The
    // monthly and per-history balances are read as their readers read them: regrouped first where a write
    // left them behind.
    Linhas Estado(const std::string& tabela) {
        if (tabela == "SALDOCTBMENSAL" || tabela == "SALDOCTBMENSALHIST") GarantirSaldosCtbMarcados(*con);
        return EstadoGravado(tabela);
    }

    // The months of the monthly table marked for regrouping, as "company date".
    Linhas MesesMarcados() {
        auto rs = con->ExecuteQuery("SELECT CODIGOEMPRESA, DATASALDO FROM SALDOCTBMESDEFASADO ORDER BY "
                                    "CODIGOEMPRESA, DATASALDO");
        Linhas r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {}", rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsData().ToISO()));
        return r;
    }

    std::vector<int> Marcadas() {
        auto rs = con->ExecuteQuery("SELECT CODIGOEMPRESA FROM SALDOCTBHISTDEFASADO ORDER BY CODIGOEMPRESA");
        std::vector<int> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(static_cast<int>(rs->Valor(i, 0).AsInt64()));
        return r;
    }

    // The rows as stored, without a rebuild.
    Linhas EstadoGravado(const std::string& tabela) { return fw::teste::LinhasSaldoCtbTeste(*con, tabela); }

    std::map<std::string, Linhas> Todas() {
        std::map<std::string, Linhas> r;
        for (const char* t : kTabelas)
            r[t] = Estado(t);
        return r;
    }

    void Recalcular(int empresa) {
        fw::Transacao t(*con);
        for (const auto& c : ComandosRecalculoSaldoCtb({.codigoEmpresa = empresa}, con->GetDialeto()))
            con->ExecuteDirect(c.sql);
        for (const auto& c : ComandosRecalculoSaldoCtbHistorico(empresa, con->GetDialeto()))
            con->ExecuteDirect(c.sql, c.valores);
        t.Confirmar();
    }

    // Another session's entry of company 1 on `dia`, committed while `escrita` runs in this session's
    // transaction on a thread of its own.
    void OutraSessaoConfirmaDurante(const Data& dia, const std::function<void()>& escrita) {
        auto outra = banco.Conectar();
        fw::Transacao t(*outra);
        outra->ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, 1, 1, :d, 10, "
            "20, 'LN', 5)",
            {dia});
        auto escrevendo = std::async(std::launch::async, [&] {
            fw::Transacao propria(*con);
            escrita();
            propria.Confirmar();
        });
        // Time for the write to reach the other session's row before it commits.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        t.Confirmar();
        escrevendo.get();
    }

    using Lcto = fw::teste::LctoSaldoCtbTeste;

    void Inserir(const Lcto& l) {
        std::string colunas, marcadores;
        std::vector<fw::Variant> valores;
        for (const auto& [coluna, valor] : fw::teste::ColunasLctoSaldoCtbTeste(l)) {
            colunas += fmt::format("{}{}", colunas.empty() ? "" : ", ", coluna);
            marcadores += fmt::format("{}:p{}", marcadores.empty() ? "" : ", ", valores.size());
            valores.push_back(valor);
        }
        Exec(fmt::format("INSERT INTO LCTOCTB ({}) VALUES ({})", colunas, marcadores), valores);
    }

    void Implantar(int empresa, int estab, int moeda, const char* tipo, int conta, Data data, int natureza,
                   const char* valor) {
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (:a, :b, :c, :d, :e, :f, :g, :h)",
             {empresa, estab, moeda, tipo, conta, data, natureza, Decimal::Parse(valor)});
    }

    // One INSERT of `linhas` entries of June 2024 for the company, keys from `primeira`: the days, the
    // accounts (debit 10-12, credit 20-24) and the values cycle, so that rows share days and accounts and
    // some of them cancel out.
    void InserirMuitas(int empresa, int primeira, int linhas) {
        std::string sql = "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "CONTACTBDEB, CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES ";
        std::vector<fw::Variant> valores;
        for (int i = 0; i < linhas; ++i) {
            sql +=
                fmt::format("{0}(:e{1}, :k{1}, 1, :d{1}, :a{1}, :b{1}, 'LN', :v{1})", i == 0 ? "" : ", ", i);
            valores.insert(valores.end(), {empresa, primeira + i, Data{2024, 6, 1 + i % 28}, 10 + i % 3,
                                           20 + i % 5, Decimal(static_cast<long long>(i % 97 - 40))});
        }
        Exec(sql, valores);
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

// What each kind of row adds, and what goes away with it.
TEST_F(SaldoCtbGatilhosTest, LancamentosEImplantacaoFormamOsTotais) {
    const Data d1{2024, 3, 5}, d2{2024, 3, 20}, d3{2024, 4, 1};
    Inserir({.chave = 1, .data = d1, .deb = 10, .cred = 20, .hist = 7, .valor = "100.10"});
    Inserir({.chave = 2, .data = d2, .deb = 10, .hist = 7, .valor = "0.20"});
    // Another type, another establishment: rows of their own; a credit only entry.
    Inserir({.chave = 3, .estab = 2, .data = d1, .cred = 10, .tipo = "LF", .valor = "5"});
    // Foreign currency: its amount in the currency tables, its national value as any other.
    Inserir({.chave = 4, .data = d3, .deb = 20, .cred = 10, .moeda = 2, .valor = "30", .valorMoeda = "6.50"});
    // Placed nowhere: no date, no establishment, a zero value.
    Inserir({.chave = 5, .deb = 10, .valor = "9"});
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, VALORLCTOCTB, "
         "TIPOLANCAMENTO)"
         " VALUES (1, 6, :d, 10, 9, 'LN')",
         {d1});
    Inserir({.chave = 7, .data = d1, .deb = 10, .valor = "0"});
    Implantar(1, 1, 0, "LN", 10, Data{2024, 2, 29}, -1, "50");
    Implantar(1, 1, 0, "LN", 20, Data{2024, 2, 29}, 1, "70");
    Implantar(1, 1, 3, "LN", 20, Data{2024, 2, 29}, 1, "8");

    EXPECT_EQ(Estado("SALDOCTB"),
              (Linhas{"1 1 10 2024-02-29 LN D 0.00 C 50.00", "1 1 10 2024-03-05 LN D 100.10 C 0.00",
                      "1 1 10 2024-03-20 LN D 0.20 C 0.00", "1 1 10 2024-04-01 LN D 0.00 C 30.00",
                      "1 1 20 2024-02-29 LN D 70.00 C 0.00", "1 1 20 2024-03-05 LN D 0.00 C 100.10",
                      "1 1 20 2024-04-01 LN D 30.00 C 0.00", "1 2 10 2024-03-05 LF D 0.00 C 5.00"}));
    EXPECT_EQ(Estado("SALDOCTBMENSAL"),
              (Linhas{"1 1 10 2024-02-01 LN D 0.00 C 50.00", "1 1 10 2024-03-01 LN D 100.30 C 0.00",
                      "1 1 10 2024-04-01 LN D 0.00 C 30.00", "1 1 20 2024-02-01 LN D 70.00 C 0.00",
                      "1 1 20 2024-03-01 LN D 0.00 C 100.10", "1 1 20 2024-04-01 LN D 30.00 C 0.00",
                      "1 2 10 2024-03-01 LF D 0.00 C 5.00"}));
    EXPECT_EQ(Estado("SALDOCTBMENSALHIST"),
              (Linhas{"1 1 10 2024-03-01 LN 7 D 100.30 C 0.00", "1 1 20 2024-03-01 LN 7 D 0.00 C 100.10"}));
    EXPECT_EQ(Estado("SALDOCTBMOEDA"),
              (Linhas{"1 1 10 2024-04-01 LN 2 D 0.00 C 6.50", "1 1 20 2024-02-29 LN 3 D 8.00 C 0.00",
                      "1 1 20 2024-04-01 LN 2 D 6.50 C 0.00"}));

    // Taking everything away leaves no row behind, zero totals included.
    Exec("DELETE FROM LCTOCTB");
    Exec("DELETE FROM IMPLSALDOCTB");
    for (const char* t : kTabelas)
        EXPECT_EQ(Estado(t), Linhas{}) << t;
}

// Debits and credits that cancel out in cents come back exact (no binary rounding on the way).
TEST_F(SaldoCtbGatilhosTest, SomasEmCentavosSaoExatas) {
    const Data d{2024, 5, 2};
    int chave = 0;
    for (const char* v : {"0.10", "0.20", "0.30", "1234567.89", "-0.60"})
        Inserir({.chave = ++chave, .data = d, .deb = 1, .cred = 2, .valor = v});
    EXPECT_EQ(Estado("SALDOCTB"),
              (Linhas{"1 1 1 2024-05-02 LN D 1234567.89 C 0.00", "1 1 2 2024-05-02 LN D 0.00 C 1234567.89"}));
    Exec("DELETE FROM LCTOCTB WHERE CHAVELCTOCTB = 4");
    EXPECT_EQ(Estado("SALDOCTB"), Linhas{});
}

// Several entries in one statement add up as they would one by one: rows sharing a balance's key, an entry
// with the same account on both sides, and entries that bring an existing row back to zero.
TEST_F(SaldoCtbGatilhosTest, VariasLinhasNumComandoSomamComoUmaAUma) {
    const Data d{2024, 7, 1};
    Inserir({.chave = 1, .data = d, .deb = 10, .cred = 20, .valor = "5"});
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, 2, 1, :a, 10, 20, 'LN', 100), (1, 3, 1, :b, "
         "10, 20, 'LN', 50), (1, 4, 1, :c, 30, 30, 'LN', 7), (1, 5, 1, :d, 10, 20, 'LN', -155), (1, 6, 1, "
         "NULL, 10, 20, 'LN', 9)",
         {d, d, d, d});
    EXPECT_EQ(Estado("SALDOCTB"), Linhas{"1 1 30 2024-07-01 LN D 7.00 C 7.00"});
    EXPECT_EQ(MesesMarcados(), Linhas{"1 2024-07-01"});
    EXPECT_EQ(Estado("SALDOCTBMENSAL"), Linhas{"1 1 30 2024-07-01 LN D 7.00 C 7.00"});

    Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB IN (4, 5, 6)");
    EXPECT_EQ(Estado("SALDOCTB"),
              (Linhas{"1 1 10 2024-07-01 LN D 155.00 C 0.00", "1 1 20 2024-07-01 LN D 0.00 C 155.00"}));
    const auto mantido = Todas();
    Recalcular(1);
    EXPECT_EQ(Todas(), mantido) << "the triggers agree with the rebuild";
}

// A bulk write leaves the rows the per-row path leaves for the same entries, adding to the rows already
// there and removing those its entries bring back to zero.
TEST_F(SaldoCtbGatilhosTest, LoteDeixaOsMesmosTotaisQueOCaminhoPorLinha) {
    const Data d1{2024, 3, 5}, d2{2024, 3, 20};
    const std::vector<Lcto> antes{
        {.chave = 1, .data = d1, .deb = 10, .cred = 20, .hist = 7, .valor = "40"},
        {.chave = 2, .data = d2, .deb = 30, .moeda = 2, .valor = "12", .valorMoeda = "3"},
    };
    const std::vector<Lcto> lote{
        // Adds to the existing rows, one of them back to zero on the debit side of account 10.
        {.chave = 11, .data = d1, .deb = 20, .cred = 10, .hist = 7, .valor = "40"},
        {.chave = 12, .data = d1, .deb = 10, .cred = 20, .hist = 8, .valor = "0.35"},
        {.chave = 13, .estab = 2, .data = d2, .cred = 10, .tipo = "LF", .valor = "5"},
        {.chave = 14, .data = d2, .deb = 30, .cred = 10, .moeda = 2, .valor = "8", .valorMoeda = "2.25"},
        {.chave = 15, .data = d2, .deb = 30, .moeda = 3, .valor = "1", .valorMoeda = "0"},
        // Counted nowhere: no date, a zero value.
        {.chave = 16, .deb = 10, .valor = "9"},
        {.chave = 17, .data = d1, .deb = 10, .valor = "0"},
    };
    for (int empresa : {1, 2})
        for (auto l : antes) {
            l.empresa = empresa;
            Inserir(l);
        }
    for (auto l : lote) {
        l.empresa = 1;
        Inserir(l);
    }
    {
        fw::Transacao t(*con);
        LoteSaldoCtb emLote(*con, 2, 11, 17);
        for (auto l : lote) {
            l.empresa = 2;
            Inserir(l);
        }
        // Nothing reaches the stored balances before the end of the bulk write.
        EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM SALDOCTB WHERE CODIGOEMPRESA = 2 AND CONTACTB = 30 "
                                    "AND VALORDEB = 20")
                      ->Valor(0, 0)
                      .AsInt64(),
                  0);
        emLote.Concluir();
        t.Confirmar();
    }
    for (const char* tabela : kTabelas) {
        Linhas porLinha, emLote;
        for (const auto& linha : Estado(tabela))
            (linha.rfind("1 ", 0) == 0 ? porLinha : emLote).push_back(linha.substr(2));
        EXPECT_EQ(emLote, porLinha) << tabela;
        EXPECT_FALSE(porLinha.empty()) << tabela;
    }
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM SALDOCTBLOTE")->Valor(0, 0).AsInt64(), 0);
}

// Bulk and typed writes leave the per-history balances behind and mark the company; the first read rebuilds
// them and clears the mark.
TEST_F(SaldoCtbGatilhosTest, LoteMarcaOHistoricoQueALeituraRefaz) {
    const Data d1{2024, 3, 5}, d2{2024, 4, 9};
    Inserir({.chave = 1, .data = d1, .deb = 10, .cred = 20, .hist = 7, .valor = "40"});
    Inserir({.empresa = 2, .chave = 1, .data = d1, .deb = 10, .cred = 20, .hist = 7, .valor = "3"});
    // Without a history or an account the entry leaves the per-history balances as they are.
    Inserir({.empresa = 3, .chave = 1, .data = d1, .deb = 10, .cred = 20, .valor = "3"});
    Inserir({.empresa = 3, .chave = 2, .data = d1, .hist = 7, .valor = "3"});
    EXPECT_EQ(Marcadas(), (std::vector<int>{1, 2})) << "typed entries mark their company";
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSALHIST"), Linhas{}) << "and leave the table alone";
    const auto historicoAntes = Estado("SALDOCTBMENSALHIST");
    EXPECT_EQ(historicoAntes.size(), 4U);
    {
        fw::Transacao t(*con);
        {
            LoteSaldoCtb desfeito(*con, 1, 100, 199);
            Inserir({.chave = 100, .data = d1, .deb = 10, .cred = 20, .hist = 7, .valor = "5"});
        }
        t.Confirmar();
    }
    EXPECT_EQ(Marcadas(), std::vector<int>{}) << "a bulk write undone marks nothing";
    {
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 1, 100, 199);
        Inserir({.chave = 100, .data = d1, .deb = 10, .cred = 20, .hist = 7, .valor = "5"});
        Inserir({.chave = 101, .data = d2, .deb = 20, .cred = 10, .hist = 8, .valor = "2.50"});
        lote.Concluir();
        t.Confirmar();
    }
    EXPECT_EQ(Marcadas(), std::vector<int>{1});
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSALHIST"), historicoAntes) << "the bulk write left the table alone";
    // Typed writes while marked: a new entry, a change and a removal of one the bulk write added.
    Inserir({.chave = 2, .data = d2, .deb = 10, .cred = 20, .hist = 8, .valor = "1"});
    Exec("UPDATE LCTOCTB SET VALORLCTOCTB = 7 WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 100");
    Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 101");
    EXPECT_EQ(Marcadas(), std::vector<int>{1});

    const auto lido = Todas();
    EXPECT_EQ(Marcadas(), std::vector<int>{}) << "the read rebuilt the company and cleared its mark";
    EXPECT_EQ(lido.at("SALDOCTBMENSALHIST"),
              (Linhas{"1 1 10 2024-03-01 LN 7 D 47.00 C 0.00", "1 1 10 2024-04-01 LN 8 D 1.00 C 0.00",
                      "1 1 20 2024-03-01 LN 7 D 0.00 C 47.00", "1 1 20 2024-04-01 LN 8 D 0.00 C 1.00",
                      "2 1 10 2024-03-01 LN 7 D 3.00 C 0.00", "2 1 20 2024-03-01 LN 7 D 0.00 C 3.00"}));
    Recalcular(1);
    Recalcular(2);
    EXPECT_EQ(Todas(), lido);

    // Typed writes after the read mark the company again, and the next read equals the rebuild.
    Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1");
    Inserir({.chave = 3, .data = d2, .deb = 30, .cred = 10, .hist = 7, .valor = "9"});
    EXPECT_EQ(Marcadas(), std::vector<int>{1});
    const auto relido = Estado("SALDOCTBMENSALHIST");
    Recalcular(1);
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSALHIST"), relido);
}

// A typed insert, update or delete keeps the daily table exact and marks the months it touched of the
// monthly one; a read regroups only the reader's company's marked months from the daily rows (opening
// balances, which write the monthly table themselves, included) and clears their marks.
TEST_F(SaldoCtbGatilhosTest, PorLinhaMarcaOMesQueALeituraReagrupa) {
    const Data marco{2024, 3, 5}, abril{2024, 4, 9}, maio{2024, 5, 2};
    Inserir({.chave = 1, .data = marco, .deb = 10, .cred = 20, .valor = "40"});
    Inserir({.chave = 2, .data = abril, .deb = 10, .cred = 20, .valor = "5"});
    Inserir({.empresa = 2, .chave = 1, .data = marco, .deb = 10, .cred = 20, .valor = "3"});
    // Counted nowhere, marks nothing: no date, no account.
    Inserir({.chave = 3, .deb = 10, .valor = "9"});
    Inserir({.chave = 4, .data = maio, .valor = "9"});
    EXPECT_EQ(MesesMarcados(), (Linhas{"1 2024-03-01", "1 2024-04-01", "2 2024-03-01"}));
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"), Linhas{});
    EXPECT_EQ(EstadoGravado("SALDOCTB").size(), 6U);

    GarantirSaldoCtbMensal(*con, 1);
    EXPECT_EQ(MesesMarcados(), Linhas{"2 2024-03-01"}) << "only the reader's company";
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"),
              (Linhas{"1 1 10 2024-03-01 LN D 40.00 C 0.00", "1 1 10 2024-04-01 LN D 5.00 C 0.00",
                      "1 1 20 2024-03-01 LN D 0.00 C 40.00", "1 1 20 2024-04-01 LN D 0.00 C 5.00"}));

    // An unmarked month is not read again: a row changed behind the triggers' back stays as it is.
    Exec("UPDATE SALDOCTBMENSAL SET VALORDEB = 6 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 10 AND DATASALDO = "
         ":d",
         {Data(2024, 4, 1)});
    // The entry moves from March to May; an opening balance lands in March.
    Exec("UPDATE LCTOCTB SET DATALCTOCTB = :d WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1", {maio});
    Implantar(1, 1, 0, "LN", 30, marco, 1, "7.50");
    EXPECT_EQ(MesesMarcados(), (Linhas{"1 2024-03-01", "1 2024-05-01", "2 2024-03-01"}));
    GarantirSaldoCtbMensal(*con, 1);
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"),
              (Linhas{"1 1 10 2024-04-01 LN D 6.00 C 0.00", "1 1 10 2024-05-01 LN D 40.00 C 0.00",
                      "1 1 20 2024-04-01 LN D 0.00 C 5.00", "1 1 20 2024-05-01 LN D 0.00 C 40.00",
                      "1 1 30 2024-03-01 LN D 7.50 C 0.00"}));

    Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 2");
    const auto lido = Todas();
    EXPECT_EQ(MesesMarcados(), Linhas{});
    Recalcular(1);
    Recalcular(2);
    EXPECT_EQ(Todas(), lido);
}

// A month whose days cancel out, and a history whose sides cancel out, leave no row once regrouped, as the
// rebuild leaves none; a bulk write's own entries mark no month (it adds its months itself), those typed
// beside it do.
TEST_F(SaldoCtbGatilhosTest, MesQueSeAnulaNaoDeixaLinhaELoteNaoMarcaMes) {
    Inserir({.chave = 1, .data = Data(2024, 3, 2), .deb = 10, .cred = 20, .hist = 4, .valor = "12.34"});
    Inserir({.chave = 2, .data = Data(2024, 3, 20), .deb = 10, .cred = 20, .hist = 4, .valor = "-12.34"});
    Inserir({.chave = 3, .data = Data(2024, 3, 20), .deb = 10, .cred = 30, .hist = 4, .valor = "1"});
    EXPECT_EQ(MesesMarcados(), Linhas{"1 2024-03-01"});
    EXPECT_EQ(Marcadas(), std::vector<int>{1});
    GarantirSaldosCtb(*con, 1);
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"),
              (Linhas{"1 1 10 2024-03-01 LN D 1.00 C 0.00", "1 1 30 2024-03-01 LN D 0.00 C 1.00"}));
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSALHIST"),
              (Linhas{"1 1 10 2024-03-01 LN 4 D 1.00 C 0.00", "1 1 30 2024-03-01 LN 4 D 0.00 C 1.00"}));
    EXPECT_EQ(MesesMarcados(), Linhas{});
    EXPECT_EQ(Marcadas(), std::vector<int>{});
    {
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 1, 100, 199);
        Inserir({.chave = 100, .data = Data(2024, 5, 10), .deb = 10, .cred = 20, .valor = "1"});
        Inserir({.chave = 4, .data = Data(2024, 6, 10), .deb = 10, .cred = 20, .valor = "2"});
        EXPECT_EQ(MesesMarcados(), Linhas{"1 2024-06-01"});
        lote.Concluir();
        t.Confirmar();
    }
    const auto gravado = Todas();
    Recalcular(1);
    EXPECT_EQ(Todas(), gravado);
}

// Both ways of reading the marked months' daily rows (month by month through the date index, or one scan of
// the company's rows along the daily key) regroup exactly the reader's company's marked months: an
// unmarked month, another company's marked month and a marked month's opening balance are kept right.
TEST_F(SaldoCtbGatilhosTest, ReagrupamentoPorDataOuVarrendoAEmpresaIgualam) {
    for (int mes = 1; mes <= 12; ++mes) {
        Inserir({.chave = mes, .data = Data(2024, mes, 1), .deb = 10, .cred = 20, .valor = "1.10"});
        Inserir({.chave = 100 + mes,
                 .estab = 2,
                 .data = Data(2024, mes, 28),
                 .deb = 20,
                 .cred = 10,
                 .tipo = "LF",
                 .valor = "2.25"});
        Inserir({.chave = 200 + mes, .data = Data(2024, mes, 15), .deb = 10, .cred = 30, .valor = "0.05"});
        Inserir(
            {.empresa = 2, .chave = mes, .data = Data(2024, mes, 5), .deb = 10, .cred = 20, .valor = "3"});
    }
    Implantar(1, 1, 0, "LN", 40, Data(2024, 6, 30), -1, "8.40");
    GarantirSaldosCtbMarcados(*con);
    const auto exato = EstadoGravado("SALDOCTBMENSAL");
    // Changed behind the triggers' back: an unmarked month and another company's marked month stay so; the
    // reader's marked months come back.
    const auto mudar = [&](const char* coluna, int empresa, std::vector<Data> meses) {
        for (const auto& mes : meses)
            Exec(fmt::format("UPDATE SALDOCTBMENSAL SET {} = 77 WHERE CODIGOEMPRESA = :e AND DATASALDO = :d",
                             coluna),
                 {empresa, mes});
    };
    mudar("VALORDEB", 1, {Data(2024, 2, 1)});
    mudar("VALORCRED", 2, {Data(2024, 6, 1)});
    const auto esperado = EstadoGravado("SALDOCTBMENSAL");
    mudar("VALORCRED", 1, {Data(2024, 6, 1), Data(2024, 12, 1)});
    Exec("INSERT INTO SALDOCTBMESDEFASADO (CODIGOEMPRESA, DATASALDO) VALUES (1, :a), (1, :b), (2, :a)",
         {Data(2024, 6, 1), Data(2024, 12, 1)});
    const auto antes = EstadoGravado("SALDOCTBMENSAL");
    ASSERT_NE(esperado, exato);

    con->StartTransaction();
    GarantirSaldoCtbMensal(*con, 1);
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"), esperado);
    EXPECT_EQ(MesesMarcados(), Linhas{"2 2024-06-01"});
    con->RollBack();
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"), antes);
    // The reader's own regrouping, with every marked month and with one.
    GarantirSaldoCtbMensal(*con, 1);
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"), esperado);
    mudar("VALORCRED", 1, {Data(2024, 12, 1)});
    Exec("INSERT INTO SALDOCTBMESDEFASADO (CODIGOEMPRESA, DATASALDO) VALUES (1, :a)", {Data(2024, 12, 1)});
    GarantirSaldoCtbMensal(*con, 1);
    EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"), esperado);
}

// Two sessions: a read regrouping the months while another session's typed entry of a marked month is not
// committed yet waits for it (PostgreSQL: the lock on the daily table; SQLite: the one writer), so the marks
// it clears never leave that entry out.
TEST_F(SaldoCtbGatilhosTest, LeituraEsperaOLancamentoDeOutraSessao) {
    const Data marco{2024, 3, 5};
    Inserir({.chave = 1, .data = marco, .deb = 10, .cred = 20, .hist = 7, .valor = "40"});
    auto outra = banco.Conectar();
    {
        fw::Transacao t(*outra);
        outra->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                             "CONTACTBDEB, CONTACTBCRED, TIPOLANCAMENTO, CODIGOHISTCTB, VALORLCTOCTB) VALUES "
                             "(1, 2, 1, :d, 10, 30, 'LN', 7, 2)",
                             {marco});
        auto leitura = std::async(std::launch::async, [&] { GarantirSaldosCtb(*con, 1); });
        // Time for a read that did not wait to finish before the entry commits.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        t.Confirmar();
        leitura.get();
    }
    // Whatever is no longer marked must already hold the committed entry.
    if (MesesMarcados().empty()) {
        EXPECT_EQ(EstadoGravado("SALDOCTBMENSAL"),
                  (Linhas{"1 1 10 2024-03-01 LN D 42.00 C 0.00", "1 1 20 2024-03-01 LN D 0.00 C 40.00",
                          "1 1 30 2024-03-01 LN D 0.00 C 2.00"}));
    }
    if (Marcadas().empty()) {
        EXPECT_EQ(EstadoGravado("SALDOCTBMENSALHIST"),
                  (Linhas{"1 1 10 2024-03-01 LN 7 D 42.00 C 0.00", "1 1 20 2024-03-01 LN 7 D 0.00 C 40.00",
                          "1 1 30 2024-03-01 LN 7 D 0.00 C 2.00"}));
    }
    const auto lido = Todas();
    Recalcular(1);
    EXPECT_EQ(Todas(), lido);
}

// Inside a bulk write's transaction, only its own company and keys leave the per-row path: another company's
// entry with a key in the range, the company's entries outside it (typed, changed, deleted), and the entries
// of a bulk write opened inside it, concluded or undone, each count once, and the balances equal the rebuild.
TEST_F(SaldoCtbGatilhosTest, LoteSoTiraDoCaminhoPorLinhaAsSuasChaves) {
    const Data d{2024, 5, 10};
    Inserir({.chave = 1, .data = d, .deb = 10, .cred = 20, .valor = "4"});
    Inserir({.chave = 2, .data = d, .deb = 20, .cred = 30, .valor = "6"});
    {
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 1, 100, 199);
        Inserir({.chave = 100, .data = d, .deb = 10, .cred = 20, .hist = 3, .valor = "1"});
        Inserir({.empresa = 2, .chave = 150, .data = d, .deb = 10, .cred = 20, .valor = "2"});
        Inserir({.chave = 3, .data = d, .deb = 30, .cred = 10, .moeda = 2, .valor = "8", .valorMoeda = "2"});
        Exec("UPDATE LCTOCTB SET VALORLCTOCTB = 5 WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1");
        Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 2");
        {
            LoteSaldoCtb dentro(*con, 1, 300, 399);
            Inserir({.chave = 300, .data = d, .deb = 20, .cred = 10, .valor = "16"});
            dentro.Concluir();
        }
        {
            LoteSaldoCtb desfeito(*con, 1, 400, 499);
            Inserir({.chave = 400, .data = d, .deb = 20, .cred = 10, .valor = "32"});
        }
        Inserir({.chave = 101, .data = d, .deb = 30, .cred = 20, .valor = "64"});
        Inserir({.chave = 4, .data = d, .deb = 10, .cred = 30, .valor = "128"});
        lote.Concluir();
        t.Confirmar();
    }
    const auto gravado = Todas();
    EXPECT_EQ(gravado.at("SALDOCTB"),
              (Linhas{"1 1 10 2024-05-10 LN D 134.00 C 24.00", "1 1 20 2024-05-10 LN D 16.00 C 70.00",
                      "1 1 30 2024-05-10 LN D 72.00 C 128.00", "2 1 10 2024-05-10 LN D 2.00 C 0.00",
                      "2 1 20 2024-05-10 LN D 0.00 C 2.00"}));
    Recalcular(1);
    Recalcular(2);
    EXPECT_EQ(Todas(), gravado);
}

// A bulk write looks for entries in a currency among its range's keys through their partial index, not by
// reading every entry it has just added (PostgreSQL has no statistics of them yet, and took the primary
// key's range for it), and finds exactly those of its range.
TEST_F(SaldoCtbGatilhosTest, LoteProcuraMoedaPeloIndiceDasEntradasEmMoeda) {
    struct Caso {
        const char* nome;
        std::optional<int> chaveEmMoeda; // an entry in a currency on the range's days
        bool achada;
    };
    const Caso casos[] = {{"no entry in a currency", std::nullopt, false},
                          {"one among the range's keys", 3'000, true},
                          {"one of the company outside the range", 9'000, false}};
    const auto lite = con->GetDialeto() == fw::Dialeto::SQLite;
    const auto sql = SqlLoteSaldoCtbTemMoeda(con->GetDialeto());
    const std::vector<fw::Variant> valores{1, Data{2024, 6, 1}, Data{2024, 6, 28}, 1LL, 4'000LL};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Left without concluding: the savepoint and the transaction take it all back.
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 1, 1, 4'000);
        InserirMuitas(1, 1, 2'000);
        InserirMuitas(1, 2'001, 2'000);
        if (c.chaveEmMoeda && *c.chaveEmMoeda <= 4'000)
            Exec("UPDATE LCTOCTB SET CODIGOMOEDA = 2, VALORLCTOMOEDA = 1 WHERE CODIGOEMPRESA = 1 AND "
                 "CHAVELCTOCTB = :pChave",
                 {*c.chaveEmMoeda});
        else if (c.chaveEmMoeda)
            Inserir({.chave = *c.chaveEmMoeda,
                     .data = {2024, 6, 3},
                     .deb = 10,
                     .moeda = 2,
                     .valor = "1",
                     .valorMoeda = "1"});
        EXPECT_EQ(con->ExecuteQuery(sql, valores)->RecordCount() > 0, c.achada);
        const auto plano = con->ExecuteQuery(
            (lite ? "EXPLAIN QUERY PLAN " : "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) ") + sql,
            valores);
        std::string texto;
        for (std::size_t i = 0; i < plano->RecordCount(); ++i)
            texto += plano->Valor(i, lite ? 3 : 0).AsString() + "\n";
        EXPECT_NE(fw::MaiusculasAscii(texto).find("IX_LCTOCTB_MOEDA"), std::string::npos) << texto;
        // It reads the entries in a currency of those days (the one outside the range), none of the 4,000.
        const std::regex lidas(R"(Rows Removed by Filter: (\d+))");
        std::size_t descartadas = 0;
        for (auto m = std::sregex_iterator(texto.begin(), texto.end(), lidas); m != std::sregex_iterator();
             ++m)
            descartadas += std::stoul((*m)[1].str());
        EXPECT_LE(descartadas, 1U) << texto;
    }
}

// A bulk write extended to the keys after its range: an entry up to the new last key waits for the end of
// the bulk write, one after it counts at once, and each counts once.
TEST_F(SaldoCtbGatilhosTest, LoteEstendidoContaAsChavesSeguintesUmaVez) {
    const Data d{2024, 7, 1};
    {
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 1, 10, 19);
        Inserir({.chave = 10, .data = d, .deb = 10, .cred = 20, .valor = "1"});
        // Widening the range is the bulk write's own bookkeeping: what the connection read still holds.
        const auto marca = fw::MarcaLeiturasTransacao(*con);
        lote.Estender(29);
        EXPECT_EQ(fw::MarcaLeiturasTransacao(*con), marca);
        Inserir({.chave = 25, .data = d, .deb = 20, .cred = 30, .valor = "2"});
        Inserir({.chave = 30, .data = d, .deb = 30, .cred = 10, .valor = "4"});
        EXPECT_EQ(EstadoGravado("SALDOCTB"),
                  (Linhas{"1 1 10 2024-07-01 LN D 0.00 C 4.00", "1 1 30 2024-07-01 LN D 4.00 C 0.00"}));
        lote.Concluir();
        t.Confirmar();
    }
    const auto gravado = Todas();
    EXPECT_EQ(gravado.at("SALDOCTB"),
              (Linhas{"1 1 10 2024-07-01 LN D 1.00 C 4.00", "1 1 20 2024-07-01 LN D 2.00 C 1.00",
                      "1 1 30 2024-07-01 LN D 4.00 C 2.00"}));
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM SALDOCTBLOTE")->Valor(0, 0).AsInt64(), 0);
    Recalcular(1);
    EXPECT_EQ(Todas(), gravado);
}

// One statement whose rows lie in an open bulk write's range, outside it or both: the rows outside count at
// once, the ones inside at the end of the bulk write, as they would one statement per row.
TEST_F(SaldoCtbGatilhosTest, ComandoComLinhasDentroEForaDoLoteContaCadaUmaUmaVez) {
    const Data d{2024, 6, 3};
    struct Caso {
        const char* nome;
        int empresa, primeira, segunda;
    };
    const Caso casos[] = {
        {"both in the range", 1, 100, 101}, {"one in, one out", 2, 100, 5}, {"both out", 3, 5, 6}};
    std::size_t linhasDiarias = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Inserir(
            {.empresa = c.empresa, .chave = 7, .data = d, .deb = 30, .cred = 10, .hist = 2, .valor = "9"});
        {
            fw::Transacao t(*con);
            LoteSaldoCtb lote(*con, c.empresa, 100, 199);
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, TIPOLANCAMENTO, CODIGOHISTCTB, VALORLCTOCTB) VALUES (:e, :a, 1, :d, 10, 20, "
                 "'LN', 3, 4), (:e, :b, 1, :d, 20, 30, 'LN', 3, 16)",
                 {c.empresa, c.primeira, d, c.segunda});
            // The entry typed before the bulk write and the statement's first row, in one statement.
            Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB IN (7, :a)",
                 {c.empresa, c.primeira});
            lote.Concluir();
            t.Confirmar();
        }
        // What stays is the second row: its debit and its credit account.
        linhasDiarias += 2;
        EXPECT_EQ(EstadoGravado("SALDOCTB").size(), linhasDiarias);
    }
    const auto gravado = Todas();
    for (const auto& c : casos)
        Recalcular(c.empresa);
    EXPECT_EQ(Todas(), gravado);
}

// A bulk write whose days hold no daily row yet writes its grouped rows without the upsert (PostgreSQL) or
// takes its monthly totals from the daily rows it wrote (SQLite); the totals are the same wherever the
// company already has balances, an earlier bulk write's on other days of the same months included. Within
// the write, two sides may add to one new row, and sides that cancel out leave no row at all.
TEST_F(SaldoCtbGatilhosTest, LoteEmDiasSemSaldosIgualaORecalculo) {
    const Data junho5{2024, 6, 5}, junho10{2024, 6, 10}, junho20{2024, 6, 20};
    struct Caso {
        const char* nome;
        int empresa;
        std::vector<Data> antes;
        // Whether the earlier entries came by a bulk write too, which adds to the monthly table itself
        // instead of marking the month for its reader.
        bool antesEmLote = false;
    };
    const Caso casos[] = {{"a company without balances", 1, {}},
                          {"balances in other months only", 2, {Data{2024, 1, 10}}},
                          {"balances on other days of the same month", 3, {Data{2024, 6, 1}}},
                          {"balances on the bulk write's days", 4, {junho10}},
                          {"an earlier bulk write's balances in the same months, around the days",
                           5,
                           {Data{2024, 6, 1}, Data{2024, 7, 20}},
                           true},
                          {"an earlier bulk write's balances on the bulk write's days", 6, {junho20}, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            fw::Transacao t(*con);
            std::optional<LoteSaldoCtb> antes;
            if (c.antesEmLote) antes.emplace(*con, c.empresa, 1, 99);
            for (std::size_t i = 0; i < c.antes.size(); ++i)
                Inserir({.empresa = c.empresa,
                         .chave = static_cast<int>(i) + 1,
                         .data = c.antes[i],
                         .deb = 10,
                         .cred = 20,
                         .valor = "5"});
            if (antes) antes->Concluir();
            t.Confirmar();
        }
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, c.empresa, 100, 199);
        Inserir({.empresa = c.empresa, .chave = 100, .data = junho5, .deb = 20, .cred = 30, .valor = "3"});
        Inserir({.empresa = c.empresa, .chave = 101, .data = junho10, .deb = 10, .cred = 20, .valor = "7"});
        Inserir({.empresa = c.empresa, .chave = 102, .data = junho20, .deb = 30, .cred = 10, .valor = "11"});
        Inserir({.empresa = c.empresa, .chave = 103, .data = junho5, .deb = 20, .cred = 30, .valor = "0.10"});
        Inserir(
            {.empresa = c.empresa, .chave = 104, .data = junho20, .deb = 40, .cred = 50, .valor = "4.20"});
        Inserir(
            {.empresa = c.empresa, .chave = 105, .data = junho20, .deb = 40, .cred = 50, .valor = "-4.20"});
        // The next month too, its first days left out.
        Inserir({.empresa = c.empresa,
                 .chave = 106,
                 .data = {2024, 7, 3},
                 .deb = 10,
                 .cred = 60,
                 .valor = "2.50"});
        lote.Concluir();
        t.Confirmar();
    }
    const auto gravado = Todas();
    for (const char* tabela : {"SALDOCTB", "SALDOCTBMENSAL"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(con->ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {} WHERE CONTACTB IN (40, 50)", tabela))
                      ->Valor(0, 0)
                      .AsInt64(),
                  0);
        EXPECT_EQ(
            con->ExecuteQuery(fmt::format("SELECT VALORDEB FROM {} WHERE CODIGOEMPRESA = 1 AND CONTACTB = "
                                          "20 AND DATASALDO = :d",
                                          tabela),
                              {std::string(tabela) == "SALDOCTB" ? junho5 : Data{2024, 6, 1}})
                ->Valor(0, 0)
                .AsDecimal()
                .Rescale(2)
                .ToString(),
            "3.10");
    }
    EXPECT_EQ(con->ExecuteQuery("SELECT VALORDEB FROM SALDOCTB WHERE CODIGOEMPRESA = 4 AND CONTACTB = 10 AND "
                                "DATASALDO = :d",
                                {junho10})
                  ->Valor(0, 0)
                  .AsDecimal()
                  .Rescale(2)
                  .ToString(),
              "12.00");
    for (const auto& c : casos)
        Recalcular(c.empresa);
    EXPECT_EQ(Todas(), gravado);
}

// Another session's entry on the bulk write's day, committed while the bulk write concludes: the bulk write
// adds to the row that entry made instead of failing on its key.
TEST_F(SaldoCtbGatilhosTest, LoteSomaAoDiaQueOutraSessaoGravou) {
    const Data dia{2024, 6, 10};
    OutraSessaoConfirmaDurante(dia, [&] {
        LoteSaldoCtb l(*con, 1, 100, 199);
        Inserir({.chave = 100, .data = dia, .deb = 10, .cred = 20, .valor = "7"});
        l.Concluir();
    });
    EXPECT_EQ(EstadoGravado("SALDOCTB"),
              (Linhas{"1 1 10 2024-06-10 LN D 12.00 C 0.00", "1 1 20 2024-06-10 LN D 0.00 C 12.00"}));
    const auto gravado = Todas();
    Recalcular(1);
    EXPECT_EQ(Todas(), gravado);
}

// One statement of many entries (PostgreSQL: more than it writes with the upsert alone) into days with no
// daily row yet, into days among which one has a row, beside the company's rows of other days, and partly
// in an open bulk write: the stored totals are the rebuild's in every case.
TEST_F(SaldoCtbGatilhosTest, ComandoDeMuitasLinhasIgualaORecalculo) {
    struct Caso {
        const char* nome;
        int empresa;
        std::optional<Data> antes;
        bool emLote = false;
    };
    const Caso casos[] = {{"a company without balances", 1, std::nullopt},
                          {"a balance on one of its days", 2, Data{2024, 6, 14}},
                          {"a balance on another day only", 3, Data{2024, 7, 2}},
                          {"half of it in an open bulk write", 4, std::nullopt, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.antes)
            Inserir(
                {.empresa = c.empresa, .chave = 1, .data = *c.antes, .deb = 10, .cred = 20, .valor = "5"});
        fw::Transacao t(*con);
        std::optional<LoteSaldoCtb> lote;
        if (c.emLote) lote.emplace(*con, c.empresa, 100, 699);
        InserirMuitas(c.empresa, 100, 1'200);
        if (lote) lote->Concluir();
        t.Confirmar();
    }
    const auto gravado = Todas();
    EXPECT_FALSE(gravado.at("SALDOCTB").empty());
    for (const auto& c : casos)
        Recalcular(c.empresa);
    EXPECT_EQ(Todas(), gravado);
}

// Another session's entry on one of the days of a many-row statement, committed while the statement writes:
// the statement adds to the row that entry made instead of failing on its key.
TEST_F(SaldoCtbGatilhosTest, ComandoDeMuitasLinhasSomaAoDiaQueOutraSessaoGravou) {
    OutraSessaoConfirmaDurante(Data{2024, 6, 10}, [&] { InserirMuitas(1, 100, 1'200); });
    const auto gravado = Todas();
    Recalcular(1);
    EXPECT_EQ(Todas(), gravado);
}

// A database whose stored tables were made before they were kept in their key's order: the upgrade rebuilds
// them with every row, and the triggers go on agreeing with the rebuild.
TEST_F(SaldoCtbGatilhosTest, AtualizacaoGuardaOsSaldosPelaChaveComAsLinhas) {
    // As an older version made them: the same tables stored by rowid.
    if (!banco.EhPostgres())
        for (const char* t : kTabelas) {
            auto ddl = con->ExecuteQuery("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t",
                                         {std::string(t)})
                           ->Valor(0, 0)
                           .AsString();
            ddl.erase(ddl.rfind(" WITHOUT ROWID"));
            Exec(std::string("DROP TABLE ") + t);
            Exec(ddl);
            Exec(fmt::format("CREATE INDEX IX_{0}_DATA ON {0} (CODIGOEMPRESA, DATASALDO)", t));
        }
    const Data d1{2024, 2, 7}, d2{2024, 2, 28};
    Inserir({.chave = 1, .data = d1, .deb = 10, .cred = 20, .hist = 4, .valor = "12.34"});
    Inserir({.chave = 2,
             .estab = 2,
             .data = d2,
             .deb = 20,
             .cred = 10,
             .moeda = 2,
             .valor = "5",
             .valorMoeda = "1.25"});
    Implantar(1, 1, 0, "LN", 30, Data{2024, 1, 1}, -1, "100");
    const auto antes = Todas();

    fw::GarantirEsquema(*con);
    EXPECT_EQ(Todas(), antes);
    for (const char* t : kTabelas) {
        if (banco.EhPostgres()) break;
        EXPECT_EQ(con->ExecuteQuery("SELECT wr FROM pragma_table_list WHERE name = :t", {std::string(t)})
                      ->Valor(0, 0)
                      .AsInt64(),
                  1)
            << t;
    }
    // A change that takes a row back to zero removes it by its key.
    Exec("UPDATE LCTOCTB SET VALORLCTOCTB = 0 WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1");
    Inserir({.chave = 3, .data = d2, .deb = 30, .cred = 20, .hist = 4, .valor = "0.66"});
    const auto depois = Todas();
    EXPECT_EQ(depois.at("SALDOCTB").size(), 5u);
    Recalcular(1);
    EXPECT_EQ(Todas(), depois);
}

// A database whose daily table has the former key (account before date) and its date index: the upgrade
// gives it the date-first key with every row, drops the index, and the triggers, the rebuild and the check of
// an account's use go on agreeing with it.
TEST_F(SaldoCtbGatilhosTest, AtualizacaoPoeADataNaChaveDiariaComAsLinhas) {
    Exec("DROP TABLE SALDOCTB");
    Exec(fmt::format(
        "CREATE TABLE SALDOCTB (CODIGOEMPRESA SMALLINT NOT NULL, CODIGOESTAB SMALLINT NOT NULL, "
        "CONTACTB BIGINT NOT NULL, DATASALDO DATE NOT NULL, TIPOLANCAMENTO VARCHAR(2) NOT NULL, "
        "VALORDEB NUMERIC(18,2) NOT NULL, VALORCRED NUMERIC(18,2) NOT NULL, CONSTRAINT PKSALDOCTB "
        "PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO)){}",
        banco.EhPostgres() ? "" : " WITHOUT ROWID"));
    Exec("CREATE INDEX IX_SALDOCTB_DATA ON SALDOCTB (CODIGOEMPRESA, DATASALDO)");
    for (int chave = 1; chave <= 12; ++chave)
        Inserir({.empresa = 1 + chave % 2,
                 .chave = chave,
                 .estab = 1 + chave % 3,
                 .data = Data(2024, 1 + chave % 4, 1 + chave),
                 .deb = 10 * (1 + chave % 5),
                 .cred = 60,
                 .hist = 4,
                 .valor = chave % 2 ? "12.34" : "0.66"});
    Implantar(1, 1, 0, "LN", 30, Data{2024, 1, 1}, -1, "100");
    // A daily row no entry explains: only the daily table names account 99.
    Exec("INSERT INTO SALDOCTB VALUES (1, 1, 99, '2024-03-03', 'LN', 1, 0)");
    const auto antes = Todas();
    ASSERT_GT(antes.at("SALDOCTB").size(), 12u);

    fw::GarantirEsquema(*con);
    EXPECT_EQ(Todas(), antes);
    const auto rs = con->ExecuteQuery(
        banco.EhPostgres()
            ? "SELECT upper(k.column_name) FROM information_schema.table_constraints c JOIN "
              "information_schema.key_column_usage k ON k.constraint_name = c.constraint_name AND "
              "k.constraint_schema = c.constraint_schema WHERE c.constraint_schema = current_schema() AND "
              "c.table_name = 'saldoctb' AND c.constraint_type = 'PRIMARY KEY' ORDER BY k.ordinal_position"
            : "SELECT upper(name) FROM pragma_table_info('SALDOCTB') WHERE pk > 0 ORDER BY pk");
    Linhas chave;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        chave.push_back(rs->Valor(i, 0).AsString());
    EXPECT_EQ(chave, (Linhas{"CODIGOEMPRESA", "DATASALDO", "CODIGOESTAB", "CONTACTB", "TIPOLANCAMENTO"}));
    EXPECT_EQ(
        con->ExecuteQuery(banco.EhPostgres()
                              ? "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                                "tablename = 'saldoctb' AND indexname <> 'pksaldoctb'"
                              : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                "'SALDOCTB' AND sql IS NOT NULL")
            ->Valor(0, 0)
            .AsInt64(),
        0);
    const auto uso = fw::AcharUso(*con, "CONTACTB", {1, 99});
    ASSERT_TRUE(uso);
    EXPECT_EQ(uso->tabela, "SALDOCTB");
    EXPECT_FALSE(fw::AcharUso(*con, "CONTACTB", {2, 99}));

    // Changes after the upgrade: one entry to zero, one moved to another day, one deleted, one new.
    Exec("DELETE FROM SALDOCTB WHERE CONTACTB = 99");
    Exec("UPDATE LCTOCTB SET VALORLCTOCTB = 0 WHERE CODIGOEMPRESA = 2 AND CHAVELCTOCTB = 1");
    Exec("UPDATE LCTOCTB SET DATALCTOCTB = :d WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 2",
         {Data(2024, 5, 30)});
    Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 4");
    Inserir({.chave = 13, .data = Data(2024, 5, 30), .deb = 30, .cred = 20, .hist = 4, .valor = "0.66"});
    const auto depois = Todas();
    EXPECT_NE(depois, antes);
    Recalcular(1);
    Recalcular(2);
    EXPECT_EQ(Todas(), depois);
}

// A bulk write left without concluding takes its entries with it; an entry may not move into or out of an
// open bulk write, which would count it twice or never.
TEST_F(SaldoCtbGatilhosTest, LoteNaoConcluidoDesfazEntradaNaoMudaDeLote) {
    const Data d{2024, 6, 3};
    Inserir({.chave = 1, .data = d, .deb = 10, .cred = 20, .valor = "7"});
    const auto inicial = Todas();
    {
        fw::Transacao t(*con);
        {
            LoteSaldoCtb lote(*con, 1, 100, 199);
            Inserir({.chave = 100, .data = d, .deb = 10, .cred = 20, .valor = "5"});
        }
        t.Confirmar();
    }
    EXPECT_EQ(Todas(), inicial);
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB")->Valor(0, 0).AsInt64(), 1);

    struct Caso {
        const char* nome;
        const char* sql;
    };
    for (const Caso& c :
         {Caso{"out of the range", "UPDATE LCTOCTB SET CHAVELCTOCTB = 2 WHERE CHAVELCTOCTB = 100"},
          Caso{"into the range", "UPDATE LCTOCTB SET CHAVELCTOCTB = 150 WHERE CHAVELCTOCTB = 1"},
          Caso{"to another company", "UPDATE LCTOCTB SET CODIGOEMPRESA = 2 WHERE CHAVELCTOCTB = 100"}}) {
        fw::Transacao t(*con);
        LoteSaldoCtb lote(*con, 1, 100, 199);
        Inserir({.chave = 100, .data = d, .deb = 10, .cred = 20, .valor = "5"});
        EXPECT_THROW(Exec(c.sql), fw::EBancoDados) << c.nome;
    }
    EXPECT_EQ(Todas(), inicial);
}

// A row written over another with the same key (SQLite's REPLACE, PostgreSQL's upsert) counts once: the
// replaced row's share goes out.
TEST_F(SaldoCtbGatilhosTest, LinhaSubstituidaNaoDobraOsSaldos) {
    const Data d{2024, 6, 3};
    const bool sqlite = con->GetDialeto() == fw::Dialeto::SQLite;
    struct Caso {
        const char* nome;
        std::string inserir;
        std::string substituir;
    };
    const Caso casos[] = {
        {"lançamento",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, 1, 1, :d, 10, 20, 'LN', 100)",
         sqlite
             ? "INSERT OR REPLACE INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
               "CONTACTBDEB, CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, 1, 1, :d, 10, 30, 'LN', "
               "150)"
             : "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
               "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, 1, 1, :d, 10, 30, 'LN', 150) ON "
               "CONFLICT (CODIGOEMPRESA, CHAVELCTOCTB) DO UPDATE SET DATALCTOCTB = EXCLUDED.DATALCTOCTB, "
               "CONTACTBCRED = EXCLUDED.CONTACTBCRED, VALORLCTOCTB = EXCLUDED.VALORLCTOCTB"},
        {"saldo de implantação",
         "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
         "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 10, :d, 1, 100)",
         sqlite
             ? "REPLACE INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
               "CONTACTB, "
               "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 10, :d, 1, 150)"
             : "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
               "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 10, :d, 1, 150) ON CONFLICT "
               "(CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB) DO UPDATE SET "
               "VALORSALDO = EXCLUDED.VALORSALDO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(c.inserir, {d});
        Exec(c.substituir, {d});
        const auto antes = Todas();
        EXPECT_EQ(antes.at("SALDOCTB").front(), "1 1 10 2024-06-03 LN D 150.00 C 0.00");
        Recalcular(1);
        EXPECT_EQ(Todas(), antes) << "the triggers agree with the rebuild";
        Exec("DELETE FROM LCTOCTB");
        Exec("DELETE FROM IMPLSALDOCTB");
    }
}

// The invariant: after any sequence of entry and opening-balance changes, the stored tables are what the
// rebuild computes.
TEST_F(SaldoCtbGatilhosTest, GatilhosIgualamORecalculoAposMudancasAleatorias) {
    std::mt19937 rng(20241213);
    const auto sorteio = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const char* const tipos[] = {"LN", "LS", "LF"};
    const auto data = [&] { return Data(2024, sorteio(1, 4), sorteio(1, 28)); };
    const auto valor = [&] {
        // Cents, now and then negative or zero.
        const int c = sorteio(0, 9) == 0 ? 0 : sorteio(-500, 100000);
        return Decimal(static_cast<long long>(c)).Divide(Decimal(100LL), 2);
    };
    const auto conta = [&]() -> fw::Variant {
        if (sorteio(0, 9) == 0) return {};
        return sorteio(1, 6);
    };
    std::vector<std::pair<int, int>> chaves; // (company, key)
    int proxima = 0;
    std::vector<std::tuple<int, int, int, std::string, int>> implantacoes;

    const auto verificar = [&](int passo) {
        const auto mantido = Todas();
        for (int e : {1, 2})
            Recalcular(e);
        const auto recalculado = Todas();
        for (const char* t : kTabelas)
            ASSERT_EQ(mantido.at(t), recalculado.at(t)) << t << " after step " << passo;
    };

    // Entries of one company in one statement: rows sharing a balance's key, and an entry with the same
    // account on both sides, add up within it.
    const auto inserirAleatorios = [&](int empresa, const std::vector<int>& chavesNovas) {
        std::string sql =
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, TIPOLANCAMENTO, CODIGOHISTCTB, CODIGOMOEDA, VALORLCTOCTB, "
            "VALORLCTOMOEDA) VALUES ";
        std::vector<fw::Variant> valores;
        for (std::size_t i = 0; i < chavesNovas.size(); ++i) {
            sql += i ? ", (" : "(";
            for (int k = 0; k < 11; ++k)
                sql += fmt::format("{}:p{}_{}", k ? ", " : "", i, k);
            sql += ")";
            const int moeda = sorteio(0, 3);
            valores.insert(valores.end(),
                           {empresa, chavesNovas[i], sorteio(1, 3), data(), conta(), conta(),
                            tipos[sorteio(0, 2)],
                            sorteio(0, 3) == 0 ? fw::Variant() : fw::Variant(sorteio(1, 3)), moeda, valor(),
                            moeda == 0 ? fw::Variant() : fw::Variant(valor())});
        }
        Exec(sql, valores);
    };
    const auto inserirAleatorio = [&](int empresa, int chave) { inserirAleatorios(empresa, {chave}); };

    for (int passo = 1; passo <= 600; ++passo) {
        const int op = sorteio(0, 99);
        if (op < 40 || chaves.empty()) {
            const int empresa = sorteio(1, 2);
            std::vector<int> novas(static_cast<std::size_t>(sorteio(0, 3) == 0 ? sorteio(2, 8) : 1));
            for (auto& chave : novas) {
                chave = ++proxima;
                chaves.emplace_back(empresa, chave);
            }
            inserirAleatorios(empresa, novas);
        } else if (op < 70) {
            const auto [empresa, chave] =
                chaves[static_cast<std::size_t>(sorteio(0, int(chaves.size()) - 1))];
            const std::vector<std::pair<std::string, fw::Variant>> mudancas{
                {"DATALCTOCTB", data()},          {"CONTACTBDEB", conta()},
                {"CONTACTBCRED", conta()},        {"VALORLCTOCTB", valor()},
                {"CODIGOESTAB", sorteio(1, 3)},   {"TIPOLANCAMENTO", tipos[sorteio(0, 2)]},
                {"CODIGOHISTCTB", sorteio(1, 3)}, {"VALORLCTOMOEDA", valor()},
                {"CODIGOMOEDA", sorteio(0, 3)}};
            // One column or two at a time.
            const auto& m1 = mudancas[static_cast<std::size_t>(sorteio(0, int(mudancas.size()) - 1))];
            const auto& m2 = mudancas[static_cast<std::size_t>(sorteio(0, int(mudancas.size()) - 1))];
            if (m1.first == m2.first)
                Exec(fmt::format("UPDATE LCTOCTB SET {} = :v WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :c",
                                 m1.first),
                     {m1.second, empresa, chave});
            else
                Exec(fmt::format(
                         "UPDATE LCTOCTB SET {} = :v, {} = :w WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :c",
                         m1.first, m2.first),
                     {m1.second, m2.second, empresa, chave});
        } else if (op < 85) {
            const auto i = static_cast<std::size_t>(sorteio(0, int(chaves.size()) - 1));
            // Now and then a key range of the company in one statement.
            const int empresa = chaves[i].first, de = chaves[i].second;
            const int ate = sorteio(0, 3) == 0 ? de + sorteio(1, 10) : de;
            Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB BETWEEN :c AND :d",
                 {empresa, de, ate});
            std::erase_if(chaves, [&](const auto& c) {
                return c.first == empresa && c.second >= de && c.second <= ate;
            });
        } else if (op >= 95) {
            // A bulk write: entries appended past the triggers, with per-row changes of older entries, an
            // entry outside its range and changes of its own entries in the same transaction.
            const int empresa = sorteio(1, 2);
            const int quantos = sorteio(1, 25);
            const int inicio = proxima + 1;
            proxima += quantos;
            fw::Transacao t(*con);
            LoteSaldoCtb lote(*con, empresa, inicio, proxima);
            for (int chave = inicio; chave < proxima; ++chave) {
                inserirAleatorio(empresa, chave);
                chaves.emplace_back(empresa, chave);
            }
            // The range's last entry, now and then in one statement with an entry outside the range.
            std::vector<int> ultimas{proxima};
            chaves.emplace_back(empresa, proxima);
            if (sorteio(0, 1)) {
                ultimas.push_back(++proxima);
                chaves.emplace_back(empresa, proxima);
            }
            inserirAleatorios(empresa, ultimas);
            Exec("UPDATE LCTOCTB SET VALORLCTOCTB = :v WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :c",
                 {valor(), empresa, sorteio(inicio, inicio + quantos - 1)});
            const auto& outra = chaves[static_cast<std::size_t>(sorteio(0, int(chaves.size()) - 1))];
            Exec("UPDATE LCTOCTB SET DATALCTOCTB = :d WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :c",
                 {data(), outra.first, outra.second});
            if (sorteio(0, 2) == 0) {
                const auto i = static_cast<std::size_t>(sorteio(0, int(chaves.size()) - 1));
                Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :c",
                     {chaves[i].first, chaves[i].second});
                chaves.erase(chaves.begin() + static_cast<std::ptrdiff_t>(i));
            }
            lote.Concluir();
            t.Confirmar();
            const auto marcadas = Marcadas();
            ASSERT_TRUE(std::find(marcadas.begin(), marcadas.end(), empresa) != marcadas.end()) << passo;
        } else {
            // Opening balances: written again with a new value, nature or date, or removed.
            const int empresa = sorteio(1, 2), estab = sorteio(1, 3), moeda = sorteio(0, 2) == 0 ? 1 : 0;
            const std::string tipo = tipos[sorteio(0, 2)];
            const int contaImpl = sorteio(1, 6);
            const std::vector<fw::Variant> chave{empresa, estab, moeda, tipo, contaImpl};
            Exec("DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :a AND CODIGOESTAB = :b AND CODIGOMOEDA = "
                 ":c AND "
                 "TIPOLANCAMENTO = :d AND CONTACTB = :e",
                 chave);
            if (sorteio(0, 3) != 0) {
                auto valores = chave;
                valores.insert(valores.end(), {data(), sorteio(0, 1) ? 1 : -1, valor()});
                Exec(
                    "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                    "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (:a, :b, :c, :d, :e, :f, :g, :h)",
                    valores);
                if (sorteio(0, 1))
                    Exec("UPDATE IMPLSALDOCTB SET VALORSALDO = :v, DATASALDO = :d WHERE CODIGOEMPRESA = :a "
                         "AND "
                         "CODIGOESTAB = :b AND CODIGOMOEDA = :c AND TIPOLANCAMENTO = :t AND CONTACTB = :e",
                         {valor(), data(), empresa, estab, moeda, tipo, contaImpl});
            }
        }
        // A reader now and then, between the writes.
        if (sorteio(0, 9) == 0) GarantirSaldosCtb(*con, sorteio(1, 2));
        if (passo % 50 == 0) {
            verificar(passo);
            if (HasFatalFailure()) return;
        }
    }
    for (const char* t : {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMENSALHIST", "SALDOCTBMOEDA"})
        EXPECT_FALSE(Estado(t).empty()) << t;
}

// The keys a bulk run reserved for one company, off the bulk path because an entry already holds one of
// them, are never handed to another company's entries.
TEST_F(SaldoCtbGatilhosTest, ChavesReservadasDeUmaEmpresaNaoVaoParaOutra) {
    const Data d1{2024, 3, 5};
    const auto primeira = ProximaChaveLctoCtb(*con, 1);
    Inserir({.chave = static_cast<int>(primeira) + 2, .data = d1, .deb = 10, .cred = 20, .valor = "1"});
    fw::Transacao t(*con);
    ChavesSaldosEmLote chaves(*con);
    EXPECT_EQ(chaves.Tomar(1, 1, 10), std::vector<std::int64_t>{primeira + 1});
    const auto outra = chaves.Tomar(2, 1, 10);
    ASSERT_EQ(outra.size(), 1U);
    // Drawn from company 2's own sequence, a block of ten.
    EXPECT_EQ(ProximaChaveLctoCtb(*con, 2), outra.front() + 10);
    chaves.Concluir();
    t.Confirmar();
}

} // namespace
} // namespace vorn
