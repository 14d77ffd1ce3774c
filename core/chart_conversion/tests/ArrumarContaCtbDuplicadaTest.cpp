// Merging duplicated accounts: the list with the reserved accounts, the pick and the confirmation, opening
// balances summed per establishment, currency and entry type, every table moved onto the kept account.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "core/chart_conversion/VornDPArrumarContaCtbDuplicada_U.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

// Merges duplicated accounts of one company through the process and reads the tables back as text.
// SetUp seeds a chart where only accounts 10 and 57 match both the classification and the
// description filter. Saldo and Lcto add opening balances and entries, and Rodar queues the pick
// and the confirmation before it executes. The picked account is the one kept, and the other's
// rows move onto it. The process instance is named "Teste", and a test that runs it twice destroys
// it in between.
class ArrumarContaCtbDuplicadaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        // Two establishments let a test show that balances are summed within each one and not
        // across them.
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz'), (1, 2, "
             "'Filial')");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
             "'2024-01-01', '2024-12-31')");
        // Person group 3 is the one whose reservations count when the company follows person
        // groups.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (1, 3)");
        // The filters "1.1%" and "CLIENTE X" select 10 and 57. Account 20 has the description but
        // lies under 2.1, and 30 lies under 1.1 with another description, so both stay out of the
        // list.
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(1, 1, 1, '1', 'ATIVO'), (1, 10, 2, '1.1.01', 'CLIENTE X'), (1, 57, 2, '1.1.02', 'CLIENTE X'), "
             "(1, 20, 2, '2.1.01', 'CLIENTE X'), (1, 30, 2, '1.1.03', 'FORNECEDOR')");
        // A dependent row of account 57, which has to go when 57 leaves the chart.
        Exec("INSERT INTO PLANOESPECDESCR (CODIGOEMPRESA, CONTACTB, DESCRCOMPLCONTA) VALUES (1, 57, 'x')");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // User 4 is expected again in CODIGOUSUARIO of the summed balance rows.
        sessao.GetUsuario().codigo = 4;
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // The day falls in January 2024. The sign is kept apart from the amount: natureza 1 or -1,
    // with a positive valor parsed as a decimal from its text.
    void Saldo(int estab, int moeda, const char* tipo, int conta, int natureza, const char* valor, int dia) {
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, :e, :m, :t, :c, :d, :n, :v)",
             {estab, moeda, tipo, conta, fw::Data{2024, 1, dia}, natureza, fw::Decimal::Parse(valor)});
    }

    // A 0 for the debit or credit account is stored as NULL, which makes a one-sided entry. The
    // date is the same for every entry, 5 March 2024.
    void Lcto(int chave, int deb, int cred, const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, :a, 1, :d, :e, :f, 'LN', :v)",
             {chave, fw::Data{2024, 3, 5}, deb ? Variant(deb) : Variant(), cred ? Variant(cred) : Variant(),
              fw::Decimal::Parse(valor)});
    }

    // Makes each row one string, its values parted by spaces and a null shown as "-". Queries that
    // may give several rows need an ORDER BY, because the results are compared in order.
    Linhas Consulta(const std::string& sql) {
        auto rs = con.ExecuteQuery(sql);
        Linhas r;
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // Runs the process on "1.1%" / "CLIENTE X", picking the row `escolha` (nullopt: the pick closed) and
    // answering the confirmation with `botao`.
    fw::TnDMPowerParam& Rodar(std::optional<int> escolha, int botao = 0) {
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPArrumarContaCtbDuplicada", nullptr, "Teste");
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pClassifConta", "1.1%"}, {"pDescrConta", "CLIENTE X"}});
        // The pick is a zero-based row of the list: 0 keeps account 10 and 1 keeps account 57.
        dialogos->ResponderLista("ArrumarContaCtbDuplicadaEscolha", escolha);
        // A closed pick ends the run before the confirmation, so no answer is queued for it.
        if (escolha) dialogos->Responder("ArrumarContaCtbDuplicadaConfirma", botao);
        p.Executar();
        return p;
    }

    // Reads the list the process left in its result set, so it works after a run that was answered
    // "Não" too.
    Linhas Origens(fw::TnDMPowerParam& p) {
        Linhas r;
        auto& ds = p.Resultado("cdsContaDuplicada");
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("CONTACTB").AsString() + " " + ds.FieldByName("Origem").AsString());
        return r;
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    // The session is built on the database, and the scope and connection on the session, so these
    // members must stay in this order.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The worked example, a group cancelling out, two establishments and two entry types: one summed row per
// establishment, currency and type, dated with its last row; entries, splits and the deleted-entry log
// follow the kept account, the other leaves the chart and no table names it; stored balances still equal
// their rebuild.
TEST_F(ArrumarContaCtbDuplicadaTest, CentralizaSaldosELancamentos) {
    // In establishment 1, +100 and -30 give 70 with nature 1, dated 3 January, the later of the
    // two rows.
    Saldo(1, 1, "LN", 10, 1, "100", 2);
    Saldo(1, 1, "LN", 57, -1, "30", 3);
    // In establishment 2, +40 and -40 give zero, so no row is expected there.
    Saldo(2, 1, "LN", 10, 1, "40", 2);
    Saldo(2, 1, "LN", 57, -1, "40", 5);
    // A single row of another entry type is not mixed with "LN": it moves to account 10 as -1 and
    // 5.00, with its own date.
    Saldo(1, 1, "LF", 57, -1, "5", 6);
    // Account 57 stands once on the debit side and once on the credit side, so both columns are
    // seen to move.
    Lcto(1, 57, 30, "100");
    Lcto(2, 30, 57, "25");
    Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
         "DATALCTOCTB, VALORLCTOGER) VALUES (1, 1, 1, 7, 57, :d, 100)",
         {fw::Data{2024, 3, 5}});
    Exec("INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
         "CONTACTBDEB, VALORLCTOCTB) VALUES (1, 1, 9, 1, :d, 57, 3)",
         {fw::Data{2024, 3, 5}});
    auto& p = Rodar(0);
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaJson().dump();
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, DATASALDO, NATUREZASALDO, "
                       "VALORSALDO, ORIGEMDADO, CODIGOUSUARIO FROM IMPLSALDOCTB ORDER BY 1, 3"),
              (Linhas{"1 1 LF 10 2024-01-06 -1 5.00 1 4", "1 1 LN 10 2024-01-03 1 70.00 1 4"}));
    EXPECT_EQ(Consulta("SELECT CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1"),
              (Linhas{"1 10 30", "2 30 10"}));
    EXPECT_EQ(Consulta("SELECT CONTACTB FROM LCTOGER"), Linhas{"10"});
    EXPECT_EQ(Consulta("SELECT CONTACTBDEB FROM LCTOCTBEXCLUIDO"), Linhas{"10"});
    EXPECT_EQ(Consulta("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
              (Linhas{"1", "10", "20", "30"}));
    EXPECT_TRUE(Consulta("SELECT CONTACTB FROM PLANOESPECDESCR").empty());
    // Goes through the descriptor list itself, so a table added there is checked too; descriptors
    // not present in the database are skipped. The query needs no company filter because company 1
    // is the only one seeded.
    for (const auto& d : DescritoresTrocaPlano()) {
        if (!DescritorPresente(d)) continue;
        for (const auto& c : d.Campos)
            EXPECT_TRUE(
                Consulta(fmt::format("SELECT {} FROM {} WHERE {} = 57", c, TabelaDescritor(d), c)).empty())
                << TabelaDescritor(d) << "." << c;
    }
}

// Picks row 1, so here 57 is kept and 10 leaves. The credit of entry 2 moves to 57, and the stored
// balances must match a recalculation with no row left on account 10.
TEST_F(ArrumarContaCtbDuplicadaTest, SaldosDeLancamentosIguaisAoRecalculo) {
    Lcto(1, 57, 30, "100");
    Lcto(2, 30, 10, "25");
    Rodar(1);
    EXPECT_EQ(Consulta("SELECT CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1"),
              (Linhas{"1 57 30", "2 30 57"}));
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    EXPECT_TRUE(Consulta("SELECT CONTACTB FROM SALDOCTB WHERE CONTACTB = 10").empty());
}

// "Não", or the pick closed without choosing, leaves every table as it was.
TEST_F(ArrumarContaCtbDuplicadaTest, NaoOuEscolhaFechadaNaoAlteraNada) {
    // Everything is placed on 57, the account a merge onto row 0 would empty, so any change would
    // show.
    Saldo(1, 1, "LN", 57, 1, "30", 3);
    Lcto(1, 57, 30, "100");
    // The first round picks account 10 and answers 1, "Não"; the second closes the pick, where the
    // button is not used.
    for (std::optional<int> escolha : {std::optional<int>(0), std::optional<int>()}) {
        Rodar(escolha, 1);
        EXPECT_EQ(Consulta("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
                  (Linhas{"1", "10", "20", "30", "57"}));
        EXPECT_EQ(Consulta("SELECT CONTACTB, VALORSALDO FROM IMPLSALDOCTB"), Linhas{"57 30.00"});
        EXPECT_EQ(Consulta("SELECT CONTACTBDEB FROM LCTOCTB"), Linhas{"57"});
        fw::DestruirDM("TVornDPArrumarContaCtbDuplicada", "Teste");
    }
}

// A reserved client account is marked from the company's reservations, or from the group's when the
// company follows person groups.
TEST_F(ArrumarContaCtbDuplicadaTest, ContasReservadas) {
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (5, 'CLIENTE X')");
    // The company reserves 57 as a client account and group 3 reserves 10 as a supplier account,
    // so changing the flag swaps which of the two is marked.
    Exec("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 5, 57)");
    Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (3, 'Grupo')");
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBFOR) VALUES (3, 5, 10)");
    Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '0')");
    // Answering "Não" keeps both accounts in the chart, so the second run can list them again.
    EXPECT_EQ(Origens(Rodar(0, 1)),
              (Linhas{"10 Conta Cadastrada Manualmente", "57 Conta Reservada na Empresa"}));
    fw::DestruirDM("TVornDPArrumarContaCtbDuplicada", "Teste");
    Exec("UPDATE CFGEMPRESAGEM SET USAGRUPESSOAPADRAO = '1'");
    EXPECT_EQ(Origens(Rodar(0, 1)),
              (Linhas{"10 Conta Reservada no Grupo", "57 Conta Cadastrada Manualmente"}));
}

// A user without the chart's right is refused before anything is listed.
TEST_F(ArrumarContaCtbDuplicadaTest, SemDireitoDeAlterarOPlano) {
    // The refusal needs both settings: a user who is not an administrator and rights control
    // switched on.
    sessao.GetUsuario().administrador = false;
    sessao.Direitos().SetControlaDireitos(true);
    auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPArrumarContaCtbDuplicada", nullptr, "Teste");
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pClassifConta", "1.1%"}, {"pDescrConta", "CLIENTE X"}});
    // No answers are queued, since the run has to stop before any dialog; the five seeded accounts
    // must all remain.
    EXPECT_THROW(p.Executar(), std::exception);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PLANOESPEC"), Linhas{"5"});
}

} // namespace
} // namespace vorn
