// A user process file in the process folder, with the entry library loaded: its action on the main menu
// opens the file's process, which posts the file's entries when run.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "shell/VornSMenu_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {
namespace {

// Runs the main menu, the two accounting screens and the file's process inside one session, with
// no server between them. Each test writes its .ndl files to a temporary folder, shows a menu that
// turns them into actions, and then triggers an action from the menu or from a screen. The result
// is checked in two ways: on the process instance found by class and action name, or, while a
// ColetorAberturas is alive, on the opening requests it gathered. The files have to be on disk
// before the menu lists the folder, and answers to dialogs have to be scripted before the action
// that asks for them.
const std::filesystem::path kPastaModulosProcessoUsuario =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// A data folder of its own, the module libraries loaded and a fresh database in the test's session.
class ProcessoUsuarioMenuTest : public ::testing::Test {
protected:
    // The sibling modules' demo rows and company 1's fiscal year 2024.
    void PrepararEmpresa1() {
        fw::PreencherDemoIrmaos(con);
        // Deleting first leaves company 1 with exactly one fiscal year, 2024, whatever rows the
        // demo data brought.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
    }
    // A user process file posting one entry of 10,00 on 05/03/2024.
    void CriarArquivoProcesso(const char* nome, const char* acao, const char* caption) {
        // With no [Parametros] section the value is fixed in the file, unlike the rent file of the
        // first test, which reads it from the panel. Callers must give each file its own action
        // name, since that name is how the tests find its process.
        pasta.Criar(std::string("Usuario/Processos/") + nome,
                    fmt::format("[Acao]\nNome={}\nCaption={}\n[Lancamento1]\nFilial=1\nData=05/03/2024\n"
                                "Historico=1\nDebito=11\nCredito=21\nValor=10,00\n",
                                acao, caption));
    }

    // Declaration order matters here: the folder exists before dados points at it, and the session
    // before its scope. Destruction runs backwards, so the session goes while the module
    // libraries, the database and the folder are still there.
    fw::teste::PastaTemporaria pasta;
    fw::teste::PastaDadosTeste dados{pasta.Caminho()};
    fw::BibliotecasModulo bibliotecas = fw::CarregarBibliotecas(kPastaModulosProcessoUsuario, "npmVorn");
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    // A reference into sessao, so it must stay declared after it.
    fw::Conexao& con = sessao.GetConexao();
};

// Follows one file from menu action to posted row: show the form, change the panel's value, run,
// then read the entry back from the database.
TEST_F(ProcessoUsuarioMenuTest, AcaoDoArquivoLancaAoExecutar) {
    PrepararEmpresa1();
    // Accounts 11 and 21 and history 1 are the ones the file names in Debito, Credito and
    // Historico, so the entry has existing records to refer to.
    con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (1, 11, 2, '1.01', 'Despesa'), (1, 21, 2, '2.01', 'Provisão')");
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
    con.ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Folha', 0)");
    sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    auto& selecao = sessao.Selecao();
    selecao.SetParam("CodigoEmpresa", fw::Variant(1));
    // The period covers the file's date, 05/03/2024, which also lies inside the fiscal year
    // inserted above.
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
    // Valor=pValor ties the entry to the panel's parameter, whose default is 800,00.
    pasta.Criar("Usuario/Processos/aluguel.ndl", "[Acao]\nNome=actAluguel\nCaption=Aluguel do mês\n"
                                                 "[Parametros]\npValor=Valor|Valor|800,00\n"
                                                 "[Lancamento1]\nFilial=1\nData=05/03/2024\nHistorico=1\n"
                                                 "Debito=11\nCredito=21\nValor=pValor\n");

    TVornSMenu menu(sessao, fw::NoMenu{});
    menu.Mostrar();
    auto& acao = menu.Acoes().Action("actAluguel");
    EXPECT_EQ(acao.Categoria(), "20 Movimentos\\60 Lançamentos Automáticos");
    EXPECT_EQ(acao.Caption(), "Aluguel do mês");
    menu.actShowForm(acao);
    // The form shows the process of this action; run as its button runs it.
    auto& processo = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPProcessoUsuario", nullptr, "actAluguel");
    EXPECT_EQ(processo.Painel().Caption(), "Aluguel do mês");
    // Differs from the default on purpose: reading back 812.50 rather than 800.00 shows that the
    // panel's value reached the entry.
    processo.Param("pValor").SetValue("812,50");
    processo.Executar();
    EXPECT_FALSE(processo.ControleMensagem().TemErro()) << processo.ControleMensagem().ParaTexto();
    const auto rs = fw::ExecutarSQL(con, "SELECT CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB WHERE "
                                         "CODIGOEMPRESA = 1");
    // The query filters by company alone, so a count of one also requires that the setup left no
    // entries for company 1. The row reads below depend on it, hence the ASSERT.
    ASSERT_EQ(rs->RecordCount(), 1U);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 11);
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 21);
    // The panel takes a decimal comma, while ToString writes a point: 812,50 comes back as 812.50.
    EXPECT_EQ(rs->Valor(0, 2).AsDecimal().ToString(), "812.50");
    // Opened again, the same process keeps its panel.
    menu.actShowForm(acao);
    // Read through the reference obtained before the second opening, so a reset of the panel to
    // 800,00 would show here.
    EXPECT_EQ(processo.Param("pValor").GetAsString(), "812,50");
    sessao.Servico<fw::FormulariosAbertos>().FecharForm(processo);
}

// The analytic transaction screen offers the main menu's automatic entries: without a main form it has no
// such button; the only one runs at once; among several the user picks one; a browser's call gets the
// chosen file's process to open itself.
TEST_F(ProcessoUsuarioMenuTest, AnaliticoRodaOsLancamentosAutomaticosDoMenu) {
    PrepararEmpresa1();
    auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
    // The reference is taken before the move because the session then owns the object; it is used
    // later to script answers.
    auto& dialogos = *roteiro;
    sessao.SetDialogos(std::move(roteiro));
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
    CriarArquivoProcesso("aluguel.ndl", "actAluguel", "Aluguel do mês");
    const auto abrirAnalitico = [] {
        auto tela = fw::CriarDMNovo("TVornDPLctoCtbAnalitico");
        // A cast to a reference throws std::bad_cast on a wrong type, so a class that is not a
        // TnDMPowerParam fails the test here.
        dynamic_cast<fw::TnDMPowerParam&>(*tela).Param("pTransCtb");
        return tela;
    };
    // All user files share the class TVornDPProcessoUsuario; the action name tells their processes
    // apart, so actAluguel and actSeguro give different captions.
    const auto legenda = [](std::string_view acao) {
        return fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPProcessoUsuario", nullptr, acao)
            .Painel()
            .Caption();
    };
    {
        // Must run before any menu is built in this test, since the button's absence depends on
        // there being no main form.
        auto semMenu = abrirAnalitico();
        EXPECT_EQ(dynamic_cast<fw::TnDMPowerParam&>(*semMenu).FindAction("ActLctoAuto"), nullptr);
    }

    {
        // The inner scope destroys this menu and its screen before the two-file menu is built, so
        // the next screen works with the new one.
        TVornSMenu umArquivo(sessao, fw::NoMenu{});
        umArquivo.Mostrar();
        auto tela = abrirAnalitico();
        auto* acao = dynamic_cast<fw::TnDMPowerParam&>(*tela).FindAction("ActLctoAuto");
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->Atalho(), "F9");
        // No list answer has been scripted at this point: with a single file there is nothing to
        // choose.
        acao->Execute();
        EXPECT_EQ(legenda("actAluguel"), "Aluguel do mês");
    }

    // The second file is written before a new menu and a new screen are created, so the action now
    // has two entries to offer.
    CriarArquivoProcesso("seguro.ndl", "actSeguro", "Seguro anual");
    TVornSMenu menu(sessao, fw::NoMenu{});
    menu.Mostrar();
    auto tela = abrirAnalitico();
    auto& acao = *dynamic_cast<fw::TnDMPowerParam&>(*tela).FindAction("ActLctoAuto");
    // The answer is a zero-based position in the list: 1 picks "Seguro anual", and 0, further
    // down, picks "Aluguel do mês".
    dialogos.ResponderLista("LancamentoAutomaticoAnalitico", 1);
    acao.Execute();
    EXPECT_EQ(legenda("actSeguro"), "Seguro anual");
    // Given up, nothing opens.
    dialogos.ResponderLista("LancamentoAutomaticoAnalitico", std::nullopt);
    fw::ColetorAberturas nada;
    acao.Execute();
    EXPECT_TRUE(nada.Retirar().empty());

    // The collector named nada is still in scope; the request goes to this later one, which is why
    // it is read from here.
    fw::ColetorAberturas coletor;
    dialogos.ResponderLista("LancamentoAutomaticoAnalitico", 0);
    acao.Execute();
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].tipo, fw::PedidoAbertura::Tipo::Processo);
    EXPECT_EQ(pedidos[0].classe, "TVornDPProcessoUsuario");
    EXPECT_EQ(pedidos[0].caption, "Aluguel do mês");
    auto web = fw::CriarDMNovo("TVornDPProcessoUsuario");
    // A request carries only the class and a preparation step. The new instance becomes the rent
    // file's process once preparar has been applied to it, which the caption confirms.
    pedidos[0].preparar(*web);
    EXPECT_EQ(dynamic_cast<fw::TnDMPowerParam&>(*web).Painel().Caption(), "Aluguel do mês");
    // Closes the two processes that the runs made without a collector opened: actAluguel from the
    // single-file menu and actSeguro from the list.
    for (const char* nome : {"actAluguel", "actSeguro"})
        sessao.Servico<fw::FormulariosAbertos>().FecharForm(
            fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPProcessoUsuario", nullptr, nome));
}

// F9 of the entry screen runs the main menu's automatic entry; with none it says so instead of seeming to
// work. "Registro Q100" tells why nothing opens for an entry not saved or not of a rural producer.
TEST_F(ProcessoUsuarioMenuTest, ComandosDaTelaDeLancamentosDizemOQueFazem) {
    PrepararEmpresa1();
    auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
    auto& dialogos = *roteiro;
    sessao.SetDialogos(std::move(roteiro));
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
    // Searches every message shown so far for an exact match, not just the last one. Each text is
    // therefore checked only once in this test; a repeated check would be met by the earlier
    // message.
    const auto mostrou = [&dialogos](std::string_view texto) {
        const auto& mostradas = dialogos.Mostradas();
        return std::find(mostradas.begin(), mostradas.end(), texto) != mostradas.end();
    };
    {
        TVornSMenu semArquivos(sessao, fw::NoMenu{});
        semArquivos.Mostrar();
        auto tela = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& lancamentos = dynamic_cast<fw::TnDMClientDataSet&>(*tela);
        // A condition that is never true loads no rows, so the screen has no saved entry and
        // Registro Q100 answers with the request to save first.
        lancamentos.FetchRegistros("1 = 0");
        lancamentos.Acoes().ExecutarAction("nActLancamentosAutomaticos");
        EXPECT_TRUE(mostrou("Não há lançamentos automáticos no menu principal."));
        lancamentos.Acoes().ExecutarAction("nActRegistroQ100");
        EXPECT_TRUE(mostrou("Grave o lançamento antes de abrir o seu Registro Q100."));
    }
    // Inserted directly in the table, under key 7, to give the screen a saved entry without going
    // through a posting.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CODIGOORIGLCTOCTB, VALORLCTOCTB) VALUES (1, 7, 1, '2024-03-05', 'LN', 'CB', 1.00)");
    CriarArquivoProcesso("aluguel.ndl", "actAluguel", "Aluguel do mês");
    TVornSMenu menu(sessao, fw::NoMenu{});
    menu.Mostrar();
    auto tela = fw::CriarDMNovo("TVornDMLctoCtb");
    auto& lancamentos = dynamic_cast<fw::TnDMClientDataSet&>(*tela);
    lancamentos.FetchRegistros("CHAVELCTOCTB = 7");
    // The entry must be loaded before the next action; otherwise the refusal would be about an
    // unsaved entry instead of the establishment.
    ASSERT_EQ(lancamentos.CDS().RecordCount(), 1u);
    lancamentos.Acoes().ExecutarAction("nActRegistroQ100");
    EXPECT_TRUE(mostrou("O Registro Q100 é só de lançamentos de estabelecimento de produtor rural."));
    {
        // While this collector lives, the action yields a request instead of an open form. Its
        // scope ends before the action runs again below, so that second run opens the process on
        // the desktop.
        fw::ColetorAberturas coletor;
        lancamentos.Acoes().ExecutarAction("nActLancamentosAutomaticos");
        auto pedidos = coletor.Retirar();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].classe, "TVornDPProcessoUsuario");
        EXPECT_TRUE(pedidos[0].executavel);
    }
    // Without a browser the file's process opens on the desktop.
    lancamentos.Acoes().ExecutarAction("nActLancamentosAutomaticos");
    auto& processo = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPProcessoUsuario", nullptr, "actAluguel");
    EXPECT_EQ(processo.Painel().Caption(), "Aluguel do mês");
    sessao.Servico<fw::FormulariosAbertos>().FecharForm(processo);
}

// The process folders listed again (the menu built a second time) keep every file's action working, take
// in a file added since, and warn of nothing new.
TEST_F(ProcessoUsuarioMenuTest, ListarOsArquivosDeNovoNaoPerdeNenhum) {
    CriarArquivoProcesso("aluguel.ndl", "actAluguel", "Aluguel do mês");
    TVornSMenu menu(sessao, fw::NoMenu{});
    menu.Mostrar();
    CriarArquivoProcesso("seguro.ndl", "actSeguro", "Seguro anual");
    // Counted after the second file is written but before the folders are read again. Comparing
    // with this number, not with zero, isolates the warnings caused by the new listing, such as
    // one about actAluguel being found twice.
    const auto avisos = sessao.ControleMensagem().Quantidade(fw::TipoMensagem::Aviso);
    menu.EncontrarForms();
    EXPECT_EQ(sessao.ControleMensagem().Quantidade(fw::TipoMensagem::Aviso), avisos)
        << sessao.ControleMensagem().ParaTexto();
    for (const auto& [acao, caption] :
         {std::pair{"actAluguel", "Aluguel do mês"}, std::pair{"actSeguro", "Seguro anual"}}) {
        // A new collector for each action keeps the count of one per file; a shared one could mix
        // the requests of both.
        fw::ColetorAberturas coletor;
        // The action is looked up again after the listing, so the check covers what the menu holds
        // now, both for the file known before and for the added one.
        menu.actShowForm(menu.Acoes().Action(acao));
        auto pedidos = coletor.Retirar();
        ASSERT_EQ(pedidos.size(), 1u) << acao;
        EXPECT_EQ(pedidos[0].classe, "TVornDPProcessoUsuario");
        auto web = fw::CriarDMNovo("TVornDPProcessoUsuario");
        pedidos[0].preparar(*web);
        EXPECT_EQ(dynamic_cast<fw::TnDMPowerParam&>(*web).Painel().Caption(), caption);
    }
}

} // namespace
} // namespace vorn
