// The bulk processes that run over companies, each while another connection holds company 2 for a run of
// the same process: the run is refused on that company naming the run in progress, and nothing of it is
// left held once it ends. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/dm/ExecucaoExclusiva.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

struct CasoExecucaoPorEmpresa {
    const char* classe;
    const char* caption;
    std::vector<std::pair<std::string, std::string>> painel;
};

class ExecucaoPorEmpresaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        for (const char* pergunta :
             {"ConfirmaRecalculoSaldoCtb", "CancelaZeramentoCtbConfirmar", "DuplicarCfgZeramentoConfirmar"})
            dialogos->Responder(pergunta, 0);
        sessao.SetDialogos(std::move(dialogos));
        // Companies 1 and 2 keep their accounts by standard chart 1; 1 has a closing configuration and a
        // disabled account.
        con.ExecuteDirect(
            "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES "
            "(1, 'Padrão', 1, 5000)");
        con.ExecuteDirect(
            "INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (1, 1, 10)");
        for (const int empresa : {1, 2})
            con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:e, 1)",
                              {fw::Variant(empresa)});
        con.ExecuteDirect("INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA) VALUES (1)");
    }

    // The run's error and messages.
    std::string Executar(const CasoExecucaoPorEmpresa& caso) {
        auto dm = fw::CriarDMNovo(caso.classe);
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::string texto;
        try {
            processo.AplicarTextos(caso.painel);
            processo.Executar();
        } catch (const std::exception& e) {
            texto = e.what();
        }
        return texto + "\n" + processo.ControleMensagem().ParaTexto();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ExecucaoPorEmpresaTest, SegundaExecucaoRecusadaNaEmpresaQueAOutraTem) {
    const std::vector<CasoExecucaoPorEmpresa> casos{
        {"TVornDPRecalcularSaldoCtb", "Recalcular Saldos Contábeis", {{"pCodigoEmpresa", "2"}}},
        {"TVornDPCancelaZeramentoCtb",
         "Cancelar Zeramento dos Saldos Contábeis",
         {{"pDataBase", "31/12/2023"}, {"pCodigoEmpresa", "2"}, {"pTipoSaldoCtb", "0"}}},
        {"TVornDPDuplicarCfgZeramentoCtb",
         "Duplicar Configurações do Zeramento",
         {{"pCodigoEmpresa", "1"}, {"pEmpresaDestino", "2"}}},
        {"TVornDPDuplicarCfgVariacaoCambialEspec",
         "Duplicar Configuração Variação Cambial",
         {{"pCodigoEmpresa", "1"}, {"pCodigoEmpresaDestino", "2"}}},
        {"TVornDPTransportarContaExcluida",
         "Transportar / Sincronizar Contas Desativadas entre Empresas",
         {{"pCodigoEmpresaOrigem", "1"}, {"pCodigoEmpresaDestino", "2"}}},
        {"TVornDPAtualizarEmpresaPlano",
         "Atualizar Empresas",
         {{"pCodigoPadrao", "1"}, {"pCodigoEmpresa", "2"}}},
    };
    auto outra = std::make_unique<fw::Sessao>(banco.Conectar());
    outra->GetUsuario().nome = "ana";
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        {
            fw::ExecucaoExclusiva emAndamento{*outra, caso.classe, caso.caption};
            emAndamento.Tomar(2);
            const auto texto = Executar(caso);
            EXPECT_NE(texto.find(fmt::format(
                          "O processo \"{}\" já está em execução para a empresa 2, iniciada por ana em ",
                          caso.caption)),
                      std::string::npos)
                << texto;
        }
        // The refused run gave back what it took: the other connection takes every company again.
        fw::ExecucaoExclusiva depois{*outra, caso.classe, caso.caption};
        EXPECT_NO_THROW(depois.Tomar(1));
        EXPECT_NO_THROW(depois.Tomar(2));
    }
}

} // namespace
} // namespace vorn
