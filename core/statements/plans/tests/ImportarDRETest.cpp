// Importing statement structures from the maker's data service, served here by a fake server on 127.0.0.1.

#include "core/statements/plans/VornDPImportarDRE_U.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/net/ErrosHttp.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using fw::Variant;
using Json = nlohmann::ordered_json;

// Used both to serve the answer and to check the path requested, so it has to equal the path the
// process itself asks for.
constexpr const char* kRotaImportarDRE = "/api/v1/Item/pegar/DREESTRUTURASV1.0";

// A block of rows for one table; every value a text, as the service sends them.
Json Bloco(const std::string& tabela, const std::vector<std::string>& campos,
           const std::vector<std::vector<std::string>>& valores) {
    // Each field goes as a pair of name and type. Only names beginning with DESCR are sent as
    // ftString, so CLASSIFCONTADRE and FORMULACONTADRE go as ftInteger although they hold text.
    Json c = Json::array();
    for (const auto& nome : campos)
        c.push_back(Json::array({nome, nome.starts_with("DESCR") ? "ftString" : "ftInteger"}));
    // The lengths of the rows are not compared with the fields, which lets a test send a row that
    // is too short.
    return Json{{"TABELA", tabela}, {"CAMPOS", c}, {"VALORES", valores}};
}

// A DRE with two lines (the second a result line summing the first) and the code of the service; the
// plan code inside the data (99) is replaced on import. Members are named so that sorting them would put
// "dados" second.
Json Estrutura(int codigo, const std::string& descricao, Json extra = nullptr) {
    // The blocks run from header to lines to calculation item. The service's code goes into
    // CODIGOSELVON, by which the tests find an imported plan again, whatever plan code it
    // received.
    Json dados = Json::array(
        {Bloco("CFGDRE", {"CODIGODRE", "DESCRDRE", "MASCCLASSIFDRE", "TIPODEMONSTRACAO", "CODIGOSELVON"},
               {{"99", descricao, "9.99", "1", std::to_string(codigo)}}),
         Bloco(
             "DRE",
             {"CODIGODRE", "CONTADRE", "TIPOCLASSIFDRE", "CLASSIFCONTADRE", "DESCRCONTADRE", "TIPOCONTADRE",
              "FORMULACONTADRE"},
             {{"99", "10", "1", "1", "Receita", "1", "null"}, {"99", "20", "1", "2", "Lucro", "2", "null"}}),
         Bloco("DREDETALHE", {"CODIGODRE", "CONTADRE", "CONTADRECALC", "OPERACAO"},
               {{"99", "20", "10", "1"}})});
    // The default nullptr becomes a JSON null, meaning no extra block. A given one comes after the
    // three good blocks, so the structure is sound up to that point.
    if (!extra.is_null()) dados.push_back(std::move(extra));
    return Json{{"codigo", codigo}, {"titulo", descricao}, {"dados", std::move(dados)}};
}

// The list is encoded twice: "valor" is a string that itself contains JSON. A reader has to parse
// the body first and then that text, and either step can fail on its own.
std::string Resposta(const std::vector<Json>& estruturas) {
    const Json valor{{"estruturasdisponiveis", estruturas}};
    return Json{{"data", Json::array({Json{{"chave", "DREESTRUTURASV1.0"}, {"valor", valor.dump()}}})}}
        .dump();
}

// Runs the import against a local HTTP server and a real database. A test sets the answer with
// Servir, fetches the list with Processo, ticks rows with Marcar and then calls
// ImportarSelecionadas on the same process. Results are read back by SQL, not from the process.
class ImportarDRETest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Codes 1 to 4 are taken, so the first import gets code 5, and a CFGDRE count of 4 means
        // that nothing was saved.
        for (int codigo : {1, 2, 3, 4})
            con.ExecuteDirect("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) "
                              "VALUES (:c, 'Existente', '9', 1)",
                              {Variant(codigo)});
    }

    void Servir(const std::vector<Json>& estruturas) {
        // Setting the route again replaces its answer, which lets one test go through several
        // answers.
        servidor.Rota("GET", kRotaImportarDRE, {.corpo = Resposta(estruturas)});
    }

    // Executar only fetches the list into cdsEstruturas; nothing is saved until
    // ImportarSelecionadas. Errors from the fetch go through to the test.
    TVornDPImportarDRE& Processo() {
        auto& p = fw::CriarDMComo<TVornDPImportarDRE>("TVornDPImportarDRE");
        p.Executar();
        return p;
    }

    // Ticks rows as a user would, with an edit and a post for each. Every import fetches the list
    // again and loses the ticks, so this is called before each one.
    void Marcar(TVornDPImportarDRE& p, const std::vector<int>& codigos) {
        auto& ds = p.Resultado("cdsEstruturas");
        for (int codigo : codigos) {
            // A failed ASSERT leaves only this helper. The test goes on with the remaining codes
            // unticked.
            ASSERT_TRUE(ds.Locate("CODIGO", {Variant(codigo)})) << codigo;
            ds.Edit();
            ds.FieldByName("SELECIONADO").SetValue(Variant(1));
            ds.Post();
        }
    }

    long long Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt64(); }
    Variant Valor(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0); }

    // The server comes first because the next member puts its address in the environment, where
    // the process finds it.
    fw::teste::ServidorHttpFalso servidor;
    fw::teste::VariavelAmbiente url{"VORN_ESTRUTURASDRE_URL", servidor.Url()};
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(ImportarDRETest, ListaLidaPelaPosicaoDosMembros) {
    // The token is set before the process runs, since the request it sends must already carry it.
    fw::teste::VariavelAmbiente token{"VORN_ESTRUTURASDRE_TOKEN", "chave-secreta"};
    Servir({Estrutura(7, "DRE Simplificada"), Estrutura(8, "DRE Completa")});
    auto& p = Processo();
    auto& ds = p.Resultado("cdsEstruturas");
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 7);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "DRE Simplificada");
    EXPECT_EQ(ds.FieldByName("SELECIONADO").AsInteger(), 0);
    // DADOS keeps the structure as JSON text. It is parsed as ordered_json so that begin() gives
    // the first member as written, not the first by alphabet.
    EXPECT_EQ(Json::parse(ds.FieldByName("DADOS").AsString()).begin().key(), "codigo");
    // The tick is open to editing while the description stays locked.
    EXPECT_TRUE(ds.FieldByName("DESCRICAO").ReadOnly());
    EXPECT_FALSE(ds.FieldByName("SELECIONADO").ReadOnly());

    const auto req = servidor.UltimaRequisicao();
    EXPECT_EQ(req.metodo, "GET");
    EXPECT_EQ(req.caminho, kRotaImportarDRE);
    EXPECT_EQ(req.Cabecalho("Accept"), "application/json");
    EXPECT_EQ(req.Cabecalho("Authorization"), "Bearer chave-secreta");
}

TEST_F(ImportarDRETest, RespostasQueNaoTrazemEstruturas) {
    // "valor" that is no JSON leaves the grid empty.
    servidor.Rota("GET", kRotaImportarDRE,
                  {.corpo = R"({"data": [{"chave": "x", "valor": "{não é json"}]})"});
    // The body itself is good JSON and only the text inside "valor" is broken. That counts as an
    // empty list, as does an empty "data", and neither throws.
    EXPECT_EQ(Processo().Resultado("cdsEstruturas").RecordCount(), 0);
    servidor.Rota("GET", kRotaImportarDRE, {.corpo = R"({"data": []})"});
    EXPECT_EQ(Processo().Resultado("cdsEstruturas").RecordCount(), 0);
    // A body that is not JSON, or a failing service, is an error of the run.
    servidor.RotaJsonInvalido("GET", kRotaImportarDRE);
    EXPECT_THROW(Processo(), fw::EHttp);
    // The body is valid JSON here, so the status 500 alone must cause the error.
    servidor.Rota("GET", kRotaImportarDRE, {.status = 500, .corpo = "{}"});
    EXPECT_THROW(Processo(), fw::EHttp);
}

TEST_F(ImportarDRETest, SemEnderecoConfiguradoNaoBuscaNada) {
    ::unsetenv("VORN_ESTRUTURASDRE_URL");
    // The exception is caught by hand because its message matters: it has to name the setting that
    // is missing.
    try {
        Processo();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("EstruturasDRE"), std::string::npos) << e.what();
    }
    // The missing address must be noticed before any request is sent.
    EXPECT_TRUE(servidor.Requisicoes().empty());
}

TEST_F(ImportarDRETest, DuasEstruturasViramOsPlanosNeNMaisUm) {
    Servir({Estrutura(7, "DRE Simplificada"), Estrutura(8, "DRE Completa"), Estrutura(9, "Não marcada")});
    auto& p = Processo();
    // Ticked as 8 then 7 to show that the order of ticking does not count: structure 7 comes first
    // in the grid and gets code 5, structure 8 gets code 6.
    Marcar(p, {8, 7});
    EXPECT_EQ(p.ImportarSelecionadas(), 2);

    // In the order of the grid, from the next free code.
    EXPECT_EQ(Valor("SELECT DESCRDRE FROM CFGDRE WHERE CODIGODRE = 5").AsString(), "DRE Simplificada");
    EXPECT_EQ(Valor("SELECT DESCRDRE FROM CFGDRE WHERE CODIGODRE = 6").AsString(), "DRE Completa");
    EXPECT_EQ(Valor("SELECT CODIGOSELVON FROM CFGDRE WHERE CODIGODRE = 6").AsInt64(), 8);
    // Four plans from the set-up plus two imported ones; the third structure was not ticked.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGDRE"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE WHERE CODIGODRE = 5"), 2);
    // The plan code 99 from the data must be replaced in the lines and calculation items as well
    // as in the header. One left behind would belong to no plan.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE WHERE CODIGODRE = 99"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DREDETALHE WHERE CODIGODRE = 6 AND CONTADRE = 20"), 1);
    // Lines come with a zero opening balance, and "null" is no text.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE WHERE SALDOANTERIOR = '0'"), 4);
    // Two structures of two lines each give four. The text "null" in the data has to become a real
    // SQL NULL, or it would be read as a formula.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE WHERE FORMULACONTADRE IS NULL"), 4);
    // The list is fetched again, nothing ticked.
    EXPECT_EQ(servidor.Requisicoes().size(), 2u);
    EXPECT_EQ(p.Resultado("cdsEstruturas").RecordCount(), 3);
}

TEST_F(ImportarDRETest, ReimportarSoQuandoOUsuarioConfirma) {
    Servir({Estrutura(7, "DRE Simplificada")});
    auto& p = Processo();
    Marcar(p, {7});
    ASSERT_EQ(p.ImportarSelecionadas(), 1);

    // Answer 1 declines the question: the import returns 0 and plan 5 stays the only one with
    // service code 7.
    dialogos->Responder("ReimportarDRE", 1);
    Marcar(p, {7});
    EXPECT_EQ(p.ImportarSelecionadas(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGDRE WHERE CODIGOSELVON = 7"), 1);

    // Answer 0 accepts. The structure is saved again as plan 6 and plan 5 is kept, which gives two
    // headers and four lines.
    dialogos->Responder("ReimportarDRE", 0);
    Marcar(p, {7});
    EXPECT_EQ(p.ImportarSelecionadas(), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGDRE WHERE CODIGOSELVON = 7"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE WHERE CODIGODRE IN (5, 6)"), 4);
    const auto perguntas = dialogos->Feitas();
    // Two questions for three imports: the first import found no earlier copy and asked nothing.
    ASSERT_EQ(perguntas.size(), 2u);
    EXPECT_EQ(perguntas[0].texto,
              "A DRE DRE Simplificada já foi importada deseja reimportar em um novo código?");
}

TEST_F(ImportarDRETest, EstruturaComAlgoDesconhecidoNaoGravaNada) {
    // Each bloco is appended to structure 8, and mensagem is the part of the error that must point
    // at the culprit. The short row has two values for three fields, hence "3 valores".
    const struct {
        const char* caso;
        Json bloco;
        const char* mensagem;
    } casos[] = {
        {"tabela de fora", Bloco("USUARIO", {"CODIGODRE", "NOMEUSUARIO"}, {{"1", "x"}}), "\"USUARIO\""},
        {"coluna desconhecida", Bloco("DREIDIOMA", {"CODIGODRE", "CONTADRE", "SENHA"}, {{"1", "10", "x"}}),
         "\"SENHA\""},
        {"nome com SQL", Bloco("DRE; DROP TABLE CFGDRE", {"CODIGODRE"}, {{"1"}}), "DROP TABLE"},
        {"valor que a coluna não comporta",
         Bloco("DREDETALHE", {"CODIGODRE", "CONTADRE"}, {{"1", "1; DELETE"}}), "DREDETALHE.CONTADRE"},
        {"primeira coluna sem o plano", Bloco("DREIDIOMA", {"CONTADRE", "CODIGODRE"}, {{"10", "1"}}),
         "CODIGODRE"},
        {"linha curta", Bloco("DREDETALHE", {"CODIGODRE", "CONTADRE", "CONTADRECALC"}, {{"1", "20"}}),
         "3 valores"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Structure 7 is good and comes first, yet it must not be saved either.
        Servir({Estrutura(7, "Boa"), Estrutura(8, "Ruim", c.bloco)});
        auto& p = Processo();
        Marcar(p, {7, 8});
        try {
            p.ImportarSelecionadas();
            ADD_FAILURE() << "sem erro";
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        // The cases share one database without a transaction around them, so these counts also
        // guarantee the next case a clean start.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGDRE"), 4);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE"), 0);
    }
}

TEST_F(ImportarDRETest, FalhaDoBancoDesfazTodasAsEstruturas) {
    // The second structure's line repeats a key: the first structure goes too.
    auto repetida = Bloco("DRE", {"CODIGODRE", "CONTADRE", "CLASSIFCONTADRE", "DESCRCONTADRE"},
                          {{"99", "10", "1", "Repetida"}});
    Servir({Estrutura(7, "Boa"), Estrutura(8, "Chave repetida", repetida)});
    auto& p = Processo();
    Marcar(p, {7, 8});
    // The type of the exception is left open, since the error comes from the database; what counts
    // is that both structures are undone.
    EXPECT_ANY_THROW(p.ImportarSelecionadas());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGDRE"), 4);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE"), 0);
}

TEST_F(ImportarDRETest, CanceladoOuSemMarcadasNaoGravaNada) {
    Servir({Estrutura(7, "DRE Simplificada")});
    auto& p = Processo();
    // With nothing ticked the import saves nothing but still fetches the list, which makes two
    // requests with the one from Processo.
    EXPECT_EQ(p.ImportarSelecionadas(), 0);
    EXPECT_EQ(servidor.Requisicoes().size(), 2u) << "a lista é buscada de novo";

    Marcar(p, {7});
    // The cancellation comes before the import starts, and the import then returns 0 instead of
    // throwing. The list still has its one row.
    p.Cancelar();
    EXPECT_EQ(p.ImportarSelecionadas(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGDRE"), 4);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DRE"), 0);
    EXPECT_EQ(p.Resultado("cdsEstruturas").RecordCount(), 1);
}

} // namespace
} // namespace vorn
