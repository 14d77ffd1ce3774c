// Entries made from statement lines: the proposal of each line from the description relations, the supplier
// accounts and the investment configuration; the entries posted through the entry module with their
// cost-centre lines, then reconciled with their lines in the same transaction; the key repaired after a
// collision; the run without a screen after an import; and the roads that call it. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"
#include "reconciliation/statement_engine/ConferenciaExtrato.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"
#include "reconciliation/statement_engine/VornDPConferenciaExtratoBase_U.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;

// Company 1 (company 2 mirrors it) with bank account 100 on ledger account 10, card account 50 and the
// investment account 60 (type 1) of it; accounts 20 (revenue) and 30 (bank fees, split 50/30/20 over cost
// centres 101 to 103); 70 is synthetic. Description relations of account 10: "TARIFA PACOTE" whole (fees),
// "TED" contained (revenue, document and identifier appended), "PIX" and "PIX ENV" contained (the first
// wins), "OUTRO" with an unknown mode; account 40 relates every description to the fees; "ERRO" points at
// the synthetic account.
void PrepararGerarLctoContabil(fw::Conexao& con) {
    // Shorthand for statements without parameters. Rows built in the loops below call
    // ExecuteDirect themselves, because they bind values.
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'M', 'A'), "
         "(2, 1, 'M', 'B')");
    // Company 1 uses cost centres from 2024-01-01, before every line date in these tests, so its
    // entries on account 30 can be split. Company 2 has them switched off.
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
         "INICIOUTILCENTROCUSTO, NUMERODCTO) VALUES (1, '2024-01-01', '2024-12-31', '1', '2024-01-01', '1'), "
         "(2, "
         "'2024-01-01', '2024-12-31', '0', NULL, '1')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (1, '9.9.99', 1, 1, '9.9.99', "
         "2, 3, '9.9.99', 1, 3), (2, '9.9.99', 1, 1, '9.9.99', 2, 3, '9.9.99', 1, 3)");
    // Both companies get the same seven accounts. TIPOCONTA is 2 for the accounts that take
    // entries and 1 only for account 70, whose classification 4.1 is the parent of 4.1.01. An
    // entry on 70 has to be refused, which the failure tests depend on.
    for (const int empresa : {1, 2})
        for (const auto& [conta, classif, tipo, descr] :
             std::vector<std::tuple<int, const char*, int, const char*>>{{10, "1.1.01", 2, "Banco Alfa"},
                                                                         {20, "3.1.01", 2, "Receitas"},
                                                                         {30, "4.1.01", 2, "Tarifas"},
                                                                         {40, "1.1.02", 2, "Banco Beta"},
                                                                         {50, "1.1.03", 2, "Cartão"},
                                                                         {60, "1.1.04", 2, "Aplicação"},
                                                                         {70, "4.1", 1, "Despesas"}})
            con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, NATURSALDO) VALUES (:e, :c, :cl, :t, :d, 1)",
                              {empresa, conta, std::string(classif), tipo, std::string(descr)});
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Tarifa'), (2, 'Transferência')");
    for (const auto& [centro, classif] :
         std::vector<std::pair<int, const char*>>{{101, "9.01"}, {102, "9.02"}, {103, "9.03"}})
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')",
                          {centro, std::string(classif)});
    // The shares add up to 100, so a 45.90 fee splits without a remainder into 22.95, 13.77 and
    // 9.18. Only account 30 has shares: an entry that does not touch it gets no cost-centre lines,
    // which explains the second number in the results of Estado().
    for (const auto& [centro, percentual] :
         std::vector<std::pair<int, const char*>>{{101, "50"}, {102, "30"}, {103, "20"}})
        con.ExecuteDirect(
            "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
            "VALUES (1, 30, :c, :p)",
            {centro, Decimal::Parse(percentual)});
    exec("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 30)");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (100, 1), (300, 1)");
    exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (1, 100, 1), (2, "
         "300, 2)");
    // This row ties bank account 100 to ledger account 10 and card account 50. The runs that start
    // from CodigoContaBancaria(100) work on lines stored under CONTACTB 10, so they need it.
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBCARTAO) "
         "VALUES (100, 1, 1, 10, 50), (300, 2, 1, 10, NULL)");
    exec(
        "INSERT INTO BANCOCONTAINVESTIMENTO (CODIGOCONTABANCARIA, CODIGOEMPRESA, TIPOINVESTIMENTO, CONTACTB, "
        "DATASALDO, VALOR) VALUES (100, 1, 1, 60, '2024-01-01', 500)");
    // For account 60 the second key column is matched against the movement type of the line:
    // movement 2 has a complement to append, movement 3 has one made of spaces only, and movement
    // 4 has no row at all. The investment test uses each of the three.
    exec("INSERT INTO CONTACTBINVESTIMENTO (CODIGOEMPRESA, CONTACTB, TIPOINVESTIMENTO, CODIGOHISTCTB, "
         "CONTACTBCPART, COMPLHIST) VALUES (1, 60, 2, 1, 20, ' / RENDIMENTO'), (1, 60, 3, 1, 20, '   ')");
    // Every automatic option starts switched off for both companies. Tests that need generation or
    // reconciliation after an import update this row, or delete it and insert their own.
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) "
         "VALUES (1, '0', '0', '0', '1', '1', '1', 0, '0', '0'), (2, '0', '0', '0', '1', '1', '1', 0, '0', "
         "'0')");
    // The mode column is 1 for a whole match, 2 for a contained one; 3 stands for a mode the
    // service does not know. The last column picks what follows the description: "1" adds the
    // document, "12" the document and the identifier, and an empty text nothing.
    for (const auto& [conta, descricao, avaliar, historico, cpart, info] :
         std::vector<std::tuple<int, const char*, int, int, int, const char*>>{
             {10, "TARIFA PACOTE", 1, 1, 30, ""},
             {10, "TED", 2, 2, 20, "12"},
             {10, "PIX", 2, 1, 30, "1"},
             {10, "PIX ENV", 2, 2, 20, ""},
             {10, "OUTRO", 3, 1, 30, ""},
             {10, "ERRO", 1, 1, 70, ""},
             {40, "", 2, 1, 30, ""},
             {50, "LOJA", 2, 1, 20, ""}})
        con.ExecuteDirect(
            "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, "
            "DESCRICAOBANCARIA, AVALIARDESCR, CONTACTBCPART, DIGEXIBEINFO) VALUES (1, :c, :h, :d, "
            ":a, :p, :i)",
            {conta, historico, std::string(descricao), avaliar, cpart, std::string(info)});
}

// Pairs the seed function with a name. The fixture hands it to the test database together with the
// schema, and the tests count rows on the assumption that they start from exactly these rows.
const fw::teste::PreparoBanco kPreparoGerarLctoContabil{"gerar-lcto-contabil", &PrepararGerarLctoContabil};

struct LinhaGerarTeste {
    int seq = 1;
    // Written without a sign. The direction is in natureza: the row keeps the two apart, while
    // Rec() merges them into a signed amount.
    const char* valor = "45.90";
    // -1 is money going out, so the statement's account is credited, as in "30|10"; 1 is money
    // coming in, so it is debited, as in "10|20".
    int natureza = -1;
    const char* descricao = "TARIFA PACOTE";
    // Empty becomes NULL in the stored row but stays an empty text in the record. A single space
    // is kept as it is, which one proposal case uses.
    const char* documento = "";
    const char* identificador = "";
    int dia = 5;
    std::int64_t conta = 10;
    // Reaches only the stored row. Rec() does not copy it, so a test sees it in a complement only
    // when the run reads its lines from the database.
    const char* nome = "";
};

// GoogleTest builds a new fixture for each test, so each one has its own session, connection and
// user rights. The helpers come in two groups: Linha(), Rec() and Gerar() set up lines and run the
// service, while Texto() and the functions on top of it turn the resulting tables into short
// strings to compare.
class GerarLctoContabilTest : public ::testing::Test {
protected:
    // An administrator passes the company access checks, so tests about other rules are not
    // stopped by them. The access tests take this right away and give the user a list of companies
    // without company 1.
    GerarLctoContabilTest() {
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    void Exec(std::string_view sql, const std::vector<fw::Variant>& v = {}) { con.ExecuteDirect(sql, v); }
    // Stores an open line of company 1, branch 1, always in March 2024, the month that the
    // automatic runs and the conference ask for. A day outside that month would fail here or in
    // Data, not be skipped by a run.
    void Linha(const LinhaGerarTeste& l) {
        Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "VALORLCTO, NATURLCTO, DESCRBANCO, NUMERODCTO, IDENTIFLCTOBANC, NOME, CONCILLCTOCTB) VALUES (1, "
             "1, :c, :d, :s, :v, :n, :ds, :dc, :i, :nm, '0')",
             {static_cast<long long>(l.conta), Data(2024, 3, l.dia), l.seq, Decimal::Parse(l.valor),
              l.natureza, std::string(l.descricao), Opcional(l.documento), Opcional(l.identificador),
              Opcional(l.nome)});
    }
    // Turns an empty text into a null value, so the column holds NULL and not an empty string.
    static fw::Variant Opcional(const char* t) { return *t ? fw::Variant(std::string(t)) : fw::Variant(); }
    // Builds the record as a caller of the service would pass it. The amount takes its sign from
    // natureza: "45.90" with -1 becomes -45.90, and with 1 it stays 45.90. Card and investment
    // fields are left at their defaults; the tests that need them set them on the result.
    static TRecLctoExtrato Rec(const LinhaGerarTeste& l) {
        const auto valor = Decimal::Parse(l.valor);
        return {.CodigoEmpresa = 1,
                .CodigoEstab = 1,
                .Valor = l.natureza == -1 ? -valor : valor,
                .Documento = l.documento,
                .Identificador = l.identificador,
                .DescricaoBancaria = l.descricao,
                .ContaCtb = l.conta,
                .DataLctoBanc = Data(2024, 3, l.dia),
                .SeqLctoBanc = l.seq};
    }
    // Amounts (columns named VALOR...) with two decimals, as every database keeps them.
    std::string Texto(std::string_view sql) {
        // Rows are joined with ";" and columns with "|", and NULL is written as "-". Two rows (1,
        // NULL) and (2, 5) give "1|-;2|5", and no rows give an empty string. The row order comes
        // from the query, so a query with several rows needs an order by.
        const auto rs = con.ExecuteQuery(sql);
        std::string t;
        for (const auto& l : rs->Linhas()) {
            if (!t.empty()) t += ";";
            for (std::size_t c = 0; c < l.size(); ++c) {
                std::string v = "-";
                // PostgreSQL folds unquoted column names to lower case, hence the two spellings.
                // Columns with other names, counts included, are written as the driver returns
                // them.
                if (!l[c].IsNull())
                    v = rs->Colunas()[c].nome.starts_with("VALOR") ||
                                rs->Colunas()[c].nome.starts_with("valor")
                            ? fw::RoundValor(l[c].AsDecimal(), 2).Rescale(2).ToString()
                            : l[c].AsString();
                t += (c ? "|" : "") + v;
            }
        }
        return t;
    }
    // The entries, their cost-centre lines, the relation rows, the lines and their flags.
    std::string Lctos() {
        // A row reads debit, credit, amount, history, complement, origin, type, then the flags of
        // the debit and credit sides. In "30|10|45.90|1|TARIFA PACOTE|IP|LN|0|2" the 2 is on the
        // credit side because bank account 10 is credited. The key only sets the order and is not
        // printed, so expectations do not depend on the numbers drawn.
        return Texto("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
                     "CODIGOORIGLCTOCTB, TIPOLANCAMENTO, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB order by "
                     "CHAVELCTOCTB");
    }
    // Whether every relation row, line flag, line key and entry flag agree.
    std::string Concordancia() {
        // The first count finds lines marked reconciled that have no relation row leading to an
        // entry with flag '2' on the side of the line's own account. The second finds relation
        // rows whose line is not marked. "0/0" means agreement, and also holds when nothing is
        // reconciled. The key stored on the line is not compared here; tests that depend on it
        // read it themselves.
        return Texto(
                   "select count(*) from CONCBANCLCTO C where C.CONCILLCTOCTB = '1' and not exists (select 1 "
                   "from CONCBANCLCTOBANC R join LCTOCTB L on L.CODIGOEMPRESA = R.CODIGOEMPRESA and "
                   "L.CHAVELCTOCTB = R.CHAVELCTOCTB where R.CODIGOEMPRESA = C.CODIGOEMPRESA and R.CONTACTB = "
                   "C.CONTACTB and R.DATALCTOBANC = C.DATALCTOBANC and R.SEQLCTOBANC = C.SEQLCTOBANC and "
                   "((L.CONTACTBDEB = C.CONTACTB and L.LCTOCONCILDEB = "
                   "'2') or (L.CONTACTBCRED = C.CONTACTB and L.LCTOCONCILCRED = '2')))") +
               "/" +
               Texto("select count(*) from CONCBANCLCTOBANC R join CONCBANCLCTO C on C.CODIGOEMPRESA = "
                     "R.CODIGOEMPRESA and C.CONTACTB = R.CONTACTB and C.DATALCTOBANC = R.DATALCTOBANC and "
                     "C.SEQLCTOBANC = R.SEQLCTOBANC where C.CONCILLCTOCTB <> '1'");
    }
    std::string Estado() {
        // Counts, in order, the entries, cost-centre lines, relation rows and touched lines. A
        // line counts as touched when it is marked reconciled or names an entry, so generation
        // without reconciliation still shows: "1/0/0/1" is one entry whose line names it and stays
        // open.
        return Texto("select count(*) from LCTOCTB") + "/" + Texto("select count(*) from LCTOGER") + "/" +
               Texto("select count(*) from CONCBANCLCTOBANC") + "/" +
               Texto(
                   "select count(*) from CONCBANCLCTO where CONCILLCTOCTB = '1' or CHAVELCTOCTB is not null");
    }
    // Runs the service on a given list and returns how many entries it made. With validar false, a
    // line without a relation still gets an entry holding only the statement's account; with true
    // it is left out. conciliar decides whether each entry is also reconciled with its line.
    int Gerar(const std::vector<TRecLctoExtrato>& lista, bool validar = false, bool conciliar = true,
              TnTipoMovimento tipo = TnTipoMovimento::ExtratoBancario) {
        auto g = ConciliacaoExtratoFactory(tipo).GerarLctoContabil(sessao);
        g.LstLctoExtrato(lista).ValidarRelacionamento(validar).ConciliarLcto(conciliar).Executar();
        return g.QtdLctosContabeisGerados();
    }
    // Returns the message of the exception, or "aceito" when nothing was thrown, so refusals and
    // successes can share one table of cases. Anything not derived from std::exception passes
    // through to GoogleTest.
    template <class F> static std::string Recusa(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "aceito";
    }

    // The order of these members matters: the session connects to the database, the scope refers
    // to the session, and con is a reference to the session's connection. C++ builds them in this
    // order and destroys them in reverse, so none outlives what it depends on.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoGerarLctoContabil};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Writes a proposal as debit, credit, history and complement. An account or history that was not
// found appears as 0, and "nenhum" means that the service proposes nothing for the line.
std::string TextoProposta(const std::optional<PropostaLctoExtrato>& p) {
    if (!p) return "nenhum";
    return fmt::format("{}|{}|{}|{}", p->contaDeb, p->contaCred, p->codigoHistCtb, p->complHist);
}

// Calls Propor() directly on records, without storing any line, so the cases check only how the
// accounts, history and complement are chosen.
TEST_F(GerarLctoContabilTest, PropostaPelasRelacoesDeDescricao) {
    struct Caso {
        const char* nome;
        LinhaGerarTeste linha;
        bool validar;
        const char* esperado;
    };
    // A whole match ignores case but not extra text, so "TARIFA PACOTE MENSAL" finds nothing. "TED
    // RECEBIDA" contains "TED": money in debits 10 and credits 20 with history 2, and the "12" of
    // the relation adds " - 123 - AB". A blank document is dropped along with its separator. "PIX
    // ENVIADO" contains two relations and takes account 30 and history 1 from "PIX", not 20 and 2
    // from "PIX ENV".
    const std::vector<Caso> casos{
        {"inteira, outra caixa", {.descricao = "Tarifa Pacote"}, false, "30|10|1|Tarifa Pacote"},
        {"inteira, texto maior", {.descricao = "TARIFA PACOTE MENSAL"}, false, "0|10|0|TARIFA PACOTE MENSAL"},
        {"contida, documento e identificador",
         {.valor = "100.00",
          .natureza = 1,
          .descricao = "TED RECEBIDA",
          .documento = "123",
          .identificador = "AB"},
         false,
         "10|20|2|TED RECEBIDA - 123 - AB"},
        {"documento em branco",
         {.valor = "100.00",
          .natureza = 1,
          .descricao = "TED RECEBIDA",
          .documento = " ",
          .identificador = "AB"},
         false,
         "10|20|2|TED RECEBIDA - AB"},
        {"duas relações: a primeira",
         {.descricao = "PIX ENVIADO", .documento = "9"},
         false,
         "30|10|1|PIX ENVIADO - 9"},
        {"modo desconhecido", {.descricao = "OUTRO"}, false, "0|10|0|OUTRO"},
        {"modo desconhecido, só com relação", {.descricao = "OUTRO"}, true, "nenhum"},
        {"descrição vazia da relação",
         {.valor = "5.00", .natureza = 1, .descricao = "QUALQUER", .conta = 40},
         true,
         "40|30|1|QUALQUER"},
        {"valor 0 entra", {.valor = "0", .natureza = 1, .descricao = "TED"}, false, "10|20|2|TED"},
    };
    // One service object answers every case, so the relation switch keeps its value between calls
    // and has to be set again before each proposal.
    auto g = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).GerarLctoContabil(sessao);
    for (const auto& c : casos) {
        g.ValidarRelacionamento(c.validar);
        EXPECT_EQ(TextoProposta(g.Propor(Rec(c.linha))), c.esperado) << c.nome;
    }
}

// Follows two lines through the whole run: a fee, whose account is divided over cost centres, and
// a receipt, whose account 20 is not.
TEST_F(GerarLctoContabilTest, GeraDivideNosCentrosEConcilia) {
    Linha({.seq = 1, .descricao = "TARIFA PACOTE", .documento = "T1"});
    Linha({.seq = 2, .valor = "100.00", .natureza = 1, .descricao = "TED RECEBIDA", .documento = "884"});
    // The records repeat the values of the stored rows on purpose. The run reconciles by account,
    // date and sequence, so a difference in any of those would leave it looking for another line.
    EXPECT_EQ(Gerar({Rec({.seq = 1, .descricao = "TARIFA PACOTE", .documento = "T1"}),
                     Rec({.seq = 2,
                          .valor = "100.00",
                          .natureza = 1,
                          .descricao = "TED RECEBIDA",
                          .documento = "884"})}),
              2);
    // The fee relation adds nothing to the description, so T1 is missing from the complement,
    // whereas "TED" adds 884. Flag 2 falls on the credit side of the fee and on the debit side of
    // the receipt, because that is where account 10 stands.
    EXPECT_EQ(Lctos(), "30|10|45.90|1|TARIFA PACOTE|IP|LN|0|2;10|20|100.00|2|TED RECEBIDA - 884|IP|LN|2|0");
    // 50, 30 and 20 percent of 45.90 give 22.95, 13.77 and 9.18, which add up to the amount of the
    // entry. No fourth row appears, as the receipt has no shares to divide.
    EXPECT_EQ(Texto("select G.CODIGOCENTROCUSTO, G.VALORLCTOGER from LCTOGER G join LCTOCTB L on "
                    "L.CODIGOEMPRESA = G.CODIGOEMPRESA and L.CHAVELCTOCTB = G.CHAVELCTOCTB order by 1"),
              "101|22.95;102|13.77;103|9.18");
    // The join goes through the key stored on the line, so a line that names no entry or the wrong
    // one would change the result. The document reaches NUMERODCTO of the entry even when the
    // complement leaves it out.
    EXPECT_EQ(
        Texto("select C.SEQLCTOBANC, C.CONCILLCTOCTB, L.NUMERODCTO from CONCBANCLCTO C join LCTOCTB L on "
              "L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CHAVELCTOCTB = C.CHAVELCTOCTB order by 1"),
        "1|1|T1;2|1|884");
    EXPECT_EQ(Concordancia(), "0/0");
}

// Entries posted past PostgreSQL's count of the entries (a young database) have the table analysed in the
// run's transaction before each entry's flag is set by its key; the rows are the same on both databases.
TEST_F(GerarLctoContabilTest, GeracaoMantemAContagemDoPlanejador) {
    // The row count of the planner exists only on PostgreSQL. On SQLite the test still runs the
    // generation and checks the rows.
    const bool pg = con.GetDialeto() == fw::Dialeto::PostgreSQL;
    const auto contagem = [&] {
        // reltuples is an estimate kept by PostgreSQL, and it can be -1 for a table not yet
        // analysed; greatest turns that into 0. to_regclass folds the name to lower case as an
        // ordinary query does.
        return Texto("select cast(greatest(reltuples, 0) as bigint) from pg_class where oid = "
                     "to_regclass('LCTOCTB')");
    };
    if (pg) {
        // Sets a known start: the planner now believes that the table is empty, which is the state
        // in which the run has to notice that its own inserts have outgrown the count.
        Exec("ANALYZE LCTOCTB");
        EXPECT_EQ(contagem(), "0");
    }
    // The three lines differ only in their sequence. Each must still get its own entry, as equal
    // day, amount and text do not make two lines the same.
    std::vector<TRecLctoExtrato> lista;
    for (int seq = 1; seq <= 3; ++seq) {
        const LinhaGerarTeste l{.seq = seq, .descricao = "TARIFA PACOTE", .documento = "T1"};
        Linha(l);
        lista.push_back(Rec(l));
    }
    EXPECT_EQ(Gerar(lista), 3);
    if (pg) {
        // The test does not analyse the table again after the run, so the count of 3 shows that
        // the analysis made during the run saw all three entries.
        EXPECT_EQ(contagem(), "3");
    }
    // Three entries with three cost centres each make nine cost-centre lines, with one relation
    // row and one touched line for each entry.
    EXPECT_EQ(Estado(), "3/9/3/3");
    EXPECT_EQ(Concordancia(), "0/0");
}

TEST_F(GerarLctoContabilTest, SemRelacaoSoComAContaDoExtrato) {
    // "OUTRO" does have a relation, but with mode 3, which matches nothing, so the line is treated
    // as one without a relation.
    Linha({.descricao = "OUTRO"});
    struct Caso {
        bool validar;
        bool conciliar;
        int gerados;
        const char* lctos;
        const char* estado;
    };
    // With the switch on, nothing is written. With it off, the debit side is NULL, shown as "-",
    // and bank account 10 is credited. There are no cost-centre lines, as account 30 is not used.
    // The last two cases differ only in reconciliation, seen in the credit flag and in the
    // relation row.
    for (const auto& c : std::vector<Caso>{{true, true, 0, "", "0/0/0/0"},
                                           {false, false, 1, "-|10|45.90|0|OUTRO|IP|LN|0|0", "1/0/0/1"},
                                           {false, true, 1, "-|10|45.90|0|OUTRO|IP|LN|0|2", "1/0/1/1"}}) {
        // Only the entries and the key on the line are reset. Relation rows and the reconciled
        // mark stay, so the case that reconciles has to remain last; a case after it would start
        // from a line already reconciled.
        Exec("DELETE FROM LCTOCTB");
        Exec("UPDATE CONCBANCLCTO SET CHAVELCTOCTB = NULL");
        EXPECT_EQ(Gerar({Rec({.descricao = "OUTRO"})}, c.validar, c.conciliar), c.gerados) << c.estado;
        EXPECT_EQ(Lctos(), c.lctos);
        EXPECT_EQ(Estado(), c.estado);
    }
    // An empty list writes nothing and keeps the count.
    auto g = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).GerarLctoContabil(sessao);
    const std::vector<TRecLctoExtrato> vazia;
    g.LstLctoExtrato(vazia).Executar();
    EXPECT_EQ(g.QtdLctosContabeisGerados(), 0);
    // An empty run must not leave a transaction open on the connection, or the next user of the
    // session would work inside it.
    EXPECT_FALSE(con.InTransaction());
}

// Another session took the key the run drew: the entry is stored with the next one, and its cost-centre
// lines, relation row, line key and flag carry that one; the other session's entry is left alone.
TEST_F(GerarLctoContabilTest, ColisaoDeChaveUsaAChaveReparada) {
    Linha({});
    // This call draws one key from company 1's sequence, so the number after it is the one the run
    // will try first. A row stored under that number without drawing it provokes the collision.
    const auto tomada = ProximaChaveLctoCtb(con, 1) + 1;
    // The entry uses accounts 20 and 30, not the bank account, and both of its flags are '0', so a
    // change made to it by mistake can be seen below.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TIPOLANCAMENTO, LCTOCONCILDEB, LCTOCONCILCRED, COMPLHIST) VALUES (1, :k, 1, "
         "'2024-03-02', "
         "20, 30, 1, 'LN', '0', '0', 'Outra sessão')",
         {static_cast<long long>(tomada)});
    auto g = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).GerarLctoContabil(sessao);
    const std::vector<TRecLctoExtrato> lista{Rec({})};
    g.LstLctoExtrato(lista).Executar();
    // ASSERT stops the test here when the list does not hold exactly one entry; the next line
    // reads its first element.
    ASSERT_EQ(g.LctosGerados().size(), 1U);
    // The service has to report the key under which the entry was finally stored, not the one
    // first drawn. The checks that follow compare this number with each table that carries a key.
    const auto chave = g.LctosGerados()[0].chave;
    EXPECT_NE(chave, tomada);
    const auto k = std::to_string(chave);
    EXPECT_EQ(Texto("select CHAVELCTOCTB from LCTOCTB where COMPLHIST = 'TARIFA PACOTE'"), k);
    // The fee has three cost-centre lines. distinct reduces them to one value only if all of them
    // carry the repaired key; otherwise a second number would appear.
    EXPECT_EQ(Texto("select distinct CHAVELCTOCTB from LCTOGER"), k);
    EXPECT_EQ(Texto("select CHAVELCTOCTB from CONCBANCLCTOBANC"), k);
    EXPECT_EQ(Texto("select CHAVELCTOCTB from CONCBANCLCTO"), k);
    EXPECT_EQ(Texto("select LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB where CHAVELCTOCTB = " +
                    std::to_string(tomada)),
              "0|0");
    EXPECT_EQ(Concordancia(), "0/0");
}

// A failure anywhere in the run (an entry the module refuses, a line another session reconciled meanwhile,
// a company the user may not see) leaves nothing written.
TEST_F(GerarLctoContabilTest, FalhaNoMeioNaoGravaNada) {
    Linha({.seq = 1});
    Linha({.seq = 2, .descricao = "ERRO"});
    Linha({.seq = 3, .valor = "10.00"});
    struct Caso {
        const char* nome;
        std::function<void()> antes;
        std::vector<TRecLctoExtrato> lista;
        const char* recusa;
    };
    const std::vector<Caso> casos{
        {"conta sintética", [] {}, {Rec({.seq = 1}), Rec({.seq = 2, .descricao = "ERRO"})}, "sintética"},
        {"linha já conciliada",
         [&] { Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '1' WHERE SEQLCTOBANC = 3"); },
         {Rec({.seq = 1}), Rec({.seq = 3, .valor = "10.00"})},
         msg_conferencia::kExtratoJaConciliado},
        {"empresa não permitida",
         [&] {
             // Without the administrator right, access depends on the list of companies. Company 2
             // alone is allowed, while the record belongs to company 1.
             sessao.GetUsuario().administrador = false;
             sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
         },
         {Rec({.seq = 1})},
         "empresa"},
    };
    for (const auto& c : casos) {
        c.antes();
        const auto recusa = Recusa([&] { Gerar(c.lista); });
        EXPECT_NE(recusa.find(c.recusa), std::string::npos) << c.nome << ": " << recusa;
        // Estado() does not fit here: its last count includes lines marked reconciled, and the
        // second case marks one itself. The keys on the lines are therefore counted separately
        // below.
        EXPECT_EQ(Texto("select count(*) from LCTOCTB") + "/" + Texto("select count(*) from LCTOGER") + "/" +
                      Texto("select count(*) from CONCBANCLCTOBANC"),
                  "0/0/0")
            << c.nome;
        EXPECT_EQ(Texto("select count(*) from CONCBANCLCTO where CHAVELCTOCTB is not null"), "0") << c.nome;
    }
}

TEST_F(GerarLctoContabilTest, CartaoPeloFornecedorDaInscricao) {
    // Links company 1's chart of accounts to person group 1. The supplier's account is stored per
    // group and person, so without this link the rows below would not lead to account 30.
    Exec("UPDATE CFGPLANOESPEC SET CODIGOGRUPESSOA = 1 WHERE CODIGOEMPRESA = 1");
    Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (1, 'Padrão')");
    // The registration is stored as digits only, whereas the card statement brings it with
    // punctuation. The first case therefore also checks that the two forms are compared as equal.
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (5, 'Papelaria', "
         "'99888777000166')");
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBFOR) VALUES (1, 5, 30)");
    struct Caso {
        const char* inscricao;
        const char* descricao;
        const char* documento;
        const char* esperado;
        bool aviso;
    };
    // A known supplier gives account 30 with no history, even though no relation fits "COMPRA". An
    // unknown registration warns the user to create the account and falls back to the relations of
    // account 50, where "LOJA" gives account 20 and history 1. With an empty registration there is
    // nothing to look up, so no warning appears.
    const std::vector<Caso> casos{
        {"99.888.777/0001-66", "COMPRA", "", "30|50|0|COMPRA", false},
        {"11222333000181", "LOJA CENTRO", "NF1", "20|50|1|LOJA CENTRO", true},
        {"00000000000000", "COMPRA", "NF2", "0|50|0|COMPRA", true},
        {"", "COMPRA", "NF3", "0|50|0|COMPRA", false},
    };
    auto g = ConciliacaoExtratoFactory(TnTipoMovimento::CartaoCredito).GerarLctoContabil(sessao);
    g.ValidarRelacionamento(true);
    for (const auto& c : casos) {
        // Warnings collect in the session, so one left from an earlier case would make the next
        // seem to have warned.
        sessao.ControleMensagem().Limpar();
        auto rec = Rec({.valor = "70.00", .descricao = c.descricao, .documento = c.documento, .conta = 50});
        rec.ccInscrFederal = c.inscricao;
        // The supplier's account applies whatever the relation switch says.
        if (std::string(c.esperado).starts_with("0|")) g.ValidarRelacionamento(false);
        // Cases expecting "0|" run with the relation switch off, since with it on a line without
        // supplier or relation would give no proposal to compare.
        EXPECT_EQ(TextoProposta(g.Propor(rec)), c.esperado) << c.inscricao;
        // Puts the switch back on, so that the next case again shows whether a supplier or a
        // relation was really found.
        g.ValidarRelacionamento(true);
        EXPECT_EQ(sessao.ControleMensagem().ParaTexto().find("Crie a conta contábil") != std::string::npos,
                  c.aviso)
            << c.inscricao;
    }
    // Posted and reconciled in the card's own tables.
    Exec("INSERT INTO OPENFINANCECONCCARTAOLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "VALORLCTO, NATURLCTO, DESCRBANCO, INSCRFEDERAL, CONCILLCTOCTB) VALUES (1, 1, 50, '2024-03-05', 1, "
         "70, "
         "-1, 'COMPRA', '99.888.777/0001-66', '0')");
    // Account, day and sequence repeat the row inserted above, so that the reconciliation finds
    // it. The registration is set by hand, as Rec() does not carry it.
    auto rec = Rec({.valor = "70.00", .descricao = "COMPRA", .conta = 50});
    rec.ccInscrFederal = "99.888.777/0001-66";
    // The movement type passed to the factory decides which tables are used. With the card type,
    // the relation row and the mark go to the card tables, while the entry itself still goes to
    // LCTOCTB.
    EXPECT_EQ(Gerar({rec}, false, true, TnTipoMovimento::CartaoCredito), 1);
    EXPECT_EQ(Lctos(), "30|50|70.00|0|COMPRA|IP|LN|0|2");
    EXPECT_EQ(Texto("select R.SEQLCTO, C.CONCILLCTOCTB from OPENFINANCECONCCARLCTORELAC R join "
                    "OPENFINANCECONCCARTAOLCTO C on C.CHAVELCTOCTB = R.CHAVELCTOCTB"),
              "1|1");
}

TEST_F(GerarLctoContabilTest, InvestimentoPelaConfiguracaoDaConta) {
    struct Caso {
        int movimento;
        bool validar;
        const char* esperado;
    };
    auto g = ConciliacaoExtratoFactory(TnTipoMovimento::Investimento).GerarLctoContabil(sessao);
    // Money in debits investment account 60 and credits 20, the counterpart of the configuration.
    // Movement 2 appends " / RENDIMENTO" to the description as stored, while the spaces of
    // movement 3 add nothing. Movement 4 has no configuration, so it gives either account 60 alone
    // or no proposal, depending on the switch.
    for (const auto& c : std::vector<Caso>{{2, true, "60|20|1|APLICACAO / RENDIMENTO"},
                                           {3, true, "60|20|1|APLICACAO"},
                                           {4, false, "60|0|0|APLICACAO"},
                                           {4, true, "nenhum"}}) {
        auto rec = Rec({.valor = "10.00", .natureza = 1, .descricao = "APLICACAO", .conta = 60});
        rec.inTipoInvestimento = 1;
        rec.inTipoMovInvestimento = c.movimento;
        g.ValidarRelacionamento(c.validar);
        EXPECT_EQ(TextoProposta(g.Propor(rec)), c.esperado) << c.movimento;
    }
}

TEST_F(GerarLctoContabilTest, TransacaoQuandoAEmpresaEscrituraOSped) {
    // The option starts on 2024-01-01, so it covers the March lines and makes the run number the
    // transactions of its entries.
    Exec("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    Linha({.seq = 1});
    Linha({.seq = 2, .valor = "100.00", .natureza = 1, .descricao = "TED"});
    EXPECT_EQ(Gerar({Rec({.seq = 1}), Rec({.seq = 2, .valor = "100.00", .natureza = 1, .descricao = "TED"})}),
              2);
    // NULL and 0 are left out before counting. The result would be below 2 if either entry had no
    // transaction number or if both shared one.
    EXPECT_EQ(
        Texto("select count(distinct TRANSCTB) from LCTOCTB where TRANSCTB is not null and TRANSCTB <> 0"),
        "2");
}

// The run after an import, without a screen: the company's settings decide which lines get entries and
// whether they are reconciled; lines that already name an entry made from them get no second one.
TEST_F(GerarLctoContabilTest, GeracaoAutomaticaPelasConfiguracoes) {
    // One line matches the fee relation, one has no relation, and one matches "PIX" and carries a
    // name. Between them they show the effect of each setting in the cases below.
    Linha({.seq = 1});
    Linha({.seq = 2, .valor = "150.00", .descricao = "SEM REGRA"});
    Linha({.seq = 3, .valor = "20.00", .natureza = 1, .descricao = "PIX", .nome = "Maria"});
    struct Caso {
        const char* nome;
        const char* cfg; // "" for no row, else CONCBANCAUTO and GERARAPENASLCTOCOMRELAC
        bool complemento;
        int gerados;
        const char* lctos;
        const char* estado;
    };
    // Without a settings row, all three lines get entries and none is reconciled. With both
    // options on, "SEM REGRA" is left out and the other two are reconciled. Both the fee and "PIX"
    // use account 30, so each case has 2 x 3 = 6 cost-centre lines. The entries come out in
    // description order, not in the order of the sequences. The name appears, as "PIX - Maria",
    // only when the client complement is asked for.
    const std::vector<Caso> casos{
        {"sem configuração", "", false, 3,
         "10|30|20.00|1|PIX|IP|LN|0|0;-|10|150.00|0|SEM REGRA|IP|LN|0|0;30|10|45.90|1|TARIFA "
         "PACOTE|IP|LN|0|0",
         "3/6/0/3"},
        {"conciliar só com relação", "11", true, 2,
         "10|30|20.00|1|PIX - Maria|IP|LN|2|0;30|10|45.90|1|TARIFA PACOTE|IP|LN|0|2", "2/6/2/2"},
    };
    for (const auto& c : casos) {
        // Clears every table the run writes to and reopens the lines, so that each case starts
        // from the same three open lines.
        Exec("DELETE FROM LCTOGER");
        Exec("DELETE FROM LCTOCTB");
        Exec("DELETE FROM CONCBANCLCTOBANC");
        Exec("UPDATE CONCBANCLCTO SET CHAVELCTOCTB = NULL, CONCILLCTOCTB = '0'");
        Exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
        if (*c.cfg)
            Exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
                 "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, "
                 "GERARCOMPLDESCCLIENT) VALUES (1, '1', :b, :a, '1', '1', '1', 0, '0', '0')",
                 {std::string(1, c.cfg[0]), std::string(1, c.cfg[1])});
        // Each call builds a new service object, so the second run cannot be skipping lines
        // because of something it remembers. What stops it has to be in the database.
        const auto rodar = [&] {
            auto a =
                ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).GerarLctoContabilAuto(sessao);
            a.CodigoEmpresa(1)
                .CodigoContaBancaria(100)
                .DataInicial(Data(2024, 3, 1))
                .DataFinal(Data(2024, 3, 31))
                .GerarComplDescClient(c.complemento)
                .Executar();
            return a.QtdLctosContabeisGerados();
        };
        EXPECT_EQ(rodar(), c.gerados) << c.nome;
        EXPECT_EQ(Lctos(), c.lctos) << c.nome;
        EXPECT_EQ(Estado(), c.estado) << c.nome;
        EXPECT_EQ(Concordancia(), "0/0") << c.nome;
        // Again over the same days: nothing new.
        EXPECT_EQ(rodar(), 0) << c.nome;
        // The second run finds nothing to do for two reasons: lines that already name an entry are
        // passed over, and in the last case "SEM REGRA" is still excluded by the settings.
        EXPECT_EQ(Estado(), c.estado) << c.nome;
    }
}

// A generated entry unreconciled in the conference stays named by its line: the next run over the same days
// makes no second entry for the line, which waits, open, for the user.
TEST_F(GerarLctoContabilTest, DesconciliadoNaoGeraDeNovo) {
    Linha({.seq = 1});
    // Both options are on, so the first run makes the entry and reconciles it, giving the test
    // something to undo.
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET GERARLCTOAUTO = '1', CONCBANCAUTO = '1' WHERE CODIGOEMPRESA = 1");
    const auto rodar = [&] {
        auto a = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).GerarLctoContabilAuto(sessao);
        a.CodigoEmpresa(1)
            .CodigoContaBancaria(100)
            .DataInicial(Data(2024, 3, 1))
            .DataFinal(Data(2024, 3, 31));
        a.Executar();
        return a.QtdLctosContabeisGerados();
    };
    ASSERT_EQ(rodar(), 1);
    // The key is kept to show later that the line still names this same entry.
    const auto chave = Texto("select CHAVELCTOCTB from LCTOCTB");
    // The line is identified by company, branch, account, date and sequence, the same values that
    // Linha() stored with its defaults.
    ServicoConciliacaoExtrato(sessao, TnTipoMovimento::ExtratoBancario)
        .Desconciliar({{.empresa = 1, .estab = 1, .conta = 10, .data = Data(2024, 3, 5), .sequencia = 1}});
    // Undoing the reconciliation clears the mark but leaves the key. That key is what tells the
    // next run that the line already has its entry.
    EXPECT_EQ(Texto("select CONCILLCTOCTB, CHAVELCTOCTB from CONCBANCLCTO"), "0|" + chave);
    EXPECT_EQ(Texto("select LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB"), "0|0");
    EXPECT_EQ(rodar(), 0);
    // The entry and its three cost-centre lines remain and the relation row is gone. The last 1
    // comes from the key alone, as the line is no longer marked reconciled.
    EXPECT_EQ(Estado(), "1/3/0/1");
    EXPECT_EQ(Concordancia(), "0/0");
}

// Automatic matching hands the lines it leaves over to entry generation when the settings ask for it.
TEST_F(GerarLctoContabilTest, ConciliacaoAutomaticaGeraParaAsSobras) {
    // Each line takes a different path: the first matches an entry that already exists, the second
    // has a relation and gets a new entry, and the third has neither.
    Linha({.seq = 1, .valor = "100.00", .natureza = 1, .descricao = "DEPOSITO"});
    Linha({.seq = 2});
    Linha({.seq = 3, .valor = "7.00", .descricao = "SEM REGRA"});
    // Same day, same amount and bank account 10 on the debit side, which is the side a receipt is
    // matched with. The key is far above the first ones drawn, so it does not collide with the
    // entry generated later in the test.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TIPOLANCAMENTO, LCTOCONCILDEB, LCTOCONCILCRED, COMPLHIST) VALUES (1, 900000, 1, "
         "'2024-03-05', 10, 20, 100, 'LN', '0', '0', 'Deposito')");
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET GERARLCTOAUTO = '1', GERARAPENASLCTOCOMRELAC = '1' WHERE "
         "CODIGOEMPRESA = 1");
    auto a = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).Automatica(sessao);
    a.CodigoEmpresa(1)
        .CodigoContaBancaria(100)
        .DataInicial(Data(2024, 3, 1))
        .DataFinal(Data(2024, 3, 31))
        .Executar();
    // The generated entry is counted apart from the matched one: one matched, one generated, and
    // one still open.
    EXPECT_EQ(a.QtdLctosConciliados(), 1);
    EXPECT_EQ(a.QtdLctosCtbGerados(), 1);
    EXPECT_EQ(a.QtdLctosNaoConciliados(), 1) << "the line without a relation stays open and is counted";
    EXPECT_EQ(Texto("select SEQLCTOBANC, CONCILLCTOCTB from CONCBANCLCTO order by 1"), "1|1;2|1;3|0");
    EXPECT_EQ(Concordancia(), "0/0");
}

// The conference's "Gerar Lançamentos": the selected open lines get entries, reconciled lines among them
// are passed over, the lists are read again and the first selected line comes back selected with its new
// entries marked; nothing selected is refused.
TEST_F(GerarLctoContabilTest, GerarNaConferencia) {
    Linha({.seq = 1});
    Linha({.seq = 2, .valor = "100.00", .natureza = 1, .descricao = "TED"});
    Linha({.seq = 3, .valor = "3.00", .descricao = "OUTRO"});
    // The module is created by its registered name, as the application does, and the cast to a
    // reference throws if that name leads to another type.
    auto dm = fw::CriarDMNovo("TVornDPConferenciaExtratoBancaria");
    auto& p = dynamic_cast<TVornDPConferenciaExtratoBase&>(*dm);
    // Parameters go in as screen texts, with dates as day/month/year. pExibirLctoConciliado keeps
    // reconciled lines in the lists; without it the checks after the action could not find the fee
    // line again.
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pCodigoContaBancaria", "100"},
                     {"pDataInicial", "01/03/2024"},
                     {"pDataFinal", "31/03/2024"},
                     {"pExibirLctoConciliado", "1"}});
    p.Executar();
    // The lists are loaded but no line is selected yet, so the action has to refuse before it
    // writes anything.
    EXPECT_EQ(Recusa([&] { p.ExecutarAction("actGerarLctoContabil"); }),
              msg_conferencia::kNenhumExtratoSelecionado);
    auto& extrato = p.Resultado(kResultadoExtratoConferencia);
    // The grid is in date and description order: "OUTRO", "TARIFA PACOTE", "TED".
    std::vector<std::string> descricoes;
    for (extrato.First(); !extrato.Eof(); extrato.Next())
        descricoes.push_back(extrato.FieldByName("DESCRICAOBANCARIA").AsString());
    ASSERT_EQ(descricoes, (std::vector<std::string>{"OUTRO", "TARIFA PACOTE", "TED"}));
    // Skips "OUTRO" and stands on the fee line, so the loop selects "TARIFA PACOTE" and "TED", in
    // that order. The fee is thus the first selected line, the one that should come back selected.
    extrato.First();
    extrato.Next();
    for (int i = 0; i < 2; ++i, extrato.Next()) {
        extrato.Edit();
        extrato.FieldByName("SELECIONADO").SetValue(fw::Variant(1));
        extrato.Post();
    }
    ASSERT_TRUE(p.ExecutarAction("actGerarLctoContabil"));
    EXPECT_EQ(Texto("select SEQLCTOBANC, CONCILLCTOCTB from CONCBANCLCTO order by 1"), "1|1;2|1;3|0");
    EXPECT_EQ(Concordancia(), "0/0");
    // The fee line is selected again, reconciled, with its entry marked beside it under the same identifier.
    extrato.First();
    // The lists were read again in the same order, so the second row is the fee line once more.
    extrato.Next();
    EXPECT_EQ(extrato.FieldByName("SELECIONADO").AsInteger(), 1);
    EXPECT_EQ(extrato.FieldByName("CONCILIADO").AsInteger(), 1);
    const auto id = extrato.FieldByName("ID").AsString();
    auto& lctos = p.Resultado(kResultadoLctosConferencia);
    // Only the entry of the fee line should be marked. The entry made for "TED" is in the list
    // too, but belongs to a line that is no longer selected.
    int marcados = 0;
    for (lctos.First(); !lctos.Eof(); lctos.Next())
        if (lctos.FieldByName("SELECIONADO").AsInteger() == 1) {
            ++marcados;
            EXPECT_EQ(lctos.FieldByName("ID").AsString(), id);
            EXPECT_EQ(lctos.FieldByName("CONCILIADO").AsInteger(), 1);
        }
    EXPECT_EQ(marcados, 1);
    // Only reconciled lines selected: nothing more is made.
    ASSERT_TRUE(p.ExecutarAction("actGerarLctoContabil"));
    // The fee line is still selected from the previous action, so this second call is not refused
    // for lack of a selection. It passes over the reconciled line, and the two entries remain the
    // only ones.
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "2");
}

// What follows an import of the company's account: matching, generation, or nothing, by the settings; the
// counts under the file's node.
TEST_F(GerarLctoContabilTest, PassoDepoisDaImportacao) {
    struct Caso {
        const char* nome;
        const char* cfg; // GERARLCTOAUTO, CONCBANCAUTO; "" for no row
        const char* mensagens;
        const char* estado;
    };
    // Generation covers both lines here, as GERARAPENASLCTOCOMRELAC is '0'. Only the fee is
    // divided, hence two entries with three cost-centre lines. With "10" the lines name their
    // entries but stay open; with "11" two relation rows are added, and a second message says that
    // nothing is left unreconciled.
    const std::vector<Caso> casos{
        {"sem configuração", "", "", "0/0/0/0"},
        {"nada pedido", "00", "", "0/0/0/0"},
        {"gerar", "10", "Quantidade de lançamentos contábeis gerados: 2", "2/3/0/2"},
        {"conciliar e gerar", "11",
         "Quantidade de lançamentos contábeis gerados: 2\nTodos lançamentos bancários conciliados.",
         "2/3/2/2"},
    };
    for (const auto& c : casos) {
        Exec("DELETE FROM LCTOGER");
        Exec("DELETE FROM LCTOCTB");
        Exec("DELETE FROM CONCBANCLCTOBANC");
        Exec("DELETE FROM CONCBANCLCTO");
        Linha({.seq = 1});
        Linha({.seq = 2, .valor = "9.00", .descricao = "SEM REGRA"});
        Exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
        if (*c.cfg)
            Exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
                 "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, "
                 "GERARCOMPLDESCCLIENT) VALUES (1, :g, '0', :c, '1', '1', '1', 0, '0', '0')",
                 {std::string(1, c.cfg[0]), std::string(1, c.cfg[1])});
        // A new message tree for each case, so that counts from an earlier run cannot appear under
        // the file.
        fw::TnControleMensagem mensagens;
        // The node of the file is there before the step runs, and the same path is passed as
        // arquivo, so the step can place its messages under it.
        mensagens.AddConfirmacao("/tmp/pasta/extrato.ofx", {}, "extrato.ofx");
        ExecutarPosImportacaoExtrato(sessao, {.empresa = 1,
                                              .estab = 1,
                                              .contaBancaria = 100,
                                              .inicio = Data(2024, 3, 1),
                                              .fim = Data(2024, 3, 31),
                                              .arquivo = "/tmp/pasta/extrato.ofx",
                                              .mensagens = &mensagens});
        std::string texto;
        // Only the children are read, joined with line breaks. A file node without children gives
        // an empty text, which is what the cases that ask for nothing expect.
        if (const auto no = mensagens.AcharNo("extrato.ofx"))
            for (const auto& filho : mensagens.Filhos(*no))
                texto += (texto.empty() ? "" : "\n") + mensagens.GetNo(filho).texto;
        EXPECT_EQ(texto, c.mensagens) << c.nome;
        EXPECT_EQ(Estado(), c.estado) << c.nome;
    }
}

// The rules of entry generation hold on every road that reaches it: a counterpart the entry module refuses
// undoes the run, a company the user may not see is refused, and a sound line gets its entry reconciled with
// it, all rows agreeing.
TEST_F(GerarLctoContabilTest, RegrasEmTodosOsCaminhos) {
    // Works for both automatic services, which have the same setters. decltype(auto) returns what
    // the last setter returns, so a reference stays a reference and Executar() runs on the
    // caller's object, not on a copy.
    const auto mes = [](auto& x) -> decltype(auto) {
        return x.CodigoEmpresa(1)
            .CodigoContaBancaria(100)
            .DataInicial(Data(2024, 3, 1))
            .DataFinal(Data(2024, 3, 31));
    };
    // A road is a name, the settings it needs and a function that runs it. Only the direct call
    // uses the list; the others read the lines back from the database, so each test line has to be
    // both stored and listed.
    struct Caminho {
        const char* nome;
        // GERARLCTOAUTO and CONCBANCAUTO of the company's settings for the road.
        const char* cfg;
        std::function<void(const std::vector<TRecLctoExtrato>&)> rodar;
    };
    // The direct call and the conference run with the automatic options off, since the user asks
    // for them; both still reconcile what they generate. The other three depend on the settings
    // and need both options on.
    const std::vector<Caminho> caminhos{
        {"serviço", "00", [&](const std::vector<TRecLctoExtrato>& lista) { Gerar(lista); }},
        {"conferência", "00",
         [&](const std::vector<TRecLctoExtrato>&) {
             auto dm = fw::CriarDMNovo("TVornDPConferenciaExtratoBancaria");
             auto& p = dynamic_cast<TVornDPConferenciaExtratoBase&>(*dm);
             p.AplicarTextos({{"pCodigoEmpresa", "1"},
                              {"pCodigoContaBancaria", "100"},
                              {"pDataInicial", "01/03/2024"},
                              {"pDataFinal", "31/03/2024"},
                              {"pExibirLctoConciliado", "1"}});
             p.Executar();
             auto& extrato = p.Resultado(kResultadoExtratoConferencia);
             // Selects every line shown, so the refused counterpart is part of the same action as
             // the sound line.
             for (extrato.First(); !extrato.Eof(); extrato.Next()) {
                 extrato.Edit();
                 extrato.FieldByName("SELECIONADO").SetValue(fw::Variant(1));
                 extrato.Post();
             }
             p.ExecutarAction("actGerarLctoContabil");
         }},
        {"conciliação automática", "11",
         [&](const std::vector<TRecLctoExtrato>&) {
             auto a = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).Automatica(sessao);
             mes(a).Executar();
         }},
        {"geração automática", "11",
         [&](const std::vector<TRecLctoExtrato>&) {
             auto a =
                 ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).GerarLctoContabilAuto(sessao);
             mes(a).Executar();
         }},
        {"depois da importação", "11",
         [&](const std::vector<TRecLctoExtrato>&) {
             // No message tree is given, so this road also checks that the step runs without one.
             ExecutarPosImportacaoExtrato(sessao, {.empresa = 1,
                                                   .estab = 1,
                                                   .contaBancaria = 100,
                                                   .inicio = Data(2024, 3, 1),
                                                   .fim = Data(2024, 3, 31),
                                                   .arquivo = "extrato.ofx"});
         }},
    };
    struct Regra {
        const char* nome;
        bool comErro;
        bool semAcesso;
        const char* recusa; // empty: accepted
        const char* estado;
    };
    // An accepted line gives one entry, three cost-centre lines, one relation row and one touched
    // line. The two refusals must leave all four counts at zero, including what the sound line had
    // already produced.
    const std::vector<Regra> regras{
        {"contrapartida recusada pelo módulo", true, false, "sintética", "0/0/0/0"},
        {"empresa sem acesso", false, true, "Sem acesso à empresa 1", "0/0/0/0"},
        {"linha aceita", false, false, "", "1/3/1/1"}};
    // Runs every rule on every road, 5 x 3 = 15 runs. A new way into entry generation needs only
    // one more road in the list to be held to the same rules.
    for (const auto& c : caminhos)
        for (const auto& r : regras) {
            Exec("DELETE FROM LCTOGER");
            Exec("DELETE FROM LCTOCTB");
            Exec("DELETE FROM CONCBANCLCTOBANC");
            Exec("DELETE FROM CONCBANCLCTO");
            // An update is enough, as the seed data already has a settings row for company 1 and
            // this test does not delete it. The option to generate only with a relation stays off
            // throughout.
            Exec("UPDATE CFGCONCILIACAOBANCARIA SET GERARLCTOAUTO = :g, CONCBANCAUTO = :c WHERE "
                 "CODIGOEMPRESA = 1",
                 {std::string(1, c.cfg[0]), std::string(1, c.cfg[1])});
            // Set in both directions for each run, so no combination inherits the rights of the
            // one before. Clearing the list of companies matters as much as the administrator
            // flag.
            sessao.GetUsuario().administrador = !r.semAcesso;
            if (r.semAcesso)
                sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
            else
                sessao.GetUsuario().empresas.reset();
            std::vector<TRecLctoExtrato> lista{Rec({.seq = 1})};
            Linha({.seq = 1});
            if (r.comErro) {
                // Relation "ERRO" points at synthetic account 70, so the proposal succeeds and the
                // refusal comes only when the entry is posted. The sound line comes with it, so
                // there is something to undo.
                Linha({.seq = 2, .descricao = "ERRO"});
                lista.push_back(Rec({.seq = 2, .descricao = "ERRO"}));
            }
            const auto recusa = Recusa([&] { c.rodar(lista); });
            sessao.GetUsuario().administrador = true;
            sessao.GetUsuario().empresas.reset();
            if (*r.recusa)
                EXPECT_NE(recusa.find(r.recusa), std::string::npos)
                    << c.nome << " / " << r.nome << ": " << recusa;
            else
                EXPECT_EQ(recusa, "aceito") << c.nome << " / " << r.nome;
            // Checked for refused and accepted runs alike: a refusal with the right message but
            // rows left behind would still fail here.
            EXPECT_EQ(Estado(), r.estado) << c.nome << " / " << r.nome;
            EXPECT_EQ(Concordancia(), "0/0") << c.nome << " / " << r.nome;
        }
}

} // namespace
} // namespace vorn
