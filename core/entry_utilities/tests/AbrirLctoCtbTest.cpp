// Opening one journal entry by its key from another screen, over a real database: the module created by
// the configured class name under the caller's tag, narrowed to that entry, and always destroyed with the
// selection parameter removed, also when opening or the caller fails.

#include "core/entry_utilities/AbrirLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

class AbrirLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 2, '1.01', 'Caixa'), (1, 2, 2, '1.02', 'Bancos')");
        struct Lcto {
            long long chave;
            const char* valor;
            const char* conciliado;
            Variant origem;
        };
        // Entry 12 came from another module and is reconciled on its debit side.
        for (const auto& l : {Lcto{10, "100.00", "0", Variant()}, Lcto{11, "25.50", "0", Variant()},
                              Lcto{12, "80.00", "1", Variant("FI-9")}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, CODIGOLOTECTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO, "
                "COMPLHIST, LCTOCONCILDEB, LCTOCONCILCRED, CHAVEORIGEM) VALUES (1, :pChave, 1, "
                "'2024-03-10', 1, 2, :pValor, 7, 3, 'LC', 'LN', 'Aluguel', :pConciliado, '0', :pOrigem)",
                {Variant(l.chave), Decimal::Parse(l.valor), Variant(l.conciliado), l.origem});
        // The working period every session has: the entry module saves only inside it.
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }

    // The module kept under the lot screen's tag, or nullptr.
    fw::TnDM* Aberto() { return sessao.Servico<fw::Instancias>().FindGlobalDataModule(classe); }
    void EsperarLimpo() {
        EXPECT_EQ(Aberto(), nullptr);
        EXPECT_FALSE(sessao.Selecao().TemParam("CHAVELCTOCTB"));
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    const std::string classe = fw::PegarNomeClasseLctoCtb(true);
};

TEST_F(AbrirLctoCtbTest, OpensExactlyThatEntryAndCleansUpAfterwards) {
    struct Caso {
        const char* nome;
        std::int64_t chave;
        std::vector<std::int64_t> linhas;
        bool existe;
    };
    const std::vector<Caso> casos{
        {"first entry", 10, {10}, true},
        {"second entry", 11, {11}, true},
        {"key not there", 99, {}, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<std::int64_t> vistas;
        bool criadoPeloNome = false;
        const auto aberto = AbrirLctoCtb(sessao, caso.chave, "LoteCtb", [&](fw::TnDMClientDataSet& dm) {
            criadoPeloNome = Aberto() == &dm && dm.NomeClasse() == classe;
            EXPECT_EQ(sessao.Selecao().GetParam("CHAVELCTOCTB").AsInt64(), caso.chave);
            for (dm.CDS().First(); !dm.CDS().Eof(); dm.CDS().Next())
                vistas.push_back(dm.CDS().FieldByName("CHAVELCTOCTB").AsInt64());
        });
        EXPECT_TRUE(criadoPeloNome);
        EXPECT_EQ(vistas, caso.linhas);
        EXPECT_EQ(aberto.existe, caso.existe);
        if (caso.existe) {
            EXPECT_EQ(aberto.valores.at("CHAVELCTOCTB").AsInt64(), caso.chave);
        }
        EsperarLimpo();
    }
}

// Without a caller of its own the module's form is shown modally, and gone afterwards.
TEST_F(AbrirLctoCtbTest, ShowsTheModuleFormModallyByDefault) {
    auto& formularios = sessao.Servico<fw::FormulariosAbertos>();
    int mostrados = 0;
    formularios.SetRoteiroModal([&](fw::TnFrmVisual&) {
        ++mostrados;
        EXPECT_NE(Aberto(), nullptr);
    });
    const auto aberto = AbrirLctoCtb(sessao, 10, "LoteCtb");
    EXPECT_EQ(mostrados, 1);
    EXPECT_TRUE(aberto.existe);
    EXPECT_EQ(formularios.Quantidade(), 0u);
    EsperarLimpo();
}

TEST_F(AbrirLctoCtbTest, CleansUpAfterAnError) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        TMostrarLctoCtb mostrar;
    };
    const std::vector<Caso> casos{
        {"the caller fails", [] {}, [](fw::TnDMClientDataSet&) { throw std::runtime_error("falhou"); }},
        // Opening fails: the selection lacks the company the module needs.
        {"opening fails", [&] { sessao.Selecao().DeletarParam("CodigoEmpresa"); },
         [](fw::TnDMClientDataSet&) { ADD_FAILURE() << "shown"; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.preparar();
        EXPECT_ANY_THROW(AbrirLctoCtb(sessao, 10, "Individual", caso.mostrar));
        EsperarLimpo();
    }
}

// What the caller did on the entry's screen comes back: the row as saved, or nothing when deleted.
TEST_F(AbrirLctoCtbTest, AnswersTheRowAsTheScreenLeftIt) {
    const auto alterado = AbrirLctoCtb(sessao, 10, "LoteCtb", [](fw::TnDMClientDataSet& dm) {
        dm.CDS().Edit();
        dm.CDS().FieldByName("COMPLHIST").SetValue(Variant("Aluguel de março"));
        dm.Salvar();
    });
    ASSERT_TRUE(alterado.existe);
    EXPECT_EQ(alterado.valores.at("COMPLHIST").AsString(), "Aluguel de março");
    EXPECT_EQ(sessao.SQL()
                  .PegarValorCampo("LCTOCTB", "COMPLHIST", "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 10")
                  .AsString(),
              "Aluguel de março");

    const auto excluido = AbrirLctoCtb(sessao, 11, "LoteCtb", [&](fw::TnDMClientDataSet& dm) {
        dialogos_->Responder(classe + ".ConfirmarExclusao", 0);
        dialogos_->Responder("ExcluirLancamentosTransacao", 1);
        dm.CDS().Delete();
        dm.Salvar();
    });
    EXPECT_FALSE(excluido.existe);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = 1"), 2);
    EsperarLimpo();
}

// A new entry based on a row keeps the row's values, with its own key and transaction, no lot, the
// caller's origin, both sides unreconciled and no source key.
TEST_F(AbrirLctoCtbTest, NewEntryBasedOnARow) {
    const auto novo = NovoLctoCtbBaseado(sessao, 12, "Individual", "CB", [](fw::TnDMClientDataSet& dm) {
        auto& ds = dm.CDS();
        EXPECT_EQ(ds.State(), fw::EstadoDataSet::Insert);
        EXPECT_TRUE(ds.FieldByName("CODIGOLOTECTB").IsNull());
        EXPECT_TRUE(ds.FieldByName("CHAVEORIGEM").IsNull());
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("40.00")));
        dm.Salvar();
    });
    ASSERT_TRUE(novo.existe);
    const auto chave = novo.valores.at("CHAVELCTOCTB");
    ASSERT_FALSE(chave.IsNull());
    EXPECT_NE(chave.AsInt64(), 12);
    const auto linha = sessao.SQL().PegarValoresCampo(
        "LCTOCTB",
        "DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOLOTECTB, CODIGOORIGLCTOCTB, "
        "LCTOCONCILDEB, LCTOCONCILCRED, CHAVEORIGEM, COMPLHIST",
        "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :pChave", {chave});
    ASSERT_EQ(linha.size(), 10u);
    EXPECT_EQ(linha[0].AsData(), Data(2024, 3, 10));
    EXPECT_EQ(linha[1].AsInt64(), 1);
    EXPECT_EQ(linha[2].AsInt64(), 2);
    EXPECT_EQ(linha[3].AsDecimal(), Decimal::Parse("40.00"));
    EXPECT_TRUE(linha[4].IsNull());
    EXPECT_EQ(linha[5].AsString(), "CB");
    EXPECT_EQ(linha[6].AsString(), "0");
    EXPECT_EQ(linha[7].AsString(), "0");
    EXPECT_TRUE(linha[8].IsNull() || linha[8].AsString().empty());
    EXPECT_EQ(linha[9].AsString(), "Aluguel");
    EsperarLimpo();

    // Given up before saving: nothing new.
    const auto desistido = NovoLctoCtbBaseado(sessao, 12, "Individual", "CB",
                                              [](fw::TnDMClientDataSet& dm) { dm.CDS().Cancel(); });
    EXPECT_FALSE(desistido.existe);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = 1"), 4);
    EsperarLimpo();
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// A client that draws its own screens takes the entry: nothing is created or shown here and no selection
// parameter is left; the request's own steps open the entry on a screen that keeps to it, and a new entry
// is based on it only at the client's word.
TEST_F(AbrirLctoCtbTest, AClientThatDrawsItsScreensTakesTheEntry) {
    struct Caso {
        const char* nome;
        bool novo;
        std::int64_t chave;
        std::string caption;
    };
    const std::vector<Caso> casos{
        {"open", false, 12, "Lançamento 12"},
        {"new based on it", true, 12, "Novo Lançamento"},
    };
    int mostrados = 0;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) { ++mostrados; });
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fw::ColetorAberturas coletor;
        const auto aberto = caso.novo ? NovoLctoCtbBaseado(sessao, caso.chave, "Individual", "CB")
                                      : AbrirLctoCtb(sessao, caso.chave, "LoteCtb");
        EXPECT_TRUE(aberto.noCliente);
        EXPECT_FALSE(aberto.existe);
        EsperarLimpo();
        auto pedidos = coletor.Retirar();
        ASSERT_EQ(pedidos.size(), 1u);
        const auto& pedido = pedidos[0];
        EXPECT_EQ(pedido.tipo, fw::PedidoAbertura::Tipo::Tela);
        EXPECT_EQ(pedido.classe, classe);
        EXPECT_EQ(pedido.caption, caso.caption);
        EXPECT_EQ(static_cast<bool>(pedido.aoMostrar), caso.novo);

        auto dm = fw::CriarDMNovo(classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        pedido.preparar(tela);
        ASSERT_EQ(tela.CDS().RecordCount(), 1);
        EXPECT_EQ(tela.CDS().FieldByName("CHAVELCTOCTB").AsInt64(), caso.chave);
        // A read of the screen with no filter of its own still keeps to the entry.
        tela.LerPagina({}, {}, {}, 0, 100);
        ASSERT_EQ(tela.CDS().RecordCount(), 1);
        if (!caso.novo) continue;
        pedido.aoMostrar(tela);
        auto& ds = tela.CDS();
        EXPECT_EQ(ds.State(), fw::EstadoDataSet::Insert);
        EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), "CB");
        EXPECT_EQ(ds.FieldByName("LCTOCONCILDEB").AsString(), "0");
        EXPECT_EQ(ds.FieldByName("VALORLCTOCTB").AsDecimal(), Decimal::Parse("80.00"));
        EXPECT_TRUE(ds.FieldByName("CHAVEORIGEM").IsNull());
        EXPECT_TRUE(ds.FieldByName("CODIGOLOTECTB").IsNull());
        ds.Cancel();
    }
    EXPECT_EQ(mostrados, 0);
    // A key of no entry does not open.
    fw::ColetorAberturas coletor;
    AbrirLctoCtb(sessao, 99, "LoteCtb");
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1u);
    auto dm = fw::CriarDMNovo(classe);
    EXPECT_THROW(pedidos[0].preparar(*dm), fw::ENError);
}

// Without a client collecting, the modal form is shown as ever.
TEST_F(AbrirLctoCtbTest, NoCollectorMeansTheModalForm) {
    int mostrados = 0;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) { ++mostrados; });
    { fw::ColetorAberturas terminado; }
    EXPECT_FALSE(AbrirLctoCtb(sessao, 10, "LoteCtb").noCliente);
    EXPECT_EQ(mostrados, 1);
    EsperarLimpo();
}

} // namespace
} // namespace vorn
