// The rows of a screen over the web paged in the database, in the order and direction asked for, and the
// delete question naming its row; on the demonstration people of a real server.

#include "framework/base/Texto.h"
#include "framework/base/Zip.h"
#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fw::web {
namespace {

using teste::ClienteWeb;
using teste::ServidorWebTeste;

// Runs a test server with its own database and checks, over HTTP as an administrator, how a
// screen's rows, delete question, exports and lookups answer. The fixture owns the server and the
// logged-in client. Most tests insert rows straight through a database connection, commit or close
// it, then ask the web API for them and compare the JSON, CSV or XLSX with values worked out from
// the inserted numbers. The delete test instead goes through the screen's own requests, whose
// order matters because each builds on the one before.
const std::string kPessoasPaginaTeste = "/api/screens/TNurexDMPessoa";

// Keeps the page's row order, so callers can compare it with an expected list. Check for status
// 200 first: the const lookup of "linhas" needs the key to exist, and a null name would throw.
std::vector<std::string> Nomes(const nlohmann::json& pagina) {
    std::vector<std::string> nomes;
    for (const auto& linha : pagina["linhas"])
        nomes.push_back(linha["NOMEPESSOA"].get<std::string>());
    return nomes;
}

class ApiTelasPaginaTest : public ::testing::Test {
protected:
    // Counts past the web API on a connection of its own, which gives the tests a figure
    // independent of the "total" the server reports.
    std::int64_t PessoasNoBanco() {
        auto con = servidor_.Banco().Conectar();
        return con->ExecuteQuery("SELECT COUNT(*) FROM PESSOA")->Valor(0, 0).AsInt64();
    }
    // Persons 50001.. named "Lote 0001"..: more than a page of the grid, its export and the lookups.
    void InserirLote(int quantidade) {
        auto con = servidor_.Banco().Conectar();
        Transacao transacao(*con);
        // Row i gets code 50000 + i and a name padded to four digits, so code order and name order
        // agree: 50002 is "Lote 0002" and 51100 is "Lote 1100". Above 9999 rows the names would no
        // longer sort like the codes.
        for (int i = 1; i <= quantidade; ++i)
            con->ExecuteDirect("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:pC, :pN)",
                               {50000 + i, fmt::format("Lote {:04}", i)});
        transacao.Confirmar();
    }
    // Must stay declared before cliente_, whose initializer calls it; members are built in
    // declaration order and destroyed in reverse.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ApiTelasPaginaTest, LinhasPaginadasNaOrdemENaDirecaoPedidas) {
    // This full list is the reference for the slices below, so the limit has to cover the whole
    // table.
    const auto todas = cliente_.Get(kPessoasPaginaTeste + "/rows?limit=1000&order=NOMEPESSOA");
    ASSERT_EQ(todas.status, 200) << todas.corpo;
    const auto nomes = Nomes(todas.json);
    // The cases below take iterators up to position 5 from either end, so a shorter list would be
    // read out of bounds.
    ASSERT_GE(nomes.size(), 6u);
    EXPECT_EQ(todas.json["total"], PessoasNoBanco());
    // Uses the Brazilian text comparison rather than byte order, and accepts equal neighbours
    // because two people may share a name.
    for (std::size_t i = 1; i < nomes.size(); ++i)
        EXPECT_LE(CompareTextBR(nomes[i - 1], nomes[i]), 0) << nomes[i - 1] << " / " << nomes[i];

    struct Caso {
        std::string consulta;
        std::vector<std::string> esperado;
    };
    const std::vector<std::string> invertidos(nomes.rbegin(), nomes.rend());
    // Each expected page is cut from the reference list. With N names, offset N - 1 and limit 5
    // give just the last name, and offset N gives an empty page with status 200, not an error.
    const Caso casos[] = {
        {"offset=2&limit=3&order=NOMEPESSOA", {nomes.begin() + 2, nomes.begin() + 5}},
        {"offset=0&limit=2&order=-NOMEPESSOA", {invertidos.begin(), invertidos.begin() + 2}},
        {"offset=3&limit=2&order=-NOMEPESSOA", {invertidos.begin() + 3, invertidos.begin() + 5}},
        {"offset=" + std::to_string(nomes.size() - 1) + "&limit=5&order=NOMEPESSOA", {nomes.back()}},
        {"offset=" + std::to_string(nomes.size()) + "&limit=5&order=NOMEPESSOA", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.consulta);
        const auto r = cliente_.Get(kPessoasPaginaTeste + "/rows?" + c.consulta);
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(Nomes(r.json), c.esperado);
        // The total stays the full count whatever the page holds, even for the empty one.
        EXPECT_EQ(r.json["total"], nomes.size());
    }

    // An order must name a known column, with or without the minus sign. The last value decodes to
    // "NOMEPESSOA; DROP TABLE PESSOA".
    for (const auto* ruim :
         {"order=NAOEXISTE", "order=-NAOEXISTE", "order=NOMEPESSOA%3B%20DROP%20TABLE%20PESSOA"}) {
        SCOPED_TRACE(ruim);
        EXPECT_EQ(cliente_.Get(kPessoasPaginaTeste + "/rows?" + ruim).status, 400);
    }
    // Counting again in the database shows that the refused orders left the table and its rows in
    // place.
    EXPECT_EQ(PessoasNoBanco(), static_cast<std::int64_t>(nomes.size()));
}

TEST_F(ApiTelasPaginaTest, PerguntaDeExclusaoNomeiaORegistro) {
    // Insert opens the new record, the two field requests fill it and post saves it. Each step is
    // an ASSERT because the delete below needs the saved row.
    ASSERT_EQ(cliente_.Post(kPessoasPaginaTeste + "/insert").status, 200);
    ASSERT_EQ(cliente_.Put(kPessoasPaginaTeste + "/fields/CODIGOPESSOA", {{"valor", 9002}}).status, 200);
    ASSERT_EQ(
        cliente_.Put(kPessoasPaginaTeste + "/fields/NOMEPESSOA", {{"valor", "Água Mineral Ltda"}}).status,
        200);
    ASSERT_EQ(cliente_.Post(kPessoasPaginaTeste + "/post").status, 200);
    // The row to delete is named in the request body as {"chave": {"CODIGOPESSOA": 9002}}, not in
    // the address.
    const auto r = cliente_.Enviar("DELETE", kPessoasPaginaTeste + "/rows",
                                   nlohmann::json{{"chave", {{"CODIGOPESSOA", 9002}}}}.dump());
    // A delete without an answer to the question comes back as 409 carrying that question; its
    // "registro" joins code and name, accents included.
    ASSERT_EQ(r.status, 409) << r.corpo;
    EXPECT_EQ(r.json["question"]["registro"], "9002 - Água Mineral Ltda");
}

// A name a user typed as a formula opens as text in the spreadsheet the grid's export goes to.
TEST_F(ApiTelasPaginaTest, ExportacaoCsvEscreveFormulaComoTexto) {
    {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (60001, '=1+1')");
    }
    const auto csv = cliente_.Get(kPessoasPaginaTeste + "/export?formato=csv&CODIGOPESSOA=60001");
    ASSERT_EQ(csv.status, 200) << csv.corpo;
    // The leading apostrophe makes the cell text. Fields are separated by semicolons, so ";=1+1"
    // would be a cell that starts with the equals sign.
    EXPECT_NE(csv.corpo.find("'=1+1"), std::string::npos) << csv.corpo;
    EXPECT_EQ(csv.corpo.find(";=1+1"), std::string::npos) << csv.corpo;
}

// An export reads the grid's whole query page by page in the database, past one page, with the grid's
// filter and order; CSV and XLSX give the same rows.
TEST_F(ApiTelasPaginaTest, ExportacaoDaGradeComFiltroEOrdem) {
    // More than the 1000 rows a single page may hold, so the export has to read at least two
    // pages.
    constexpr int kLote = 1100;
    InserirLote(kLote);
    // The name filter keeps the demonstration people out, which makes the exact line count below
    // possible.
    const auto csv =
        cliente_.Get(kPessoasPaginaTeste + "/export?formato=csv&NOMEPESSOA__like=Lote&order=-NOMEPESSOA");
    ASSERT_EQ(csv.status, 200) << csv.corpo;
    EXPECT_TRUE(csv.corpo.starts_with("\xEF\xBB\xBF"));
    std::vector<std::string> linhas;
    // Starts at 3 to skip the three bytes of the UTF-8 mark, then cuts at each CRLF. Text after
    // the last CRLF is dropped, so the final row counts only if it is terminated too.
    for (std::size_t inicio = 3, fim; (fim = csv.corpo.find("\r\n", inicio)) != std::string::npos;
         inicio = fim + 2)
        linhas.push_back(csv.corpo.substr(inicio, fim - inicio));
    ASSERT_EQ(linhas.size(), static_cast<std::size_t>(kLote + 1)) << linhas.front();
    EXPECT_EQ(linhas[0].find("NOMEPESSOA"), std::string::npos) << "the header holds captions: " << linhas[0];
    for (int i = 1; i <= kLote; ++i)
        ASSERT_NE(linhas[static_cast<std::size_t>(i)].find(fmt::format("Lote {:04}", kLote + 1 - i)),
                  std::string::npos)
            << i << ": " << linhas[static_cast<std::size_t>(i)];
    const auto disposicao = csv.cabecalhos.find("Content-Disposition");
    ASSERT_NE(disposicao, csv.cabecalhos.end());
    EXPECT_NE(disposicao->second.find(".csv"), std::string::npos);
    // The download's file name must not show the internal screen name used in the address.
    EXPECT_EQ(disposicao->second.find("TNurex"), std::string::npos) << disposicao->second;

    const auto xlsx = cliente_.Get(kPessoasPaginaTeste + "/export?formato=xlsx&NOMEPESSOA__like=Lote");
    ASSERT_EQ(xlsx.status, 200) << xlsx.corpo;
    teste::PastaTemporaria pasta;
    // An XLSX is a ZIP archive, so its sheet is unpacked and read as plain XML.
    ExtrairTudo(pasta.Criar("p.xlsx", xlsx.corpo), pasta.Caminho() / "x");
    const auto planilha = teste::PastaTemporaria::Ler(pasta.Caminho() / "x/xl/worksheets/sheet1.xml");
    std::size_t registros = 0;
    // The space after "<row" keeps longer tag names such as "<rowBreaks" out of the count; ++p
    // moves past the match so the search ends.
    for (std::size_t p = 0; (p = planilha.find("<row ", p)) != std::string::npos; ++p)
        ++registros;
    EXPECT_EQ(registros, static_cast<std::size_t>(kLote + 1));

    // An unknown format, order column or filter column is refused with 400 rather than ignored.
    for (const auto* ruim : {"formato=pdf", "formato=csv&order=NAOEXISTE", "formato=csv&NAOEXISTE=1"}) {
        SCOPED_TRACE(ruim);
        EXPECT_EQ(cliente_.Get(kPessoasPaginaTeste + "/export?" + ruim).status, 400);
    }
}

// A link field's codes come with their register's descriptions, for the page's rows only, keyed by the
// row's link values; a code the register lacks has none, and the selected company's column none at all
// (the window names it).
TEST_F(ApiTelasPaginaTest, CodigosDeLigacaoComADescricaoDoCadastro) {
    InserirLote(3);
    {
        auto con = servidor_.Banco().Conectar();
        // 50001 and 50002 exist in the batch of three; 59999 is the code without a person behind
        // it.
        for (const int pessoa : {50001, 50002, 59999})
            con->ExecuteDirect("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA) VALUES (1, :pP)",
                               {pessoa});
    }
    // Selects the same company the accounts above were inserted with.
    ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 1}}).status, 200);
    const std::string linhas = "/api/screens/TNurexDMPessoaContaCtb/rows?order=CODIGOPESSOA&";
    struct Caso {
        std::string pedido;
        nlohmann::json esperado;
    };
    // Keys are the link values written as a JSON array, such as "[50001]". The page at offset 2
    // holds just 59999, so no descriptions are expected for the field, shown here as null.
    const Caso casos[] = {
        {"limit=10", {{"[50001]", "Lote 0001"}, {"[50002]", "Lote 0002"}}},
        {"offset=1&limit=1", {{"[50002]", "Lote 0002"}}},
        {"offset=2&limit=1", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        const auto r = cliente_.Get(linhas + c.pedido);
        ASSERT_EQ(r.status, 200) << r.corpo;
        // Both defaults let a missing key count as "no descriptions" instead of throwing.
        const auto descricoes = r.json.value("descricoes", nlohmann::json::object());
        EXPECT_FALSE(descricoes.contains("CODIGOEMPRESA")) << r.corpo;
        EXPECT_EQ(descricoes.value("CODIGOPESSOA", nlohmann::json()), c.esperado) << r.corpo;
    }
}

// The person lookup of a screen: more matching rows than a page, each page read in the database with the
// count of every match.
TEST_F(ApiTelasPaginaTest, ConsultaPaginadaNoBancoComAContagemDeTudo) {
    constexpr int kLote = 1100;
    InserirLote(kLote);
    const std::string consulta = "/api/screens/TNurexDMPessoaContaCtb/lookup/CODIGOPESSOA?";
    struct Caso {
        std::string pedido;
        int total;
        int primeiro; // the first row's person; 0: no rows
        std::size_t linhas;
    };
    // Without a limit a page has 50 rows. Offset 1080 of 1100 leaves 20, starting at 50000 + 1081
    // = 51081; offset 1100 leaves none, yet the total stays 1100. The text matches names
    // regardless of case, and codes as well.
    const Caso casos[] = {
        {"texto=Lote", kLote, 50001, 50},
        {"texto=Lote&limit=1000", kLote, 50001, 1000},
        {"texto=Lote&offset=1080&limit=50", kLote, 51081, 20},
        {"texto=Lote&offset=1100", kLote, 0, 0},
        {"texto=lote%200999", 1, 50999, 1},
        {"texto=50002", 1, 50002, 1},
        {"texto=Nenhuma%20pessoa%20assim", 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        const auto r = cliente_.Get(consulta + c.pedido);
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json["total"], c.total);
        ASSERT_EQ(r.json["linhas"].size(), c.linhas);
        EXPECT_EQ(r.json["escolhiveis"].size(), c.linhas);
        // An empty page has no first row to index.
        if (c.linhas == 0) continue;
        EXPECT_EQ(r.json["linhas"][0]["CODIGOPESSOA"], c.primeiro);
        // Consecutive codes prove that the page is in code order with no gap or repeat.
        for (std::size_t i = 1; i < c.linhas; ++i)
            ASSERT_EQ(r.json["linhas"][i]["CODIGOPESSOA"], c.primeiro + static_cast<int>(i)) << i;
    }
    // Accepted limits run from 1 to 1000 and offsets start at 0; values outside are refused, not
    // clamped.
    for (const auto* ruim : {"offset=-1", "limit=0", "limit=1001", "offset=x"}) {
        SCOPED_TRACE(ruim);
        EXPECT_EQ(cliente_.Get(consulta + ruim).status, 400);
    }
}

// A lookup's export holds every row the lookup finds for the text, past one page of the database, in a file
// named after the lookup.
TEST_F(ApiTelasPaginaTest, ExportacaoDaConsultaPeloTexto) {
    constexpr int kLote = 1100;
    InserirLote(kLote);
    const std::string exportar = "/api/screens/TNurexDMPessoaContaCtb/lookup/CODIGOPESSOA/export?";
    const auto csv = cliente_.Get(exportar + "formato=csv&texto=Lote");
    ASSERT_EQ(csv.status, 200) << csv.corpo;
    EXPECT_TRUE(csv.corpo.starts_with("\xEF\xBB\xBF"));
    std::vector<std::string> linhas;
    for (std::size_t inicio = 3, fim; (fim = csv.corpo.find("\r\n", inicio)) != std::string::npos;
         inicio = fim + 2)
        linhas.push_back(csv.corpo.substr(inicio, fim - inicio));
    ASSERT_EQ(linhas.size(), static_cast<std::size_t>(kLote + 1)) << linhas.front();
    EXPECT_EQ(linhas[0].find("NOMEPESSOA"), std::string::npos) << "the header holds captions: " << linhas[0];
    for (int i = 1; i <= kLote; ++i)
        ASSERT_NE(linhas[static_cast<std::size_t>(i)].find(fmt::format("{};Lote {:04}", 50000 + i, i)),
                  std::string::npos)
            << i << ": " << linhas[static_cast<std::size_t>(i)];
    const auto disposicao = csv.cabecalhos.find("Content-Disposition");
    ASSERT_NE(disposicao, csv.cabecalhos.end());
    EXPECT_NE(disposicao->second.find("pessoas.csv"), std::string::npos) << disposicao->second;
    EXPECT_EQ(disposicao->second.find("TNurex"), std::string::npos) << disposicao->second;

    // "lote 00" matches 0001 to 0099 but not "Lote 0100" or "Lote 1000", which gives 99 rows plus
    // the header.
    const auto xlsx = cliente_.Get(exportar + "formato=xlsx&texto=lote%2000");
    ASSERT_EQ(xlsx.status, 200) << xlsx.corpo;
    teste::PastaTemporaria pasta;
    ExtrairTudo(pasta.Criar("c.xlsx", xlsx.corpo), pasta.Caminho() / "x");
    const auto planilha = teste::PastaTemporaria::Ler(pasta.Caminho() / "x/xl/worksheets/sheet1.xml");
    std::size_t registros = 0;
    for (std::size_t p = 0; (p = planilha.find("<row ", p)) != std::string::npos; ++p)
        ++registros;
    EXPECT_EQ(registros, 100u) << "Lote 0001 to Lote 0099 and the header";

    struct Caso {
        std::string pedido;
        int status;
    };
    // A bad format is a 400, while a field that offers no lookup here is a 404, the same answer as
    // for a name that does not exist.
    const Caso casos[] = {
        {"/api/screens/TNurexDMPessoaContaCtb/lookup/CODIGOPESSOA/export?formato=pdf", 400},
        {"/api/screens/TNurexDMPessoaContaCtb/lookup/NAOEXISTE/export?formato=csv", 404},
        {"/api/screens/TNurexDMPessoaContaCtb/lookup/CONTACTBCLI/export?formato=csv", 404},
        {"/api/screens/TNurexDMPessoaContaCtb/lookup/CODIGOEMPRESA/export?formato=csv", 200},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        EXPECT_EQ(cliente_.Get(c.pedido).status, c.status);
    }
}

} // namespace
} // namespace fw::web
