// A language code already registered, saved over the HTTP API: the answer names the field and carries none of
// the database's text; SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Base path of the language screen; the requests below append their action to it.
constexpr const char* kTelaIdioma = "/api/screens/TVornDMIdioma";

TEST(IdiomaRecusaWebTest, CodigoRepetidoNomeiaOCampoSemTextoDoBanco) {
    ServidorWebTeste servidor;
    ClienteWeb cliente = servidor.ClienteAdministrador();
    auto con = servidor.Banco().Conectar();
    // Removing the code before inserting it leaves exactly one language 77, whatever the database
    // held before.
    con->ExecuteDirect("DELETE FROM IDIOMA WHERE CODIGOIDIOMA = 77");
    con->ExecuteDirect("INSERT INTO IDIOMA (CODIGOIDIOMA, DESCRIDIOMA) VALUES (77, 'Esperanto')");
    // Counts over the test's own connection, apart from the server's answer, so a row written in
    // spite of the refusal would show.
    const auto contar = [&] {
        return con->ExecuteQuery("SELECT COUNT(*) FROM IDIOMA")->Valor(0, 0).AsString();
    };
    const auto antes = contar();

    const std::string tela = kTelaIdioma;
    // The calls build one row step by step on the server: open, insert, fill, post. Each is
    // asserted, so that a failure on the way is not taken for the refusal. The repeated code is
    // accepted as a field value; only the post is refused.
    ASSERT_EQ(cliente.Get(tela + "/rows").status, 200);
    ASSERT_EQ(cliente.Post(tela + "/insert").status, 200);
    ASSERT_EQ(cliente.Put(tela + "/fields/CODIGOIDIOMA", {{"valor", 77}}).status, 200);
    ASSERT_EQ(cliente.Put(tela + "/fields/DESCRIDIOMA", {{"valor", "Outro"}}).status, 200);
    const auto r = cliente.Post(tela + "/post");

    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json.value("message", ""), "Registro já existe: Código já cadastrado.") << r.corpo;
    EXPECT_EQ(r.json.value("field", ""), "CODIGOIDIOMA") << r.corpo;
    // Words of the SQLite and PostgreSQL messages. The dot in "IDIOMA." catches a column qualified
    // by its table, while the bare field name CODIGOIDIOMA is expected in the answer.
    for (const char* banido : {"constraint", "INSERT", "violates", "UNIQUE", "IDIOMA."})
        EXPECT_EQ(r.corpo.find(banido), std::string::npos) << r.corpo;
    EXPECT_EQ(contar(), antes);
}

} // namespace
} // namespace vorn
