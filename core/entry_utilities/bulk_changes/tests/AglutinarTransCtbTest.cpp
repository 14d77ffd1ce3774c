// The merge of a day's transactions over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): the
// list without the destination, the destination's running totals while marking, an unbalanced merge refused,
// entries of other days untouched, a destination used on another day, and the stored balances equal to a
// rebuild after a save.

#include "core/entry_utilities/bulk_changes/VornDPAglutinarTransCtb_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using LinhasAglutinarTest = std::vector<std::string>;

class AglutinarTransCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Comércio Andrade Ltda'), "
            "(2, 'Andrade Serviços Ltda')");
        // On the 10th: 1 debits 100, 2 credits 100, 3 balances 50, 4 debits 30; 2 also on the 11th; 7 is
        // used on the 11th only.
        Inserir(1, "2024-03-10", 1, 10, 0, 100);
        Inserir(2, "2024-03-10", 2, 0, 20, 60);
        Inserir(3, "2024-03-10", 2, 0, 20, 40);
        Inserir(4, "2024-03-10", 3, 10, 20, 50);
        Inserir(5, "2024-03-10", 4, 10, 0, 30);
        Inserir(6, "2024-03-11", 2, 10, 0, 70);
        Inserir(7, "2024-03-11", 7, 10, 20, 10);
    }
    void Inserir(int chave, const char* data, int transacao, int deb, int cred, int valor) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, TRANSCTB) VALUES (1, :k, 1, "
            ":d, :deb, :cred, :v, 'LN', :t)",
            {chave, fw::Data::Parse(data), deb ? Variant(deb) : Variant(), cred ? Variant(cred) : Variant(),
             fw::Decimal(valor), transacao});
    }
    TVornDPAglutinarTransCtb& Abrir(const char* destino, const char* inicial = "1", const char* final = "5",
                                    const char* empresa = "1") {
        dm_ = fw::CriarDMNovo("TVornDPAglutinarTransCtb");
        auto& p = dynamic_cast<TVornDPAglutinarTransCtb&>(*dm_);
        p.AplicarTextos({{"pCodigoEmpresa", empresa},
                         {"pData", "10/03/2024"},
                         {"pTransInicial", inicial},
                         {"pTransFinal", final},
                         {"pTransDest", destino}});
        p.Executar();
        return p;
    }
    // "transaction debit credit difference mark" of every listed row.
    static LinhasAglutinarTest Lista(TVornDPAglutinarTransCtb& p) {
        LinhasAglutinarTest r;
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            r.push_back(fmt::format("{} {} {} {} {}", g.FieldByName("Transacao").AsInt64(),
                                    g.FieldByName("Debito").AsDecimal().ToString(),
                                    g.FieldByName("Credito").AsDecimal().ToString(),
                                    g.FieldByName("Diferenca").AsDecimal().ToString(),
                                    g.FieldByName("Aglutinar").AsInteger()));
        g.First();
        return r;
    }
    static std::string Destino(TVornDPAglutinarTransCtb& p) {
        auto& d = p.TransDest();
        return fmt::format("{} {} {}", d.FieldByName("Debito").AsDecimal().ToString(),
                           d.FieldByName("Credito").AsDecimal().ToString(),
                           d.FieldByName("Diferenca").AsDecimal().ToString());
    }
    // Marks (inverts) the listed row of the transaction.
    static void Marcar(TVornDPAglutinarTransCtb& p, int transacao) {
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("Transacao").AsInt64() == transacao) {
                p.InverterMarca();
                return;
            }
        FAIL() << "transaction " << transacao << " is not listed";
    }
    LinhasAglutinarTest Transacoes() {
        LinhasAglutinarTest r;
        const auto rs = fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB, TRANSCTB FROM LCTOCTB ORDER BY 1");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}:{}", l[0].AsInt64(), l[1].AsInt64()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM dm_;
};

TEST_F(AglutinarTransCtbTest, BalancedTransactionsMergeIntoANewDestination) {
    auto& p = Abrir("9");
    EXPECT_EQ(p.TransDestino(), 9);
    EXPECT_EQ(Lista(p), (LinhasAglutinarTest{"1 100.00 0.00 100.00 0", "2 0.00 100.00 100.00 0",
                                             "3 50.00 50.00 0.00 0", "4 30.00 0.00 30.00 0"}));
    EXPECT_EQ(Destino(p), "0.00 0.00 0.00");
    Marcar(p, 1);
    EXPECT_EQ(Destino(p), "100.00 0.00 100.00");
    Marcar(p, 2);
    EXPECT_EQ(Destino(p), "100.00 100.00 0.00");
    p.Gravar();
    // Entry 6 of transaction 2 lies on the 11th and keeps its number.
    EXPECT_EQ(Transacoes(), (LinhasAglutinarTest{"1:9", "2:9", "3:9", "4:3", "5:4", "6:2", "7:7"}));
    EXPECT_EQ(Lista(p), (LinhasAglutinarTest{"3 50.00 50.00 0.00 0", "4 30.00 0.00 30.00 0"}));
    EXPECT_EQ(Destino(p), "100.00 100.00 0.00");
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(AglutinarTransCtbTest, MarksUnmarksAndAnUnbalancedMergeRefused) {
    // The destination inside the range is not listed; its own totals start the panel.
    auto& p = Abrir("3");
    EXPECT_EQ(Lista(p), (LinhasAglutinarTest{"1 100.00 0.00 100.00 0", "2 0.00 100.00 100.00 0",
                                             "4 30.00 0.00 30.00 0"}));
    EXPECT_EQ(Destino(p), "50.00 50.00 0.00");
    Marcar(p, 4);
    EXPECT_EQ(Destino(p), "80.00 50.00 30.00");
    Marcar(p, 4);
    EXPECT_EQ(Destino(p), "50.00 50.00 0.00");
    p.actMarcarTodasExecute();
    EXPECT_EQ(Destino(p), "180.00 150.00 30.00");
    p.actMarcarTodasExecute();
    EXPECT_EQ(Lista(p), (LinhasAglutinarTest{"1 100.00 0.00 100.00 0", "2 0.00 100.00 100.00 0",
                                             "4 30.00 0.00 30.00 0"}));
    Marcar(p, 4);
    const auto antes = Transacoes();
    EXPECT_THROW(p.Gravar(), fw::ENError);
    EXPECT_EQ(Transacoes(), antes);
    EXPECT_EQ(Lista(p).back(), "4 30.00 0.00 30.00 1");
}

TEST_F(AglutinarTransCtbTest, TheSaveChecksTheDatabaseAndADestinationOfAnotherDay) {
    auto& p = Abrir("9");
    Marcar(p, 1);
    Marcar(p, 2);
    // Another session changed transaction 2 meanwhile: the screen's balance no longer holds.
    con.ExecuteDirect("UPDATE LCTOCTB SET VALORLCTOCTB = 50 WHERE CHAVELCTOCTB = 3");
    const auto antes = Transacoes();
    EXPECT_THROW(p.Gravar(), fw::ENError);
    EXPECT_EQ(Transacoes(), antes);

    // Transaction 7 is used on the 11th: "Sim" takes a new number, "Não" cancels the run.
    dialogos_->Responder("AglutinarTransCtbNova", 0);
    auto& nova = Abrir("7");
    EXPECT_NE(nova.TransDestino(), 7);
    dialogos_->Responder("AglutinarTransCtbNova", 1);
    EXPECT_THROW(Abrir("7"), fw::EAbort);
}

// A merge the database refuses (a unique index over the day's lines here) is told on the destination item
// in the user's words, never the driver's, and changes nothing.
TEST_F(AglutinarTransCtbTest, ARefusedSaveNamesTheDestinationWithoutDatabaseText) {
    con.ExecuteDirect(
        "CREATE UNIQUE INDEX IXTESTEAGLUTINAR ON LCTOCTB (CODIGOEMPRESA, DATALCTOCTB, TRANSCTB, "
        "CONTACTBDEB)");
    auto& p = Abrir("9");
    // Entries 1 and 4 both debit account 10 on the 10th: in one transaction the index refuses them.
    for (const int transacao : {1, 2, 3})
        Marcar(p, transacao);
    EXPECT_EQ(Destino(p), "150.00 150.00 0.00");
    const auto antes = Transacoes();
    try {
        p.Gravar();
        ADD_FAILURE() << "saved";
    } catch (const fw::EnParam& e) {
        const std::string texto = e.what();
        EXPECT_EQ(e.Item(), "pTransDest");
        EXPECT_EQ(
            texto,
            "Ocorreu um problema ao tentar gravar! Registro já existe: Transação Destino já cadastrado.");
        for (const char* banido :
             {"constraint", "UNIQUE", "unique", "LCTOCTB", "update", "IXTESTE", "Menssagem"})
            EXPECT_EQ(texto.find(banido), std::string::npos) << texto;
    }
    EXPECT_EQ(Transacoes(), antes);
}

TEST_F(AglutinarTransCtbTest, ThePanelsCompanyIsListedAndAnEmptyListSaysWhy) {
    struct Caso {
        const char* ativa; // the session's active company, "" for none
        const char* empresa;
        const char* inicial;
        std::size_t linhas;
        std::string aviso; // part of the warning, empty for none
    };
    const Caso casos[] = {
        {"", "1", "1", 4, {}},
        {"2", "1", "1", 4, {}},
        {"1", "2", "1", 0, "Nenhuma transação da empresa 2 em 10/03/2024 entre as transações 1 e 5"},
        {"1", "1", "5", 0, "entre as transações 5 e 5 para aglutinar (a transação destino 5 não é listada)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.ativa, c.empresa, c.inicial));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", c.ativa);
        auto& p = Abrir(c.inicial[0] == '5' ? "5" : "9", c.inicial, "5", c.empresa);
        EXPECT_EQ(Lista(p).size(), c.linhas);
        const auto texto = p.ControleMensagem().ParaTexto();
        if (c.aviso.empty())
            EXPECT_EQ(p.ControleMensagem().QuantidadeAvisos(), 0u) << texto;
        else
            EXPECT_NE(texto.find(c.aviso), std::string::npos) << texto;
    }
}

} // namespace
} // namespace vorn
