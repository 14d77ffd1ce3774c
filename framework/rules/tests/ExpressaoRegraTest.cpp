#include "framework/rules/ExpressaoRegra.h"
#include "framework/base/Log.h"
#include "framework/rules/TnFieldExpressionFunctions.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace fw;

namespace {

// Record values used by the table below.
ContextoMapa Contexto(std::string estado = "dsEdit") {
    ContextoMapa c(std::move(estado));
    c.Set("CODIGOEMPRESA", 12);
    c.Set("TIPOCONTA", 2);
    c.Set("CONTAIMOB", "1");
    c.Set("NOME", "Conta Caixa");
    c.Set("VALOR", Decimal::Parse("10.50"));
    c.Set("TAXA", 0.1);
    c.Set("NULO", Variant());
    c.Set("VAZIO", "");
    c.Set("DATA", Data(2024, 3, 15));
    c.Set("SEMDATA", Data());
    c.Set("ATIVO", true);
    c.Set("INATIVO", false);
    c.Set("LISTA", "1;3; 5");
    return c;
}

struct Caso {
    const char* texto;
    Variant esperado;
};

Decimal D(const char* s) {
    return Decimal::Parse(s);
}

class ExpressaoRegraTabela : public ::testing::TestWithParam<Caso> {};

TEST_P(ExpressaoRegraTabela, AvaliaComoEsperado) {
    const auto& caso = GetParam();
    const auto ctx = Contexto();
    const auto r = ExpressaoRegra::Compilar(caso.texto).Avaliar(ctx);
    EXPECT_EQ(r.Tipo(), caso.esperado.Tipo()) << caso.texto << " -> " << r.AsString();
    EXPECT_EQ(r, caso.esperado) << caso.texto << " -> " << r.AsString();
}

INSTANTIATE_TEST_SUITE_P(
    Funcoes, ExpressaoRegraTabela,
    ::testing::Values(
        // literals and names
        Caso{"12", D("12")}, Caso{"-3.25", D("-3.25")}, Caso{"'abc'", "abc"}, Caso{"\"a'b\"", "a'b"},
        Caso{"true", true}, Caso{"FALSE", false}, Caso{"codigoempresa", 12}, Caso{"NULO", Variant()},
        // IF, NOT, AND, OR
        Caso{"IF(IGUAL(TIPOCONTA, 2), 'sim', 'nao')", "sim"}, Caso{"if(VAZIO(NOME), 1, 0)", D("0")},
        Caso{"IF(IGUAL(TIPOCONTA, 2, 1))", true}, Caso{"IF(IGUAL(TIPOCONTA, 3), 'sim')", Variant()},
        Caso{"IF(NULO, 1, 2)", D("2")}, Caso{"IF('S', 1, 2)", D("1")}, Caso{"IF('True', 1, 2)", D("1")},
        Caso{"IF('0', 1, 2)", D("2")}, Caso{"IF(VALOR, 1, 2)", D("1")}, Caso{"IF('N', 1, 2)", D("2")},
        Caso{"NOT(ATIVO)", false}, Caso{"NOT(0)", true}, Caso{"NOT('1')", false},
        Caso{"AND([IGUAL ( TIPOCONTA, 2), IGUAL ( CONTAIMOB, \"1\")])", true},
        Caso{"AND([IGUAL(TIPOCONTA, 2), IGUAL(CONTAIMOB, \"1\"), NOT(IGUAL(TIPOCONTA, 1))])", true},
        Caso{"AND(ATIVO, INATIVO)", false}, Caso{"AND([])", true}, Caso{"OR([INATIVO, 0, 'S'])", true},
        Caso{"OR(INATIVO, NULO)", false}, Caso{"OR([])", false},
        // equality and order
        Caso{"IGUAL(TIPOCONTA, '2')", true}, Caso{"IGUAL(TIPOCONTA, '2.00')", true},
        Caso{"IGUAL(VALOR, 10.5)", true}, Caso{"IGUAL(TAXA, '0.1')", true},
        Caso{"IGUAL(TIPOCONTA, 3, 1, 2)", true}, Caso{"IGUAL(TIPOCONTA, [3, 1])", false},
        Caso{"IGUAL('01', '1')", false}, Caso{"IGUAL('a', 'A')", false}, Caso{"IGUAL(ATIVO, '1')", true},
        Caso{"IGUAL(ATIVO, 1)", true}, Caso{"IGUAL(INATIVO, '0')", true}, Caso{"IGUAL(ATIVO, 'S')", true},
        Caso{"IGUAL(NULO, '')", true}, Caso{"IGUAL(NULO, 0)", false}, Caso{"IGUAL(DATA, '2024-03-15')", true},
        Caso{"DIFERENTE(CONTAIMOB, '1')", false}, Caso{"DIFERENTE(TIPOCONTA, 1)", true},
        Caso{"IN(TIPOCONTA, [1, 2])", true}, Caso{"IN(0, [1])", false},
        Caso{"IN(NOME, ['x', 'Conta Caixa'])", true}, Caso{"MAIORIGUAL(VALOR, '10.5')", true},
        Caso{"MAIORQUE(VALOR, 10.5)", false}, Caso{"MAIORQUE('9', 10)", false},
        Caso{"MAIORQUE('9', '10')", true}, Caso{"MENORIGUAL(2, TIPOCONTA)", true},
        Caso{"MENORQUE(-1, 0)", true}, Caso{"MENORQUE('abc', 'abd')", true}, Caso{"MAIORQUE(NULO, 0)", false},
        Caso{"MAIORQUE(DATA, '2024-03-01')", true}, Caso{"ENTRE(VALOR, 10, 11)", true},
        Caso{"ENTRE(10, 10, 10)", true}, Caso{"ENTRE(12, 10, 11)", false},
        // emptiness and texts
        Caso{"VAZIO(NULO)", true}, Caso{"VAZIO(VAZIO)", true}, Caso{"VAZIO(SEMDATA)", true},
        Caso{"VAZIO(DATA)", false}, Caso{"VAZIO(0)", false}, Caso{"VAZIO(' ')", false},
        Caso{"CONTAINS(NOME, 'Caixa')", true}, Caso{"CONTAINS(NOME, 'caixa')", false},
        Caso{"CONTAINS(12345, 34)", true}, Caso{"CHECKLISTBOXCONTAINS(LISTA, 3)", true},
        Caso{"CHECKLISTBOXCONTAINS(LISTA, 5)", true}, Caso{"CHECKLISTBOXCONTAINS(LISTA, '1;3')", false},
        Caso{"CHECKLISTBOXCONTAINS(LISTA, 2)", false}, Caso{"CHECKLISTBOXCONTAINS(VAZIO, 1)", false},
        // exact decimal arithmetic
        Caso{"SOMAR(\"0.1\", [0.2])", D("0.3")}, Caso{"SOMAR(0.1, 0.2, TAXA)", D("0.4")},
        Caso{"SOMAR([VALOR, NULO, 'x'])", D("10.5")}, Caso{"SOMAR([])", D("0")},
        Caso{"SUBTRAIR(1, [0.9])", D("0.1")}, Caso{"SUBTRAIR(VALOR, 0.5, 10)", D("0")},
        Caso{"MULTIPLICAR(VALOR, [2, '1,5'])", D("31.5")}, Caso{"DIVIDIR(1, 4)", D("0.25")},
        Caso{"DIVIDIR(1, 3)", D("0.3333333333")}, Caso{"DIVIDIR(VALOR, 0)", D("0")},
        Caso{"DIVIDIR(VALOR, NULO)", D("0")}, Caso{"DIVIDIR(MULTIPLICAR(50, 200), 100)", D("100")},
        // state of the form
        Caso{"FORMSTATE(\"S\")", "dsEdit"}, Caso{"formstate('VornDMLctoCtb')", "dsEdit"},
        Caso{"FORMSTATE()", "dsEdit"}, Caso{"IF( IGUAL ( FORMSTATE(\"S\") , \"dsInsert\"), 1, 0)", D("0")},
        // nesting as the screens write it
        Caso{"IF( AND([VAZIO( NULO ), IGUAL( CONTAIMOB, \"1\")]), \"0\", IF( IGUAL( CONTAIMOB, \"2\"), "
             "\"1\", \"2\"))",
             "0"},
        Caso{"SOMAR(IF(IGUAL ( TIPOCONTA, 0 ), VALOR, 1), [TAXA, 0.4])", D("1.5")}));

TEST(ExpressaoRegra, CompilaUmaVezEAvaliaEmMuitosContextos) {
    const auto regra = ExpressaoRegra::Compilar("IF(IGUAL(FORMSTATE('S'), 'dsInsert'), SOMAR(A, [1]), A)");
    ContextoMapa c("dsInsert");
    for (int i = 0; i < 3; ++i) {
        c.Set("a", i);
        EXPECT_EQ(regra.Avaliar(c), Decimal(i + 1));
    }
    c.SetEstado("dsBrowse");
    EXPECT_EQ(regra.Avaliar(c), 2);
    const auto copia = regra;
    EXPECT_EQ(copia.Avaliar(c), 2);
    EXPECT_EQ(copia.Texto(), regra.Texto());
}

TEST(ExpressaoRegra, RegraVaziaDaNull) {
    EXPECT_TRUE(ExpressaoRegra().Vazia());
    EXPECT_TRUE(ExpressaoRegra().Avaliar(ContextoMapa()).IsNull());
    EXPECT_TRUE(ExpressaoRegra().Referencias().empty());
}

TEST(ExpressaoRegra, CampoDesconhecidoNoContextoEhErroComPosicao) {
    const auto regra = ExpressaoRegra::Compilar("NOT(IGUAL(TIPOCONTA, CAMPOX))");
    try {
        regra.Avaliar(Contexto());
        FAIL() << "esperava ERegraInvalida";
    } catch (const ERegraInvalida& e) {
        EXPECT_EQ(e.Posicao(), 22u);
        EXPECT_EQ(e.Token(), "CAMPOX");
    }
}

TEST(ExpressaoRegra, AndEOrParamAoDecidir) {
    // The unknown field is never read once the answer is known.
    const auto ctx = Contexto();
    EXPECT_EQ(ExpressaoRegra::Compilar("AND([INATIVO, CAMPOX])").Avaliar(ctx), false);
    EXPECT_EQ(ExpressaoRegra::Compilar("OR([ATIVO, CAMPOX])").Avaliar(ctx), true);
    EXPECT_EQ(ExpressaoRegra::Compilar("IF(ATIVO, 1, CAMPOX)").Avaliar(ctx), 1);
    EXPECT_THROW(ExpressaoRegra::Compilar("AND([ATIVO, CAMPOX])").Avaliar(ctx), ERegraInvalida);
}

TEST(ExpressaoRegra, ReferenciasUmaVezCadaEmMaiusculas) {
    const auto regra = ExpressaoRegra::Compilar(
        "AND([EXTERNO(\"EMPRESAINFORMAORIGEM\", [CodigoEmpresa]), NOT(EXTERNO(\"PEGARTEMLOTECTB\", "
        "[CODIGOEMPRESA,CODIGOLOTECTB])), IGUAL(FORMSTATE('S'), 'dsInsert'), true])");
    EXPECT_EQ(regra.Referencias(), (std::vector<std::string>{"CODIGOEMPRESA", "CODIGOLOTECTB"}));
    EXPECT_TRUE(ExpressaoRegra::Compilar("SOMAR(1, [2])").Referencias().empty());
}

struct CasoErro {
    const char* texto;
    std::size_t posicao;
    const char* token;
};

class ExpressaoRegraErros : public ::testing::TestWithParam<CasoErro> {};

TEST_P(ExpressaoRegraErros, ApontaPosicaoEToken) {
    const auto& caso = GetParam();
    try {
        ExpressaoRegra::Compilar(caso.texto);
        FAIL() << "compilou: " << caso.texto;
    } catch (const ERegraInvalida& e) {
        EXPECT_EQ(e.Posicao(), caso.posicao) << caso.texto << ": " << e.what();
        EXPECT_EQ(e.Token(), caso.token) << caso.texto << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(std::to_string(caso.posicao)), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Sintaxe, ExpressaoRegraErros,
                         ::testing::Values(CasoErro{"", 1, ""}, CasoErro{"   ", 4, ""},
                                           CasoErro{"IGUAL(A, 1", 11, ""}, CasoErro{"IGUAL(A 1)", 9, "1"},
                                           CasoErro{"IGUAL(A, 1))", 12, ")"},
                                           CasoErro{"NOT(\"abc)", 5, "\"abc)"},
                                           CasoErro{"IGUAL(A, @)", 10, "@"}, CasoErro{"FOO(A)", 1, "FOO"},
                                           CasoErro{"NOT(A, B)", 1, "NOT"}, CasoErro{"IGUAL(A)", 1, "IGUAL"},
                                           CasoErro{"NOT([A])", 5, "["}, CasoErro{"IN([1], 2)", 4, "["},
                                           CasoErro{"EXTERNO([\"X\"])", 9, "["},
                                           CasoErro{"AND([A, [B]])", 9, "["}, CasoErro{"[1, 2]", 1, "["},
                                           CasoErro{"AND([A,])", 8, "]"}, CasoErro{"IGUAL(,A)", 7, ","},
                                           CasoErro{"12abc", 1, "12a"}, CasoErro{"A B", 3, "B"}));

// ---- Registered functions ----

TEST(TnFieldExpressionFunctions, ExternoChamaAFuncaoRegistradaComOsValores) {
    std::vector<Variant> recebidos;
    std::string estado;
    RegistroFuncaoRegra registro("TesteTemLote",
                                 [&](const std::vector<Variant>& args, const ContextoRegra& ctx) {
                                     recebidos = args;
                                     estado = ctx.EstadoFormulario();
                                     return Variant(args.size() == 3);
                                 });
    const auto regra = ExpressaoRegra::Compilar("NOT(EXTERNO(\"TESTETEMLOTE\", [CODIGOEMPRESA, 'x', 1.5]))");
    EXPECT_EQ(regra.Avaliar(Contexto()), false);
    EXPECT_EQ(recebidos, (std::vector<Variant>{12, "x", D("1.5")}));
    EXPECT_EQ(estado, "dsEdit");

    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('testetemlote', [])").Avaliar(Contexto()), false);
    EXPECT_TRUE(recebidos.empty());
    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('TESTETEMLOTE', 1, [2], 3)").Avaliar(Contexto()), true);
}

TEST(TnFieldExpressionFunctions, ErroDaFuncaoPassaAdiante) {
    RegistroFuncaoRegra registro(
        "TESTEFALHA",
        [](const std::vector<Variant>&, const ContextoRegra&) -> Variant { throw ENError("sem banco"); });
    EXPECT_THROW(ExpressaoRegra::Compilar("EXTERNO('TESTEFALHA', [])").Avaliar(Contexto()), ENError);
}

TEST(TnFieldExpressionFunctions, RaiiRemoveSoOProprioRegistro) {
    const auto regra = ExpressaoRegra::Compilar("EXTERNO('TESTEBIBLIOTECA', [])");
    const auto ctx = Contexto();
    auto fn = [](int n) {
        return [n](const std::vector<Variant>&, const ContextoRegra&) { return Variant(n); };
    };
    {
        RegistroFuncaoRegra primeira("TESTEBIBLIOTECA", fn(1));
        EXPECT_TRUE(TnFieldExpressionFunctions::Existe("testeBiblioteca"));
        EXPECT_EQ(regra.Avaliar(ctx), 1);
        {
            RegistroFuncaoRegra segunda("TESTEBIBLIOTECA", fn(2));
            EXPECT_EQ(regra.Avaliar(ctx), 2);
        }
        // The other library's copy is still there.
        EXPECT_EQ(regra.Avaliar(ctx), 1);
    }
    EXPECT_FALSE(TnFieldExpressionFunctions::Existe("TESTEBIBLIOTECA"));
    EXPECT_TRUE(regra.Avaliar(ctx).IsNull());
}

TEST(TnFieldExpressionFunctions, RegisterEUnregisterPorNome) {
    TnFieldExpressionFunctions::RegisterFunction("TesteManual",
                                                 [](const std::vector<Variant>& a, const ContextoRegra&) {
                                                     return Variant(static_cast<int>(a.size()));
                                                 });
    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('TESTEMANUAL', [1, 2])").Avaliar(Contexto()), 2);
    TnFieldExpressionFunctions::RegisterFunction(
        "TESTEMANUAL", [](const std::vector<Variant>&, const ContextoRegra&) { return Variant("nova"); });
    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('TESTEMANUAL', [])").Avaliar(Contexto()), "nova");
    TnFieldExpressionFunctions::UnregisterFunction("testemanual");
    EXPECT_FALSE(TnFieldExpressionFunctions::Existe("TESTEMANUAL"));
}

TEST(TnFieldExpressionFunctions, FuncaoDesconhecidaDaNullEAvisaUmaVez) {
    teste::PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "regras.log";
    Log::ConfigurarArquivo(arquivo);
    const auto ctx = Contexto();
    const auto regra = ExpressaoRegra::Compilar("EXTERNO(\"TESTENAOREGISTRADA\", [CODIGOEMPRESA])");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(regra.Avaliar(ctx).IsNull());
    EXPECT_TRUE(ExpressaoRegra::Compilar("EXTERNO('testenaoregistrada', [])").Avaliar(ctx).IsNull());
    EXPECT_EQ(ExpressaoRegra::Compilar("IF(EXTERNO('TESTENAOREGISTRADA', []), 1, 2)").Avaliar(ctx), 2);

    const auto log = teste::PastaTemporaria::Ler(arquivo);
    std::size_t vezes = 0;
    for (auto p = log.find("TESTENAOREGISTRADA"); p != std::string::npos;
         p = log.find("TESTENAOREGISTRADA", p + 1))
        ++vezes;
    EXPECT_EQ(vezes, 1u) << log;
}

TEST(TnFieldExpressionFunctions, RegistroEChamadasEmVariasThreads) {
    std::atomic<int> chamadas = 0;
    RegistroFuncaoRegra registro("TESTETHREADS", [&](const std::vector<Variant>&, const ContextoRegra&) {
        ++chamadas;
        return Variant(true);
    });
    const auto regra = ExpressaoRegra::Compilar("EXTERNO('TESTETHREADS', [])");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&regra, t] {
            const auto ctx = Contexto();
            for (int i = 0; i < 200; ++i) {
                RegistroFuncaoRegra outra(
                    "TESTETHREADS_" + std::to_string(t),
                    [](const std::vector<Variant>&, const ContextoRegra&) { return Variant(); });
                EXPECT_EQ(regra.Avaliar(ctx), true);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(chamadas.load(), 800);
}

} // namespace
