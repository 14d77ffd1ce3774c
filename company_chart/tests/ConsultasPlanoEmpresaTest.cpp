// The chart lookups other screens and the web client pick from: the split of a framework filter into its
// conditions, the accounts under a cost-centre distribution, the activities of an entry date, the names the
// sibling modules open the chart lookup by and the group-of-companies charts. Filters are built as the web
// client's are (FiltroTela: declared fields, bound values) and read a page in the database.

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fw::teste {
namespace {

using TextosConsultasPlano = std::vector<std::string>;

// Each filter is split and the conditions are summarised as "CAMPO|texto|n", so the comparison
// covers their order, the field found in each and how many bound values each one took. The values
// are handed out in the order of the placeholders: in the case with "a and b" the text goes to
// DESCRATIVDIF and the date to DATALCTOCTB.
TEST(SepararCondicoesConsultasPlano, CondicoesEValoresNaOrdem) {
    struct Caso {
        std::string filtro;
        std::vector<Variant> valores;
        TextosConsultasPlano esperado; // "CAMPO|texto|n values"
    };
    const Caso casos[] = {
        {"", {}, {}},
        {"T_T.CODIGOEMPRESA = :pVornF0", {Variant(1)}, {"CODIGOEMPRESA|T_T.CODIGOEMPRESA = :pVornF0|1"}},
        // A value holding "and" is bound: only the text's own AND splits.
        {"UPPER(DESCRATIVDIF) LIKE UPPER(:pVornF0) ESCAPE '\\' AND DATALCTOCTB = :pVornF1",
         {Variant("%a and b%"), Variant(Data(2026, 3, 10))},
         {"DESCRATIVDIF|UPPER(DESCRATIVDIF) LIKE UPPER(:pVornF0) ESCAPE '\\'|1",
          "DATALCTOCTB|DATALCTOCTB = :pVornF1|1"}},
        // Alternatives in parentheses stay one condition.
        {"(T_T.CONTACTB = :pVornF0 OR T_T.CONTACTB = :pVornF1) and CONTACTB IS NULL",
         {Variant(1), Variant(2)},
         {"CONTACTB|(T_T.CONTACTB = :pVornF0 OR T_T.CONTACTB = :pVornF1)|2", "CONTACTB|CONTACTB IS NULL|0"}},
        // A quoted ' AND ' is no separator.
        {"T_T.X = ' AND ' AND T_T.Y = :pVornF0",
         {Variant(5)},
         {"X|T_T.X = ' AND '|0", "Y|T_T.Y = :pVornF0|1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        const auto condicoes = vorn::SepararCondicoes(c.filtro, c.valores);
        TextosConsultasPlano obtido;
        // The field name comes without the "T_T." prefix or the UPPER() around it, while the text
        // keeps both. Only the number of values enters the summary, not their contents.
        for (const auto& cond : condicoes)
            obtido.push_back(cond.campo + "|" + cond.texto + "|" + std::to_string(cond.valores.size()));
        EXPECT_EQ(obtido, c.esperado);
        // Joining the conditions again must give back as many values as came in, so that each
        // placeholder of the joined filter still has its value. The case with alternatives has two
        // values in its first condition and none in the second, and two must come out.
        std::string texto;
        std::vector<Variant> valores;
        vorn::JuntarCondicoes(condicoes, texto, valores);
        EXPECT_EQ(valores.size(), c.valores.size());
    }
    // The number of placeholders and of values must agree in both directions: two placeholders
    // with one value are refused, and so is one placeholder with two values.
    EXPECT_THROW(vorn::SepararCondicoes("A = :p0 AND B = :p1", {Variant(1)}), ENError);
    EXPECT_THROW(vorn::SepararCondicoes("A = :p0", {Variant(1), Variant(2)}), ENError);
}

// Companies 1 and 2. Company 1's chart: 1, 1.1, 1.1.01, 1.1.02, 1.10, 1.10.01, 2, 2.1; the distribution
// hangs on 1.1 and 2.1. Activities of company 1: 1 "Comércio" (2026, apportioned to 1.1.01 = 11 and
// 1.1.02 = 12), 2 "Serviços" (2026, no apportionment), 3 "Antiga" (2024); company 2: 1 "Outra" (2026).
class ConsultasPlanoEmpresaTest : public ::testing::Test {
protected:
    // Rows go in from the general to the particular: companies, accounts, distribution,
    // activities, apportionment. The later ones name the earlier by company and account or
    // activity number, so a change to an account number here has to be carried through the lists
    // further down and the expected texts of the tests.
    void SetUp() override {
        for (int e : {1, 2})
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, 'Empresa')", {Variant(e)});
        // Company 1 is the one selected in the session. No test changes it, and it is what
        // separates the chart lookup that shows company 1 alone from the one that shows both
        // companies.
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        const struct {
            int empresa;
            // The account number is independent of the classification: account 20 is 1.10 and
            // account 30 is 2.1. Filters and expected rows use the number, while the hierarchy
            // follows the classification. Number 11 exists in both companies, so an account is
            // identified only by the pair of company and number.
            std::int64_t conta;
            // In these rows 1 marks an account with others beneath it and 2 one without: 1.1 is
            // type 1 and 1.1.01 is type 2.
            int tipo;
            const char* classif;
            const char* descr;
        } contas[] = {{1, 1, 1, "1", "Ativo"},        {1, 10, 1, "1.1", "Circulante"},
                      {1, 11, 2, "1.1.01", "Caixa"},  {1, 12, 2, "1.1.02", "Bancos"},
                      {1, 20, 1, "1.10", "Outros"},   {1, 21, 2, "1.10.01", "Diversos"},
                      {1, 2, 1, "2", "Passivo"},      {1, 30, 2, "2.1", "Fornecedores"},
                      {2, 11, 2, "1.1.01", "Caixa B"}};
        for (const auto& c : contas)
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "APELIDOCONTA, CONTAIMOB, TIPOCONTROLECONTABIL) VALUES (:pE, :pC, :pT, :pCl, :pD, 'A', '0', "
                "'LN')",
                {Variant(c.empresa), Variant(c.conta), Variant(c.tipo), Variant(c.classif),
                 Variant(c.descr)});
        // Account 10 is 1.1, so the distribution must also reach 1.1.01 and 1.1.02 beneath it.
        // Classification 1.10 begins with the same characters as 1.1 without being under it, so a
        // plain comparison of prefixes would wrongly bring accounts 20 and 21.
        for (std::int64_t conta : {10, 30})
            Sql("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, :pC)", {Variant(conta)});
        // Company 2 has its distribution directly on its account 11. As company 1 has an account
        // 11 too, matching by number without the company would mix the two charts.
        Sql("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (2, 11)");
        const struct {
            int empresa;
            int codigo;
            const char* descr;
            Data inicio;
            Data fim;
        } atividades[] = {{1, 1, "Comércio", Data(2026, 1, 1), Data(2026, 12, 31)},
                          {1, 2, "Serviços", Data(2026, 1, 1), Data(2026, 12, 31)},
                          {1, 3, "Antiga", Data(2024, 1, 1), Data(2024, 12, 31)},
                          {2, 1, "Outra", Data(2026, 1, 1), Data(2026, 12, 31)}};
        for (const auto& a : atividades)
            Sql("INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, "
                "DATAFINAL) "
                "VALUES (:pE, :pA, :pD, :pI, :pF)",
                {Variant(a.empresa), Variant(a.codigo), Variant(a.descr), Variant(a.inicio), Variant(a.fim)});
        // Two apportionment rows for one activity make it appear twice in the lookup, once per
        // account. Activity 2 has none and must still appear, with the account empty.
        for (std::int64_t conta : {11, 12})
            Sql("INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, PERCENTUAL) "
                "VALUES (1, :pC, 1, 50)",
                {Variant(conta)});
    }

    // Writes through the session's own connection, the one held in `con`, so the lookups opened by
    // the session work on the same connection as the rows prepared here.
    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }

    // One condition as a user would pick it. The field is given by name and looked up among those
    // the screen declares, so a test can filter by a field such as DATALCTOCTB that is no column
    // of the activity rows inserted above.
    struct CondicaoTeste {
        std::string campo;
        OperadorFiltro operador;
        Variant valor;
    };
    // One page of the lookup under the conditions, as "field:field" texts; `total` counts every match.
    TextosConsultasPlano Pagina(const std::string& classe, const std::vector<CondicaoTeste>& condicoes,
                                const std::vector<std::string>& campos, std::int64_t& total,
                                std::int64_t offset = 0, std::int64_t limite = 50) {
        auto& tela = CriarDMComo<TnDMClientDataSet>(classe);
        FiltroTela filtro;
        // Each call adds to the same filter, text and values together, which keeps the
        // placeholders in step with the values when several conditions are given.
        for (const auto& c : condicoes)
            AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, c.campo), c.operador, c.valor);
        total = tela.LerPagina(filtro.texto, filtro.valores, {}, offset, limite);
        TextosConsultasPlano linhas;
        tela.CDS().ForEach([&](TnClientDataSet& ds) {
            std::string linha;
            // The separator is left out only while the line is still empty. An empty last field
            // therefore leaves a trailing colon, as in "1:2:" for activity 2 of company 1 without
            // an account; an empty first field would leave no trace, so the callers put a key
            // first when they ask for several fields.
            for (const auto& campo : campos)
                linha += (linha.empty() ? "" : ":") + ds.FieldByName(campo).DisplayText();
            linhas.push_back(linha);
        });
        return linhas;
    }

    // The order of these members matters: the session is built from a connection of the database,
    // the scope from the session, and `con` refers to the session's connection. They are destroyed
    // in reverse, so the scope ends before the session and the session before the database.
    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

TEST_F(ConsultasPlanoEmpresaTest, ContasComCentroDeCustoNivelANivel) {
    struct Caso {
        const char* nome;
        std::vector<CondicaoTeste> condicoes;
        // No value means a user without a company limit; a set holds the companies the user may
        // see. An empty set would be a limit as well, not the absence of one.
        std::optional<std::set<std::int64_t>> empresas;
        TextosConsultasPlano esperado;
    };
    // In the last case the value would be true for every row if it were read as SQL. Bound as a
    // value it is only text to look for, and no description contains it.
    const Caso casos[] = {
        {"todas as empresas", {}, std::nullopt, {"1:10", "1:11", "1:12", "1:30", "2:11"}},
        {"empresa do filtro",
         {{"CODIGOEMPRESA", OperadorFiltro::Igual, Variant(1)}},
         std::nullopt,
         {"1:10", "1:11", "1:12", "1:30"}},
        // Without a company filter only the companies the user may see.
        {"usuário limitado", {}, std::set<std::int64_t>{2}, {"2:11"}},
        {"valor hostil", {{"DESCRCONTA", OperadorFiltro::Contem, Variant("x' OR '1'='1")}}, std::nullopt, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The user belongs to the session, which all cases share, so the limit is set or cleared
        // every time. Without the reset the limit to company 2 would carry over into the case
        // after it.
        if (c.empresas)
            sessao.GetUsuario().empresas = *c.empresas;
        else
            sessao.GetUsuario().empresas.reset();
        std::int64_t total = 0;
        EXPECT_EQ(Pagina("TVornDCPlanoEspecCC", c.condicoes, {"CODIGOEMPRESA", "CONTACTB"}, total),
                  c.esperado);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.esperado.size()));
    }
}

// The displayed description is the classification, five spaces and the name, in the same form for
// 1.1, which has accounts beneath it, and for 1.1.01, which has none. Accounts 1 and 2 also
// satisfy the condition up to 11 but are outside the distribution, so they do not appear.
TEST_F(ConsultasPlanoEmpresaTest, ContaAnaliticaMostraDescricaoSemMarcador) {
    std::int64_t total = 0;
    EXPECT_EQ(Pagina("TVornDCPlanoEspecCC",
                     {{"CODIGOEMPRESA", OperadorFiltro::Igual, Variant(1)},
                      {"CONTACTB", OperadorFiltro::MenorIgual, Variant(11)}},
                     {"DESCRCONTA"}, total),
              (TextosConsultasPlano{"1.1     Circulante", "1.1.01     Caixa"}));
}

// The entry date selects the activities whose period contains it: 10 March 2026 falls in the 2026
// activities and leaves out "Antiga", which 1 June 2024 finds alone. An activity gives one row per
// apportioned account, or a single row without account when it has no apportionment.
TEST_F(ConsultasPlanoEmpresaTest, AtividadesDaDataDoLancamento) {
    struct Caso {
        const char* nome;
        std::vector<CondicaoTeste> condicoes;
        TextosConsultasPlano esperado; // company:activity:account
    };
    const Variant dia(Data(2026, 3, 10));
    // The rows are compared in the order read. Company 2 stands between two rows of company 1 in
    // the first case, so the company is not the leading sort key. The search for "serv" finds
    // "Serviços", so case does not matter.
    const Caso casos[] = {
        // Only the date: a valid query over every visible company.
        {"só a data", {{"DATALCTOCTB", OperadorFiltro::Igual, dia}}, {"1:1:11", "1:1:12", "2:1:", "1:2:"}},
        {"empresa e conta",
         {{"CODIGOEMPRESA", OperadorFiltro::Igual, Variant(1)},
          {"CONTACTB", OperadorFiltro::Igual, Variant(12)},
          {"DATALCTOCTB", OperadorFiltro::Igual, dia}},
         {"1:1:12"}},
        {"data de outro ano",
         {{"CODIGOEMPRESA", OperadorFiltro::Igual, Variant(1)},
          {"DATALCTOCTB", OperadorFiltro::Igual, Variant(Data(2024, 6, 1))}},
         {"1:3:"}},
        // Without the date the zero date finds nothing.
        {"sem data", {{"CODIGOEMPRESA", OperadorFiltro::Igual, Variant(1)}}, {}},
        {"descrição com 'and'",
         {{"DESCRATIVDIF", OperadorFiltro::Contem, Variant("io' and '1'='1")},
          {"DATALCTOCTB", OperadorFiltro::Igual, dia}},
         {}},
        {"descrição",
         {{"DESCRATIVDIF", OperadorFiltro::Contem, Variant("serv")},
          {"DATALCTOCTB", OperadorFiltro::Igual, dia}},
         {"1:2:"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::int64_t total = 0;
        EXPECT_EQ(Pagina("TVornDCAtivDiferencContaCtb", c.condicoes,
                         {"CODIGOEMPRESA", "CODIGOATIVDIF", "CONTACTB"}, total),
                  c.esperado);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.esperado.size()));
    }
    // A page of one row after the first, counting all of them; a user limited to company 2 sees its own.
    std::int64_t total = 0;
    // The full list is 1:1:11, 1:1:12, 2:1: and 1:2:. Skipping one and taking one leaves the
    // second, shown as "1:12" because the company is not among the fields asked for. The total
    // stays at 4, since it counts the matches and not the page.
    EXPECT_EQ(Pagina("TVornDCAtivDiferencContaCtb", {{"DATALCTOCTB", OperadorFiltro::Igual, dia}},
                     {"CODIGOATIVDIF", "CONTACTB"}, total, 1, 1),
              (TextosConsultasPlano{"1:12"}));
    EXPECT_EQ(total, 4);
    // The limit can stay in place at the end, because each test builds its own fixture and
    // session.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_EQ(Pagina("TVornDCAtivDiferencContaCtb", {{"DATALCTOCTB", OperadorFiltro::Igual, dia}},
                     {"CODIGOEMPRESA", "DESCRATIVDIF"}, total),
              (TextosConsultasPlano{"2:Outra"}));
}

TEST_F(ConsultasPlanoEmpresaTest, NomesDaConsultaDoPlanoNosModulosIrmaos) {
    struct Caso {
        const char* classe;
        TextosConsultasPlano empresas;
    };
    const Caso casos[] = {{"TVornDCPlanoEspecFiltro", {"1"}},
                          {"TVornDCPlanoEspecFiltroSemFiltrarEmpresa", {"1", "2"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        auto& tela = CriarDMComo<TnDMClientDataSet>(c.classe);
        tela.Abrir();
        // Several accounts share a company, so the set reduces the rows to the distinct companies
        // and puts them in order for the comparison.
        std::set<std::string> empresas;
        tela.CDS().ForEach(
            [&](TnClientDataSet& ds) { empresas.insert(ds.FieldByName("CODIGOEMPRESA").AsString()); });
        EXPECT_EQ(TextosConsultasPlano(empresas.begin(), empresas.end()), c.empresas);
        EXPECT_EQ(tela.PegarTipoObjeto(), 2);
    }
}

// The chart grid with "Sintética" is a menu item of every module it serves; the plain lookup and the one
// over every company keep their entries without items.
TEST_F(ConsultasPlanoEmpresaTest, MenusDaGradeDoPlanoComSintetica) {
    struct Caso {
        const char* classe;
        int modulo;
        const char* categoria;
        int ordem;
        bool item;
    };
    // The grid has one entry per module, each with its own category and position. The last two
    // classes share the category and position of its module 1 entry and differ from it in not
    // creating a menu item.
    const Caso casos[] = {
        {"TVornDCPlanoEspecFiltro", 1, "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas", 6, true},
        {"TVornDCPlanoEspecFiltro", 6, "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
         20, true},
        {"TVornDCPlanoEspecFiltro", 8, "01 Cadastros\\00 Consultas\\05 Contabilidade", 10, true},
        {"TVornDCPlanoEspecFiltroSemFiltrarEmpresa", 1,
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas", 6, false},
        {"TVornDCPlanoEspec", 1, "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas", 6, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(c.modulo));
        // The list starts empty in each case, so a size of 1 proves that the class adds exactly
        // one action for the module asked for.
        ListaAcoes acoes;
        AcharClasse(c.classe)->gerarPrincAction(acoes, {c.modulo});
        // The checks below read the first action, so the test has to stop here when the list is
        // empty; an EXPECT would go on and read past its end.
        ASSERT_EQ(acoes.size(), 1u);
        EXPECT_EQ(acoes[0].nome, std::string("act") + c.classe);
        EXPECT_EQ(acoes[0].categoria, c.categoria);
        EXPECT_EQ(acoes[0].caption, "Plano de Contas Específico");
        EXPECT_EQ(acoes[0].ordem, c.ordem);
        EXPECT_EQ(acoes[0].criarMenu, c.item);
    }
}

// "Sintética" on: the synthetic accounts above each account that passes the filter come with it, in the
// same company; 1.1 is not above 1.10.01.
TEST_F(ConsultasPlanoEmpresaTest, OpcaoSinteticaNaConsultaDoPlano) {
    struct Caso {
        const char* classe;
        std::int64_t conta;
        bool sintetica;
        TextosConsultasPlano linhas; // "company:classification", sorted
    };
    // Account 21 is 1.10.01, so with the option on 1.10 and 1 join it. Account 11 passes in both
    // companies: company 1 adds 1.1 and 1, while the chart of company 2 has nothing above 1.1.01
    // and adds no row.
    const Caso casos[] = {
        {"TVornDCPlanoEspecFiltro", 21, false, {"1:1.10.01"}},
        {"TVornDCPlanoEspecFiltro", 21, true, {"1:1", "1:1.10", "1:1.10.01"}},
        {"TVornDCPlanoEspecFiltroSemFiltrarEmpresa", 11, true, {"1:1", "1:1.1", "1:1.1.01", "2:1.1.01"}},
        {"TVornDCPlanoEspecFiltroSemFiltrarEmpresa", 11, false, {"1:1.1.01", "2:1.1.01"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.classe) + (c.sintetica ? " sim" : " não"));
        auto& tela = CriarDMComo<TnDMClientDataSet>(c.classe);
        ASSERT_TRUE(tela.TemMetodo("FiltrarTituloAjax"));
        // The option is set before the page is read because it decides which rows the page holds.
        // It is also set explicitly when false, so the case does not depend on the initial state.
        tela.ChamarMetodo("FiltrarTituloAjax", {{"filtrarTitulo", c.sintetica}});
        // The screen's extra configuration must report the option with the value just given, which
        // is how a client can show its current state.
        const auto opcoes = tela.PegarJsonConfigExtra().at("opcoesFiltro");
        ASSERT_EQ(opcoes.size(), 1u);
        EXPECT_EQ(opcoes[0].at("caption"), "Sintética");
        EXPECT_EQ(opcoes[0].at("valor"), c.sintetica);
        FiltroTela filtro;
        AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, "CONTACTB"), OperadorFiltro::Igual,
                          Variant(c.conta));
        // The total includes the accounts brought in by the option: one account matches the filter
        // for number 21, but 3 are counted with the option on.
        const auto total = tela.LerPagina(filtro.texto, filtro.valores, {}, 0, 50);
        TextosConsultasPlano linhas;
        tela.CDS().ForEach([&](TnClientDataSet& ds) {
            linhas.push_back(ds.FieldByName("CODIGOEMPRESA").AsString() + ":" +
                             ds.FieldByName("CLASSIFCONTA").AsString());
        });
        // Sorting here keeps the test independent of the order in which the lookup returns the
        // added accounts.
        std::sort(linhas.begin(), linhas.end());
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.linhas.size()));
    }
    auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDCPlanoEspecFiltro");
    // The option takes a boolean; the text "Sim" is refused as a bad parameter instead of being
    // converted.
    EXPECT_THROW(tela.ChamarMetodo("FiltrarTituloAjax", {{"filtrarTitulo", "Sim"}}), EnParam);
}

// In both tables the row with the higher code is inserted first, so the ascending order expected
// below cannot come from the order of insertion.
TEST_F(ConsultasPlanoEmpresaTest, PlanosDoGrupoDeEmpresas) {
    Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO) VALUES "
        "(2, 'Holding', '9.9.99'), (1, 'Grupo', '9.99')");
    Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
        "DESCRCONTA, "
        "TIPOCONTA) VALUES (1, 5, '1.01', 'Caixa', 2), (1, 1, '1', 'Ativo', 1)");
    std::int64_t total = 0;
    EXPECT_EQ(Pagina("TVornDCPlanoGrupoEmpresaCfg", {}, {"CODIGOPLANOGRUPOEMP", "DESCRPLANOGRUPOEMP"}, total),
              (TextosConsultasPlano{"1:Grupo", "2:Holding"}));
    EXPECT_EQ(Pagina("TVornDCPlanoGrupoEmpresaContas",
                     {{"CODIGOPLANOGRUPOEMP", OperadorFiltro::Igual, Variant(1)}},
                     {"CODIGOCONTAGRUPOEMP", "TIPOCONTA"}, total),
              (TextosConsultasPlano{"1:1", "5:2"}));
}

// Fiscal table 5 of company 1: line 1 (debits) lists accounts 11 and 12, line 2 (credits) account 30; both
// lines take a typed account.
TEST_F(ConsultasPlanoEmpresaTest, ContasDaLinhaDaTabelaFiscal) {
    Sql("INSERT INTO TABELACTBFISLCTOCTBCONTA (CODIGOEMPRESA, CODIGOTABCTBFIS, SEQ, CONTACTB) VALUES (1, 5, "
        "1, 11), "
        "(1, 5, 1, 12), (1, 5, 2, 30)");
    Sql("INSERT INTO TABELACTBFISLCTOCTB (CODIGOEMPRESA, CODIGOTABCTBFIS, SEQ, ORIGEMCONTACTB, NATURLCTOCTB) "
        "VALUES "
        "(1, 5, 1, 0, 1), (1, 5, 2, 0, -1)");
    const auto igual = [](const char* campo, int valor) {
        return CondicaoTeste{campo, OperadorFiltro::Igual, Variant(valor)};
    };
    struct Caso {
        const char* nome;
        const char* classe;
        std::vector<CondicaoTeste> condicoes;
        TextosConsultasPlano esperado; // sorted
    };
    // All eight accounts of company 1, sorted as text, which is why "10" comes before "2".
    const TextosConsultasPlano todas{"1", "10", "11", "12", "2", "20", "21", "30"};
    const char* linha = "TVornDCPlanoEspecContabTempCloud";
    const char* abertas = "TVornDCPlanoEspecContabTempCloudPossuiDiferenca";
    // A line without accounts of its own, such as 9, opens the whole chart of the company. An
    // account of 0 counts as not filled in; taken literally it would match nothing. A fixed credit
    // leaves the debit to be chosen, hence 11 and 12, and a fixed debit leaves the credit, hence
    // 30. The fixed account 7 is not in the chart, so what matters is that it is filled in.
    const Caso casos[] = {
        {"contas da linha",
         linha,
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 5), igual("SEQTABCTB", 1)},
         {"11", "12"}},
        {"linha sem contas",
         linha,
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 5), igual("SEQTABCTB", 9)},
         todas},
        {"conta 0 não filtra",
         linha,
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 5), igual("SEQTABCTB", 1),
          igual("CONTACTB", 0)},
         {"11", "12"}},
        {"crédito fixo: linhas de débito",
         abertas,
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 5), igual("SEQTABCTB", 1),
          igual("CONTACTBCREDFIXO", 7)},
         {"11", "12"}},
        {"débito fixo: linhas de crédito",
         abertas,
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 5), igual("SEQTABCTB", 1),
          igual("CONTACTBDEBFIXO", 7)},
         {"30"}},
        {"nada fixo: todas as linhas",
         abertas,
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 5), igual("SEQTABCTB", 1)},
         {"11", "12", "30"}},
        {"valor hostil",
         linha,
         {igual("CODIGOEMPRESA", 1), {"DESCRCONTA", OperadorFiltro::Contem, Variant("x' and 1=1 --")}},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::int64_t total = 0;
        auto contas = Pagina(c.classe, c.condicoes, {"CONTACTB"}, total);
        std::sort(contas.begin(), contas.end());
        EXPECT_EQ(contas, c.esperado);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.esperado.size()));
    }
}

// Tax-payment table 3 of company 1 lists account 11 on lines 1 and 2 and account 12 on line 1.
TEST_F(ConsultasPlanoEmpresaTest, ContasDaTabelaDePagamentos) {
    // Account 11 is on two lines and must give two rows, one per line, so the account alone does
    // not identify a row of this lookup.
    Sql("INSERT INTO TABELACTBCTRLCTOCTBCONTA (CODIGOEMPRESA, CODIGOTABCTBCTR, SEQ, CONTACTB) VALUES (1, 3, "
        "1, 11), "
        "(1, 3, 2, 11), (1, 3, 1, 12)");
    const auto igual = [](const char* campo, int valor) {
        return CondicaoTeste{campo, OperadorFiltro::Igual, Variant(valor)};
    };
    struct Caso {
        const char* nome;
        std::vector<CondicaoTeste> condicoes;
        TextosConsultasPlano esperado; // account:table:line, sorted
    };
    // The expected texts follow character order, where a colon comes after the digits: "12:0:0"
    // precedes "1:0:0". With no condition at all the lookup returns nothing, unlike table 0, which
    // returns the whole chart of the company.
    const Caso casos[] = {
        {"sem filtro", {}, {}},
        {"tabela", {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 3)}, {"11:3:1", "11:3:2", "12:3:1"}},
        {"tabela e linha",
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 3), igual("SEQTABELACTB", 2)},
         {"11:3:2"}},
        // A table of 0 is no table: every account once, with table and line 0.
        {"tabela 0",
         {igual("CODIGOEMPRESA", 1), igual("CODIGOTABELACTB", 0)},
         {"10:0:0", "11:0:0", "12:0:0", "1:0:0", "20:0:0", "21:0:0", "2:0:0", "30:0:0"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::int64_t total = 0;
        // The table and line serve both as conditions and as returned fields, so each row shows
        // which line it came from. The line field is SEQTABELACTB here, not the SEQTABCTB of the
        // fiscal lookups.
        auto contas = Pagina("TVornDCPlanoEspecPagamentoDarfFiltroDinamico", c.condicoes,
                             {"CONTACTB", "CODIGOTABELACTB", "SEQTABELACTB"}, total);
        std::sort(contas.begin(), contas.end());
        EXPECT_EQ(contas, c.esperado);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.esperado.size()));
    }
}

} // namespace
} // namespace fw::teste
