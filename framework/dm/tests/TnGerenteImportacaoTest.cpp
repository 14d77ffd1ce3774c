// The import layouts as the engine reads them: which layout a line belongs to, each field's value from a
// delimited or fixed-width line, a constant or an asked parameter, conversion failures naming the field,
// and the layout files it refuses.

#include "framework/dm/TnGerenteImportacao.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace fw {
namespace {

// Gives the tests a database, a session and scripted dialogs, and writes layout and data files
// into the database's folder. A test loads layouts into the manager, answers any parameter
// questions, opens the data file and then steps line by line. Two steps are involved per line: the
// manager's Next picks the layout that owns the line, and that item's Next converts its fields.
// Refused layouts and unconvertible values surface as exceptions.
class TnGerenteImportacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        // The raw pointer is taken before ownership moves to the session, because d is empty
        // afterwards. The tests use it to script answers.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    std::filesystem::path Escrever(const std::string& nome, const std::string& texto) {
        const auto caminho = banco.Pasta() / nome;
        // Binary mode keeps the line ends exactly as written. The temporary stream closes at the
        // end of the statement, so the content is on file before the path is handed to a reader.
        std::ofstream(caminho, std::ios::binary) << texto;
        return caminho;
    }

    // Declaration order matters: the session needs the connection from banco, and the scope needs
    // the session. Destruction runs the other way round, so the scope ends first.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(TnGerenteImportacaoTest, LinhasDeDoisLeiautesEValoresConvertidos) {
    TnGerenteImportacao gerente(sessao);
    auto& cabecalho = gerente.AddNew();
    // Positions are start+width, counted from 1. Identificador=1+1:C claims the lines whose first
    // character is C; the fields after it show the four other sources and formats: a date without
    // separators, a decimal with a point, an asked parameter and a quoted constant.
    cabecalho.LoadLayoutFromFile(Escrever("cab.nli", "[Leiaute]\nModulo=TX\nFormato=Posicional\n"
                                                     "Identificador=1+1:C\nFormatoData=DDMMAAAA\n"
                                                     "SeparadorDecimal=.\n[Parametros]\npLote=Lote\n"
                                                     "[Campos]\nDATA=2+8,Data\nVALOR=10+10,Decimal\n"
                                                     "LOTE=@pLote,Inteiro\nORIGEM='IP',Texto\n"));
    auto& linha = gerente.AddNew();
    // With no identifier, this layout takes the lines the other one does not claim. One such
    // layout passes the validation below; two are refused in LeiautesRecusados.
    linha.LoadLayoutFromFile(Escrever("lin.nli",
                                      "[Leiaute]\nModulo=TX\nFormato=Posicional\n[Campos]\n"
                                      "CONTA=2+4,Inteiro\nTEXTO=6+20,Texto\nCHAVE=Lcto,Inteiro\n"));
    gerente.ValidarIdentificadorRegistro();
    // The answer has to be scripted before ShowParams asks. Its key is "ParametroImportacao"
    // followed by the parameter's name, pLote.
    dialogos->ResponderTexto("ParametroImportacaopLote", "42");
    ASSERT_TRUE(gerente.ShowParams());
    gerente.AbrirArquivo(Escrever("dados.txt", "C10032024   1234.56\nD0011Débito com acento\n\n"
                                               "C29022024  -0.01\n"));
    struct Esperado {
        std::int64_t linha;
        TnItemImportacao* item;
        std::vector<Variant> valores;
    };
    const std::vector<Esperado> esperados{
        {1,
         &cabecalho,
         {Variant(Data(2024, 3, 10)), Variant(Decimal::Parse("1234.56")), Variant(42), Variant("IP")}},
        {2, &linha, {Variant(11), Variant("Débito com acento"), Variant()}},
        {4,
         &cabecalho,
         {Variant(Data(2024, 2, 29)), Variant(Decimal::Parse("-0.01")), Variant(42), Variant("IP")}},
    };
    for (const auto& e : esperados) {
        SCOPED_TRACE(e.linha);
        auto* item = gerente.Next();
        ASSERT_EQ(item, e.item);
        EXPECT_EQ(gerente.Linha(), e.linha);
        // Until this call the item has only been chosen; the field values belong to the current
        // line from here on.
        item->Next();
        ASSERT_EQ(item->GetFieldCount(), static_cast<int>(e.valores.size()));
        for (int i = 0; i < item->GetFieldCount(); ++i) {
            EXPECT_EQ(item->GetFields(i).Valor().IsNull(), e.valores[static_cast<std::size_t>(i)].IsNull());
            if (!e.valores[static_cast<std::size_t>(i)].IsNull()) {
                EXPECT_EQ(item->GetFields(i).Texto(), e.valores[static_cast<std::size_t>(i)].AsString());
            }
        }
    }
    // CHAVE=Lcto reads nothing from the line: the value stays null and the source tells the caller
    // where it is to come from.
    EXPECT_EQ(linha.GetFields(2).Fonte(), FonteCampoImportacao::Lancamento);
    EXPECT_EQ(gerente.Next(), nullptr);
}

TEST_F(TnGerenteImportacaoTest, ValoresQueNaoConvertem) {
    TnGerenteImportacao gerente(sessao);
    auto& item = gerente.AddNew();
    item.LoadLayoutFromFile(Escrever("d.nli", "[Leiaute]\nModulo=TX\nSeparador=|\n[Campos]\nN=1,Inteiro\n"
                                              "V=2,Decimal\nD=3,Data\n"));
    struct Caso {
        const char* linha;
        std::string campo; // empty: converts
    };
    // With no formats in the layout, the defaults apply: "1.234,56" uses a point for thousands and
    // a comma for decimals, and dates are day/month/year. Empty fields convert without error.
    // Rejected are trailing letters, a second decimal comma, 31 February and a date in year-first
    // order.
    const Caso casos[] = {
        {"12|1.234,56|31/12/2024", ""}, {"|||", ""},
        {"1x|1|01/01/2024", "N"},       {"1|1,2,3|01/01/2024", "V"},
        {"1|1|31/02/2024", "D"},        {"1|1|2024-01-01", "D"},
    };
    std::string dados;
    for (const auto& c : casos)
        dados += std::string(c.linha) + "\n";
    gerente.AbrirArquivo(Escrever("dados.txt", dados));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        // A failed conversion does not hold the reader back: the next pass gets the following
        // line.
        ASSERT_EQ(gerente.Next(), &item);
        try {
            item.Next();
            // Reached only when the conversion went through, so a case that names a field fails
            // here if nothing was thrown.
            EXPECT_EQ(c.campo, "");
        } catch (const EnField& e) {
            EXPECT_EQ(e.Campo(), c.campo);
        }
    }
}

TEST_F(TnGerenteImportacaoTest, LeiautesRecusados) {
    struct Caso {
        const char* nome;
        const char* texto;
    };
    // Each text breaks one rule. Among them: columns count from 1, so A=0 is refused; a positional
    // field needs a width; and @p must be declared under [Parametros].
    const Caso casos[] = {
        {"sem módulo", "[Campos]\nA=1,Texto\n"},
        {"sem campos", "[Leiaute]\nModulo=TX\n"},
        {"tipo desconhecido", "[Leiaute]\nModulo=TX\n[Campos]\nA=1,Moeda\n"},
        {"coluna inválida", "[Leiaute]\nModulo=TX\n[Campos]\nA=0,Texto\n"},
        {"posição sem largura", "[Leiaute]\nModulo=TX\nFormato=Posicional\n[Campos]\nA=3,Texto\n"},
        {"parâmetro não declarado", "[Leiaute]\nModulo=TX\n[Campos]\nA=@p,Texto\n"},
        {"formato desconhecido", "[Leiaute]\nModulo=TX\nFormato=XML\n[Campos]\nA=1,Texto\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnGerenteImportacao gerente(sessao);
        EXPECT_THROW(gerente.AddNew().LoadLayoutFromFile(Escrever("x.nli", c.texto)), ENError);
    }
    // Two layouts that do not tell their lines apart.
    TnGerenteImportacao gerente(sessao);
    // Both files load without complaint, since each is valid alone; the conflict shows only when
    // the manager compares them.
    for (const char* nome : {"a.nli", "b.nli"})
        gerente.AddNew().LoadLayoutFromFile(Escrever(nome, "[Leiaute]\nModulo=TX\n[Campos]\nA=1,Texto\n"));
    EXPECT_THROW(gerente.ValidarIdentificadorRegistro(), ENError);
    // A cancelled question.
    auto& item = gerente.GetItems(0);
    // Loading again into an existing item replaces its layout. A nullopt answer stands for
    // cancelling, which ShowParams reports as false instead of throwing.
    item.LoadLayoutFromFile(Escrever("p.nli", "[Leiaute]\nModulo=TX\nIdentificador=1:X\n[Parametros]\np=P\n"
                                              "[Campos]\nA=@p,Texto\n"));
    dialogos->ResponderTexto("ParametroImportacaop", std::nullopt);
    EXPECT_FALSE(gerente.ShowParams());
}

} // namespace
} // namespace fw
