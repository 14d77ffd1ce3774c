// The small screens beside the company chart: calculated accounts and their validation, the statement-line
// lookup's display text, the fixed-asset lookup and the menu actions of the registers.

#include "company_chart/VornDCDRE_U.h"
#include "company_chart/VornDCPlanoEspecImob_U.h"
#include "company_chart/VornDMCalcPlanoEspec_U.h"
#include "company_chart/tests/BaseConsultasPlano.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

namespace fw::teste {
namespace {

using vorn::TVornDCDRE;
using vorn::TVornDCPlanoEspecImob;
using vorn::TVornDMCalcPlanoEspec;

// Company 1 follows standard chart 1, which owns codes 1 to 99 and defines 10 = 11 and 150 = 11;
// company 2 follows no standard chart.
class CalcPlanoEspecTest : public BaseConsultasPlano {
protected:
    void SetUp() override {
        BaseConsultasPlano::SetUp();
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (1, 'P', "
            "1, 99)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
        Sql("INSERT INTO CALCPLANOPADRAO (CODIGOPADRAO, CONTACTB, CONTACTBCALC, OPERACAO) VALUES (1, 10, 11, "
            "1)");
        Sql("INSERT INTO CALCPLANOPADRAO (CODIGOPADRAO, CONTACTB, CONTACTBCALC, OPERACAO) VALUES (1, 150, "
            "11, 1)");
        // Both companies get identical accounts and calculation rows, all with operation 1.
        // Company 1 alone is tied to the standard chart, so a different outcome for the same pair
        // comes from that link.
        for (int empresa : {1, 2}) {
            Conta(empresa, 10, 2, "3.1.01", "Resultado Calculado");
            Conta(empresa, 11, 2, "3.1.02", "Receitas");
            Conta(empresa, 12, 2, "3.1.03", "Despesas");
            Conta(empresa, 150, 2, "3.1.04", "Resultado Próprio");
            // Pairs 10/11 and 150/11 repeat the rows of the standard chart, while 10/12 has no
            // counterpart there. Account 10 lies within 1 to 99 and 150 lies beyond it, which
            // gives one row for each combination the range test needs.
            const std::pair<int, int> linhas[] = {{10, 11}, {10, 12}, {150, 11}};
            for (const auto& [conta, calc] : linhas)
                Sql("INSERT INTO CALCPLANOESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBCALC, OPERACAO) VALUES "
                    "(:pE, :pC, :pCalc, 1)",
                    {Variant(empresa), Variant(conta), Variant(calc)});
        }
    }

    // Changes the operation of the row; the message of the refusal, empty when it was saved.
    std::string MudarOperacao(int empresa, int conta, int calc) {
        // The company is selected before the module opens, so that the rows it loads are those of
        // the company under test.
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        auto& dm = CriarDMComo<TVornDMCalcPlanoEspec>("TVornDMCalcPlanoEspec");
        dm.Abrir();
        auto& cds = dm.CDS();
        // Edit works on the current row, so the cursor has to be on the requested pair first. The
        // pair is needed in full because account 10 has two rows, with 11 and with 12.
        EXPECT_TRUE(cds.Locate("CONTACTB;CONTACTBCALC", {conta, calc}));
        cds.Edit();
        cds.FieldByName("OPERACAO").SetValue(2);
        // Post and Salvar share one try block, so a refusal raised at either step is returned as
        // text. Exceptions other than EnField pass through and fail the calling test.
        try {
            cds.Post();
            dm.Salvar();
            return {};
        } catch (const EnField& e) {
            // Cancel ends the pending edit, so the refused value 2 does not stay behind in the
            // dataset.
            cds.Cancel();
            EXPECT_EQ(e.Campo(), "CONTACTBCALC");
            return e.what();
        }
    }

    // Reads the table by SQL instead of asking the dataset, so a change that was posted but not
    // saved would not be mistaken for a stored one.
    std::string Operacao(int empresa, int conta, int calc) {
        return sessao.SQL()
            .PegarValorCampo("CALCPLANOESPEC", "OPERACAO",
                             "CODIGOEMPRESA = :pE AND CONTACTB = :pC AND CONTACTBCALC = :pK",
                             {Variant(empresa), Variant(conta), Variant(calc)})
            .AsString();
    }
};

TEST_F(CalcPlanoEspecTest, ContaCalculadaNaoPodeSerElaMesma) {
    auto& dm = CriarDMComo<TVornDMCalcPlanoEspec>("TVornDMCalcPlanoEspec");
    dm.Abrir();
    auto& cds = dm.CDS();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    cds.FieldByName("CONTACTB").SetValue(12);
    cds.FieldByName("CONTACTBCALC").SetValue(12);
    cds.FieldByName("OPERACAO").SetValue(1);
    try {
        // Account 12 is given as its own calculation account here. The post has to throw; reaching
        // the next line is recorded as a failure.
        cds.Post();
        ADD_FAILURE() << "a conta não pode entrar no próprio cálculo";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "CONTACTBCALC");
        EXPECT_EQ(std::string(e.what()),
                  "Conta Específica Cálculo inválida!\n\rA Conta Específica Cálculo informada "
                  "deve ser diferente da Conta Contábil!");
    }
    // Another account is accepted, also for a pair the standard chart defines elsewhere.
    cds.FieldByName("CONTACTBCALC").SetValue(11);
    // The refused row is still being edited, so replacing one field and posting again is enough.
    // Company, account and operation keep the values set before the first attempt.
    cds.Post();
    dm.Salvar();
    EXPECT_EQ(Operacao(1, 12, 11), "1");
}

TEST_F(CalcPlanoEspecTest, LinhaDoPlanoPadraoNoIntervaloDoPadraoNaoPodeSerAlterada) {
    struct Caso {
        int empresa, conta, calc;
        bool recusada;
    };
    // Refusal takes two conditions together: the pair is defined by the company's standard chart,
    // and the account lies in that chart's range. Cases two to four each break one of these: 10/12
    // is not defined, 150 is above 99, and company 2 has no chart.
    const Caso casos[] = {
        {1, 10, 11, true},   // defined by the standard chart, account inside its range
        {1, 10, 12, false},  // a pair the standard chart does not define
        {1, 150, 11, false}, // defined by the standard chart, account outside its range
        {2, 10, 11, false},  // a company without a standard chart
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.empresa, c.conta, c.calc));
        // The four cases touch four different rows, so no case sees a value changed by an earlier
        // one and each starts from operation 1.
        const auto erro = MudarOperacao(c.empresa, c.conta, c.calc);
        if (c.recusada) {
            EXPECT_EQ(
                erro,
                "Esta Conta Específica Calculada está configurada através do Plano Padrão! Não é possível "
                "alterá-la!");
            // The message alone would not show that the row was left as it was, so the stored
            // operation is read back and must still be 1.
            EXPECT_EQ(Operacao(c.empresa, c.conta, c.calc), "1");
        } else {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(Operacao(c.empresa, c.conta, c.calc), "2");
        }
    }
}

TEST_F(CalcPlanoEspecTest, ConsultaDasContasCalculadasEDaEmpresaSelecionada) {
    auto& dc = CriarDMComo<TnDMClientDataSet>("TVornDCCalcPlanoEspec");
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);
    dc.Abrir();
    // Six rows are stored, three for each company, and three come back: 10 with 11, 10 with 12 and
    // 150 with 11. A lookup that ignored the company would return six.
    EXPECT_EQ(Coluna(dc.CDS(), "CONTACTBCALC"), (Textos{"11", "12", "11"}));
    // The lookup is read-only, so even entering edit state raises an error.
    EXPECT_THROW(dc.CDS().Edit(), ENError);
}

using RegistrosPlanoEspecTest = BaseConsultasPlano;

// The description is composed of the classification, a five-character separator and the stored
// text. The separator is five blanks, or a point between two pairs of blanks for the one row with
// TIPOCLASSIFDRE 2. Both forms have the same width, so hiding the point does not shift the text
// after it.
TEST_F(RegistrosPlanoEspecTest, LinhaAnaliticaDoDREAparecemSemOPontoMasOrdenaComEle) {
    Sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE) VALUES (1, 'DRE')");
    Sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE) "
        "VALUES "
        "(1, 1, 1, '1', 'Receita Bruta', 1)");
    Sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE) "
        "VALUES "
        "(1, 2, 2, '1.01', 'Vendas  .  à vista', 1)");
    Sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE) "
        "VALUES "
        "(1, 3, 1, '1.01.1', 'Serviços', 1)");
    auto& dc = CriarDMComo<TVornDCDRE>("TVornDCDRE");
    dc.Abrir();
    auto& cds = dc.CDS();
    EXPECT_EQ(Coluna(cds, "DESCRCONTADRE"),
              (Textos{"1     Receita Bruta", "1.01  .  Vendas  .  à vista", "1.01.1     Serviços"}));
    // Only the marker is hidden; the description's own "  .  " stays.
    EXPECT_EQ(Coluna(cds, "DESCRCONTADRE", true),
              (Textos{"1     Receita Bruta", "1.01     Vendas  .  à vista", "1.01.1     Serviços"}));
    // The stored text keeps the point: the analytic line sorts before its sibling's children.
    cds.SetIndexFieldNames("CODIGODRE;DESCRCONTADRE");
    EXPECT_EQ(Coluna(cds, "CONTADRE"), (Textos{"1", "2", "3"}));
}

TEST_F(RegistrosPlanoEspecTest, ConsultaImobilizadoSoListaContasDeControlePatrimonial) {
    // The last argument decides whether an account is listed: 1 qualifies, while 2 and 0 do not.
    // Account 5 also carries 1 but belongs to company 2, so it tests the company filter by itself.
    Conta(1, 1, 1, "1.2", "Imobilizado", "1");
    Conta(1, 2, 2, "1.2.01", "Máquinas", "1");
    Conta(1, 3, 2, "1.2.02", "Gado de corte", "2");
    Conta(1, 4, 2, "1.1.01", "Caixa", "0");
    Conta(2, 5, 2, "1.2.01", "Veículos", "1");
    auto& dc = CriarDMComo<TVornDCPlanoEspecImob>("TVornDCPlanoEspecImob");
    dc.Abrir();
    auto& cds = dc.CDS();
    EXPECT_EQ(Coluna(cds, "CONTACTB"), (Textos{"1", "2"}));
    // Account 1 has type 1 and gets blanks as its separator; account 2 has type 2 and gets the
    // point, which the display text on the next line replaces with a blank.
    EXPECT_EQ(Coluna(cds, "DESCRCONTA"), (Textos{"1.2     Imobilizado", "1.2.01  .  Máquinas"}));
    EXPECT_EQ(Coluna(cds, "DESCRCONTA", true), (Textos{"1.2     Imobilizado", "1.2.01     Máquinas"}));
}

TEST_F(RegistrosPlanoEspecTest, AcoesDeMenuDosRegistros) {
    // One case pairs a class and the set of modules passed to its generator with the number of
    // actions expected. The remaining fields must hold for each action generated, not just for the
    // first.
    struct Caso {
        const char* classe;
        std::set<int> modulos;
        std::size_t quantidade;
        const char* categoria;
        const char* caption;
        bool controlaDireito;
        bool filhaDoPlano;
    };
    // The number of actions depends on the class as well as on the modules. TVornDCGruPessoa gives
    // one action for 0 and 12 but two for 1 and 12, while TVornDMPlanoEspecDescr gives one for
    // three modules. TVornDCDRE gives none for module 7, so the empty texts in that case are not
    // compared.
    const Caso casos[] = {
        {"TVornDMCalcPlanoEspec",
         {4},
         1,
         "01 Cadastros\\02 Plano de Contas Específico",
         "Contas Calculadas Plano Específico",
         true,
         true},
        {"TVornDCCalcPlanoEspec",
         {12},
         1,
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
         "Contas Calculadas Plano Específico",
         false,
         false},
        {"TVornDCPlanoEspecImob",
         {1},
         1,
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
         "Plano de Contas Específico",
         false,
         false},
        {"TVornDMPlanoEspecDescr", {1, 4, 12}, 1, "", "Descrições", true, true},
        {"TVornDCGruPessoa",
         {0, 12},
         1,
         "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
         "Grupo de Clientes/Fornecedores",
         false,
         false},
        {"TVornDCGruPessoa",
         {1, 12},
         2,
         "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
         "Grupo de Clientes/Fornecedores",
         false,
         false},
        {"TVornDCCfgDRE",
         {4},
         1,
         "01 Cadastros\\00 Consultas",
         "Configuração Demonstração Contábil",
         false,
         false},
        {"TVornDCDRE",
         {1},
         1,
         "01 Cadastros\\09 Demonstrações Contábeis\\02 DRE / DOAR\\00 Consultas",
         "Plano Demonstrações Contábeis",
         false,
         false},
        {"TVornDCDRE", {7}, 0, "", "", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        // The generator is reached through the registered descriptor, so the test creates no
        // instance of the module and opens no data.
        const auto* descritor = AcharClasse(c.classe);
        ASSERT_NE(descritor, nullptr);
        ListaAcoes acoes;
        descritor->gerarPrincAction(acoes, c.modulos);
        ASSERT_EQ(acoes.size(), c.quantidade);
        for (const auto& acao : acoes) {
            EXPECT_EQ(acao.nome, std::string("act") + c.classe);
            EXPECT_EQ(acao.categoria, c.categoria);
            EXPECT_EQ(acao.caption, c.caption);
            EXPECT_EQ(acao.controlaDireito, c.controlaDireito);
            // A child action points to its parent by the hash of the parent's name, formed like
            // the names above from "act" and the class name. An action with no parent carries 0.
            EXPECT_EQ(acao.hashPai, c.filhaDoPlano ? TnActionList::GetHashComp("actTVornDMPlanoEspec") : 0u);
        }
    }
}

TEST_F(RegistrosPlanoEspecTest, ConsultasDeDemonstracaoEGrupoAbremSemSelecao) {
    Sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE) VALUES (2, 'DOAR')");
    Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (3, 'Geral')");
    // Removing the company shows that these lookups do not depend on it. The rows inserted above
    // for statements and groups carry no company either.
    sessao.Selecao().DeletarParam("CodigoEmpresa");
    for (const char* classe : {"TVornDCCfgDRE", "TVornDCGruPessoa"}) {
        SCOPED_TRACE(classe);
        auto& dc = CriarDMComo<TnDMClientDataSet>(classe);
        EXPECT_EQ(dc.PegarTipoObjeto(), 2);
        dc.Abrir();
        EXPECT_EQ(dc.CDS().RecordCount(), 1);
    }
    // This module is created but not opened, so its object type is checked without loading rows.
    auto& descr = CriarDMComo<TnDMClientDataSet>("TVornDMPlanoEspecDescr");
    EXPECT_EQ(descr.PegarTipoObjeto(), 1);
}

} // namespace
} // namespace fw::teste
