/*
 * Checks row conditions such as condMAIOR(CHAVE;0): Compilar turns the text into a CondicaoLinha,
 * and Avaliar tests it against the current row of a dataset. Malformed text is refused while
 * compiling, with ECondicaoInvalida and a position counted from 1. A field the row lacks is found
 * out only when its term is evaluated, as an ENError that names it.
 */
#include "framework/dm/CondicaoLinha.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// One row: CHAVE 12, VALOR 10.50, TIPO 'LN', CODIGO '007', DATA 2024-03-15, VAZIO null.
class CondicaoLinhaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.AddField("CHAVE", TipoCampo::Largeint);
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
        ds.AddField("TIPO", TipoCampo::String, 10);
        ds.AddField("CODIGO", TipoCampo::String, 10);
        ds.AddField("DATA", TipoCampo::Date);
        // Gets no value before the Post, so it stays null for the VAZIO cases.
        ds.AddField("VAZIO", TipoCampo::Integer);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("CHAVE").SetValue(12);
        ds.FieldByName("VALOR").SetValue(Decimal::Parse("10.50"));
        ds.FieldByName("TIPO").SetValue("LN");
        ds.FieldByName("CODIGO").SetValue("007");
        ds.FieldByName("DATA").SetValue(Data(2024, 3, 15));
        ds.Post();
    }

    TnClientDataSet ds;
};

// Empty or blank text gives a condition without terms, which holds. A comparison is numeric when
// both sides read as numbers, so '007' equals 7; otherwise the texts are compared, as in LN before
// LS. condIN holds when one of the listed values equals the field.
TEST_F(CondicaoLinhaTest, AvaliaSobreALinhaAtual) {
    struct Caso {
        const char* texto;
        bool esperado;
    };
    for (const auto& c : std::vector<Caso>{
             {"", true},
             {"   ", true},
             {"condMAIOR(CHAVE;0)", true},
             {"condMAIOR(CHAVE;12)", false},
             {"condMENOR(CHAVE;100)", true},  // numbers: 12 < 100, though "12" > "100" as text
             {"condMAIOR(VALOR;10.4)", true}, // exact decimals
             {"condIGUAL(VALOR;10.5)", true}, // 10.50 = 10.5
             {"condIGUAL(CODIGO;7)", true},   // both read as numbers
             {"condIGUAL(TIPO;LN)", true},
             {"condIGUAL(TIPO;ln)", false}, // texts compare exactly
             {"condDIFERENTE(TIPO;LS)", true},
             {"condMENOR(TIPO;LS)", true}, // text order
             {"condIN(CHAVE;1;12;30)", true},
             {"condIN(CHAVE;1;3;0)", false},
             {"condIN(TIPO;LF;LN)", true},
             {"condMAIOR(DATA;2024-03-01)", true},
             {"condIGUAL(DATA;2024-03-15)", true},
             // A null field equals only the empty value and has no order.
             {"condIGUAL(VAZIO;)", true},
             {"condIGUAL(VAZIO;0)", false},
             {"condDIFERENTE(VAZIO;0)", true},
             {"condMAIOR(VAZIO;-1)", false},
             {"condMENOR(VAZIO;1)", false},
             {"condIN(VAZIO;1;3;0)", false},
             // Names ignore case, blanks around the parts are dropped, several must all hold.
             {" CONDmaior( chave ; 0 ) ", true},
             {"condMAIOR(CHAVE;0);condIGUAL(TIPO;LN)", true},
             {"condMAIOR(CHAVE;0) ; condIGUAL(TIPO;LF)", false},
         }) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CondicaoLinha::Compilar(c.texto).Avaliar(ds), c.esperado);
    }
}

// A wrong name or number of arguments points at the start of the term. Other errors point at the
// character found instead of the expected one, after skipping blanks: in "condMAIOR CHAVE;0)" the
// name takes 1 to 9, the blank is 10, and the C at 11 is where "(" should be. Text that ends early
// gives one past its end: 17 characters, position 18.
TEST_F(CondicaoLinhaTest, TextoInvalidoNomeiaAPosicao) {
    struct Caso {
        const char* texto;
        std::size_t posicao;
    };
    for (const auto& c : std::vector<Caso>{
             {"MAIOR(CHAVE;0)", 1},
             {"condMAIORIGUAL(CHAVE;0)", 1},
             {"condMAIOR CHAVE;0)", 11},
             {"condMAIOR(;0)", 11},
             {"condMAIOR(CHAVE;0", 18},
             {"condMAIOR(CHAVE)", 1},
             {"condIGUAL(CHAVE;1;2)", 1},
             {"condIN(CHAVE)", 1},
             {"condMAIOR(CHAVE;f(1))", 18},
             {"condMAIOR(CHAVE;0) condIGUAL(TIPO;LN)", 20},
             {"condMAIOR(CHAVE;0);", 20},
         }) {
        SCOPED_TRACE(c.texto);
        try {
            CondicaoLinha::Compilar(c.texto);
            // Does not leave the test, so the remaining texts are still tried.
            ADD_FAILURE() << "aceitou";
        } catch (const ECondicaoInvalida& e) {
            EXPECT_EQ(e.Posicao(), c.posicao) << e.what();
            EXPECT_NE(std::string(e.what()).find("posição " + std::to_string(c.posicao)), std::string::npos);
        }
    }
}

TEST_F(CondicaoLinhaTest, CampoInexistenteNaLinha) {
    // Compiling sees no dataset, so the unknown field is accepted here.
    const auto condicao = CondicaoLinha::Compilar("condIGUAL(TIPO;LF);condMAIOR(NAOEXISTE;0)");
    // Later terms are read only while the earlier ones hold.
    EXPECT_FALSE(condicao.Avaliar(ds));
    ds.Edit();
    // Now the first term holds and the second is reached. The new value is not posted: Avaliar
    // reads the row as it is being edited.
    ds.FieldByName("TIPO").SetValue("LF");
    try {
        condicao.Avaliar(ds);
        FAIL() << "campo inexistente aceito";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("NAOEXISTE"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace fw
