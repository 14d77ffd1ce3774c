// A user process file in the process folder, with the entry library loaded: its action on the main menu
// opens the file's process, which posts the file's entries when run.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "shell/VornSMenu_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosProcessoUsuario =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

TEST(ProcessoUsuarioMenuTest, AcaoDoArquivoLancaAoExecutar) {
    fw::teste::PastaTemporaria pasta;
    fw::teste::PastaDadosTeste dados(pasta.Caminho());
    const auto bibliotecas = fw::CarregarBibliotecas(kPastaModulosProcessoUsuario, "npmVorn");
    fw::teste::BancoTeste banco;
    fw::Sessao sessao(banco.Conectar());
    fw::EscopoSessao escopo(sessao);
    auto& con = sessao.GetConexao();
    fw::GarantirEsquema(con);
    fw::PreencherDemoIrmaos(con);
    con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
                      "(1, '2024-01-01', '2024-12-31')");
    con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (1, 11, 2, '1.01', 'Despesa'), (1, 21, 2, '2.01', 'Provisão')");
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
    con.ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Folha', 0)");
    sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    auto& selecao = sessao.Selecao();
    selecao.SetParam("CodigoEmpresa", fw::Variant(1));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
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
    processo.Param("pValor").SetValue("812,50");
    processo.Executar();
    EXPECT_FALSE(processo.ControleMensagem().TemErro()) << processo.ControleMensagem().ParaTexto();
    const auto rs = fw::ExecutarSQL(con, "SELECT CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB WHERE "
                                         "CODIGOEMPRESA = 1");
    ASSERT_EQ(rs->RecordCount(), 1U);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 11);
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 21);
    EXPECT_EQ(rs->Valor(0, 2).AsDecimal().ToString(), "812.50");
    // Opened again, the same process keeps its panel.
    menu.actShowForm(acao);
    EXPECT_EQ(processo.Param("pValor").GetAsString(), "812,50");
    sessao.Servico<fw::FormulariosAbertos>().FecharForm(processo);
}

} // namespace
} // namespace vorn
