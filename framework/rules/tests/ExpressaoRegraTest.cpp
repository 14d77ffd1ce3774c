/*
 * Takes rule texts from compilation to result: each is compiled into an ExpressaoRegra, then
 * evaluated against a context holding field values and the form's state. One table pairs texts
 * with expected values, another pairs malformed texts with the position and token of the error.
 * The later tests follow EXTERNO, which finds its function by name in a registry shared by all
 * rules. Because that registry outlives a test, each one uses function names of its own and leaves
 * none registered at its end.
 */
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
    // The table's expected results rest on these values and their types: TIPOCONTA is a number
    // while CONTAIMOB is the text "1", NULO is null while VAZIO is an empty text. Changing one
    // value changes several cases.
    ContextoMapa c(std::move(estado));
    c.Set("CODIGOEMPRESA", 12);
    c.Set("TIPOCONTA", 2);
    c.Set("CONTAIMOB", "1");
    c.Set("NOME", "Conta Caixa");
    c.Set("VALOR", Decimal::Parse("10.50"));
    // A double, not a Decimal, yet SOMAR(0.1, 0.2, TAXA) must still give exactly 0.4.
    c.Set("TAXA", 0.1);
    c.Set("NULO", Variant());
    c.Set("VAZIO", "");
    c.Set("DATA", Data(2024, 3, 15));
    c.Set("SEMDATA", Data());
    c.Set("ATIVO", true);
    c.Set("INATIVO", false);
    // The blank before 5 matters: CHECKLISTBOXCONTAINS(LISTA, 5) must find the item all the same.
    c.Set("LISTA", "1;3; 5");
    return c;
}

// The expected value carries its type too, so a number literal in a rule needs D("12") while an
// integer field needs a plain 12.
struct CasoRegra {
    const char* texto;
    Variant esperado;
};

Decimal D(const char* s) {
    return Decimal::Parse(s);
}

class ExpressaoRegraTabela : public ::testing::TestWithParam<CasoRegra> {};

TEST_P(ExpressaoRegraTabela, AvaliaComoEsperado) {
    const auto& caso = GetParam();
    const auto ctx = Contexto();
    const auto r = ExpressaoRegra::Compilar(caso.texto).Avaliar(ctx);
    // The type is compared apart because equality accepts numbers of different types:
    // AndEOrParamAoDecidir matches the Decimal literal 1 with an int.
    EXPECT_EQ(r.Tipo(), caso.esperado.Tipo()) << caso.texto << " -> " << r.AsString();
    EXPECT_EQ(r, caso.esperado) << caso.texto << " -> " << r.AsString();
}

INSTANTIATE_TEST_SUITE_P(
    Funcoes, ExpressaoRegraTabela,
    ::testing::Values(
        // literals and names
        CasoRegra{"12", D("12")}, CasoRegra{"-3.25", D("-3.25")}, CasoRegra{"'abc'", "abc"},
        CasoRegra{"\"a'b\"", "a'b"}, CasoRegra{"true", true}, CasoRegra{"FALSE", false},
        CasoRegra{"codigoempresa", 12}, CasoRegra{"NULO", Variant()},
        // IF, NOT, AND, OR
        CasoRegra{"IF(IGUAL(TIPOCONTA, 2), 'sim', 'nao')", "sim"}, CasoRegra{"if(VAZIO(NOME), 1, 0)", D("0")},
        CasoRegra{"IF(IGUAL(TIPOCONTA, 2, 1))", true}, CasoRegra{"IF(IGUAL(TIPOCONTA, 3), 'sim')", Variant()},
        CasoRegra{"IF(NULO, 1, 2)", D("2")}, CasoRegra{"IF('S', 1, 2)", D("1")},
        CasoRegra{"IF('True', 1, 2)", D("1")}, CasoRegra{"IF('0', 1, 2)", D("2")},
        CasoRegra{"IF(VALOR, 1, 2)", D("1")}, CasoRegra{"IF('N', 1, 2)", D("2")},
        CasoRegra{"NOT(ATIVO)", false}, CasoRegra{"NOT(0)", true}, CasoRegra{"NOT('1')", false},
        CasoRegra{"AND([IGUAL ( TIPOCONTA, 2), IGUAL ( CONTAIMOB, \"1\")])", true},
        CasoRegra{"AND([IGUAL(TIPOCONTA, 2), IGUAL(CONTAIMOB, \"1\"), NOT(IGUAL(TIPOCONTA, 1))])", true},
        CasoRegra{"AND(ATIVO, INATIVO)", false}, CasoRegra{"AND([])", true},
        CasoRegra{"OR([INATIVO, 0, 'S'])", true}, CasoRegra{"OR(INATIVO, NULO)", false},
        CasoRegra{"OR([])", false},
        // equality and order
        CasoRegra{"IGUAL(TIPOCONTA, '2')", true}, CasoRegra{"IGUAL(TIPOCONTA, '2.00')", true},
        CasoRegra{"IGUAL(VALOR, 10.5)", true}, CasoRegra{"IGUAL(TAXA, '0.1')", true},
        CasoRegra{"IGUAL(TIPOCONTA, 3, 1, 2)", true}, CasoRegra{"IGUAL(TIPOCONTA, [3, 1])", false},
        CasoRegra{"IGUAL('01', '1')", false}, CasoRegra{"IGUAL('a', 'A')", false},
        CasoRegra{"IGUAL(ATIVO, '1')", true}, CasoRegra{"IGUAL(ATIVO, 1)", true},
        CasoRegra{"IGUAL(INATIVO, '0')", true}, CasoRegra{"IGUAL(ATIVO, 'S')", true},
        CasoRegra{"IGUAL(NULO, '')", true}, CasoRegra{"IGUAL(NULO, 0)", false},
        CasoRegra{"IGUAL(DATA, '2024-03-15')", true}, CasoRegra{"DIFERENTE(CONTAIMOB, '1')", false},
        CasoRegra{"DIFERENTE(TIPOCONTA, 1)", true}, CasoRegra{"IN(TIPOCONTA, [1, 2])", true},
        CasoRegra{"IN(0, [1])", false}, CasoRegra{"IN(NOME, ['x', 'Conta Caixa'])", true},
        CasoRegra{"MAIORIGUAL(VALOR, '10.5')", true}, CasoRegra{"MAIORQUE(VALOR, 10.5)", false},
        CasoRegra{"MAIORQUE('9', 10)", false}, CasoRegra{"MAIORQUE('9', '10')", true},
        CasoRegra{"MENORIGUAL(2, TIPOCONTA)", true}, CasoRegra{"MENORQUE(-1, 0)", true},
        CasoRegra{"MENORQUE('abc', 'abd')", true}, CasoRegra{"MAIORQUE(NULO, 0)", false},
        CasoRegra{"MAIORQUE(DATA, '2024-03-01')", true}, CasoRegra{"ENTRE(VALOR, 10, 11)", true},
        // a date against a day/month/year literal goes by the calendar
        CasoRegra{"MENORQUE(DATA, '01/04/2024')", true}, CasoRegra{"MAIORIGUAL(DATA, '01/01/2015')", true},
        CasoRegra{"ENTRE(DATA, '01/01/2024', '31/12/2024')", true},
        CasoRegra{"ENTRE(DATA, '01/01/2023', '31/12/2023')", false}, CasoRegra{"ENTRE(10, 10, 10)", true},
        CasoRegra{"ENTRE(12, 10, 11)", false},
        // emptiness and texts
        CasoRegra{"VAZIO(NULO)", true}, CasoRegra{"VAZIO(VAZIO)", true}, CasoRegra{"VAZIO(SEMDATA)", true},
        CasoRegra{"VAZIO(DATA)", false}, CasoRegra{"VAZIO(0)", false}, CasoRegra{"VAZIO(' ')", false},
        CasoRegra{"CONTAINS(NOME, 'Caixa')", true}, CasoRegra{"CONTAINS(NOME, 'caixa')", false},
        CasoRegra{"CONTAINS(12345, 34)", true}, CasoRegra{"CHECKLISTBOXCONTAINS(LISTA, 3)", true},
        CasoRegra{"CHECKLISTBOXCONTAINS(LISTA, 5)", true},
        CasoRegra{"CHECKLISTBOXCONTAINS(LISTA, '1;3')", false},
        CasoRegra{"CHECKLISTBOXCONTAINS(LISTA, 2)", false},
        CasoRegra{"CHECKLISTBOXCONTAINS(VAZIO, 1)", false},
        // exact decimal arithmetic
        CasoRegra{"SOMAR(\"0.1\", [0.2])", D("0.3")}, CasoRegra{"SOMAR(0.1, 0.2, TAXA)", D("0.4")},
        CasoRegra{"SOMAR([VALOR, NULO, 'x'])", D("10.5")}, CasoRegra{"SOMAR([])", D("0")},
        CasoRegra{"SUBTRAIR(1, [0.9])", D("0.1")}, CasoRegra{"SUBTRAIR(VALOR, 0.5, 10)", D("0")},
        CasoRegra{"MULTIPLICAR(VALOR, [2, '1,5'])", D("31.5")}, CasoRegra{"DIVIDIR(1, 4)", D("0.25")},
        CasoRegra{"DIVIDIR(1, 3)", D("0.3333333333")}, CasoRegra{"DIVIDIR(VALOR, 0)", D("0")},
        CasoRegra{"DIVIDIR(VALOR, NULO)", D("0")}, CasoRegra{"DIVIDIR(MULTIPLICAR(50, 200), 100)", D("100")},
        // state of the form
        CasoRegra{"FORMSTATE(\"S\")", "dsEdit"}, CasoRegra{"formstate('VornDMLctoCtb')", "dsEdit"},
        CasoRegra{"FORMSTATE()", "dsEdit"},
        CasoRegra{"IF( IGUAL ( FORMSTATE(\"S\") , \"dsInsert\"), 1, 0)", D("0")},
        // nesting as the screens write it
        CasoRegra{"IF( AND([VAZIO( NULO ), IGUAL( CONTAIMOB, \"1\")]), \"0\", IF( IGUAL( CONTAIMOB, \"2\"), "
                  "\"1\", \"2\"))",
                  "0"},
        CasoRegra{"SOMAR(IF(IGUAL ( TIPOCONTA, 0 ), VALOR, 1), [TAXA, 0.4])", D("1.5")}));

// One compiled rule follows whatever context it is given: under dsInsert, with A at 0, 1 and 2, it
// takes the SOMAR branch and gives 1, 2 and 3.
TEST(ExpressaoRegra, CompilaUmaVezEAvaliaEmMuitosContextos) {
    const auto regra = ExpressaoRegra::Compilar("IF(IGUAL(FORMSTATE('S'), 'dsInsert'), SOMAR(A, [1]), A)");
    ContextoMapa c("dsInsert");
    for (int i = 0; i < 3; ++i) {
        // Set in lower case but read by the rule as A, so field names must match in either case.
        c.Set("a", i);
        EXPECT_EQ(regra.Avaliar(c), Decimal(i + 1));
    }
    // A still holds 2 from the last pass, so the other branch returns 2 with nothing added.
    c.SetEstado("dsBrowse");
    EXPECT_EQ(regra.Avaliar(c), 2);
    const auto copia = regra;
    EXPECT_EQ(copia.Avaliar(c), 2);
    EXPECT_EQ(copia.Texto(), regra.Texto());
}

// A default-built rule evaluates to null without an error, whereas compiling an empty text raises
// ERegraInvalida at position 1.
TEST(ExpressaoRegra, RegraVaziaDaNull) {
    EXPECT_TRUE(ExpressaoRegra().Vazia());
    EXPECT_TRUE(ExpressaoRegra().Avaliar(ContextoMapa()).IsNull());
    EXPECT_TRUE(ExpressaoRegra().Referencias().empty());
}

TEST(ExpressaoRegra, CampoDesconhecidoNoContextoEhErroComPosicao) {
    // Compiling accepts a field name it cannot check, since only the context knows the fields; the
    // error comes from Avaliar.
    const auto regra = ExpressaoRegra::Compilar("NOT(IGUAL(TIPOCONTA, CAMPOX))");
    try {
        regra.Avaliar(Contexto());
        FAIL() << "esperava ERegraInvalida";
    } catch (const ERegraInvalida& e) {
        // Positions count from 1: NOT( takes 1 to 4, IGUAL( 5 to 10, TIPOCONTA 11 to 19, then a
        // comma and a blank, so CAMPOX starts at 22.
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
    // A true first item does not decide an AND, so CAMPOX is read and raises. Without this case,
    // the three above would also pass if unknown fields were merely ignored.
    EXPECT_THROW(ExpressaoRegra::Compilar("AND([ATIVO, CAMPOX])").Avaliar(ctx), ERegraInvalida);
}

TEST(ExpressaoRegra, ReferenciasUmaVezCadaEmMaiusculas) {
    // Both spellings of CodigoEmpresa count as one reference, while function names, quoted texts
    // and the word true count as none.
    const auto regra = ExpressaoRegra::Compilar(
        "AND([EXTERNO(\"EMPRESAINFORMAORIGEM\", [CodigoEmpresa]), NOT(EXTERNO(\"PEGARTEMLOTECTB\", "
        "[CODIGOEMPRESA,CODIGOLOTECTB])), IGUAL(FORMSTATE('S'), 'dsInsert'), true])");
    EXPECT_EQ(regra.Referencias(), (std::vector<std::string>{"CODIGOEMPRESA", "CODIGOLOTECTB"}));
    EXPECT_TRUE(ExpressaoRegra::Compilar("SOMAR(1, [2])").Referencias().empty());
}

struct CasoErro {
    const char* texto;
    // Counted from 1; an error at the end of the text points one past its last character, with an
    // empty token, so three blanks give 4.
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

// An unknown function or a wrong argument count is reported at the function's name, as in NOT(A,
// B) at 1. A list where a single value is required is reported at its bracket, as in NOT([A]) at
// 5. An unclosed text yields everything from its quote on, and 12abc yields the number up to the
// first letter that breaks it.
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
    // These locals come before registro because the function writes to them by reference; registro
    // is destroyed first and withdraws the function while they still exist.
    std::vector<Variant> recebidos;
    std::string estado;
    RegistroFuncaoRegra registro("TesteTemLote",
                                 [&](const std::vector<Variant>& args, const ContextoRegra& ctx) {
                                     recebidos = args;
                                     estado = ctx.EstadoFormulario();
                                     return Variant(args.size() == 3);
                                 });
    // The name matches in any case, and the list arrives as three separate arguments, so the
    // function returns true and NOT makes it false.
    const auto regra = ExpressaoRegra::Compilar("NOT(EXTERNO(\"TESTETEMLOTE\", [CODIGOEMPRESA, 'x', 1.5]))");
    EXPECT_EQ(regra.Avaliar(Contexto()), false);
    EXPECT_EQ(recebidos, (std::vector<Variant>{12, "x", D("1.5")}));
    EXPECT_EQ(estado, "dsEdit");

    // An empty list passes no arguments, so the size test is false and recebidos is overwritten
    // with an empty vector.
    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('testetemlote', [])").Avaliar(Contexto()), false);
    EXPECT_TRUE(recebidos.empty());
    // Loose values and lists are joined into one argument list: 1, [2] and 3 make three.
    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('TESTETEMLOTE', 1, [2], 3)").Avaliar(Contexto()), true);
}

TEST(TnFieldExpressionFunctions, ErroDaFuncaoPassaAdiante) {
    RegistroFuncaoRegra registro(
        "TESTEFALHA",
        [](const std::vector<Variant>&, const ContextoRegra&) -> Variant { throw ENError("sem banco"); });
    // The function's own exception leaves Avaliar instead of turning into a null result.
    EXPECT_THROW(ExpressaoRegra::Compilar("EXTERNO('TESTEFALHA', [])").Avaliar(Contexto()), ENError);
}

TEST(TnFieldExpressionFunctions, RaiiRemoveSoOProprioRegistro) {
    // Compiled before the function exists: the name is looked up at evaluation, so this one rule
    // sees registrations come and go.
    const auto regra = ExpressaoRegra::Compilar("EXTERNO('TESTEBIBLIOTECA', [])");
    const auto ctx = Contexto();
    auto fn = [](int n) {
        // Captured by value because the returned lambda outlives the call to fn.
        return [n](const std::vector<Variant>&, const ContextoRegra&) { return Variant(n); };
    };
    {
        RegistroFuncaoRegra primeira("TESTEBIBLIOTECA", fn(1));
        EXPECT_TRUE(TnFieldExpressionFunctions::Existe("testeBiblioteca"));
        EXPECT_EQ(regra.Avaliar(ctx), 1);
        {
            // The newer registration of a name answers; destroying segunda removes its entry
            // alone, and primeira answers again.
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
    // Registering the name again, here in another case, makes the new function answer.
    TnFieldExpressionFunctions::RegisterFunction(
        "TESTEMANUAL", [](const std::vector<Variant>&, const ContextoRegra&) { return Variant("nova"); });
    EXPECT_EQ(ExpressaoRegra::Compilar("EXTERNO('TESTEMANUAL', [])").Avaliar(Contexto()), "nova");
    // One call by name is enough to leave nothing under it, although two functions were
    // registered.
    TnFieldExpressionFunctions::UnregisterFunction("testemanual");
    EXPECT_FALSE(TnFieldExpressionFunctions::Existe("TESTEMANUAL"));
}

TEST(TnFieldExpressionFunctions, FuncaoDesconhecidaDaNullEAvisaUmaVez) {
    teste::PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "regras.log";
    // Must precede the first evaluation, because only that one writes the warning.
    Log::ConfigurarArquivo(arquivo);
    const auto ctx = Contexto();
    const auto regra = ExpressaoRegra::Compilar("EXTERNO(\"TESTENAOREGISTRADA\", [CODIGOEMPRESA])");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(regra.Avaliar(ctx).IsNull());
    // A different rule and a different case of the name must not warn again, so the warning is
    // remembered by name and not in the compiled rule.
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
    // Atomic because the registered function runs in four threads at once.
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
                // Registering and withdrawing a name on each pass changes the registry while other
                // threads look up TESTETHREADS. The suffix t keeps the threads from sharing a
                // name.
                RegistroFuncaoRegra outra(
                    "TESTETHREADS_" + std::to_string(t),
                    [](const std::vector<Variant>&, const ContextoRegra&) { return Variant(); });
                EXPECT_EQ(regra.Avaliar(ctx), true);
            }
        });
    for (auto& t : threads)
        t.join();
    // Four threads of 200 passes, each evaluating once; read after the joins, so no call is still
    // running.
    EXPECT_EQ(chamadas.load(), 800);
}

} // namespace
