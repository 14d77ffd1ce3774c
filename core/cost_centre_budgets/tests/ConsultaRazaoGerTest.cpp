// The managerial ledger: groups and their balances in both orders, implanted pairs without movement, the
// closings of each pair on their own account, the filters, the synthetic expansion, a group without a
// nature, and the export to files with the balances read across a file border. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/VornDPConsultaRazaoGer_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Textos = std::vector<std::string>;

// Past 2,147,483,647, the signed 32-bit limit, so a key narrowed to int on its way through the
// query would not come back as 3000000000 in the expected lines.
constexpr std::int64_t kCentroRazaoGrande = 3'000'000'000LL; // above 32 bits

// Company 1. Chart: 1 "1" S, 3 "1.1.01" A, 6 "1.1.02" A, 2 "1.1" S, 21 "1.10.01" A, 20 "1.10" S,
// 9 "2.1.01" A (group 2, credit nature). Cost centres: 100 "1" S, 101 "1.01" A, kCentroRazaoGrande "1.02" A.
void PrepararRazaoGer(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'MATRIZ'), (1, 2, 'Filial', 'FILIAL')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
    // The sign of a balance follows the group: 1 makes group 1 debit and -1 makes group 2 credit.
    // The account rows below carry NATURSALDO 1 throughout, account 9 included, so its credit
    // balances do not come from there.
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
    // Cost centres have their own natures by group. Group 1 is the one in use here, and
    // GrupoSemNaturezaPedeConfiguracao deletes this row to see the query refuse to run.
    exec("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1) VALUES (1, 1)");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Pagamento')");
    exec("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'contador')");
    // TIPOCONTA is 1 for a synthetic account and 2 for an analytic one. "1.10" stands beside "1.1"
    // on purpose: as plain text it starts with "1.1", but it is not a level below it. The
    // description repeats the classification, hence "1.1.01   Conta 1.1.01" in the expected
    // headers.
    for (const auto& [conta, classif, tipo] :
         std::vector<std::tuple<int, const char*, int>>{{1, "1", 1},
                                                        {2, "1.1", 1},
                                                        {3, "1.1.01", 2},
                                                        {6, "1.1.02", 2},
                                                        {20, "1.10", 1},
                                                        {21, "1.10.01", 2},
                                                        {90, "2", 1},
                                                        {9, "2.1.01", 2}})
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, :c, :k, :t, :d, 1)",
             {conta, classif, tipo, std::string("Conta ") + classif});
    for (const auto& [centro, classif, tipo] : std::vector<std::tuple<std::int64_t, const char*, int>>{
             {100, "1", 1}, {101, "1.01", 2}, {kCentroRazaoGrande, "1.02", 2}})
        exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, :d)",
            {Variant(centro), tipo, classif, std::string("Centro ") + classif});
}

const fw::teste::PreparoBanco kPreparoRazaoGer{"razaoger", &PrepararRazaoGer};

// The fixture owns a prepared database and a session on it. Lancar, Ger, Zeramento and Implantar
// write rows; Rodar sets the parameters on one shared module, executes it and returns the result
// as text through Linhas, and Mensagens reads what that run reported. Data must be written before
// Rodar. The module lives as long as the test, so parameters and the line limit carry over from
// one run to the next unless they are set again.
class ConsultaRazaoGerTest : public ::testing::Test {
protected:
    ConsultaRazaoGerTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    // An entry and its cost-centre lines, all on the debit account's side unless said.
    void Lancar(std::int64_t chave, Data data, int debito, int credito, const char* valor,
                const char* complemento = "", int estab = 1) {
        // Writes the LCTOCTB row alone; the cost-centre shares that the ledger lists come from Ger
        // calls with the same key. History 1 reads "Pagamento" and the complement follows it, so
        // "nota 12" is shown as "Pagamento nota 12". Origin '01' and document 'NF1' are fixed
        // here, and a test that needs another origin updates the row afterwards.
        Exec(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
            "CODIGOUSUARIO, NUMERODCTO) VALUES (1, :k, :e, :d, :deb, :cred, :v, 'LN', '01', 1, :c, 7, 'NF1')",
            {Variant(chave), estab, data, debito, credito, Decimal::Parse(valor), std::string(complemento)});
    }
    // One share of an entry on a cost centre and account, with natureza 1 for debit and -1 for
    // credit. The date is stored here as well as in the entry, so pass the same one to both.
    // Nothing here ties the shares to the entry's value: one test puts 15.00 and 5.00 under an
    // entry of 15.00.
    void Ger(std::int64_t chave, int natureza, std::int64_t centro, int conta, Data data, const char* valor) {
        Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
             "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :k, :n, :c, :a, :d, :v, 2)",
             {Variant(chave), natureza, Variant(centro), conta, data, Decimal::Parse(valor)});
    }
    // A closing has no entry key; the ledger shows it with key 0. It goes against the balance it
    // clears: nature -1 and 140.00 bring a debit balance of 140.00 to zero.
    void Zeramento(std::int64_t centro, int conta, int natureza, const char* valor, Data data) {
        Exec(
            "INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, "
            "NATURLCTOGER, VALORZERAGER, ORIGEMDADO) VALUES (1, 1, :d, :c, :a, :n, :v, 1)",
            {data, Variant(centro), conta, natureza, Decimal::Parse(valor)});
    }
    // An implanted balance takes two rows: the first holds the date and the nature, the second the
    // cost centre. Both get the same value, so the account's whole balance lies on one centre.
    void Implantar(std::int64_t centro, int conta, int natureza, const char* valor, Data data) {
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, 1, 0, 'LN', :a, :d, :n, :v, 2)",
             {conta, data, natureza, Decimal::Parse(valor)});
        Exec("INSERT INTO IMPLSALDOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "CODIGOCENTROCUSTO, VALORSALDOGER, ORIGEMDADO) VALUES (1, 1, 0, 'LN', :a, :c, :v, 2)",
             {conta, Variant(centro), Decimal::Parse(valor)});
    }

    TVornDPConsultaRazaoGer& Processo() {
        // Created at the first use rather than in the constructor, then reused. A filter set for
        // one run is therefore still there for the next.
        if (!dono_) dono_ = fw::CriarDMNovo("TVornDPConsultaRazaoGer");
        return dynamic_cast<TVornDPConsultaRazaoGer&>(*dono_);
    }
    // The lines as "kind|date|key|history|value|balance", blank fields empty.
    static Textos Linhas(fw::TnClientDataSet& ds) {
        Textos r;
        // The walk leaves the cursor past the last line, so a test that reads fields afterwards
        // has to move it with First or Last.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto t = [&](const char* campo) {
                auto& f = ds.FieldByName(campo);
                return f.IsNull() ? std::string() : f.AsString();
            };
            // The kinds are 1 for the outer header, 2 for the inner header, 3 for an opening
            // balance, 4 for a blank separator and 5 for a closing balance; an empty kind is an
            // entry, a closing or an implanted line.
            r.push_back(
                fmt::format("{}|{}|{}|{}|{}|{}", t("ORDEM"),
                            ds.FieldByName("DATA").IsNull() ? "" : ds.FieldByName("DATA").AsData().ToISO(),
                            t("SEQUENCIA"), t("HISTORICO"), t("VALOR"), t("SALDO")));
        }
        return r;
    }
    Textos Rodar(std::map<std::string, std::string> params) {
        // try_emplace fills in company 1 and March 2026 where the caller gave nothing, and leaves
        // a given value alone. The map is taken by value to allow this.
        params.try_emplace("pCodigoEmpresa", "1");
        params.try_emplace("pDataInicial", "01/03/2026");
        params.try_emplace("pDataFinal", "31/03/2026");
        auto& p = Processo();
        for (const auto& [alias, valor] : params)
            p.Param(alias).SetValue(valor);
        p.Executar();
        return Linhas(p.Resultado("nClientDataSet"));
    }
    Textos Mensagens() {
        Textos r;
        const auto& tree = Processo().ControleMensagem();
        // Reads the messages directly under the root, as "type|text" with the type as its number.
        for (int no : tree.Filhos(fw::TnControleMensagem::Raiz))
            r.push_back(std::to_string(static_cast<int>(tree.GetNo(no).tipo)) + "|" + tree.GetNo(no).texto);
        return r;
    }

    // The order of these members matters: the session connects through banco, the scope and con
    // refer to the session, and dono_ comes last so that the module is destroyed first, while the
    // session and database still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoRazaoGer};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dono_;
};

// February lies before the default period and feeds the opening balance; the two March dates lie
// inside it.
const Data kFev(2026, 2, 10);
const Data kMar5(2026, 3, 5);
const Data kMar20(2026, 3, 20);

TEST_F(ConsultaRazaoGerTest, PeriodoVazioNaoTemLinhas) {
    Lancar(1, kFev, 3, 9, "100.00");
    Ger(1, 1, 101, 3, kFev, "100.00");
    // A pair whose entries all fall before the period gets no group, not even its opening balance.
    // An implanted pair does, as the next test shows.
    EXPECT_TRUE(Rodar({}).empty());
}

TEST_F(ConsultaRazaoGerTest, SaldoImplantadoSemMovimento) {
    Implantar(101, 3, 1, "250.00", Data(2025, 12, 31));
    // The opening lines are dated the day before the period. The implanted line has key 0 and
    // value 0,00D, since its 250.00 is already in the balance. The inner closing takes the date of
    // the last line in its group, 2025-12-31, while the outer one takes the end of the period.
    EXPECT_EQ(Rodar({}),
              (Textos{"1|||Centro de Custo: 101 - 1.01   Centro 1.01||",
                      "3|2026-02-28||Saldo anterior...||250,00D", "2|||  Conta: 3 - 1.1.01   Conta 1.1.01||",
                      "3|2026-02-28||  Saldo anterior...||250,00D", "|2025-12-31|0||0,00D|250,00D",
                      "5|2025-12-31||  Saldo atual...||250,00D", "5|2026-03-31||Saldo atual...||250,00D"}));
}

// Order 1: cost centre, then account. The opening balance counts the entries before the period and the
// closings before it; a closing in the period moves only its own account's balance.
TEST_F(ConsultaRazaoGerTest, CentroDepoisContaComZeramentoNaPropriaConta) {
    Lancar(1, kFev, 3, 9, "100.00");
    Ger(1, 1, 101, 3, kFev, "100.00");
    Lancar(2, kMar5, 3, 9, "40.00", "nota 12");
    Ger(2, 1, 101, 3, kMar5, "40.00");
    Lancar(3, kMar20, 9, 6, "15.00");
    Ger(3, -1, 101, 6, kMar20, "15.00");
    Ger(3, -1, kCentroRazaoGrande, 6, kMar20, "5.00");
    // Exactly what account 3 holds by then, 100.00 from February plus 40.00 from March, so its
    // balance must end at zero while account 6 in the same centre is untouched.
    Zeramento(101, 3, -1, "140.00", Data(2026, 3, 31));
    // The outer closing adds up its accounts: for centre 101, 0,00D for account 3 and 15,00C for
    // account 6 give 15,00C. Entry 3 appears under both centres, each time with that centre's
    // share. A blank line of kind 4 stands between groups and not after the last.
    EXPECT_EQ(Rodar({}), (Textos{"1|||Centro de Custo: 101 - 1.01   Centro 1.01||",
                                 "3|2026-02-28||Saldo anterior...||100,00D",
                                 "2|||  Conta: 3 - 1.1.01   Conta 1.1.01||",
                                 "3|2026-02-28||  Saldo anterior...||100,00D",
                                 "|2026-03-05|2|  Pagamento nota 12|40,00D|140,00D",
                                 "|2026-03-31|0|Zeramento Gerencial|140,00C|0,00D",
                                 "5|2026-03-31||  Saldo atual...||0,00D",
                                 "4|||||",
                                 "2|||  Conta: 6 - 1.1.02   Conta 1.1.02||",
                                 "3|2026-02-28||  Saldo anterior...||0,00D",
                                 "|2026-03-20|3|  Pagamento|15,00C|15,00C",
                                 "5|2026-03-20||  Saldo atual...||15,00C",
                                 "5|2026-03-31||Saldo atual...||15,00C",
                                 "4|||||",
                                 "1|||Centro de Custo: 3000000000 - 1.02   Centro 1.02||",
                                 "3|2026-02-28||Saldo anterior...||0,00D",
                                 "2|||  Conta: 6 - 1.1.02   Conta 1.1.02||",
                                 "3|2026-02-28||  Saldo anterior...||0,00D",
                                 "|2026-03-20|3|  Pagamento|5,00C|5,00C",
                                 "5|2026-03-20||  Saldo atual...||5,00C",
                                 "5|2026-03-31||Saldo atual...||5,00C"}));
    auto& ds = Processo().Resultado("nClientDataSet");
    // First and Next lead to the second line, the outer opening balance. It carries the centre's
    // key and the amount as fields of their own, apart from the displayed text.
    ds.First();
    ds.Next();
    EXPECT_EQ(ds.FieldByName("CODIGOCENTROCUSTO").AsInt64(), 101);
    EXPECT_EQ(ds.FieldByName("VALORLCTOGER").AsDecimal(), Decimal::Parse("100.00"));
}

// Order 2: account, then cost centre. Account 9 is of group 2, credit nature: credit lines raise its
// balance, shown with "C", a debit line lowers it.
TEST_F(ConsultaRazaoGerTest, ContaCredoraNaOrdemContaDepoisCentro) {
    Lancar(1, kMar5, 3, 9, "80.00");
    Ger(1, -1, 101, 9, kMar5, "80.00");
    Lancar(2, kMar20, 9, 3, "30.00");
    Ger(2, 1, 101, 9, kMar20, "30.00");
    // Zero has no side of its own, so its letter comes from the nature of the group: "C" for
    // account 9 and "D" for centre 101. The movement then runs 80,00C less 30,00D = 50,00C.
    EXPECT_EQ(Rodar({{"pTipoMesclarPlano", "2"}, {"pContaCtb", "9"}}),
              (Textos{"1|||Conta: 9 - 2.1.01   Conta 2.1.01||", "3|2026-02-28||Saldo anterior...||0,00C",
                      "2|||  Centro de Custo: 101 - 1.01   Centro 1.01||",
                      "3|2026-02-28||  Saldo anterior...||0,00D", "|2026-03-05|1|  Pagamento|80,00C|80,00C",
                      "|2026-03-20|2|  Pagamento|30,00D|50,00C", "5|2026-03-20||  Saldo atual...||50,00C",
                      "5|2026-03-31||Saldo atual...||50,00C"}));
    auto& ds = Processo().Resultado("nClientDataSet");
    ds.Last();
    // The last line is the outer closing. Its amount is stored without a sign, 50.00, and the
    // credit side is told by nature -1.
    EXPECT_EQ(ds.FieldByName("VALORLCTOCTB").AsDecimal(), Decimal::Parse("50.00"));
    EXPECT_EQ(ds.FieldByName("NATUREZALCTOGER").AsInt64(), -1);
}

TEST_F(ConsultaRazaoGerTest, FiltrosEOrdemPorSequencia) {
    Implantar(101, 3, 1, "10.00", Data(2025, 12, 31));
    Lancar(5, kMar20, 3, 9, "40.00", "Nota Fiscal 12");
    Ger(5, 1, 101, 3, kMar20, "40.00");
    Lancar(4, kMar5, 6, 9, "25.00", "aluguel");
    Ger(4, 1, 101, 6, kMar5, "25.00");
    struct Caso {
        const char* nome;
        std::map<std::string, std::string> params;
        Textos lancamentos; // "key|value|balance" of the entry and implanted lines
    };
    // A filter hides lines but not their effect on the balance: with the complement filter the
    // implanted line is gone, yet entry 5 still shows 10.00 + 40.00 = 50,00D. A minimum of 30
    // drops the implanted line because its value is 0,00D, and a minimum of 0 keeps it. Key 5
    // precedes key 4 despite its later date, as dates order lines within an account and account 3
    // comes before 6.
    for (const auto& c : std::vector<Caso>{
             {"ordem por data", {}, {"0|0,00D|10,00D", "5|40,00D|50,00D", "4|25,00D|25,00D"}},
             // The complement matches whatever its case; the group of account 6 goes, the last group closes.
             {"complemento ignora caixa", {{"pComplementoHist", "nota fiscal"}}, {"5|40,00D|50,00D"}},
             {"complemento no último grupo", {{"pComplementoHist", "ALUGUEL"}}, {"4|25,00D|25,00D"}},
             {"mínimo acima de zero tira as linhas implantadas", {{"pValorMin", "30"}}, {"5|40,00D|50,00D"}},
             {"máximo", {{"pValorMin", "0"}, {"pValorMax", "30"}}, {"0|0,00D|10,00D", "4|25,00D|25,00D"}},
             {"documento", {{"pNumDocumento", "nf1"}}, {"5|40,00D|50,00D", "4|25,00D|25,00D"}},
             {"conta", {{"pContaCtb", "6"}}, {"4|25,00D|25,00D"}},
             {"texto hostil vira nada", {{"pNumDocumento", "x' or '1'='1"}}, {}},
         }) {
        SCOPED_TRACE(c.nome);
        Textos l;
        for (const auto& linha : Rodar(c.params)) {
            const auto partes = fw::StrToStrArray(linha, "|");
            // An empty kind with a filled key picks entry and implanted lines; headers, balances
            // and separators have a kind. Parts 2, 4 and 5 are key, value and balance.
            if (partes[0].empty() && !partes[2].empty())
                l.push_back(partes[2] + "|" + partes[4] + "|" + partes[5]);
        }
        EXPECT_EQ(l, c.lancamentos);
        // The module keeps its parameters, so each filter is emptied after a case. Otherwise the
        // minimum of 30 would still hold in a later case that does not set it.
        const auto limpo = std::map<std::string, std::string>{{"pComplementoHist", ""},
                                                              {"pValorMin", ""},
                                                              {"pValorMax", ""},
                                                              {"pNumDocumento", ""},
                                                              {"pContaCtb", ""}};
        for (const auto& [alias, valor] : limpo)
            Processo().Param(alias).SetValue(valor);
    }
    // By key alone the implanted line (key 0) comes first within its group.
    Textos chaves;
    for (const auto& linha : Rodar({{"pOrdem", "2"}})) {
        const auto partes = fw::StrToStrArray(linha, "|");
        if (partes[0].empty() && !partes[2].empty()) chaves.push_back(partes[2]);
    }
    // Sorting by key stays inside the groups: 4 is below 5 but belongs to account 6, whose group
    // comes second.
    EXPECT_EQ(chaves, (Textos{"0", "5", "4"}));
}

// A synthetic account in the filter brings the analytic accounts below it, each once, by level: "1.1"
// does not bring "1.10.01".
TEST_F(ConsultaRazaoGerTest, SinteticaExpandidaPorNivel) {
    for (const auto& [chave, conta] : std::vector<std::pair<int, int>>{{1, 3}, {2, 6}, {3, 21}}) {
        Lancar(chave, kMar5, conta, 9, "10.00");
        Ger(chave, 1, 101, conta, kMar5, "10.00");
    }
    Textos contas;
    // Account 2 expands to 3 and 6, and 3 is also named outright, which tests that it is not
    // listed twice. In the default order the account is the inner group, so its headers are the
    // lines of kind 2.
    for (const auto& linha : Rodar({{"pContaCtb", "2;3"}, {"pListarContaSint", "1"}}))
        if (linha.starts_with("2|")) contas.push_back(linha);
    EXPECT_EQ(contas, (Textos{"2|||  Conta: 3 - 1.1.01   Conta 1.1.01||",
                              "2|||  Conta: 6 - 1.1.02   Conta 1.1.02||"}));
}

TEST_F(ConsultaRazaoGerTest, GrupoSemNaturezaPedeConfiguracao) {
    Lancar(1, kMar5, 3, 9, "10.00");
    Ger(1, 1, 101, 3, kMar5, "10.00");
    // With no row at all the message asks for the configuration as a whole. The row inserted
    // further down sets group 2 alone, so the run gets past that check and fails on group 1 by
    // number.
    Exec("DELETE FROM CFGCENTROCUSTO");
    try {
        Rodar({});
        FAIL() << "sem configuração";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("configuração dos centros de custo"), std::string::npos)
            << e.what();
    }
    Exec("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO2) VALUES (1, 1)");
    try {
        Rodar({});
        FAIL() << "grupo 1 sem natureza";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("O grupo 1 dos centros de custo"), std::string::npos)
            << e.what();
    }
}

// At the line limit the lines go to files: exactly the limit gives one full file, one more line a second
// file; the running balance goes on across the border.
TEST_F(ConsultaRazaoGerTest, ExportacaoNoLimiteEAlem) {
    // One group: 6 group lines and n entry lines.
    for (int i = 1; i <= 5; ++i) {
        Lancar(i, kMar5, 3, 9, "10.00");
        Ger(i, 1, 101, 3, kMar5, "10.00");
    }
    struct Caso {
        std::int64_t limite;
        std::vector<std::size_t> linhasPorArquivo; // data lines of each file
    };
    // Five entries and six group lines make 11 lines. Limits of 11 or less export, and 12 keeps
    // the lines on screen. That case comes last, so it also shows that the folder of an earlier
    // run is no longer reported.
    for (const auto& c : std::vector<Caso>{{11, {11}}, {10, {10, 1}}, {7, {7, 4}}, {12, {}}}) {
        SCOPED_TRACE(c.limite);
        Processo().SetLimiteLinhas(c.limite);
        const auto naTela = Rodar({});
        const auto pasta = Processo().PastaExportada();
        if (c.linhasPorArquivo.empty()) {
            EXPECT_TRUE(pasta.empty());
            EXPECT_EQ(naTela.size(), 11u);
            continue;
        }
        // An exported run leaves the result dataset empty; the lines are in the files alone.
        EXPECT_TRUE(naTela.empty());
        Textos saldos;
        for (std::size_t n = 0; n < c.linhasPorArquivo.size(); ++n) {
            // Opened in binary so that the carriage returns reach the check below on any platform.
            std::ifstream arq(pasta / fmt::format("exportacao_{:04}.txt", n + 1), std::ios::binary);
            ASSERT_TRUE(arq) << n;
            std::stringstream texto;
            texto << arq.rdbuf();
            // Splitting on "\n" leaves the "\r" at the end of each line to be tested. The final
            // line break yields one empty piece, which is dropped.
            auto linhas = fw::StrToStrArray(texto.str(), "\n");
            ASSERT_FALSE(linhas.empty());
            if (linhas.back().empty()) linhas.pop_back();
            for (const auto& l : linhas)
                EXPECT_TRUE(l.ends_with('\r'));
            EXPECT_EQ(linhas.size(), c.linhasPorArquivo[n] + 1) << "cabeçalho e linhas";
            for (std::size_t i = 1; i < linhas.size(); ++i) {
                const auto campos = fw::StrToStrArray(linhas[i], ";");
                // Entry lines have both of the first two columns filled, which leaves out the
                // group lines; column 5 is the balance. With a limit of 7 the first file takes
                // four group lines and three entries, so 40,00D opens the second file and proves
                // the balance was not restarted.
                if (campos.size() > 5 && !campos[1].empty() && campos[0].empty() == false)
                    saldos.push_back(campos[5]);
            }
        }
        // Matters most at a limit of 11, where the lines fill the first file exactly and must not
        // start an empty second one.
        EXPECT_FALSE(std::filesystem::exists(
            pasta / fmt::format("exportacao_{:04}.txt", c.linhasPorArquivo.size() + 1)));
        EXPECT_EQ(saldos, (Textos{"10,00D", "20,00D", "30,00D", "40,00D", "50,00D"}));
        // The count covers group lines as well as entries, but not the header that each file
        // repeats.
        EXPECT_EQ(
            Mensagens(),
            (Textos{"1|O volume de dados gerado é muito grande e não poderá ser exibido. Portanto o sistema "
                    "exportou os dados para arquivos.",
                    "5|Arquivos gerados em " + pasta.string(), "4|Número de registros exportados: 11"}));
        std::filesystem::remove_all(pasta);
    }
}

// The user's journal-entry filter leaves out, in the lines and in the opening balance, the entries of its
// origins inside its dates; an origin is compared whole ("C" is not "CB"), and the run says it was filtered.
TEST_F(ConsultaRazaoGerTest, FiltroDeLancamentosAtivo) {
    struct Entrada {
        int chave;
        Data data;
        const char* origem;
        const char* valor;
    };
    // Entries 2 and 4 carry the filtered origin, one before the period and one inside it, so both
    // the opening balance and the lines are put to the test. Entry 5 has the shorter origin "C"
    // and must stay.
    for (const auto& e : std::vector<Entrada>{{1, kFev, "01", "100.00"},
                                              {2, kFev, "CB", "30.00"},
                                              {3, kMar5, "01", "40.00"},
                                              {4, kMar20, "CB", "15.00"},
                                              {5, kMar20, "C", "7.00"}}) {
        Lancar(e.chave, e.data, 3, 9, e.valor);
        Exec("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = :o WHERE CHAVELCTOCTB = :k",
             {std::string(e.origem), e.chave});
        Ger(e.chave, 1, 101, 3, e.data, e.valor);
    }
    // The filter is read from the session's globals and not from the query's parameters. Its dates
    // span the whole of 2026, so they cover the February entry too.
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", "01/01/2026");
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", "31/12/2026");
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "CB");
    Textos linhas;
    for (const auto& linha : Rodar({})) {
        const auto partes = fw::StrToStrArray(linha, "|");
        if (partes[0] == "3" || partes[0].empty()) linhas.push_back(partes[2] + "|" + partes[5]);
    }
    // The opening is 100.00 and not 130.00, shown once for the centre and once for the account.
    // Then 100.00 + 40.00 = 140.00, and 140.00 + 7.00 = 147.00 without the 15.00 of entry 4.
    EXPECT_EQ(linhas, (Textos{"|100,00D", "|100,00D", "3|140,00D", "5|147,00D"}));
    EXPECT_EQ(
        Mensagens().back(),
        "4|Relatório gerado com filtros ativos: lançamentos de origens filtradas não foram considerados.");
}

// "Cadastro" opens the managerial lines of the current line's entry and account; a group line has no entry
// and opens nothing.
TEST_F(ConsultaRazaoGerTest, CadastroAbreAsLinhasDoLancamentoNaConta) {
    Lancar(3, kMar20, 9, 6, "15.00");
    // Entry 3 is split over two centres on account 6 and has a third line on account 9. The first
    // two must open, whichever centre the current line belongs to, and the third must not.
    Ger(3, -1, 101, 6, kMar20, "10.00");
    Ger(3, -1, kCentroRazaoGrande, 6, kMar20, "5.00");
    Ger(3, 1, 101, 9, kMar20, "15.00");
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    Rodar({{"pContaCtb", "6"}});
    auto& ds = Processo().Resultado("nClientDataSet");
    ds.First();
    EXPECT_FALSE(Processo().ExecutarAction("ActAbrirCadastro")) << "header line";
    // Group lines have no key, so this stops at the first line that belongs to an entry. The
    // assertion after it guards against a result with none.
    while (!ds.Eof() && ds.FieldByName("SEQUENCIA").IsNull())
        ds.Next();
    ASSERT_FALSE(ds.Eof());
    ASSERT_TRUE(Processo().ExecutarAction("ActAbrirCadastro"));
    auto& linhas = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDMLctoGer", nullptr, "ActAbrirCadastro");
    Textos abertas;
    for (linhas.CDS().First(); !linhas.CDS().Eof(); linhas.CDS().Next())
        abertas.push_back(fmt::format("{}/{}/{}", linhas.CDS().FieldByName("CHAVELCTOCTB").AsInt64(),
                                      linhas.CDS().FieldByName("CODIGOCENTROCUSTO").AsInt64(),
                                      linhas.CDS().FieldByName("CONTACTB").AsInt64()));
    // The test fixes which lines are opened, not their order, so they are sorted as text before
    // the comparison.
    std::ranges::sort(abertas);
    EXPECT_EQ(abertas, (Textos{"3/101/6", "3/3000000000/6"}));
    // The module opened by the action is released under the same name and key, before the
    // fixture's session goes away.
    fw::DestruirDM("TVornDMLctoGer", "ActAbrirCadastro");
}

// At the real size: one group of 399,995 entries makes 400,001 lines, the first 400,000 in one file and the
// outer closing line in a second, with the balance the inner closing line showed; leaving out the last
// entry makes exactly 400,000 lines, one file and no second. Over a minute in the test build: run by hand
// with --gtest_also_run_disabled_tests; ExportacaoNoLimiteEAlem covers the same border at a small limit.
TEST_F(ConsultaRazaoGerTest, DISABLED_ExportacaoEm400000Linhas) {
    // Six group lines are added to this, the same six as in the small test: 399,995 + 6 = 400,001.
    constexpr int kEntradas = 399'995;
    // Establishment 1 and debit side 1 share the third column; the last entry is worth 2.00, the others 1.00.
    for (const char* colunas :
         {"LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
          "TIPOLANCAMENTO, VALORLCTOCTB) SELECT 1, I, 1, :d, 3, 9, 'LN', ",
          "LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, DATALCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
          "VALORLCTOGER) SELECT 1, I, 1, :d, 101, 3, "})
        Exec(fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {0}) "
                         "INSERT INTO {1}CASE WHEN I = {0} THEN 2 ELSE 1 END FROM SEQ",
                         kEntradas, colunas),
             {Variant(kMar5)});
    const auto arquivo = [](const std::filesystem::path& pasta, int n) {
        return pasta / fmt::format("exportacao_{:04}.txt", n);
    };
    // The data lines of a file, the header left out.
    const auto ler = [](const std::filesystem::path& caminho) {
        std::ifstream arq(caminho, std::ios::binary);
        std::stringstream texto;
        texto << arq.rdbuf();
        // Split on the full "\r\n" here, so the last column carries no stray carriage return. The
        // header line is then removed, and the sizes below count data lines.
        auto linhas = fw::StrToStrArray(texto.str(), "\r\n");
        if (!linhas.empty() && linhas.back().empty()) linhas.pop_back();
        if (!linhas.empty()) linhas.erase(linhas.begin());
        return linhas;
    };
    const auto saldo = [](const std::string& linha) { return fw::StrToStrArray(linha, ";").at(5); };

    // No limit is set in this test, so the module's own applies.
    EXPECT_TRUE(Rodar({}).empty());
    auto pasta = Processo().PastaExportada();
    ASSERT_FALSE(pasta.empty());
    const auto primeiro = ler(arquivo(pasta, 1));
    const auto segundo = ler(arquivo(pasta, 2));
    ASSERT_EQ(primeiro.size(), 400'000u);
    ASSERT_EQ(segundo.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(arquivo(pasta, 3)));
    // The first file holds four opening group lines, 399,995 entries and the inner closing, which
    // is 400,000. The last entry is therefore the line before the final one.
    EXPECT_EQ(saldo(primeiro[primeiro.size() - 2]), "399.996,00D") << "the last entry";
    EXPECT_EQ(saldo(primeiro.back()), "399.996,00D") << "the inner closing line";
    EXPECT_EQ(saldo(segundo.front()), "399.996,00D") << "the outer closing line, past the border";
    EXPECT_EQ(Mensagens().back(), "4|Número de registros exportados: 400001");
    std::filesystem::remove_all(pasta);

    // A maximum of 1 drops the single entry worth 2.00. That leaves 399,994 entries and six group
    // lines, exactly 400,000, with a closing balance of 399.994,00D.
    EXPECT_TRUE(Rodar({{"pValorMax", "1"}}).empty());
    pasta = Processo().PastaExportada();
    ASSERT_FALSE(pasta.empty());
    const auto unico = ler(arquivo(pasta, 1));
    ASSERT_EQ(unico.size(), 400'000u);
    EXPECT_EQ(saldo(unico.back()), "399.994,00D");
    EXPECT_FALSE(std::filesystem::exists(arquivo(pasta, 2)));
    EXPECT_EQ(Mensagens().back(), "4|Número de registros exportados: 400000");
    std::filesystem::remove_all(pasta);
}

} // namespace
} // namespace vorn
