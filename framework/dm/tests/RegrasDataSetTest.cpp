// Field rules at work on a dataset and on a maintenance screen.

#include "framework/dm/RegrasDataSet.h"

#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/messages/Excecoes.h"
#include "framework/rules/TnFieldExpressionFunctions.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <tuple>

namespace fw {
namespace {

class RegrasDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.AddField("TIPOCONTA", TipoCampo::Integer);
        ds.AddField("GRAU", TipoCampo::String, 10);
        ds.AddField("NOME", TipoCampo::String, 40);
        ds.AddField("ESTADO", TipoCampo::String, 10);
        ds.CreateDataSet();
    }
    TnClientDataSet ds;
    RegrasDataSet regras{ds};
};

TEST_F(RegrasDataSetTest, RegrasSeguemORegistroEOsCamposQueElasLeem) {
    regras.Definir("GRAU", {.habilitado = "IGUAL(TIPOCONTA, 2)",
                            .requerido = "IGUAL(TIPOCONTA, 2)",
                            .limpar = "NOT(IGUAL(TIPOCONTA, 2))"});
    regras.Definir("NOME", {.valorProposto = "\"Nova conta\""});
    regras.Definir("ESTADO", {.valorForcado = "FORMSTATE(\"S\")"});
    regras.Ligar();

    ds.Append();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Nova conta");
    EXPECT_EQ(ds.FieldByName("ESTADO").AsString(), "dsInsert");
    EXPECT_TRUE(ds.FieldByName("GRAU").ReadOnly());

    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    EXPECT_FALSE(ds.FieldByName("GRAU").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("GRAU").Required());
    ds.FieldByName("GRAU").SetValue(Variant(std::string("A")));

    // Back to 1: the rule clears the value even though the field is now disabled.
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    EXPECT_TRUE(ds.FieldByName("GRAU").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("GRAU").IsNull());
    ds.Post();

    ds.Edit();
    EXPECT_EQ(ds.FieldByName("ESTADO").AsString(), "dsEdit");
    EXPECT_EQ(regras.Estado("grau").habilitado, false);
}

TEST_F(RegrasDataSetTest, HandlerAnteriorDoCampoContinuaARodar) {
    int chamadas = 0;
    ds.FieldByName("TIPOCONTA").SetOnChange([&](TnField&) { ++chamadas; });
    regras.Definir("GRAU", {.visivel = "IGUAL(TIPOCONTA, 2)"});
    regras.Ligar();
    ds.Append();
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(ds.FieldByName("GRAU").Visible());
}

// Suspended, no event or field change evaluates a rule; the last Retomar evaluates them once, on the record
// it finds.
TEST_F(RegrasDataSetTest, SuspensasAsRegrasEsperamORetomar) {
    regras.Definir("GRAU", {.habilitado = "IGUAL(TIPOCONTA, 2)"});
    regras.Definir("NOME", {.valorProposto = "\"Nova conta\""});
    regras.Ligar();
    regras.Suspender();
    regras.Suspender();
    ds.Append();
    EXPECT_TRUE(ds.FieldByName("NOME").IsNull());
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    EXPECT_FALSE(ds.FieldByName("GRAU").ReadOnly());
    regras.Reavaliar();
    EXPECT_FALSE(ds.FieldByName("GRAU").ReadOnly());
    regras.Retomar();
    EXPECT_FALSE(ds.FieldByName("GRAU").ReadOnly());
    regras.Retomar();
    EXPECT_TRUE(ds.FieldByName("GRAU").ReadOnly());
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Nova conta");
    // Once resumed, a change is followed again; one Retomar too many changes nothing.
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    EXPECT_FALSE(ds.FieldByName("GRAU").ReadOnly());
    regras.Retomar();
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    EXPECT_TRUE(ds.FieldByName("GRAU").ReadOnly());
}

// A new row fires AfterInsert and AfterScroll: the rules run once on it, unless a field they read changed
// between the two; a scroll to another row or a post runs them again.
TEST_F(RegrasDataSetTest, NovaLinhaAvaliaAsRegrasUmaVez) {
    int avaliacoes = 0;
    const RegistroFuncaoRegra contar("CONTARAVALIACAOREGRA", [&avaliacoes](const auto&, const auto&) {
        ++avaliacoes;
        return Variant(true);
    });
    regras.Definir("GRAU", {.visivel = "EXTERNO(\"CONTARAVALIACAOREGRA\", [TIPOCONTA])"});
    regras.Ligar();
    ds.Append();
    EXPECT_EQ(avaliacoes, 1);
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    EXPECT_EQ(avaliacoes, 2);
    ds.Post();
    EXPECT_EQ(avaliacoes, 3);

    // A later handler of AfterInsert that writes a field the rules read: AfterScroll runs them again.
    auto anterior = ds.SetEvento(Evento::AfterInsert, nullptr);
    ds.SetEvento(Evento::AfterInsert, [anterior = std::move(anterior)](TnClientDataSet& d) {
        anterior(d);
        d.FieldByName("TIPOCONTA").SetValue(Variant(2));
    });
    avaliacoes = 0;
    ds.Append();
    EXPECT_EQ(avaliacoes, 3); // AfterInsert, the change, AfterScroll
    ds.Cancel();
}

// A field written again with the value the rules last saw changes nothing they decided; another value, or
// any value after a suspension, runs them.
TEST_F(RegrasDataSetTest, MesmoValorDeNovoNaoReavaliaAsRegrasDoCampo) {
    int avaliacoes = 0;
    const RegistroFuncaoRegra contar("CONTARAVALIACAOCAMPO", [&avaliacoes](const auto& args, const auto&) {
        ++avaliacoes;
        return Variant(!args.empty() && !args[0].IsNull() && args[0].AsInt64() == 2);
    });
    regras.Definir("GRAU", {.visivel = "EXTERNO(\"CONTARAVALIACAOCAMPO\", [TIPOCONTA])"});
    regras.Ligar();
    ds.Append();
    ASSERT_EQ(avaliacoes, 1);
    for (const auto& [valor, esperadas, visivel] : {std::tuple{Variant(2), 2, true},
                                                    {Variant(2), 2, true},
                                                    {Variant(1), 3, false},
                                                    {Variant(), 4, false},
                                                    {Variant(), 4, false},
                                                    {Variant(2), 5, true}}) {
        ds.FieldByName("TIPOCONTA").SetValue(valor);
        EXPECT_EQ(avaliacoes, esperadas);
        EXPECT_EQ(ds.FieldByName("GRAU").Visible(), visivel);
    }
    regras.Suspender();
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    regras.Retomar();
    ASSERT_EQ(avaliacoes, 6);
    regras.Suspender();
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    regras.Retomar();
    ASSERT_EQ(avaliacoes, 7);
    // Seen at the resumed pass: the same value again is still nothing new.
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    EXPECT_EQ(avaliacoes, 7);
    ds.FieldByName("TIPOCONTA").SetValue(Variant(3));
    EXPECT_EQ(avaliacoes, 8);
    EXPECT_FALSE(ds.FieldByName("GRAU").Visible());
}

// A declared screen whose description is closed while the group is inactive.
const DeclaracaoTela kDeclRegras{
    .tabela = "TESTEGRUPO",
    .sql = "SELECT G.CODIGOEMPRESA, G.CODIGOGRUPO, G.DESCRICAO, G.ATIVO FROM TESTEGRUPO G /*SELECAO*/",
    .alias = "G",
    .chave = "CODIGOEMPRESA;CODIGOGRUPO",
    .campos = {{.nome = "CODIGOEMPRESA",
                .definicao = TnFieldDefinicao{.caption = "Empresa", .tipo = TipoCampo::Integer}},
               {.nome = "CODIGOGRUPO",
                .definicao = TnFieldDefinicao{.caption = "Grupo", .tipo = TipoCampo::Smallint}},
               {.nome = "DESCRICAO",
                .definicao = TnFieldDefinicao{.caption = "Descrição",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 60,
                                              .regras = {.habilitado = "IGUAL(ATIVO, 1)"}}},
               {.nome = "ATIVO",
                .definicao = TnFieldDefinicao{.caption = "Ativo", .tipo = TipoCampo::Smallint}}},
};

TEST(RegrasTela, TelaDeclaradaAplicaAsRegrasDosCampos) {
    teste::BancoTeste banco;
    Sessao sessao(banco.Conectar());
    EscopoSessao escopo(sessao);
    GarantirEsquema(sessao.GetConexao(), teste::TabelasTesteGrupo());
    sessao.GetConexao().ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 1, 'Papelaria', 1)");
    sessao.GetConexao().ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 2, 'Antigo', 0)");

    TnDMClientDataSet tela(sessao, kDeclRegras);
    tela.Abrir();
    ASSERT_NE(tela.Regras(), nullptr);
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOGRUPO", {Variant(2)}));
    EXPECT_TRUE(ds.FieldByName("DESCRICAO").ReadOnly());
    ASSERT_TRUE(ds.Locate("CODIGOGRUPO", {Variant(1)}));
    EXPECT_FALSE(ds.FieldByName("DESCRICAO").ReadOnly());
}

// The same screen with no rule on any field: no rules are hooked to its events, and nothing binds its fields.
TEST(RegrasTela, TelaSemRegrasNaoLigaRegras) {
    teste::BancoTeste banco;
    Sessao sessao(banco.Conectar());
    EscopoSessao escopo(sessao);
    GarantirEsquema(sessao.GetConexao(), teste::TabelasTesteGrupo());
    sessao.GetConexao().ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 2, 'Antigo', 0)");

    auto declaracao = kDeclRegras;
    declaracao.campos[2].definicao->regras = {};
    TnDMClientDataSet tela(sessao, declaracao);
    tela.Abrir();
    EXPECT_EQ(tela.Regras(), nullptr);
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOGRUPO", {Variant(2)}));
    EXPECT_FALSE(ds.FieldByName("DESCRICAO").ReadOnly());
}

// An enabled rule binds what a person types; an import writes the rows itself and is not bound by it.
TEST(RegrasTela, ImportacaoNaoEhPresaPeloHabilitadoDasRegras) {
    teste::BancoTeste banco;
    Sessao sessao(banco.Conectar());
    EscopoSessao escopo(sessao);
    GarantirEsquema(sessao.GetConexao(), teste::TabelasTesteGrupo());
    sessao.GetConexao().ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 2, 'Antigo', 0)");

    struct Caso {
        const char* nome;
        bool importacaoAntesDeAbrir;
        bool importacaoDepoisDeAbrir;
        bool recusa;
    };
    const Caso casos[] = {
        {"tela", false, false, true},
        {"importação desde o início", true, true, false},
        {"importação ligada depois das regras", false, true, false},
        {"importação desligada de novo", true, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnDMClientDataSet tela(sessao, kDeclRegras);
        tela.SetImportacao(c.importacaoAntesDeAbrir);
        tela.Abrir();
        tela.SetImportacao(c.importacaoDepoisDeAbrir);
        auto& ds = tela.CDS();
        ASSERT_TRUE(ds.Locate("CODIGOGRUPO", {Variant(2)}));
        ds.Edit();
        auto& descricao = ds.FieldByName("DESCRICAO");
        EXPECT_EQ(descricao.ReadOnly(), c.recusa);
        if (c.recusa) {
            EXPECT_THROW(descricao.SetValue(Variant("Novo")), EnField);
        } else {
            descricao.SetValue(Variant("Novo"));
            EXPECT_EQ(descricao.AsString(), "Novo");
        }
        // The rule still follows the value it reads, whoever writes the row.
        ds.FieldByName("ATIVO").SetValue(Variant(1));
        EXPECT_FALSE(descricao.ReadOnly());
        ds.FieldByName("ATIVO").SetValue(Variant(0));
        EXPECT_EQ(descricao.ReadOnly(), c.recusa);
        ds.Cancel();
    }
}

} // namespace
} // namespace fw
