// Typing the rows of a transaction on the entry screen over a real database (SQLite and, with VORN_TEST_DB,
// PostgreSQL): new rows join the open transaction, it closes when its debits equal its credits, a complete
// row with a difference asks, a cancel ends it, and re-dating a row offers to move its transaction.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

struct LinhaTransacaoTest {
    std::optional<int> deb;
    std::optional<int> cred;
    const char* valor;
};

// Company 1 keeps SPED books from 2024 on; company 2 neither keeps them nor adopts IFRS.
class LctoCtbTransacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA IN (1, 2)");
        for (int empresa : {1, 2}) {
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                "VALUES (:e, '2024-01-01', '2024-12-31')",
                {empresa});
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (:e, 10, 2, '1.01', 'Caixa'), (:e, 20, 2, '2.01', "
                                  "'Fornecedores'), (:e, 30, 2, '2.02', 'Impostos')",
                                  {empresa});
        }
        Selecionar(1);
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Revogar("DireitoControleDataLctosTransacao");
    }

    void Selecionar(int empresa) {
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(empresa));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    TVornDMLctoCtb& Abrir() {
        modulo_ = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& dm = dynamic_cast<TVornDMLctoCtb&>(*modulo_);
        dm.Abrir();
        return dm;
    }

    // Types a new row (the number it was given on insert is left as it came) and posts it.
    static void Digitar(TVornDMLctoCtb& dm, const LinhaTransacaoTest& linha, bool salvar) {
        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        if (linha.deb) ds.FieldByName("CONTACTBDEB").SetValue(Variant(*linha.deb));
        if (linha.cred) ds.FieldByName("CONTACTBCRED").SetValue(Variant(*linha.cred));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal::Parse(linha.valor)));
        ds.Post();
        if (salvar) dm.Salvar();
    }

    // The transaction numbers of the company's saved rows, in key order (0 for none).
    std::vector<std::int64_t> Transacoes(int empresa) {
        std::vector<std::int64_t> numeros;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e ORDER BY CHAVELCTOCTB", {empresa});
        for (const auto& r : rs->Linhas())
            numeros.push_back(r[0].IsNull() ? 0 : r[0].AsInt64());
        return numeros;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM modulo_;
};

TEST_F(LctoCtbTransacaoTest, ThreeTypedRowsShareOneNumberAndCloseWhenBalanced) {
    struct Caso {
        const char* nome;
        LinhaTransacaoTest terceira;
        int resposta; // to the question on closing with a difference; -1: not asked
        bool aberta;
    };
    const std::vector<Caso> casos{
        {"the third credit balances it: closed without a question", {std::nullopt, 30, "20.00"}, -1, false},
        {"a complete third row leaves a difference, the user closes", {10, 30, "5.00"}, 0, false},
        {"a complete third row leaves a difference, the user keeps it", {10, 30, "5.00"}, 1, true},
    };
    for (const auto& caso : casos) {
        // Saved after each row, or all together at the end: pending rows count as written.
        for (const bool salvarCadaLinha : {true, false}) {
            SCOPED_TRACE(std::string(caso.nome) +
                         (salvarCadaLinha ? ", saved per row" : ", saved at the end"));
            con.ExecuteDirect("DELETE FROM LCTOCTB");
            if (caso.resposta >= 0) dialogos_->Responder("EncerrarTransacaoComDiferenca", caso.resposta);
            const auto feitas = dialogos_->Feitas().size();
            auto& dm = Abrir();

            Digitar(dm, {10, std::nullopt, "30.00"}, salvarCadaLinha);
            const auto numero = dm.TransacaoAtual();
            EXPECT_GT(numero, 0);
            Digitar(dm, {std::nullopt, 20, "10.00"}, salvarCadaLinha);
            EXPECT_EQ(dm.TransacaoAtual(), numero) << "still a difference of 20";
            Digitar(dm, caso.terceira, salvarCadaLinha);
            if (!salvarCadaLinha) dm.Salvar();

            EXPECT_EQ(Transacoes(1), (std::vector<std::int64_t>{numero, numero, numero}));
            EXPECT_EQ(dm.TransacaoAtual(), caso.aberta ? numero : 0);
            EXPECT_EQ(dm.OldTransDate(), caso.aberta ? Data(2024, 3, 10) : Data());
            EXPECT_EQ(dialogos_->Feitas().size() - feitas, caso.resposta >= 0 ? 1u : 0u);
            // The next row continues the open transaction or starts without a number.
            dm.CDS().Append();
            const auto& trans = dm.CDS().FieldByName("TRANSCTB");
            EXPECT_EQ(trans.IsNull() ? 0 : trans.AsInt64(), caso.aberta ? numero : 0);
            dm.CDS().Cancel();
        }
    }
}

TEST_F(LctoCtbTransacaoTest, ACancelEndsTheTransactionSilently) {
    auto& dm = Abrir();
    Digitar(dm, {10, std::nullopt, "30.00"}, true);
    const auto numero = dm.TransacaoAtual();
    ASSERT_GT(numero, 0);
    dm.CDS().Append();
    EXPECT_EQ(dm.CDS().FieldByName("TRANSCTB").AsInt64(), numero);
    const auto feitas = dialogos_->Feitas().size();

    dm.CDS().Cancel();

    EXPECT_EQ(dm.TransacaoAtual(), 0);
    EXPECT_EQ(dialogos_->Feitas().size(), feitas);
    Digitar(dm, {std::nullopt, 20, "30.00"}, true);
    const auto transacoes = Transacoes(1);
    ASSERT_EQ(transacoes.size(), 2u);
    EXPECT_GT(transacoes[1], numero) << "a new number";
}

TEST_F(LctoCtbTransacaoTest, ACompanyWithoutSpedOrIfrsGetsNoNumberAndNoQuestion) {
    Selecionar(2);
    auto& dm = Abrir();
    for (const auto& linha :
         {LinhaTransacaoTest{10, std::nullopt, "30.00"}, LinhaTransacaoTest{std::nullopt, 20, "10.00"},
          LinhaTransacaoTest{10, 30, "5.00"}})
        Digitar(dm, linha, true);
    EXPECT_EQ(Transacoes(2), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(dm.TransacaoAtual(), 0);
    EXPECT_TRUE(dialogos_->Feitas().empty());
}

TEST_F(LctoCtbTransacaoTest, RedatingASavedRowAsksOnlyWithTheRight) {
    struct Caso {
        const char* nome;
        bool direito;
        int resposta; // -1: not asked
        std::vector<std::string> datas;
    };
    const std::vector<Caso> casos{
        {"with the right, the transaction moves", true, 0, {"2024-03-20", "2024-03-20", "2024-03-20"}},
        {"with the right, only the row moves", true, 1, {"2024-03-20", "2024-03-10", "2024-03-10"}},
        {"without the right nothing is asked", false, -1, {"2024-03-20", "2024-03-10", "2024-03-10"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        if (caso.direito)
            sessao.Direitos().Conceder("DireitoControleDataLctosTransacao");
        else
            sessao.Direitos().Revogar("DireitoControleDataLctosTransacao");
        auto& dm = Abrir();
        for (const auto& linha :
             {LinhaTransacaoTest{10, std::nullopt, "30.00"}, LinhaTransacaoTest{std::nullopt, 20, "10.00"},
              LinhaTransacaoTest{std::nullopt, 30, "20.00"}})
            Digitar(dm, linha, true);
        ASSERT_EQ(dm.TransacaoAtual(), 0);
        if (caso.resposta >= 0) dialogos_->Responder("AtualizarDatasTransacao", caso.resposta);
        // The other rows move when the row is saved, so the post still sees their old date and asks.
        dialogos_->Responder("LctoCtbTransacaoDatasDiferentes", 0);
        const auto feitas = dialogos_->Feitas().size();
        const auto primeira = fw::ExecutarSQL(con, "SELECT MIN(CHAVELCTOCTB) FROM LCTOCTB")->Valor(0, 0);
        ASSERT_TRUE(dm.CDS().Locate("CODIGOEMPRESA;CHAVELCTOCTB", {Variant(1), primeira}));
        dm.CDS().Edit();
        dm.CDS().FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 20)));
        dm.CDS().Post();
        dm.Salvar();

        std::vector<std::string> datas;
        const auto rs = fw::ExecutarSQL(con, "SELECT DATALCTOCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
        for (const auto& l : rs->Linhas())
            datas.push_back(l[0].AsData().ToISO());
        EXPECT_EQ(datas, caso.datas);
        std::size_t perguntas = 0;
        const auto todas = dialogos_->Feitas();
        for (auto i = feitas; i < todas.size(); ++i)
            if (todas[i].id == "AtualizarDatasTransacao") ++perguntas;
        EXPECT_EQ(perguntas, caso.resposta >= 0 ? 1u : 0u);
    }
}

// The SPED books of company 1 start in July here: whether March's rows are numbered depends on the reference
// date, the working period's first day when one is set. A posted row and one given its number directly follow
// the same rule.
TEST_F(LctoCtbTransacaoTest, APostedRowAndADirectlyNumberedOneFollowTheSameRule) {
    con.ExecuteDirect("UPDATE OPCAOSPEDCTB SET DATAOPCAO = '2024-07-01' WHERE CODIGOEMPRESA = 1");
    struct Caso {
        const char* nome;
        const char* inicioPeriodo; // the working period's first day; empty: none
        bool importacao;
        std::optional<std::int64_t> digitada;
        bool numerada;
    };
    const std::vector<Caso> casos{
        {"no working period: the selection's March has no books", "", false, std::nullopt, false},
        {"a working period before the books", "2024-06-01", false, std::nullopt, false},
        {"a working period inside the books", "2024-08-01", false, std::nullopt, true},
        {"a typed number inside the books", "2024-08-01", false, 57, true},
        {"a typed number without books is kept as typed", "", false, 57, true},
        {"an import inside the books maps its number", "2024-08-01", true, 500, true},
        {"an import without books keeps its number", "", true, 500, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", caso.inicioPeriodo);
        modulo_.reset();
        modulo_ = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& dm = dynamic_cast<TVornDMLctoCtb&>(*modulo_);
        dm.SetImportacao(caso.importacao);
        dm.Abrir();
        auto& ds = dm.CDS();
        auto& trans = ds.FieldByName("TRANSCTB");
        const auto novaLinha = [&] {
            ds.Append();
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
            ds.FieldByName("CONTACTBDEB").SetValue(Variant(10));
            // An import's day must balance; a typed debit alone keeps its transaction open.
            if (caso.importacao) ds.FieldByName("CONTACTBCRED").SetValue(Variant(20));
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal::Parse("30.00")));
            if (caso.digitada) trans.SetValue(Variant(static_cast<long long>(*caso.digitada)));
        };

        // Posted.
        novaLinha();
        ds.Post();
        dm.Salvar();
        const auto postadas = Transacoes(1);
        ASSERT_EQ(postadas.size(), 1u);
        const auto postada = postadas[0];

        // Numbered directly: the same number (the open transaction, or the same source number's).
        novaLinha();
        dm.AtribuirTransacaoLctoCtb();
        const std::int64_t direta = trans.IsNull() ? 0 : trans.AsInt64();
        ds.Cancel();

        EXPECT_EQ(postada != 0, caso.numerada);
        EXPECT_EQ(direta, postada);
        const bool livros = std::string_view(caso.inicioPeriodo) == "2024-08-01";
        if (caso.digitada && caso.importacao) {
            EXPECT_EQ(postada != *caso.digitada, livros);
        } else if (caso.digitada) {
            EXPECT_EQ(postada, *caso.digitada);
        }
    }
}

} // namespace
} // namespace vorn
