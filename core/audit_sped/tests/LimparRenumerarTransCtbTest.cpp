// Clearing and renumbering the transaction numbers of a period over a real database. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/VornDPRenumerarTransCtb_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Runs the clearing and the renumbering of transaction numbers over entries written straight to
// the database, then compares the stored numbers and the messages with what each case expects. A
// test fills the table through Lancar, starts a process by class name through Rodar and reads the
// outcome with Numeros, in the same key order the entries were given. All of them share one
// session and its connection. The scripted dialogs must be answered before a process executes,
// which Rodar does for both processes.
class LimparRenumerarTransCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        // A raw pointer is kept because ownership passes to the session below, while Rodar still
        // has to script answers.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // Entries (date, transaction; 0 none, estab, origin, user), keys 1, 2, ... in order.
    struct Lcto {
        fw::Data data;
        // 0 is written as NULL by Lancar, and Numeros shows it as "-".
        int transacao;
        int estab = 1;
        const char* origem = "LC";
        int usuario = 1;
    };
    // Replaces the whole table, so each case starts from its own entries. Keys restart at 1, which
    // ties position i of the list to position i of Numeros. Account and value are fixed at 1,
    // since the cases here vary only date, number, establishment, origin and user.
    void Lancar(const std::vector<Lcto>& lctos) {
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        int chave = 0;
        for (const auto& l : lctos)
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, VALORLCTOCTB, TRANSCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO, "
                "CODIGOUSUARIO) VALUES (1, :pChave, :pEstab, :pData, 1, 1, :pTrans, :pOrigem, "
                "'LN', :pUsuario)",
                {Variant(++chave), Variant(l.estab), Variant(l.data),
                 l.transacao ? Variant(l.transacao) : Variant(), Variant(l.origem), Variant(l.usuario)});
    }

    // Reads every entry, including those outside March, so a case also proves that neighbours of
    // the period kept their numbers.
    std::vector<std::string> Numeros() {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery("SELECT TRANSCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).IsNull() ? "-" : rs->Valor(i, 0).AsString());
        return r;
    }

    // Runs the process over March 2024 with the extra panel values; answers its messages.
    std::vector<std::string> Rodar(const char* classe,
                                   std::vector<std::pair<std::string, std::string>> extra = {}) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
        // Applied after the defaults, so an extra value for the same item replaces the default;
        // the inverted period test relies on this for pDataInicial.
        p.AplicarTextos(extra);
        // Answers for both processes are scripted on each run, because the class is known here
        // only by name. They must precede Executar, which asks the questions.
        dialogos->Responder("LimparTransCtbConfirma", 0);
        dialogos->Responder("RenumerarTransCtbConfirma", 0);
        dialogos->Responder("RenumerarTransCtbSemTransacao", 0);
        p.Executar();
        std::vector<std::string> linhas;
        const auto& m = p.ControleMensagem();
        // Only messages directly under the root are collected; nested ones would not appear in the
        // result.
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz))
            linhas.push_back(m.GetNo(no).texto);
        return linhas;
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    // The session is built from banco and con from the session, so these members must keep this
    // order.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(LimparRenumerarTransCtbTest, LimpezaPorPeriodoEFiltros) {
    // The first and last entries fall a day outside March on either side, so their 3 and 8 must
    // survive every case. The four between differ in one trait each: number 5 is shared by two
    // establishments, 6 has another origin and 7 another user.
    const std::vector<Lcto> lctos{{fw::Data(2024, 2, 29), 3},
                                  {fw::Data(2024, 3, 1), 5},
                                  {fw::Data(2024, 3, 2), 5, 2},
                                  {fw::Data(2024, 3, 3), 6, 1, "FP"},
                                  {fw::Data(2024, 3, 4), 7, 1, "LC", 9},
                                  {fw::Data(2024, 4, 1), 8}};
    // Each filter narrows the period instead of replacing it. Transaction 5 clears keys 2 and 3,
    // while establishment 2 clears only key 3 and leaves the other half of transaction 5 numbered.
    const struct {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> filtro;
        std::vector<std::string> esperado;
    } casos[] = {
        {"só o período", {}, {"3", "-", "-", "-", "-", "8"}},
        {"uma transação", {{"pTransCtb", "5"}}, {"3", "-", "-", "6", "7", "8"}},
        {"filiais", {{"pCodigoEstab", "2"}}, {"3", "5", "-", "6", "7", "8"}},
        {"origens", {{"pCodigoOrigLctoCtb", "FP"}}, {"3", "5", "5", "-", "7", "8"}},
        {"usuários", {{"pCodigoUsuario", "9"}}, {"3", "5", "5", "6", "-", "8"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lancar(lctos);
        const auto mensagens = Rodar("TVornDPLimparTransCtb", caso.filtro);
        EXPECT_EQ(Numeros(), caso.esperado);
        // No entry starts without a number, so each "-" expected is one entry cleared by the run.
        // For transaction 5 that gives two, and the message must say "Registros alterados: 2".
        std::size_t limpos = 0;
        for (std::size_t i = 0; i < caso.esperado.size(); ++i)
            limpos += caso.esperado[i] == "-";
        EXPECT_EQ(mensagens, std::vector<std::string>{"Registros alterados: " + std::to_string(limpos)});
    }
}

TEST_F(LimparRenumerarTransCtbTest, Renumeracao) {
    // In the first case numbering goes on from February's 4: 7 becomes 5 for both of its entries,
    // 9 becomes 6 and 15 becomes 7, closing the gaps without splitting a transaction. In the
    // second, 1 stays 1 and only 12 and 30 change, so the message counts 2 and not 3. In the
    // third, a single entry without a number stops the whole run.
    const struct {
        const char* nome;
        std::vector<Lcto> lctos;
        std::vector<std::string> esperado;
        std::string mensagem;
    } casos[] = {
        {"7, 7, 9, 15 depois de 4",
         {{fw::Data(2024, 2, 1), 4},
          {fw::Data(2024, 3, 1), 7},
          {fw::Data(2024, 3, 2), 7},
          {fw::Data(2024, 3, 3), 9},
          {fw::Data(2024, 3, 4), 15}},
         {"4", "5", "5", "6", "7"},
         "Foram Renumerados 4 registro(s)!"},
        {"nada antes: a partir de 1",
         {{fw::Data(2024, 3, 1), 1}, {fw::Data(2024, 3, 2), 12}, {fw::Data(2024, 3, 3), 30}},
         {"1", "2", "3"},
         "Foram Renumerados 2 registro(s)!"},
        {"lançamento sem transação: nada muda",
         {{fw::Data(2024, 3, 1), 9}, {fw::Data(2024, 3, 2), 0}},
         {"9", "-"},
         "Não houve Renumeração nos lançamentos, pois existem lançamentos sem transação!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lancar(caso.lctos);
        EXPECT_EQ(Rodar("TVornDPRenumerarTransCtb"), std::vector<std::string>{caso.mensagem});
        EXPECT_EQ(Numeros(), caso.esperado);
    }
}

// New numbers that entries after the period already carry would join different transactions: refused with
// the numbers named, nothing written.
TEST_F(LimparRenumerarTransCtbTest, RenumeracaoQueEncontraNumerosPosteriores) {
    // After 4, the March entries 10 and 11 would become 5 and 6, but April already holds 6. The
    // message therefore names the range 5 to 6 and the one number in conflict.
    Lancar({{fw::Data(2024, 2, 1), 4},
            {fw::Data(2024, 3, 1), 10},
            {fw::Data(2024, 3, 2), 11},
            {fw::Data(2024, 4, 1), 6}});
    try {
        Rodar("TVornDPRenumerarTransCtb");
        // Reached only when the run does not throw; without it a missing refusal would pass
        // unnoticed.
        ADD_FAILURE() << "renumerou";
    } catch (const fw::EnParam& e) {
        EXPECT_STREQ(e.what(),
                     "A renumeração usaria as transações 5 a 6, e as transações 6 já estão em lançamentos "
                     "depois do período. Nada foi renumerado.");
    }
    // Key 2 is checked too: its new number 5 was free, yet it keeps 10, because the refusal covers
    // the whole run.
    EXPECT_EQ(Numeros(), (std::vector<std::string>{"4", "10", "11", "6"}));
    // A first day after the last is refused.
    try {
        // Only the first day is overridden; the last stays 31/03/2024, one day earlier.
        Rodar("TVornDPRenumerarTransCtb", {{"pDataInicial", "01/04/2024"}});
        ADD_FAILURE() << "período invertido aceito";
    } catch (const fw::EnParam& e) {
        // The error is attached to the final date, although the initial date is the value changed
        // here.
        EXPECT_EQ(e.Item(), "pDataFinal");
        EXPECT_STREQ(e.what(), "Data Final não pode ser menor que a data inicial!");
    }
}

} // namespace
} // namespace vorn
