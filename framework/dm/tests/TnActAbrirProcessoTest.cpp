/*
 * Runs an action that opens a process module by class name and hands it parameters through a
 * callback. The fixture holds a session on an in-memory database, a master dataset and a callback
 * that records the module and the pairs it got, and the tests compare those records. Normally
 * Execute opens the process itself and calls the callback at once. While a ColetorAberturas is
 * alive, Execute queues a request instead, and the callback runs later on a module the caller
 * supplies. A condition that reads a master field needs the master linked first.
 */
#include "framework/dm/TnActAbrirProcesso.h"

#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"
#include "framework/session/Sessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class TDPTesteAcaoProcesso : public TnDM {
public:
    using TnDM::TnDM;
};

// Ties the class to the text name by which the actions find it. A name without such a registration
// is accepted by the action's constructor and fails at Execute with EClasseNaoRegistrada.
const RegistrarClasse<TDPTesteAcaoProcesso> regProcesso{"TDPTesteAcaoProcesso"};

using Pares = TnActAbrirProcesso::ParametrosProcesso;

class TnActAbrirProcessoTest : public ::testing::Test {
protected:
    void SetUp() override {
        mestre.AddField("CODIGOEMPRESA", TipoCampo::Integer);
        mestre.AddField("DATASALDO", TipoCampo::Date);
        mestre.AddField("EXIBEEDITAR", TipoCampo::Integer);
        mestre.CreateDataSet();
    }

    Sessao sessao{Conexao::Abrir("sqlite::memory:")};
    // Declared after sessao, so it is destroyed first and does not outlive the session it was
    // built on.
    EscopoSessao escopo{sessao};
    TnClientDataSet mestre{"cdsSaldos"};
    std::vector<std::pair<TnDM*, Pares>> recebidos;
    TnActAbrirProcesso::PassarParametros passar = [this](TnDM& processo, const Pares& pares) {
        recebidos.emplace_back(&processo, pares);
    };
};

TEST_F(TnActAbrirProcessoTest, PassaParametrosFixosEDaLinha) {
    TnActAbrirProcesso acao("nActAbrirListaLcto", "Editar", "TDPTesteAcaoProcesso", passar);
    acao.SetParametro("pModo", "1");
    // Parameter names ignore case: this replaces the value "1" set above but keeps the first
    // spelling and position, hence {"pModo", "2"} at the head of the expected pairs.
    acao.SetParametro("PMODO", "2");
    // The two lists pair up by position, so CODIGOEMPRESA feeds pCodigoEmpresa and DATASALDO feeds
    // pDataSaldo. Lists of different lengths raise ENError.
    acao.SetLigacaoMestre(mestre, "CODIGOEMPRESA;DATASALDO", "pCodigoEmpresa;pDataSaldo");
    acao.SetCondicaoVisivel("condIGUAL(EXIBEEDITAR;1)");
    EXPECT_FALSE(acao.Execute()); // no row yet

    mestre.Append();
    mestre.FieldByName("CODIGOEMPRESA").SetValue(7);
    mestre.FieldByName("DATASALDO").SetValue(Data(2024, 1, 31));
    mestre.FieldByName("EXIBEEDITAR").SetValue(1);
    mestre.Post();
    ASSERT_TRUE(acao.Execute());
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].second,
              (Pares{{"pModo", "2"}, {"pCodigoEmpresa", "7"}, {"pDataSaldo", "2024-01-31"}}));
    // The process is kept under the action's name.
    EXPECT_EQ(recebidos[0].first, &CriarDM("TDPTesteAcaoProcesso", nullptr, "nActAbrirListaLcto"));
    EXPECT_EQ(recebidos[0].first->NomeClasse(), "TDPTesteAcaoProcesso");

    mestre.Edit();
    mestre.FieldByName("EXIBEEDITAR").SetValue(0);
    mestre.Post();
    EXPECT_FALSE(acao.Visible());
    EXPECT_FALSE(acao.Execute());
    EXPECT_EQ(recebidos.size(), 1u);
}

TEST_F(TnActAbrirProcessoTest, SemMestreNaoPrecisaDeLinha) {
    TnActAbrirProcesso acao("nActionNexxera", "Enviar Arquivo Nexxera", "TDPTesteAcaoProcesso");
    // No callback: the process is only opened.
    EXPECT_TRUE(acao.Execute());
    acao.SetPassarParametros(passar);
    // The earlier Execute ran before a callback was set and left no record, so the single entry
    // expected next comes from this opening.
    EXPECT_EQ(&acao.AbrirProcesso(), &CriarDM("TDPTesteAcaoProcesso", nullptr, "nActionNexxera"));
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_TRUE(recebidos[0].second.empty());

    EXPECT_THROW(acao.SetCondicaoVisivel("condIGUAL(EXIBEEDITAR;1)"), ENError);
    EXPECT_THROW(acao.SetLigacaoMestre(mestre, "CODIGOEMPRESA;DATASALDO", "pCodigoEmpresa"), ENError);
    TnActAbrirProcesso semClasse("nActX", "X", "TDPNaoExiste");
    EXPECT_THROW(semClasse.Execute(), EClasseNaoRegistrada);
}

// A browser call opens the process itself: the request carries the row's parameters, read when the action
// ran, and no process is made here.
TEST_F(TnActAbrirProcessoTest, ClienteQueDesenhaAsTelasAbreOProcesso) {
    TnActAbrirProcesso acao("nActRazao", "Consultar Razão", "TDPTesteAcaoProcesso", passar);
    acao.SetLigacaoMestre(mestre, "CODIGOEMPRESA", "pCodigoEmpresa");
    mestre.Append();
    mestre.FieldByName("CODIGOEMPRESA").SetValue(3);
    mestre.Post();
    // Declared outside the block so that the request outlives the collector that gathered it.
    std::vector<PedidoAbertura> pedidos;
    {
        ColetorAberturas coletor;
        ASSERT_TRUE(acao.Execute());
        pedidos = coletor.Retirar();
    }
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].tipo, PedidoAbertura::Tipo::Processo);
    EXPECT_EQ(pedidos[0].classe, "TDPTesteAcaoProcesso");
    // Opened for the user to run, unless the callback runs it.
    EXPECT_TRUE(pedidos[0].executavel);
    EXPECT_TRUE(recebidos.empty());
    mestre.Edit();
    mestre.FieldByName("CODIGOEMPRESA").SetValue(4);
    mestre.Post();
    // The master row holds 4 by now, yet the request still delivers 3, and it does so to the
    // module given to preparar.
    TDPTesteAcaoProcesso aberto(sessao);
    pedidos[0].preparar(aberto);
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0].first, &aberto);
    EXPECT_EQ(recebidos[0].second, (Pares{{"pCodigoEmpresa", "3"}}));

    acao.SetExecutaAoAbrir(true);
    ColetorAberturas coletor;
    ASSERT_TRUE(acao.Execute());
    const auto executado = coletor.Retirar();
    ASSERT_EQ(executado.size(), 1u);
    EXPECT_FALSE(executado[0].executavel);
}

} // namespace
} // namespace fw
