// The managerial clean-up over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): the line and
// entry filters in one statement, the nature, the key range of the lines, other modules' entries, refusals
// that change nothing and a failure that deletes nothing. The entries themselves never change.

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosLimpezaLctoGerTest = std::vector<std::pair<std::string, std::string>>;

// Runs the managerial clean-up process against a real database and compares two lists of text with
// what each case expects: the exception and messages of the run, and the rows left in LCTOGER. The
// fixture seeds five entries of three lines each, four in company 1 and one in company 2. Rodar
// feeds the parameters and runs the process, Linhas reads back what survived, and Sucesso and Sem
// build the matching expectations. The comparisons are positional, so the helpers must keep the
// order of the queries and of the message log. Each test gets its own seeded database, while cases
// within a test share it.
class LimpezaLctoGerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The books of 2024: the entries' rules read the company's fiscal year.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        // The session takes ownership of the scripted dialogs; the raw pointer is kept only so
        // that Rodar can queue an answer later, and must not be deleted here.
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 10, 2, '1.01', 'Caixa'), (1, 20, 2, '2.01', 'Fornecedores')");
        // Entry 1: March, complement with a literal %; 2: another module's; 3: April; 4: establishment 2.
        Inserir(1, 1, "2024-03-05", 1, "Aluguel 50% pago", "LC", nullptr);
        // The one entry with an origin other than LC and with an origin key, so the origin filter
        // and the rights test can single it out.
        Inserir(1, 2, "2024-03-10", 1, "Nota", "FI", "1_NF_9");
        Inserir(1, 3, "2024-04-05", 1, "Aluguel 50 pago", "LC", nullptr);
        Inserir(1, 4, "2024-03-15", 2, "Aluguel 50 pago", "LC", nullptr);
        // Same key, date, centres and accounts as entry 1 of company 1: a delete that matched by
        // key without the company would also take these lines.
        Inserir(2, 1, "2024-03-05", 1, "", "LC", nullptr);
    }
    // The entry and its three cost-centre lines: debit 101 automatic (account 10), credit 102 typed (account
    // 20), debit 103 imported (account 10).
    void Inserir(int empresa, int chave, const char* data, int estab, const char* complemento,
                 const char* origem, const char* chaveOrigem) {
        // One date serves both the entry and its lines, so the period filter gives the same result
        // whichever of the two it reads.
        const auto dia = fw::Data::Parse(data);
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, COMPLHIST, CODIGOORIGLCTOCTB, CHAVEORIGEM) "
            "VALUES (:e, :k, :s, :d, 10, 20, 90, 'LN', :h, :o, :co)",
            {empresa, chave, estab, dia, complemento, origem,
             chaveOrigem ? Variant(chaveOrigem) : Variant()});
        for (const auto& [natureza, centro, conta, origemDado] :
             std::vector<std::tuple<int, int, int, int>>{{1, 101, 10, 1}, {-1, 102, 20, 2}, {1, 103, 10, 3}})
            con.ExecuteDirect(
                "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, :n, :c, :a, :d, 30, "
                ":o)",
                {empresa, chave, natureza, centro, conta, dia, origemDado});
    }
    // Returns the exception, if one was thrown, followed by the logged messages; an empty list
    // means the run ended without either. Answer 0 lets the clean-up proceed and 1 declines it.
    std::vector<std::string> Rodar(const TextosLimpezaLctoGerTest& textos, int resposta = 0) {
        dialogos_->Responder("LimpezaLctoCtbConfirmar", resposta);
        auto dm = fw::CriarDMNovo("TVornDPLimpezaLctoGer");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Stays outside the try: an exception thrown while the texts are applied would fail the
        // test instead of joining the returned list.
        p.AplicarTextos(textos);
        std::vector<std::string> r;
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            // The parameter's name leads the text, as in "pChaveInicial: ..."; an exception of
            // another type gets "-" in its place.
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        // The number before each text is the message's type: 5 for the conclusion, 4 for the
        // count, 1 for the warning and 0 for the error.
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
        }
        return r;
    }
    // The lines of company 1 as "entry/centre", then those of company 2 and the entries' count.
    std::vector<std::string> Linhas() {
        std::vector<std::string> r;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO FROM LCTOGER "
                                 "ORDER BY 1, 2, 3");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}:{}/{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64()));
        // Counts the entries of both companies, 4 + 1 = 5, to show that deleting lines leaves
        // their entries alone.
        r.push_back(fmt::format("LCTOCTB {}", sessao.SQL().PegarQtdRegistro("LCTOCTB", "1 = 1")));
        return r;
    }
    static std::vector<std::string> Sucesso(int quantidade, bool aviso = false) {
        std::vector<std::string> r;
        if (aviso) r.push_back(fmt::format("1: {}", VornSLctoOutroModuloIgnorado));
        r.push_back(fmt::format("5: {}", msg::VornSLimpezaConcluida));
        // The text is a message constant used as a format string, so fmt::runtime turns off the
        // compile-time check. The quantity is of lines, not entries.
        r.push_back(fmt::format("4: {}", fmt::format(fmt::runtime(msg::VornSLimpezaExcluidos), quantidade)));
        return r;
    }
    // Every line but those named ("entry/centre" of company 1).
    std::vector<std::string> Sem(const std::vector<std::string>& excluidas) {
        std::vector<std::string> r;
        // Walking entries and then centres in ascending order reproduces the ORDER BY of Linhas.
        for (const int chave : {1, 2, 3, 4})
            for (const int centro : {101, 102, 103}) {
                const auto linha = fmt::format("{}/{}", chave, centro);
                if (std::find(excluidas.begin(), excluidas.end(), linha) == excluidas.end())
                    r.push_back("1:" + linha);
            }
        for (const int centro : {101, 102, 103})
            r.push_back(fmt::format("2:1/{}", centro));
        r.push_back("LCTOCTB 5");
        return r;
    }

    // Declaration order matters: the session connects through the database, and the scope and the
    // connection reference both depend on the session. Destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// The extras are appended and do not replace the dates or origins already in the list, so a case
// that needs other dates builds its own list.
TextosLimpezaLctoGerTest MarcoGer(TextosLimpezaLctoGerTest extras, const char* origens = "1;2;3") {
    TextosLimpezaLctoGerTest textos{
        {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}, {"pOrigemLctoGer", origens}};
    textos.insert(textos.end(), extras.begin(), extras.end());
    return textos;
}

TEST_F(LimpezaLctoGerTest, WhatEachFilterDeletes) {
    struct Caso {
        const char* nome;
        TextosLimpezaLctoGerTest textos;
        std::vector<std::string> excluidas;
    };
    // Entries 1, 2 and 4 with three lines each; entry 3 is dated April and falls outside the
    // period.
    const std::vector<std::string> marco{"1/101", "1/102", "1/103", "2/101", "2/102",
                                         "2/103", "4/101", "4/102", "4/103"};
    // The number of excluded lines is also the count expected in the message. With "50%", entry 4
    // ("Aluguel 50 pago") would match too if the percent sign acted as a wildcard. With first key
    // 2, entries 2 to 4 are in range, but 3 is in April, which leaves six lines.
    const std::vector<Caso> casos{
        {"every origin of the month", MarcoGer({}), marco},
        {"automatic lines only", MarcoGer({}, "1"), {"1/101", "2/101", "4/101"}},
        {"typed and imported", MarcoGer({}, "2;3"), {"1/102", "1/103", "2/102", "2/103", "4/102", "4/103"}},
        {"debit nature",
         MarcoGer({{"pNatureza", "1"}}),
         {"1/101", "1/103", "2/101", "2/103", "4/101", "4/103"}},
        {"credit nature", MarcoGer({{"pNatureza", "-1"}}), {"1/102", "2/102", "4/102"}},
        {"a cost centre", MarcoGer({{"pCodigoCentroCusto", "102"}}), {"1/102", "2/102", "4/102"}},
        {"an account", MarcoGer({{"pContaCtb", "20"}}), {"1/102", "2/102", "4/102"}},
        {"first key only: up to the lines' highest",
         MarcoGer({{"pChaveInicial", "2"}}),
         {"2/101", "2/102", "2/103", "4/101", "4/102", "4/103"}},
        {"the entry's complement with a literal %",
         MarcoGer({{"pComplementoHist", "50%"}}),
         {"1/101", "1/102", "1/103"}},
        {"the entry's establishment", MarcoGer({{"pCodigoEstab", "2"}}), {"4/101", "4/102", "4/103"}},
        {"the entry's origin", MarcoGer({{"pOrigemLcto", "FI"}}), {"2/101", "2/102", "2/103"}},
        {"a transaction range of entries without one", MarcoGer({{"pTransCtbInicial", "1"}}), {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Rolled back at the end of the case, so that the next one starts from the full seed.
        con.StartTransaction();
        EXPECT_EQ(Rodar(caso.textos), Sucesso(static_cast<int>(caso.excluidas.size())));
        EXPECT_EQ(Linhas(), Sem(caso.excluidas));
        // The balance check comes before the rollback, so it sees the state the clean-up left and
        // not the restored seed.
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        con.RollBack();
    }
}

TEST_F(LimpezaLctoGerTest, OtherModulesLinesStayWithoutTheRight) {
    // Without rights control and the revocation below, entry 2 is deleted like the others, as the
    // previous test expects. Here its three lines stay: 9 - 3 = 6 deleted, with the warning ahead
    // of the conclusion.
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Revogar(std::string(kDireitoAlterarLctoOutroModulo));
    EXPECT_EQ(Rodar(MarcoGer({})), Sucesso(6, true));
    EXPECT_EQ(Linhas(), Sem({"1/101", "1/102", "1/103", "4/101", "4/102", "4/103"}));
}

TEST_F(LimpezaLctoGerTest, RefusalsAndFailuresChangeNothing) {
    const auto antes = Linhas();
    struct Caso {
        const char* nome;
        TextosLimpezaLctoGerTest textos;
        std::vector<std::string> esperado;
        int resposta = 0;
    };
    // Declining the dialog leaves no message at all, and each refused parameter gives just its own
    // text. A last key needs a first one, although a first key alone is accepted.
    const std::vector<Caso> casos{
        {"answered Não", MarcoGer({}), {}, 1},
        {"a nature outside 1, -1 and 2",
         MarcoGer({{"pNatureza", "1 or 1=1"}}),
         // The panel refuses a value outside the combo's list before the process reads it.
         {"pNatureza: Natureza do Lançamento: \"1 or 1=1\" não é uma das opções: 1 (Débito), -1 (Crédito), "
          "2 (Ambas)"}},
        {"last key only",
         MarcoGer({{"pChaveFinal", "3"}}),
         {fmt::format("pChaveInicial: {}", msg::VornSChaveInicialNInformada)}},
        {"dates reversed",
         {{"pDataInicial", "31/03/2024"}, {"pDataFinal", "01/03/2024"}, {"pOrigemLctoGer", "1"}},
         {fmt::format("pDataInicial: {}", msg::VornSLimpaDataMovimentoInvalido)}},
    };
    // No transaction wraps these cases: each must leave the data intact by itself, and the single
    // snapshot serves them all.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Rodar(caso.textos, caso.resposta), caso.esperado);
        EXPECT_EQ(Linhas(), antes);
    }
    // A company without lines deletes nothing.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "3");
    // Finding nothing to delete is a normal conclusion with a count of zero, not a refusal.
    EXPECT_EQ(Rodar(MarcoGer({})), Sucesso(0));
    // Company 1 must be active again, or the run below would find no lines and the trigger would
    // never fire.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    // Both variants fail only on lines of entry 4, so lines of other entries may already be
    // deleted when the error comes. PostgreSQL needs a separate function, whose RETURN OLD lets
    // the other deletes go through.
    if (banco.EhPostgres()) {
        con.ExecuteDirect(
            "CREATE FUNCTION FALHA_LIMPEZA_GER_TESTE() RETURNS trigger AS $$ BEGIN IF OLD.CHAVELCTOCTB = "
            "4 THEN RAISE EXCEPTION 'falha forçada'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql");
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_LIMPEZA_GER_TESTE BEFORE DELETE ON LCTOGER FOR EACH ROW EXECUTE "
            "FUNCTION FALHA_LIMPEZA_GER_TESTE()");
    } else {
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_LIMPEZA_GER_TESTE BEFORE DELETE ON LCTOGER WHEN OLD.CHAVELCTOCTB = 4 "
            "BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }
    const auto falha = Rodar(MarcoGer({}));
    // An assertion rather than an expectation, because the next lines index both elements.
    ASSERT_EQ(falha.size(), 2u);
    // Only the forced text is searched for, since what surrounds it depends on the database.
    EXPECT_NE(falha[0].find("falha forçada"), std::string::npos) << falha[0];
    EXPECT_EQ(falha[1], fmt::format("0: {}", msg::VornSLimpezaGerErro));
    // The test opened no transaction, so the undoing seen here comes from the run itself.
    EXPECT_EQ(Linhas(), antes);
}

} // namespace
} // namespace vorn
