// The closing configuration over a real database: only result groups of the company chart are zeroed, the
// result-account history belongs to single entries, and the counterpart account and further
// classifications must be in the chart.

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/VornDMCfgZeramentoCtb_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using fw::Variant;

using fw::teste::EsperarErroCampo;

// Types values into the closing configuration and checks what the post refuses and what the save
// keeps. SetUp writes the group types and accounts of company 1 first, then selects the company
// and opens the module, so the screen finds its chart in place. Inserir gives each case a row that
// is valid as it stands, and the case changes only what it is about. Kept values are read back
// from the table after Salvar.
class CfgZeramentoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Groups 3 and 4 of company 1 are result groups.
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        // Columns and values grow in step, three per group, so their order must match. Group 4
        // adds nature -1 and type 3, group 3 adds nature 1 and type 3, and group 5 adds nature 1
        // and type 1.
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
            valores += fmt::format(", '9.99.999', {}, {}", n % 2 == 1 ? 1 : -1, n == 3 || n == 4 ? 3 : 1);
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        // Account 32 has type 2 and can be the counterpart; 31, of type 1, is refused for it.
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 30, 1, '3', 'Resultado'), (1, 31, 1, '3.01', 'Receitas'), "
            "(1, 32, 2, '3.01.001', 'Vendas'), (1, 40, 1, '4.01', 'Despesas')");
        // The histories the configuration names.
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Contrapartida'), "
            "(2, 'Resultado')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        dm = &dynamic_cast<TVornDMCfgZeramentoCtb&>(fw::CriarDM("TVornDMCfgZeramentoCtb"));
        dm->Abrir();
    }

    // A new row with valid values.
    fw::TnClientDataSet& Inserir() {
        // The row is returned still being inserted, so the caller has to post it. The entry type
        // is set before the histories because type 2 locks the result-account fields.
        auto& ds = dm->CDS();
        ds.Insert();
        ds.FieldByName("TIPOLCTOCTB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBCONPART").SetValue(Variant(32));
        ds.FieldByName("CODIGOHISTCTBCONPART").SetValue(Variant(1));
        ds.FieldByName("CODIGOHISTCTBCONREST").SetValue(Variant(2));
        ds.FieldByName("COMPLHISTCONREST").SetValue(Variant("Zeramento [NOMCON]"));
        return ds;
    }

    // Declared in the order of need: database, session, then what uses the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Set at the end of SetUp, as the module can only be opened once the chart is seeded. The
    // fixture does not delete it.
    TVornDMCfgZeramentoCtb* dm = nullptr;
};

TEST_F(CfgZeramentoCtbTest, SoGruposDeResultadoSaoZerados) {
    const auto json = dm->PegarJsonConfigExtra();
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const bool resultado = n == 3 || n == 4;
        EXPECT_EQ(json[fmt::format("TipoGrupo{}EhTipo3", n)], resultado);
        EXPECT_EQ(dm->UsaTipoGrupo3(fmt::format("TIPOGRUPO{}", n)), resultado);
    }
    // Neither a group number out of range nor a column that holds no group type is an error; both
    // answer false.
    EXPECT_FALSE(dm->UsaTipoGrupo3("TIPOGRUPO0"));
    EXPECT_FALSE(dm->UsaTipoGrupo3("MASCGRUPO3"));

    auto& ds = Inserir();
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        // Read-only only guards typing. The automatic write below gets past it, so the post has to
        // switch the other groups off by itself.
        EXPECT_EQ(ds.FieldByName(fmt::format("ZERAGRUPO{}", n)).ReadOnly(), n != 3 && n != 4);
        // Whatever reached a switch, only result groups keep it on.
        fw::GravarAutomatico(ds.FieldByName(fmt::format("ZERAGRUPO{}", n)), Variant("1"));
    }
    ds.Post();
    dm->Salvar();
    const auto linha = con.ExecuteQuery("SELECT ZERAGRUPO1, ZERAGRUPO2, ZERAGRUPO3, ZERAGRUPO4, ZERAGRUPO9, "
                                        "GERALCTOAUTO FROM CFGZERAMENTOCTB WHERE CODIGOEMPRESA = 1");
    // All nine switches were set to 1, and only those of groups 3 and 4 are still on in the table.
    const char* esperados[] = {"0", "0", "1", "1", "0", "0"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(linha->Valor(0, static_cast<std::size_t>(i)).AsString(), esperados[i]) << i;
}

// Double entries have no result-account history: it is switched off and emptied.
TEST_F(CfgZeramentoCtbTest, PartidaDobradaLimpaHistoricoDoResultado) {
    auto& ds = Inserir();
    EXPECT_FALSE(ds.FieldByName("CODIGOHISTCTBCONREST").ReadOnly());
    // Changing the type locks the two fields at once, while their contents are checked after the
    // post.
    ds.FieldByName("TIPOLCTOCTB").SetValue(Variant(2));
    EXPECT_TRUE(ds.FieldByName("CODIGOHISTCTBCONREST").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("COMPLHISTCONREST").ReadOnly());
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CODIGOHISTCTBCONREST").AsInteger(), 0);
    EXPECT_TRUE(ds.FieldByName("COMPLHISTCONREST").IsNull());
    ds.Edit();
    // Going back to single entries unlocks the fields again.
    ds.FieldByName("TIPOLCTOCTB").SetValue(Variant(1));
    EXPECT_FALSE(ds.FieldByName("COMPLHISTCONREST").ReadOnly());
}

TEST_F(CfgZeramentoCtbTest, ContrapartidaEOutrasClassificacoes) {
    struct Caso {
        const char* nome;
        Variant conta;
        const char* outras;
        const char* campo; // nullptr: accepted
        const char* mensagem;
    };
    // One bad item refuses the whole list, wherever it stands: 3.01;9.9.9 and 9.9.9;3.01 both
    // fail. Spaces around 3 do not hide that it is a first-level classification, a range must hold
    // at least one account, and a list of separators alone is refused instead of being read as
    // empty.
    const Caso casos[] = {
        {"conta inexistente", Variant(99), "", "CONTACTBCONPART", msg::ContrapartidaNaoAnalitica},
        {"conta sintetica", Variant(31), "", "CONTACTBCONPART", msg::ContrapartidaNaoAnalitica},
        {"primeiro nivel", Variant(32), " 3 ", "ZERAGRUPOOUTROS", msg::OutrasClassifPrimeiroNivel},
        {"fora do plano", Variant(32), "5.01", "ZERAGRUPOOUTROS", msg::OutrasClassifInexistente},
        {"texto invalido", Variant(32), "3.01..", "ZERAGRUPOOUTROS", msg::OutrasClassifInexistente},
        {"um item fora do plano", Variant(32), "3.01;9.9.9", "ZERAGRUPOOUTROS",
         msg::OutrasClassifInexistente},
        {"primeiro fora do plano", Variant(32), "9.9.9;3.01", "ZERAGRUPOOUTROS",
         msg::OutrasClassifInexistente},
        {"faixa sem conta", Variant(32), "3.01;5.01..5.99", "ZERAGRUPOOUTROS", msg::OutrasClassifInexistente},
        {"so separadores", Variant(32), ";;;", "ZERAGRUPOOUTROS", msg::OutrasClassifInexistente},
        {"no plano", Variant(32), "3.01;4.01", nullptr, nullptr},
    };
    auto& ds = Inserir();
    // The same row is tried again and again, since a refused post leaves it in insert. The
    // accepted case must come last: it ends the insert, and the fields could then not be set
    // without Edit.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ds.FieldByName("CONTACTBCONPART").SetValue(c.conta);
        ds.FieldByName("ZERAGRUPOOUTROS").SetValue(Variant(c.outras));
        if (c.campo)
            EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        else
            ds.Post();
    }
    // A range holding an account of the chart is accepted beside a single classification.
    ds.Edit();
    // 3.02 is not in the chart, so the ends of a range need not exist; account 3.01 falls inside
    // it, and that is enough. The space after the semicolon is allowed.
    ds.FieldByName("ZERAGRUPOOUTROS").SetValue(Variant("3.01..3.02; 4.01"));
    ds.Post();
    // A quote typed in the classifications is dropped.
    ds.Edit();
    ds.FieldByName("ZERAGRUPOOUTROS").SetValue(Variant("'3.01'"));
    ds.Post();
    dm->Salvar();
    EXPECT_EQ(con.ExecuteQuery("SELECT ZERAGRUPOOUTROS FROM CFGZERAMENTOCTB")->Valor(0, 0).AsString(),
              "3.01");
}

} // namespace
} // namespace vorn
