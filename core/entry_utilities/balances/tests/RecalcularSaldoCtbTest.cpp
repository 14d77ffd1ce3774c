// The balance rebuilds driven as the menu runs them: created by class name, panel filled by alias, the
// confirmation answered. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/balances/VornDPRecalcularSaldoCtbHistorico_U.h"
#include "core/entry_utilities/balances/VornDPRecalcularSaldoCtb_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Linhas = std::vector<std::string>;

// Cancels the run once the first company is done, as a user pressing the cancel button would.
class ProgressoQueCancela : public fw::ProgressoMemoria {
public:
    // The base class has to record the step first, because Posicao() is read right after it. In
    // the cancel test this threshold lets company 1 finish and stops the run before company 2.
    void Avancar(std::int64_t n, std::string texto) override {
        ProgressoMemoria::Avancar(n, std::move(texto));
        if (Posicao() >= 2) Cancelar();
    }
};

// The rows of one company among "TABLE company ..." lines.
Linhas DaEmpresa(const Linhas& linhas, int empresa) {
    Linhas r;
    // The blanks on both sides keep 1 from matching 10. The mark must also start at the line's
    // first blank: "SALDOCTB 2 1 ..." contains " 1 ", but there it is the account, so the line is
    // not taken for company 1.
    const std::string marca = " " + std::to_string(empresa) + " ";
    for (const auto& l : linhas)
        if (l.find(marca) == l.find(' ')) r.push_back(l);
    return r;
}

// Each test gets its own database with three companies holding the same four entries. The usual
// path is to spoil the stored balances with Estragar, run a process with Rodar, and compare what
// Estado reads with the snapshot in certo or with one taken just before.
class RecalcularSaldoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message names both types so that this program refers to their type information. That
        // makes a linker bring in their object files from a static library, and with them the
        // static objects that register the classes by name.
        ASSERT_NE(fw::AcharClasse("TVornDPRecalcularSaldoCtb"), nullptr)
            << typeid(TVornDPRecalcularSaldoCtb).name() << typeid(TVornDPRecalcularSaldoCtbHistorico).name();
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        for (int e : {1, 2, 3})
            Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                 {e, fmt::format("Empresa {}", e)});
        // Company 3 has no accounting configuration: never processed.
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1), (2)");
        // The key runs on across the companies: 1 to 4, 5 to 8 and 9 to 12.
        int chave = 0;
        for (int e : {1, 2, 3}) {
            // The debit account comes before the credit account. The third entry therefore debits
            // 6 and credits 5 with 30.00, and it is the only one of type LS.
            Lancamento(e, ++chave, Data(2024, 2, 10), 5, 6, "LN", "10.00");
            Lancamento(e, ++chave, Data(2024, 3, 10), 5, 7, "LN", "20.00");
            Lancamento(e, ++chave, Data(2024, 3, 11), 6, 5, "LS", "30.00");
            Lancamento(e, ++chave, Data(2024, 4, 10), 7, 5, "LN", "40.00");
        }
        // Taken before anything is damaged, while the balances are still those the database itself
        // kept as the entries went in. A rebuild has to reproduce exactly these lines.
        certo = Estado();
    }

    void Exec(std::string_view sql, const std::vector<fw::Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Writes the journal entry only and leaves the balance tables to the database. Establishment
    // and history code are fixed at 1, and the amount is parsed from text so that it stays an
    // exact decimal.
    void Lancamento(int empresa, int chave, Data data, int deb, int cred, const char* tipo,
                    const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, "
             "TIPOLANCAMENTO, CODIGOHISTCTB, VALORLCTOCTB) VALUES (:a, :b, 1, :c, :d, :e, :f, 1, :g)",
             {empresa, chave, data, deb, cred, tipo, fw::Decimal::Parse(valor)});
    }

    // Both national tables, row by row.
    Linhas Estado(const std::string& onde = "1 = 1") {
        // As a reader sees them: months the per-row path left behind regrouped first.
        GarantirSaldosCtbMarcados(con);
        Linhas r;
        // The condition goes into both queries as it stands, so it may only use columns that the
        // two tables share.
        for (const char* t : {"SALDOCTB", "SALDOCTBMENSAL"}) {
            auto rs =
                con.ExecuteQuery(fmt::format("SELECT CODIGOEMPRESA, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
                                             "VALORDEB, VALORCRED FROM {} WHERE {} "
                                             "ORDER BY CODIGOEMPRESA, CONTACTB, DATASALDO, TIPOLANCAMENTO",
                                             t, onde));
            // Amounts are brought to two decimals so that equal values give equal text whatever
            // scale the database returns. The table name leads each line, which DaEmpresa relies
            // on to find the company.
            for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                r.push_back(fmt::format("{} {} {} {} {} D {} C {}", t, rs->Valor(i, 0).AsInt64(),
                                        rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsData().ToISO(),
                                        rs->Valor(i, 3).AsString(),
                                        rs->Valor(i, 4).AsDecimal().Rescale(2).ToString(),
                                        rs->Valor(i, 5).AsDecimal().Rescale(2).ToString()));
        }
        return r;
    }

    // Damages every stored balance of the national tables: values doubled, a stray row added.
    void Estragar() {
        for (const char* t : {"SALDOCTB", "SALDOCTBMENSAL"}) {
            // A debit of 10.00 becomes 21.00. The added 1 matters for rows whose debit is 0.00,
            // which doubling alone would leave right.
            Exec(fmt::format("UPDATE {} SET VALORDEB = VALORDEB * 2 + 1", t));
            // One row per company on account 99, which no entry uses, so a rebuild has to delete
            // rows as well as correct them. The date is the first of a month and fits the daily
            // and the monthly table alike.
            Exec(fmt::format(
                     "INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
                     "VALORDEB, VALORCRED) SELECT CODIGOEMPRESA, 1, 99, :d, 'LN', 1, 1 FROM EMPRESA",
                     t),
                 {Data(2024, 3, 1)});
        }
    }

    // Runs a process from its class name to its messages. The answer has to be queued before
    // Executar, under the identifier the process asks with, which has the ending "Historico" for
    // the per-history class. Answer 0 confirms and 1 declines.
    std::string Rodar(const std::string& classe, std::vector<std::pair<std::string, std::string>> params,
                      int resposta = 0) {
        dialogos->Responder("ConfirmaRecalculoSaldoCtb" +
                                std::string(classe.ends_with("Historico") ? "Historico" : ""),
                            resposta);
        auto dm = fw::CriarDMNovo(classe);
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        processo.AplicarTextos(params);
        processo.Executar();
        return processo.ControleMensagem().ParaTexto();
    }

    // The order of these members matters: the session is built on a connection of the database,
    // and the scope and the reference need the session. Destruction runs the other way round, so
    // the database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned: SetUp hands the object to the session and keeps this pointer only to queue
    // answers.
    fw::DialogosRoteirizados* dialogos = nullptr;
    Linhas certo;
};

TEST_F(RecalcularSaldoCtbTest, RefazAsEmpresasConfiguradasEAvisaCadaUma) {
    Estragar();
    const auto estragado = Estado();
    // The range takes in company 3 as well, yet neither its balances nor the messages may show any
    // trace of it. Types are not given, so the panel's default of all three applies.
    const auto mensagens = Rodar("TVornDPRecalcularSaldoCtb", {{"pCodigoEmpresa", "1..3"}});
    EXPECT_EQ(Estado("CODIGOEMPRESA = 1"), DaEmpresa(certo, 1));
    EXPECT_EQ(Estado("CODIGOEMPRESA = 2"), DaEmpresa(certo, 2));
    // The company without configuration keeps what it had.
    EXPECT_EQ(Estado("CODIGOEMPRESA = 3"), DaEmpresa(estragado, 3));
    EXPECT_EQ(mensagens,
              "== Empresa: 0001 - Empresa 1 ==\n  [OK] Saldos contábeis recalculados com sucesso!\n"
              "== Empresa: 0002 - Empresa 2 ==\n  [OK] Saldos contábeis recalculados com sucesso!\n");
}

TEST_F(RecalcularSaldoCtbTest, NaoSemConfirmacao) {
    Estragar();
    const auto estragado = Estado();
    // Answer 1 is "Não". The whole state is compared, not just that of company 1.
    Rodar("TVornDPRecalcularSaldoCtb", {{"pCodigoEmpresa", "1"}}, 1);
    EXPECT_EQ(Estado(), estragado);
}

// Only the chosen types, accounts and months are replaced; the rest keeps its (damaged) rows.
TEST_F(RecalcularSaldoCtbTest, FiltrosDeTipoContaEPeriodo) {
    struct Caso {
        std::vector<std::pair<std::string, std::string>> params;
        std::string refeito; // the rows that must come back right
    };
    // The stray row of account 99, type LN, dated 2024-03-01, falls inside the March case alone
    // and must vanish there. In the other cases it lies outside the filter and has to survive.
    const Caso casos[] = {
        {{{"pTipoSaldo", "LS"}}, "TIPOLANCAMENTO = 'LS'"},
        {{{"pContaCtb", "5"}}, "CONTACTB = 5"},
        {{{"pContaCtb", "6..7"}, {"pTipoSaldo", "LN"}}, "CONTACTB IN (6, 7) AND TIPOLANCAMENTO = 'LN'"},
        {{{"pPeriodoInicial", "01/03/2024"}, {"pPeriodoFinal", "31/03/2024"}},
         "DATASALDO BETWEEN '2024-03-01' AND '2024-03-31'"},
        {{{"pPeriodoInicial", "01/04/2024"}}, "DATASALDO >= '2024-04-01'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.refeito);
        const std::string dentro = "CODIGOEMPRESA = 1 AND " + c.refeito;
        // The complement covers the other companies too, so a run that reached beyond company 1
        // would show up here.
        const std::string fora = "NOT (" + dentro + ")";
        // The right rows are read before the damage and the rows outside the filter after it,
        // since the latter must keep their damaged values.
        const auto esperado = Estado(dentro);
        // Without this check, a condition that selects nothing would compare two empty lists and
        // pass.
        ASSERT_FALSE(esperado.empty());
        Estragar();
        const auto antes = Estado(fora);
        auto params = c.params;
        params.emplace_back("pCodigoEmpresa", "1");
        Rodar("TVornDPRecalcularSaldoCtb", params);
        EXPECT_EQ(Estado(fora), antes);
        EXPECT_EQ(Estado(dentro), esperado);
        // Back to the right balances for the next case.
        Rodar("TVornDPRecalcularSaldoCtb", {{"pCodigoEmpresa", "1..3"}});
        // Company 3 is not rebuilt, so its stray rows have to be deleted by hand before the next
        // case inserts them again. Its damaged amounts may stay, because each case takes a new
        // snapshot of the rows outside its filter.
        Exec("DELETE FROM SALDOCTB WHERE CONTACTB = 99");
        Exec("DELETE FROM SALDOCTBMENSAL WHERE CONTACTB = 99");
    }
}

TEST_F(RecalcularSaldoCtbTest, DatasDoPeriodoSaoDeMesesInteiros) {
    struct Caso {
        const char* inicio;
        const char* fim;
        const char* erro;
    };
    // An empty error text means that the period is accepted, and an empty date leaves that side
    // open.
    const Caso casos[] = {{"15/03/2024", "", "A data inicial deve corresponder ao primeiro dia do mês!"},
                          {"", "29/04/2024", "A data final deve corresponder ao último dia do mês!"},
                          {"01/03/2024", "30/04/2024", ""},
                          {"xx", "", "Período Inicial: \"xx\" não é uma data válida"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio + std::string("-") + c.fim);
        auto dm = fw::CriarDMNovo("TVornDPRecalcularSaldoCtb");
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::string erro;
        // Filling the panel and validating are both inside the block, so a text that is no date is
        // caught at whichever step refuses it. The required company is given in each case, which
        // leaves the dates as the only cause of an error.
        try {
            processo.AplicarTextos(
                {{"pCodigoEmpresa", "1"}, {"pPeriodoInicial", c.inicio}, {"pPeriodoFinal", c.fim}});
            processo.Validar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        EXPECT_EQ(erro, c.erro);
    }
}

// A company whose statements fail is rolled back and keeps its old balances; the next one is rebuilt.
TEST_F(RecalcularSaldoCtbTest, EmpresaQueFalhaFicaComoEstavaEAsOutrasSeguem) {
    Estragar();
    const auto estragado1 = Estado("CODIGOEMPRESA = 1");
    // The trigger is created after Estragar, whose own insert into the monthly table for company 1
    // it would refuse. PostgreSQL needs a separate function for it, while SQLite raises the error
    // in the trigger body. Whatever the run has changed for company 1 before the refused insert
    // must be undone for the comparison below to hold.
    if (banco.EhPostgres()) {
        Exec("CREATE FUNCTION FN_FALHA_TESTE() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
             "'falha de teste'; END $$");
        Exec("CREATE TRIGGER TG_FALHA_TESTE BEFORE INSERT ON SALDOCTBMENSAL FOR EACH ROW WHEN "
             "(NEW.CODIGOEMPRESA = "
             "1) EXECUTE FUNCTION FN_FALHA_TESTE()");
    } else {
        Exec("CREATE TRIGGER TG_FALHA_TESTE BEFORE INSERT ON SALDOCTBMENSAL WHEN NEW.CODIGOEMPRESA = 1 BEGIN "
             "SELECT RAISE(ABORT, 'falha de teste'); END");
    }
    const auto mensagens = Rodar("TVornDPRecalcularSaldoCtb", {{"pCodigoEmpresa", "1;2"}});
    EXPECT_EQ(Estado("CODIGOEMPRESA = 1"), estragado1);
    EXPECT_EQ(Estado("CODIGOEMPRESA = 2"), DaEmpresa(certo, 2));
    EXPECT_NE(
        mensagens.find("[ERRO] Problemas ao recalcular o saldo: Erro: o banco de dados recusou a operação."),
        std::string::npos)
        << mensagens;
    // The database's own words and the statement stay in the log.
    EXPECT_EQ(mensagens.find("falha de teste"), std::string::npos) << mensagens;
    EXPECT_EQ(mensagens.find("Comando:"), std::string::npos) << mensagens;
    // The success line must directly follow the heading of company 2, so the failure of company 1
    // has not leaked into its messages.
    EXPECT_NE(mensagens.find("== Empresa: 0002 - Empresa 2 ==\n  [OK]"), std::string::npos) << mensagens;
}

TEST_F(RecalcularSaldoCtbTest, CanceladoEntreEmpresas) {
    // Replaces the session's progress object before the run starts, so the cancellation comes from
    // the progress step and not from a dialogue.
    sessao.SetFabricaProgresso([] { return std::make_unique<ProgressoQueCancela>(); });
    Estragar();
    const auto estragado2 = Estado("CODIGOEMPRESA = 2");
    const auto mensagens = Rodar("TVornDPRecalcularSaldoCtb", {{"pCodigoEmpresa", "1;2"}});
    EXPECT_EQ(Estado("CODIGOEMPRESA = 2"), estragado2);
    EXPECT_EQ(Estado("CODIGOEMPRESA = 1"), DaEmpresa(certo, 1));
    // Company 2 gets no heading at all, and the notice stands outside any company.
    EXPECT_EQ(mensagens,
              "== Empresa: 0001 - Empresa 1 ==\n  [OK] Saldos contábeis recalculados com sucesso!\n"
              "[AVISO] Processo cancelado pelo usuário.\n");
}

TEST_F(RecalcularSaldoCtbTest, HistoricoRefazAEmpresaEATiraDaLista) {
    // The counts are planted on both sides of kLancamentosDestaque and do not come from the
    // entries: 1000000 is marked with 1 and 999999 with 0. Company 3 has no row and so stays off
    // the list.
    Exec("INSERT INTO EMPRESASALDOCTBHIST (CODIGOEMPRESA, QTDLCTOCTB) VALUES (1, 1000000), (2, 999999)");
    // Entries without a history code are left out; two of the same month and history make one row.
    Exec("UPDATE LCTOCTB SET CODIGOHISTCTB = NULL WHERE CODIGOEMPRESA = 1 AND TIPOLANCAMENTO = 'LS'");
    // The type is not part of the ordering, which is enough here: without the LS entries, company
    // 1 has only LN rows left, one for each account and month.
    const auto historico = [&](int empresa) {
        Linhas r;
        auto rs =
            con.ExecuteQuery("SELECT CONTACTB, DATASALDO, TIPOLANCAMENTO, CODIGOHISTCTB, VALORDEB, VALORCRED "
                             "FROM SALDOCTBMENSALHIST WHERE CODIGOEMPRESA = :e ORDER BY CONTACTB, DATASALDO",
                             {empresa});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {} {} {} D {} C {}", rs->Valor(i, 0).AsInt64(),
                                    rs->Valor(i, 1).AsData().ToISO(), rs->Valor(i, 2).AsString(),
                                    rs->Valor(i, 3).AsInt64(),
                                    rs->Valor(i, 4).AsDecimal().Rescale(2).ToString(),
                                    rs->Valor(i, 5).AsDecimal().Rescale(2).ToString()));
        return r;
    };
    // As a reader reads them: the change above marked the company's per-history balances.
    GarantirSaldosCtbMarcados(con);
    const auto mantido = historico(1);
    // Emptied for all companies, so the rows of company 1 found later can only come from the run,
    // and those of company 2 must still be missing.
    Exec("DELETE FROM SALDOCTBMENSALHIST");

    // Created here and not through Rodar, because the list has to be read before the run. It is
    // filled during creation, so the waiting rows must already be in the table.
    auto dm = fw::CriarDMNovo("TVornDPRecalcularSaldoCtbHistorico");
    auto& processo = dynamic_cast<TVornDPRecalcularSaldoCtbHistorico&>(*dm);
    auto& lista = processo.Resultado("cdsEmpRecalc");
    Linhas linhas;
    for (lista.First(); !lista.Eof(); lista.Next())
        linhas.push_back(fmt::format("{} {} {}", lista.FieldByName("CODIGOEMPRESA").AsInteger(),
                                     lista.FieldByName("QTDLCTOCTB").AsInteger(),
                                     lista.FieldByName("CAMPOSTYLE").AsInteger()));
    EXPECT_EQ(linhas, (Linhas{"1 1000000 1", "2 999999 0"}));

    dialogos->Responder("ConfirmaRecalculoSaldoCtbHistorico", 0);
    processo.AplicarTextos({{"pCodigoEmpresa", "1"}});
    processo.Executar();
    EXPECT_EQ(historico(1), mantido);
    // Entries are dated to the first of their month: the 10.00 of 2024-02-10 gives a debit on
    // account 5 and a credit on account 6, both on 2024-02-01. The 30.00 of March appears nowhere,
    // having lost its history code.
    EXPECT_EQ(historico(1), (Linhas{"5 2024-02-01 LN 1 D 10.00 C 0.00", "5 2024-03-01 LN 1 D 20.00 C 0.00",
                                    "5 2024-04-01 LN 1 D 0.00 C 40.00", "6 2024-02-01 LN 1 D 0.00 C 10.00",
                                    "7 2024-03-01 LN 1 D 0.00 C 20.00", "7 2024-04-01 LN 1 D 40.00 C 0.00"}));
    EXPECT_EQ(historico(2), Linhas{});
    // Of the two waiting rows only one is left, as company 2 was not chosen.
    EXPECT_EQ(con.ExecuteQuery("SELECT CODIGOEMPRESA FROM EMPRESASALDOCTBHIST")->RecordCount(), 1u);
    EXPECT_EQ(processo.ControleMensagem().ParaTexto(),
              "== Empresa: 0001 - Empresa 1 ==\n  [OK] Saldos contábeis por histórico recalculados com "
              "sucesso!\n");
}

} // namespace
} // namespace vorn
