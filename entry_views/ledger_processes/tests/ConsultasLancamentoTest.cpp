// The journal-entry, batch, programmed-table and SPED-option lookups over a real database: what each one
// lists on the selection, the history texts, and the web lookup that reads one period a page at a time.

#include "entry_views/ledger_processes/VornDCLctoCtbEmp_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;
using Textos = std::vector<std::string>;

// Base fixture with small tables for companies 1 and 2. Tests open a lookup with Consulta and
// compare one column read by Coluna; the cloud fixture below builds on the same rows.
class ConsultasLancamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Selecionar(1);
        // Rows are placed so that a missing condition shows up: company 2 has a row in most of the
        // tables, with its own IDKAF 5 against the expected 77, and batch 2 is inserted before
        // batch 1 so that insertion order cannot pass for code order.
        for (const char* sql :
             {"INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Pagamento [mês] ref. NF')",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (2, 'Recebimento')",
              // Company 1: history with a bracket, no history (0 and null), one from Kaf, one before the
              // period; transaction 2 has two entries on the same day.
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
              "CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, TRANSCTB, IDKAF) VALUES "
              "(1, 1, 1, '2024-01-10', 'LN', 1, 'fornecedor', 10.50, 1, NULL), "
              "(1, 2, 1, '2024-02-05', 'LS', 0, NULL, 20, 2, NULL), "
              "(1, 3, 1, '2024-02-05', 'LF', NULL, 'ajuste', 30, 2, 77), "
              "(1, 4, 1, '2024-01-25', 'LN', 2, 'cliente', 40, 3, NULL), "
              "(1, 5, 1, '2023-12-31', 'LN', 2, NULL, 50, 4, NULL), "
              "(2, 1, 1, '2024-01-15', 'LS', 2, NULL, 60, 1, 5)",
              "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DESCRLOTECTB) VALUES (1, 2, 'Fevereiro'), "
              "(1, 1, 'Janeiro'), (2, 1, 'Outra')",
              "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES "
              "(1, 1, 'Aluguel'), (2, 1, 'Outra')",
              "INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES "
              "(2, '2020-01-01', 2), (1, '2021-01-01', 1), (1, '2019-01-01', 1)",
              "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
              "TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) VALUES (1, 4, 1, '000', 1, 1, 1)"})
            con.ExecuteDirect(sql);
    }

    // Writes the company and a period from 1 January to 29 February 2024, both inclusive. Lookups
    // must be opened after this call; calling it again moves the following ones to another
    // company.
    void Selecionar(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Data(2024, 1, 1));
        sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Data(2024, 2, 29));
    }

    // Creates the lookup by its registered class name and opens it. The cast is to a reference, so
    // a class that is not a dataset module throws instead of giving null. The caller gets a
    // reference and does not own the module.
    fw::TnDMClientDataSet& Consulta(const std::string& classe) {
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(fw::CriarDM(classe));
        dm.Abrir();
        return dm;
    }

    // Reads the column from the first row to the end and leaves the cursor past the last row, so a
    // caller that wants a single row must Locate it afterwards. With exibicao it takes the text as
    // displayed, otherwise the stored value; the two differ for dates and for the history
    // description.
    static Textos Coluna(fw::TnClientDataSet& ds, const char* campo, bool exibicao = false) {
        Textos t;
        for (ds.First(); !ds.Eof(); ds.Next())
            t.push_back(exibicao ? ds.FieldByName(campo).DisplayText() : ds.FieldByName(campo).AsString());
        return t;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Each lookup on company 1 and its working period, in its order; entries without history are listed.
TEST_F(ConsultasLancamentoTest, CadaConsultaListaOQueLheCabe) {
    struct Caso {
        const char* classe;
        const char* campo;
        Textos valores;
    };
    // Entry 5, dated 31 December 2023, appears only in TVornDCLctoCtbEmp, the one entry list here
    // not held to the period. Entries come by key: by date, entry 4 (25 January) would precede 2
    // and 3 (5 February). Transaction 2 has two entries but gives one row, and transaction 4 is
    // outside the period. The SPED dates include company 2's 2020 row after company 1's two, so
    // that list is neither limited to the selected company nor sorted by date alone.
    const Caso casos[] = {
        {"TVornDCLctoCtb", "CHAVELCTOCTB", {"1", "2", "3", "4"}},
        {"TVornDCLctoCtbAntigo", "CHAVELCTOCTB", {"1", "2", "3", "4"}},
        {"TVornDCLctoCtbRelacSocietario", "CHAVELCTOCTB", {"2"}},
        {"TVornDCLctoCtbEmp", "CHAVELCTOCTB", {"1", "2", "3", "4", "5"}},
        {"TVornDCLCTOCTBKaf", "IDKAF", {"77"}},
        {"TVornDCLctoCtbTransacaoCtb", "TRANSCTB", {"1", "2", "3"}},
        {"TVornDCLoteCtb", "DESCRLOTECTB", {"Janeiro", "Fevereiro"}},
        {"TVornDCTabelaLctoProgEspec", "DESCRICAO", {"Aluguel"}},
        {"TVornDCOpcaoSpedCtbData", "DATAOPCAO", {"01/01/2019", "01/01/2021", "01/01/2020"}},
        {"TVornDCLctoCtbQ100", "CHAVELCTOCTB", {"4"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        auto& dm = Consulta(caso.classe);
        EXPECT_EQ(dm.PegarTipoObjeto(), 2);
        // Display text is compared, which is why the expected dates are written day first.
        EXPECT_EQ(Coluna(dm.CDS(), caso.campo, true), caso.valores);
    }
}

// The history column shows the description up to its bracket; HISTORICO is the history as composed.
TEST_F(ConsultasLancamentoTest, HistoricoDosLancamentos) {
    auto& dm = Consulta("TVornDCLctoCtb");
    auto& ds = dm.CDS();
    // The cut is made right at the bracket, so the space before it stays: "Pagamento [mês] ref.
    // NF" shows as "Pagamento ". Entries 2 and 3, with history code 0 and null, show an empty text
    // and are not dropped from the list.
    EXPECT_EQ(Coluna(ds, "DESCRHISTCTB", true), (Textos{"Pagamento ", "", "", "Recebimento"}));
    // Coluna has left the cursor at the end, so the row must be found again before its fields are
    // read.
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(4)}));
    // The description and the complement are joined by one space. Entry 3 below has no description
    // and gives "ajuste" alone, without a leading space.
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "Recebimento cliente");
    EXPECT_TRUE(ds.FieldByName("HISTORICO").Calculado());
    EXPECT_FALSE(ds.FieldByName("CODIGOLOTECTB").Visible());
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(3)}));
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "ajuste");

    auto& emp = Consulta("TVornDCLctoCtbEmp");
    // Read as stored, not as displayed, so the bracketed part is still there. The fifth value
    // belongs to entry 5, which this lookup lists although it precedes the period.
    EXPECT_EQ(Coluna(emp.CDS(), "DESCRICAO"),
              (Textos{"Pagamento [mês] ref. NF", "", "", "Recebimento", "Recebimento"}));
}

// Refreshed as often as asked, the bookkeeping types are the same two rows.
TEST_F(ConsultasLancamentoTest, TiposDeEscrituracaoSempreDuasLinhas) {
    // Consulta has already opened the module, so with the two refreshes the rows are produced
    // three times; a refresh that appended instead of replacing would give more than two.
    auto& dm = Consulta("TVornDCOpcaoSpedCtbTipoEscrituracao");
    dm.Refresh();
    dm.Refresh();
    EXPECT_EQ(Coluna(dm.CDS(), "CODIGOTIPOESCRITURACAO"), (Textos{"1", "2"}));
    EXPECT_EQ(Coluna(dm.CDS(), "DESCRICAOTIPOESCRITURACAO"), (Textos{"Centralizada", "Descentralizada"}));
}

// Adds company 3 with enough entries to need pages, and opens the cloud screen on it. The tests
// then build filters with Condicoes and hand their text and values to LerPagina.
class ConsultaPeriodoCloudTest : public ConsultasLancamentoTest {
protected:
    static constexpr int kEmpresaCloud = 3;

    void SetUp() override {
        // The base must run first: it inserts history 2, which the entries below use, and it
        // selects company 1, which has to be overridden before the screen opens.
        ConsultasLancamentoTest::SetUp();
        // 120 January entries and 10 of February, keys out of date order.
        std::string sql = "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "TIPOLANCAMENTO, CODIGOHISTCTB, VALORLCTOCTB, TRANSCTB) VALUES ";
        // January days are 1 + (key * 7) % 31, from 1 to 31: key 1 falls on the 8th, key 5 on the
        // 5th. February days are 1 + key % 28: key 121 falls on the 10th, key 130 on the 19th.
        // Value and transaction both equal the key, so a row can be recognised by any of the
        // three.
        for (int chave = 1; chave <= 130; ++chave) {
            const auto data =
                chave <= 120 ? Data(2024, 1, 1 + (chave * 7) % 31) : Data(2024, 2, 1 + chave % 28);
            sql += fmt::format("{}(3, {}, 1, '{}', 'LN', 2, {}, {})", chave == 1 ? "" : ", ", chave,
                               data.ToISO(), chave, chave);
        }
        con.ExecuteDirect(sql);
        // The selection moves to company 3 before the screen is created and opened, so it never
        // opens on the base fixture's company 1.
        Selecionar(kEmpresaCloud);
        tela = &dynamic_cast<TVornDCLctoCtbEmpPeriodoCloud&>(fw::CriarDM("TVornDCLctoCtbEmpPeriodoCloud"));
        tela->Abrir();
    }

    // Adds the conditions one by one to a single filter, which gathers the SQL text in texto and
    // the parameter values in valores, in the order given. The field is taken from the screen's
    // dataset, so the screen must be open already.
    fw::FiltroTela Condicoes(const std::vector<std::pair<fw::OperadorFiltro, Variant>>& condicoes,
                             const char* campo = "DATALCTOCTB") {
        fw::FiltroTela filtro;
        for (const auto& [operador, valor] : condicoes)
            fw::AdicionarCondicao(sessao, *tela, filtro, tela->CDS().FieldByName(campo), operador, valor);
        return filtro;
    }

    // Points to the module created in SetUp; the fixture does not own it and does not delete it.
    TVornDCLctoCtbEmpPeriodoCloud* tela = nullptr;
};

// The second page of 50 of January: entries 51 to 100 in key order, kept by transaction.
TEST_F(ConsultaPeriodoCloudTest, SegundaPaginaDoPeriodo) {
    using fw::OperadorFiltro;
    EXPECT_EQ(tela->CDS().RecordCount(), 0); // no period, no rows
    // The end is passed as ISO text and the start as a date, so both forms have to be accepted as
    // a period limit.
    const auto janeiro = Condicoes({{OperadorFiltro::MaiorIgual, Variant(Data(2024, 1, 1))},
                                    {OperadorFiltro::MenorIgual, Variant("2024-01-31")}});
    // The client's two equalities, the start first.
    const auto igualdades = Condicoes({{OperadorFiltro::Igual, Variant(Data(2024, 1, 1))},
                                       {OperadorFiltro::Igual, Variant(Data(2024, 1, 31))}});
    Textos esperadas;
    for (int chave = 51; chave <= 100; ++chave)
        esperadas.push_back(std::to_string(chave));
    for (const auto* filtro : {&janeiro, &igualdades}) {
        SCOPED_TRACE(filtro->texto);
        // The arguments 50 and 50 skip the first fifty rows and take fifty. The result is the
        // count for the whole period, 120 January entries, not the size of the page; the ten
        // February entries must stay out of it.
        EXPECT_EQ(tela->LerPagina(filtro->texto, filtro->valores, {}, 50, 50), 120);
        // Dates would give another order: keys 51, 52, 53 and 54 fall on 17, 24, 31 and 7 January.
        // Transactions equal keys here, so the next check expects the same list.
        EXPECT_EQ(Coluna(tela->CDS(), "CHAVELCTOCTB"), esperadas);
        EXPECT_EQ(Coluna(tela->CDS(), "TRANSCTB"), esperadas);
    }
    const auto periodo = TVornDCLctoCtbEmpPeriodoCloud::LerPeriodo(janeiro.texto, janeiro.valores);
    EXPECT_EQ(periodo.inicio, Data(2024, 1, 1));
    EXPECT_EQ(periodo.fim, Data(2024, 1, 31));
}

// The period's rows are read through the framework's company check: a user without company 3 gets none.
TEST_F(ConsultaPeriodoCloudTest, UsuarioSemAEmpresaNaoLeOPeriodo) {
    using fw::OperadorFiltro;
    const auto janeiro = Condicoes({{OperadorFiltro::MaiorIgual, Variant(Data(2024, 1, 1))},
                                    {OperadorFiltro::MenorIgual, Variant(Data(2024, 1, 31))}});
    // The user's companies change after the screen was opened on company 3, so the check has to
    // happen when the page is read. The outcome is a count of zero and an empty dataset, not an
    // exception.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_EQ(tela->LerPagina(janeiro.texto, janeiro.valores, {}, 0, 50), 0);
    EXPECT_TRUE(tela->CDS().IsEmpty());
}

// Anything but a period is refused on the date field, whatever the rest of the filter says.
TEST_F(ConsultaPeriodoCloudTest, FiltroQueNaoEhPeriodoRecusado) {
    using fw::OperadorFiltro;
    const Variant inicio(Data(2024, 1, 1));
    const Variant fim(Data(2024, 1, 31));
    struct Caso {
        const char* nome;
        std::string texto;
        std::vector<Variant> valores;
    };
    // A well-formed period whose text several cases reuse with other values, so that in those
    // cases the values alone cause the refusal.
    auto valor = Condicoes({{OperadorFiltro::MaiorIgual, inicio}, {OperadorFiltro::MenorIgual, fim}});
    const auto outro = Condicoes({{OperadorFiltro::Igual, Variant(5)}}, "VALORLCTOCTB");
    // Some cases break the text and some the values. The swapped dates and the word "janeiro" come
    // with a valid text; the OR, the literal date and the subquery are written by hand because
    // Condicoes builds none of them. Those last two carry a single value, as only one parameter is
    // left in their text.
    const Caso casos[] = {
        {"só o início", Condicoes({{OperadorFiltro::MaiorIgual, inicio}}).texto, {inicio}},
        {"fim antes do início", valor.texto, {fim, inicio}},
        {"outra condição junto", valor.texto + " AND " + outro.texto, {inicio, fim, Variant(5)}},
        {"ou no lugar de e", "T_T.DATALCTOCTB >= :pA OR T_T.DATALCTOCTB <= :pB", {inicio, fim}},
        {"texto no lugar do parâmetro", "T_T.DATALCTOCTB >= '2024-01-01' AND T_T.DATALCTOCTB <= :pB", {fim}},
        {"valor que não é data", valor.texto, {Variant("janeiro"), fim}},
        {"subconsulta",
         "T_T.DATALCTOCTB >= (SELECT MIN(DATALCTOCTB) FROM LCTOCTB) AND T_T.DATALCTOCTB <= :pB",
         {fim}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // An accepted filter reaches ADD_FAILURE and the loop goes on to the next case. Another
        // exception type is not caught here and fails the test.
        try {
            tela->LerPagina(caso.texto, caso.valores, {}, 0, 50);
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), "DATALCTOCTB");
        }
    }
}

// Checks the menu actions that lookup classes generate for given modules. The class is found by
// name and asked directly, so no lookup is opened.
TEST_F(ConsultasLancamentoTest, AcoesDeMenu) {
    struct Caso {
        const char* classe;
        std::set<int> modulos;
        std::size_t quantas;
        const char* categoria;
        const char* caption;
        int ordem;
    };
    // TVornDCLoteCtb is asked for three modules at once and still gives a single action.
    // TVornDCOpcaoSpedCtbData gives none for module 2, so its text fields are left blank and not
    // compared.
    const Caso casos[] = {
        {"TVornDCLctoCtbRelacSocietario", {1}, 1, "02 Movimentos\\00 Consultas", "Lançamentos Contábeis", 1},
        {"TVornDCLctoCtbEmpPeriodoCloud",
         {1},
         1,
         "02 Movimentos\\00 Consultas",
         "Lançamentos Contábeis Empresa",
         1},
        {"TVornDCLctoCtbTransacaoCtb", {1}, 1, "02 Movimentos\\00 Consultas", "Transações Contábeis", 0},
        {"TVornDCLctoCtbQ100", {1}, 1, "Consultas", "Lançamento Contábil - Registro Q100", 0},
        {"TVornDCLoteCtb", {1, 6, 9}, 1, "01 Cadastros\\00 Consultas", "Lote de Lançamento", 4},
        {"TVornDCTabelaLctoProgEspec",
         {6},
         1,
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
         "Lançamentos Programados",
         0},
        {"TVornDCOpcaoSpedCtbTipoEscrituracao",
         {4},
         1,
         "10 Configurações\\00 Consultas",
         "Optante pelo SPED - Tipo de Escrituração",
         3},
        {"TVornDCOpcaoSpedCtbData", {2}, 0, "", "", 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        fw::ListaAcoes acoes;
        fw::AcharClasse(caso.classe)->gerarPrincAction(acoes, caso.modulos);
        // Stops the test on a wrong count, because the checks below index the first action.
        ASSERT_EQ(acoes.size(), caso.quantas);
        if (acoes.empty()) continue;
        EXPECT_EQ(acoes[0].nome, std::string("act") + caso.classe);
        EXPECT_EQ(acoes[0].categoria, caso.categoria);
        EXPECT_EQ(acoes[0].caption, caso.caption);
        EXPECT_EQ(acoes[0].ordem, caso.ordem);
        EXPECT_FALSE(acoes[0].controlaDireito);
    }
}

} // namespace
} // namespace vorn
