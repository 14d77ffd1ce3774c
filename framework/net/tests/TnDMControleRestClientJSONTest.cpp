#include "framework/net/TnDMControleRestClientJSON.h"

#include "framework/base/Erros.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::ServidorHttpFalso;

std::vector<std::string> NomesCampos(TnClientDataSet& ds) {
    std::vector<std::string> nomes;
    for (auto& f : ds.Fields())
        nomes.push_back(f.Nome());
    return nomes;
}

TEST(TnDMControleRestClientJSONTest, CamposDoPrimeiroObjeto) {
    ServidorHttpFalso servidor;
    servidor.Rota("GET", "/contas", {200, R"({"data": [
        {"codigo": 10, "nome": "Caixa", "saldo": 1500.25, "ativo": true, "obs": null, "taxa": 1, "extra": {"a": 1}},
        {"codigo": 20, "nome": "Banco", "saldo": -3, "ativo": false, "obs": null, "taxa": 0.5},
        {"codigo": 30, "saldo": 0.1, "ativo": true, "obs": null, "taxa": 2, "novo": 1}
    ], "total": 3})"});
    TnDMControleRestClientJSON rest(TnApi("Plano", servidor.Url()));

    const auto ds = rest.Abrir({"contas"});
    EXPECT_EQ(NomesCampos(*ds),
              (std::vector<std::string>{"codigo", "nome", "saldo", "ativo", "obs", "taxa", "extra"}));
    const struct {
        std::string campo;
        TipoCampo tipo;
    } tipos[] = {
        {"codigo", TipoCampo::Largeint}, {"nome", TipoCampo::String}, {"saldo", TipoCampo::FMTBcd},
        {"ativo", TipoCampo::Boolean},   {"obs", TipoCampo::String},  {"taxa", TipoCampo::FMTBcd},
        {"extra", TipoCampo::Memo},
    };
    for (const auto& t : tipos)
        EXPECT_EQ(ds->FieldByName(t.campo).Tipo(), t.tipo) << t.campo;

    ASSERT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(ds->FieldByName("codigo").AsInt64(), 10);
    EXPECT_EQ(ds->FieldByName("saldo").AsDecimal(), Decimal::Parse("1500.25"));
    EXPECT_TRUE(ds->FieldByName("ativo").AsBool());
    EXPECT_TRUE(ds->FieldByName("obs").IsNull());
    EXPECT_EQ(ds->FieldByName("extra").AsString(), R"({"a":1})");
    ds->Next();
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "Banco");
    EXPECT_EQ(ds->FieldByName("taxa").AsDecimal(), Decimal::Parse("0.5"));
    EXPECT_FALSE(ds->FieldByName("ativo").AsBool());
    ds->Next();
    EXPECT_TRUE(ds->FieldByName("nome").IsNull());
    EXPECT_TRUE(ds->FieldByName("extra").IsNull());
    EXPECT_EQ(ds->FindField("novo"), nullptr);
}

TEST(TnDMControleRestClientJSONTest, ListaDeCamposDadaElementoAninhadoEPost) {
    ServidorHttpFalso servidor;
    servidor.Rota("POST", "/consulta", {200, R"({"resultado": {"itens": [
        {"Codigo": "7", "Nome": "Fornecedor", "Valor": "10.456", "ignorado": 1},
        {"codigo": 8, "valor": 3}
    ]}})"});
    TnDMControleRestClientJSON rest(TnApi("Cadastro", servidor.Url()));
    rest.SetMetodo(MetodoHttp::Post);
    rest.SetElementoRaiz("resultado.itens");
    rest.SetCampos(
        {{"CODIGO", TipoCampo::Integer}, {"NOME", TipoCampo::String, 40}, {"VALOR", TipoCampo::BCD, 0, 2}});

    const auto ds = rest.Abrir({"consulta"}, {{"pagina", "1"}}, nlohmann::json{{"filtro", "ativos"}});
    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.Parametro("pagina"), "1");
    EXPECT_EQ(r.corpo, R"({"filtro":"ativos"})");

    EXPECT_EQ(NomesCampos(*ds), (std::vector<std::string>{"CODIGO", "NOME", "VALOR"}));
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("CODIGO").AsInteger(), 7);
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Fornecedor");
    EXPECT_EQ(ds->FieldByName("VALOR").AsDecimal(), Decimal::Parse("10.46"));
    ds->Next();
    EXPECT_EQ(ds->FieldByName("CODIGO").AsInteger(), 8);
    EXPECT_TRUE(ds->FieldByName("NOME").IsNull());
    EXPECT_EQ(ds->FieldByName("VALOR").AsDecimal(), Decimal::Parse("3.00"));
}

TEST(TnDMControleRestClientJSONTest, RespostasForaDoFormato) {
    ServidorHttpFalso servidor;
    servidor.Rota("GET", "/sem-data", {200, R"({"itens": []})"});
    servidor.Rota("GET", "/texto", {200, R"({"data": "nada"})"});
    servidor.Rota("GET", "/misto", {200, R"({"data": [{"a": 1}, 2]})"});
    servidor.Rota("GET", "/valor-ruim", {200, R"({"data": [{"n": "doze"}]})"});
    servidor.Rota("GET", "/objeto", {200, R"({"data": {"id": 5}})"});
    servidor.Rota("GET", "/vazio", {200, R"({"data": []})"});
    TnDMControleRestClientJSON rest(TnApi("Plano", servidor.Url()));

    for (const std::string recurso : {"sem-data", "texto", "misto"}) {
        try {
            rest.Abrir({recurso});
            ADD_FAILURE() << recurso;
        } catch (const ENError& e) {
            EXPECT_NE(std::string(e.what()).find("Serviço Plano"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("\"data\""), std::string::npos) << e.what();
        }
    }
    rest.SetCampos({{"n", TipoCampo::Integer}});
    EXPECT_THROW(rest.Abrir({"valor-ruim"}), ENError);
    rest.SetCampos({});

    const auto um = rest.Abrir({"objeto"});
    EXPECT_EQ(um->RecordCount(), 1);
    EXPECT_EQ(um->FieldByName("id").AsInteger(), 5);
    // An empty list says nothing of the fields: closed without them, or open and empty with a field list.
    const auto vazio = rest.Abrir({"vazio"});
    EXPECT_FALSE(vazio->Active());
    EXPECT_EQ(vazio->FieldCount(), 0);
    rest.SetCampos({{"id", TipoCampo::Integer}});
    const auto vazioComCampos = rest.Abrir({"vazio"});
    EXPECT_TRUE(vazioComCampos->Active());
    EXPECT_TRUE(vazioComCampos->IsEmpty());
}

} // namespace
} // namespace fw
