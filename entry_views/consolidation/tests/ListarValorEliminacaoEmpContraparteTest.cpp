// The value to eliminate of one counterpart company's group account in a month, on the three-company group of
// GrupoConsolidadoTeste.h. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"
#include "framework/base/Erros.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::teste {
namespace {

struct Pedido {
    const char* competencia;
    int empresa;
    int conta;
    const char* percentual = "0";
    const char* criarMensagem = "1";
};

class ListarValorEliminacaoEmpContraparteTest : public GrupoConsolidadoTeste {
protected:
    fw::TnDMPowerParam& Processo() {
        if (!dm_) dm_ = fw::CriarDMNovo("TVornDPListarValorEliminacaoEmpContraparte");
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    }
    // The error of the run, empty when it went through.
    std::string Rodar(const Pedido& p) {
        auto& processo = Processo();
        processo.AplicarTextos({{"pSequencia", "1"},
                                {"pCompetencia", p.competencia},
                                {"pGrupoEmpresarial", "1"},
                                {"pAplicarPercentual", p.percentual},
                                {"pCriarMensagem", p.criarMensagem},
                                {"pEmpresaContraparte", std::to_string(p.empresa)},
                                {"pContaContraparte", std::to_string(p.conta)},
                                {"pPlanoGrupoEmp", "1"}});
        try {
            processo.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    std::string Valor() { return Processo().Param("pValorEliminacao").GetAsString(); }
    fw::TnClientDataSet& Grade() { return Processo().Resultado("nClientDataSet"); }
    // The card's sum: the signed values of the grid.
    std::string Cartao() {
        fw::Decimal soma;
        auto& ds = Grade();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!ds.FieldByName("VALORELIMINACAO").IsNull())
                soma += ds.FieldByName("VALORELIMINACAO").AsDecimal();
        return soma.Rescale(2).ToString();
    }

    fw::PtrDM dm_;
};

TEST_F(ListarValorEliminacaoEmpContraparteTest, CasosComoTabela) {
    struct Caso {
        const char* nome;
        Pedido pedido;
        int linhas;
        const char* valorTotal; // of the one row; "-" when none
        const char* cartao;
        const char* valor;
    };
    const Caso casos[] = {
        {"conta fora do plano do grupo", {"03/2024", 2, 999}, 0, "-", "0.00", "0.00"},
        {"conta sem valor na empresa", {"02/2024", 1, 103}, 1, "0", "0.00", "0.00"},
        // Company 2's revenue (credit nature) of 1,000 in March at its 60 %.
        {"1.000 a 60 % credora", {"03/2024", 2, 301, "1"}, 1, "600", "600.00", "600.00"},
        {"1.000 devedora sem percentual", {"02/2024", 1, 101}, 1, "1000", "-1000.00", "1000.00"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Rodar(c.pedido), "") << c.nome;
        auto& ds = Grade();
        ASSERT_EQ(ds.RecordCount(), c.linhas) << c.nome;
        if (c.linhas > 0) {
            ds.First();
            EXPECT_EQ(ds.FieldByName("VALORTOTAL").AsDecimal().Normalized().ToString(), c.valorTotal)
                << c.nome;
            EXPECT_EQ(ds.FieldByName("NOMEEMPRESA").AsString(), c.pedido.empresa == 1 ? "Alfa" : "Beta");
            EXPECT_EQ(ds.FieldByName("COMPETENCIA").AsData().Dia(), 1);
        }
        EXPECT_EQ(Cartao(), c.cartao) << c.nome;
        EXPECT_EQ(fw::Decimal::Parse(Valor()).Rescale(2).ToString(), c.valor) << c.nome;
    }
}

TEST_F(ListarValorEliminacaoEmpContraparteTest, FalhaLimpaOValorEAvisa) {
    constexpr const char* kForaDoGrupo = "Empresa: 2 não faz parte do grupo empresarial. Verifique.";
    for (const char* criarMensagem : {"1", "0"}) {
        ASSERT_EQ(Rodar({"03/2024", 2, 301, "1"}), "");
        ASSERT_EQ(Valor(), "600.00");
        // Company 2 is out of the group in February.
        EXPECT_EQ(Rodar({"02/2024", 2, 301, "0", criarMensagem}), kForaDoGrupo) << criarMensagem;
        EXPECT_EQ(Valor(), "") << criarMensagem;
        EXPECT_EQ(Grade().RecordCount(), 0) << criarMensagem;
        EXPECT_FALSE(Grade().EmEdicao());
        EXPECT_EQ(Processo().ControleMensagem().TemErro(), std::string(criarMensagem) == "1");
    }
    // Participation asked for and zero: refused, the row cancelled.
    fw::ExecutarSQLDireto(
        con, "UPDATE RELACAOEMPCONSOLIDADASDET SET PERCENTPARTICIPACAO = 0 WHERE CODIGOEMPRESA = 3");
    EXPECT_EQ(
        Rodar({"02/2024", 3, 101, "1"}),
        "Atenção: Informar um percentual de participação na rotina: Grupo Empresarial para a empresa 3");
    EXPECT_EQ(Grade().RecordCount(), 0);
    EXPECT_EQ(Valor(), "");
}

// The elimination screen's action lists its counterpart row's value, and the list goes when the screen
// closes.
TEST_F(ListarValorEliminacaoEmpContraparteTest, AcaoDaTelaDeEliminacao) {
    // An owner row without counterparts.
    fw::ExecutarSQLDireto(con, "INSERT INTO VALORELIMINADOEMPDETENTORA (SEQUENCIA, COMPETENCIA, "
                               "CODIGORELACAOEMP, EMPRESADETENTORA, CODIGOPLANOGRUPOEMP, CONTADETENTORA) "
                               "VALUES (4, '2024-02-01', 1, 1, 1, 101)");
    struct Caso {
        int sequencia;
        const char* erro;
        const char* valor;
    };
    // Sequence 2: company 2's revenue 301 in March, 1.000 credit (percentage not applied by default).
    const Caso casos[] = {{2, "", "1000.00"},
                          {4, "Selecione a empresa contraparte cujo valor de eliminação será listado.", "-"}};
    for (const auto& c : casos) {
        auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDMValorEliminadoEmpDetentora");
        tela.Abrir();
        ASSERT_TRUE(tela.CDS().Locate("SEQUENCIA", {fw::Variant(c.sequencia)})) << c.sequencia;
        auto* acao = tela.Acoes().FindAction("nActListarValorEliminacao");
        ASSERT_NE(acao, nullptr);
        EXPECT_FALSE(acao->ControlaDireito());
        std::string erro;
        try {
            acao->Execute();
        } catch (const fw::ENError& e) {
            erro = e.what();
        }
        EXPECT_EQ(erro, c.erro) << c.sequencia;
        auto* lista = fw::FindGlobalDataModule("TVornDPListarValorEliminacaoEmpContraparte");
        if (*c.erro == 0) {
            ASSERT_NE(lista, nullptr);
            auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*lista);
            EXPECT_EQ(processo.Param("pValorEliminacao").GetAsString(), c.valor);
            auto& ds = processo.Resultado("nClientDataSet");
            ASSERT_EQ(ds.RecordCount(), 1);
            ds.First();
            EXPECT_EQ(ds.FieldByName("EMPRESACONTRAPARTE").AsInteger(), 2);
            EXPECT_EQ(ds.FieldByName("CONTACONTRAPARTE").Value().AsInt64(), 301);
            EXPECT_EQ(ds.FieldByName("COMPETENCIA").AsData(), fw::Data(2024, 3, 1));
        } else {
            EXPECT_EQ(lista, nullptr);
        }
        // The screen closed, the list it opened goes with it.
        fw::DestruirDM("TVornDMValorEliminadoEmpDetentora");
        EXPECT_EQ(fw::FindGlobalDataModule("TVornDPListarValorEliminacaoEmpContraparte"), nullptr)
            << c.sequencia;
    }
}

} // namespace
} // namespace vorn::teste
