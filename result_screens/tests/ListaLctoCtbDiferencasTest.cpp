// The difference lists of the working period (by day, user, lot and transaction) over the framework's
// difference module, opening a row's entries in the entry list and running again once it closes, and the
// entry list's own narrowing. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnpqPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Linhas = std::vector<std::string>;

// Company 1, January 2025: entry 1 on 05/01 balances; entry 2 on 06/01 (user 7, lot 3, transaction 9) has no
// credit side.
class ListaLctoCtbDiferencasTest : public ::testing::Test {
protected:
    // Entry 1 names both a debit and a credit account, so its 100 counts on both sides. Entry 2
    // leaves CONTACTBCRED null, so 06/01 has 50 of debit and nothing against it. Entry 1 also
    // carries no user, lot or transaction, and the narrowing cases below count on that.
    void SetUp() override {
        for (const char* sql : {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
                                "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) "
                                "VALUES (1, 1, 'Matriz', 'MTZ')",
                                "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'contador')",
                                "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')",
                                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                "CONTACTBDEB, CONTACTBCRED, "
                                "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) VALUES (1, 1, 1, "
                                "'2025-01-05', 10, 31, 100, "
                                "'LN', 1, 'nf 1')",
                                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                "CONTACTBDEB, VALORLCTOCTB, "
                                "TIPOLANCAMENTO, CODIGOUSUARIO, CODIGOLOTECTB, COMPLHIST, TRANSCTB) VALUES "
                                "(1, 2, 1, '2025-01-06', 10, 50, 'LN', 7, 3, 'sem crédito', 9)"})
            con.ExecuteDirect(sql);
        // January covers both entries. A test that needs another period overwrites these globals
        // before it runs its module.
        Periodo("2025-01-01", "2025-01-31");
    }

    // Writes the company and the period into the session's globals, which the difference lists
    // read when they run, so it has to come before Executar. Dates go in as ISO text. The
    // establishment is stored as "0", and a run under it still gives rows of establishments 1 and
    // 2.
    void Periodo(const char* inicio, const char* fim) {
        auto& globais = sessao.GetGlobais();
        globais.Gravar("gCodigoEmpresaAtiva", "1");
        globais.Gravar("gCodigoEstabAtiva", "0");
        globais.Gravar("gDATALCTOCTB_MAIORIGUAL", inicio);
        globais.Gravar("gDATALCTOCTB_MENORIGUAL", fim);
    }

    // Turns a dataset into comparable text, one string per row with the fields joined by a bar and
    // a null field giving empty text. It walks the dataset to the end and leaves the cursor there,
    // so a caller that then acts on a row must position it again. The bar is added only once the
    // row's text holds something.
    static Linhas LinhasDe(fw::TnClientDataSet& ds, const std::vector<const char*>& campos) {
        Linhas r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string l;
            for (const char* campo : campos) {
                const auto& f = ds.FieldByName(campo);
                l += (l.empty() ? "" : "|") + (f.IsNull() ? std::string() : f.AsString());
            }
            r.push_back(l);
        }
        return r;
    }

    // The order of these members matters: the session takes its connection from the database, the
    // scope is built on the session and con refers to the session's connection. They are destroyed
    // in reverse, so nothing outlives what it depends on.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Each list shows the unbalanced day; its row opens that day's entries, narrowed by the row's user or lot,
// and once the entry list closes the list runs again: the day corrected meanwhile is gone.
TEST_F(ListaLctoCtbDiferencasTest, ListsOpenTheDayAndRunAgain) {
    // grupo is the field that must be filled in the list's row; titulo is the caption the entry
    // list must show when opened from that row.
    struct Caso {
        const char* classe;
        const char* grupo;
        std::string titulo;
    };
    // All four classes meet the same unbalanced entry 2, so the 7, 3 and 9 in the titles are its
    // own user, lot and transaction. The list by day adds nothing after the date.
    const std::vector<Caso> casos{
        {"TVornDPDiferencaLctoCtb", "DATASALDO", "Lançamentos Contábeis do dia 06/01/2025"},
        {"TVornDPDiferencaUsuario", "CODIGOUSUARIO", "Lançamentos Contábeis do dia 06/01/2025 - Usuário: 7"},
        {"TVornDPDiferencaLote", "CODIGOLOTECTB", "Lançamentos Contábeis do dia 06/01/2025 - Lote: 3"},
        {"TVornDPDiferencaTransacao", "TRANSCTB", "Lançamentos Contábeis do dia 06/01/2025 - Transação: 9"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        // The modal script of the previous pass gave entry 2 a credit account. Without this reset
        // the second list would find no difference and the count of one row below would fail.
        con.ExecuteDirect("UPDATE LCTOCTB SET CONTACTBCRED = NULL WHERE CHAVELCTOCTB = 2");
        auto dm = fw::CriarDMNovo(caso.classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Executar();
        // A reference into the module held by dm. It is read again after the action, when the
        // second run has replaced its rows.
        auto& ds = p.Resultado("nClientDataSet");
        ASSERT_EQ(ds.RecordCount(), 1);
        ds.First();
        // Normalized drops the trailing zeros, so the text is "50" here, while the field's own
        // text in other tests is "50.00".
        EXPECT_EQ(ds.FieldByName("DIFERENCA").AsDecimal().Normalized().ToString(), "50");
        EXPECT_FALSE(ds.FieldByName(caso.grupo).IsNull());
        std::vector<std::string> vistos;
        // The script stands in for the user while the entry list is open, so it runs inside
        // ExecutarAction below. It reads the open list, then corrects entry 2 before the form
        // closes. A failed ASSERT in it leaves only the lambda, not the test.
        sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
            auto* aberta = sessao.Servico<fw::Instancias>().FindGlobalDataModule("TVornDPListaLctoCtb");
            ASSERT_NE(aberta, nullptr);
            auto& lista = dynamic_cast<fw::TnDMPowerParam&>(*aberta);
            vistos.push_back(lista.Painel().Caption());
            for (const auto& l :
                 LinhasDe(lista.Resultado("nClientDataSet"), {"CHAVELCTOCTB", "HISTORICO", "NOMEUSUARIO"}))
                vistos.push_back(l);
            // Corrected while the entries are open.
            con.ExecuteDirect("UPDATE LCTOCTB SET CONTACTBCRED = 31 WHERE CHAVELCTOCTB = 2");
        });
        // Returns only after the script has run and the list has been executed again, so both can
        // be checked straight after it.
        ASSERT_TRUE(p.ExecutarAction("actDiferenca"));
        // The caption comes first and the rows follow. Comparing the whole vector also proves that
        // the form opened once and that entry 1, of another day, was not listed.
        EXPECT_EQ(vistos, (std::vector<std::string>{caso.titulo, "2|sem crédito|contador"}));
        // Entry 2 now has accounts 10 and 31, so its 50 stands on both sides: 50 - 50 = 0 and the
        // day drops out.
        EXPECT_TRUE(ds.IsEmpty());
        // The script captures this pass's locals by reference, so it is removed before they go out
        // of scope.
        sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal({});
        // An empty list opens nothing.
        EXPECT_TRUE(p.ExecutarAction("actDiferenca"));
    }
}

// A day that balances across establishments differs per establishment only where the company closes its
// debits and credits per establishment; there a row's entries are its establishment's.
TEST_F(ListaLctoCtbDiferencasTest, ClosingPerEstablishment) {
    // Establishment 2 credits 50 on the day establishment 1 debits 50. The company nets to 0, but
    // each establishment alone is off by 50. CONTROLAFECHAM starts at 1, which compares the
    // company as a whole.
    for (const char* sql :
         {"INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'Filial', "
          "'FIL')",
          "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBCRED, "
          "VALORLCTOCTB, "
          "TIPOLANCAMENTO, COMPLHIST) VALUES (1, 3, 2, '2025-01-06', 31, 50, 'LN', 'crédito na filial')",
          "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, CONTROLAFECHAM) "
          "VALUES "
          "(1, '2025-01-01', '2025-12-31', 1)"})
        con.ExecuteDirect(sql);
    auto dm = fw::CriarDMNovo("TVornDPDiferencaLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    auto& ds = p.Resultado("nClientDataSet");
    EXPECT_TRUE(ds.IsEmpty());

    // Only the setting changes; the entries stay the same. The same module runs again, so the
    // setting must be read on each run and not kept from the first.
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET CONTROLAFECHAM = 2");
    p.Executar();
    // The difference is debit less credit: establishment 1 gives 50 - 0 = 50.00 and establishment
    // 2 gives 0 - 50 = -50.00.
    EXPECT_EQ(LinhasDe(ds, {"CODIGOESTAB", "DIFERENCA"}), (Linhas{"1|50.00", "2|-50.00"}));
    std::vector<std::string> vistos;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
        auto& lista = dynamic_cast<fw::TnDMPowerParam&>(
            *sessao.Servico<fw::Instancias>().FindGlobalDataModule("TVornDPListaLctoCtb"));
        vistos.push_back(lista.Painel().Caption());
        for (const auto& l : LinhasDe(lista.Resultado("nClientDataSet"), {"CHAVELCTOCTB", "CODIGOESTAB"}))
            vistos.push_back(l);
    });
    // LinhasDe left the cursor past the last row. First and Next bring it to the second row,
    // establishment 2, which is the row the action opens.
    ds.First();
    ds.Next();
    ASSERT_TRUE(p.ExecutarAction("actDiferenca"));
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal({});
    // Entry 2 has the same date but belongs to establishment 1, so its absence shows that the
    // establishment narrows the list as well as the day.
    EXPECT_EQ(vistos,
              (std::vector<std::string>{"Lançamentos Contábeis do dia 06/01/2025 e Filial 2", "3|2"}));
}

// Having no entries in the period is not an error: the run completes with an empty result and
// leaves a message in the module's message control.
TEST_F(ListaLctoCtbDiferencasTest, EmptyPeriodSaysSo) {
    Periodo("2025-02-01", "2025-02-28");
    auto dm = fw::CriarDMNovo("TVornDPDiferencaLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    EXPECT_TRUE(p.Resultado("nClientDataSet").IsEmpty());
    std::vector<std::string> mensagens;
    // Filhos gives node numbers, and each text is fetched through GetNo. The exact comparison
    // below also rules out a second message.
    for (const int no : p.ControleMensagem().Filhos())
        mensagens.push_back(p.ControleMensagem().GetNo(no).texto);
    EXPECT_EQ(mensagens, (std::vector<std::string>{"Não há diferenças de débito e crédito no período."}));
}

// Without the period's globals (the browser sets the period in the selection only) the selection's period
// counts.
TEST_F(ListaLctoCtbDiferencasTest, PeriodOfTheSelection) {
    // SetUp filled these globals, so they are blanked to leave the selection as the source of the
    // period. The selection takes typed dates, where the globals hold text.
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", "");
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MENORIGUAL", "");
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2025, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2025, 1, 31)));
    auto dm = fw::CriarDMNovo("TVornDPDiferencaLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    EXPECT_EQ(LinhasDe(p.Resultado("nClientDataSet"), {"DIFERENCA"}), (Linhas{"50.00"}));
}

// The entry list narrowed by each of its parameters.
TEST_F(ListaLctoCtbDiferencasTest, EntryListNarrowing) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> textos;
        Linhas linhas;
    };
    // Dates are given as day/month/year text. HISTORICO joins the history's description and the
    // complement, "Venda" and "nf 1" giving "Venda nf 1"; entry 2 has no history code and shows
    // its complement alone. An unknown login must give no rows rather than drop the filter, and
    // lot 3 finds nothing on 05/01 because entry 1 has no lot.
    const std::vector<Caso> casos{
        {"the day", {{"pDataSaldo", "05/01/2025"}}, {"1|Venda nf 1"}},
        {"a login", {{"pDataSaldo", "06/01/2025"}, {"pLoginUsuario", "contador"}}, {"2|sem crédito"}},
        {"a login nobody has", {{"pDataSaldo", "06/01/2025"}, {"pLoginUsuario", "ninguem"}}, {}},
        {"a user code", {{"pDataSaldo", "06/01/2025"}, {"pCodigoUsuario", "8"}}, {}},
        {"a lot", {{"pDataSaldo", "05/01/2025"}, {"pCodigoLoteCtb", "3"}}, {}},
        {"a transaction", {{"pDataSaldo", "06/01/2025"}, {"pTransacao", "9"}}, {"2|sem crédito"}},
        {"another transaction", {{"pDataSaldo", "06/01/2025"}, {"pTransacao", "8"}}, {}},
        {"an establishment of 0 means all",
         {{"pDataSaldo", "05/01/2025"}, {"pCodigoEstab", "0"}},
         {"1|Venda nf 1"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new module for each case keeps one case's parameters from narrowing the next.
        auto dm = fw::CriarDMNovo("TVornDPListaLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Copied because the cases are const; the company is then added to each.
        auto textos = caso.textos;
        textos.emplace_back("pCodigoEmpresa", "1");
        p.AplicarTextos(textos);
        p.Executar();
        // Every row, two-sided ones too.
        ASSERT_TRUE(p.ExecutarAction("actFiltrarLctos"));
        EXPECT_EQ(LinhasDe(p.Resultado("nClientDataSet"), {"CHAVELCTOCTB", "HISTORICO"}), caso.linhas);
    }
}

// Totals count every row loaded, a two-sided entry on both sides: a balanced day nets to 0,00 and one-sided
// rows to their net. The list shows only one-sided rows until "Filtrar Lcto" is switched off; the menu's
// instance lists nothing until it is run.
TEST_F(ListaLctoCtbDiferencasTest, EntryListTotalsAndOneSidedFilter) {
    // A credit-only row for user 7 on 06/01, so that day has 50 of debit and 20.10 of credit: 50 -
    // 20.10 = 29.90.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBCRED, "
        "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOUSUARIO) VALUES (1, 3, 1, '2025-01-06', 31, 20.10, 'LN', "
        "7)");
    // Dated today because the first case gives no day and expects today's entries. Both accounts
    // are set, so its 7.5 counts on each side.
    con.ExecuteDirect(
        fmt::format("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 4, 1, '{}', "
                    "10, 31, 7.5, 'LN')",
                    Data::Hoje().ToISO()));
    // visiveis holds the keys shown while the one-sided filter is on. totais holds the row count,
    // debit, credit and difference, in the order the aliases are read below.
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> textos;
        Linhas visiveis;
        std::vector<std::string> totais;
    };
    // A balanced day shows no rows and still totals 1 row of 100,00 on each side. In the last case
    // user 99 matches no entry, so rows 2 and 3 appear only because the login decides.
    const std::vector<Caso> casos{
        {"today's entries by company alone", {}, {}, {"1", "7,50", "7,50", "0,00"}},
        {"a balanced day", {{"pDataSaldo", "05/01/2025"}}, {}, {"1", "100,00", "100,00", "0,00"}},
        {"one-sided rows give their net",
         {{"pDataSaldo", "06/01/2025"}},
         {"2", "3"},
         {"2", "50,00", "20,10", "29,90"}},
        {"the login wins over the user code",
         {{"pDataSaldo", "06/01/2025"}, {"pCodigoUsuario", "99"}, {"pLoginUsuario", "contador"}},
         {"2", "3"},
         {"2", "50,00", "20,10", "29,90"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto dm = fw::CriarDMNovo("TVornDPListaLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        EXPECT_TRUE(p.Resultado("nClientDataSet").IsEmpty());
        auto textos = caso.textos;
        textos.emplace_back("pCodigoEmpresa", "1");
        p.AplicarTextos(textos);
        p.Executar();
        auto& ds = p.Resultado("nClientDataSet");
        EXPECT_EQ(LinhasDe(ds, {"CHAVELCTOCTB"}), caso.visiveis);
        auto& total = p.Componente<fw::TnpqPowerParam>("npqPowerParamTotal");
        std::vector<std::string> totais;
        for (const char* alias : {"pTotalLcto", "pTotalDeb", "pTotalCred", "pDiferenca"})
            totais.push_back(total.Param(alias).GetAsString());
        EXPECT_EQ(totais, caso.totais);
        // Switched off, every row loaded shows; the totals stay.
        ASSERT_TRUE(p.ExecutarAction("actFiltrarLctos"));
        // The first total is the number of rows loaded, so it is also the row count expected
        // without the filter: the balanced day goes from 0 visible rows to 1.
        EXPECT_EQ(ds.RecordCount(), std::stoll(caso.totais[0]));
        EXPECT_EQ(total.Param("pDiferenca").GetAsString(), caso.totais[3]);
    }
}

} // namespace
} // namespace vorn
