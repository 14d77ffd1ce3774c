// The IFRS values per statement line over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): the
// operation of an edited row in both directions of every sign, the list of a plan's lines with the stored
// values of one company and month, a save of inserts, updates and deletes in one transaction, a failed save
// that writes nothing and keeps the edits, refusals, and the plans the item's lookup offers.

#include "core/statements/plans/VornDPConfigurarValoresIFRS_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using TextosValoresIFRSTest = std::vector<std::pair<std::string, std::string>>;

// Null or empty text becomes a null Variant, so "" stands for a cleared cell and "0" for a typed
// zero. The tests need the two apart: on a line with nothing stored, "0" is an insert and null is
// no change.
fw::Variant ValorIFRSTest(const char* texto) {
    return texto && *texto ? fw::Variant(fw::Decimal::Parse(texto)) : fw::Variant();
}

// Each case is typed value, stored value, expected operation. With nothing stored, a number
// inserts whatever its sign, 0 included. Over a stored value, null or 0 deletes, even when the
// stored one is negative, and another number updates.
TEST(OperacaoValorIFRSTest, OperacaoPelaRegraDeskTopEmTodoModo) {
    using enum TTipoOperacao;
    // "10.00" over "10" expects no operation, so the comparison has to go by number and not by
    // text or scale.
    for (const auto& [valor, original, esperada] :
         std::vector<std::tuple<const char*, const char*, TTipoOperacao>>{
             {nullptr, nullptr, toNenhuma},
             {"10.00", "10", toNenhuma},
             {"10", nullptr, toInserir},
             {"0", nullptr, toInserir},
             {"-5", nullptr, toInserir},
             {"12", "10", toAtualizar},
             {"-3", "10", toAtualizar},
             {nullptr, "10", toDeletar},
             {"0", "10", toDeletar},
             {nullptr, "-5", toDeletar},
             {"0", "-5", toDeletar},
         })
        EXPECT_EQ(OperacaoValorIFRS(ValorIFRSTest(valor), ValorIFRSTest(original)), esperada)
            << (valor ? valor : "-") << " / " << (original ? original : "-");
}

// The framework builds a new fixture object for each test, so the members at the bottom are
// connected before SetUp inserts its rows.
class ValoresIFRSTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int e : {1, 2})
            con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                              {fw::Variant(e), fw::Variant(fmt::format("Empresa {}", e))});
        // Plan 1 receives the four lines below. Plan 3 stays without lines and is named again only
        // by the lookup test.
        for (int plano : {1, 3})
            con.ExecuteDirect(
                "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
                "(:p, 'Plano', '9.9', 1)",
                {fw::Variant(plano)});
        for (const auto& [conta, classif, descr] : std::vector<std::tuple<int, const char*, const char*>>{
                 {10, "1", "Receitas"}, {11, "1.1", "Vendas"}, {12, "1.2", "Serviços"}, {20, "2", "Custos"}})
            con.ExecuteDirect(
                "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
                "TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
                "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, :c, 1, :cl, :d, 1, 1, 2, 1, "
                "1, 1, '0', '0')",
                {fw::Variant(conta), fw::Variant(classif), fw::Variant(descr)});
        // Company 1 in March: lines 11 and 20; line 11 in April too; company 2 in March: line 12.
        for (const auto& [empresa, conta, data, valor] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 11, "2026-03-01", "100.00"},
                                                                         {1, 20, "2026-03-01", "-40.00"},
                                                                         {1, 11, "2026-04-01", "7.00"},
                                                                         {2, 12, "2026-03-01", "5.00"}})
            Inserir(empresa, conta, data, valor);
    }

    // Writes by SQL, past the module under test, which lets the failed-save test use it as the
    // other session. The plan is fixed at 1.
    void Inserir(int empresa, int conta, const char* data, const char* valor) {
        con.ExecuteDirect("INSERT INTO DREIFRSVALOR (CODIGOEMPRESA, CODIGODRE, CONTADRE, DATA, VALOR) VALUES "
                          "(:e, 1, :c, :d, :v)",
                          {fw::Variant(empresa), fw::Variant(conta), fw::Variant(fw::Data::Parse(data)),
                           ValorIFRSTest(valor)});
    }

    // "empresa conta data valor" of every stored row.
    std::set<std::string> Gravados() {
        // A set, because the query has no ORDER BY and the row order is not part of what the tests
        // check.
        std::set<std::string> r;
        // No filter by company or month: a save that touched a row of company 2 or of April would
        // show up in the comparison. Rescale(2) gives both databases the same text for the same
        // value.
        const auto rs = fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CONTADRE, DATA, VALOR FROM DREIFRSVALOR");
        for (const auto& l : rs->Linhas())
            r.insert(fmt::format("{} {} {} {}", l[0].AsInt(), l[1].AsInt(), l[2].AsData().ToISO(),
                                 l[3].AsDecimal().Rescale(2).ToString()));
        return r;
    }

    // The fixture's dm_ holds the module, so the returned reference is good only until the next
    // Abrir replaces it or the test ends.
    TVornDPConfigurarValoresIFRS& Abrir(TextosValoresIFRSTest textos = {{"pCodigoEmpresa", "1"},
                                                                        {"pTipoPlano", "1"},
                                                                        {"pPeriodo", "03/2026"}}) {
        dm_ = fw::CriarDMNovo("TVornDPConfigurarValoresIFRS");
        auto& p = dynamic_cast<TVornDPConfigurarValoresIFRS&>(*dm_);
        p.AplicarTextos(textos);
        p.Executar();
        return p;
    }

    // "conta valor operacao" per row, in the grid's order.
    static std::vector<std::string> Linhas(TVornDPConfigurarValoresIFRS& p) {
        // The walk moves the grid's own cursor to the end. Code that needs a given row afterwards
        // has to locate it again, as Digitar does.
        std::vector<std::string> r;
        auto& ds = p.Grade();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // A null prints as "-" and a zero as "0.00", so "10 - 0" and "10 0.00 1" are different
            // states. The last number is the operation: 0 none, 1 insert, 2 update, 3 delete.
            const auto& v = ds.FieldByName("Valor");
            r.push_back(fmt::format("{} {} {}", ds.FieldByName("ContaDRE").AsString(),
                                    v.IsNull() ? "-" : v.AsDecimal().Rescale(2).ToString(),
                                    ds.FieldByName("Operacao").AsInteger()));
        }
        return r;
    }

    // ASSERT_TRUE needs a void function and leaves only this helper: if the line is not found, the
    // test is marked as failed but its next statements still run.
    static void Digitar(TVornDPConfigurarValoresIFRS& p, int conta, const char* valor) {
        auto& ds = p.Grade();
        ASSERT_TRUE(ds.Locate("ContaDRE", {fw::Variant(conta)}));
        ds.Edit();
        ds.FieldByName("Valor").SetValue(ValorIFRSTest(valor));
        ds.Post();
    }

    // Members are built in this order and destroyed in reverse. The session needs the database,
    // the scope and con need the session, and dm_ comes last so that the module goes away while
    // its session still exists.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm_;
};

TEST_F(ValoresIFRSTest, ListaTodasAsLinhasComOsValoresDaEmpresaEDoMes) {
    auto& p = Abrir();
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"10 - 0", "11 100.00 0", "12 - 0", "20 -40.00 0"}));
    auto& ds = p.Grade();
    // The period typed as 03/2026 is held as the first day of that month, the same date the stored
    // rows carry.
    EXPECT_EQ(ds.FieldByName("Data").AsData(), fw::Data(2026, 3, 1));
    EXPECT_FALSE(ds.FieldByName("ValorOriginal").Visible());
    EXPECT_TRUE(ds.FieldByName("DescrContaDRE").ReadOnly());
    EXPECT_FALSE(ds.FieldByName("Valor").ReadOnly());
    // The rows are the plan's lines.
    EXPECT_ANY_THROW(ds.Append());
    // The refused Append must not leave a half-made fifth row behind.
    EXPECT_EQ(ds.RecordCount(), 4);
    // A plan without stored values lists its lines empty.
    con.ExecuteDirect("DELETE FROM DREIFRSVALOR");
    // Running the same module again has to read the table again; values kept from the first run
    // would still show 100.00 and -40.00.
    p.Executar();
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"10 - 0", "11 - 0", "12 - 0", "20 - 0"}));
}

TEST_F(ValoresIFRSTest, GravaInclusoesAlteracoesEExclusoesEmUmaTransacao) {
    auto& p = Abrir();
    Digitar(p, 10, "0");     // no stored row: inserted, even as 0
    Digitar(p, 12, "-8.50"); // a negative on an empty line: inserted
    Digitar(p, 11, "");      // cleared: deleted
    Digitar(p, 20, "-45");   // changed: updated
    // Until Gravar runs, the edits live only in the grid, each with the operation worked out from
    // its typed and stored values.
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"10 0.00 1", "11 - 3", "12 -8.50 1", "20 -45.00 2"}));
    EXPECT_TRUE(p.pTeveAlteracao());
    p.Gravar();
    EXPECT_EQ(Gravados(), (std::set<std::string>{"1 10 2026-03-01 0.00", "1 12 2026-03-01 -8.50",
                                                 "1 20 2026-03-01 -45.00", "1 11 2026-04-01 7.00",
                                                 "2 12 2026-03-01 5.00"}));
    // Reloaded from the database.
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"10 0.00 0", "11 - 0", "12 -8.50 0", "20 -45.00 0"}));
    // The saved values are now the stored ones, so the same numbers no longer count as edits.
    EXPECT_FALSE(p.pTeveAlteracao());
    // A stored negative cleared, and a 0 over a stored value: deleted.
    Digitar(p, 12, "");
    Digitar(p, 20, "0");
    p.Gravar();
    EXPECT_EQ(Gravados(), (std::set<std::string>{"1 10 2026-03-01 0.00", "1 11 2026-04-01 7.00",
                                                 "2 12 2026-03-01 5.00"}));
}

TEST_F(ValoresIFRSTest, GravacaoQueFalhaNaoGravaNadaEMantemAsEdicoes) {
    auto& p = Abrir();
    Digitar(p, 20, "-50");
    Digitar(p, 12, "3");
    // Another session stored line 12 since the list was read: the insert clashes with it.
    Inserir(1, 12, "2026-03-01", "9.00");
    // Taken after the clashing insert, so the snapshot already holds the 9.00 row that must
    // survive.
    const auto antes = Gravados();
    EXPECT_ANY_THROW(p.Gravar());
    EXPECT_EQ(Gravados(), antes);
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"10 - 0", "11 100.00 0", "12 3.00 1", "20 -50.00 2"}));
    // Cancel puts the stored values back.
    p.Cancelar();
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"10 - 0", "11 100.00 0", "12 9.00 0", "20 -40.00 0"}));
}

TEST_F(ValoresIFRSTest, RecusasEPlanosOferecidos) {
    // Each case spoils one parameter and leaves the others valid: plan 7 was never inserted, and
    // month 13 does not exist. The exception must name that parameter.
    for (const auto& [textos, item] : std::vector<std::pair<TextosValoresIFRSTest, std::string>>{
             {{{"pCodigoEmpresa", "1"}, {"pTipoPlano", "7"}, {"pPeriodo", "03/2026"}}, "pTipoPlano"},
             {{{"pCodigoEmpresa", "1"}, {"pTipoPlano", "1"}, {"pPeriodo", "13/2026"}}, "pPeriodo"},
         }) {
        try {
            Abrir(textos);
            // Reached only when nothing was refused; without it an accepted bad value would let
            // the test pass.
            ADD_FAILURE() << item;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), item);
        }
    }
    // The user is limited to company 2 while Abrir asks for company 1. The reset afterwards lifts
    // the limit, or the next Abrir would be refused too.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_ANY_THROW(Abrir());
    sessao.GetUsuario().empresas.reset();

    auto& p = Abrir();
    // Without a chart configuration the lookup offers every plan.
    EXPECT_EQ(p.FiltroPlanosEmpresa(), "");
    // The row is added after the module was opened, so the filter must be read at the time of the
    // call. It joins the company's two configured plans, 1 and 3.
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE, CODIGODVA) VALUES (1, 1, 3)");
    EXPECT_EQ(p.FiltroPlanosEmpresa(), "CODIGODRE = 1 OR CODIGODRE = 3");
}

} // namespace
} // namespace vorn
