// The chart language screens: the grid of the standard, company and group charts, its save, cancel and
// reload, and the whole-chart machine translation against a fake provider.

#include "core/standard_chart/VornConfigurarIdiomaTraduzirPlanoContas_U.h"
#include "core/standard_chart/VornDPConfigurarIdiomaBase_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using fw::Variant;
using fw::teste::RequisicaoRecebida;
using fw::teste::RespostaFalsa;
using fw::teste::ServidorHttpFalso;

constexpr const char* kTokenTradutorTeste = "chave-secreta-tradutor-9f3";

struct Grafico {
    const char* classe;
    const char* tabelaIdioma;
    const char* campoChave;
    const char* campoConta;
    int chave;
};

const Grafico kGraficos[] = {
    {"TVornDPConfigurarIdiomaPlanoPadrao", "PLANOPADRAOIDIOMA", "CODIGOPADRAO", "CONTACTB", 1},
    {"TVornDPConfigurarIdiomaPlanoEspec", "PLANOESPECIDIOMA", "CODIGOEMPRESA", "CONTACTB", 5},
    {"TVornDPConfigurarIdiomaPlanoGrupoEmp", "PLANOGRUPOEMPRESAIDIOMA", "CODIGOPLANOGRUPOEMP",
     "CODIGOCONTAGRUPOEMP", 7},
};

// Answers each line with "<destino>:" + the line, or what `traduzir` makes of it.
RespostaFalsa RespostaTradutorEco(const RequisicaoRecebida& r) {
    const auto pedido = nlohmann::json::parse(r.corpo);
    nlohmann::json linhas = nlohmann::json::array();
    for (const auto& linha : pedido["linhas"])
        linhas.push_back(pedido["destino"].get<std::string>() + ":" + linha.get<std::string>());
    return {200, nlohmann::json{{"linhas", linhas}}.dump()};
}

class ConfigurarIdiomaPlanoTest : public ::testing::Test {
protected:
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    ServidorHttpFalso tradutor;

    void SetUp() override {
        con.ExecuteDirect("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (5, 'Serra Azul Ltda')");
        con.ExecuteDirect("insert into CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) values (1, 'Padrão')");
        for (auto [codigo, descricao] : {std::pair{2, "Inglês"}, {3, "Espanhol"}})
            con.ExecuteDirect("insert into IDIOMA (CODIGOIDIOMA, DESCRIDIOMA) values (:c, :d)",
                              {Variant(codigo), Variant(descricao)});
        const std::tuple<int, int, const char*, const char*> contas[] = {
            {1, 1, "1", "Ativo"},
            {2, 1, "1.1", "Ativo Circulante"},
            {3, 2, "1.1.01", "Caixa d'água"},
            {11, 2, "1.1.02.000000000000000000001", "Bancos Conta Movimento com descrição longa demais"}};
        for (const auto& [conta, tipo, classif, descr] : contas) {
            const fw::Valores v{Variant(conta), Variant(tipo), Variant(classif), Variant(descr)};
            con.ExecuteDirect("insert into PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) values (1, :c, :t, :k, :d)",
                              v);
            con.ExecuteDirect("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) values (5, :c, :t, :k, :d)",
                              v);
            con.ExecuteDirect(
                "insert into PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                "TIPOCONTA, CLASSIFCONTA, DESCRCONTA) values (7, :c, :t, :k, :d)",
                v);
        }
        ::unsetenv("VORN_TRADUTOR_URL");
        ::unsetenv("VORN_TRADUTOR_TOKEN");
        ::unsetenv("VORN_TRADUTOR_TIMEOUTSEGUNDOS");
    }

    void TearDown() override {
        ::unsetenv("VORN_TRADUTOR_URL");
        ::unsetenv("VORN_TRADUTOR_TOKEN");
        ::unsetenv("VORN_TRADUTOR_TIMEOUTSEGUNDOS");
    }

    void ConfigurarTradutor() {
        ::setenv("VORN_TRADUTOR_URL", (tradutor.Url() + "/traduzir").c_str(), 1);
        ::setenv("VORN_TRADUTOR_TOKEN", kTokenTradutorTeste, 1);
    }

    void Idioma(const Grafico& g, int conta, int idioma, const std::string& texto) {
        con.ExecuteDirect(
            fmt::format("insert into {} ({}, {}, CODIGOIDIOMA, DESCRCONTA) values (:k, :c, :i, :d)",
                        g.tabelaIdioma, g.campoChave, g.campoConta),
            {Variant(g.chave), Variant(conta), Variant(idioma), Variant(texto)});
    }

    // "conta|idioma" -> text, as stored.
    std::map<std::string, std::string> Gravados(const Grafico& g) {
        std::map<std::string, std::string> textos;
        auto rs = fw::ExecutarSQL(con,
                                  fmt::format("select {}, CODIGOIDIOMA, DESCRCONTA from {} where {} = :k",
                                              g.campoConta, g.tabelaIdioma, g.campoChave),
                                  {Variant(g.chave)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            textos[rs->Valor(i, 0).AsString() + "|" + rs->Valor(i, 1).AsString()] =
                rs->Valor(i, 2).AsString();
        return textos;
    }

    TVornDPConfigurarIdiomaBase& Tela(const Grafico& g, const std::string& idiomas = {}) {
        auto& tela = fw::CriarDMComo<TVornDPConfigurarIdiomaBase>(g.classe);
        tela.Param("pCodigoChave").SetValue(std::to_string(g.chave));
        tela.Param("pCodigoIdioma").SetValue(idiomas);
        return tela;
    }

    static void IrPara(fw::TnClientDataSet& grade, const Grafico& g, int conta) {
        ASSERT_TRUE(grade.Locate(g.campoConta, {Variant(conta)})) << conta;
    }

    static void Editar(fw::TnClientDataSet& grade, const Grafico& g, int conta, const char* campo,
                       const std::string& texto) {
        IrPara(grade, g, conta);
        grade.Edit();
        grade.FieldByName(campo).SetValue(Variant(texto));
        grade.Post();
    }

    // Adds `n` analytic accounts 100.. to the standard chart.
    void MuitasContas(int n) {
        for (int i = 0; i < n; ++i)
            con.ExecuteDirect("insert into PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) values (1, :c, 2, :k, :d)",
                              {Variant(100 + i), Variant(fmt::format("2.1.{:04}", i)),
                               Variant(fmt::format("Fornecedor {}", i))});
    }
};

TEST_F(ConfigurarIdiomaPlanoTest, GradeDosTresPlanosCarregaGravaERecarrega) {
    for (const auto& g : kGraficos) {
        SCOPED_TRACE(g.classe);
        Idioma(g, 1, 2, "Assets");
        Idioma(g, 2, 2, "Current assets");
        Idioma(g, 2, 3, "Activo corriente");
        auto& tela = Tela(g);
        tela.Executar();
        auto& grade = tela.Grade();
        ASSERT_EQ(grade.RecordCount(), 4);
        // Classification order; the whole classification and description, no cut.
        grade.First();
        EXPECT_EQ(grade.FieldByName("DESCRCONTA").AsString(), "1 - Ativo");
        IrPara(grade, g, 11);
        EXPECT_EQ(grade.FieldByName("DESCRCONTA").AsString(),
                  "1.1.02.000000000000000000001 - Bancos Conta Movimento com descrição longa demais");
        EXPECT_EQ(grade.FieldByName("IDIOMA2").DisplayLabel(), "Inglês");
        EXPECT_EQ(grade.FieldByName("IDIOMA3").DisplayLabel(), "Espanhol");

        Editar(grade, g, 3, "IDIOMA2", "Water tank's cash"); // insert, apostrophe
        Editar(grade, g, 1, "IDIOMA2", "Activos ñ ü é");     // update, accents
        Editar(grade, g, 2, "IDIOMA3", "   ");               // cleared: delete
        EXPECT_EQ(grade.FieldByName("ALTERADO").AsInteger(), 1);
        IrPara(grade, g, 11);
        EXPECT_EQ(grade.FieldByName("ALTERADO").AsInteger(), 0);
        EXPECT_TRUE(tela.pTeveAlteracao());

        tela.Gravar();
        const std::map<std::string, std::string> esperado{
            {"1|2", "Activos ñ ü é"}, {"2|2", "Current assets"}, {"3|2", "Water tank's cash"}};
        EXPECT_EQ(Gravados(g), esperado);
        EXPECT_FALSE(tela.pTeveAlteracao());
        // Reloaded from the database.
        IrPara(tela.Grade(), g, 2);
        EXPECT_TRUE(tela.Grade().FieldByName("IDIOMA3").IsNull());
        IrPara(tela.Grade(), g, 3);
        EXPECT_EQ(tela.Grade().FieldByName("IDIOMA2").AsString(), "Water tank's cash");
        EXPECT_EQ(tela.Grade().FieldByName("ALTERADO").AsInteger(), 0);
        fw::DestruirDM(g.classe);
    }
}

// The account column trims blanks, tabs and line ends around the classification, keeps the description's
// own blanks, and the rows come in classification order, not account order.
TEST_F(ConfigurarIdiomaPlanoTest, ContaDaGradeComClassificacaoEntreBrancos) {
    const auto& g = kGraficos[1];
    con.ExecuteDirect("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "values (5, 20, 2, :k, :d)",
                      {Variant(" 0.9 \t\r\n"), Variant("Caixa  geral ")});
    auto& tela = Tela(g);
    tela.Executar();
    auto& grade = tela.Grade();
    ASSERT_EQ(grade.RecordCount(), 5);
    grade.First();
    EXPECT_EQ(grade.FieldByName("CONTACTB").AsInteger(), 20);
    EXPECT_EQ(grade.FieldByName("DESCRCONTA").AsString(), "0.9 - Caixa  geral ");
    EXPECT_EQ(grade.FieldByName("DESCRCONTASEP").AsString(), "Caixa  geral ");
    grade.Next();
    EXPECT_EQ(grade.FieldByName("DESCRCONTA").AsString(), "1 - Ativo");
    EXPECT_EQ(grade.FieldByName("ALTERADO").AsInteger(), 0);
    EXPECT_FALSE(tela.pTeveAlteracao());
}

TEST_F(ConfigurarIdiomaPlanoTest, ListaDeIdiomasEscolhidaEIdiomaInexistente) {
    auto& tela = Tela(kGraficos[0], "3");
    tela.Executar();
    EXPECT_EQ(tela.Grade().FindField("IDIOMA2"), nullptr);
    EXPECT_NE(tela.Grade().FindField("IDIOMA3"), nullptr);
    tela.Param("pCodigoIdioma").SetValue("9");
    EXPECT_THROW(tela.Executar(), fw::ENError);
}

TEST_F(ConfigurarIdiomaPlanoTest, CancelarRestauraOsTextosCarregados) {
    const auto& g = kGraficos[1];
    Idioma(g, 1, 2, "Assets");
    auto& tela = Tela(g);
    tela.Executar();
    auto& grade = tela.Grade();
    Editar(grade, g, 1, "IDIOMA2", "Outro");
    Editar(grade, g, 3, "IDIOMA3", "Caja");
    tela.CancelarEdicao();
    IrPara(grade, g, 1);
    EXPECT_EQ(grade.FieldByName("IDIOMA2").AsString(), "Assets");
    EXPECT_EQ(grade.FieldByName("ALTERADO").AsInteger(), 0);
    IrPara(grade, g, 3);
    EXPECT_TRUE(grade.FieldByName("IDIOMA3").IsNull());
    EXPECT_FALSE(tela.pTeveAlteracao());
    EXPECT_EQ(Gravados(g).size(), 1U);
}

TEST_F(ConfigurarIdiomaPlanoTest, TextoAcimaDe50RecusadoNomeandoAConta) {
    const auto& g = kGraficos[0];
    auto& tela = Tela(g);
    tela.Executar();
    Editar(tela.Grade(), g, 1, "IDIOMA2", "Assets");
    Editar(tela.Grade(), g, 3, "IDIOMA2", std::string(51, 'x'));
    try {
        tela.Gravar();
        FAIL() << "gravou um texto longo demais";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("1.1.01 - Caixa d'água"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Gravados(g).empty());
    EXPECT_FALSE(con.InTransaction());
    // Fifty letters, accented ones included, fit.
    Editar(tela.Grade(), g, 3, "IDIOMA2", std::string(48, 'x') + "çã");
    tela.Gravar();
    EXPECT_EQ(Gravados(g).size(), 2U);
}

TEST_F(ConfigurarIdiomaPlanoTest, SoAsLinhasAlteradasSaoGravadas) {
    const auto& g = kGraficos[1];
    Idioma(g, 1, 2, "Assets");
    auto& tela = Tela(g);
    tela.Executar();
    // Another session changes an account this screen leaves alone.
    con.ExecuteDirect("update PLANOESPECIDIOMA set DESCRCONTA = 'Assets (revised)' where CONTACTB = 1");
    Editar(tela.Grade(), g, 3, "IDIOMA2", "Cash");
    tela.Gravar();
    const std::map<std::string, std::string> esperado{{"1|2", "Assets (revised)"}, {"3|2", "Cash"}};
    EXPECT_EQ(Gravados(g), esperado);
}

TEST_F(ConfigurarIdiomaPlanoTest, TraducaoDoPlanoPedeUmSoIdiomaNosTresPlanos) {
    ConfigurarTradutor();
    for (const auto& g : kGraficos)
        for (const char* selecao : {"2;3", "2..3", ""}) {
            SCOPED_TRACE(fmt::format("{} '{}'", g.classe, selecao));
            auto& tela = Tela(g, selecao);
            tela.Param("pTraduzirPlano").SetValue("1");
            EXPECT_THROW(tela.Executar(), fw::EnParam);
            fw::DestruirDM(g.classe);
        }
    EXPECT_TRUE(tradutor.Requisicoes().empty());
}

// A standard chart of 254 accounts, 250 of them needing English.
class TraducaoPlanoTest : public ConfigurarIdiomaPlanoTest {
protected:
    void SetUp() override {
        ConfigurarIdiomaPlanoTest::SetUp();
        MuitasContas(250);
        Idioma(kGraficos[0], 1, 2, "Assets"); // filled
        Idioma(kGraficos[0], 2, 2, "  ");     // blanks: the user's choice
        ConfigurarTradutor();
    }

    TVornDPConfigurarIdiomaBase& Passe(const std::string& destino = "en") {
        auto& tela = Tela(kGraficos[0], "2");
        tela.Param("pTraduzirPlano").SetValue("1");
        tela.Param("pIdiomaDestino").SetValue(destino);
        tela.Executar();
        return tela;
    }

    std::string Mensagens(TVornDPConfigurarIdiomaBase& tela) { return tela.ControleMensagem().ParaTexto(); }
};

TEST_F(TraducaoPlanoTest, LotesDeCemCelulasVaziasEmOrdemDeConta) {
    tradutor.RotaDinamica("POST", "/traduzir", RespostaTradutorEco);
    auto& tela = Passe();
    const auto reqs = tradutor.Requisicoes();
    ASSERT_EQ(reqs.size(), 3U);
    std::vector<std::size_t> tamanhos;
    for (const auto& r : reqs) {
        const auto pedido = nlohmann::json::parse(r.corpo);
        tamanhos.push_back(pedido["linhas"].size());
        EXPECT_EQ(pedido["origem"], "pt");
        EXPECT_EQ(pedido["destino"], "en");
        EXPECT_EQ(r.Cabecalho("Authorization"), std::string("Bearer ") + kTokenTradutorTeste);
    }
    EXPECT_EQ(tamanhos, (std::vector<std::size_t>{100, 100, 52}));
    // Account order: 3 and 11 come before the suppliers.
    const auto primeiro = nlohmann::json::parse(reqs[0].corpo)["linhas"];
    EXPECT_EQ(primeiro[0], "Caixa d'água");
    EXPECT_EQ(primeiro[1], "Bancos Conta Movimento com descrição longa demais");
    EXPECT_EQ(primeiro[2], "Fornecedor 0");

    const auto gravados = Gravados(kGraficos[0]);
    EXPECT_EQ(gravados.size(), 254U);
    EXPECT_EQ(gravados.at("1|2"), "Assets");
    EXPECT_EQ(gravados.at("2|2"), "  ");
    EXPECT_EQ(gravados.at("3|2"), "en:Caixa d'água");
    EXPECT_EQ(gravados.at("349|2"), "en:Fornecedor 249");
    // Longer than the table holds: shortened, and said so.
    EXPECT_LE(fw::ComprimentoUTF8(gravados.at("11|2")), 50U);
    EXPECT_EQ(gravados.at("11|2").rfind("en:Bancos Conta Movimento com descrição longa", 0), 0U);
    EXPECT_NE(Mensagens(tela).find("1.1.02.000000000000000000001"), std::string::npos) << Mensagens(tela);
    EXPECT_FALSE(tela.pTeveAlteracao());
}

TEST_F(TraducaoPlanoTest, RespostasEFalhasDoProvedor) {
    struct Caso {
        const char* nome;
        std::function<RespostaFalsa(const RequisicaoRecebida&)> resposta;
        const char* mensagem;
        std::size_t gravadasNoSegundoLote; // of the batch that fails
    };
    const auto linhas = [](const RequisicaoRecebida& r, int delta) {
        auto resposta = RespostaTradutorEco(r);
        auto doc = nlohmann::json::parse(resposta.corpo);
        if (delta < 0) doc["linhas"].erase(doc["linhas"].size() - 1);
        if (delta > 0) doc["linhas"].push_back("extra");
        resposta.corpo = doc.dump();
        return resposta;
    };
    const Caso casos[] = {
        {"menos linhas", [&](const RequisicaoRecebida& r) { return linhas(r, -1); },
         "devolveu 99 linhas para 100", 0},
        {"mais linhas", [&](const RequisicaoRecebida& r) { return linhas(r, 1); },
         "devolveu 101 linhas para 100", 0},
        {"nenhuma linha",
         [](const RequisicaoRecebida&) {
             return RespostaFalsa{200, R"({"linhas": []})"};
         },
         "devolveu 0 linhas", 0},
        {"resposta vazia",
         [](const RequisicaoRecebida&) {
             return RespostaFalsa{200, ""};
         },
         "ilegível", 0},
        {"401",
         [](const RequisicaoRecebida&) {
             return RespostaFalsa{401, R"({"erro": "chave"})"};
         },
         "recusou a chave de acesso", 0},
        {"500",
         [](const RequisicaoRecebida&) {
             return RespostaFalsa{500, "falhou"};
         },
         "status 500", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con.ExecuteDirect("delete from PLANOPADRAOIDIOMA where CONTACTB > 2");
        int chamada = 0;
        // The first batch goes through; the second meets the case.
        tradutor.RotaDinamica("POST", "/traduzir", [&](const RequisicaoRecebida& r) {
            return ++chamada == 1 ? RespostaTradutorEco(r) : c.resposta(r);
        });
        auto& tela = Passe();
        EXPECT_NE(Mensagens(tela).find(c.mensagem), std::string::npos) << Mensagens(tela);
        EXPECT_EQ(Mensagens(tela).find("127.0.0.1"), std::string::npos) << Mensagens(tela);
        // On the screen nothing is saved; the first batch waits in the grid for the user.
        EXPECT_EQ(Gravados(kGraficos[0]).size(), 2U);
        EXPECT_TRUE(tela.pTeveAlteracao());
        int preenchidas = 0;
        auto& grade = tela.Grade();
        for (grade.First(); !grade.Eof(); grade.Next())
            preenchidas += grade.FieldByName("IDIOMA2").AsString().rfind("en:", 0) == 0 ? 1 : 0;
        EXPECT_EQ(preenchidas, 100);
        tela.SetTemAlteracao(false);
        fw::DestruirDM(kGraficos[0].classe);
    }
}

TEST_F(TraducaoPlanoTest, ChaveNuncaApareceNasMensagensNemNoArquivoDeFalha) {
    // The fake service echoes the credential it got, as a careless one might.
    tradutor.RotaDinamica("POST", "/traduzir", [](const RequisicaoRecebida& r) {
        return RespostaFalsa{500, "erro interno; recebido: " + r.Cabecalho("Authorization")};
    });
    auto& tela = Passe();
    const auto mensagens = Mensagens(tela);
    EXPECT_EQ(mensagens.find(kTokenTradutorTeste), std::string::npos);
    const auto inicio = mensagens.find("Detalhes em ");
    ASSERT_NE(inicio, std::string::npos) << mensagens;
    auto nome = mensagens.substr(inicio + 12);
    nome = nome.substr(0, nome.find(".txt") + 4);
    // Named by its name, in the user's temp folder, never by the server's folders.
    EXPECT_EQ(nome.find('/'), std::string::npos) << nome;
    const auto arquivo = fw::PegarDirTempUsuario() / nome;
    const auto texto = fw::teste::PastaTemporaria::Ler(arquivo);
    EXPECT_NE(texto.find("erro interno"), std::string::npos);
    EXPECT_EQ(texto.find(kTokenTradutorTeste), std::string::npos) << texto;
    std::filesystem::remove(arquivo);
}

TEST_F(TraducaoPlanoTest, TempoEsgotadoENenhumProvedorConfigurado) {
    ::setenv("VORN_TRADUTOR_TIMEOUTSEGUNDOS", "1", 1);
    tradutor.RotaLenta("POST", "/traduzir", 3s);
    auto& tela = Passe();
    EXPECT_NE(Mensagens(tela).find("não respondeu"), std::string::npos) << Mensagens(tela);
    EXPECT_EQ(Gravados(kGraficos[0]).size(), 2U);
    fw::DestruirDM(kGraficos[0].classe);

    ::unsetenv("VORN_TRADUTOR_URL");
    auto& semProvedor = Passe();
    EXPECT_NE(Mensagens(semProvedor).find("Nenhum serviço de tradução está configurado"), std::string::npos);
    EXPECT_FALSE(semProvedor.pTeveAlteracao());
    EXPECT_EQ(Gravados(kGraficos[0]).size(), 2U);
    EXPECT_EQ(tradutor.Requisicoes().size(), 1U);
}

TEST_F(TraducaoPlanoTest, LetrasPreservadasEBarraRetirada) {
    tradutor.RotaDinamica("POST", "/traduzir", [](const RequisicaoRecebida& r) {
        const auto pedido = nlohmann::json::parse(r.corpo);
        nlohmann::json linhas = nlohmann::json::array();
        for (std::size_t i = 0; i < pedido["linhas"].size(); ++i)
            linhas.push_back(i == 0 ? "Caja de agua|" : "Año ñandú über è");
        return RespostaFalsa{200, nlohmann::json{{"linhas", linhas}}.dump()};
    });
    Passe("es");
    const auto gravados = Gravados(kGraficos[0]);
    EXPECT_EQ(gravados.at("3|2"), "Caja de agua");
    EXPECT_EQ(gravados.at("100|2"), "Año ñandú über è");
}

// Unattended, each batch is saved as it arrives: a cancel keeps what was finished and the next pass goes on
// with the cells still empty.
TEST_F(TraducaoPlanoTest, EmLoteCadaLoteGravadoECancelarRetomaDepois) {
    sessao.SetModo(fw::ModoExecucao::Lote);
    TVornDPConfigurarIdiomaBase* tela = nullptr;
    tradutor.RotaDinamica("POST", "/traduzir", [&](const RequisicaoRecebida& r) {
        tela->Cancelar();
        return RespostaTradutorEco(r);
    });
    tela = &Tela(kGraficos[0], "2");
    tela->Param("pTraduzirPlano").SetValue("1");
    tela->Executar();
    EXPECT_EQ(tradutor.Requisicoes().size(), 1U);
    EXPECT_EQ(Gravados(kGraficos[0]).size(), 102U);
    EXPECT_NE(tela->ControleMensagem().ParaTexto().find("interrompida"), std::string::npos);

    tradutor.RotaDinamica("POST", "/traduzir", RespostaTradutorEco);
    tela->Executar();
    EXPECT_EQ(tradutor.Requisicoes().size(), 3U);
    EXPECT_EQ(Gravados(kGraficos[0]).size(), 254U);
    EXPECT_EQ(nlohmann::json::parse(tradutor.Requisicoes()[1].corpo)["linhas"][0], "Fornecedor 98");
}

} // namespace
} // namespace vorn
