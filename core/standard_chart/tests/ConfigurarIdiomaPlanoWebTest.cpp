// The chart language screens over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the run's grid carries
// one captioned column per language and opens only those; a save writes the typed cells and the grid comes
// back as stored; "Traduzir Termo Original" fills the selected cell of the selected row through the
// provider and marks the row without writing it; "Cancelar" puts the loaded texts back; the standard chart
// does not offer the translation in a browser.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/ServidorHttpFalso.h"
#include "tests/support/TradutorProvedorTeste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::RequisicaoRecebida;
using fw::teste::RespostaFalsa;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorHttpFalso;
using fw::teste::ServidorWebTeste;

constexpr int kEmpresaIdiomaWeb = 1;

// Company 1's chart: three accounts; languages 2 (English, one text stored) and 3 (Spanish).
class ConfigurarIdiomaPlanoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (auto [codigo, descricao] : {std::pair{2, "Inglês"}, {3, "Espanhol"}})
            fw::Merge(*con, "IDIOMA", {"CODIGOIDIOMA"},
                      {{"CODIGOIDIOMA", fw::Variant(codigo)}, {"DESCRIDIOMA", fw::Variant(descricao)}});
        con->ExecuteDirect("DELETE FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        const std::tuple<int, int, const char*, const char*> contas[] = {
            {1, 1, "1", "Ativo"}, {2, 2, "1.01", "Caixa d'água"}, {3, 2, "1.02", "Bancos"}};
        for (const auto& [conta, tipo, classif, descr] : contas)
            con->ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                "DESCRCONTA) VALUES (1, :c, :t, :k, :d)",
                {fw::Variant(conta), fw::Variant(tipo), fw::Variant(classif), fw::Variant(descr)});
        con->ExecuteDirect("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) "
                           "VALUES (1, 1, 2, 'Assets')");
        ::setenv("VORN_TRADUTOR_URL", (tradutor_.Url() + "/traduzir").c_str(), 1);
        tradutor_.RotaDinamica("POST", "/traduzir", [](const RequisicaoRecebida& r) {
            const auto pedido = nlohmann::json::parse(r.corpo);
            nlohmann::json linhas = nlohmann::json::array();
            for (const auto& linha : pedido["linhas"])
                linhas.push_back(pedido["destino"].get<std::string>() + ": " + linha.get<std::string>() +
                                 " ñ");
            return RespostaFalsa{200, nlohmann::json{{"linhas", linhas}}.dump()};
        });
    }
    void TearDown() override { ::unsetenv("VORN_TRADUTOR_URL"); }

    std::string Rodar(const std::string& classe, nlohmann::json params) {
        return cliente_.RodarAteConcluir(classe, params);
    }

    std::string RodarEspec() {
        return Rodar("TVornDPConfigurarIdiomaPlanoEspec",
                     {{"pCodigoChave", "1"}, {"pTraduzirPlano", "0"}, {"pIdiomaDestino", "es"}});
    }

    RespostaWebTeste Salvar(const std::string& job, const nlohmann::json& corpo) {
        return cliente_.Post("/api/jobs/" + job + "/results/nClientDataSet/save", corpo);
    }

    // One column of a page's rows, in grid order.
    static std::vector<std::string> Coluna(const nlohmann::json& pagina, const std::string& nome) {
        std::size_t c = 0;
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
            if (pagina["campos"][i]["nome"] == nome) c = i;
        std::vector<std::string> valores;
        for (const auto& linha : pagina["linhas"])
            valores.push_back(linha[c].is_null() ? "" : linha[c].get<std::string>());
        return valores;
    }

    std::map<std::string, std::string> Gravados() {
        auto con = servidor_.Banco().Conectar();
        const auto rs =
            fw::ExecutarSQL(*con, "SELECT CONTACTB, CODIGOIDIOMA, DESCRCONTA FROM PLANOESPECIDIOMA "
                                  "WHERE CODIGOEMPRESA = 1");
        std::map<std::string, std::string> textos;
        for (const auto& l : rs->Linhas())
            textos[l[0].AsString() + "|" + l[1].AsString()] = l[2].AsString();
        return textos;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    ServidorHttpFalso tradutor_;
    const fw::RegistrarClasse<fw::teste::TradutorProvedorTeste> engine_{fw::kClasseTradutor,
                                                                        "TnDMPowerParam"};
};

TEST_F(ConfigurarIdiomaPlanoWebTest, TheGridHasACaptionedColumnPerLanguageAndOpensOnlyThose) {
    const auto job = RodarEspec();
    const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=1000");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    std::map<std::string, std::string> captions;
    for (const auto& c : pagina.json["campos"])
        if (c.value("visivel", true))
            captions[c["nome"].get<std::string>()] = c["caption"].get<std::string>();
    EXPECT_EQ(captions, (std::map<std::string, std::string>{
                            {"DESCRCONTA", "Conta"}, {"IDIOMA2", "Inglês"}, {"IDIOMA3", "Espanhol"}}));
    const auto& edicao = pagina.json["edicao"];
    EXPECT_EQ(edicao["editaveis"], nlohmann::json::array({"IDIOMA2", "IDIOMA3"}));
    std::vector<std::string> acoes;
    for (const auto& a : edicao["acoes"])
        acoes.push_back(a["nome"].get<std::string>() + ":" + a["tipo"].get<std::string>() + ":" +
                        a["caption"].get<std::string>());
    EXPECT_EQ(acoes, (std::vector<std::string>{"actGravar:salvar:Gravar",
                                               "nActTraduzirConta:grade:Traduzir Termo Original",
                                               "actCancelar:grade:Cancelar"}));
    EXPECT_EQ(Coluna(pagina.json, "DESCRCONTA"),
              (std::vector<std::string>{"1 - Ativo", "1.01 - Caixa d'água", "1.02 - Bancos"}));
    EXPECT_EQ(Coluna(pagina.json, "IDIOMA2"), (std::vector<std::string>{"Assets", "", ""}));
}

TEST_F(ConfigurarIdiomaPlanoWebTest, SaveWritesTheTypedCellsAndTheGridComesBackAsStored) {
    const auto job = RodarEspec();
    const auto r = Salvar(job, {{"linhas",
                                 {{{"linha", 0}, {"valores", {{"IDIOMA2", ""}}}},
                                  {{"linha", 1}, {"valores", {{"IDIOMA2", "Water tank's cash"}}}},
                                  {{"linha", 2}, {"valores", {{"IDIOMA3", "Bancos ñandú"}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Gravados(),
              (std::map<std::string, std::string>{{"2|2", "Water tank's cash"}, {"3|3", "Bancos ñandú"}}));
    EXPECT_EQ(Coluna(r.json["pagina"], "IDIOMA2"), (std::vector<std::string>{"", "Water tank's cash", ""}));
    EXPECT_EQ(r.json["pagina"]["edicao"]["estilos"], nlohmann::json::array({0, 0, 0}));

    // Over 50 characters: refused on its row, naming the account; nothing written.
    const auto longo =
        Salvar(job, {{"linhas", {{{"linha", 2}, {"valores", {{"IDIOMA2", std::string(51, 'x')}}}}}}});
    EXPECT_NE(longo.status, 200);
    EXPECT_NE(longo.corpo.find("1.02 - Bancos"), std::string::npos) << longo.corpo;
    EXPECT_EQ(Gravados().size(), 2u);
}

TEST_F(ConfigurarIdiomaPlanoWebTest, TranslateFillsTheSelectedCellAndCancelPutsTheLoadedTextBack) {
    const auto job = RodarEspec();
    // No column selected: refused, nothing asked of the provider.
    const auto semColuna =
        Salvar(job, {{"linhas", nlohmann::json::array()}, {"acao", "nActTraduzirConta"}, {"linhaAtual", 1}});
    EXPECT_NE(semColuna.status, 200);
    EXPECT_NE(semColuna.corpo.find("Selecione a coluna do idioma"), std::string::npos) << semColuna.corpo;
    EXPECT_TRUE(tradutor_.Requisicoes().empty());

    const auto r = Salvar(job, {{"linhas", nlohmann::json::array()},
                                {"acao", "nActTraduzirConta"},
                                {"linhaAtual", 1},
                                {"campoAtual", "IDIOMA3"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto pedido = nlohmann::json::parse(tradutor_.UltimaRequisicao().corpo);
    EXPECT_EQ(pedido["linhas"], nlohmann::json::array({"Caixa d'água"}));
    EXPECT_EQ(pedido["destino"], "es");
    EXPECT_EQ(Coluna(r.json["pagina"], "IDIOMA3"), (std::vector<std::string>{"", "es: Caixa d'água ñ", ""}));
    EXPECT_EQ(r.json["pagina"]["edicao"]["estilos"], nlohmann::json::array({0, 1, 0}));
    EXPECT_EQ(Gravados().size(), 1u) << "nothing written before the save";

    const auto cancelado = Salvar(
        job, {{"linhas", {{{"linha", 0}, {"valores", {{"IDIOMA2", "Typed"}}}}}}, {"acao", "actCancelar"}});
    ASSERT_EQ(cancelado.status, 200) << cancelado.corpo;
    EXPECT_EQ(Coluna(cancelado.json["pagina"], "IDIOMA3"), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Coluna(cancelado.json["pagina"], "IDIOMA2"), (std::vector<std::string>{"Assets", "", ""}));
    EXPECT_EQ(cancelado.json["pagina"]["edicao"]["estilos"], nlohmann::json::array({0, 0, 0}));
    EXPECT_EQ(Gravados(), (std::map<std::string, std::string>{{"1|2", "Assets"}}));
}

TEST_F(ConfigurarIdiomaPlanoWebTest, TheStandardChartDoesNotOfferTheTranslationInABrowser) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect("DELETE FROM PLANOPADRAOIDIOMA WHERE CODIGOPADRAO = 91");
    con->ExecuteDirect("DELETE FROM PLANOPADRAO WHERE CODIGOPADRAO = 91");
    con->ExecuteDirect("DELETE FROM CFGPLANOPADRAO WHERE CODIGOPADRAO = 91");
    con->ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (91, 'Padrão Comércio')");
    con->ExecuteDirect(
        "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
        "VALUES (91, 1, 1, '1', 'Ativo')");
    const auto job =
        Rodar("TVornDPConfigurarIdiomaPlanoPadrao", {{"pCodigoChave", "91"}, {"pTraduzirPlano", "0"}});
    const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=1000");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    std::vector<std::string> acoes;
    for (const auto& a : pagina.json["edicao"]["acoes"])
        acoes.push_back(a["nome"].get<std::string>());
    EXPECT_EQ(acoes, (std::vector<std::string>{"actGravar", "actCancelar"}));
    const auto r = Salvar(job, {{"acao", "nActTraduzirConta"}, {"linhaAtual", 0}, {"campoAtual", "IDIOMA2"}});
    EXPECT_EQ(r.status, 404) << r.corpo;
}

} // namespace
} // namespace vorn
