// Languages and orthography terms: the registers, the side-by-side editing of translations and its save.

#include "configuration/cost_centres_languages/VornDMIdiomaOrtografia_U.h"
#include "configuration/cost_centres_languages/VornDPConfigurarIdiomaSintaxeOrtografica_U.h"
#include "framework/base/Erros.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorHttpFalso.h"
#include "tests/support/TradutorProvedorTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace vorn {
namespace {

using Traducoes = std::map<std::string, std::string>; // "codigo|termo" -> translation

// Stands in for the translator engine, which is another module's.
const fw::DeclaracaoProcesso kDeclTradutor{
    .caption = "Tradutor",
    .itens = {{.alias = "pIdiomaOrigem"}, {.alias = "pTermoOriginal"}, {.alias = "pTermoTraduzido"}}};

class TradutorTeste : public fw::TnDMPowerParam {
public:
    explicit TradutorTeste(fw::Sessao& s) : TnDMPowerParam(s, kDeclTradutor) {}

protected:
    // The answer can be predicted from the term: "Passivo" gives "EN Passivo". An empty term gives
    // an empty answer, without the prefix.
    void ExecutarProcesso() override {
        const auto termo = Param("pTermoOriginal").GetAsString();
        Param("pTermoTraduzido").SetValue(termo.empty() ? std::string{} : "EN " + termo);
    }
};

// Two languages and three translations are the common ground: Ativo exists in English and Spanish,
// Passivo in English only. The tests change them through the grid and use Gravadas to compare the
// table itself with what they expect.
class IdiomaTest : public ::testing::Test {
protected:
    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};

    fw::Conexao& Con() { return sessao.GetConexao(); }

    void SetUp() override {
        const auto& registro = fw::RegistroEsquema::Instancia();
        // Only the two tables these tests use are created, from their registered definitions; the
        // languages and terms inserted below need them.
        fw::GarantirEsquema(Con(), {*registro.Achar("IDIOMA"), *registro.Achar("IDIOMAORTOGRAFIA")});
        for (auto [codigo, descricao] : {std::pair{2, "Inglês"}, {3, "Espanhol"}})
            fw::ExecutarSQLDireto(Con(),
                                  "insert into IDIOMA (CODIGOIDIOMA, DESCRIDIOMA) values (:codigo, :descr)",
                                  {fw::Variant(codigo), fw::Variant(descricao)});
        Termo(2, "Ativo", "Assets");
        Termo(3, "Ativo", "Activo");
        Termo(2, "Passivo", "Liabilities");
    }

    // Writes straight to the table, past the screen's rules; a test that needs another term calls
    // it before loading the grid.
    void Termo(int idioma, const std::string& original, const std::string& traduzido) {
        fw::ExecutarSQLDireto(Con(),
                              "insert into IDIOMAORTOGRAFIA (CODIGOIDIOMA, TERMOORIGINAL, TERMOTRADUZIDO) "
                              "values (:codigo, :termo, :traducao)",
                              {fw::Variant(idioma), fw::Variant(original), fw::Variant(traduzido)});
    }

    // Language 2 with the term Ativo becomes the key "2|Ativo". The map puts the keys in order, so
    // the query needs none and two snapshots can be compared directly.
    Traducoes Gravadas() {
        Traducoes t;
        auto rs = fw::ExecutarSQL(Con(),
                                  "select CODIGOIDIOMA, TERMOORIGINAL, TERMOTRADUZIDO from IDIOMAORTOGRAFIA");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            t[rs->Valor(i, 0).AsString() + "|" + rs->Valor(i, 1).AsString()] = rs->Valor(i, 2).AsString();
        return t;
    }

    // Fails any write of the term "Falha", so that a save can be broken half-way.
    void RecusarTermoFalha() {
        if (banco.EhPostgres()) {
            // Returning new lets the other terms through: in PostgreSQL a row trigger that runs
            // before the write and returns null would silently skip the row.
            fw::ExecutarSQLDireto(Con(),
                                  "create function recusar_falha() returns trigger as $$ begin "
                                  "if new.TERMOORIGINAL = 'Falha' then raise exception 'recusado'; end if; "
                                  "return new; end $$ language plpgsql");
            fw::ExecutarSQLDireto(Con(), "create trigger tg_recusar_falha before insert or update on "
                                         "IDIOMAORTOGRAFIA for each row execute function recusar_falha()");
        } else {
            // In SQLite, abort undoes the failing statement but leaves the transaction open, so
            // undoing the rows written earlier is up to the save under test.
            fw::ExecutarSQLDireto(
                Con(), "create trigger tg_recusar_falha before insert on IDIOMAORTOGRAFIA "
                       "when new.TERMOORIGINAL = 'Falha' begin select raise(abort, 'recusado'); end");
        }
    }
};

// Moves the grid to the row of `termo`.
void IrPara(fw::TnClientDataSet& grade, const std::string& termo) {
    // Leaves the grid standing on the first row with exactly this term, which is the row the
    // caller then reads or edits.
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("TERMOORIGINAL").AsString() == termo) return;
    // FAIL returns from this function only and needs it to return void; the test that called it
    // goes on.
    FAIL() << "no row " << termo;
}

// The row must already be in the grid, and the change stays there: the table is not touched until
// Gravar.
void Editar(fw::TnClientDataSet& grade, const std::string& termo, const std::string& campo,
            const std::string& valor) {
    IrPara(grade, termo);
    grade.Edit();
    grade.FieldByName(campo).SetValue(fw::Variant(valor));
    grade.Post();
}

// Appends a term with one translation; the columns of the other languages are left unfilled.
void Novo(fw::TnClientDataSet& grade, const std::string& termo, const std::string& campo,
          const std::string& valor) {
    grade.Append();
    grade.FieldByName("TERMOORIGINAL").SetValue(fw::Variant(termo));
    grade.FieldByName(campo).SetValue(fw::Variant(valor));
    grade.Post();
}

TEST_F(IdiomaTest, CarregaUmaLinhaPorTermoComAsTraducoesDosIdiomasEscolhidos) {
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    ASSERT_EQ(p.Idiomas().size(), 2u);
    auto& grade = p.Grade();
    EXPECT_FALSE(grade.FieldByName("ALTERADO").Visible());
    EXPECT_EQ(grade.FieldByName("IDIOMA3").DisplayLabel(), "Termo Traduzido(Espanhol)");
    // Three translations make two rows, because the two of Ativo share one.
    EXPECT_EQ(grade.RecordCount(), 2u);
    IrPara(grade, "Passivo");
    EXPECT_EQ(grade.FieldByName("IDIOMA2").AsString(), "Liabilities");
    // A missing translation is null, not an empty text.
    EXPECT_TRUE(grade.FieldByName("IDIOMA3").Value().IsNull());
    EXPECT_FALSE(p.pTeveAlteracao());

    // Only the terms Spanish has, and only its column.
    p.Param("pCodigoIdioma").SetValue("3");
    // The parameter takes effect on the next load, which also rebuilds the columns: one language
    // is left, and Passivo drops out because Spanish lacks it.
    p.Executar();
    ASSERT_EQ(p.Idiomas().size(), 1u);
    EXPECT_EQ(p.Grade().RecordCount(), 1u);
    EXPECT_EQ(p.Grade().FieldByName("IDIOMA3").AsString(), "Activo");
}

TEST_F(IdiomaTest, SemIdiomaCadastradoOuEscolhidoRecusa) {
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    // Only languages 2 and 3 are registered, so a well-formed code can still select nothing.
    p.Param("pCodigoIdioma").SetValue("9");
    EXPECT_THROW(p.CarregarIdiomas(), fw::ENError);
    // Text that is not a list of codes never reaches the query.
    p.Param("pCodigoIdioma").SetValue("1) or (1=1");
    EXPECT_ANY_THROW(p.CarregarIdiomas());
}

TEST_F(IdiomaTest, GravaAparadoComApostrofoEApagaCelulaEmBranco) {
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    auto& grade = p.Grade();
    Editar(grade, "Ativo", "IDIOMA2", "  Total Assets  ");
    Editar(grade, "Ativo", "IDIOMA3", "   "); // blanks only: deletes Spanish only
    // The term and its translation are both trimmed on saving, and both hold an apostrophe, which
    // must reach the table unchanged.
    Novo(grade, "  Caixa d'Água  ", "IDIOMA2", " Water's Cash ");
    EXPECT_TRUE(p.pTeveAlteracao());
    // Changed in the database after loading: a row not edited on screen is not written over.
    fw::ExecutarSQLDireto(
        Con(), "update IDIOMAORTOGRAFIA set TERMOTRADUZIDO = :traducao where TERMOORIGINAL = :termo",
        {fw::Variant("Debts"), fw::Variant("Passivo")});

    p.Gravar();

    // The Spanish Ativo is gone, its blank cell having deleted it, while the English one was kept
    // and trimmed. Passivo shows the text written behind the screen's back, since its row was not
    // edited.
    EXPECT_EQ(
        Gravadas(),
        (Traducoes{{"2|Ativo", "Total Assets"}, {"2|Caixa d'Água", "Water's Cash"}, {"2|Passivo", "Debts"}}));
    EXPECT_FALSE(p.pTeveAlteracao());
    // Ativo, Passivo and the new term; Ativo still has its English translation, so its row
    // remains.
    EXPECT_EQ(p.Grade().RecordCount(), 3u); // reloaded
}

TEST_F(IdiomaTest, GravarSemAlteracaoNaoEscreveNada) {
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    // Taken after loading, so a difference could only come from the save.
    const auto antes = Gravadas();
    p.Gravar();
    EXPECT_EQ(Gravadas(), antes);
}

TEST_F(IdiomaTest, LinhaQueFalhaNaoDeixaNadaGravadoEAGradeGuardaAsEdicoes) {
    // The trigger is created before the save and affects no seeded term.
    RecusarTermoFalha();
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    const auto antes = Gravadas();
    auto& grade = p.Grade();
    // This row could be written on its own. It is here to show that the failure of the next one
    // undoes it too.
    Editar(grade, "Ativo", "IDIOMA2", "Total Assets"); // written before the failing row
    Novo(grade, "Falha", "IDIOMA2", "Failure");

    EXPECT_ANY_THROW(p.Gravar());

    EXPECT_EQ(Gravadas(), antes);
    // The failed save must also close its transaction, or later work on this connection would run
    // inside it.
    EXPECT_FALSE(Con().InTransaction());
    IrPara(p.Grade(), "Ativo");
    EXPECT_EQ(p.Grade().FieldByName("IDIOMA2").AsString(), "Total Assets");
    // The row is still marked as changed, so the edit remains pending instead of being taken as
    // saved.
    EXPECT_EQ(p.Grade().FieldByName("ALTERADO").AsInteger(), 1);
}

TEST_F(IdiomaTest, CancelarRecarregaDoBanco) {
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    Editar(p.Grade(), "Ativo", "IDIOMA2", "Outro");
    p.Cancelar();
    // The reload replaces the rows, so the term is looked up again before its cell is read.
    IrPara(p.Grade(), "Ativo");
    EXPECT_EQ(p.Grade().FieldByName("IDIOMA2").AsString(), "Assets");
    EXPECT_FALSE(p.pTeveAlteracao());
}

TEST_F(IdiomaTest, TradutorAusenteEhErroClaro) {
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    // No translator is registered in this test, so the action has to report that itself.
    EXPECT_THROW(p.actTraduzirTermoOriginal("IDIOMA2"), fw::ENError);
}

TEST_F(IdiomaTest, TraducaoVaiParaAColunaDeIdiomaSelecionada) {
    const fw::RegistrarClasse<TradutorTeste> tradutor{fw::kClasseTradutor, "TnDMPowerParam"};
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    IrPara(p.Grade(), "Passivo");
    // The original term's own column is not a language: the call must neither change the term nor
    // leave the row in edit.
    p.actTraduzirTermoOriginal("TERMOORIGINAL");
    EXPECT_EQ(p.Grade().State(), fw::EstadoDataSet::Browse);
    EXPECT_EQ(p.Grade().FieldByName("TERMOORIGINAL").AsString(), "Passivo");

    // The column name is given in lower case and still finds IDIOMA3.
    p.actTraduzirTermoOriginal("idioma3");
    EXPECT_EQ(p.Grade().FieldByName("IDIOMA3").AsString(), "EN Passivo");
    // The answer is already visible in the cell; the row is posted before the change is checked.
    p.Grade().Post();
    EXPECT_TRUE(p.pTeveAlteracao());

    // The register writes the answer into the translation of its row.
    auto& tela = fw::CriarDMComo<TVornDMIdiomaOrtografia>("TVornDMIdiomaOrtografia");
    tela.Abrir();
    tela.CDS().First();
    // Both rows of Ativo hold the same original term, so the answer is the same whichever of them
    // comes first.
    tela.actTraduzirTermoOriginal();
    EXPECT_EQ(tela.CDS().FieldByName("TERMOTRADUZIDO").AsString(), "EN Ativo");
}

TEST_F(IdiomaTest, CadastroDeIdiomaGravaERecusaSemDescricao) {
    auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDMIdioma");
    tela.Abrir();
    auto& cds = tela.CDS();
    cds.Append();
    cds.FieldByName("CODIGOIDIOMA").SetValue(fw::Variant(4));
    // The refused row stays open for input, so the description can be filled in and the same row
    // posted again.
    EXPECT_ANY_THROW(cds.Post());
    cds.FieldByName("DESCRIDIOMA").SetValue(fw::Variant("Francês"));
    cds.Post();
    // Post accepts the row on the screen; the save is what takes it to the table, where the query
    // below looks for it.
    tela.Salvar();
    EXPECT_EQ(fw::ExecutarSQL(Con(), "select DESCRIDIOMA from IDIOMA where CODIGOIDIOMA = 4")
                  ->Valor(0, 0)
                  .AsString(),
              "Francês");
}

TEST_F(IdiomaTest, MenusPorModulo) {
    struct Caso {
        const char* classe;
        std::set<int> modulos;
        std::vector<std::string> categorias;
    };
    // The set holds the modules the menu is built for, and the order of the categories counts.
    // Modules 2 and 12 give the language register two entries, while modules 1 and 2 together give
    // the orthography register only one, the same as module 1's place for languages. Module 7
    // gives none.
    const Caso casos[] = {
        {"TVornDMIdioma", {1}, {"10 Cadastros\\140 Idiomas"}},
        {"TVornDMIdioma", {2, 12}, {"01 Cadastros\\180 Idiomas", "01 Cadastros\\25 Idiomas"}},
        {"TVornDCIdioma", {6}, {"01 Cadastros\\25 Idiomas"}},
        {"TVornDMIdiomaOrtografia", {1, 2}, {"10 Cadastros\\140 Idiomas"}},
        {"TVornDMIdiomaOrtografia", {2}, {"01 Cadastros\\180 Idiomas"}},
        {"TVornDPConfigurarIdiomaSintaxeOrtografica", {2}, {"Cadastros\\180 Idiomas"}},
        {"TVornDPConfigurarIdiomaSintaxeOrtografica", {7}, {}},
    };
    for (const auto& caso : casos) {
        fw::ListaAcoes acoes;
        // The actions come from the class's registration; no screen is created.
        fw::AcharClasse(caso.classe)->gerarPrincAction(acoes, caso.modulos);
        std::vector<std::string> categorias;
        for (const auto& a : acoes) {
            categorias.push_back(a.categoria);
            EXPECT_EQ(a.nome, std::string("act") + caso.classe);
        }
        EXPECT_EQ(categorias, caso.categorias) << caso.classe;
    }
}

TEST_F(IdiomaTest, TermoComBarraCerquilhaEComercialVaiNoCorpoAoProvedor) {
    const std::string termo = "Débito/Crédito #1 & juros";
    fw::teste::ServidorHttpFalso provedor;
    // The answer is the same whatever is sent, so the translation alone proves nothing about the
    // request; the checks at the end look at what was received.
    provedor.RotaDinamica("POST", "/traduzir", [](const fw::teste::RequisicaoRecebida&) {
        return fw::teste::RespostaFalsa{200,
                                        nlohmann::json{{"linhas", {"Debit/Credit #1 & interest"}}}.dump()};
    });
    ::setenv("VORN_TRADUTOR_URL", (provedor.Url() + "/traduzir").c_str(), 1);
    const fw::RegistrarClasse<fw::teste::TradutorProvedorTeste> tradutor{fw::kClasseTradutor,
                                                                         "TnDMPowerParam"};
    // The term gets a Spanish translation only. That puts it in the grid with its English cell
    // empty, ready to be translated.
    Termo(3, termo, "Débito/Crédito #1 & intereses");
    TVornDPConfigurarIdiomaSintaxeOrtografica p(sessao);
    p.Executar();
    IrPara(p.Grade(), termo);
    p.actTraduzirTermoOriginal("IDIOMA2");
    p.Grade().Post();
    p.Gravar();
    ::unsetenv("VORN_TRADUTOR_URL");

    // The term travels whole in the body, never in the address.
    const auto pedido = provedor.UltimaRequisicao();
    // The exact address shows that no part of the term leaked into it. In a URL the slash, # and &
    // would each have been read as separators.
    EXPECT_EQ(pedido.alvo, "/traduzir");
    EXPECT_EQ(nlohmann::json::parse(pedido.corpo)["linhas"], nlohmann::json::array({termo}));
    const auto gravadas = Gravadas();
    EXPECT_EQ(gravadas.at("2|" + termo), "Debit/Credit #1 & interest");
    // The row was saved because of its English cell; the Spanish translation beside it must come
    // through unchanged.
    EXPECT_EQ(gravadas.at("3|" + termo), "Débito/Crédito #1 & intereses");
}

} // namespace
} // namespace vorn
