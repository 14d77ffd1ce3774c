// Manual grouping and split of ECD transactions: the list, the totals of the marked rows, and the save that
// reads the marked rows again before giving them one new number. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/VornDPTransCtbManu_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Entries of company 1: key, day of March 2024, debit, credit, value, origin, transaction (0 none).
struct LctoManu {
    int dia;
    int deb;
    int cred;
    const char* valor;
    const char* origem = "FP";
    int transacao = 0;
};

class TransCtbManuTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    }

    void Lancar(const std::vector<LctoManu>& lctos) {
        int chave = 0;
        for (const auto& l : lctos)
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO) VALUES (1, "
                ":pChave, 1, "
                ":pData, :pDeb, :pCred, :pValor, :pTrans, :pOrigem, 'LN')",
                {Variant(++chave), Variant(fw::Data(2024, 3, l.dia)), l.deb ? Variant(l.deb) : Variant(),
                 l.cred ? Variant(l.cred) : Variant(), Variant(fw::Decimal::Parse(l.valor)),
                 l.transacao ? Variant(l.transacao) : Variant(), Variant(l.origem)});
    }

    TVornDPTransCtbManu& Abrir(const char* classe, std::vector<std::pair<std::string, std::string>> valores) {
        dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<TVornDPTransCtbManu&>(*dm);
        p.AplicarTextos(valores);
        p.Executar();
        return p;
    }

    // Marks the rows of the given keys.
    static void Marcar(TVornDPTransCtbManu& p, const std::vector<int>& chaves) {
        auto& g = p.Grade();
        for (const int chave : chaves) {
            ASSERT_TRUE(g.Locate("ChaveLctoCtb", {Variant(static_cast<double>(chave))})) << chave;
            p.OpcaoTransManual();
        }
    }

    std::vector<std::string> Numeros() {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery("SELECT TRANSCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).IsNull() ? "-" : rs->Valor(i, 0).AsString());
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
};

TEST_F(TransCtbManuTest, MarcacaoESalvar) {
    Lancar({{1, 10, 0, "100.00"},
            {1, 0, 20, "100.00"},
            {2, 10, 0, "5.00"},
            {1, 10, 20, "7.00"},
            {1, 10, 0, "1.00", "LC"}});
    auto& p = Abrir("TVornDPGerarTransCtbManu",
                    {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
    EXPECT_EQ(p.Grade().RecordCount(), 5u);
    // A two-sided row moves both totals and balances alone.
    Marcar(p, {4});
    EXPECT_EQ(p.Debito(), fw::Decimal::Parse("7.00"));
    EXPECT_EQ(p.Credito(), fw::Decimal::Parse("7.00"));
    // Unmarking the only marked row leaves nothing open.
    Marcar(p, {4});
    EXPECT_EQ(p.Debito(), fw::Decimal());
    // Rows of another date or origin are refused at the save, and nothing is written.
    for (const std::vector<int>& mistura : {std::vector<int>{1, 2, 3}, std::vector<int>{1, 2, 5}}) {
        Marcar(p, mistura);
        EXPECT_THROW(p.Gravar(), fw::ENError);
        Marcar(p, mistura);
    }
    EXPECT_EQ(Numeros(), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
    // Unbalanced: refused.
    Marcar(p, {1});
    try {
        p.Gravar();
        ADD_FAILURE() << "gravou sem equilíbrio";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), "Não é permitido agrupar lançamentos com diferenças entre débito / crédito!");
    }
    // Balanced: one new number, the rows leave the list.
    Marcar(p, {2});
    p.Gravar();
    const auto numeros = Numeros();
    EXPECT_NE(numeros[0], "-");
    EXPECT_EQ(numeros[0], numeros[1]);
    EXPECT_EQ(p.Grade().RecordCount(), 3u);
}

// A row another session numbered after it was listed is not overwritten.
TEST_F(TransCtbManuTest, LinhaAlteradaDepoisDeListada) {
    Lancar({{1, 10, 0, "100.00"}, {1, 0, 20, "100.00"}});
    auto& p = Abrir("TVornDPGerarTransCtbManu",
                    {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
    Marcar(p, {1, 2});
    con.ExecuteDirect("UPDATE LCTOCTB SET TRANSCTB = 77 WHERE CHAVELCTOCTB = 2");
    EXPECT_THROW(p.Gravar(), fw::ENError);
    EXPECT_EQ(Numeros(), (std::vector<std::string>{"-", "77"}));
}

// Split: two balancing rows of a transaction of four move to a new number, the others keep the old one.
TEST_F(TransCtbManuTest, DividirMantemORestante) {
    Lancar({{1, 10, 0, "60.00", "FP", 9},
            {1, 0, 20, "60.00", "FP", 9},
            {1, 10, 0, "40.00", "FP", 9},
            {1, 0, 20, "40.00", "FP", 9}});
    auto& p = Abrir("TVornDPDividirTransCtbManu", {{"pCodigoEmpresa", "1"}, {"pTransCtb", "9"}});
    EXPECT_EQ(p.Grade().RecordCount(), 4u);
    Marcar(p, {3, 4});
    p.Gravar();
    const auto numeros = Numeros();
    EXPECT_EQ(numeros[0], "9");
    EXPECT_EQ(numeros[1], "9");
    EXPECT_NE(numeros[2], "9");
    EXPECT_EQ(numeros[2], numeros[3]);
    EXPECT_EQ(p.Grade().RecordCount(), 2u);
    EXPECT_THROW(Abrir("TVornDPDividirTransCtbManu", {{"pCodigoEmpresa", "1"}, {"pTransCtb", "x"}}),
                 fw::ENError);
}

} // namespace
} // namespace vorn
