// The journal-entry consultation over a small fixture: each criterion alone, zero values never listed, the
// user's entry filter counted, literal complements, two companies, currency conversion at each entry's date,
// the functional currency with its closing entries, and the row commands (open, edit, delete, new entry)
// round-tripping through the entry screen. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/consultations/VornDPConsultaLcto_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using TextosPainel = std::vector<std::pair<std::string, std::string>>;
using Chaves = std::vector<std::int64_t>;

// Company 1 (establishments 1 MTZ and 2 FIL), company 2; user 7 MARIA; history 1 "Venda".
//   1  05/01/2025 estab 1  10 x 31   100.00 CB  hist 1 "o'brien pago" user 7  NF-1 LN trans 5 lot 3
//   2  10/01/2025 estab 2  11 x 31   500.00 FI  "parcela 500"         no user      LS
//   3  03/02/2025 estab 1  31 x 10    50.00 CB  "desconto 50%"        user 7       LF
//   4  15/01/2025 estab 1  10 x 11     0.00 CB                        user 7       LN
//   5  20/02/2025 estab 1  10 x 31    75.00 IP                        user 7       LN programmed 2
//   6  05/01/2025 company 2           999.00 CB
class ConsultaLctoTest : public ::testing::Test {
protected:
    // Parent rows go in before the entries that point at them. Account 1 has classification '1',
    // and accounts 10 and 11 sit under it as 1.1.01 and 1.1.02, while 31 belongs to the separate
    // branch 3.1.01. The synthetic account case depends on that layout, so a change in
    // CLASSIFCONTA changes which entries it expects.
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
              "'Matriz', "
              "'MTZ'), (1, 2, 'Filial', 'FIL'), (2, 1, 'Matriz', 'B1')",
              "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'MARIA')",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 1, '1', 1, 'Ativo'), (1, 10, '1.1.01', 2, 'Caixa'), (1, 11, '1.1.02', 2, 'Banco'), "
              "(1, 31, '3.1.01', 2, 'Receita'), (2, 10, '1.1.01', 2, 'Caixa'), (2, 31, '3.1.01', 2, "
              "'Receita')"})
            con.ExecuteDirect(sql);
        Lcto(1, 1, "2025-01-05", 1, 10, 31, "100.00", "CB", Variant(1), "o'brien pago", Variant(7), "LN");
        // Lcto() has no arguments for the document, transaction and lot, so the entries that need
        // them are completed by an UPDATE after the insert.
        con.ExecuteDirect("UPDATE LCTOCTB SET NUMERODCTO = 'NF-1', TRANSCTB = 5, CODIGOLOTECTB = 3 WHERE "
                          "CHAVELCTOCTB = 1");
        Lcto(1, 2, "2025-01-10", 2, 11, 31, "500.00", "FI", {}, "parcela 500", {}, "LS");
        // An explicit 0, not a missing value: the row test expects this stored zero to come back
        // as a null TRANSCTB.
        con.ExecuteDirect("UPDATE LCTOCTB SET TRANSCTB = 0 WHERE CHAVELCTOCTB = 2");
        Lcto(1, 3, "2025-02-03", 1, 31, 10, "50.00", "CB", {}, "desconto 50%", Variant(7), "LF");
        // Entry 4 matches the January dates, user 7 and account 11, so its zero value alone keeps
        // it out of those lists. Giving it an amount would change the expected keys of many cases.
        Lcto(1, 4, "2025-01-15", 1, 10, 11, "0.00", "CB", {}, "", Variant(7), "LN");
        Lcto(1, 5, "2025-02-20", 1, 10, 31, "75.00", "IP", {}, "", Variant(7), "LN");
        con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOLCTOPROG = 2 WHERE CHAVELCTOCTB = 5");
        // Same date, accounts and user as entry 1, but in company 2. If a criterion stopped being
        // limited to the company, key 6 would turn up in the lists of company 1.
        Lcto(2, 6, "2025-01-05", 1, 10, 31, "999.00", "CB", {}, "", Variant(7), "LN");
    }

    // Inserts one entry through bound parameters, so an apostrophe as in "o'brien" needs no
    // escaping. A default Variant for history or user means the entry has none, whereas the
    // complement is always bound as text, even when empty. Dates here are written year first and
    // amounts with a point, unlike the panel texts, which use 05/01/2025 and 75,00.
    void Lcto(int empresa, std::int64_t chave, const char* data, int estab, std::int64_t deb,
              std::int64_t cred, const char* valor, const char* origem, Variant historico,
              const char* complemento, Variant usuario, const char* tipo) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
            "CODIGOUSUARIO) VALUES (:pEmpresa, :pChave, :pEstab, :pData, :pDeb, :pCred, :pValor, :pTipo, "
            ":pOrigem, :pHist, :pCompl, :pUsuario)",
            {Variant(empresa), Variant(chave), Variant(estab), Variant(Data::Parse(data)), Variant(deb),
             Variant(cred), Variant(Decimal::Parse(valor)), Variant(std::string(tipo)),
             Variant(std::string(origem)), historico, Variant(std::string(complemento)), usuario});
    }

    // Builds a new module, fills its panel and runs it, so nothing set for one case carries over
    // to the next except what lives in the session. Company 1 is put first and the extra texts
    // after it: a case that passes pCodigoEmpresa itself counts on the later text replacing the
    // earlier one. Errors from either filling or running leave through this method. Callers hold
    // the returned module for as long as they read its rows.
    auto Consulta(const TextosPainel& extra) {
        auto dm = fw::CriarDMNovo("TVornDPConsultaLcto");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        TextosPainel textos{{"pCodigoEmpresa", "1"}};
        textos.insert(textos.end(), extra.begin(), extra.end());
        p.AplicarTextos(textos);
        p.Executar();
        return dm;
    }

    // The cast is to a reference, so a module of another type throws std::bad_cast instead of
    // yielding a null pointer.
    static fw::TnClientDataSet& Linhas(fw::TnDM& dm) {
        return dynamic_cast<fw::TnDMPowerParam&>(dm).Resultado("nClientDataSetMem");
    }

    // The keys listed, in the result's order (date, key).
    Chaves Rodar(const TextosPainel& extra) {
        // The module stays in a local variable until the loop ends, because ds is only a reference
        // obtained from it.
        auto dm = Consulta(extra);
        auto& ds = Linhas(*dm);
        Chaves r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("CHAVELCTOCTB").AsInt64());
        return r;
    }

    // The order of these members matters: the session is built on the connection the database
    // hands out, the scope on the session, and con refers to the session's own connection.
    // Construction follows this order and destruction reverses it, so the database outlives its
    // users.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Compares whole key vectors, so both the selection and the order are checked. With no criterion
// the result is 1, 2, 3, 5, which follows the dates 05/01, 10/01, 03/02 and 20/02.
TEST_F(ConsultaLctoTest, EachCriterionSelectsItsEntries) {
    struct Caso {
        const char* nome;
        TextosPainel textos;
        Chaves chaves;
    };
    // Several expectations turn on a boundary. The minimum and maximum of 75,00 both include entry
    // 5, worth exactly 75. An account matches on either side: in 11..31, entry 1 debits 10 but
    // credits 31, so it is listed. As a wildcard, the percent sign in "50%" would also bring in
    // "parcela 500", and the underscore in "5_0" would match that same text, so the results {3}
    // and {} prove that both are read literally.
    const std::vector<Caso> casos{
        {"nothing chosen: every non-zero entry of the company", {}, {1, 2, 3, 5}},
        {"dates", {{"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/01/2025"}}, {1, 2}},
        {"first date alone", {{"pDataInicial", "01/02/2025"}}, {3, 5}},
        {"analytic account", {{"pContaCtb", "11"}}, {2}},
        {"synthetic account covers its analytic ones", {{"pContaCtb", "1"}}, {1, 2, 3, 5}},
        {"account range", {{"pContaCtb", "11..31"}}, {1, 2, 3, 5}},
        {"establishment", {{"pCodigoEstab", "2"}}, {2}},
        {"minimum value", {{"pValorMin", "75,00"}}, {1, 2, 5}},
        {"maximum value", {{"pValorMax", "75,00"}}, {3, 5}},
        {"document, any case", {{"pNumDocumento", "nf-1"}}, {1}},
        {"user", {{"pCodigoUsuario", "7"}}, {1, 3, 5}},
        {"history", {{"pCodigoHistCtb", "1"}}, {1}},
        {"origins", {{"pCodigoOrigLctoCtb", "cb;IP"}}, {1, 3, 5}},
        {"lot", {{"pCodigoLoteCtb", "3"}}, {1}},
        {"keys", {{"pChaveInicial", "2"}, {"pChaveFinal", "3"}}, {2, 3}},
        {"transactions", {{"pTransCtbInicial", "5"}, {"pTransCtbFinal", "5"}}, {1}},
        {"programmed entry", {{"pCodigoLctoPadrao", "2"}}, {5}},
        {"complement, any case", {{"pComplementoHist", "O'BRIEN"}}, {1}},
        {"complement with a percent sign taken literally", {{"pComplementoHist", "50%"}}, {3}},
        {"complement with an underscore taken literally", {{"pComplementoHist", "5_0"}}, {}},
        {"complement digits", {{"pComplementoHist", "500"}}, {2}},
        {"entry types", {{"pTipoLancamento", "LS;LF"}}, {2, 3}},
        {"two companies chosen find nothing", {{"pCodigoEmpresa", "1;2"}}, {}},
        {"the other company", {{"pCodigoEmpresa", "2"}}, {6}},
    };
    // EXPECT lets the remaining cases run after a failure, and the trace adds the case's name to
    // the failure message.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Rodar(caso.textos), caso.chaves);
    }
}

TEST_F(ConsultaLctoTest, RowsCarryNamesHistoryAndCounts) {
    auto dm = Consulta({{"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/01/2025"}});
    auto& ds = Linhas(*dm);
    // January holds entries 1, 2 and 4, and the zero value of entry 4 brings the count to two. The
    // assertion stops the test here, since the reads below need both rows.
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOMEUSUARIO").AsString(), "MARIA");
    EXPECT_EQ(ds.FieldByName("APELIDOESTAB").AsString(), "MTZ");
    // HISTORICO joins the description of history 1 with the entry's complement, giving "Venda
    // o'brien pago". Entry 2, without a history code, shows its complement alone.
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), fw::MontarHist("Venda", "o'brien pago"));
    EXPECT_EQ(ds.FieldByName("TRANSCTB").AsInt64(), 5);
    EXPECT_EQ(ds.FieldByName("NUMERODCTO").AsString(), "NF-1");
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInt64(), 1);
    ds.Next();
    // No user, transaction 0 and no history.
    EXPECT_EQ(ds.FieldByName("NOMEUSUARIO").AsString(), "Desconhecido");
    EXPECT_TRUE(ds.FieldByName("TRANSCTB").IsNull());
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "parcela 500");
    EXPECT_EQ(ds.FieldByName("APELIDOESTAB").AsString(), "FIL");
    // The count is read from the last child of the message tree because other notices, such as a
    // missing exchange rate, come before it. The list must not be empty for back() to be valid.
    EXPECT_EQ(dynamic_cast<fw::TnDMPowerParam&>(*dm)
                  .ControleMensagem()
                  .GetNo(dynamic_cast<fw::TnDMPowerParam&>(*dm).ControleMensagem().Filhos().back())
                  .texto,
              "Foram encontrados 2 lançamentos");
    // Not an IFRS company: the entry type stays hidden.
    EXPECT_FALSE(ds.FieldByName("TIPOLANCAMENTO").Visible());
}

// The filter comes from the session's globals and not from the panel, so it has to be stored
// before the consultation runs. Its dates and its origin codes work together: an entry is left out
// only when it matches both.
TEST_F(ConsultaLctoTest, EntryFilterLeavesOutAndCounts) {
    // Origins CB and ZZ over January: entry 1 is left out, February's CB entry 3 stays.
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", "01/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", "31/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "CB;ZZ");
    auto dm = Consulta({});
    auto& p = dynamic_cast<TVornDPConsultaLcto&>(*dm);
    // Entry 4 is also a CB entry of January, but its value is zero and it is not counted as
    // filtered. The four entries with a value therefore split into three listed and one filtered.
    EXPECT_EQ(p.LctoCtbFiltrado(), 1);
    EXPECT_EQ(p.TextoStatus(), "Foram encontrados 3 lançamentos (Filtrados: 1)");
    Chaves r;
    auto& ds = Linhas(*dm);
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back(ds.FieldByName("CHAVELCTOCTB").AsInt64());
    EXPECT_EQ(r, (Chaves{2, 3, 5}));
    // An origin code is matched whole: "C" hides nothing.
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "C");
    // The January dates are still stored at this point, so only the origin code differs from the
    // run above.
    EXPECT_EQ(Rodar({}), (Chaves{1, 2, 3, 5}));
}

// A refusal may come while the texts are applied or while the query runs, and Consulta() covers
// both. The exception has to carry the name of the parameter at fault. Any type other than EnParam
// is not caught here and fails the test.
TEST_F(ConsultaLctoTest, RefusedInputNamesItsParameter) {
    struct Caso {
        const char* nome;
        TextosPainel textos;
        const char* item;
        const char* mensagem;
    };
    // A null message means that only the parameter name is checked and the wording is left open.
    const std::vector<Caso> casos{
        {"no account found", {{"pContaCtb", "999"}}, "pContaCtb", "Nenhuma conta contábil foi encontrada!"},
        {"account text outside the grammar", {{"pContaCtb", "1..x"}}, "pContaCtb", nullptr},
        {"establishment text outside the grammar", {{"pCodigoEstab", "1 or 1=1"}}, "pCodigoEstab", nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            Consulta(caso.textos);
            ADD_FAILURE() << "accepted";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), caso.item);
            if (caso.mensagem) {
                // what() returns a C string, so the text is compared here and not the pointers.
                EXPECT_STREQ(e.what(), caso.mensagem);
            }
        }
    }
    // The refused run left the entries as they were.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = 1"), 5);
}

// Dollar (2) quoted 5.00 on 05/01 and 4.00 from 10/01: each entry converts at its own date.
TEST_F(ConsultaLctoTest, ValuesConvertAtTheEntryDate) {
    con.ExecuteDirect("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Dólar', 1)");
    con.ExecuteDirect("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (2, '2025-01-05', "
                      "5), (2, '2025-01-10', 4)");
    // Entry 1 gives 100 / 5 = 20 and entry 2 gives 500 / 4 = 125. A single rate for the whole run
    // would get one of the two wrong.
    auto dm = Consulta({{"pDataFinal", "31/01/2025"}, {"pCodigoMoeda", "2"}});
    auto& ds = Linhas(*dm);
    std::vector<std::string> valores;
    for (ds.First(); !ds.Eof(); ds.Next())
        valores.push_back(ds.FieldByName("VALORLCTOCTB").AsDecimal().Normalized().ToString());
    // Normalized() drops trailing zeros, so the comparison does not depend on the number of
    // decimals the conversion leaves.
    EXPECT_EQ(valores, (std::vector<std::string>{"20", "125"}));
}

// Establishment 1 keeps its books in dollars from 2025: values come from the entries' dollar amounts, and
// the closing entries in dollars are listed as origin ZZ unless the origins chosen leave ZZ out.
TEST_F(ConsultaLctoTest, FunctionalCurrencyListsClosingEntries) {
    con.ExecuteDirect("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Dólar', 1)");
    con.ExecuteDirect(
        "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) "
        "VALUES (1, 1, '2025-01-01', 2)");
    // Gives every entry of company 1 a dollar amount, including entry 2 of establishment 2, where
    // 500 / 5 = 100. That establishment has no functional currency, so the stored 100 must not
    // appear when entry 2 is read at the end of the test. No exchange rate is inserted in this
    // test.
    con.ExecuteDirect("UPDATE LCTOCTB SET VALORLCTOMOEDA = VALORLCTOCTB / 5 WHERE CODIGOEMPRESA = 1");
    // Closing entry 900 is dated 31/01, between entry 2 on 10/01 and entry 3 on 03/02, which is
    // why the merged list reads 1, 2, 900, 3, 5. It lives in its own table, so it reaches the
    // result only by being merged with the ordinary entries.
    con.ExecuteDirect(
        "INSERT INTO ZERAMENTOCTBMOEDA (CODIGOEMPRESA, CODIGOESTAB, SEQUENCIA, CHAVEZERAMENTO, "
        "DATAZERAMENTO, "
        "CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOUSUARIO, "
        "TRANSCTBMOEDA) VALUES (1, 1, 1, 900, '2025-01-31', 31, 10, 33, 'LN', 1, 'encerramento', 7, 0)");
    struct Caso {
        const char* nome;
        TextosPainel textos;
        Chaves chaves;
    };
    // A closing entry takes part in the origin criterion as ZZ and in the complement criterion
    // through its own text, in any case. Choosing a lot leaves it out altogether.
    const std::vector<Caso> casos{
        {"every origin", {{"pCodigoMoeda", "2"}}, {1, 2, 900, 3, 5}},
        {"origin IP alone: no closing entries", {{"pCodigoMoeda", "2"}, {"pCodigoOrigLctoCtb", "IP"}}, {5}},
        {"origins IP and ZZ", {{"pCodigoMoeda", "2"}, {"pCodigoOrigLctoCtb", "IP;ZZ"}}, {900, 5}},
        {"a lot chosen: no closing entries", {{"pCodigoMoeda", "2"}, {"pCodigoLoteCtb", "3"}}, {1}},
        {"complement", {{"pCodigoMoeda", "2"}, {"pComplementoHist", "ENCERRA"}}, {900}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Rodar(caso.textos), caso.chaves);
    }
    auto dm = Consulta({{"pCodigoMoeda", "2"}, {"pCodigoOrigLctoCtb", "ZZ"}});
    auto& ds = Linhas(*dm);
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), "ZZ");
    // The 33 is the stored VALORZERAMENTO, already in dollars, so it is shown without conversion.
    EXPECT_EQ(ds.FieldByName("VALORLCTOCTB").AsDecimal().Normalized().ToString(), "33");
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), fw::MontarHist("Venda", "encerramento"));
    EXPECT_EQ(ds.FieldByName("NOMEUSUARIO").AsString(), "MARIA");
    EXPECT_TRUE(ds.FieldByName("TRANSCTB").IsNull());
    // The filter hides the closing entries through ZZ.
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", "01/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", "31/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "ZZ");
    // Entry 900 falls on the last day of the filter's dates and is still hidden, so the final date
    // is inclusive.
    EXPECT_EQ(Rodar({{"pCodigoMoeda", "2"}}), (Chaves{1, 2, 3, 5}));
    // Establishment 2 has no option: its reais are converted, and without a rate the run says so.
    dm = Consulta({{"pCodigoMoeda", "2"}, {"pCodigoEstab", "2"}});
    // ds still refers to the rows of the earlier module, so from here on the rows are fetched
    // again from the new one.
    ASSERT_EQ(Linhas(*dm).RecordCount(), 1);
    Linhas(*dm).First();
    // Entry 2 stays in the list although its converted value is 0: leaving out zero values goes by
    // the amount in reais, here 500, and not by the value shown.
    EXPECT_EQ(Linhas(*dm).FieldByName("VALORLCTOCTB").AsDecimal().Normalized().ToString(), "0");
    auto& mensagens = dynamic_cast<fw::TnDMPowerParam&>(*dm).ControleMensagem();
    std::vector<std::string> textos;
    for (const int no : mensagens.Filhos())
        textos.push_back(mensagens.GetNo(no).texto);
    // The missing rate is reported before the count, and the exact comparison also rules out any
    // further message.
    EXPECT_EQ(textos,
              (std::vector<std::string>{"Não há cotação da moeda 2 na data de algum lançamento: o valor "
                                        "desses lançamentos aparece zerado.",
                                        "Foram encontrados 1 lançamentos"}));
}

// Printing: nothing for an empty result, nothing on "Cancelar", else the report with the panel's texts and
// the rows, as a page or as text.
TEST_F(ConsultaLctoTest, PrintsTheResult) {
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    // The reference is taken before the pointer is moved into the session. The object itself stays
    // where it is, so answers can still be scripted through it while the session holds it.
    auto& respostas = *dialogos;
    sessao.SetDialogos(std::move(dialogos));
    auto vazio = Consulta({{"pCodigoEstab", "9"}});
    // No answer to the print mode question has been scripted yet, so an empty result has to return
    // before that question matters.
    EXPECT_FALSE(dynamic_cast<TVornDPConsultaLcto&>(*vazio).ImprimirConsulta());

    auto dm = Consulta({{"pDataInicial", "01/01/2025"}, {"pComplementoHist", "o'brien"}});
    auto& p = dynamic_cast<TVornDPConsultaLcto&>(*dm);
    auto& ds = Linhas(*dm);
    ds.Last();
    // The answers are positions in the dialog: 0 gives the page, 1 the text and 2 cancels.
    respostas.Responder("TVornDPConsultaLcto.ModoImpressao", 2);
    EXPECT_FALSE(p.ImprimirConsulta());
    EXPECT_TRUE(ds.Eof() || ds.FieldByName("CHAVELCTOCTB").AsInt64() == 1);

    respostas.Responder("TVornDPConsultaLcto.ModoImpressao", 0);
    const auto pagina = p.ImprimirConsulta();
    // The result is optional, and the lines below dereference it, so an empty one must stop the
    // test.
    ASSERT_TRUE(pagina);
    const auto html = fw::teste::PastaTemporaria::Ler(*pagina);
    EXPECT_NE(html.find("<h1>VornRRConferenciaLanc</h1>"), std::string::npos);
    // The page escapes the apostrophe as &#39;, both in the parameter and in the history, while
    // the text output further down keeps it as typed.
    EXPECT_NE(html.find("<th>pComplementoHist</th><td>o&#39;brien</td>"), std::string::npos);
    // The test never sets pTipoPeriodo, so the report must also print parameters that still hold
    // the value the module gave them.
    EXPECT_NE(html.find("<th>pTipoPeriodo</th><td>1</td>"), std::string::npos);
    EXPECT_NE(html.find("Venda o&#39;brien pago"), std::string::npos);
    // The file remains on disk after printing, so the test removes it.
    std::filesystem::remove(*pagina);

    respostas.Responder("TVornDPConsultaLcto.ModoImpressao", 1);
    const auto csv = p.ImprimirConsulta();
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->extension(), ".csv");
    EXPECT_NE(fw::teste::PastaTemporaria::Ler(*csv).find("Venda o'brien pago"), std::string::npos);
    std::filesystem::remove(*csv);
}

// Minimum and maximum: leaving the minimum proposes an exact-value search, a zero leaves the maximum open.
TEST_F(ConsultaLctoTest, MinimumProposesTheMaximum) {
    auto dm = fw::CriarDMNovo("TVornDPConsultaLcto");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    auto& painel = p.Painel();
    p.Param("pValorMin").SetValue("1000,00");
    painel.ParamExit("pValorMin");
    EXPECT_EQ(p.Param("pValorMax").GetAsString(), "1000,00");
    p.Param("pValorMax").SetValue("0");
    painel.ParamExit("pValorMax");
    // A zero maximum is cleared to an empty text. Kept as 0, it would read as an upper limit and
    // not as an open one.
    EXPECT_EQ(p.Param("pValorMax").GetAsString(), "");
    p.Param("pValorMin").SetValue("0");
    painel.ParamExit("pValorMin");
    // Leaving a zero minimum must not copy the 0 into the maximum, which would undo the open end.
    EXPECT_EQ(p.Param("pValorMax").GetAsString(), "");
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// The row commands over the entry screen: what the user saved or deleted there comes back to the row.
class ConsultaLctoComandosTest : public ::testing::Test {
protected:
    // The entries are dated 10/03/2024, inside both the company's 2024 exercise and the March
    // range put into the session's selection, so dates moved here have to move together.
    void SetUp() override {
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 2, '1.01', 'Caixa'), (1, 2, 2, '1.02', 'Bancos')");
        // Both entries share transaction 7, which is why deleting one of them later brings up a
        // question about the transaction's other entries.
        for (const long long chave : {10LL, 11LL})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO, COMPLHIST, "
                "LCTOCONCILDEB, LCTOCONCILCRED) VALUES (1, :pChave, 1, '2024-03-10', 1, 2, 100, 7, 'LC', "
                "'LN', "
                "'Aluguel', '0', '0')",
                {Variant(chave)});
        // Stored in lower case so that the upper case name expected on the new row can only come
        // from the code under test.
        sessao.GetUsuario().nome = "maria";
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // A plain pointer kept for scripting answers. Ownership passes to the session on the next
        // line, so it must not be deleted here and is valid only while the session keeps these
        // dialogs.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }

    // "key value history" of every row.
    static std::vector<std::string> Linhas(fw::TnClientDataSet& ds) {
        std::vector<std::string> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(fmt::format("{} {} {}", ds.FieldByName("CHAVELCTOCTB").AsInt64(),
                                    ds.FieldByName("VALORLCTOCTB").AsDecimal().Normalized().ToString(),
                                    ds.FieldByName("HISTORICO").AsString()));
        return r;
    }
    static bool IrPara(fw::TnClientDataSet& ds, std::int64_t chave) {
        return ds.Locate("CHAVELCTOCTB", {Variant(chave)});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    // The class name of the entry screen's module, used both to find the open module and to build
    // the key of its delete confirmation.
    const std::string classe = fw::PegarNomeClasseLctoCtb(true);
};

// The cases run in sequence over one module and one dataset, and each starts from the rows the
// previous one left. The 120 saved in the first case is still expected in the last, so they cannot
// be reordered or run alone.
TEST_F(ConsultaLctoComandosTest, RowsFollowTheEntryScreen) {
    auto dm = fw::CriarDMNovo("TVornDPConsultaLcto");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}});
    p.Executar();
    auto& ds = p.Resultado("nClientDataSetMem");
    ASSERT_EQ(Linhas(ds), (std::vector<std::string>{"10 100 Aluguel", "11 100 Aluguel"}));
    const auto apelido = ds.FieldByName("APELIDOESTAB").AsString();
    // The modal script below captures this variable by reference. It is registered once, and each
    // case only swaps the function that plays the user's part.
    std::function<void(fw::TnDMClientDataSet&)> naTela;
    // Runs in place of the user while the entry screen is open. It finds the screen's module by
    // class name and hands it to the current case. A failed assertion leaves only this lambda, not
    // the test.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
        auto* aberto = sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe);
        ASSERT_NE(aberto, nullptr);
        naTela(dynamic_cast<fw::TnDMClientDataSet&>(*aberto));
    });
    struct Caso {
        const char* nome;
        const char* acao;
        std::int64_t chave;
        std::function<void(fw::TnDMClientDataSet&)> naTela;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos{
        {"edited: the row takes the saved value and history",
         "ActAbrirCadastro",
         10,
         [](fw::TnDMClientDataSet& lcto) {
             // The screen edits COMPLHIST, while the consultation shows HISTORICO, so the expected
             // row proves that the history text is rebuilt after saving.
             lcto.CDS().Edit();
             lcto.CDS().FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("120.00")));
             lcto.CDS().FieldByName("COMPLHIST").SetValue(Variant("Aluguel de março"));
             lcto.Salvar();
         },
         {"10 120 Aluguel de março", "11 100 Aluguel"}},
        {"new entry cancelled: nothing added",
         "actAbrirNovoLctoCtb",
         11,
         [](fw::TnDMClientDataSet& lcto) { lcto.CDS().Cancel(); },
         {"10 120 Aluguel de março", "11 100 Aluguel"}},
        {"new entry saved: a row more",
         "actAbrirNovoLctoCtb",
         11,
         [](fw::TnDMClientDataSet& lcto) {
             // The screen opens already inserting, and the case sets only the value. The history
             // "Aluguel" comes from the starting row 11, since row 10 reads "Aluguel de março" by
             // now.
             EXPECT_EQ(lcto.CDS().State(), fw::EstadoDataSet::Insert);
             lcto.CDS().FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("40.00")));
             lcto.Salvar();
         },
         // Its key, drawn by the module, sorts it first.
         {"? 40 Aluguel", "10 120 Aluguel de março", "11 100 Aluguel"}},
        {"deleted: the row leaves",
         "ActAbrirCadastro",
         11,
         [&](fw::TnDMClientDataSet& lcto) {
             // Confirms the deletion and then answers the question about transaction 7. With
             // answer 1 only entry 11 goes, and entry 10 of the same transaction stays.
             dialogos_->Responder(classe + ".ConfirmarExclusao", 0);
             dialogos_->Responder("ExcluirLancamentosTransacao", 1);
             lcto.CDS().Delete();
             lcto.Salvar();
         },
         {"? 40 Aluguel", "10 120 Aluguel de março"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        naTela = caso.naTela;
        // Closing the entry screen offers the review of the entries typed.
        dialogos_->Responder("ConferirLctosDigitados", 1);
        // The commands act on the current row, and listing the rows in the previous case moved the
        // cursor to the end.
        ASSERT_TRUE(IrPara(ds, caso.chave));
        ASSERT_TRUE(p.ExecutarAction(caso.acao));
        // Rows whose key is neither 10 nor 11 get a question mark in place of the key: "5 40
        // Aluguel" would become "? 40 Aluguel".
        auto linhas = Linhas(ds);
        // The new entry's key is drawn by the module.
        for (auto& l : linhas)
            if (!l.starts_with("10 ") && !l.starts_with("11 ")) l = "? " + l.substr(l.find(' ') + 1);
        EXPECT_EQ(linhas, caso.linhas);
        // The command must close the entry module once the screen is done. One left open could be
        // found by the next case's script in place of its own.
        EXPECT_EQ(sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe), nullptr);
        // The selection belongs to the session and outlives the command, so a key left in it would
        // still be there for whatever reads the selection next.
        EXPECT_FALSE(sessao.Selecao().TemParam("CHAVELCTOCTB"));
    }
    // The new row names the user in upper case and the starting row's branch.
    ds.First();
    EXPECT_EQ(ds.FieldByName("NOMEUSUARIO").AsString(), "MARIA");
    EXPECT_EQ(ds.FieldByName("APELIDOESTAB").AsString(), apelido);
    // The starting row has origin LC, so the new entry gets its own origin and does not copy that
    // field.
    EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), "CB");
}

} // namespace
} // namespace vorn
