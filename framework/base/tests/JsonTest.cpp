#include "framework/base/Json.h"

#include "framework/base/Erros.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using nlohmann::json;

TEST(JsonTest, EhJSON) {
    const struct {
        std::string texto;
        bool valido;
    } casos[] = {
        {"{}", true}, {R"([1, "a", null])", true}, {"12", true},    {R"({"a":})", false},
        {"", false},  {"{'a': 1}", false},         {"[1,]", false}, {R"({"a":1} x)", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EhJSON(c.texto), c.valido) << c.texto;
}

TEST(JsonTest, LerPorCaminho) {
    const auto doc = LerJson(R"({"a": {"b": [10, {"c": "x"}, true]}, "n": 1.5, "z": null, "t": "ação"})");
    const struct {
        std::string caminho;
        std::string esperado;
    } casos[] = {
        {"a.b[0]", "10"}, {"a.b[1].c", "x"}, {"a.b[2]", "true"}, {"a.b[1]", R"({"c":"x"})"},
        {"n", "1.5"},     {"t", "ação"},     {"z", ""},          {"a.b[9]", ""},
        {"nada.x", ""},   {"a.b.c", ""},     {"t[0]", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(GetJsonString(doc, c.caminho), c.esperado) << c.caminho;
        EXPECT_EQ(TnUtilJson::GetJsonString(doc, c.caminho), c.esperado) << c.caminho;
    }
    EXPECT_EQ(PegarJsonCaminho(doc, "a.b[1].c"), &doc["a"]["b"][1]["c"]);
    EXPECT_EQ(PegarJsonCaminho(doc, ""), &doc);
    EXPECT_EQ(PegarJsonCaminho(doc, "a.x"), nullptr);
    EXPECT_EQ(GetJsonString(json::parse(R"([{"x": 1}, {"x": [[5, 6]]}])"), "[1].x[0][1]"), "6");
}

TEST(JsonTest, CaminhoMalFormadoFalha) {
    const json doc = {{"a", {1, 2}}};
    for (const char* caminho : {"a..b", ".a", "a.", "a[", "a[x]", "a[]", "a[0]b", "a.[0]", "a[-1]"})
        EXPECT_THROW(PegarJsonCaminho(doc, caminho), ENError) << caminho;
}

TEST(JsonTest, JsonParaVariant) {
    const auto doc = LerJson(R"({"nulo": null, "sim": true, "int": 42, "neg": -7, "u64": 18446744073709551615,
                                 "dec": 0.1, "texto": "ação", "obj": {"a": [1]}})");
    const struct {
        std::string campo;
        TipoValor tipo;
        std::string texto;
    } casos[] = {
        {"nulo", TipoValor::Null, ""},
        {"sim", TipoValor::Bool, "1"},
        {"int", TipoValor::Int64, "42"},
        {"neg", TipoValor::Int64, "-7"},
        {"u64", TipoValor::Decimal, "18446744073709551615"},
        {"dec", TipoValor::Decimal, "0.1"},
        {"texto", TipoValor::Text, "ação"},
        {"obj", TipoValor::Text, R"({"a":[1]})"},
    };
    for (const auto& c : casos) {
        const auto v = JsonParaVariant(doc.at(c.campo));
        EXPECT_EQ(v.Tipo(), c.tipo) << c.campo;
        EXPECT_EQ(v.AsString(), c.texto) << c.campo;
    }
}

TEST(JsonTest, NumeroQueODoubleNaoGuardaFicaExato) {
    const auto doc = LerJson(R"({"grande": 12345678901234567.89, "enorme": 123456789012345678901234567890,
                                 "curto": 0.1, "exp": 1.5e3})");
    EXPECT_EQ(GetJsonString(doc, "grande"), "12345678901234567.89");
    EXPECT_EQ(JsonParaVariant(doc["grande"]).AsDecimal(), Decimal::Parse("12345678901234567.89"));
    EXPECT_EQ(JsonParaVariant(doc["enorme"]).AsDecimal(), Decimal::Parse("123456789012345678901234567890"));
    // What a double holds stays a number.
    EXPECT_TRUE(doc["curto"].is_number_float());
    EXPECT_TRUE(doc["exp"].is_number_float());
    EXPECT_EQ(JsonParaVariant(doc["exp"]).AsDecimal(), Decimal(1500));
    EXPECT_THROW(LerJson(R"({"a": )"), ENError);
}

// Nesting up to the limit is read by both readers; one level more is refused while parsing, however
// deep the text goes, so nothing walks or copies a document deeper than the limit.
TEST(JsonTest, ProfundidadeAlemDoLimiteERecusada) {
    const auto aninhado = [](int niveis, char abre, char fecha) {
        std::string texto;
        for (int i = 0; i < niveis; ++i)
            texto += abre == '{' ? std::string("{\"a\":") : std::string(1, abre);
        texto += "1";
        return texto + std::string(static_cast<std::size_t>(niveis), fecha);
    };
    const struct {
        const char* nome;
        std::string texto;
        bool aceito;
    } casos[] = {
        {"listas no limite", aninhado(kProfundidadeMaximaJson, '[', ']'), true},
        {"objetos no limite", aninhado(kProfundidadeMaximaJson, '{', '}'), true},
        {"listas além", aninhado(kProfundidadeMaximaJson + 1, '[', ']'), false},
        {"objetos além", aninhado(kProfundidadeMaximaJson + 1, '{', '}'), false},
        {"cem mil listas", aninhado(100000, '[', ']'), false},
        {"cem mil aberturas sem fim", std::string(100000, '['), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto ler : {&LerJson, &LerJsonLimitado}) {
            if (c.aceito) {
                EXPECT_NO_THROW((void)ler(c.texto).dump());
                continue;
            }
            try {
                (void)ler(c.texto);
                ADD_FAILURE() << "devia recusar";
            } catch (const ENError& e) {
                EXPECT_EQ(std::string(e.what()), "JSON com mais de 64 níveis");
            }
        }
    }
    // The plain reader keeps numbers as the JSON library reads them.
    EXPECT_TRUE(LerJsonLimitado(R"({"grande": 12345678901234567.89})")["grande"].is_number_float());
    EXPECT_THROW(LerJsonLimitado(R"({"a": )"), ENError);
}

TEST(JsonTest, DecimalIdaEVoltaExata) {
    const struct {
        std::string valor;
        bool numero;
    } casos[] = {
        {"0.1", true},
        {"-1234.56", true},
        {"0.000001", true},
        {"999999999999999.99", false},
        {"12345678901234567.89", false},
        {"-0.123456789012345678", false},
    };
    for (const auto& c : casos) {
        const auto d = Decimal::Parse(c.valor);
        const auto j = VariantParaJson(d);
        EXPECT_EQ(j.is_number(), c.numero) << c.valor;
        const auto relido = JsonParaVariant(LerJson(j.dump()));
        EXPECT_EQ(relido.AsDecimal(), d) << c.valor << " -> " << j.dump();
        if (c.numero) {
            EXPECT_EQ(relido.Tipo(), TipoValor::Decimal) << c.valor;
        }
    }
}

TEST(JsonTest, VariantParaJson) {
    const struct {
        Variant valor;
        std::string json;
    } casos[] = {
        {Variant(), "null"},
        {Variant(true), "true"},
        {Variant(7), "7"},
        {Variant(-9000000000LL), "-9000000000"},
        {Variant(0.5), "0.5"},
        {Variant("ação \"x\""), R"("ação \"x\"")"},
        {Variant(Data(2024, 1, 31)), R"("2024-01-31")"},
        {Variant(Data()), "null"},
        {Variant(DataHora(Data(2024, 1, 31), 10, 20, 30)), R"("2024-01-31T10:20:30")"},
        {Variant(Bytes{1, 2, 3}), R"("AQID")"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VariantParaJson(c.valor).dump(), c.json);
}

TEST(JsonTest, AssercaoMostraOTextoCompacto) {
    const auto doc = json::parse(R"({"a": [1, "x"], "b": null})");
    EXPECT_EQ(::testing::PrintToString(doc), R"({"a":[1,"x"],"b":null})");
}

} // namespace
} // namespace fw
