// The managerial entries consultation: lines and closings newest first, lines of value 0 left out and
// closings of value 0 listed, the filters, the complement, the user's entry filter with its count, the
// currency modes, company access, bad input, and the export to files at the row limit. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/VornDPConsultaLctoGer_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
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

// A code this large fails visibly if any step on the way from the parameter to the list narrows it
// to a 32-bit integer.
constexpr std::int64_t kCentroLctoGerGrande = 3'000'000'001LL; // above 32 bits

// Company 1 (and 2, which the tests never list). Chart: 2 "1.1" S over 3 "1.1.01" and 6 "1.1.02",
// 20 "1.10" S over 21 "1.10.01", 9 "2.1.01". Cost centres 101 "1.01" and kCentroLctoGerGrande "1.02".
void PrepararConsultaLctoGer(fw::Conexao& con) {
    // Company 2 gets just its name, a branch and a configuration: enough to hold an entry that the
    // lists must not show.
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'MATRIZ'), (1, 2, 'Filial', 'FILIAL'), (2, 1, 'Beta', 'BETA')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1'), (2, '1')");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Pagamento'), (2, 'Venda')");
    exec("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'CONTADOR'), (8, 'auditor')");
    // Account 20 "1.10" begins with the text of account 2 "1.1" without belonging to it; the
    // account filter is tested against that pair.
    for (const auto& [conta, classif, tipo] :
         std::vector<std::tuple<int, const char*, int>>{{2, "1.1", 1},
                                                        {3, "1.1.01", 2},
                                                        {6, "1.1.02", 2},
                                                        {20, "1.10", 1},
                                                        {21, "1.10.01", 2},
                                                        {9, "2.1.01", 2}})
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES (1, :c, :k, :t, :d, 1)",
             {conta, classif, tipo, std::string("Conta ") + classif});
    for (const auto& [centro, classif] :
         std::vector<std::tuple<std::int64_t, const char*>>{{101, "1.01"}, {kCentroLctoGerGrande, "1.02"}})
        exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (1, :c, 2, :k, :d)",
            {Variant(centro), classif, std::string("Centro ") + classif});
    // One foreign currency, without a rate. The currency test adds its own rates, so the other
    // tests do not depend on them.
    exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (1, 'Dólar', 1)");
}

const fw::teste::PreparoBanco kPreparoConsultaLctoGer{"consultalctoger", &PrepararConsultaLctoGer};

// One date before the default period of March 2026 and three inside it, the last being the
// period's final day, which checks that the end is included.
const Data kFevLctoGer(2026, 2, 10);
const Data kMar5LctoGer(2026, 3, 5);
const Data kMar20LctoGer(2026, 3, 20);
const Data kMar31LctoGer(2026, 3, 31);

class ConsultaLctoGerTest : public ::testing::Test {
protected:
    // An administrator session, so company access does not interfere; the test of refused input
    // switches it off.
    ConsultaLctoGerTest() {
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }

    // An entry with defaults for nearly everything, so a test names the key, the date and just the
    // fields it cares about.
    struct Lcto {
        std::int64_t chave;
        Data data;
        const char* origem = "01";
        const char* complemento = "";
        int estab = 1;
        const char* tipo = "LN";
        int historico = 1;
        int usuario = 7;
        int empresa = 1;
    };
    // Every entry has debit account 3, credit account 9 and value 10; the split-screen test
    // derives its remaining amounts from that 10. TRANSCTB is the key plus 1000, so key 4 is found
    // by transaction 1004 and the two filters cannot be confused.
    void Lancar(const Lcto& l) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
             "CODIGOUSUARIO, NUMERODCTO, TRANSCTB) VALUES (:e, :k, :s, :d, 3, 9, 10, :t, :o, :h, :c, :u, "
             "'NF1', :k2)",
             {l.empresa, Variant(l.chave), l.estab, l.data, std::string(l.tipo), std::string(l.origem),
              l.historico, std::string(l.complemento), l.usuario, Variant(l.chave + 1000)});
    }
    // Adds one managerial line; natureza is 1 for debit and -1 for credit. The second amount is
    // the functional-currency value, which matters to the currency test alone.
    void Ger(std::int64_t chave, int natureza, std::int64_t centro, int conta, Data data, const char* valor,
             const char* valorMoeda = "0", int empresa = 1) {
        Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
             "DATALCTOCTB, VALORLCTOGER, VALORLCTOGERMOEDA, ORIGEMDADO) VALUES (:e, :k, :n, :c, :a, :d, :v, "
             ":m, 2)",
             {empresa, Variant(chave), natureza, Variant(centro), conta, data, Decimal::Parse(valor),
              Decimal::Parse(valorMoeda)});
    }
    void Zeramento(const char* tabela, std::int64_t centro, int conta, int natureza, const char* valor,
                   Data data) {
        // The table name is formatted into the text because a bound value cannot stand for a
        // table; the callers pass fixed names. Company and branch are always 1.
        Exec(fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
                         "CONTACTB, NATURLCTOGER, VALORZERAGER) VALUES (1, 1, :d, :c, :a, :n, :v)",
                         tabela),
             {data, Variant(centro), conta, natureza, Decimal::Parse(valor)});
    }
    // Four entries of March and one of February, a line of value 0 and a closing of value 0.
    void Semear() {
        Lancar({.chave = 1, .data = kFevLctoGer});
        Ger(1, 1, 101, 3, kFevLctoGer, "100.00");
        Lancar({.chave = 2, .data = kMar5LctoGer, .complemento = "nota 12"});
        Ger(2, 1, 101, 3, kMar5LctoGer, "40.00");
        Ger(2, -1, 101, 9, kMar5LctoGer, "40.00");
        // This entry differs from the others in origin, branch, type, history and user, so each of
        // those filters can single it out.
        Lancar({.chave = 3,
                .data = kMar20LctoGer,
                .origem = "CB",
                .estab = 2,
                .tipo = "LS",
                .historico = 2,
                .usuario = 8});
        Ger(3, 1, kCentroLctoGerGrande, 6, kMar20LctoGer, "15.00");
        // Value 0 on account 21: this line must stay out of the lists, though entry 3 still shows
        // through its other line.
        Ger(3, 1, 101, 21, kMar20LctoGer, "0.00");
        // User 0 is not in USUARIO, which gives the list a row whose user cannot be named.
        Lancar({.chave = 4, .data = kMar20LctoGer, .usuario = 0});
        Ger(4, -1, 101, 9, kMar20LctoGer, "7.00");
        Zeramento("ZERAMENTOGER", 101, 9, -1, "0.00", kMar31LctoGer);
        // Another company's lines never show.
        Lancar({.chave = 5, .data = kMar5LctoGer, .empresa = 2});
        Ger(5, 1, 101, 3, kMar5LctoGer, "99.00", "0", 2);
    }

    TVornDPConsultaLctoGer& Processo() {
        // Created once and kept, so parameters and the row limit survive from one run to the next
        // within a test. Loops over cases must clear what they set.
        if (!dono_) dono_ = fw::CriarDMNovo("TVornDPConsultaLctoGer");
        // A cast to a reference throws if the registered name yields another class, so a wrong
        // registration fails the test at once.
        return dynamic_cast<TVornDPConsultaLctoGer&>(*dono_);
    }
    // The rows as "date|key|cost centre|debit|credit|value|history|user|origin|branch", blanks empty.
    static Textos Linhas(fw::TnClientDataSet& ds) {
        // Empty fields become empty texts, which keeps the number of separators constant and shows
        // on which side an account was placed.
        Textos r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto t = [&](const char* campo) {
                auto& f = ds.FieldByName(campo);
                return f.IsNull() ? std::string() : f.AsString();
            };
            r.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}",
                                    ds.FieldByName("DATALCTOCTB").AsData().ToISO(), t("CHAVELCTOCTB"),
                                    t("CODIGOCENTROCUSTO"), t("CONTACTBDEB"), t("CONTACTBCRED"),
                                    ds.FieldByName("VALORLCTOGER").AsDecimal().ToString(), t("HISTORICO"),
                                    t("NOMEUSUARIO"), t("ORIGEMDADO"), t("APELIDOESTAB")));
        }
        return r;
    }
    // The keys of the rows, closings as 0, in the list's order.
    static Textos Chaves(fw::TnClientDataSet& ds) {
        Textos r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("CHAVELCTOCTB").AsString() + "/" +
                        ds.FieldByName("CODIGOCENTROCUSTO").AsString());
        return r;
    }
    fw::TnClientDataSet& Rodar(std::map<std::string, std::string> params) {
        // try_emplace fills in just the absent aliases, so a case that passes an empty date keeps
        // it empty and runs without that limit instead of falling back to March.
        params.try_emplace("pCodigoEmpresa", "1");
        params.try_emplace("pDataInicial", "01/03/2026");
        params.try_emplace("pDataFinal", "31/03/2026");
        auto& p = Processo();
        for (const auto& [alias, valor] : params)
            p.Param(alias).SetValue(valor);
        p.Executar();
        // The reference points at the process's own result, so rows should be read before the next
        // run.
        return p.Resultado("nClientDataSet");
    }
    // Returns the top-level messages as "type number|text", so a test can compare kind and wording
    // in one string.
    Textos Mensagens() {
        Textos r;
        const auto& tree = Processo().ControleMensagem();
        for (int no : tree.Filhos(fw::TnControleMensagem::Raiz))
            r.push_back(std::to_string(static_cast<int>(tree.GetNo(no).tipo)) + "|" + tree.GetNo(no).texto);
        return r;
    }

    // Declared before the session that connects to it, and so destroyed after it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoConsultaLctoGer};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dono_;
};

TEST_F(ConsultaLctoGerTest, NadaEncontrado) {
    Semear();
    // The seeded rows end on 31 March, so April is empty while the tables are not.
    EXPECT_TRUE(Rodar({{"pDataInicial", "01/04/2026"}, {"pDataFinal", "30/04/2026"}}).IsEmpty());
    EXPECT_EQ(Processo().TextoStatus(), "Nenhum lançamento foi encontrado");
}

// Newest first, and within a date the highest key first; a line of value 0 is left out while a closing of
// value 0 is listed with key 0; the account goes to the column of its side.
TEST_F(ConsultaLctoGerTest, LinhasEZeramentosDoMaisNovo) {
    Semear();
    // Entry 1 is outside March and entry 3 shows one of its two lines. User 0 appears as
    // "Desconhecido", and the names stored as CONTADOR and auditor are shown capitalized. The
    // closing has no user and no branch name. Entry 2 gives two rows, debit before credit.
    EXPECT_EQ(Linhas(Rodar({})),
              (Textos{"2026-03-31|0|101||9|0.00|Zeramento Gerencial||Automático|",
                      "2026-03-20|4|101||9|7.00|Pagamento|Desconhecido|Digitado|MATRIZ",
                      "2026-03-20|3|3000000001|6||15.00|Venda|Auditor|Digitado|FILIAL",
                      "2026-03-05|2|101|3||40.00|Pagamento nota 12|Contador|Digitado|MATRIZ",
                      "2026-03-05|2|101||9|40.00|Pagamento nota 12|Contador|Digitado|MATRIZ"}));
    EXPECT_EQ(Processo().TextoStatus(), "Foram encontrados 5 lançamentos");
}

// Each filter on its own; codes are bound or parsed, typed texts never reach the statement.
TEST_F(ConsultaLctoGerTest, Filtros) {
    Semear();
    struct Caso {
        std::map<std::string, std::string> params;
        Textos chaves;
    };
    const std::string grande = std::to_string(kCentroLctoGerGrande);
    // Filters on entry fields (key, transaction, type, history, user, origin, complement) leave
    // the closing 0/101 in the list, as it has no entry to test. Cost centre, account and branch
    // do apply to it. For example, account 2 expands to 3 and 6 and drops the closing on account
    // 9, while key 3 to 3 keeps it beside entry 3. A complement of blanks counts as no filter, and
    // "NOTA 1" finds "nota 12" whatever the case.
    for (const auto& c : std::vector<Caso>{
             {{{"pCodigoCentroCusto", grande}}, {"3/" + grande}},
             {{{"pCodigoCentroCusto", "101"}}, {"0/101", "4/101", "2/101", "2/101"}},
             // The synthetic 1.1 brings 1.1.01 and 1.1.02, not 1.10.01.
             {{{"pContaCtb", "2"}}, {"3/" + grande, "2/101"}},
             {{{"pContaCtb", "9"}}, {"0/101", "4/101", "2/101"}},
             {{{"pCodigoEstab", "2"}}, {"3/" + grande}},
             {{{"pChaveInicial", "3"}, {"pChaveFinal", "3"}}, {"0/101", "3/" + grande}},
             {{{"pTransCtbInicial", "1004"}}, {"0/101", "4/101"}},
             {{{"pTipoLancamento", "LS"}}, {"0/101", "3/" + grande}},
             {{{"pTipoLancamento", "LN;LS"}}, {"0/101", "4/101", "3/" + grande, "2/101", "2/101"}},
             {{{"pCodigoHistCtb", "2"}}, {"0/101", "3/" + grande}},
             {{{"pCodigoUsuario", "7"}}, {"0/101", "2/101", "2/101"}},
             {{{"pOrigemLcto", "cb"}}, {"0/101", "3/" + grande}},
             {{{"pComplementoHist", "NOTA 1"}}, {"0/101", "2/101", "2/101"}},
             {{{"pComplementoHist", "   "}}, {"0/101", "4/101", "3/" + grande, "2/101", "2/101"}},
             {{{"pComplementoHist", "x' or '1'='1"}}, {"0/101"}},
             {{{"pOrigemLcto", "'; drop table LCTOGER; --"}}, {"0/101"}},
             {{{"pDataInicial", ""}, {"pDataFinal", ""}},
              {"0/101", "4/101", "3/" + grande, "2/101", "2/101", "1/101"}},
         }) {
        // The map is sorted by alias, so the trace names the alphabetically first parameter of the
        // case.
        SCOPED_TRACE(c.params.begin()->first + "=" + c.params.begin()->second);
        EXPECT_EQ(Chaves(Rodar(c.params)), c.chaves);
        Processo().Param(c.params.begin()->first).SetValue(std::string());
        // The process is reused, so a value left here would narrow the next case too. The period
        // and the company come back through Rodar's defaults.
        for (const auto& [alias, valor] : c.params)
            Processo().Param(alias).SetValue(std::string());
    }
}

// The user's entry filter hides the entries of its origins inside its dates and counts them; an origin is
// compared whole ("C" is not "CB"), and outside its dates an entry of that origin is listed.
TEST_F(ConsultaLctoGerTest, FiltroDeLancamentosAtivoContaOsFiltrados) {
    Lancar({.chave = 1, .data = kMar5LctoGer, .origem = "CB"});
    Ger(1, 1, 101, 3, kMar5LctoGer, "10.00");
    Lancar({.chave = 2, .data = kMar20LctoGer, .origem = "CB"});
    Ger(2, 1, 101, 3, kMar20LctoGer, "20.00");
    Ger(2, -1, 101, 9, kMar20LctoGer, "20.00");
    Lancar({.chave = 3, .data = kMar20LctoGer, .origem = "C"});
    Ger(3, 1, 101, 3, kMar20LctoGer, "30.00");
    // The hidden range begins on 15 March: entry 1 of 5 March shares the origin CB but precedes it
    // and stays listed.
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", "15/03/2026");
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", "31/03/2026");
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "CB");
    EXPECT_EQ(Chaves(Rodar({})), (Textos{"3/101", "1/101"}));
    // The count is of lines, not entries: the hidden entry 2 has a debit and a credit line, hence
    // 2.
    EXPECT_EQ(Processo().TextoStatus(), "Foram encontrados 2 lançamentos (Filtrados: 2)");
}

// A foreign currency without a functional-currency option converts each line at its own date's rate; with
// the option the functional-currency columns and closings are read as they are.
TEST_F(ConsultaLctoGerTest, ModosDeMoeda) {
    Lancar({.chave = 2, .data = kMar5LctoGer});
    Ger(2, 1, 101, 3, kMar5LctoGer, "40.00", "9.00");
    Lancar({.chave = 4, .data = kMar20LctoGer});
    Ger(4, -1, 101, 9, kMar20LctoGer, "15.00", "3.00");
    Zeramento("ZERAMENTOGER", 101, 9, -1, "15.00", kMar31LctoGer);
    Zeramento("ZERAMENTOGERMOEDA", 101, 9, -1, "3.00", kMar31LctoGer);
    // No rate exists for 5 or 31 March, so the latest earlier one applies: 5 from the 1st and 4
    // from the 20th.
    Exec("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (1, '2026-03-01', 5), "
         "(1, '2026-03-20', 4)");
    const auto valores = [&](fw::TnClientDataSet& ds) {
        Textos r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("CHAVELCTOCTB").AsString() + ":" +
                        ds.FieldByName("VALORLCTOGER").AsDecimal().ToString());
        return r;
    };
    // 40 / 5 = 8.00 for the line of 5 March, 15 / 4 = 3.75 for that of 20 March, and 15 / 4 = 3.75
    // for the closing of the 31st.
    EXPECT_EQ(valores(Rodar({{"pCodigoMoeda", "1"}})), (Textos{"0:3.75", "4:3.75", "2:8.00"}));
    // From here the same request reads the stored functional amounts, 3.00, 3.00 and 9.00. They
    // differ from the converted ones on purpose, so the assertion can tell which source was used.
    Exec("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, DATAINICIAL) VALUES "
         "(1, 1, 1, '2026-01-01')");
    EXPECT_EQ(valores(Rodar({{"pCodigoMoeda", "1"}})), (Textos{"0:3.00", "4:3.00", "2:9.00"}));
    // An empty currency returns the original amounts even though the option now exists.
    EXPECT_EQ(valores(Rodar({{"pCodigoMoeda", ""}})), (Textos{"0:15.00", "4:15.00", "2:40.00"}));
}

// Bad input names its item and lists nothing; a company the user may not see is refused.
TEST_F(ConsultaLctoGerTest, EntradaRecusada) {
    Semear();
    struct Caso {
        std::map<std::string, std::string> params;
        std::string item;
    };
    // Each case breaks one rule: a start date after the default end of 31 March, an interval that
    // cannot be parsed, a type outside the plain codes, and more than one company.
    for (const auto& c : std::vector<Caso>{
             {{{"pDataInicial", "01/04/2026"}}, "pDataInicial"},
             {{{"pCodigoCentroCusto", "1..x"}}, "pCodigoCentroCusto"},
             {{{"pTipoLancamento", "LN') or ('1'='1"}}, "pTipoLancamento"},
             {{{"pCodigoEmpresa", "1;2"}}, "pCodigoEmpresa"},
         }) {
        SCOPED_TRACE(c.item);
        try {
            Rodar(c.params);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item) << e.what();
        }
        // Cleared so that the bad value does not cause the next case's refusal, which is expected
        // to name another item.
        for (const auto& [alias, valor] : c.params)
            Processo().Param(alias).SetValue(std::string());
    }
    // A normal run after the refusals still lists the five seeded rows, so the refused texts
    // changed neither the data nor the state of the process.
    EXPECT_EQ(Chaves(Rodar({})).size(), 5u) << "nothing lost";
    sessao.GetUsuario().administrador = false;
    // The user may see company 2, while Rodar asks for company 1 by default.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_THROW(Rodar({}), fw::ESemAcessoEmpresa);
}

// At the row limit the rows go to files, newest first in each: exactly the limit gives one full file and an
// empty list, one more row a second file.
TEST_F(ConsultaLctoGerTest, ExportacaoNoLimiteEAlem) {
    // Five entries on five successive days, one line each, so a key also tells the row's age.
    for (int i = 1; i <= 5; ++i) {
        Lancar({.chave = i, .data = Data(2026, 3, i)});
        Ger(i, 1, 101, 3, Data(2026, 3, i), "10.00");
    }
    struct Caso {
        std::int64_t limite;
        std::vector<Textos> arquivos; // keys of each file's rows
    };
    // With limit 4 the newest row, key 5, sits alone in the second file: the files are filled from
    // the oldest rows onward, and each is then written newest first. With limit 6 nothing is
    // exported.
    for (const auto& c :
         std::vector<Caso>{{5, {{"5", "4", "3", "2", "1"}}}, {4, {{"4", "3", "2", "1"}, {"5"}}}, {6, {}}}) {
        SCOPED_TRACE(c.limite);
        Processo().SetLimiteLinhas(c.limite);
        auto& ds = Rodar({});
        const auto pasta = Processo().PastaExportada();
        if (c.arquivos.empty()) {
            EXPECT_TRUE(pasta.empty());
            // Below the limit the list itself holds the rows and no folder is made, so the file
            // checks are skipped.
            EXPECT_EQ(ds.RecordCount(), 5);
            continue;
        }
        EXPECT_TRUE(ds.IsEmpty());
        EXPECT_EQ(Processo().TextoStatus(), "Nenhum lançamento foi encontrado");
        // rfind with position 0 can match at the start alone, which makes this a test of the
        // prefix; the rest of the folder name is left open.
        EXPECT_EQ(pasta.filename().string().rfind("ConsultaLctoGer_", 0), 0u);
        for (std::size_t n = 0; n < c.arquivos.size(); ++n) {
            // File numbers start at 1 and are padded to four digits, as in exportacao_0001.txt.
            // Binary mode keeps the "\r\n" that the split below looks for.
            std::ifstream arq(pasta / fmt::format("exportacao_{:04}.txt", n + 1), std::ios::binary);
            ASSERT_TRUE(arq) << n;
            std::stringstream texto;
            texto << arq.rdbuf();
            auto linhas = fw::StrToStrArray(texto.str(), "\r\n");
            // A line break after the last row leaves an empty piece at the end of the split, which
            // is not a row.
            if (!linhas.empty() && linhas.back().empty()) linhas.pop_back();
            ASSERT_FALSE(linhas.empty());
            const auto cabecalho = fw::StrToStrArray(linhas.front(), ";");
            // The key column is found by its heading, so the test does not depend on the column
            // order. A missing heading gives an index past the end, and at() below then throws.
            const auto coluna = std::ranges::find(cabecalho, "CHAVELCTOCTB") - cabecalho.begin();
            Textos chaves;
            // Starts at 1 to skip the heading line.
            for (std::size_t i = 1; i < linhas.size(); ++i)
                chaves.push_back(fw::StrToStrArray(linhas[i], ";").at(static_cast<std::size_t>(coluna)));
            EXPECT_EQ(chaves, c.arquivos[n]);
        }
        // No file beyond the expected ones: a limit hit exactly must not leave an empty second
        // file.
        EXPECT_FALSE(
            std::filesystem::exists(pasta / fmt::format("exportacao_{:04}.txt", c.arquivos.size() + 1)));
        const auto msgs = Mensagens();
        // Guards the step back of three from the end just below. Only the last three messages are
        // compared, because the reused process may hold earlier ones.
        ASSERT_GE(msgs.size(), 3u);
        EXPECT_EQ(
            Textos(msgs.end() - 3, msgs.end()),
            (Textos{"1|O volume de dados gerado é muito grande e não poderá ser exibido. Portanto o "
                    "sistema exportou os dados para arquivos.",
                    "5|Arquivos gerados em " + pasta.string(),
                    fmt::format("4|Número de registros exportados: 5 em {} arquivo(s)", c.arquivos.size())}));
        // The folder is real, so it is removed before the next case.
        std::filesystem::remove_all(pasta);
    }
}

// A row opens the browser's split screen on its entry side, with the entry's side account, totals and lines;
// a closing row opens nothing, and without a browser nothing is shown.
TEST_F(ConsultaLctoGerTest, LinhaAbreORateioDoSeuLadoNoNavegador) {
    Semear();
    auto& ds = Rodar({});
    struct Caso {
        std::size_t linha;
        std::vector<std::pair<std::string, std::string>> parametros; // empty: nothing opened
        Textos grade;
    };
    // The first number is the row's position in the March list: 0 is the closing, 1 is entry 4,
    // and 3 and 4 are the debit and credit lines of entry 2. The remaining amount is the entry's
    // 10 less the lines of that side: 10 - 7 = 3.00 and 10 - 40 = -30.00, so it may go negative.
    const std::vector<Caso> casos{
        {0, {}, {}},
        {1,
         {{"pChaveLctoCtb", "4"},
          {"pNaturLctoCTB", "-1"},
          {"pContaCtbCred", "9"},
          {"pValorRestante", "3.00"}},
         {"101:7.00"}},
        {3,
         {{"pChaveLctoCtb", "2"},
          {"pNaturLctoCTB", "1"},
          {"pContaCtbDeb", "3"},
          {"pValorRestante", "-30.00"}},
         {"101:40.00"}},
        {4,
         {{"pChaveLctoCtb", "2"}, {"pNaturLctoCTB", "-1"}, {"pContaCtbCred", "9"}, {"pCodigoEmpresa", "1"}},
         {"101:40.00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        ds.First();
        for (std::size_t i = 0; i < c.linha; ++i)
            ds.Next();
        // Declared outside the block, so the requests outlive the collector. While the collector
        // exists the action behaves as in the browser and its requests are gathered instead of
        // shown.
        std::vector<fw::PedidoAbertura> pedidos;
        {
            fw::ColetorAberturas coletor;
            Processo().FindAction("ActLctoGerCloud")->Execute();
            pedidos = coletor.Retirar();
        }
        if (c.parametros.empty()) {
            // The closing's key is 0, so there is no entry whose split could be opened.
            EXPECT_TRUE(pedidos.empty());
            continue;
        }
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].tipo, fw::PedidoAbertura::Tipo::Processo);
        EXPECT_EQ(pedidos[0].classe, "TVornDPLctoGerCloud");
        // The request names a class and brings a function that fills it. The test does what the
        // browser would: it creates the screen, applies the function and inspects the result.
        auto tela = fw::CriarDMNovo("TVornDPLctoGerCloud");
        pedidos[0].preparar(*tela);
        auto& rateio = dynamic_cast<fw::TnDMPowerParam&>(*tela);
        for (const auto& [alias, valor] : c.parametros)
            EXPECT_EQ(rateio.Param(alias).GetAsString(), valor) << alias;
        Textos grade;
        // The grid must hold the lines of the chosen side alone; entry 2 has 40.00 on both sides,
        // so one line shows that they were not mixed.
        auto& linhas = rateio.Resultado("cdsLctoGer");
        for (linhas.First(); !linhas.Eof(); linhas.Next())
            grade.push_back(linhas.FieldByName("CODIGOCENTROCUSTO").AsString() + ":" +
                            linhas.FieldByName("VALORLCTOGER").AsDecimal().ToString());
        EXPECT_EQ(grade, c.grade);
    }
    // The desktop has no such screen: the row opens nothing there.
    ds.First();
    // Moves to the row of entry 4, which did open a screen above, so the absence of a collector is
    // what makes the difference here.
    ds.Next();
    EXPECT_NO_THROW(Processo().FindAction("ActLctoGerCloud")->Execute());
}

} // namespace
} // namespace vorn
