/*
 * Writes operation log records with LogDB to a test database and reads them back. The same record
 * is logged twice: once inside a transaction that is rolled back, which must leave the table
 * empty, and once to be kept and compared column by column.
 */
#include "framework/session/LogDB.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fw {
namespace {

TEST(LogDB, GravaORegistroComAsLinhasNaTransacaoDoChamador) {
    teste::BancoTeste banco;
    Sessao sessao(banco.Conectar());
    // LogDB gets no user argument; the 7 expected in CODIGOUSUARIO comes from here.
    sessao.GetUsuario().codigo = 7;
    // The result of Achar is dereferenced, so the table must be in the schema registry before this
    // runs.
    GarantirEsquema(sessao.GetConexao(), {*RegistroEsquema::Instancia().Achar("LOGOPERACAO")});

    auto linhas = std::make_shared<TnClientDataSet>();
    linhas->AddField("CHAVELCTOCTB", TipoCampo::Largeint);
    linhas->AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    linhas->CreateDataSet();
    // Three rows go in, so both QTDREGISTROS and the linhas array in the stored JSON must count 3.
    for (int i = 1; i <= 3; ++i) {
        linhas->Append();
        linhas->FieldByName("CHAVELCTOCTB").SetValue(i);
        linhas->FieldByName("VALOR").SetValue(Decimal::Parse("10.05"));
        linhas->Post();
    }
    TnDatasetRegLog reg{.modulo = "TVornDMLctoCtb",
                        .descricao = "Exclusão de transação",
                        .texto =
                            "Registro excluído em decorrencia da exclusão da transação efetuada pelo usuário",
                        .linhas = linhas};
    Conexao& con = sessao.GetConexao();
    con.StartTransaction(1);
    LogDB(sessao, reg);
    con.RollBack(1);
    TnDMSQLDataSet q(con);
    EXPECT_EQ(q.PegarQtdRegistro("LOGOPERACAO"), 0) << "the record belongs to the caller's transaction";

    const std::int64_t id = LogDB(sessao, reg);
    auto valores = q.PegarValoresCampo("LOGOPERACAO", "CODIGOUSUARIO, MODULO, QTDREGISTROS, REGISTROS",
                                       "IDLOGOPERACAO = :pId", {static_cast<long long>(id)});
    ASSERT_EQ(valores.size(), 4u);
    EXPECT_EQ(valores[0].AsInt64(), 7);
    EXPECT_EQ(valores[1].AsString(), "TVornDMLctoCtb");
    EXPECT_EQ(valores[2].AsInt64(), 3);
    auto json = nlohmann::json::parse(valores[3].AsString());
    EXPECT_EQ(json["linhas"].size(), 3u);
    // A record without a data set is accepted too, and its id is greater than the previous one.
    EXPECT_GT(LogDB(sessao, {.modulo = "X", .descricao = "sem linhas"}), id);
}

} // namespace
} // namespace fw
