// The revenue registers where they differ: a company's own code above the interval without a notice when
// none is left, and a standard revenue's delete reaching the company copies and their lines.

#include "core/statements/registers/RegistrosPadraoEmpresa.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Standard chart 1 owns [1, 300]; company 1 follows it.
class RegistrosReceitaTest : public ::testing::Test {
protected:
    // The company is selected here once, because both tests use company 1. The revenue group is
    // created first since the revenues inserted later refer to its code 1.
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (1, 'P', "
            "1, 300)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
        Sql("INSERT INTO GRURECEITA (CODIGOGRURECEITA, DESCRGRURECEITA) VALUES (1, 'Vendas')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    int Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt(); }

    // Declared in order of dependency: database, session, scope, connection. Destruction runs the
    // other way round.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(RegistrosReceitaTest, PropostaAcimaDoIntervaloESemAvisoQuandoNaoCabe) {
    auto& dm = fw::CriarDMComo<TVornDMRegistroEspecifico>("TVornDMPlEspReceita");
    dm.Abrir();
    dm.CDS().Insert();
    // The interval ends at 300 and the company has no revenues yet, so the proposal is 301.
    EXPECT_EQ(dm.CDS().FieldByName("CODIGORECEITA").AsInteger(), 301);
    EXPECT_EQ(dm.CDS().FieldByName("ORIGEMDADO").AsInteger(), 2);
    dm.CDS().Cancel();
    // The next code would be 10000, which does not fit a company revenue.
    Sql("UPDATE CFGPLANOPADRAO SET CONTAFINAL = 9999");
    // The tag "2" names a second instance and not a company; the selection is still company 1. The
    // new instance is opened after the update, so it meets the changed interval.
    auto& outra = fw::CriarDMComo<TVornDMRegistroEspecifico>("TVornDMPlEspReceita", nullptr, "2");
    outra.Abrir();
    outra.CDS().Insert();
    // The code is left null and no dialog appears. This is where revenues part from ratios, which
    // give one notice in the same situation.
    EXPECT_TRUE(outra.CDS().FieldByName("CODIGORECEITA").IsNull());
    EXPECT_TRUE(dialogos->Feitas().empty());
    outra.CDS().Cancel();
}

TEST_F(RegistrosReceitaTest, ExcluirReceitaPadraoLevaCopiasELinhas) {
    // Code 5 lies inside [1, 300]. The company row carries ORIGEMDADO 1, which marks it as a copy,
    // and has one line of its own, so the delete has to reach two levels below the standard
    // revenue.
    Sql("INSERT INTO PLPADRECEITA (CODIGOPADRAO, CODIGORECEITA, DESCRRECEITA, CODIGOGRURECEITA) VALUES (1, "
        "5, 'R', "
        "1)");
    Sql("INSERT INTO PLESPRECEITA (CODIGOEMPRESA, CODIGORECEITA, DESCRRECEITA, CODIGOGRURECEITA, ORIGEMDADO) "
        "VALUES "
        "(1, 5, 'R', 1, 1)");
    Sql("INSERT INTO PLESPRECEITASEQ (CODIGOEMPRESA, CODIGORECEITA, SEQ, CONTACTB, TIPOSALDO, OPERACAO) "
        "VALUES (1, 5, "
        "1, 10, 2, 1)");
    auto& dm = fw::CriarDMComo<TVornDMRegistroPadrao>("TVornDMPlPadReceita");
    dm.Abrir();
    ASSERT_TRUE(dm.CDS().Locate("CODIGORECEITA", {Variant(5)}));
    // The confirmation must be answered in advance, since Delete asks for it.
    dialogos->Responder("TVornDMPlPadReceita.ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    // No filter is needed: the tables held just the copy and its line, so zero means both are
    // gone.
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPRECEITA"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPRECEITASEQ"), 0);
}

} // namespace
} // namespace vorn
