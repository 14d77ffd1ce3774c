// The entry's satellite screens over a real database: the Q100 record's bank-account rule and its refusals,
// the fiscal/corporate relation's entry types, and the late-entry and origin lookups.

#include "entries/journal/MensagensSatelitesLancamento.h"
#include "entries/journal/VornDMLctoCtbQ100_U.h"
#include "entries/journal/VornDMRelacLctoCtbIFRS_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnFraCtrlLink.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::EsperarErroCampo;
using Textos = std::vector<std::string>;

class SatelitesLancamentoTest : public ::testing::Test {
protected:
    static constexpr int kEmpresa = 1;

    void SetUp() override {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(kEmpresa));
        // Entries 1 fiscal, 2 corporate, 3 normal of company 1; entry 1 of company 2 is corporate.
        for (const char* sql :
             {"INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, TIPOLANCAMENTO) VALUES (1, 1, 'LF')",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, TIPOLANCAMENTO) VALUES (1, 2, 'LS')",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, TIPOLANCAMENTO) VALUES (1, 3, 'LN')",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, TIPOLANCAMENTO) VALUES (2, 4, 'LS')",
              "INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Banco Rural')",
              "INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, CODIGOEMPRESA) VALUES (10, 1, 1)",
              "INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, CODIGOEMPRESA) VALUES (20, 1, 2)",
              "INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (30, 1)",
              "INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL) VALUES (1, 'Fazenda Boa Vista')",
              "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (5, 'Fornecedor')"})
            con.ExecuteDirect(sql);
    }

    template <class T> T& Tela(const char* classe) {
        auto& dm = dynamic_cast<T&>(fw::CriarDM(classe));
        dm.Abrir();
        return dm;
    }

    static Textos Coluna(fw::TnClientDataSet& ds, const char* campo) {
        Textos t;
        for (ds.First(); !ds.Eof(); ds.Next())
            t.push_back(ds.FieldByName(campo).AsString());
        return t;
    }

    int Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt(); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

void PreencherQ100(fw::TnClientDataSet& ds, int chave, const char* origem) {
    ds.FieldByName("CHAVELCTOCTB").SetValue(Variant(chave));
    ds.FieldByName("CODIGOIMOVEL").SetValue(Variant(1));
    ds.FieldByName("ORIGEMRECURSO").SetValue(Variant(origem));
    ds.FieldByName("TIPODOCUMENTO").SetValue(Variant(1));
    ds.FieldByName("TIPOLANCAMENTO").SetValue(Variant(1));
    ds.FieldByName("CODIGOPESSOA").SetValue(Variant(5));
}

// Money from a bank account asks for the account; any other origin clears it and disables the field.
TEST_F(SatelitesLancamentoTest, Q100ContaBancariaSoComOrigem111) {
    auto& dm = Tela<TVornDMLctoCtbQ100>("TVornDMLctoCtbQ100");
    auto& ds = dm.CDS();
    auto& conta = ds.FieldByName("CODIGOCONTABANCARIA");
    ds.Insert();
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), kEmpresa);
    PreencherQ100(ds, 1, TVornDMLctoCtbQ100::kOrigemContaBancaria);
    EXPECT_TRUE(conta.Required());
    EXPECT_FALSE(conta.ReadOnly());
    EsperarErroCampo([&] { ds.Post(); }, "CODIGOCONTABANCARIA", msg::ContaBancariaQ100Obrigatoria);
    conta.SetValue(Variant(10));
    // Cash: the account typed goes and the field is closed.
    ds.FieldByName("ORIGEMRECURSO").SetValue(Variant("000"));
    EXPECT_TRUE(conta.IsNull());
    EXPECT_FALSE(conta.Required());
    EXPECT_TRUE(conta.ReadOnly());
    ds.FieldByName("ORIGEMRECURSO").SetValue(Variant("111"));
    conta.SetValue(Variant(10));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CHAVELCTOCTB = 1 AND CODIGOCONTABANCARIA = 10"),
              1);

    // An existing row opens with the field as its origin says.
    ds.First();
    ds.Edit();
    EXPECT_TRUE(conta.Required());
    ds.FieldByName("ORIGEMRECURSO").SetValue(Variant("999"));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOCONTABANCARIA IS NULL"), 1);
}

TEST_F(SatelitesLancamentoTest, Q100Recusas) {
    struct Caso {
        const char* nome;
        int chave;
        int conta;
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"lançamento de outra empresa", 4, 10, "CHAVELCTOCTB", msg::LctoQ100Inexistente},
        {"lançamento inexistente", 99, 10, "CHAVELCTOCTB", msg::LctoQ100Inexistente},
        {"conta de outra empresa", 1, 20, "CODIGOCONTABANCARIA", msg::ContaBancariaQ100OutraEmpresa},
    };
    auto& dm = Tela<TVornDMLctoCtbQ100>("TVornDMLctoCtbQ100");
    auto& ds = dm.CDS();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ds.Insert();
        PreencherQ100(ds, caso.chave, "111");
        ds.FieldByName("CODIGOCONTABANCARIA").SetValue(Variant(caso.conta));
        EsperarErroCampo([&] { ds.Post(); }, caso.campo, caso.mensagem);
        ds.Cancel();
    }
    // An account of no company serves every company.
    ds.Insert();
    PreencherQ100(ds, 1, "111");
    ds.FieldByName("CODIGOCONTABANCARIA").SetValue(Variant(30));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 1);
    EXPECT_EQ(dm.FiltroContaBancaria(), "(CODIGOEMPRESA = 1) or (CODIGOEMPRESA is null)");
}

// Each key names an entry of the company of its own type; one corporate entry per fiscal entry.
TEST_F(SatelitesLancamentoTest, RelacaoIFRSExigeOTipoDeCadaLancamento) {
    struct Caso {
        const char* nome;
        int fiscal;
        int societario;
        const char* campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"fiscal normal", 3, 2, "CHAVELCTOCTBFIS", msg::LctoFiscalInvalido},
        {"societário fiscal", 1, 1, "CHAVELCTOCTBSOC", msg::LctoSocietarioInvalido},
        {"societário de outra empresa", 1, 4, "CHAVELCTOCTBSOC", msg::LctoSocietarioInvalido},
    };
    auto& dm = Tela<TVornDMRelacLctoCtbIFRS>("TVornDMRelacLctoCtbIFRS");
    auto& ds = dm.CDS();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ds.Insert();
        ds.FieldByName("CHAVELCTOCTBFIS").SetValue(Variant(caso.fiscal));
        ds.FieldByName("CHAVELCTOCTBSOC").SetValue(Variant(caso.societario));
        EsperarErroCampo([&] { ds.Post(); }, caso.campo, caso.mensagem);
        ds.Cancel();
    }
    ds.Insert();
    ds.FieldByName("CHAVELCTOCTBFIS").SetValue(Variant(1));
    ds.FieldByName("CHAVELCTOCTBSOC").SetValue(Variant(2));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM RELACLCTOCTBIFRS WHERE CHAVELCTOCTBFIS = 1 AND CHAVELCTOCTBSOC = 2"), 1);

    // A second relation of the same fiscal entry is refused by the key.
    auto& outra = Tela<TVornDMRelacLctoCtbIFRS>("TVornDMRelacLctoCtbIFRS");
    auto& ds2 = outra.CDS();
    ds2.Append();
    ds2.FieldByName("CHAVELCTOCTBFIS").SetValue(Variant(1));
    ds2.FieldByName("CHAVELCTOCTBSOC").SetValue(Variant(2));
    EXPECT_THROW(
        {
            ds2.Post();
            outra.Salvar();
        },
        fw::ENError);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACLCTOCTBIFRS"), 1);
}

// The desktop screen's entry lookups add the type to the lookup's own condition.
TEST_F(SatelitesLancamentoTest, RelacaoIFRSFiltraAConsultaDeCadaChave) {
    auto& dm = Tela<TVornDMRelacLctoCtbIFRS>("TVornDMRelacLctoCtbIFRS");
    auto& form = dynamic_cast<fw::TnFrmCadastro&>(fw::ShowForm(dm));
    auto* fiscal = dynamic_cast<fw::TnFraCtrlLink*>(form.Editor("CHAVELCTOCTBSOC"));
    ASSERT_NE(fiscal, nullptr);
    EXPECT_EQ(fiscal->ClasseConsulta(), "VornDCLctoCtb");
    EXPECT_EQ(fiscal->Filtro(), "(TIPOLANCAMENTO = 'LS')");
    EXPECT_EQ(fiscal->Filtro("CODIGOEMPRESA = 1"), "(CODIGOEMPRESA = 1) and (TIPOLANCAMENTO = 'LS')");
    EXPECT_EQ(TVornDMRelacLctoCtbIFRS::FiltroTipoLancamento("CHAVELCTOCTBFIS"), "TIPOLANCAMENTO = 'LF'");
    EXPECT_EQ(TVornDMRelacLctoCtbIFRS::FiltroTipoLancamento("CODIGOEMPRESA"), "");
}

TEST_F(SatelitesLancamentoTest, ConsultasDeDataExtemporaneaEOrigem) {
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBEXTEMP (CODIGOEMPRESA, CHAVELCTOCTB, DATAEXTEMP) VALUES (1, 3, '2023-05-10')");
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBEXTEMP (CODIGOEMPRESA, CHAVELCTOCTB, DATAEXTEMP) VALUES (1, 1, '2023-02-01')");
    auto& extemp = Tela<fw::TnDMClientDataSet>("TVornDCLctoCtbExtemp");
    EXPECT_EQ(extemp.PegarTipoObjeto(), 2);
    EXPECT_EQ(Coluna(extemp.CDS(), "CHAVELCTOCTB"), (Textos{"1", "3"}));
    extemp.CDS().First();
    EXPECT_EQ(extemp.CDS().FieldByName("DATAEXTEMP").DisplayText(), "01/02/2023");

    // Two origins of their own in place of the system's.
    con.ExecuteDirect("DELETE FROM ORIGEMLCTOCTB");
    con.ExecuteDirect(
        "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('FP', 'Folha')");
    con.ExecuteDirect(
        "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('CB', 'Contábil')");
    auto& origem = Tela<fw::TnDMClientDataSet>("TVornDCOrigemLctoCtb");
    EXPECT_EQ(Coluna(origem.CDS(), "CODIGOORIGLCTOCTB"), (Textos{"CB", "FP"}));
    origem.CDS().SetIndexName("Descrição");
    EXPECT_EQ(Coluna(origem.CDS(), "DESCRORIGLCTOCTB"), (Textos{"Contábil", "Folha"}));
}

// One action per module set that serves it, in the menu of that module.
TEST_F(SatelitesLancamentoTest, AcoesDaConsultaDeOrigemPorModulo) {
    struct Caso {
        std::set<int> modulos;
        Textos categorias;
    };
    const Caso casos[] = {
        {{4}, {"01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade"}},
        {{1, 8}, {"01 Cadastros\\00 Consultas", "01 Cadastros\\00 Consultas\\05 Contabilidade"}},
        {{11}, {}},
    };
    for (const auto& caso : casos) {
        fw::ListaAcoes acoes;
        fw::AcharClasse("TVornDCOrigemLctoCtb")->gerarPrincAction(acoes, caso.modulos);
        Textos categorias;
        for (const auto& acao : acoes) {
            categorias.push_back(acao.categoria);
            EXPECT_EQ(acao.caption, "Origem de Lançamento");
            EXPECT_EQ(acao.nome, "actTVornDCOrigemLctoCtb");
            EXPECT_FALSE(acao.controlaDireito);
        }
        EXPECT_EQ(categorias, caso.categorias);
    }
}

} // namespace
} // namespace vorn
