// Budget duplication and deletion: the adjustment index, the copy to several establishments, the filters of
// the deletion, and a copy meeting existing values writing nothing. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/cost_centre_budgets/MensagensOrcamento.h"
#include "core/cost_centre_budgets/tests/BaseOrcamentoTeste.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Runs the accounting and managerial budget duplication processes and checks three things: the
// error they end with, the messages they leave and the rows in the budget tables. SetUp seeds a
// small set of budgets, Rodar feeds text parameters to a newly created process and executes it,
// and Meses turns the resulting rows into comparable strings. Tests that expect no change compare
// a Tabelas() snapshot taken before the run with one taken after. The mensagens field always
// belongs to the latest Rodar call, so read it before running again. Cases looped inside one test
// share the same database, so their order matters unless a case cleans up after itself.
class DuplicarOrcamentoTest : public teste::BaseOrcamentoTeste {
protected:
    // The expected strings and counts in the tests are derived from these rows. January at
    // establishment 1 holds three accounting rows (accounts 3 and 6 in currency 0, account 3 in
    // currency 1) and two managerial ones. Adding a row there changes the totals the tests expect,
    // such as the six copies or the three collisions.
    void SetUp() override {
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 3, 'Filial "
             "3', 'F3')");
        Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (1, 'Dólar', 1)");
        Ctb(1, 1, 3, {2026, 1, 1}, "100.00");
        Ctb(1, 1, 6, {2026, 1, 1}, "33.33");
        // This row and the February one below are witnesses: they lie outside the establishment or
        // month being deleted, and ExcluiPelosFiltros checks that they survive.
        Ctb(2, 1, 4, {2026, 1, 1}, "-10.00");
        Ctb(1, 1, 3, {2026, 2, 1}, "70.00");
        // Written in plain SQL because the Ctb helper takes no currency and its rows read back
        // with currency 0. It shares type, account and month with the 100.00 row, so only the
        // currency tells the two apart.
        Exec("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
             "DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 1, 3, :d, 5)",
             {Data(2026, 1, 1)});
        // Two cost centres under the same account and month, so a filter on cost centre has one
        // row to take and one to leave.
        Ger(1, 1, 3, 101, {2026, 1, 1}, "40.00");
        Ger(1, 1, 3, 102, {2026, 1, 1}, "20.00");
    }

    // Runs the process; the error text, or "" when it ran.
    std::string Rodar(const char* classe, std::vector<std::pair<std::string, std::string>> textos,
                      int resposta = 0) {
        // The answer must be in place before Executar. With 0, the default, the copies and
        // deletions in these tests go ahead.
        dialogos->Responder("DuplicarExcluirOrcamento", resposta);
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Outside the try, so an error raised while the texts are applied is not returned as the
        // run's result but escapes to the test.
        p.AplicarTextos(textos);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            // Collected on failure too: a refused copy lists the colliding budgets as messages,
            // and the process object is gone once this method returns.
            mensagens = Textos(p);
            return e.what();
        }
        mensagens = Textos(p);
        return "";
    }
    // Reads the nodes that Filhos() returns, in that order, without descending further itself.
    static std::vector<std::string> Textos(fw::TnDMPowerParam& p) {
        std::vector<std::string> textos;
        auto& arvore = p.ControleMensagem();
        for (const int no : arvore.Filhos())
            textos.push_back(arvore.GetNo(no).texto);
        return textos;
    }
    // Gives one string per row as type|currency|account|cost centre|value, ordered by the first
    // four, so whole lists can be compared directly. The date must match exactly, and budgets are
    // stored on the first of the month. The date is not part of the string, which lets origin and
    // copy be compared with the same expected list.
    std::vector<std::string> Meses(int estab, Data data, const char* tabela = "ORCAMENTOCTB") {
        std::vector<std::string> linhas;
        // Doubles as the column suffix: empty gives VALORORCAM and DATAORCAM, GER gives
        // VALORORCAMGER and DATAORCAMGER. Accounting rows have no cost centre, so a constant 0
        // keeps the five-part format.
        const std::string gerencial = std::string(tabela) == "ORCAMENTOGER" ? "GER" : "";
        const auto rs = Consultar(
            std::string("SELECT CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, ") +
                (gerencial.empty() ? "0" : "CODIGOCENTROCUSTO") + ", VALORORCAM" + gerencial + " FROM " +
                tabela + " WHERE CODIGOESTAB = :e AND DATAORCAM" + gerencial + " = :d ORDER BY 1, 2, 3, 4",
            {estab, data});
        // Rescaling to two places makes the text independent of how the value was stored: the 5
        // inserted in SetUp reads as 5.00.
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas.push_back(rs->Valor(i, 0).AsString() + "|" + rs->Valor(i, 1).AsString() + "|" +
                             rs->Valor(i, 2).AsString() + "|" + rs->Valor(i, 3).AsString() + "|" +
                             rs->Valor(i, 4).AsDecimal().Rescale(2).ToString());
        return linhas;
    }

    // Messages of the last run, replaced by each Rodar call whether it succeeded or ended in an
    // ENError.
    std::vector<std::string> mensagens;
};

TEST_F(DuplicarOrcamentoTest, IndiceDeReajuste) {
    struct Caso {
        const char* indice;
        const char* valor; // the copy of 33.33, or the refusal
    };
    // An empty index copies the value unchanged, and comma and point both work as decimal
    // separator. Results are rounded to two places with halves going up: 33.33 x 0,5 = 16.665
    // becomes 16.67, and 33.33 x 1,99 = 66.3267 becomes 66.33. The values 2, 0 and -1 are refused,
    // while 0,01 and 1,99 still pass.
    for (const auto& c : {Caso{"", "33.33"}, Caso{"1", "33.33"}, Caso{"1,1", "36.66"}, Caso{"1.1", "36.66"},
                          Caso{"0,5", "16.67"}, Caso{"0,01", "0.33"}, Caso{"1,99", "66.33"},
                          Caso{"2", nullptr}, Caso{"0", nullptr}, Caso{"-1", nullptr}}) {
        // Account 6 narrows the origin to the single 33.33 row, so each accepted index yields
        // exactly one copy.
        const auto erro = Rodar("TVornDPDuplicarOrcamentoCtb", {{"pOpcao", "0"},
                                                                {"pCodigoEstab", "1"},
                                                                {"pDataOrigem", "01/2026"},
                                                                {"pContaCtb", "6"},
                                                                {"pCodEstabDest", "2"},
                                                                {"pDataDestino", "03/2026"},
                                                                {"pIndiceAjuste", c.indice}});
        if (!c.valor) {
            EXPECT_EQ(erro, msg::VornSIndiceReajusteInvalido) << c.indice;
            EXPECT_TRUE(Meses(2, {2026, 3, 1}).empty()) << c.indice;
            continue;
        }
        EXPECT_EQ(erro, "") << c.indice;
        EXPECT_EQ(Meses(2, {2026, 3, 1}), std::vector<std::string>{std::string("1|0|6|0|") + c.valor})
            << c.indice;
        // Without this the next index would collide with the copy just made and be refused, and
        // the refused cases could not expect an empty destination.
        Exec("DELETE FROM ORCAMENTOCTB WHERE CODIGOESTAB = 2 AND DATAORCAM = :d", {Data(2026, 3, 1)});
    }
    // The index is checked on deletion too.
    EXPECT_EQ(
        Rodar("TVornDPDuplicarOrcamentoCtb",
              {{"pOpcao", "1"}, {"pCodigoEstab", "1"}, {"pDataOrigem", "01/2026"}, {"pIndiceAjuste", "2"}}),
        msg::VornSIndiceReajusteInvalido);
    // The three January rows are still there, so the refused index stopped the deletion as well.
    EXPECT_EQ(Meses(1, {2026, 1, 1}).size(), 3u);
}

// Three origin rows (type 1, every currency) to two establishments: six copies dated the destination month;
// the origin rows keep theirs. The managerial copy carries the cost centre.
TEST_F(DuplicarOrcamentoTest, DuplicaParaDuasFiliais) {
    ASSERT_EQ(Rodar("TVornDPDuplicarOrcamentoCtb", {{"pOpcao", "0"},
                                                    {"pCodigoEstab", "1"},
                                                    {"pDataOrigem", "01/2026"},
                                                    {"pTipoOrcamento", "1"},
                                                    {"pCodEstabDest", "2..3"},
                                                    {"pDataDestino", "03/2026"}}),
              "");
    // Sorted by currency before account, which puts the currency 1 row last even though its
    // account is 3.
    const std::vector<std::string> copias{"1|0|3|0|100.00", "1|0|6|0|33.33", "1|1|3|0|5.00"};
    EXPECT_EQ(Meses(2, {2026, 3, 1}), copias);
    EXPECT_EQ(Meses(3, {2026, 3, 1}), copias);
    EXPECT_EQ(Meses(1, {2026, 1, 1}), copias);
    EXPECT_NE(std::ranges::find(mensagens, "6 orçamento(s) duplicado(s)."), mensagens.end());
    EXPECT_NE(std::ranges::find(mensagens, "Operação concluída!"), mensagens.end());

    // The filter takes only the row of centre 102, and 20.00 x 1,5 gives 30.00; the 40.00 of
    // centre 101 must not appear.
    ASSERT_EQ(Rodar("TVornDPDuplicarOrcamentoGer", {{"pOpcao", "0"},
                                                    {"pCodigoEstab", "1"},
                                                    {"pDataOrigem", "01/2026"},
                                                    {"pCodigoCentroCusto", "102"},
                                                    {"pCodEstabDest", "2"},
                                                    {"pDataDestino", "02/2026"},
                                                    {"pIndiceAjuste", "1,5"}}),
              "");
    EXPECT_EQ(Meses(2, {2026, 2, 1}, "ORCAMENTOGER"), std::vector<std::string>{"1|0|3|102|30.00"});
}

// A copy meeting a value already in the destination lists it and writes nothing at all.
TEST_F(DuplicarOrcamentoTest, CopiaQueColideNaoGravaNada) {
    const auto antes = Tabelas();
    // Copying January onto January makes establishment 1 collide with its own three rows.
    // Establishment 2 holds only account 4, so its three copies would have fitted, yet they are
    // held back too.
    const auto erro = Rodar("TVornDPDuplicarOrcamentoCtb", {{"pOpcao", "0"},
                                                            {"pCodigoEstab", "1"},
                                                            {"pDataOrigem", "01/2026"},
                                                            {"pCodEstabDest", "1..2"},
                                                            {"pDataDestino", "01/2026"}});
    EXPECT_EQ(erro, "Nenhum orçamento foi duplicado: 3 já existe(m) no destino.");
    EXPECT_EQ(Tabelas(), antes);
    EXPECT_NE(
        std::ranges::find(
            mensagens,
            "Orçamento contábil já existe no destino: Filial 1, Mês 01/2026, Moeda 0, Tipo 1, Conta 3."),
        mensagens.end());
}

// The cases run in sequence on the same rows: the first removes the currency 1 row, the second
// matches nothing, and the third, without extra filters, removes the two that remain. Reordering
// them changes what each one leaves and counts.
TEST_F(DuplicarOrcamentoTest, ExcluiPelosFiltros) {
    struct Caso {
        std::vector<std::pair<std::string, std::string>> filtros;
        std::vector<std::string> restam; // establishment 1, January
        const char* excluidas;
    };
    for (const auto& c :
         {Caso{{{"pTipoOrcamento", "1"}, {"pCodigoMoeda", "1"}},
               {"1|0|3|0|100.00", "1|0|6|0|33.33"},
               "1 orçamento(s) excluído(s)."},
          Caso{{{"pContaCtb", "77"}},
               {"1|0|3|0|100.00", "1|0|6|0|33.33"},
               "Nenhum orçamento foi excluído: a origem não tem orçamento com os filtros informados."},
          Caso{{}, {}, "2 orçamento(s) excluído(s)."}}) {
        auto textos = c.filtros;
        textos.insert(textos.end(), {{"pOpcao", "1"}, {"pCodigoEstab", "1"}, {"pDataOrigem", "01/2026"}});
        // A deletion that finds nothing still ends without error and only reports it in a message,
        // unlike a copy with an empty origin, which fails.
        ASSERT_EQ(Rodar("TVornDPDuplicarOrcamentoCtb", textos), "");
        EXPECT_EQ(Meses(1, {2026, 1, 1}), c.restam);
        EXPECT_NE(std::ranges::find(mensagens, c.excluidas), mensagens.end()) << c.excluidas;
        // Said only when something was deleted.
        EXPECT_EQ(std::ranges::find(mensagens, "Operação concluída!") != mensagens.end(),
                  !std::string(c.excluidas).starts_with("Nenhum"))
            << c.excluidas;
    }
    // Other months and establishments untouched; the managerial deletion takes its own table only.
    EXPECT_EQ(Meses(1, {2026, 2, 1}), std::vector<std::string>{"1|0|3|0|70.00"});
    EXPECT_EQ(Meses(2, {2026, 1, 1}), std::vector<std::string>{"1|0|4|0|-10.00"});
    // Centre 102 surviving with its 20.00 also shows that the accounting deletions above left the
    // managerial table alone.
    ASSERT_EQ(Rodar("TVornDPDuplicarOrcamentoGer", {{"pOpcao", "1"},
                                                    {"pCodigoEstab", "1"},
                                                    {"pDataOrigem", "01/2026"},
                                                    {"pCodigoCentroCusto", "101"}}),
              "");
    EXPECT_EQ(Meses(1, {2026, 1, 1}, "ORCAMENTOGER"), std::vector<std::string>{"1|0|3|102|20.00"});
}

// A company given apart from the selected one is refused, a copy that would copy nothing fails saying why,
// and neither writes anything; the selected company's own code runs.
TEST_F(DuplicarOrcamentoTest, OutraEmpresaOuNadaACopiar) {
    const std::vector<std::pair<std::string, std::string>> base{{"pOpcao", "0"},
                                                                {"pCodigoEstab", "1"},
                                                                {"pDataOrigem", "01/2026"},
                                                                {"pCodEstabDest", "2"},
                                                                {"pDataDestino", "05/2026"}};
    const std::string outraEmpresa = "Os orçamentos são duplicados e excluídos na empresa selecionada (1); "
                                     "selecione a empresa 2 para trabalhar nela.";
    struct Caso {
        const char* nome;
        const char* classe;
        std::vector<std::pair<std::string, std::string>> extras;
        std::string erro;
    };
    const std::vector<Caso> casos{
        {"outra empresa", "TVornDPDuplicarOrcamentoCtb", {{"pCodigoEmpresa", "2"}}, outraEmpresa},
        {"outra empresa, gerencial", "TVornDPDuplicarOrcamentoGer", {{"pCodigoEmpresa", "2"}}, outraEmpresa},
        {"outra empresa, exclusão",
         "TVornDPDuplicarOrcamentoCtb",
         {{"pCodigoEmpresa", "2"}, {"pOpcao", "1"}},
         outraEmpresa},
        {"origem vazia",
         "TVornDPDuplicarOrcamentoCtb",
         {{"pContaCtb", "77"}},
         "Nenhum orçamento foi duplicado: a origem não tem orçamento com os filtros informados."},
        {"origem vazia, gerencial",
         "TVornDPDuplicarOrcamentoGer",
         {{"pCodigoCentroCusto", "777"}},
         "Nenhum orçamento foi duplicado: a origem não tem orçamento com os filtros informados."},
        {"filial de destino inexistente",
         "TVornDPDuplicarOrcamentoCtb",
         {{"pCodEstabDest", "9"}},
         "Nenhum orçamento foi duplicado: nenhuma filial de destino com os filtros informados."},
    };
    for (const auto& c : casos) {
        const auto antes = Tabelas();
        auto textos = base;
        // Appended after the base, so a repeated parameter has to override the earlier one:
        // establishment 9 replaces 2 as destination, and pOpcao 1 turns the copy into a deletion.
        textos.insert(textos.end(), c.extras.begin(), c.extras.end());
        EXPECT_EQ(Rodar(c.classe, textos), c.erro) << c.nome;
        EXPECT_EQ(Tabelas(), antes) << c.nome;
    }
    // Naming the selected company explicitly is accepted, and the three January rows reach the
    // empty month of May.
    auto textos = base;
    textos.emplace_back("pCodigoEmpresa", "1");
    ASSERT_EQ(Rodar("TVornDPDuplicarOrcamentoCtb", textos), "");
    EXPECT_EQ(Meses(2, {2026, 5, 1}).size(), 3u);
}

// Choosing the kind of run enables what a copy needs and requires its destination, on both processes.
TEST_F(DuplicarOrcamentoTest, TipoDeProcessamentoHabilitaODestino) {
    for (const char* classe : {"TVornDPDuplicarOrcamentoCtb", "TVornDPDuplicarOrcamentoGer"}) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Goes to copy and back to deletion, so the test also catches a requirement or enabled
        // state that stays on after the choice is reversed.
        for (const auto& [opcao, duplicar] : {std::pair{"1", false}, {"0", true}, {"1", false}}) {
            p.Param("pOpcao").SetValue(opcao);
            for (const char* alias : {"pCodEstabDest", "pDataDestino"}) {
                EXPECT_EQ(p.Param(alias).Requerido(), duplicar) << classe << " " << opcao << " " << alias;
                EXPECT_EQ(p.Param(alias).Habilitado(), duplicar) << classe << " " << opcao << " " << alias;
            }
            // Only the enabled state is checked for the index, which may be left empty on a copy.
            EXPECT_EQ(p.Param("pIndiceAjuste").Habilitado(), duplicar) << classe << " " << opcao;
        }
    }
}

// A database failure in the middle of a copy or a deletion leaves both tables exactly as they were.
TEST_F(DuplicarOrcamentoTest, FalhaNoMeioNaoDeixaNada) {
    struct Caso {
        const char* momento;
        std::vector<std::pair<std::string, std::string>> textos;
    };
    for (const auto& c :
         {Caso{"INSERT",
               {{"pOpcao", "0"},
                {"pCodigoEstab", "1"},
                {"pDataOrigem", "01/2026"},
                {"pCodEstabDest", "2..3"},
                {"pDataDestino", "03/2026"}}},
          Caso{"DELETE", {{"pOpcao", "1"}, {"pCodigoEstab", "1"}, {"pDataOrigem", "01/2026"}}}}) {
        // The copy fails on its second establishment, the deletion on its second row.
        const std::string quando =
            std::string(c.momento) == "INSERT" ? "NEW.CODIGOESTAB = 3" : "OLD.CONTACTB = 6";
        if (banco.EhPostgres()) {
            // PostgreSQL needs a separate trigger function. A BEFORE row trigger that returns null
            // silently skips the row, so it must return NEW on insert and OLD on delete for the
            // other rows to go through.
            Exec("CREATE FUNCTION FALHA_DUPLICAR() RETURNS trigger AS $$ BEGIN IF " + quando +
                 " THEN RAISE EXCEPTION 'falha_injetada'; END IF; RETURN " +
                 (std::string(c.momento) == "INSERT" ? "NEW" : "OLD") + "; END $$ LANGUAGE plpgsql");
            Exec(std::string("CREATE TRIGGER TRG_FALHA_DUPLICAR BEFORE ") + c.momento +
                 " ON ORCAMENTOCTB FOR EACH ROW EXECUTE FUNCTION FALHA_DUPLICAR()");
        } else {
            // In SQLite, ABORT undoes only the failing statement and leaves the transaction open,
            // so rows written by earlier statements disappear only if the process rolls back.
            Exec(std::string("CREATE TRIGGER TRG_FALHA_DUPLICAR BEFORE ") + c.momento +
                 " ON ORCAMENTOCTB WHEN " + quando + " BEGIN SELECT RAISE(ABORT, 'falha_injetada'); END");
        }
        const auto antes = Tabelas();
        const auto erro = Rodar("TVornDPDuplicarOrcamentoCtb", c.textos);
        EXPECT_NE(erro, "") << c.momento;
        // The run must report an error, but without the database's own text in it.
        EXPECT_EQ(erro.find("falha_injetada"), std::string::npos) << erro;
        EXPECT_EQ(Tabelas(), antes) << c.momento;
        // PostgreSQL requires the table name when dropping a trigger, while SQLite does not accept
        // it. The function goes afterwards because the trigger depends on it, and both must be
        // gone before the next case creates them under the same names.
        Exec("DROP TRIGGER TRG_FALHA_DUPLICAR" + std::string(banco.EhPostgres() ? " ON ORCAMENTOCTB" : ""));
        if (banco.EhPostgres()) Exec("DROP FUNCTION FALHA_DUPLICAR()");
    }
}

// A declined run is not an error: it returns an empty text and leaves the tables equal to the
// snapshot.
TEST_F(DuplicarOrcamentoTest, NaoNaoFazNada) {
    const auto antes = Tabelas();
    dialogos->Responder("DuplicarExcluirOrcamento", 1);
    EXPECT_EQ(Rodar("TVornDPDuplicarOrcamentoCtb",
                    {{"pOpcao", "1"}, {"pCodigoEstab", "1"}, {"pDataOrigem", "01/2026"}}),
              "");
    EXPECT_EQ(Tabelas(), antes);
}

} // namespace
} // namespace vorn
