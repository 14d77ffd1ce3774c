// Relating an IFRS company's fiscal entries to its corporate ones in bulk: the filter, the grid's
// operations, the save of the differences and the corporate key checked against the database.

#include "core/statements/ifrs/VornDPRelacionarLctoFiscalSocietario_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <iostream>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Company 1: fiscal entries 1-4 and 7 (4 without a standard history), corporate entries 5 and 6; fiscal 1 is
// related to 5. Company 2 has a corporate entry 8. Accounts: synthetic 1 ("1") over 11 and 12, 2 analytic.
class RelacionarLctoFiscalSocietarioTest : public ::testing::Test {
protected:
    // Entry 1 moves account 11 and entry 2 account 12, the two children of synthetic account 1,
    // while entries 3, 4 and 7 stay on account 2. The filter cases depend on this spread, and on
    // entry 4 using history 9, which HISTORICOCTB does not have.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'E1'), (2, 'E2')");
        Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda'), (2, 'Ajuste')");
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(1, 1, 1, "
            "'1', 'Ativo'), (1, 11, 2, '1.1', 'Caixa'), (1, 12, 2, '1.2', 'Bancos'), (1, 2, 2, '2', "
            "'Passivo')");
        Lancamento(1, 1, "LF", 11, 2, "100.00", 1, "nota 1");
        Lancamento(1, 2, "LF", 2, 12, "200.00", 1, "nota 2");
        Lancamento(1, 3, "LF", 2, 2, "300.00", 2, "nota");
        Lancamento(1, 4, "LF", 2, 2, "400.00", 9, "");
        Lancamento(1, 5, "LS", 11, 2, "100.00", 1, "");
        Lancamento(1, 6, "LS", 2, 12, "200.00", 1, "");
        Lancamento(1, 7, "LF", 2, 2, "50.00", 2, "nota 1 extra");
        Lancamento(2, 8, "LS", 2, 2, "10.00", 1, "");
        Sql("INSERT INTO RELACLCTOCTBIFRS (CODIGOEMPRESA, CHAVELCTOCTBFIS, CHAVELCTOCTBSOC) VALUES (1, 1, "
            "5)");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // The key also serves as the day of January 2025 and as the transaction number: entry 3 is
    // dated 03/01/2025 with transaction 3. Filters by date, key or transaction can therefore be
    // checked by keys alone, and a new key must be a valid day, 1 to 31.
    void Lancamento(int empresa, int chave, const char* tipo, int deb, int cred, const char* valor, int hist,
                    const char* complemento) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, TRANSCTB) VALUES "
            "(:pEmpresa, :pChave, 1, :pData, :pDeb, :pCred, :pValor, :pTipo, :pHist, :pCompl, :pTrans)",
            {empresa, chave, Data(2025, 1, chave), deb, cred, fw::Decimal::Parse(valor), tipo, hist,
             std::string(complemento), chave});
    }
    // Gives the stored relations as "fiscal>corporate" pairs in fiscal order, such as "2>6,3>5".
    // It reads the table, so unsaved grid edits do not show.
    std::string Relacoes() {
        std::string r;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT CHAVELCTOCTBFIS, CHAVELCTOCTBSOC FROM RELACLCTOCTBIFRS ORDER BY CHAVELCTOCTBFIS");
        for (const auto& l : rs->Linhas())
            r += fmt::format("{}{}>{}", r.empty() ? "" : ",", l[0].AsString(), l[1].AsString());
        return r;
    }
    // Loads the grid the way a user would: parameters cleared, so nothing from an earlier run
    // filters this one, then company 1 placed ahead of the case's own texts, then the execution
    // that fills the dataset.
    TVornDPRelacionarLctoFiscalSocietario&
    Processo(std::vector<std::pair<std::string, std::string>> filtro = {}) {
        auto& p =
            fw::CriarDMComo<TVornDPRelacionarLctoFiscalSocietario>("TVornDPRelacionarLctoFiscalSocietario");
        p.LimparParamsINI();
        filtro.insert(filtro.begin(), {"pCodigoEmpresa", "1"});
        p.AplicarTextos(filtro);
        p.Executar();
        return p;
    }
    // Lists the grid's rows, unsaved edits included, as "1>5" when related and as the bare key
    // when the corporate key is null. It leaves the cursor at the end, so callers locate a row
    // again before reading it.
    static std::string Chaves(TVornDPRelacionarLctoFiscalSocietario& p) {
        std::string r;
        auto& ds = p.Dataset();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto& soc = ds.FieldByName("ChaveLctoCtbSocietario");
            r += (r.empty() ? "" : ",") + ds.FieldByName("ChaveLctoCtb").AsString() +
                 (soc.IsNull() ? std::string() : ">" + soc.AsString());
        }
        return r;
    }
    // Types a corporate key into the row of a fiscal entry, or clears it when none is given. The
    // assertion inside needs a void function and leaves only this helper when it fails, so the
    // calling test goes on.
    static void Digitar(TVornDPRelacionarLctoFiscalSocietario& p, int fiscal, std::optional<int> societario) {
        auto& ds = p.Dataset();
        ASSERT_TRUE(ds.Locate("ChaveLctoCtb", {Variant(fiscal)}));
        ds.Edit();
        ds.FieldByName("ChaveLctoCtbSocietario").SetValue(societario ? Variant(*societario) : Variant());
        ds.Post();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(RelacionarLctoFiscalSocietarioTest, FiltrosDosLancamentosFiscais) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> filtro;
        const char* chaves;
    };
    // Account 1 is synthetic and reaches entries 1 and 2 through their debit and credit accounts
    // 11 and 12. Limits are inclusive: 150,00 to 300.00 keeps 200 and 300, and either decimal sign
    // is read. The complement must be equal, so "nota 1" leaves out entry 7 with "nota 1 extra".
    // An unknown account gives no rows and no error.
    const std::vector<Caso> casos{
        {"todos, também sem histórico padrão", {}, "1>5,2,3,4,7"},
        {"conta sintética pelo débito ou crédito", {{"pContaCtb", "1"}}, "1>5,2"},
        {"conta analítica", {{"pContaCtb", "12"}}, "2"},
        {"conta fora do plano", {{"pContaCtb", "99"}}, ""},
        {"datas", {{"pDataInicial", "02/01/2025"}, {"pDataFinal", "03/01/2025"}}, "2,3"},
        {"valores", {{"pValorMin", "150,00"}, {"pValorMax", "300.00"}}, "2,3"},
        {"chaves e transações", {{"pChaveInicial", "2"}, {"pTransCtbFinal", "3"}}, "2,3"},
        {"complemento por igualdade", {{"pComplementoHist", "nota 1"}}, "1>5"},
        {"históricos", {{"pCodigoHistCtb", "2"}}, "3,7"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& p = Processo(c.filtro);
        EXPECT_EQ(Chaves(p), c.chaves);
    }
    // Entry 4 has neither a known history nor a complement; its row must still come, with an empty
    // text.
    auto& p = Processo({{"pChaveInicial", "4"}, {"pChaveFinal", "4"}});
    EXPECT_EQ(p.Dataset().FieldByName("Historico").AsString(), "") << "sem histórico padrão";
    // Only entry 1 has a key up to 1. Its text is the standard history "Venda" and the complement
    // "nota 1" joined by a blank.
    auto& q = Processo({{"pChaveFinal", "1"}});
    EXPECT_EQ(q.Dataset().FieldByName("Historico").AsString(), "Venda nota 1");
    EXPECT_EQ(q.Dataset().FieldByName("CodigoEmpresa").AsInteger(), 1) << "empresa do filtro";
    EXPECT_EQ(q.Dataset().FieldByName("Valor").AsDecimal(), fw::Decimal::Parse("100.00"));
}

TEST_F(RelacionarLctoFiscalSocietarioTest, IncluiAlteraEExcluiPelaGrade) {
    auto& p = Processo();
    p.Gravar();
    EXPECT_EQ(Relacoes(), "1>5") << "sem edição nada acontece";
    // Clearing a loaded relation marks the row 3, and filling an empty one marks it 1. Entry 3
    // takes the corporate entry 5 that entry 1 gives up in the same save.
    Digitar(p, 1, std::nullopt);
    Digitar(p, 2, 6);
    Digitar(p, 3, 5);
    // Key 7 is a fiscal entry that a save would refuse, yet typing it raises nothing. Clearing it
    // again brings the row back to its loaded value, so its mark returns to 0.
    Digitar(p, 7, 7);
    Digitar(p, 7, std::nullopt);
    auto& ds = p.Dataset();
    ASSERT_TRUE(ds.Locate("ChaveLctoCtb", {Variant(1)}));
    EXPECT_EQ(ds.FieldByName("Operacao").AsInteger(), 3);
    ASSERT_TRUE(ds.Locate("ChaveLctoCtb", {Variant(2)}));
    EXPECT_EQ(ds.FieldByName("Operacao").AsInteger(), 1);
    ASSERT_TRUE(ds.Locate("ChaveLctoCtb", {Variant(7)}));
    EXPECT_EQ(ds.FieldByName("Operacao").AsInteger(), 0) << "de volta ao carregado";
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
    p.Gravar();
    EXPECT_EQ(Relacoes(), "2>6,3>5");
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");
    EXPECT_EQ(Chaves(p), "1,2>6,3>5,4,7") << "recarregada";
    // Entry 2 already has a stored relation, so this is a change from 6 to 5. Entry 3 keeps 5 as
    // well: one corporate entry may serve several fiscal ones.
    Digitar(p, 2, 5);
    p.Gravar();
    EXPECT_EQ(Relacoes(), "2>5,3>5") << "alteração";
}

TEST_F(RelacionarLctoFiscalSocietarioTest, ChaveSocietariaConferidaNoBanco) {
    for (const int chave : {7, 8, 99}) { // fiscal, another company's, none
        SCOPED_TRACE(chave);
        auto& p = Processo();
        // This edit is valid and comes ahead of the refused one, so the unchanged table below
        // proves that the save is all or nothing.
        Digitar(p, 2, 6);
        Digitar(p, 3, chave);
        try {
            p.Gravar();
            // Without this line a save that raises nothing would skip the message check and go
            // unnoticed here.
            ADD_FAILURE() << "gravou";
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find(
                          fmt::format("O lançamento {} não é um lançamento societário", chave)),
                      std::string::npos)
                << e.what();
        }
        // After the refusal the grid keeps both edits and the changed flag, so the key can be
        // corrected and saved again.
        EXPECT_EQ(Relacoes(), "1>5") << "nada gravado";
        EXPECT_EQ(Chaves(p), fmt::format("1>5,2>6,3>{},4,7", chave)) << "as edições ficam";
        EXPECT_TRUE(p.pTeveAlteracao());
    }
}

// The demo relates an IFRS company's fiscal entries to its corporate ones in date order, as far as both
// last, and gives the other company a declaration; a second run keeps what the first wrote.
TEST_F(RelacionarLctoFiscalSocietarioTest, DemonstracaoRelacionaEDeclara) {
    // The fixture's own relation goes first, so that the pairs checked below come from the demo.
    Sql("DELETE FROM RELACLCTOCTBIFRS");
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1), (2)");
    // Both companies are configured for accounting, but only company 1 has an IFRS option; company
    // 2 is the one that gets the declaration.
    Sql("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, QTDMESSICLOOPER, CTRLAATIVIDADE, "
        "CTRLAATIVBIOLOGICO) "
        "VALUES (1, '2025-01-01', 12, '0', '0')");
    for (int vez = 0; vez < 2; ++vez)
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Relação fiscal/societária e declarações")
                demo.preencher(con, fw::OpcoesDemo{}, std::cout);
    // In date order the fiscal entries are 1, 2, 3, 4, 7 and the corporate ones 5, 6, so two pairs
    // form and 3, 4 and 7 stay unrelated.
    EXPECT_EQ(Relacoes(), "1>5,2>6");
    auto& p = Processo();
    EXPECT_EQ(p.Dataset().RecordCount(), 5);
    const auto declaracoes = fw::ExecutarSQL(
        con,
        "SELECT CODIGOEMPRESA, SEQDECLARACAO, DESCRDECLARACAO, DETALHEDECLARACAO FROM DECLARACAONBCTG1002");
    ASSERT_EQ(declaracoes->RecordCount(), 1U);
    EXPECT_EQ(declaracoes->Valor(0, 0).AsInt(), 2);
    EXPECT_NE(declaracoes->Valor(0, 3).AsString().find("@var(ctbEMP;3)"), std::string::npos);
}

} // namespace
} // namespace vorn
