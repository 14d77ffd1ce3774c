// A register declared once: its table, query, lookup twin, menu entries and dictionary link all come from
// the one declaration. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Runs during static initialisation, so the dictionary type exists before a test derives a table
// from a field that names it. The bool gives the lambda something to initialise, and the database
// test asserts it.
const bool kTipoCorRegistrado = [] {
    RegistrarDefinicao("TESTECODIGOCOR", {.caption = "Cor", .tipo = TipoCampo::Smallint, .tamanho = 4});
    return true;
}();

// A company register with a text, a decimal with a database default, a field left out of its lookup and a
// field the lookup twin's menu entries differ by module.
DeclaracaoTela DeclaracaoCor() {
    // Returned by value, so a test can change its own copy without touching what the others see.
    // CODIGOEMPRESA gives neither a column nor a dictionary type, and CODIGOCOR takes its type
    // from the dictionary entry registered above.
    return {
        .tabela = "TESTECOR",
        .chave = "CODIGOEMPRESA;CODIGOCOR",
        .campos = {{.nome = "CODIGOEMPRESA"},
                   {.nome = "CODIGOCOR", .dicionario = "TESTECODIGOCOR"},
                   {.nome = "NOMECOR", .coluna = ColunaTexto(40), .caption = "Nome", .required = true},
                   {.nome = "PESO",
                    .coluna =
                        ColunaCampo{.tipo = TipoColuna::Decimal, .tamanho = 12, .escala = 3, .padrao = "0"},
                    .naConsulta = false}},
        .verificaSelecao = "CodigoEmpresa",
        .ordem = "NOMECOR",
        .indicesBanco = {{.nome = "IX_TESTECOR_NOME", .colunas = {"CODIGOEMPRESA", "NOMECOR"}}},
        .menus = {{.categoria = "10 Cadastros", .caption = "Cores", .ordem = 5},
                  {.modulos = {ModuloSistema::Tirun},
                   .ausentes = {ModuloSistema::Lomba},
                   .categoria = "01 Cadastros",
                   .caption = "Cores (Tirun)",
                   .acaoPai = "actTVornDMPai"}},
        .consulta = ConsultaTela{.classe = "TVornDCTesteCor",
                                 .menus = {EntradaConsulta({.categoria = "Consultas", .caption = "Cores"})},
                                 .tipos = {"TESTECODIGOCOR"},
                                 .campoResultado = "NomeCor"},
    };
}

// Returns a reference into the table passed in, so the caller must keep that table alive. The name
// must match exactly, case included. A missing column throws with its name, which fails the test
// instead of reading past the end.
const ColunaDef& Coluna(const TabelaDef& tabela, std::string_view nome) {
    for (const auto& c : tabela.colunas)
        if (c.nome == nome) return c;
    throw ENError(std::string(nome));
}

TEST(RegistrarCadastroTest, TabelaEConsultaDerivadasDaDeclaracao) {
    const auto tabela = TabelaDaTela(DeclaracaoCor());
    EXPECT_EQ(tabela.chavePrimaria, (std::vector<std::string>{"CODIGOEMPRESA", "CODIGOCOR"}));
    ASSERT_EQ(tabela.colunas.size(), 4u);
    struct Caso {
        const char* nome;
        TipoColuna tipo;
        int tamanho;
        int escala;
        bool notNull;
    };
    // The two key columns come out NOT NULL although the declaration does not mark them required;
    // NOMECOR is NOT NULL because it is marked, and PESO, which is neither, stays nullable. The
    // dictionary's size of 4 does not reach CODIGOCOR either: a Smallint column keeps size 0.
    for (const auto& c :
         {Caso{"CODIGOEMPRESA", TipoColuna::Smallint, 0, 0, true},
          Caso{"CODIGOCOR", TipoColuna::Smallint, 0, 0, true},
          Caso{"NOMECOR", TipoColuna::Texto, 40, 0, true}, Caso{"PESO", TipoColuna::Decimal, 12, 3, false}}) {
        SCOPED_TRACE(c.nome);
        const auto& coluna = Coluna(tabela, c.nome);
        EXPECT_EQ(coluna.tipo, c.tipo);
        EXPECT_EQ(coluna.tamanho, c.tamanho);
        EXPECT_EQ(coluna.escala, c.escala);
        EXPECT_EQ(coluna.notNull, c.notNull);
    }
    EXPECT_EQ(Coluna(tabela, "PESO").padrao, "0");
    ASSERT_EQ(tabela.indices.size(), 1u);
    EXPECT_EQ(tabela.indices[0].nome, "IX_TESTECOR_NOME");

    // Fields are selected in declaration order under the alias t_t. PESO appears here and is
    // missing from the lookup's query below, because its naConsulta is false.
    EXPECT_EQ(SqlDaTela(DeclaracaoCor()),
              "SELECT t_t.CODIGOEMPRESA, t_t.CODIGOCOR, t_t.NOMECOR, t_t.PESO FROM TESTECOR t_t /*SELECAO*/ "
              "ORDER BY t_t.NOMECOR");
    // The lookup is itself a declaration, so the same SqlDaTela builds its query.
    const auto consulta = ConsultaDaTela(DeclaracaoCor());
    EXPECT_EQ(SqlDaTela(consulta),
              "SELECT t_t.CODIGOEMPRESA, t_t.CODIGOCOR, t_t.NOMECOR FROM TESTECOR t_t /*SELECAO*/ "
              "ORDER BY t_t.NOMECOR");
    // The derived lookup carries no lookup of its own, so deriving stops after one step.
    EXPECT_FALSE(consulta.consulta);
    EXPECT_TRUE(consulta.detalhes.empty());

    // A written query is kept as it is; a field it joins is no column.
    auto comJuncao = DeclaracaoCor();
    comJuncao.sql = "SELECT C.*, E.NOMEEMPRESA FROM TESTECOR C JOIN EMPRESA E ON E.CODIGOEMPRESA = "
                    "C.CODIGOEMPRESA /*SELECAO*/";
    comJuncao.alias = "C";
    // With this field the declaration has five, but daTabela = false keeps it out of the table,
    // which still has four columns.
    comJuncao.campos.push_back({.nome = "NOMEEMPRESA", .coluna = ColunaTexto(60), .daTabela = false});
    EXPECT_EQ(SqlDaTela(comJuncao), comJuncao.sql);
    EXPECT_EQ(TabelaDaTela(comJuncao).colunas.size(), 4u);
}

TEST(RegistrarCadastroTest, DeclaracoesQueNaoFuncionamSaoRecusadas) {
    auto semConsulta = DeclaracaoCor();
    // The same joined field that was accepted above together with a written query. Here sql is not
    // set, so nothing could supply its value.
    semConsulta.campos.push_back({.nome = "NOMEEMPRESA", .coluna = ColunaTexto(60), .daTabela = false});
    EXPECT_THROW(TabelaDaTela(semConsulta), ENError) << "a joined field needs the query that joins it";

    auto semTipo = DeclaracaoCor();
    // No column is given, no dictionary type is named, and the field's own name leads to no type
    // either, so the column cannot be typed.
    semTipo.campos.push_back({.nome = "CAMPOSEMTIPONENHUM"});
    EXPECT_THROW(TabelaDaTela(semTipo), ENError);

    auto ordemDesconhecida = DeclaracaoCor();
    // The order must name a declared field; ValidarDeclaracao refuses it before a query is built.
    ordemDesconhecida.ordem = "NAODECLARADO";
    EXPECT_THROW(ValidarDeclaracao(ordemDesconhecida), ENError);

    auto semLookup = DeclaracaoCor();
    semLookup.consulta.reset();
    EXPECT_THROW(ConsultaDaTela(semLookup), ENError);
}

TEST(RegistrarCadastroTest, MenusPorModulo) {
    // AcoesDaTela returns a callable that holds the menu entries; the set of running modules is
    // supplied on each call, so one generator serves all the cases below.
    const auto gerar = AcoesDaTela(DeclaracaoCor(), "TVornDMTesteCor");
    // Starts each call with a new list, because the generator adds to the list it is given and
    // earlier results would otherwise be counted again.
    const auto acoesCom = [&](std::set<int> modulos) {
        ListaAcoes acoes;
        gerar(acoes, modulos);
        return acoes;
    };
    // The entry without a module list appears for module 1 but not for 2, 0 or 9, so leaving the
    // list out does not mean every module.
    const auto vorn = acoesCom({1});
    ASSERT_EQ(vorn.size(), 1u);
    EXPECT_EQ(vorn[0].nome, "actTVornDMTesteCor");
    EXPECT_EQ(vorn[0].caption, "Cores");
    EXPECT_EQ(vorn[0].verificaSelecao, "CodigoEmpresa");
    EXPECT_EQ(vorn[0].hashPai, 0u);

    const auto tirun = acoesCom({2});
    ASSERT_EQ(tirun.size(), 1u);
    EXPECT_EQ(tirun[0].caption, "Cores (Tirun)");
    // Only the Tirun entry names a parent action, so its parent hash is set, while the plain
    // entry's stays 0.
    EXPECT_NE(tirun[0].hashPai, 0u);
    EXPECT_EQ(acoesCom({1, 2}).size(), 2u);
    // An absent module outweighs a present one: 2 would bring in the Tirun entry, but 12 is in its
    // ausentes list, so one entry of the two is left.
    EXPECT_EQ(acoesCom({1, 2, 12}).size(), 1u) << "left out where Lomba runs";
    EXPECT_TRUE(acoesCom({0, 9}).empty());

    // The screen's caption is its menu entry's for the installation.
    EXPECT_EQ(CaptionDaTela(DeclaracaoCor(), {1}), "Cores");
    EXPECT_EQ(CaptionDaTela(DeclaracaoCor(), {2}), "Cores (Tirun)");
    // With no menu entry to take a caption from, the table's name is used.
    EXPECT_EQ(CaptionDaTela(DeclaracaoTela{.tabela = "SEMMENU"}, {1}), "SEMMENU");

    ListaAcoes semSelecao;
    // The selection check passed as the last argument applies to the entries unless a module from
    // semSelecaoCom is running; then it is emptied, as here.
    AcoesDasEntradas({{.caption = "Escritório", .semSelecaoCom = {ModuloSistema::Mesto}}}, "TVornDMX",
                     "CodigoEmpresa")(semSelecao, {1, 7});
    ASSERT_EQ(semSelecao.size(), 1u);
    EXPECT_EQ(semSelecao[0].verificaSelecao, "");
}

// Member order matters: the session connects through banco and escopo refers to the session, so
// they are built in this order and destroyed in reverse, with the database going last.
class RegistrarCadastroBancoTest : public ::testing::Test {
protected:
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

TEST_F(RegistrarCadastroBancoTest, CadastroEConsultaPorNomeSobreATabelaDerivada) {
    ASSERT_TRUE(kTipoCorRegistrado);
    {
        // The registration lasts as long as this object. The inner braces end it before the test
        // does, so the checks after them can see that it was undone.
        const RegistrarCadastro<> registro{"TVornDMTesteCor", DeclaracaoCor()};
        ASSERT_NE(RegistroEsquema::Instancia().Achar("TESTECOR"), nullptr);
        // Creates the table from the definition the registration published. It has to run before
        // the data modules open, since their queries read TESTECOR.
        GarantirEsquema(sessao.GetConexao(), {*RegistroEsquema::Instancia().Achar("TESTECOR")});

        // The dictionary type now looks its values up in the register.
        const auto& tipo = GetDefinicao("TESTECODIGOCOR");
        // The class names are stored in the dictionary without their leading T.
        EXPECT_EQ(tipo.classeConsulta, "VornDCTesteCor");
        EXPECT_EQ(tipo.classeCadastro, "VornDMTesteCor");
        EXPECT_EQ(tipo.camposChave, "CODIGOEMPRESA;CODIGOCOR");
        EXPECT_EQ(tipo.campoResultado, "NomeCor");

        // Set before the module opens. The rows below never fill in CODIGOEMPRESA, yet they are
        // counted under company 3, so the value comes from this selection.
        sessao.Selecao().SetParam("CodigoEmpresa", 3);
        auto& dm = CriarDMComo<TnDMClientDataSet>("TVornDMTesteCor");
        dm.Abrir();
        auto& cds = dm.CDS();
        for (const auto& [codigo, nome] : {std::pair{1, "Verde"}, std::pair{2, "Azul"}}) {
            cds.Append();
            cds.FieldByName("CODIGOCOR").SetValue(codigo);
            cds.FieldByName("NOMECOR").SetValue(nome);
            cds.Post();
        }
        dm.Salvar();
        // Counts in the table itself rather than in the dataset, which shows that Salvar wrote
        // both rows.
        EXPECT_EQ(sessao.SQL().PegarValorCampo("TESTECOR", "COUNT(*)", "CODIGOEMPRESA = 3").AsInt(), 2);

        auto& dc = CriarDMComo<TnDMClientDataSet>("TVornDCTesteCor");
        EXPECT_EQ(dc.PegarTipoObjeto(), 2);
        dc.Abrir();
        EXPECT_EQ(dc.CDS().RecordCount(), 2);
        // Azul was added second and has the higher code, so finding it first proves the order by
        // NOMECOR.
        EXPECT_EQ(dc.CDS().FieldByName("NOMECOR").AsString(), "Azul") << "ordered by name";
        EXPECT_EQ(dc.CDS().FindField("PESO"), nullptr) << "not shown in the lookup";
        // Both instances are destroyed while their classes are still registered; the registration
        // ends at the closing brace.
        DestruirDM("TVornDMTesteCor");
        DestruirDM("TVornDCTesteCor");
    }
    EXPECT_EQ(AcharClasse("TVornDMTesteCor"), nullptr);
    EXPECT_EQ(AcharClasse("TVornDCTesteCor"), nullptr);
    // Ending the registration also clears the link in the dictionary type, while the type itself
    // remains.
    EXPECT_EQ(GetDefinicao("TESTECODIGOCOR").classeConsulta, "");
}

} // namespace
} // namespace fw
