// The components of the standard chart's calculated accounts: an account is never its own component, a
// component appears once per calculated account, and it is added or subtracted. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMCalcPlanoPadrao_U.h"
#include "framework/base/Hash.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

class CalcPlanoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::GarantirEsquema(con, {*fw::RegistroEsquema::Instancia().Achar("CALCPLANOPADRAO")});
        dm.Abrir();
    }

    void Inserir(std::int64_t conta, std::int64_t calc, int operacao) {
        cds().Append();
        cds().FieldByName("CODIGOPADRAO").SetValue(1);
        cds().FieldByName("CONTACTB").SetValue(Variant(conta));
        cds().FieldByName("CONTACTBCALC").SetValue(Variant(calc));
        cds().FieldByName("OPERACAO").SetValue(operacao);
        cds().Post();
    }

    Textos NoBanco(std::string_view sql) {
        Textos r;
        auto rs = banco.Conectar()->ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }

    fw::TnClientDataSet& cds() { return dm.CDS(); }

    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dono = fw::CriarDMNovo("VornDMCalcPlanoPadrao");
    fw::TnDMClientDataSet& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
};

TEST_F(CalcPlanoPadraoTest, ContaNaoECompontenteDeSiMesma) {
    try {
        Inserir(50, 50, 1);
        ADD_FAILURE() << "a conta não compõe a si mesma";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "CONTACTBCALC");
        EXPECT_EQ(std::string(e.what()),
                  "Conta Padrão Cálculo inválida!\n\rA Conta Padrão Cálculo informada deve "
                  "ser diferente da Conta Padrão!");
    }
    cds().Cancel();
    EXPECT_EQ(cds().ChangeCount(), 0);
}

TEST_F(CalcPlanoPadraoTest, ComponenteUmaVezPorContaCalculadaSomandoOuDiminuindo) {
    Inserir(50, 10, 1);
    Inserir(50, 11, 2);
    // The same component under another calculated account.
    Inserir(51, 10, 2);
    dm.Salvar();
    EXPECT_EQ(NoBanco("SELECT CONTACTB || '/' || CONTACTBCALC || '/' || OPERACAO FROM CALCPLANOPADRAO "
                      "ORDER BY CONTACTB, CONTACTBCALC"),
              (Textos{"50/10/1", "50/11/2", "51/10/2"}));

    // Neither add nor subtract.
    cds().Append();
    EXPECT_THROW(cds().FieldByName("OPERACAO").SetValue(3), fw::EnField);
    cds().Cancel();

    Inserir(50, 10, 2);
    try {
        dm.Salvar();
        ADD_FAILURE() << "componente repetido";
    } catch (const fw::EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), fw::TipoErroBanco::ChaveDuplicada);
    }
    cds().CancelUpdates();
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM CALCPLANOPADRAO"), Textos{"3"});
}

TEST_F(CalcPlanoPadraoTest, ConsultaEMenus) {
    auto dc = fw::CriarDMNovo("VornDCCalcPlanoPadrao");
    auto& consulta = dynamic_cast<fw::TnDMClientDataSet&>(*dc);
    EXPECT_EQ(consulta.PegarTipoObjeto(), 2);
    EXPECT_EQ(consulta.ChavePrimaria(), "CODIGOPADRAO;CONTACTB;CONTACTBCALC");
    EXPECT_EQ(dm.ChavePrimaria(), "CODIGOPADRAO;CONTACTB;CONTACTBCALC");
    EXPECT_FALSE(cds().FieldByName("CODIGOPADRAO").Visible());
    EXPECT_FALSE(cds().FieldByName("CONTACTB").Visible());
    EXPECT_EQ(cds().FieldByName("CONTACTBCALC").DisplayLabel(), "Conta Padrão - Cálculo");

    fw::ListaAcoes acoes;
    for (const char* classe : {"TVornDMCalcPlanoPadrao", "TVornDCCalcPlanoPadrao"})
        fw::AcharClasse(classe)->gerarPrincAction(acoes, {1});
    ASSERT_EQ(acoes.size(), 2u);
    EXPECT_EQ(acoes[0].nome, "actTVornDMCalcPlanoPadrao");
    EXPECT_EQ(acoes[0].categoria, "01 Cadastros\\01 Plano de Contas Padrão");
    EXPECT_EQ(acoes[0].caption, "Contas Calculadas Plano Padrão");
    EXPECT_EQ(acoes[0].ordem, 55);
    EXPECT_EQ(acoes[0].hashPai, fw::GetHashComp("actTVornDMPlanoPadrao"));
    EXPECT_FALSE(acoes[0].criarMenu);
    EXPECT_TRUE(acoes[0].controlaDireito);
    EXPECT_EQ(acoes[1].nome, "actTVornDCCalcPlanoPadrao");
    EXPECT_EQ(acoes[1].categoria, "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas");
    EXPECT_EQ(acoes[1].hashPai, 0u);
    EXPECT_FALSE(acoes[1].criarMenu);
    EXPECT_FALSE(acoes[1].controlaDireito);
}

} // namespace
} // namespace vorn
