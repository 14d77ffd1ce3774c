// The budget month grid: loading (sums of a month, selections, roll-up by classification), the fill of a
// range of months, and the save (inserts, updates, deletes, refusals checked against the database, all or
// nothing). SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/MensagensOrcamento.h"
#include "core/cost_centre_budgets/VornDPOrcamentoCtbGerAbrirLancamento_U.h"
#include "core/cost_centre_budgets/VornDPOrcamentoCtbGer_U.h"
#include "core/cost_centre_budgets/tests/BaseOrcamentoTeste.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"

#include <functional>
#include <map>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

class GradeOrcamentoTest : public teste::BaseOrcamentoTeste {
public:
    void SetUp() override {
        Ctb(1, 1, 3, {2026, 3, 1}, "100.00");
        Ctb(1, 1, 3, {2026, 3, 15}, "50.00");
        Ctb(1, 1, 2, {2026, 3, 1}, "1.00"); // on the group itself
        Ctb(1, 1, 21, {2026, 3, 1}, "10.00");
        Ctb(1, 1, 4, {2026, 3, 1}, "7.00");
        Ctb(1, 1, 9, {2026, 3, 1}, "5.00");
        Ctb(1, 1, 3, {2026, 4, 1}, "800.00");
        Ctb(1, 1, 6, {2026, 5, 1}, "0.00"); // a stored zero
        // Not this grid's: another type, establishment and year.
        Ctb(1, 2, 3, {2026, 3, 1}, "999.00");
        Ctb(2, 1, 3, {2026, 3, 1}, "999.00");
        Ctb(1, 1, 3, {2025, 3, 1}, "999.00");
        Ger(1, 1, 3, 101, {2026, 1, 1}, "40.00");
        Ger(1, 1, 3, 101, {2026, 1, 20}, "2.00");
        Ger(1, 1, 3, 101, {2026, 4, 1}, "-3.00");
        Ger(1, 1, 21, 102, {2026, 2, 1}, "8.00");
    }

    TVornDPOrcamentoCtbGer& Abrir(const std::string& contas = "", const std::string& estab = "1",
                                  const std::string& moeda = "0", const std::string& tipo = "1") {
        dono = fw::CriarDMNovo("TVornDPOrcamentoCtbGer");
        auto& p = dynamic_cast<TVornDPOrcamentoCtbGer&>(*dono);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", estab},
                         {"pMoeda", moeda},
                         {"pCompet", "2026"},
                         {"pCodigoTipoOrca", tipo},
                         {"pContaCtb", contas}});
        p.Executar();
        return p;
    }
    fw::TnClientDataSet& Contas() { return dynamic_cast<fw::TnDMPowerParam&>(*dono).Resultado("CDSLctoCtb"); }
    fw::TnClientDataSet& Centros() {
        return dynamic_cast<fw::TnDMPowerParam&>(*dono).Resultado("CDSLctoGer");
    }

    // Account code -> the month's shown value ("" for an empty cell).
    std::map<int, std::string> Coluna(const char* campo) {
        std::map<int, std::string> valores;
        auto& ds = Contas();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto& f = ds.FieldByName(campo);
            valores[static_cast<int>(ds.FieldByName("CONTACTB").AsInt64())] =
                f.IsNull() ? "" : f.Value().AsDecimal().Rescale(2).ToString();
        }
        return valores;
    }
    void IrConta(std::int64_t conta) { ASSERT_TRUE(Contas().Locate("CONTACTB", {Variant(conta)})); }
    void Digitar(fw::TnClientDataSet& ds, const char* campo, const char* valor) {
        ds.Edit();
        ds.FieldByName(campo).SetValue(valor[0] ? Variant(Decimal::Parse(valor)) : Variant());
        ds.Post();
    }
    void DigitarConta(std::int64_t conta, const char* campo, const char* valor) {
        IrConta(conta);
        Digitar(Contas(), campo, valor);
    }
    bool IrCentro(std::int64_t conta, std::int64_t centro) {
        auto& ds = Centros();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CONTACTB").AsInt64() == conta &&
                ds.FieldByName("CODIGOCENTROCUSTO").AsInt64() == centro)
                return true;
        return false;
    }
    // The save's refusal text, or "" when it saved.
    std::string Salvar(TVornDPOrcamentoCtbGer& p) {
        dialogos->Responder("OrcamentoCtbGerSalvar", 0);
        try {
            p.ActGravarExecute();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return "";
    }

    fw::PtrDM dono;
};

TEST_F(GradeOrcamentoTest, CargaSomaOMesETotalizaPelaClassificacao) {
    Abrir();
    // Two rows of March summed; each group holds its own value plus everything below it by classification:
    // account 4 (code below its group 50) reaches 50 and 1; the chain 90/91 after the last analytic code
    // is totalled; "1.10" is not under "1.1".
    EXPECT_EQ(Coluna("SALDO_MARCO"), (std::map<int, std::string>{{1, "168.00"},
                                                                 {2, "151.00"},
                                                                 {3, "150.00"},
                                                                 {4, "7.00"},
                                                                 {6, ""},
                                                                 {9, "5.00"},
                                                                 {20, "10.00"},
                                                                 {21, "10.00"},
                                                                 {50, "7.00"},
                                                                 {90, "5.00"},
                                                                 {91, "5.00"}}));
    EXPECT_EQ(Coluna("SALDO_ABRIL").at(1), "800.00");
    EXPECT_EQ(Contas().RecordCount(), 11);
    IrConta(2);
    EXPECT_EQ(Contas().FieldByName("TIPOCONTA").AsString(), "S");
    EXPECT_EQ(Contas().FieldByName("CLASSDESCR").AsString(), "1.1  Conta 1.1");
    // Cost-centre rows: one per account and cost centre, January's two rows summed.
    ASSERT_EQ(Centros().RecordCount(), 2);
    ASSERT_TRUE(IrCentro(3, 101));
    EXPECT_EQ(Centros().FieldByName("SALDO_JANEIRO").Value().AsDecimal(), Decimal::Parse("42"));
    EXPECT_EQ(Centros().FieldByName("SALDO_ABRIL").Value().AsDecimal(), Decimal::Parse("-3"));
    EXPECT_EQ(Centros().FieldByName("TIPOCONTA").AsString(), "A");
}

TEST_F(GradeOrcamentoTest, SelecaoDeContasEGrupos) {
    struct Caso {
        std::string contas;
        std::vector<int> mostradas; // in chart order
        std::string erro;
    };
    for (const auto& c :
         {Caso{"2", {2, 3, 6, 20, 21}, ""}, Caso{"3;6", {3, 6}, ""}, Caso{"3..6", {3, 6, 4}, ""},
          Caso{"2;3", {}, "Selecione contas Analíticas ou contas Sintéticas."},
          Caso{"0", {}, "A Conta Contábil 0 é inválida."},
          Caso{"77", {}, "A Conta Contábil 77 não está cadastrada."}, Caso{"3; abc", {}, ""}}) {
        try {
            Abrir(c.contas);
            EXPECT_TRUE(c.erro.empty()) << c.contas;
            std::vector<int> mostradas;
            for (Contas().First(); !Contas().Eof(); Contas().Next())
                mostradas.push_back(static_cast<int>(Contas().FieldByName("CONTACTB").AsInt64()));
            EXPECT_EQ(mostradas, c.mostradas) << c.contas;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pContaCtb") << c.contas;
            if (!c.erro.empty()) {
                EXPECT_EQ(std::string(e.what()), c.erro) << c.contas;
            }
            EXPECT_TRUE(Contas().IsEmpty());
        }
    }
    // Only analytic accounts: nothing is rolled up, and cost-centre rows of accounts not shown are left out.
    Abrir("3;6");
    EXPECT_EQ(Coluna("SALDO_MARCO"), (std::map<int, std::string>{{3, "150.00"}, {6, ""}}));
    EXPECT_EQ(Centros().RecordCount(), 1);
}

// The panel starts in the national currency (0), which the grid then reads.
TEST_F(GradeOrcamentoTest, PainelComecaNaMoedaNacional) {
    dono = fw::CriarDMNovo("TVornDPOrcamentoCtbGer");
    auto& p = dynamic_cast<TVornDPOrcamentoCtbGer&>(*dono);
    EXPECT_EQ(p.Param("pMoeda").GetAsString(), "0");
    p.AplicarTextos(
        {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCompet", "2026"}, {"pCodigoTipoOrca", "1"}});
    p.Executar();
    EXPECT_GT(Contas().RecordCount(), 0);
}

TEST_F(GradeOrcamentoTest, PainelRecusaFilialMoedaETipoInexistentes) {
    struct Caso {
        std::string estab, moeda, tipo, campo, erro;
    };
    for (const auto& c :
         {Caso{"9", "0", "1", "pCodigoEstab", "Filial: 9 não existe ou está inativo, verifique."},
          Caso{"1", "5", "1", "pMoeda", "Moeda: 5 não existe ou está inativo, verifique."},
          Caso{"1", "0", "7", "pCodigoTipoOrca",
               "Tipo do Orçamento: 7 não existe ou está inativo, verifique."}}) {
        try {
            Abrir("", c.estab, c.moeda, c.tipo);
            ADD_FAILURE() << c.erro;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.campo);
            EXPECT_EQ(std::string(e.what()), c.erro);
        }
    }
}

// Each case starts from the stored rows of SetUp, edits the grid and saves; the tables must then hold the
// rows listed (only the changed ones are named; every other row stays as it was).
TEST_F(GradeOrcamentoTest, GravacaoEscreveSoAsDiferencas) {
    const auto base = Tabelas();
    struct Caso {
        const char* nome;
        std::function<void(GradeOrcamentoTest&)> editar;
        std::vector<std::string> saem;
        std::vector<std::string> entram;
    };
    const std::vector<Caso> casos{
        {"inclui",
         [](auto& t) { t.DigitarConta(6, "SALDO_MARCO", "1000.00"); },
         {},
         {"1|1|6|0|01/03/2026|1000.00"}},
        {"inclui negativo",
         [](auto& t) { t.DigitarConta(6, "SALDO_JUNHO", "-300.25"); },
         {},
         {"1|1|6|0|01/06/2026|-300.25"}},
        {"altera",
         [](auto& t) { t.DigitarConta(3, "SALDO_ABRIL", "-900.00"); },
         {"1|1|3|0|01/04/2026|800.00"},
         {"1|1|3|0|01/04/2026|-900.00"}},
        {"limpa exclui",
         [](auto& t) { t.DigitarConta(3, "SALDO_ABRIL", ""); },
         {"1|1|3|0|01/04/2026|800.00"},
         {}},
        {"zero exclui",
         [](auto& t) { t.DigitarConta(3, "SALDO_ABRIL", "0"); },
         {"1|1|3|0|01/04/2026|800.00"},
         {}},
        // A stored zero is a row: the new value updates it.
        {"zero gravado",
         [](auto& t) { t.DigitarConta(6, "SALDO_MAIO", "5.00"); },
         {"1|1|6|0|01/05/2026|0.00"},
         {"1|1|6|0|01/05/2026|5.00"}},
        // Two rows of one month become one on the first day.
        {"mes de duas linhas",
         [](auto& t) { t.DigitarConta(3, "SALDO_MARCO", "200.00"); },
         {"1|1|3|0|01/03/2026|100.00", "1|1|3|0|15/03/2026|50.00"},
         {"1|1|3|0|01/03/2026|200.00"}},
        // Typed into an empty cell, then changed again before the save: the last value is inserted.
        {"inclui e altera",
         [](auto& t) {
             t.DigitarConta(6, "SALDO_JULHO", "10.00");
             t.DigitarConta(6, "SALDO_JULHO", "12.00");
         },
         {},
         {"1|1|6|0|01/07/2026|12.00"}},
        {"altera e volta",
         [](auto& t) {
             t.DigitarConta(3, "SALDO_ABRIL", "1.00");
             t.DigitarConta(3, "SALDO_ABRIL", "800.00");
         },
         {},
         {}},
        {"centro altera e inclui",
         [](auto& t) {
             ASSERT_TRUE(t.IrCentro(3, 101));
             t.Digitar(t.Centros(), "SALDO_ABRIL", "-4.00");
             t.Digitar(t.Centros(), "SALDO_DEZEMBRO", "9.99");
         },
         {"1|1|3|101|01/04/2026|-3.00"},
         {"1|1|3|101|01/04/2026|-4.00", "1|1|3|101|01/12/2026|9.99"}},
        {"centro novo",
         [](auto& t) {
             auto& ds = t.Centros();
             ds.Append();
             ds.FieldByName("CONTACTB").SetValue(Variant(6));
             ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(102));
             ds.FieldByName("SALDO_FEVEREIRO").SetValue(Variant(Decimal::Parse("15")));
             ds.Post();
         },
         {},
         {"1|1|6|102|01/02/2026|15.00"}},
        // A deleted cost-centre row takes its January (two rows) and April months.
        {"centro excluido",
         [](auto& t) {
             ASSERT_TRUE(t.IrCentro(3, 101));
             t.Centros().Delete();
         },
         {"1|1|3|101|01/01/2026|40.00", "1|1|3|101|20/01/2026|2.00", "1|1|3|101|01/04/2026|-3.00"},
         {}},
        {"centro marcado excluido",
         [](auto& t) {
             ASSERT_TRUE(t.IrCentro(21, 102));
             t.Digitar(t.Centros(), "SALDO_MARCO", "1.00");
             // The browser's delete: the row is marked, and goes with the save.
             ASSERT_TRUE(dynamic_cast<fw::TnDMPowerParam&>(*t.dono).ExecutarAction("nActExcluirGer"));
         },
         {"1|1|21|102|01/02/2026|8.00"},
         {}},
    };
    for (const auto& c : casos) {
        auto& p = Abrir();
        c.editar(*this);
        ASSERT_EQ(Salvar(p), "") << c.nome;
        auto esperado = base;
        for (const auto& l : c.saem)
            esperado.erase(std::ranges::find(esperado, l));
        esperado.insert(esperado.end(), c.entram.begin(), c.entram.end());
        std::ranges::sort(esperado);
        auto obtido = Tabelas();
        std::ranges::sort(obtido);
        EXPECT_EQ(obtido, esperado) << c.nome;
        EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0") << c.nome;

        // Back to the starting rows for the next case.
        Exec("DELETE FROM ORCAMENTOCTB");
        Exec("DELETE FROM ORCAMENTOGER");
        SetUp();
    }
}

// Every changed row is checked against the database with the grid's company; a refusal names the field,
// writes nothing and keeps the user's values on the grid.
TEST_F(GradeOrcamentoTest, GravacaoRecusaLinhasInvalidas) {
    const auto base = Tabelas();
    const auto centro = [](std::int64_t conta, Variant codigo) {
        return [conta, codigo](GradeOrcamentoTest& t) {
            auto& ds = t.Centros();
            ds.Append();
            ds.FieldByName("CONTACTB").SetValue(Variant(conta));
            if (!codigo.IsNull()) ds.FieldByName("CODIGOCENTROCUSTO").SetValue(codigo);
            ds.FieldByName("SALDO_MARCO").SetValue(Variant(Decimal::Parse("1")));
            ds.Post();
        };
    };
    struct Caso {
        const char* nome;
        std::function<void(GradeOrcamentoTest&)> editar;
        std::string campo;
        std::string erro;
    };
    const std::vector<Caso> casos{
        {"sintetica", [](auto& t) { t.DigitarConta(2, "SALDO_MARCO", "5.00"); }, "CONTACTB",
         "Contas do Tipo Sintéticas não podem ser alteradas!"},
        {"centro de outra empresa", centro(3, Variant(201)), "CODIGOCENTROCUSTO",
         "Código do Centro de Custo inválido!"},
        {"centro sem codigo", centro(3, Variant()), "CODIGOCENTROCUSTO",
         "Código do Centro de Custo inválido!"},
        {"centro sintetico", centro(3, Variant(100)), "CODIGOCENTROCUSTO",
         std::string(msg::VornSOrcamGerCentroSintetico)},
        {"centro em conta sintetica", centro(2, Variant(101)), "CONTACTB",
         std::string(msg::VornSOrcamGerContaSintetica)},
        {"centro em conta de fora", centro(77, Variant(101)), "CONTACTB",
         "A Conta Contábil 77 não está cadastrada."},
        {"centro repetido", centro(3, Variant(101)), "CODIGOCENTROCUSTO",
         "O Centro de Custo 101 foi informado mais de uma vez na Conta Contábil 3."},
    };
    for (const auto& c : casos) {
        auto& p = Abrir();
        DigitarConta(6, "SALDO_MARCO", "33.00"); // a valid change that must not be written either
        c.editar(*this);
        dialogos->Responder("OrcamentoCtbGerSalvar", 0);
        try {
            p.ActGravarExecute();
            ADD_FAILURE() << c.nome;
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), c.campo) << c.nome;
            EXPECT_EQ(std::string(e.what()), c.erro) << c.nome;
        }
        EXPECT_EQ(Tabelas(), base) << c.nome;
        EXPECT_EQ(Coluna("SALDO_MARCO").at(6), "33.00") << c.nome;
        EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1") << c.nome;
    }
    // A company that does not keep cost centres takes no managerial change.
    Exec("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 1");
    auto& p = Abrir();
    ASSERT_TRUE(IrCentro(3, 101));
    Digitar(Centros(), "SALDO_MAIO", "1.00");
    dialogos->Responder("OrcamentoCtbGerSalvar", 0);
    try {
        p.ActGravarExecute();
        ADD_FAILURE();
    } catch (const fw::EnField& e) {
        EXPECT_EQ(std::string(e.what()), std::string(fw::msg::VornSEmpresaNaoUsaCentroCusto));
    }
    EXPECT_EQ(Tabelas(), base);
}

// A statement failing in the middle of a save leaves both tables as they were; the user reads the grid's
// message and the reason in Portuguese, never the database's text, and keeps the typed values.
TEST_F(GradeOrcamentoTest, FalhaNoMeioDaGravacaoDesfazTudo) {
    if (banco.EhPostgres()) {
        Exec("CREATE FUNCTION FALHA_ORCAMENTO() RETURNS trigger AS $$ BEGIN IF NEW.VALORORCAMGER = 666 THEN "
             "RAISE EXCEPTION 'falha_injetada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER TRG_FALHA_ORCAMENTO BEFORE INSERT ON ORCAMENTOGER FOR EACH ROW EXECUTE FUNCTION "
             "FALHA_ORCAMENTO()");
    } else {
        Exec("CREATE TRIGGER TRG_FALHA_ORCAMENTO BEFORE INSERT ON ORCAMENTOGER WHEN NEW.VALORORCAMGER = 666 "
             "BEGIN SELECT RAISE(ABORT, 'falha_injetada'); END");
    }
    const auto base = Tabelas();
    auto& p = Abrir();
    DigitarConta(6, "SALDO_MARCO", "33.00");
    DigitarConta(3, "SALDO_ABRIL", "");
    ASSERT_TRUE(IrCentro(3, 101));
    Digitar(Centros(), "SALDO_MAIO", "666.00");
    const auto erro = Salvar(p);
    EXPECT_TRUE(erro.starts_with("Erro ao gravar os lançamentos!\n")) << erro;
    EXPECT_EQ(erro.find("falha_injetada"), std::string::npos) << erro;
    EXPECT_EQ(Tabelas(), base);
    EXPECT_EQ(Coluna("SALDO_MARCO").at(6), "33.00");
    EXPECT_EQ(Coluna("SALDO_ABRIL").at(3), "");
}

TEST_F(GradeOrcamentoTest, DigitarRetotalizaOsGruposDaColuna) {
    auto& p = Abrir();
    DigitarConta(6, "SALDO_MARCO", "49.00");
    DigitarConta(4, "SALDO_JANEIRO", "-2.00");
    const auto marco = Coluna("SALDO_MARCO");
    EXPECT_EQ(marco.at(2), "200.00");
    EXPECT_EQ(marco.at(1), "217.00");
    const auto janeiro = Coluna("SALDO_JANEIRO");
    EXPECT_EQ(janeiro.at(50), "-2.00");
    EXPECT_EQ(janeiro.at(1), "-2.00");
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
    // The totals shown are no edit of the groups: the save goes through.
    EXPECT_EQ(Salvar(p), "");
    EXPECT_EQ(Coluna("SALDO_MARCO").at(1), "217.00");
}

TEST_F(GradeOrcamentoTest, PreencherMesesEDatasDoDialogo) {
    auto& p = Abrir();
    IrConta(6);
    p.PreencherMeses(1, {2026, 1, 1}, {2026, 3, 1}, Decimal::Parse("500"));
    for (const char* mes : {"SALDO_JANEIRO", "SALDO_FEVEREIRO", "SALDO_MARCO"})
        EXPECT_EQ(Coluna(mes).at(6), "500.00") << mes;
    EXPECT_EQ(Coluna("SALDO_ABRIL").at(6), "");
    EXPECT_EQ(Coluna("SALDO_MARCO").at(2), "651.00");

    struct Caso {
        Data inicio, fim;
        std::string campo, erro;
    };
    for (const auto& c :
         {Caso{{2025, 12, 1},
               {2026, 2, 1},
               "pDataIni",
               "Data Inicial incompatível com a Data dos Parâmetros!"},
          Caso{{2026, 2, 1}, {2027, 1, 1}, "pDataFim", "Data Final incompatível com a Data dos Parâmetros!"},
          Caso{
              {2026, 5, 1}, {2026, 2, 1}, "pDataFim", "Data Final não pode ser inferiror a Data Inicial!"}}) {
        try {
            ValidarMesesPreenchimento(Data(2026, 6, 15), c.inicio, c.fim);
            ADD_FAILURE() << c.erro;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.campo);
            EXPECT_EQ(std::string(e.what()), c.erro);
        }
    }
}

// "Não" keeps the typed values and writes nothing; the browser's "Não" loads the stored values again; cancel
// drops the edits.
TEST_F(GradeOrcamentoTest, NaoECancelar) {
    const auto base = Tabelas();
    dialogos->Responder("OrcamentoCtbGerSalvar", 1);
    dialogos->Responder("OrcamentoCtbGerSalvar", 1);
    auto& p = Abrir();
    DigitarConta(6, "SALDO_MARCO", "33.00");
    p.ActGravarExecute();
    EXPECT_EQ(Tabelas(), base);
    EXPECT_EQ(Coluna("SALDO_MARCO").at(6), "33.00");
    p.SalvarCloud();
    EXPECT_EQ(Tabelas(), base);
    EXPECT_EQ(Coluna("SALDO_MARCO").at(6), "");
    DigitarConta(6, "SALDO_MARCO", "33.00");
    p.ActCancelarExecute();
    EXPECT_EQ(Coluna("SALDO_MARCO").at(6), "");
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");
}

} // namespace
} // namespace vorn
