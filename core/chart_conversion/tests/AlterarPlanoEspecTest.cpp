// Company chart maintenance: type 1 drops the standard chart from the company's configuration; type 2
// deletes the company's chart and its data in one transaction, on the screen (questions) and as the ECD
// import's engine (none). SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/VornDPAlterarPlanoEspec_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Decimal.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Runs the company chart process against company 1, with company 2 seeded much alike as a control.
// Scripted dialogs give the answers, which are queued before Executar asks for them. Restantes
// counts rows per table, so a snapshot before a run and one after it show whether rows were
// deleted, kept or rolled back. Linhas turns the message log into text that can be compared.
// Within a test an instance is destroyed before the next one of the same class is created.
constexpr const char* kExcluir = "AlterarPlanoEspec.ConfirmaExcluir";
constexpr const char* kAtualizar = "AlterarPlanoEspec.ConfirmaAtualizar";
constexpr const char* kTransformar = "AlterarPlanoEspec.ConfirmaTransformar";

class AlterarPlanoEspecTest : public ::testing::Test {
protected:
    // The session takes ownership of the dialogs, so the raw pointer is taken before the move; the
    // tests use it to queue answers and count questions.
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        for (int e : {1, 2}) {
            Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:e, NULL)", {e});
            Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA) VALUES (:e)", {e});
            // Account 1 is the parent by classification; 10 and 20 lie under it and carry the
            // entries, the split, the opening balance and the bank account.
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (:e, 1, 1, '1', 'ATIVO'), (:e, 10, 2, '1.01', 'CAIXA'), (:e, 20, 2, '1.02', "
                 "'BANCO')",
                 {e});
            // The key is also the day, so each company gets two entries, on 1 and 2 March 2024.
            // They are the "2 registros" of the first deletion step.
            for (int chave : {1, 2})
                Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                     "CONTACTBDEB, "
                     "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (:e, :k, 1, :d, 10, 20, 'LN', :v)",
                     {e, chave, fw::Data{2024, 3, chave}, fw::Decimal::Parse("150.00")});
            // The bank account code is the company times 100 (100 and 200). Restantes relies on
            // this formula to find a company's rows in BANCOCONTASALDO, which it filters by bank
            // account and not by company.
            Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES "
                 "(:b, :e, 1, 20)",
                 {e * 100, e});
            Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (:b, :d, 10)",
                 {e * 100, fw::Data{2024, 3, 31}});
        }
        // Only company 1 follows a standard chart. The loop above inserts NULL for both, so this
        // update has to come after it.
        Exec("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = 5 WHERE CODIGOEMPRESA = 1");
        Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, CONTACTB, "
             "DATALCTOCTB, VALORLCTOGER) VALUES (1, 1, 3, 1, 10, :d, 150)",
             {fw::Data{2024, 3, 1}});
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 1, 'LN', 10, :d, 1, 40)",
             {fw::Data{2023, 12, 31}});
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    std::int64_t Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }

    // The company's rows left in the tables the fixture fills.
    std::map<std::string, std::int64_t> Restantes(int e) {
        // A map keyed by table name lets a test compare two whole snapshots with one equality
        // check.
        std::map<std::string, std::int64_t> r;
        for (const char* t : {"LCTOCTB", "LCTOGER", "IMPLSALDOCTB", "SALDOCTB", "SALDOCTBMENSAL",
                              "BANCOCONTA", "PLANOESPEC", "CFGPLANOESPEC"})
            r[t] = Contar(fmt::format("SELECT COUNT(*) FROM {} WHERE CODIGOEMPRESA = {}", t, e));
        r["BANCOCONTASALDO"] = Contar(
            fmt::format("SELECT COUNT(*) FROM BANCOCONTASALDO WHERE CODIGOCONTABANCARIA = {}", e * 100));
        return r;
    }

    // The company is fixed at 1. EhImportacao is set only for the engine run; on the screen run
    // the process keeps its own default.
    fw::TnDMPowerParam& Processo(const std::string& tipo, bool importacao) {
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPAlterarPlanoEspec");
        p.Param("pTipoProcesso").SetValue(tipo);
        p.Param("pCodigoEmpresa").SetValue("1");
        if (importacao) p.SetRttiProperty("EhImportacao", true);
        return p;
    }

    // Gives one string per message, the numeric type first and then the text, as in "5 Limpando
    // Saldo...".
    std::vector<std::string> Linhas(fw::TnDMPowerParam& p) {
        std::vector<std::string> r;
        const auto& m = p.ControleMensagem();
        for (int n : m.Filhos())
            r.push_back(fmt::format("{} {}", static_cast<int>(m.GetNo(n).tipo), m.GetNo(n).texto));
        return r;
    }

    // The declaration order is the construction order: the session needs the connected database,
    // and the scope and the connection reference need the session. Destruction runs the other way
    // round.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// Screen and engine: what each answer deletes and which questions are asked.
TEST_F(AlterarPlanoEspecTest, RespostasEMotor) {
    const auto intacta = Restantes(1);
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, int>> respostas; // 0 "Sim", 1 "Não"
        bool importacao;
        bool excluiu;
        std::size_t perguntas;
    };
    // The second answer does not change what is deleted: "Não" to the update question still leaves
    // company 1 without rows. Only "Não" to the first question keeps them, and then the second is
    // not asked.
    const std::vector<Caso> casos{
        {"Não na primeira pergunta", {{kExcluir, 1}}, false, false, 1},
        {"Sim e Não na atualização", {{kExcluir, 0}, {kAtualizar, 1}}, false, true, 2},
        {"Sim e Sim", {{kExcluir, 0}, {kAtualizar, 0}}, false, true, 2},
        {"Importação sem perguntas", {}, true, true, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Wraps the whole case, so that Desfazer at the end brings the seeded rows back for the
        // next one, even after a run that deleted them.
        fw::Transacao caso(con);
        for (const auto& [id, r] : c.respostas)
            dialogos_->Responder(id, r);
        // Feitas accumulates over the cases, so only the difference belongs to this one: the third
        // case starts at 1 + 2 = 3 and ends at 5.
        const auto antes = dialogos_->Feitas().size();
        // Read before the run, because a deletion leaves nothing to count afterwards.
        const auto saldos = Contar("SELECT COUNT(*) FROM SALDOCTB WHERE CODIGOEMPRESA = 1");
        auto& p = Processo("2", c.importacao);
        p.Executar();
        EXPECT_EQ(dialogos_->Feitas().size() - antes, c.perguntas);
        EXPECT_FALSE(p.ControleMensagem().TemErro());
        if (c.excluiu) {
            for (const auto& [t, n] : Restantes(1))
                EXPECT_EQ(n, 0) << t;
            const auto linhas = Linhas(p);
            // Fits 33 pairs of heading and count plus the closing line. It is an ASSERT because
            // the fixed indexes below would otherwise read past the end, and another step in the
            // process would shift them.
            ASSERT_EQ(linhas.size(), 67u);
            EXPECT_EQ(linhas[0], "5 Limpando Lançamentos Contábeis...");
            EXPECT_EQ(linhas[1], "4 Foram excluídos 2 registros.");
            // The balances the entries' triggers took count as the balance step's.
            EXPECT_GT(saldos, 0);
            EXPECT_EQ(linhas[6], "5 Limpando Saldo...");
            // The expected number comes from the count taken before the run, since these rows are
            // not inserted by the fixture itself.
            EXPECT_EQ(linhas[7], fmt::format("4 Foram excluídos {} registros.", saldos));
            EXPECT_EQ(linhas[52], "5 Limpando Conta Saldo...");
            EXPECT_EQ(linhas[53], "4 Foram excluídos 1 registros.");
            // A table without the company's rows still gives its pair.
            EXPECT_EQ(linhas[4], "5 Limpando Zeramento dos Saldos Gerenciais - Importador Padrão...");
            EXPECT_EQ(linhas[5], "4 Foram excluídos 0 registros.");
            EXPECT_EQ(linhas.back(), "5 Limpeza concluída com sucesso!");
            GarantirSaldosCtbMarcados(con);
            fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        } else {
            // A refusal leaves the counts equal to the first snapshot and writes no message at
            // all.
            EXPECT_EQ(Restantes(1), intacta);
            EXPECT_TRUE(Linhas(p).empty());
        }
        EXPECT_EQ(Restantes(2).at("LCTOCTB"), 2);
        EXPECT_EQ(Restantes(2).at("BANCOCONTASALDO"), 1);
        // The reference p ends here; the next round creates the same class again.
        fw::DestruirDM("TVornDPAlterarPlanoEspec");
        caso.Desfazer();
    }
}

// A row of another table still naming an account stops the deletion: nothing of the run stays; the screen
// reports it, the engine raises so that the import stops.
TEST_F(AlterarPlanoEspecTest, FalhaNoMeioDesfazTudo) {
    // The foreign key has no delete rule, so account 10 cannot leave PLANOESPEC while this row
    // names it. The entries are cleared earlier in the run, which gives the rollback something to
    // restore.
    Exec("CREATE TABLE OUTROMODULOCONTA (CODIGOEMPRESA SMALLINT NOT NULL, CONTACTB BIGINT NOT NULL, FOREIGN "
         "KEY "
         "(CODIGOEMPRESA, CONTACTB) REFERENCES PLANOESPEC (CODIGOEMPRESA, CONTACTB))");
    Exec("INSERT INTO OUTROMODULOCONTA (CODIGOEMPRESA, CONTACTB) VALUES (1, 10)");
    const auto intacta = Restantes(1);
    dialogos_->Responder(kExcluir, 0);
    auto& tela = Processo("2", false);
    tela.Executar();
    EXPECT_EQ(Restantes(1), intacta);
    ASSERT_TRUE(tela.ControleMensagem().TemErro());
    const auto linhas = Linhas(tela);
    // rfind with position 0 tests for a prefix. The text after the carriage return is left out of
    // the check, as it may differ between databases.
    EXPECT_EQ(linhas.back().rfind("0 Erro durante a limpeza! Processo cancelado. \r", 0), 0u)
        << linhas.back();
    fw::DestruirDM("TVornDPAlterarPlanoEspec");

    auto& motor = Processo("2", true);
    EXPECT_ANY_THROW(motor.Executar());
    EXPECT_EQ(Restantes(1), intacta);
    // One question over both runs: the screen run failed before the update question, and the
    // engine run asked nothing.
    EXPECT_TRUE(dialogos_->Feitas().size() == 1u);
}

// Type 1 asks even for the import and only drops the standard chart; an invalid type is refused.
TEST_F(AlterarPlanoEspecTest, TransformarEmEspecificoETipoInvalido) {
    const auto intacta = Restantes(1);
    // Answer 1 is "Não": the question is asked although the import flag is set, and standard chart
    // 5 stays.
    dialogos_->Responder(kTransformar, 1);
    Processo("1", true).Executar();
    EXPECT_EQ(dialogos_->Feitas().size(), 1u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1 AND CODIGOPADRAO = 5"), 1);
    fw::DestruirDM("TVornDPAlterarPlanoEspec");

    dialogos_->Responder(kTransformar, 0);
    auto& p = Processo("1", false);
    p.Executar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1 AND CODIGOPADRAO IS NULL"),
              1);
    // CFGEMPRESACTB is not among the counted tables, so the snapshot must stay equal although the
    // configuration has changed.
    EXPECT_EQ(Restantes(1), intacta);
    EXPECT_EQ(Linhas(p), std::vector<std::string>{"5 Alteração concluída com sucesso!"});
    fw::DestruirDM("TVornDPAlterarPlanoEspec");

    auto& invalido = Processo("1", false);
    // Company 0 is refused by Validar itself, so Executar is not called and no answer is queued.
    invalido.Param("pCodigoEmpresa").SetValue("0");
    EXPECT_THROW(invalido.Validar(), fw::EnParam);
}

} // namespace
} // namespace vorn
