// The smart configurator over a real database: its field list as the browser reads it, its enabling rules
// on the desktop and in the web mode, the proposed fiscal year, the silent refusal of deletes, the web
// client's flags, the copy command and the cards that open the company's option screens.

#include "configuration/company/VornDMConfiguradorInteligente_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TelasProcessos.h"
#include "framework/web/TelasWebJson.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Tests the configurator the way its two clients use it: a desktop or web session creates the
// module, and the cases then look at its dataset, its actions, its detail pages and the JSON
// definition built for the browser. Rows are seeded by SQL before the screen opens, and the mode
// of the session decides which rules the screen applies by itself and which it leaves to the
// browser. The class name is shared here because it creates the module, finds its registration for
// the menu and starts the key of the delete dialog.
constexpr const char* kClasseConfigurador = "TVornDMConfiguradorInteligente";

// Holds one database and a desktop session. Web cases open their own session on the same database
// and make it current with a scope of its own.
class ConfiguradorInteligenteTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        // The company the configurations are typed for.
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Um')");
    }

    // The screen in the session's mode, opened on the company of the global parameter.
    TVornDMConfiguradorInteligente& Tela(fw::Sessao& s, int empresa, const char* tag = "") {
        // The selection and the global parameter are both set to the company, so the two cannot
        // disagree, and both before the module is created. A case that opens the screen more than
        // once in a session passes a tag to ask for a separate instance.
        s.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        s.GetGlobais().Gravar("gCodigoEmpresa", std::to_string(empresa));
        auto& dm = dynamic_cast<TVornDMConfiguradorInteligente&>(
            s.Servico<fw::Instancias>().CriarDM(kClasseConfigurador, nullptr, tag));
        dm.Abrir();
        return dm;
    }
    // The row covers the whole of 2025 and names no standard chart.
    void Configurar(int empresa) {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "FORMAGERACAOPLANOCONTA) VALUES (:e, :i, :f, 2)",
                          {Variant(empresa), Variant(Data(2025, 1, 1)), Variant(Data(2025, 12, 31))});
    }
    // A single account is enough for the company to count as having a chart.
    void CriarConta(int empresa) {
        con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                          "DESCRCONTA) VALUES (:e, 1, 1, '1', 'ATIVO')",
                          {Variant(empresa)});
    }

    // Built from top to bottom: the session needs the database, and the scope and the connection
    // need the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Returns a reference into the definition, so the caller must keep that object alive while using
// the field. A missing name throws with the name in the text, which ends the test with a clear
// reason.
const nlohmann::json& CampoDaDefinicao(const nlohmann::json& definicao, const std::string& nome) {
    for (const auto& campo : definicao["camposDefinicao"])
        if (campo["nome"] == nome) return campo;
    throw std::runtime_error("sem o campo " + nome);
}

TEST_F(ConfiguradorInteligenteTest, ListaDeCamposComoOClienteALe) {
    Configurar(1);
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    auto& dm = Tela(web, 1);
    const auto definicao = fw::web::DefinicaoTelaJson(web, dm, "");

    struct Caso {
        const char* nome;
        const char* caption; // empty: not checked
        const char* controle;
        const char* grupo;
    };
    // An empty group marks a field that stands outside the titled groups. Yes/no switches mostly
    // show as check boxes, but EXIBEDESCTITDEBCRED and CONTROLAFECHAM keep the default control.
    const Caso casos[] = {
        {"CODIGOPADRAO", "Plano de Contas Padrão", "padrao", ""},
        {"FORMAGERACAOPLANOCONTA", "", "padrao", ""},
        {"DATAINICIALEXERC", "Data Inicial do Exercício Social", "padrao", ""},
        {"EXIBEDESCTITDEBCRED", "Exibir Saldos e/ou Contas Sintéticas", "padrao",
         "Digitação do Lançamento Contábil"},
        {"INFORMACODIGOKAF", "Exibir Código KAF", "checkbox", "Digitação do Lançamento Contábil"},
        {"NUMERODCTO", "Exibir Número Documento", "checkbox", "Digitação do Lançamento Contábil"},
        {"INFORMAORIGEMLCTOCTB", "Exibir Origem dos Lançamentos", "checkbox",
         "Digitação do Lançamento Contábil"},
        {"UTILLOTE", "Exibir Lote dos Lançamento", "checkbox", "Digitação do Lançamento Contábil"},
        {"UTILDIFERENCALCTOCTB", "Exibir Controle de Diferenças", "checkbox",
         "Conferência dos Lançamentos Contábeis"},
        {"UTILLISTAULTIMOSLCTOCTB", "Exibir Últimos Lançamentos", "checkbox",
         "Conferência dos Lançamentos Contábeis"},
        {"CONTROLAFECHAM", "Fechamento de Débito/Crédito", "padrao", "Gerais da Empresa"},
        {"CODIGOCONT", "Contador Responsável para Assinaturas", "padrao", "Gerais da Empresa"},
        {"UTILCENTROCUSTO", "Utiliza Centro de Custo", "checkbox", "Centro de Custo"},
        {"INICIOUTILCENTROCUSTO", "Data Inicial Centro de Custo", "padrao", "Centro de Custo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto& campo = CampoDaDefinicao(definicao, c.nome);
        // Tests the first character, so an empty caption skips the check.
        if (*c.caption) {
            EXPECT_EQ(campo["caption"], c.caption);
        }
        EXPECT_EQ(campo["controle"], c.controle);
        EXPECT_EQ(campo["grupo"], c.grupo);
    }
    // A check box keeps the yes/no values of the row.
    EXPECT_EQ(CampoDaDefinicao(definicao, "UTILLOTE")["opcoes"],
              (nlohmann::json::array(
                  {{{"caption", "Sim"}, {"valor", "1"}}, {{"caption", "Não"}, {"valor", "0"}}})));

    std::vector<std::string> ordem;
    for (const auto& campo : definicao["camposDefinicao"])
        ordem.push_back(campo["nome"]);
    // The whole list is compared, so a field that is added, dropped or moved fails here. It also
    // covers fields the table above leaves out, such as CONSOLIDACONTACAIXA and the two user entry
    // dates.
    EXPECT_EQ(ordem,
              (std::vector<std::string>{"CODIGOEMPRESA", "CODIGOPADRAO", "FORMAGERACAOPLANOCONTA",
                                        "DATAINICIALEXERC", "DATAFINALEXERC", "EXIBEDESCTITDEBCRED",
                                        "INFORMACODIGOKAF", "NUMERODCTO", "INFORMAORIGEMLCTOCTB", "UTILLOTE",
                                        "UTILDIFERENCALCTOCTB", "UTILLISTAULTIMOSLCTOCTB", "CONTROLAFECHAM",
                                        "CONSOLIDACONTACAIXA", "CODIGOCONT", "DATAINICIALLCTOUSU",
                                        "DATAFINALLCTOUSU", "UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO"}));

    // The cards, each a page of the company's details, and the shares of the height.
    const auto& cartoes = definicao["configExtra"]["cartoes"];
    EXPECT_EQ(cartoes["alturaCampos"], 100);
    EXPECT_EQ(cartoes["alturaCartoes"], 60);
    EXPECT_EQ(cartoes["alturaMinimaCartoes"], 50);
    std::vector<std::string> titulos;
    // A card is only useful if a detail page with the same name exists. That page must be linked
    // by the company code alone, so that it shows the records of the company in the row.
    for (const auto& cartao : cartoes["itens"]) {
        titulos.push_back(cartao["titulo"]);
        const auto& detalhes = definicao["detalhes"];
        EXPECT_TRUE(std::any_of(detalhes.begin(), detalhes.end(), [&](const nlohmann::json& d) {
            return d.value("nome", "") == cartao["nome"] &&
                   d["camposLigacao"] == nlohmann::json{"CODIGOEMPRESA"};
        })) << cartao.dump();
    }
    EXPECT_EQ(titulos, (std::vector<std::string>{"Plano de Contas Referencial", "Optante pelo IFRS",
                                                 "Status do Exercício Social", "Optante pela Moeda Funcional",
                                                 "Configuração do Zeramento"}));
    // The classic screen has no cards.
    auto& classico = dynamic_cast<fw::TnDMClientDataSet&>(
        web.Servico<fw::Instancias>().CriarDM("TVornDMCfgEmpresaCtb", nullptr, "classico"));
    // Opened in the same web session, so the missing cards come from the screen and not from the
    // mode.
    classico.Abrir();
    EXPECT_FALSE(fw::web::DefinicaoTelaJson(web, classico, "")["configExtra"].contains("cartoes"));
}

// Company 1 has an account and company 2 has none. The desktop locks the three fields only for
// company 1, while the web screen leaves them open even there.
TEST_F(ConfiguradorInteligenteTest, RegrasDeHabilitacaoNoDesktopENaWeb) {
    Configurar(1);
    Configurar(2);
    CriarConta(1);
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    struct Caso {
        const char* nome;
        fw::Sessao* sessao;
        int empresa;
        bool bloqueados;
    };
    // The chart and the fiscal-year start lock once the company has accounts; the web client locks them
    // itself from the flags.
    for (const auto& c :
         {Caso{"desktop com contas", &sessao, 1, true}, Caso{"desktop sem contas", &sessao, 2, false},
          Caso{"web com contas", &web, 1, false}}) {
        SCOPED_TRACE(c.nome);
        fw::EscopoSessao escopoCaso{*c.sessao};
        // The case name doubles as the instance tag, which keeps the screens apart.
        auto& ds = Tela(*c.sessao, c.empresa, c.nome).CDS();
        // The locks follow the row, so the test stops here if the screen opened on another
        // company.
        ASSERT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), c.empresa);
        for (const char* campo : {"CODIGOPADRAO", "FORMAGERACAOPLANOCONTA", "DATAINICIALEXERC"})
            EXPECT_EQ(ds.FieldByName(campo).ReadOnly(), c.bloqueados) << campo;
        // The fiscal-year end stays open for typing even with accounts; moving it is judged at the
        // post.
        EXPECT_FALSE(ds.FieldByName("DATAFINALEXERC").ReadOnly());
    }
}

// Both modes must arrive at the same proposal, although different code makes it. In a run during
// 2025 the dates would be 2025-01-01 and 2025-12-31.
TEST_F(ConfiguradorInteligenteTest, NovaConfiguracaoPropoeOExercicioEmCadaModo) {
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    const int ano = Data::Hoje().Ano();
    // The desktop's rules propose the dates, the web mode's insert does.
    for (auto* s : {&sessao, &web}) {
        SCOPED_TRACE(s == &web ? "web" : "desktop");
        fw::EscopoSessao escopoCaso{*s};
        auto& ds = Tela(*s, 1).CDS();
        ds.Insert();
        EXPECT_EQ(ds.FieldByName("FORMAGERACAOPLANOCONTA").AsInteger(), 2);
        EXPECT_EQ(ds.FieldByName("DATAINICIALEXERC").Value().AsData(), Data(ano, 1, 1));
        EXPECT_EQ(ds.FieldByName("DATAFINALEXERC").Value().AsData(), Data(ano, 12, 31));
        ds.Cancel();
    }
    // In the web mode the user types the company, and the row is saved as proposed.
    fw::EscopoSessao escopoWeb{web};
    // The tag asks for a new instance beside the untagged one the loop opened in this web session.
    auto& dm = Tela(web, 1, "gravar");
    auto& ds = dm.CDS();
    ds.Insert();
    // The company is typed before the post, as the browser's user does, and the proposed dates are
    // left untouched so that the saved row shows them.
    ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(web.SQL().PegarValorCampo("CFGEMPRESACTB", "DATAFINALEXERC", "CODIGOEMPRESA = 1").AsData(),
              Data(ano, 12, 31));
}

// Repeats the main rules of the classic screen on this one, in web mode, where the post has to
// enforce them.
TEST_F(ConfiguradorInteligenteTest, RegrasDoExercicioEUmaPorEmpresaValemComoNaTelaClassica) {
    Configurar(1);
    con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB) VALUES (1, 1, :d)",
                      {Variant(Data(2025, 5, 1))});
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    auto& ds = Tela(web, 1).CDS();
    ds.Edit();
    ds.FieldByName("DATAFINALEXERC").SetValue(Variant(Data(2025, 11, 30)));
    EXPECT_THROW(ds.Post(), fw::EnField);
    // The refused post leaves the row in edit, so the date can be corrected without calling Edit
    // again. Moving the end forward to 2026-03-31 is accepted despite the entry.
    ds.FieldByName("DATAFINALEXERC").SetValue(Variant(Data(2026, 3, 31)));
    EXPECT_NO_THROW(ds.Post());
    // A second row for the company is refused before anything is written, not skipped at the save.
    ds.Insert();
    ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
    EXPECT_THROW(ds.Post(), fw::ENError);
    ds.Cancel();
}

// As on the classic screen, the action is disabled and a direct Delete fails too. The difference
// is the exception: this screen raises EAbort, where the classic one is expected to raise
// EnOperacaoCancelada.
TEST_F(ConfiguradorInteligenteTest, ExclusaoRecusadaSemMensagem) {
    Configurar(4);
    auto& dm = Tela(sessao, 4);
    EXPECT_FALSE(dm.Acoes().Action("actDataSetDelete").Enabled());
    dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos())
        .Responder(std::string(kClasseConfigurador) + ".ConfirmarExclusao", 0);
    EXPECT_THROW(dm.CDS().Delete(), fw::EAbort);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CFGEMPRESACTB", "CODIGOEMPRESA = 4", {}), 1);
}

TEST_F(ConfiguradorInteligenteTest, JsonConfigExtraDaEmpresaDaLinha) {
    Configurar(7);
    Configurar(8);
    CriarConta(7);
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    auto& dm = Tela(web, 7);
    auto& ds = dm.CDS();
    // Called by name and without arguments, as the browser does, so the company can only come from
    // the current row. Each call asks again, which lets the case move between rows.
    const auto flags = [&] { return dm.ChamarMetodo("PegarJsonConfigExtra", nlohmann::json::array()); };
    EXPECT_EQ(flags()["usaNurex"], true);
    EXPECT_EQ(flags()["temPlanoEspec"], true);
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", {Variant(8)}));
    // Company 8 has no account, so the flag must change with the row even though the module stays
    // the same.
    EXPECT_EQ(flags()["temPlanoEspec"], false);
    // A row that names no company yet: locked until it does.
    ds.Insert();
    // Clears any company the insert may have proposed, so that the row really names none.
    ds.FieldByName("CODIGOEMPRESA").Clear();
    EXPECT_EQ(flags()["temPlanoEspec"], true);
    ds.Cancel();
    // The browser reads them with the screen.
    EXPECT_EQ(fw::web::DefinicaoTelaJson(web, dm, "")["configExtra"]["usaNurex"], true);
}

// Copying is done by another module, so the case checks only the request: that it is sent once and
// carries the company of the current row.
TEST_F(ConfiguradorInteligenteTest, CopiarConfiguracoesPedeAoModuloDeEmpresas) {
    Configurar(3);
    auto& dm = Tela(sessao, 3);
    auto& acao = dm.Acoes().Action("nActCopiarCFG");
    EXPECT_EQ(acao.Caption(), "Copiar Configurações");
    EXPECT_FALSE(acao.ControlaDireito());
    EXPECT_EQ(acao.Categoria(), "Actions Morvane");
    ASSERT_TRUE(acao.Execute());
    // Asking with the same owner and the action's name reaches the instance the action ran, which
    // is how its recorded call can be read. Here it is a substitute process that counts calls and
    // keeps the last one.
    auto& copia =
        dynamic_cast<fw::TnProcessoSubstituto&>(fw::CriarDM("TNurexDPCopiarCfg", &dm, "nActCopiarCFG"));
    EXPECT_EQ(copia.Chamadas(), 1);
    EXPECT_EQ(nlohmann::json::parse(copia.UltimaChamada()), (nlohmann::json{{"CODIGOEMPRESA", 3}}));
}

TEST_F(ConfiguradorInteligenteTest, CartaoAbreODetalheDaEmpresaDaLinha) {
    Configurar(1);
    Configurar(2);
    // Two periods for company 1 and one for company 2: a count of 2 below shows that the link to
    // the row filters the page, where an unfiltered page would hold 3.
    for (const auto& [empresa, inicio] :
         {std::pair{1, Data(2024, 1, 1)}, std::pair{1, Data(2025, 1, 1)}, std::pair{2, Data(2025, 1, 1)}})
        con.ExecuteDirect(
            "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, SITUACAO, CODIGOUSUARIO, "
            "DATAHORALCTO) VALUES (:e, :i, 1, 1, :h)",
            {Variant(empresa), Variant(inicio), Variant(fw::DataHora::Agora())});
    auto& dm = Tela(sessao, 1);
    ASSERT_EQ(dm.CDS().FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    auto* status = dm.DetalheDaPagina("nActAbrirStatusExercSocialCTB");
    // Stops the test before the pointer is used if the page has no module.
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->NomeClasse(), "TVornDMSTatusExercSocialCTB");
    // Only the row's company's periods.
    EXPECT_EQ(status->CDS().RecordCount(), 2);
    for (const char* pagina : {"nActAbrirOpcaoIFRSDetalhe", "nActAbrirCfgZeramentoCtb"})
        EXPECT_NE(dm.DetalheDaPagina(pagina), nullptr) << pagina;
}

// Each card is also an action of the screen, so the action bar offers it; running it opens the card's page.
TEST_F(ConfiguradorInteligenteTest, AcoesDosCartoesNaBarraDeAcoes) {
    Configurar(1);
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopoWeb{web};
    // The functional-currency option opens on the selected establishment.
    web.Selecao().SetParam("CodigoEstab", Variant(1));
    auto& dm = Tela(web, 1);
    struct Caso {
        const char* acao;
        const char* caption;
        const char* classe;
    };
    const auto estado = fw::web::DefinicaoTelaJson(web, dm, "")["acoes"];
    // The action captions are separate texts from the card titles: the card says Optante pela
    // Moeda Funcional, the action Optante Moeda Funcional. The action's name, on the other hand,
    // is also the name of its page.
    for (const auto& c :
         {Caso{"nActAbrirPlanoRefer", "Plano de Contas Referencial", "TVornDMCfgEmpresaCtbPlRefer"},
          Caso{"nActAbrirOpcaoIFRSDetalhe", "Optante pelo IFRS", "TVornDMOpcaoIFRSDetalhe"},
          Caso{"nActAbrirStatusExercSocialCTB", "Status do Exercício Social", "TVornDMSTatusExercSocialCTB"},
          Caso{"nActAbrirOpcaoMoedaFuncional", "Optante Moeda Funcional", "TVornDMOpcaoMoedaFuncional"},
          Caso{"nActAbrirCfgZeramentoCtb", "Configuração do Zeramento", "TVornDMCfgZeramentoCtb"}}) {
        SCOPED_TRACE(c.acao);
        auto& acao = dm.Acoes().Action(c.acao);
        EXPECT_EQ(acao.Caption(), c.caption);
        EXPECT_FALSE(acao.ControlaDireito());
        EXPECT_TRUE(std::any_of(estado.begin(), estado.end(), [&](const nlohmann::json& a) {
            return a["nome"] == c.acao && a["caption"] == c.caption && a["visivel"] == true;
        }));
        // The referential charts' screen comes with a library this test does not load.
        if (!fw::AcharClasse(c.classe)) continue;
        // Reached only when the class is registered. For the others the caption and the visibility
        // have been checked by now, and only the opening is left out.
        ASSERT_TRUE(acao.Execute());
        const auto paginas = dm.PaginasDetalhe();
        // The page must exist under the action's name and also have its module created, of the
        // expected class; a page that is listed but has no module does not count.
        EXPECT_TRUE(std::any_of(paginas.begin(), paginas.end(), [&](const auto& p) {
            return p.first->nome == c.acao && p.second && p.second->NomeClasse() == c.classe;
        }));
    }
    // The copy command's button has its own look in the browser.
    EXPECT_EQ(fw::web::DefinicaoTelaJson(web, dm, "")["configExtra"]["classesAcoes"],
              (nlohmann::json{{"nActCopiarCFG", "btn-grid-green"}}));
}

// Outside the cloud the browser moves the focus to the fiscal year's end before a save.
TEST_F(ConfiguradorInteligenteTest, FocoNoFimDoExercicioAntesDeGravarForaDaNuvem) {
    Configurar(1);
    for (const bool cloud : {false, true}) {
        SCOPED_TRACE(cloud ? "nuvem" : "web");
        fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
        // Set before the screen is created, and each pass has a session of its own, so nothing
        // from the first pass carries over to the cloud one.
        web.SetCloud(cloud);
        fw::EscopoSessao escopoWeb{web};
        const auto extra = fw::web::DefinicaoTelaJson(web, Tela(web, 1), "")["configExtra"];
        // The default value makes a missing key and an empty one look the same; both mean that the
        // focus is not moved.
        EXPECT_EQ(extra.value("campoFocoAoGravar", ""), cloud ? "" : "DATAFINALEXERC");
    }
}

// The menu entry depends on the module that asks for it. Module 1 gets its own caption, first
// place, a shortcut and no permission check; modules 0 and 4 share another caption at place 20,
// without a shortcut and with the permission check.
TEST_F(ConfiguradorInteligenteTest, MenuDoConfigurador) {
    const auto descritor = fw::CopiarClasse(kClasseConfigurador);
    ASSERT_TRUE(descritor);
    struct Caso {
        int modulo;
        const char* categoria;
        const char* caption;
        int ordem;
        const char* atalho;
        bool controlaDireito;
    };
    for (const auto& c : {Caso{1, "10 Configurações", "Configuração da Empresa", 1, "Ctrl+Shift+F12", false},
                          Caso{0, "10 Configurações", "Configurações da Contabilidade", 20, "", true},
                          Caso{4, "10 Configurações", "Configurações da Contabilidade", 20, "", true}}) {
        SCOPED_TRACE(c.modulo);
        // A new list for each module, because the count below expects exactly one entry.
        fw::ListaAcoes acoes;
        descritor->gerarPrincAction(acoes, {c.modulo});
        ASSERT_EQ(acoes.size(), 1u);
        EXPECT_EQ(acoes[0].nome, "actTVornDMConfiguradorInteligente");
        EXPECT_EQ(acoes[0].categoria, c.categoria);
        EXPECT_EQ(acoes[0].caption, c.caption);
        EXPECT_EQ(acoes[0].ordem, c.ordem);
        EXPECT_EQ(acoes[0].atalho, c.atalho);
        EXPECT_EQ(acoes[0].controlaDireito, c.controlaDireito);
        // No selection filter: every company's row.
        EXPECT_EQ(acoes[0].verificaSelecao, "");
    }
}

} // namespace
} // namespace vorn
