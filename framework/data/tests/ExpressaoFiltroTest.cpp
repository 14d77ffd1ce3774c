#include "framework/data/ExpressaoFiltro.h"

#include "framework/db/EscapesSQL.h"

#include <gtest/gtest.h>

#include <map>

namespace fw {
namespace {

struct MenorSemCaixa {
    bool operator()(const std::string& a, const std::string& b) const {
        return MaiusculasAscii(a) < MaiusculasAscii(b);
    }
};

// A record as a dataset gives it to the filter: field names ignore ASCII case.
class Registro : public AcessoCampos {
public:
    Registro(std::initializer_list<std::pair<const std::string, Variant>> valores) : valores_(valores) {}

    std::optional<Variant> Valor(std::string_view campo) const override {
        auto it = valores_.find(std::string(campo));
        if (it == valores_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, Variant, MenorSemCaixa> valores_;
};

const Registro& RegistroCompleto() {
    static const Registro r{
        {"CODIGO", Variant(42)},
        {"GRANDE", Variant(9000000000LL)},
        {"VALOR", Variant(Decimal::Parse("1234.50"))},
        {"NEGATIVO", Variant(Decimal::Parse("-12.5"))},
        {"TAXA", Variant(0.1)},
        {"CODTEXTO", Variant("007")},
        {"NOME", Variant("João d'Ávila")},
        {"APELIDO", Variant("O'Brien")},
        {"CIDADE", Variant("São Paulo")},
        {"SIGLA", Variant("SP")},
        {"MULTI", Variant("abacabad")},
        {"VAZIO", Variant("")},
        {"NULO", Variant()},
        {"DATA", Variant(Data(2024, 1, 31))},
        {"MOMENTO", Variant(DataHora(Data(2024, 1, 31), 10, 30))},
        {"ATIVO", Variant(true)},
        {"INATIVO", Variant(false)},
        {"NOME DO CAMPO", Variant("x")},
        {"BLOB", Variant(Bytes{1, 2, 3})},
    };
    return r;
}

struct CasoFiltro {
    const char* filtro;
    bool esperado;
};

void ConferirCasos(std::initializer_list<CasoFiltro> casos) {
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        try {
            EXPECT_EQ(ExpressaoFiltro::Compilar(c.filtro).Avaliar(RegistroCompleto()), c.esperado);
        } catch (const EFiltroInvalido& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(ExpressaoFiltroAvaliar, ComparacoesNumericas) {
    ConferirCasos({
        {"CODIGO = 42", true},
        {"codigo = 42", true},
        {"CODIGO <> 42", false},
        {"CODIGO != 41", true},
        {"CODIGO < 43", true},
        {"CODIGO > 42", false},
        {"CODIGO <= 42", true},
        {"CODIGO >= 43", false},
        {"CODIGO>-1", true},
        {"CODIGO = 42.00", true},
        {"CODIGO = '42'", true},
        {"GRANDE = 9000000000", true},
        {"GRANDE > CODIGO", true},
        {"VALOR = 1234.5", true},
        {"VALOR > 1234.49", true},
        {"VALOR = '1234,50'", true},
        {"NEGATIVO = -12.5", true},
        {"NEGATIVO = - 12.5", true},
        {"NEGATIVO < -12", true},
        // A double compares as the decimal it was written from, not as its binary expansion.
        {"TAXA = 0.1", true},
        {"TAXA = 0.10000000000000001", false},
        {"TAXA < VALOR", true},
        // A text field next to a number is read as a number.
        {"CODTEXTO = 7", true},
        {"CODTEXTO = '7'", false},
        {"1 = 1.0", true},
    });
}

TEST(ExpressaoFiltroAvaliar, ComparacoesDeTexto) {
    ConferirCasos({
        {"NOME = 'João d''Ávila'", true},
        {"APELIDO = 'O''Brien'", true},
        {"SIGLA = 'sp'", false},
        {"SIGLA < 'SQ'", true},
        {"SIGLA > 'Sp'", false},
        // Byte order of UTF-8: 'ã' sorts after every ASCII letter.
        {"CIDADE > 'Sz'", true},
        {"VAZIO = ''", true},
        {"SIGLA <> CIDADE", true},
        {"[NOME DO CAMPO] = 'x'", true},
        {"\"NOME DO CAMPO\" = 'x'", true},
        {"[codigo] = 42", true},
        {"  CODIGO\t=\r\n42  ", true},
    });
}

TEST(ExpressaoFiltroAvaliar, DatasNasDuasFormas) {
    ConferirCasos({
        {"DATA = '2024-01-31'", true},
        {"DATA = '31/01/2024'", true},
        {"DATA < '2024-02-01'", true},
        {"DATA > '01/02/2024'", false},
        {"DATA >= '2024-01-31' and DATA <= '31/01/2024'", true},
        {"MOMENTO > '2024-01-31'", true},
        {"MOMENTO = '2024-01-31 10:30:00'", true},
        {"MOMENTO = '31/01/2024 10:30'", true},
        {"MOMENTO > DATA", true},
        {"DATA in ('2024-01-30', '31/01/2024')", true},
    });
}

TEST(ExpressaoFiltroAvaliar, Booleanos) {
    ConferirCasos({
        {"ATIVO = true", true},
        {"ATIVO = TRUE", true},
        {"ATIVO = 1", true},
        {"ATIVO = 0", false},
        {"ATIVO = '1'", true},
        {"INATIVO = '0'", true},
        {"INATIVO = false", true},
        {"ATIVO <> false", true},
        {"ATIVO > INATIVO", true},
        {"ATIVO in (true)", true},
    });
}

TEST(ExpressaoFiltroAvaliar, NulosNuncaSatisfazemComparacoes) {
    ConferirCasos({
        {"NULO = null", false},
        {"NULO <> null", false},
        {"NULO = 1", false},
        {"NULO <> 1", false},
        {"NULO < 'a'", false},
        {"not (NULO = 1)", true},
        {"not (NULO <> 1)", true},
        {"CODIGO = null", false},
        {"CODIGO <> NULL", false},
        {"not (CODIGO = null)", true},
        {"NULO is null", true},
        {"NULO IS NOT NULL", false},
        {"CODIGO is not null", true},
        {"VAZIO is null", false},
        {"NULO like '%'", false},
        {"NULO not like 'x%'", false},
        {"NULO in (1, 2)", false},
        {"NULO not in (1, 2)", false},
        {"CODIGO in (1, null, 42)", true},
        {"CODIGO in (1, null)", false},
        // NOT IN is an AND of <>: a null in the list makes it false.
        {"CODIGO not in (1, null)", false},
        {"upper(NULO) is null", true},
    });
}

TEST(ExpressaoFiltroAvaliar, LogicaEPrecedencia) {
    ConferirCasos({
        {"CODIGO = 42 and SIGLA = 'SP'", true},
        {"CODIGO = 42 AND SIGLA = 'XX'", false},
        {"CODIGO = 1 Or SIGLA = 'SP'", true},
        {"CODIGO = 1 or SIGLA = 'XX'", false},
        // and binds tighter than or.
        {"CODIGO = 42 or CODIGO = 1 and SIGLA = 'XX'", true},
        {"(CODIGO = 42 or CODIGO = 1) and SIGLA = 'XX'", false},
        // not binds tighter than and.
        {"not CODIGO = 42 and SIGLA = 'XX'", false},
        {"not (CODIGO = 42 and SIGLA = 'XX')", true},
        {"not not CODIGO = 42", true},
        {"((CODIGO = 42))", true},
        {"CODIGO = 1 or CODIGO = 2 or CODIGO = 42", true},
        {"CODIGO = 42 and SIGLA = 'SP' and NOME is not null and not ATIVO = false", true},
    });
}

TEST(ExpressaoFiltroAvaliar, Like) {
    ConferirCasos({
        {"NOME like 'Jo%'", true},
        {"NOME LIKE 'jo%'", false},
        {"NOME like '%vila'", true},
        {"NOME like '%Ávila'", true},
        {"NOME like '%d''Á%'", true},
        {"APELIDO like 'O''B%'", true},
        {"NOME not like 'Jo%'", false},
        {"NOME NOT LIKE '%xyz%'", true},
        {"SIGLA like 'SP'", true},
        {"SIGLA like 'S'", false},
        {"SIGLA like 'S_'", true},
        {"SIGLA like '_'", false},
        {"SIGLA like '___'", false},
        {"SIGLA like ''", false},
        {"VAZIO like ''", true},
        {"VAZIO like '%'", true},
        {"NOME like '%'", true},
        {"NOME like '%%'", true},
        // _ is one character, also when it takes two bytes.
        {"CIDADE like 'S_o Paulo'", true},
        {"CIDADE like 'S__o Paulo'", false},
        {"NOME like 'Jo__o%'", false},
        {"NOME like 'Jo_o%'", true},
        // Patterns with % inside go through the general matcher, which backtracks.
        {"MULTI like 'a%a%a%d'", true},
        {"MULTI like '%ab_d'", true},
        {"MULTI like 'a%c_b%'", true},
        {"MULTI like '%a_a%'", true},
        {"MULTI like '%ab'", false},
        {"MULTI like 'a%x%d'", false},
        {"MULTI like '_b%c%'", true},
        {"NOME like 'J%o%d%a'", true},
        // Values that are not text match through their canonical text.
        {"CODIGO like '4%'", true},
        {"DATA like '2024-01%'", true},
    });
}

TEST(ExpressaoFiltroAvaliar, ListasIn) {
    ConferirCasos({
        {"SIGLA in ('RJ', 'SP')", true},
        {"SIGLA IN ('RJ','MG')", false},
        {"SIGLA not in ('RJ', 'SP')", false},
        {"SIGLA not in ('RJ', 'MG')", true},
        {"CODIGO in (41, 42.0)", true},
        {"CODIGO in ('42')", true},
        {"NEGATIVO in (-12.5)", true},
        {"CODIGO in (1) or SIGLA in ('SP')", true},
    });
}

TEST(ExpressaoFiltroAvaliar, FaixasComBetween) {
    ConferirCasos({
        {"CODIGO between 40 and 42", true},
        {"CODIGO between 43 and 50", false},
        {"CODIGO not between 43 and 50", true},
        {"DATA between '2024-01-01' and '31/01/2024' and SIGLA = 'SP'", true},
        {"NULO between 1 and 2", false},
        {"(CODIGO in (1, 2) or CODIGO between 41 and 42)", true},
    });
}

TEST(ExpressaoFiltroCompilar, AninhamentoProfundoEhRecusado) {
    std::string fundo = std::string(300, '(') + "CODIGO = 1" + std::string(300, ')');
    EXPECT_THROW(ExpressaoFiltro::Compilar(fundo), EFiltroInvalido);
    std::string razoavel = std::string(50, '(') + "CODIGO = 42" + std::string(50, ')');
    EXPECT_TRUE(ExpressaoFiltro::Compilar(razoavel).Avaliar(RegistroCompleto()));
    EXPECT_THROW(ExpressaoFiltro::Compilar("CODIGO between 1"), EFiltroInvalido);
}

TEST(ExpressaoFiltroAvaliar, MaiusculasEMinusculasComAcentos) {
    ConferirCasos({
        {"upper(NOME) = 'JOÃO D''ÁVILA'", true},
        {"UPPER(NOME) = 'João d''Ávila'", false},
        {"lower(CIDADE) = 'são paulo'", true},
        {"Lower(SIGLA) in ('sp', 'rj')", true},
        {"upper(NOME) like upper('joão%')", true},
        {"upper(CIDADE) like '%SÃO%'", true},
        {"lower(upper(NOME)) = 'joão d''ávila'", true},
        {"upper(NOME) = upper('JOÃO D''ÁVILA')", true},
        {"upper(CODIGO) = '42'", true},
    });
}

TEST(ExpressaoFiltroAvaliar, ValoresDeValorParaFiltroLidosDeVolta) {
    const Variant valores[] = {
        Variant("O'Brien ''dois'' ' no fim'"),
        Variant("50% de _desconto_"),
        Variant("Ação, pão e maçã"),
        Variant(""),
        Variant(42),
        Variant(-7),
        Variant(9000000000LL),
        Variant(Decimal::Parse("-1234.56")),
        Variant(Decimal::Parse("0.000001")),
        Variant(0.1),
        Variant(-2.75),
        Variant(Data(2024, 2, 29)),
        Variant(DataHora(Data(1999, 12, 31), 23, 59, 58)),
        Variant(DataHora(Data(2024, 1, 2), 3, 4, 5, 6)),
        Variant(true),
        Variant(false),
    };
    for (const auto& v : valores) {
        const std::string literal = ValorParaFiltro(v);
        SCOPED_TRACE(literal);
        const Registro r{{"F", v}};
        EXPECT_TRUE(ExpressaoFiltro::Compilar("F = " + literal).Avaliar(r));
        EXPECT_FALSE(ExpressaoFiltro::Compilar("F <> " + literal).Avaliar(r));
        EXPECT_TRUE(ExpressaoFiltro::Compilar("F in (" + literal + ")").Avaliar(r));
    }
}

TEST(ExpressaoFiltroAvaliar, UmaCompilacaoServeParaMuitosRegistros) {
    const auto filtro = ExpressaoFiltro::Compilar("VALOR >= 10 and upper(NOME) like 'A%'");
    const std::vector<Registro> registros{
        {{"VALOR", Variant(10)}, {"NOME", Variant("ana")}},
        {{"VALOR", Variant(9.99)}, {"NOME", Variant("Alice")}},
        {{"VALOR", Variant(Decimal::Parse("10.01"))}, {"NOME", Variant("Ângela")}},
        {{"VALOR", Variant(Decimal::Parse("10.01"))}, {"NOME", Variant("amanda")}},
        {{"VALOR", Variant()}, {"NOME", Variant("Ana")}},
    };
    std::vector<bool> aceitos;
    for (const auto& r : registros)
        aceitos.push_back(filtro.Avaliar(r));
    EXPECT_EQ(aceitos, (std::vector<bool>{true, false, false, true, false}));
    const auto copia = filtro;
    EXPECT_TRUE(copia.Avaliar(registros[0]));
}

TEST(ExpressaoFiltroCompilar, TextoEmBrancoAceitaTudo) {
    for (const char* texto : {"", "   ", " \t\r\n"}) {
        const auto filtro = ExpressaoFiltro::Compilar(texto);
        EXPECT_TRUE(filtro.Vazia());
        EXPECT_TRUE(filtro.Avaliar(Registro{}));
        EXPECT_TRUE(filtro.Campos().empty());
    }
    EXPECT_TRUE(ExpressaoFiltro().Vazia());
    EXPECT_FALSE(ExpressaoFiltro::Compilar("A = 1").Vazia());
}

TEST(ExpressaoFiltroCompilar, CamposUmaVezCadaNaOrdemDeUso) {
    const auto filtro = ExpressaoFiltro::Compilar(
        "codigo = 1 and (CODIGO = 2 or [NOME DO CAMPO] like 'x%') and upper(Nome) in ('A') or DATA is null "
        "or upper('nome') = 'NOME'");
    EXPECT_EQ(filtro.Campos(), (std::vector<std::string>{"codigo", "NOME DO CAMPO", "Nome", "DATA"}));
}

TEST(ExpressaoFiltroCompilar, TextoInvalidoNomeiaTokenEPosicao) {
    struct Erro {
        const char* filtro;
        std::vector<std::string> trechos;
    };
    const Erro erros[] = {
        {"CODIGO =", {"fim do texto", "posição 9", "campo ou valor esperado"}},
        {"= 5", {"posição 1", "\"=\""}},
        {"CODIGO == 5", {"posição 9", "\"=\""}},
        {"CODIGO 5", {"posição 8", "\"5\"", "operador de comparação esperado"}},
        {"CODIGO = 'abc", {"posição 10", "'abc", "apóstrofo"}},
        {"CODIGO = 5 # 3", {"posição 12", "\"#\"", "caractere inesperado"}},
        {"CODIGO = é", {"posição 10", "\"é\"", "caractere inesperado"}},
        {"CODIGO = 12abc", {"posição 10", "\"12abc\"", "número inválido"}},
        {"CODIGO = 1.2.3", {"posição 10", "\"1.2.3\"", "número inválido"}},
        {"CODIGO = 123456789012345678901234567890123456789012", {"posição 10", "número fora do limite"}},
        {"(CODIGO = 5", {"fim do texto", "\")\" esperado"}},
        {"CODIGO = 5)", {"posição 11", "\")\"", "AND, OR"}},
        {"CODIGO = 5 CODIGO = 6", {"posição 12", "\"CODIGO\"", "AND, OR"}},
        {"CODIGO = 5 and", {"fim do texto", "campo ou valor esperado"}},
        {"CODIGO = 5 or or CODIGO = 6", {"posição 15", "\"or\""}},
        {"and = 5", {"posição 1", "\"and\"", "campo ou valor esperado"}},
        {"CODIGO in ()", {"posição 12", "lista de IN vazia"}},
        {"CODIGO in 1", {"posição 11", "\"(\" esperado"}},
        {"CODIGO in (1, CODIGO)", {"posição 15", "apenas valores"}},
        {"CODIGO in (1 2)", {"posição 14", "\",\" ou \")\""}},
        {"NOME like CODIGO", {"posição 11", "padrão de LIKE"}},
        {"NOME like 5", {"posição 11", "padrão de LIKE"}},
        {"NOME like null", {"posição 11", "padrão de LIKE"}},
        {"CODIGO not 5", {"posição 12", "LIKE, IN ou BETWEEN esperado após NOT"}},
        {"CODIGO is 5", {"posição 11", "NULL esperado"}},
        {"CODIGO is not", {"fim do texto", "NULL esperado"}},
        {"[CODIGO = 5", {"posição 1", "\"]\""}},
        {"\"CODIGO = 5", {"posição 1", "aspa"}},
        {"[] = 5", {"posição 1", "nome de campo vazio"}},
        {"upper(NOME = 'x'", {"posição 12", "\")\" esperado"}},
        {"CODIGO = -", {"posição 10", "campo ou valor esperado"}},
        {"-CODIGO = 1", {"posição 1", "campo ou valor esperado"}},
        {"CODIGO", {"fim do texto", "operador de comparação esperado"}},
    };
    for (const auto& e : erros) {
        SCOPED_TRACE(e.filtro);
        try {
            ExpressaoFiltro::Compilar(e.filtro);
            ADD_FAILURE() << "compilou";
        } catch (const EFiltroInvalido& ex) {
            const std::string mensagem = ex.what();
            for (const auto& trecho : e.trechos)
                EXPECT_NE(mensagem.find(trecho), std::string::npos) << mensagem << "\nsem: " << trecho;
        }
    }
}

TEST(ExpressaoFiltroAvaliar, CampoDesconhecidoOuValorIncomparavelLevanta) {
    struct Erro {
        const char* filtro;
        std::vector<std::string> trechos;
    };
    const Erro erros[] = {
        {"INEXISTENTE = 1", {"campo \"INEXISTENTE\" não encontrado"}},
        {"[OUTRO CAMPO] is null", {"\"OUTRO CAMPO\""}},
        {"upper(FALTA) like 'A%'", {"\"FALTA\""}},
        {"CODIGO = 'abc'", {"\"abc\" não é um número", "CODIGO"}},
        {"NOME > 5", {"NOME (\"João d'Ávila\") não é um número", "5"}},
        {"CODIGO in (41, 'x')", {"\"x\" não é um número"}},
        {"DATA = 'ontem'", {"\"ontem\" não é uma data", "DATA"}},
        {"DATA = '2024-02-30'", {"não é uma data"}},
        {"ATIVO = 'S'", {"\"S\" não é um booleano"}},
        {"DATA = 5", {"não é possível comparar DATA (data) com 5 (número)"}},
        {"ATIVO = DATA", {"não é possível comparar"}},
        {"BLOB = 'x'", {"BLOB (binário)"}},
    };
    for (const auto& e : erros) {
        SCOPED_TRACE(e.filtro);
        const auto filtro = ExpressaoFiltro::Compilar(e.filtro);
        try {
            filtro.Avaliar(RegistroCompleto());
            ADD_FAILURE() << "avaliou";
        } catch (const EFiltroInvalido& ex) {
            const std::string mensagem = ex.what();
            for (const auto& trecho : e.trechos)
                EXPECT_NE(mensagem.find(trecho), std::string::npos) << mensagem << "\nsem: " << trecho;
        }
    }
    // A field is only read when the and/or chain gets to it.
    EXPECT_TRUE(ExpressaoFiltro::Compilar("CODIGO = 42 or INEXISTENTE = 1").Avaliar(RegistroCompleto()));
}

} // namespace
} // namespace fw
