#include "framework/rules/AplicadorRegras.h"

#include "framework/rules/ExpressaoRegra.h"
#include "framework/rules/TnFieldExpressionFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;

namespace {

// Keeps the values the rules read and writes back what they set, recording every call.
class AlvoTeste : public IAlvoRegras {
public:
    explicit AlvoTeste(ContextoMapa& valores) : valores_(valores) {}

    void AplicarHabilitado(std::string_view nome, bool v) override {
        Anotar("habilitado", nome, v ? "1" : "0");
    }
    void AplicarVisivel(std::string_view nome, bool v) override { Anotar("visivel", nome, v ? "1" : "0"); }
    void AplicarRequerido(std::string_view nome, bool v) override {
        Anotar("requerido", nome, v ? "1" : "0");
    }
    void AplicarValor(std::string_view nome, const Variant& v) override {
        valores_.Set(nome, v);
        Anotar("valor", nome, v.IsNull() ? "null" : v.AsString());
        if (aoGravar) aoGravar(nome);
    }
    void AplicarMascara(std::string_view nome, const std::string& m) override { Anotar("mascara", nome, m); }
    void AplicarEstilo(std::string_view nome, const std::string& e) override { Anotar("estilo", nome, e); }

    std::vector<std::string> chamadas;
    std::function<void(std::string_view)> aoGravar;

private:
    void Anotar(const char* tipo, std::string_view nome, const std::string& valor) {
        chamadas.push_back(std::string(tipo) + " " + std::string(nome) + "=" + valor);
    }
    ContextoMapa& valores_;
};

struct Fixture {
    ContextoMapa valores{"dsInsert"};
    AlvoTeste alvo{valores};
    AplicadorRegras regras;
};

} // namespace

TEST(AplicadorRegras, AvaliaTodasAsRegrasAoAbrir) {
    Fixture f;
    f.valores.Set("TIPOCONTA", Variant(std::int64_t{1}));
    f.valores.Set("GRAU", Variant());
    f.regras.Definir("GRAU", {.habilitado = "IGUAL(TIPOCONTA, 2)",
                              .requerido = "IGUAL(tipoconta, 2)",
                              .visivel = "NOT(VAZIO(TIPOCONTA))",
                              .mascara = "\"9.99\"",
                              .estilo = "\"alerta\""});
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(f.alvo.chamadas,
              (std::vector<std::string>{"habilitado GRAU=0", "visivel GRAU=1", "requerido GRAU=0",
                                        "mascara GRAU=9.99", "estilo GRAU=alerta"}));
    auto estado = f.regras.Estado("grau");
    EXPECT_EQ(estado.habilitado, false);
    EXPECT_EQ(estado.mascara, "9.99");
}

// A badge's text follows the value it reads and stays in the field's state, for whatever shows the field;
// no target is told.
TEST(AplicadorRegras, SeloDeInformacaoSegueOValorQueLe) {
    Fixture f;
    f.valores.Set("CODIGO", Variant(std::int64_t{7}));
    f.regras.Definir("CODIGO", {.informacao = "IF(MAIORQUE(CODIGO, 5), \"Código alto\", \"\")"});
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(f.regras.Estado("CODIGO").informacao, "Código alto");
    f.valores.Set("CODIGO", Variant(std::int64_t{2}));
    f.regras.CampoAlterado("CODIGO", f.valores, f.alvo);
    EXPECT_EQ(f.regras.Estado("CODIGO").informacao, "");
    EXPECT_TRUE(f.alvo.chamadas.empty());
    EXPECT_FALSE(f.regras.Estado("CODIGO").estilo.has_value());
}

TEST(AplicadorRegras, SoAsRegrasQueLeemOCampoAlteradoRodamDeNovoEUmaMudancaSegueAdiante) {
    Fixture f;
    f.valores.Set("A", Variant(std::int64_t{1}));
    f.valores.Set("B", Variant());
    f.valores.Set("C", Variant());
    f.valores.Set("D", Variant());
    f.regras.Definir("B", {.valorForcado = "SOMAR(A, 10)"});
    f.regras.Definir("C", {.habilitado = "MAIORQUE(B, 15)"});
    f.regras.Definir("D", {.visivel = "IGUAL(A, 99)"});
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(f.valores.ValorCampo("B")->AsString(), "11");
    f.alvo.chamadas.clear();

    f.valores.Set("A", Variant(std::int64_t{7}));
    f.regras.CampoAlterado("a", f.valores, f.alvo);
    // B follows A, C follows B; D reads A but its result did not change, so the target hears nothing.
    EXPECT_EQ(f.alvo.chamadas, (std::vector<std::string>{"valor B=17", "habilitado C=1"}));
}

TEST(AplicadorRegras, ValorPropostoSoNoCampoVazioELimparApaga) {
    Fixture f;
    f.valores.Set("TIPO", Variant(std::string("1")));
    f.valores.Set("NOME", Variant(std::string("  ")));
    f.valores.Set("OBS", Variant(std::string("texto")));
    f.regras.Definir("NOME", {.valorProposto = "\"Sem nome\""});
    f.regras.Definir("OBS", {.limpar = "IGUAL(TIPO, \"2\")"});
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(f.valores.ValorCampo("NOME")->AsString(), "Sem nome");
    EXPECT_EQ(f.valores.ValorCampo("OBS")->AsString(), "texto");

    f.valores.Set("NOME", Variant(std::string("Outro")));
    f.valores.Set("TIPO", Variant(std::string("2")));
    f.regras.CampoAlterado("TIPO", f.valores, f.alvo);
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(f.valores.ValorCampo("NOME")->AsString(), "Outro");
    EXPECT_TRUE(f.valores.ValorCampo("OBS")->IsNull());
}

TEST(AplicadorRegras, RegrasQueSeAlimentamNaoGiramParaSempre) {
    Fixture f;
    f.valores.Set("X", Variant(std::int64_t{0}));
    f.valores.Set("Y", Variant(std::int64_t{0}));
    f.regras.Definir("X", {.valorForcado = "SOMAR(Y, 1)"});
    f.regras.Definir("Y", {.valorForcado = "SOMAR(X, 1)"});
    // A target that reports its own changes back, as a dataset's OnChange does.
    f.alvo.aoGravar = [&](std::string_view nome) { f.regras.CampoAlterado(nome, f.valores, f.alvo); };
    f.regras.CampoAlterado("X", f.valores, f.alvo);
    EXPECT_LE(f.alvo.chamadas.size(), 2u);
}

// The same rule text on several fields is evaluated once per pass, and afresh after a rule writes a value.
TEST(AplicadorRegras, MesmoTextoRodaUmaVezPorPassagemAteUmValorSerGravado) {
    int chamadas = 0;
    RegistroFuncaoRegra registro("TESTECONTAREGRA",
                                 [&](const std::vector<Variant>& args, const ContextoRegra&) {
                                     ++chamadas;
                                     return Variant(args.at(0).AsString() == "5");
                                 });
    const std::string regra = "EXTERNO('TESTECONTAREGRA', [A])";
    Fixture f;
    f.valores.Set("A", Variant(std::int64_t{1}));
    f.valores.Set("B", Variant());
    f.regras.Definir("X", {.habilitado = regra, .visivel = regra});
    f.regras.Definir("Y", {.habilitado = regra});
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(f.alvo.chamadas, (std::vector<std::string>{"habilitado X=0", "visivel X=0", "habilitado Y=0"}));

    // A rule between them writes the value the others read.
    f.regras.Definir("A", {.valorForcado = "IF(IGUAL(B, 1), 5)"});
    f.regras.Definir("Z", {.habilitado = regra});
    f.valores.Set("B", Variant(std::int64_t{1}));
    f.alvo.chamadas.clear();
    chamadas = 0;
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(f.alvo.chamadas, (std::vector<std::string>{"habilitado X=0", "visivel X=0", "habilitado Y=0",
                                                         "valor A=5", "habilitado Z=1", "habilitado X=1",
                                                         "visivel X=1", "habilitado Y=1"}));

    // A value changed outside the rules starts a new pass: nothing of the last one is reused.
    f.regras.Definir("A", {});
    f.valores.Set("A", Variant(std::int64_t{2}));
    f.alvo.chamadas.clear();
    chamadas = 0;
    f.regras.CampoAlterado("A", f.valores, f.alvo);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(f.alvo.chamadas, (std::vector<std::string>{"habilitado X=0", "visivel X=0", "habilitado Y=0",
                                                         "habilitado Z=0"}));

    // A field whose rules are replaced no longer shares the text; the others still do.
    f.regras.Definir("X", {.habilitado = "NOT(VAZIO(A))"});
    f.valores.Set("A", Variant(std::int64_t{5}));
    chamadas = 0;
    f.regras.CampoAlterado("A", f.valores, f.alvo);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(f.regras.Estado("Y").habilitado, true);
    EXPECT_EQ(f.regras.Estado("Z").habilitado, true);
}

// Fields declared without rule texts add nothing to evaluate; a field whose rules are defined again without
// texts loses them.
TEST(AplicadorRegras, CampoSemRegrasNaoEntraNaAvaliacao) {
    Fixture f;
    f.valores.Set("A", Variant(std::int64_t{1}));
    f.regras.Definir("A", {});
    f.regras.Definir("B", {.habilitado = "", .mascara = ""});
    EXPECT_TRUE(f.regras.Vazio());
    EXPECT_FALSE(f.regras.Observa("A"));
    f.regras.Definir("B", {.habilitado = "IGUAL(A, 2)"});
    EXPECT_FALSE(f.regras.Vazio());
    EXPECT_TRUE(f.regras.Observa("A"));
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_EQ(f.alvo.chamadas, (std::vector<std::string>{"habilitado B=0"}));
    f.regras.Definir("B", {});
    f.alvo.chamadas.clear();
    f.regras.AvaliarTodas(f.valores, f.alvo);
    EXPECT_TRUE(f.alvo.chamadas.empty());
    EXPECT_FALSE(f.regras.Estado("B").habilitado.has_value());
}

TEST(AplicadorRegras, TextoInvalidoNomeiaOCampo) {
    AplicadorRegras regras;
    try {
        regras.Definir("CONTACTB", {.habilitado = "IGUAL(A, "});
        FAIL() << "deveria recusar";
    } catch (const ERegraInvalida& e) {
        EXPECT_NE(std::string(e.what()).find("CONTACTB"), std::string::npos);
        EXPECT_GT(e.Posicao(), 0u);
    }
    EXPECT_TRUE(regras.Vazio());
}
