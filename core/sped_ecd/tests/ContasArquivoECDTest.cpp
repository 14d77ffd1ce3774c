// The one-screen import's relation grid over a real database: the file's chart
// loaded in tree order and related through the previous chart, the three
// gestures (next unrelated, suggest one, suggest a subtree), the accounts saved
// through the chart's register with their previous-chart rows, and the import
// that follows with the previous chart's balances taken from the balance
// engine.

#include "core/sped_ecd/ContasArquivoECD.h"
#include "core/sped_ecd/VornDPImportarECD_U.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Data;
using fw::Variant;

// Each test starts from a fresh fixture: a test database, a session over it and this file text
// written to a temporary folder. The first test keeps everything in memory, passing one vector of
// rows from the loader to the suggestions. The second hands such rows to the save and reads the
// tables back. The third drives the same steps through the data module's parameters, grid and
// actions. Rows are addressed by position throughout, so the tree order asserted in the first test
// is what the indexes in all of them rely on.
const std::string kArquivoContasECD = "|0000|LECD|01012024|31122024|EMPRESA "
                                      "LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
                                      "|0990|2|\n"
                                      "|I050|01012024|01|S|1|1||ATIVO|\n"
                                      "|I050|01012024|01|S|2|11|1|CIRCULANTE|\n"
                                      "|I050|01012024|01|A|3|111|11|CAIXA|\n"
                                      "|I052||1.1.1|\n"
                                      "|I050|01012024|01|A|3|112|11|BANCOS 'x'; --|\n"
                                      "|I050|01012024|01|A|3|119|99|ÓRFÃ|\n"
                                      "|I050|01012024|02|S|1|2||PASSIVO|\n"
                                      "|I050|01012024|02|A|2|21|2|FORNECEDORES|\n"
                                      "|I150|01012024|31122024|\n"
                                      "|I155|111||500,00|D|100,00|0|600,00|D|\n"
                                      "|I155|112||200,00|D|0|100,00|100,00|D|\n"
                                      "|I155|21||700,00|C|0|0|700,00|C|\n"
                                      "|I200|1|10032024|100,00|N|\n"
                                      "|I250|111||100,00|D|||||\n"
                                      "|I250|112||100,00|C|||||\n";

// One line per row, so that a whole chart compares as a list and a mismatch prints readably. The
// operation is printed as its number: a row related on loading shows 2 and an unrelated one 0. A
// row without an aggregation code ends in a space, which the expected texts must keep.
std::vector<std::string> Resumo(const std::vector<ContaArquivoECD>& contas) {
    std::vector<std::string> r;
    for (const auto& c : contas)
        r.push_back(fmt::format("{} {} [{}] {} {} {}", c.codigo, c.sintetica ? "S" : "A", c.classificacao,
                                c.contaCtb, static_cast<int>(c.operacao), c.aglutinacao));
    return r;
}

// Company 1: masks 9.99.99 in every group but 3 (one level), odd groups debit;
// chart 10 "1", 11 "1.01", 12 "1.01.01" (the file's 111 in the previous chart),
// 13 "1.01.02".
class ContasArquivoECDTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the schema and the connection already exist. The
    // two configuration tables are emptied first, leaving company 1's rows below as their only
    // content.
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, "
                          "DATAFINALEXERC, "
                          "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '0')");
        con.ExecuteDirect("DELETE FROM CFGPLANOESPEC");
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        for (int n = 1; n <= 9; ++n) {
            // Names and values grow in the same pass, which keeps each column beside its value in
            // the single row inserted. For n = 2 the pass adds MASCGRUPO2 '9.99.99' and
            // NATURGRUPO2 -1; for n = 3 the mask is '9', the one-level group that the refused
            // subtree suggestion needs.
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
            valores += fmt::format(", '{}', {}, {}", n == 3 ? "9" : "9.99.99", n % 2 == 1 ? 1 : -1,
                                   fw::demo::TipoGrupoDemo(n));
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        // Type 1 is synthetic and type 2 analytic. The numbers end at 13 and the classifications
        // under 1.01 at 1.01.02, so the tests expect new accounts from 14 and suggestions from
        // 1.01.03.
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 1, "1"}, {11, 1, "1.01"}, {12, 2, "1.01.01"}, {13, 2, "1.01.02"}})
            fw::Merge(con, "PLANOESPEC", {"CODIGOEMPRESA", "CONTACTB"},
                      {{"CODIGOEMPRESA", 1},
                       {"CONTACTB", conta},
                       {"TIPOCONTA", tipo},
                       {"CLASSIFCONTA", classif},
                       {"DESCRCONTA", "Conta"},
                       {"TIPOCONTACALC", 1},
                       {"EMITIRBALANCO", 1},
                       {"NATURSALDO", 1},
                       {"CTRLSALDO", 1},
                       {"TIPOCOTACAO", 1},
                       {"COTACAO", 1},
                       {"CONTAIMOB", "0"},
                       {"NATURIMOB", 1},
                       {"TIPOENCARGO", 1},
                       {"TAXAENCARGO", 0},
                       {"LIMITEENCARGO", 0},
                       {"TIPOCONTROLECONTABIL", "LN"},
                       {"AJUSTEVALORPRESENTE", "0"},
                       {"AJUSTEPATRIMONIAL", "0"},
                       {"IMPAIRMENT", "0"}});
        // This row alone relates the file's 111 to account 12. The refused saves below also count
        // on it being the only row in the table.
        con.ExecuteDirect("INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, "
                          "CODIGOESTAB, CONTACTB, SEQUENCIA, "
                          "CONTACTBANTERIOR) VALUES (1, 1, 12, 1, 111)");
        // The same digits as in the file's first line and in CNPJEstab, here with punctuation.
        con.ExecuteDirect("UPDATE ESTAB SET INSCRFEDERAL = '11.222.333/0001-81' "
                          "WHERE CODIGOEMPRESA = 1 AND "
                          "CODIGOESTAB = 1");
        // The entries that the last test inserts by SQL use history 0. It is added only when
        // absent, so a database that already has it does not get a duplicate.
        if (con.ExecuteQuery("SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0")->RecordCount() == 0)
            con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, "
                              "DESCRHISTCTB) VALUES (0, 'Geral')");
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before ownership moves to the session. It stays valid only
        // while the session keeps these dialogs, so they must not be replaced during a test.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        arquivo = pasta.Criar("ecd.txt", CompletarArquivoECD(kArquivoContasECD)).string();
    }

    // For the tests that call the loader directly; the screen test gives the same file and period
    // as text parameters. The import options keep their defaults, since only the chart is read
    // through it.
    TnConfigImpECD Config() const {
        TnConfigImpECD config;
        config.Arquivo = arquivo;
        config.CNPJEstab = "11222333000181";
        config.CodigoEmpresa = 1;
        config.CodigoEstab = 1;
        config.DataInicial = Data(2024, 1, 1);
        config.DataFinal = Data(2024, 12, 31);
        return config;
    }

    // Reads the first column of the first row without checking that there is one, so the query
    // must return a row, as an ungrouped COUNT does even over an empty table.
    std::int64_t Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }

    // The module libraries hold the chart's register: loaded as the program loads
    // them.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    // Member order matters from the libraries down to the connection: the libraries load before
    // the database is prepared, the session needs the database, and con refers to the session's
    // own connection. Destruction runs in reverse, so the libraries are the last of these to go.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::teste::PastaTemporaria pasta;
    std::string arquivo;
};

// Tree order (an account whose superior is not in the file last), the previous
// chart's relation, an aggregation code climbing to the superiors; then the
// gestures, each on the row it is meant for.
TEST_F(ContasArquivoECDTest, CarregaERelacionaESugere) {
    auto contas = CarregarContasArquivoECD(Config(), con);
    // The positions used from here on are 0 to 6: 1, 11, 111, 112, 2, 21, 119. Account 119
    // precedes 2 in the file but moves to the end because its superior 99 does not exist. The code
    // 1.1.1 is given for 111 only and reaches 11 and 1, while its sibling 112 stays without one.
    EXPECT_EQ(Resumo(contas),
              (std::vector<std::string>{"1 S [] 0 0 1.1.1", "11 S [] 0 0 1.1.1", "111 A [1.01.01] 12 2 1.1.1",
                                        "112 A [] 0 0 ", "2 S [] 0 0 ", "21 A [] 0 0 ", "119 A [] 0 0 "}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0) << "the chart alone is read";

    // Next unrelated, the current row included.
    for (const auto& [desde, esperado] : std::vector<std::pair<std::size_t, std::optional<std::size_t>>>{
             {0, 0}, {2, 3}, {6, 6}, {7, std::nullopt}})
        EXPECT_EQ(ProximaContaNaoInformadaECD(contas, desde), esperado) << desde;

    // The rows are passed to each call and changed in place, so every step below starts from what
    // the previous ones left.
    SugestaoClassificacaoECD sugestao(con, 1);
    EXPECT_FALSE(sugestao.SugerirConta(contas, 3)) << "its superior has no classification yet";
    // Only the superior's classification is filled in, not its account number: that is enough for
    // a child to be numbered under it.
    contas[1].classificacao = "1.01";
    EXPECT_TRUE(sugestao.SugerirConta(contas, 3));
    EXPECT_EQ(contas[3].classificacao, "1.01.03") << "after the chart's 1.01.02";
    EXPECT_EQ(contas[3].operacao, OperacaoContaECD::Salvar);
    // The orphan is placed under 11 for one call. Row 3 holds 1.01.03 only in memory, so getting
    // 1.01.04 shows that the numbering counts suggestions not yet saved as well as the stored
    // chart.
    contas[6].superior = "11";
    EXPECT_TRUE(sugestao.SugerirConta(contas, 6));
    EXPECT_EQ(contas[6].classificacao, "1.01.04") << "siblings are numbered on";
    contas[6].superior = "99";
    EXPECT_FALSE(sugestao.SugerirConta(contas, 2)) << "a related row keeps its account";

    // A subtree: only a first-level synthetic row; a mask too shallow for it
    // changes nothing.
    EXPECT_FALSE(sugestao.SugerirFilhas(contas, 1, 1));
    // Taken after the suggestions above, so the comparison after the refusal covers rows already
    // classified as well as untouched ones.
    const auto antes = Resumo(contas);
    EXPECT_THROW(
        {
            try {
                // Row 4 is "2" and group 3 has the mask "9": the row itself would fit the single
                // level, but its child 21 would need a second one.
                sugestao.SugerirFilhas(contas, 4, 3);
            } catch (const fw::ENError& e) {
                EXPECT_NE(std::string(e.what()).find("A conta 21 do arquivo fica abaixo do último nível"),
                          std::string::npos)
                    << e.what();
                // Rethrown so that EXPECT_THROW still sees the exception; swallowed here, it would
                // count as nothing thrown.
                throw;
            }
        },
        fw::ENError);
    // Row 4 alone would have fitted the mask, so this also shows that a refusal found at the child
    // leaves no classification on its superior.
    EXPECT_EQ(Resumo(contas), antes);
    EXPECT_TRUE(sugestao.SugerirFilhas(contas, 4, 2));
    // The subtree's root takes the group's number, and the child takes 01 in the two-digit second
    // level of 9.99.99, giving 2.01.
    EXPECT_EQ(contas[4].classificacao, "2");
    EXPECT_EQ(contas[5].classificacao, "2.01");
    EXPECT_EQ(contas[5].natureza, -1) << "the group's nature";
    EXPECT_EQ(contas[5].operacao, OperacaoContaECD::Salvar);
}

// Saving: a related row gets its nickname, new rows are created through the
// chart's register with their previous-chart row (texts as read, an empty
// aggregation code told); a refused row keeps nothing.
TEST_F(ContasArquivoECDTest, GravaContasNovasComPlanoAnterior) {
    // Loaded once and copied for each case, because a successful save writes account numbers and
    // operations back into the rows it receives.
    const auto original = CarregarContasArquivoECD(Config(), con);
    struct Caso {
        std::string nome;
        std::string classificacao112; // the new analytic account
        std::string erro;
    };
    // The cases share one database, so the two refused ones come first: they expect the chart as
    // SetUp left it. In the first, 1.01.02 already belongs to account 13.
    for (const auto& caso : std::vector<Caso>{
             {"classificação existente", "1.01.02", "Conta 112 do arquivo não gravada"},
             {"sem classificação", "", "Conta 112 do arquivo não gravada: informe a classificação"},
             {"gravada", "1.01.03", ""}}) {
        SCOPED_TRACE(caso.nome);
        auto contas = original;
        // A row marked for saving with an account number is an update of that account. Rows 3 and
        // 4 have none and are created.
        contas[1].contaCtb = 11;
        contas[1].operacao = OperacaoContaECD::Salvar;
        contas[3].classificacao = caso.classificacao112;
        contas[3].operacao = OperacaoContaECD::Salvar;
        contas[4].classificacao = "2";
        contas[4].natureza = -1;
        contas[4].operacao = OperacaoContaECD::Salvar;
        const auto planoAntes = Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        if (!caso.erro.empty()) {
            try {
                GravarContasArquivoECD(sessao, 1, 1, Data(2023, 12, 31), contas);
                // Non-fatal, so the table checks below still run and show what an unexpected save
                // left behind.
                ADD_FAILURE() << "saved";
            } catch (const fw::ENError& e) {
                EXPECT_NE(std::string(e.what()).find(caso.erro), std::string::npos) << e.what();
            }
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), planoAntes);
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPECPLANOANTERIOR WHERE "
                             "CODIGOEMPRESA = 1"),
                      1);
            // Row 1 comes before the refused row 3, so this checks that the save undoes work
            // already done and not just the row that failed.
            EXPECT_TRUE(con.ExecuteQuery("SELECT APELIDOCONTA FROM PLANOESPEC WHERE "
                                         "CODIGOEMPRESA = 1 AND "
                                         "CONTACTB = 11")
                            ->Valor(0, 0)
                            .IsNull())
                << "the nickname saved before the refusal is undone";
            continue;
        }
        const auto gravadas = GravarContasArquivoECD(sessao, 1, 1, Data(2023, 12, 31), contas);
        EXPECT_EQ(gravadas.incluidas, 2u);
        if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
            // In PostgreSQL reltuples is an estimate renewed by operations such as ANALYZE, not by
            // each insert, so reaching the real count means the statistics were refreshed after
            // the rows went in. The name is in lower case because unquoted identifiers are folded
            // that way.
            EXPECT_GE(Contar("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = "
                             "to_regclass('planoespec')"),
                      Contar("SELECT COUNT(*) FROM PLANOESPEC"))
                << "the planner counts the chart the import's next steps read";
        }
        EXPECT_EQ(gravadas.atualizadas, 1u);
        // Neither 112 nor 2 has an aggregation code in the file, hence one warning for each
        // created account, the synthetic one included. The updated account 11 gives none.
        EXPECT_EQ(gravadas.avisos, (std::vector<std::string>{"Conta 14 importada com informações "
                                                             "faltantes do plano anterior. Verifique.",
                                                             "Conta 15 importada com informações "
                                                             "faltantes do plano anterior. Verifique."}));
        // The new numbers come back in the caller's rows, assigned in row order, and the operation
        // is cleared so that the rows no longer ask to be saved.
        EXPECT_EQ(contas[3].contaCtb, 14);
        EXPECT_EQ(contas[4].contaCtb, 15);
        EXPECT_EQ(contas[3].operacao, OperacaoContaECD::Nenhuma);
        // The inner join drops an account saved without its previous-chart row, so such a loss
        // would show as a missing line in the comparison.
        const auto novas =
            con.ExecuteQuery("SELECT P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, P.DESCRCONTA, "
                             "P.NATURSALDO, A.CONTACTBANTERIOR, "
                             "A.CLASSIFCONTAANTERIOR, A.DESCRCONTAANTERIOR, A.DATASALDO FROM "
                             "PLANOESPEC P JOIN "
                             "PLANOESPECPLANOANTERIOR A ON A.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
                             "A.CONTACTB = P.CONTACTB WHERE "
                             "P.CODIGOEMPRESA = 1 AND P.CONTACTB > 13 ORDER BY P.CONTACTB");
        std::vector<std::string> lidas;
        for (std::size_t i = 0; i < novas->RecordCount(); ++i)
            lidas.push_back(fmt::format(
                "{} {} {} {} {} {} {} {} {}", novas->Valor(i, 0).AsString(), novas->Valor(i, 1).AsString(),
                novas->Valor(i, 2).AsString(), novas->Valor(i, 3).AsString(), novas->Valor(i, 4).AsString(),
                novas->Valor(i, 5).AsString(), novas->Valor(i, 6).AsString(), novas->Valor(i, 7).AsString(),
                novas->Valor(i, 8).AsData().ToString()));
        // The quote, semicolon and dashes in the description must come back unchanged in both
        // tables. The date is the one passed to the save, the day before the file's period.
        EXPECT_EQ(lidas, (std::vector<std::string>{"14 2 1.01.03 BANCOS 'x'; -- 1 112 Sem Classificação "
                                                   "no Arquivo BANCOS 'x'; -- 31/12/2023",
                                                   "15 1 2 PASSIVO -1 2 Sem Classificação no Arquivo "
                                                   "PASSIVO 31/12/2023"}));
        EXPECT_EQ(con.ExecuteQuery("SELECT APELIDOCONTA FROM PLANOESPEC WHERE "
                                   "CODIGOEMPRESA = 1 AND CONTACTB = 11")
                      ->Valor(0, 0)
                      .AsString(),
                  fw::SugerirApelido("CIRCULANTE", 10));
        // Read again, the saved accounts are related.
        const auto relidas = CarregarContasArquivoECD(Config(), con);
        // The relation is now found through the row just saved, which links the file's 112 to
        // account 14.
        EXPECT_EQ(relidas[3].contaCtb, 14);
        EXPECT_EQ(relidas[3].operacao, OperacaoContaECD::Nenhuma);
    }
}

// The screen's road: the run loads the grid and, with analytic accounts
// unrelated, imports nothing; the subtree suggestion (the group asked), a
// suggested account and the save relate them; "Importar" writes the entries and
// the previous chart's balances at the opening-balance date are the balance
// engine's.
TEST_F(ContasArquivoECDTest, TelaRelacionaGravaImportaEAtualizaSaldos) {
    // The module is created under a class name and an instance name, and the same pair destroys it
    // at the end of the test.
    auto& processo = fw::CriarDMComo<TVornDPImportarECD>("TVornDPImportarECD", nullptr, "Teste");
    for (const auto& [alias, valor] :
         std::vector<std::pair<const char*, std::string>>{{"pCodigoEmpresa", "1"},
                                                          {"pCodigoEstab", "1"},
                                                          {"pDataInicial", "01/01/2024"},
                                                          {"pDataFinal", "31/12/2024"},
                                                          {"pImportarLancamentos", "1"},
                                                          {"pImportarSaldoInicial", "0"},
                                                          {"pAtualizarHistorico", "0"},
                                                          {"pArquivo", arquivo}})
        processo.Param(alias).SetValue(valor);
    processo.Executar();
    auto& grade = processo.Grade();
    EXPECT_EQ(grade.RecordCount(), 7);
    // The three are 112, 21 and 119. Account 111 is already related, and the unrelated synthetic
    // accounts are not counted.
    EXPECT_NE(processo.ControleMensagem().ParaTexto().find("3 contas analíticas do arquivo sem relação"),
              std::string::npos)
        << processo.ControleMensagem().ParaTexto();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0);

    // Ctrl+N from the first row stays on it; from the related row it moves on.
    grade.First();
    // Moves count from the first row, so this lands on 111, the one related row, and the action
    // has to go forward to 112.
    grade.MoveBy(2);
    ASSERT_TRUE(processo.ExecutarAction("actProximaNaoInformada"));
    EXPECT_EQ(grade.FieldByName("COD_CTA").AsString(), "112");
    // "2" and its child in group 2.
    grade.First();
    grade.MoveBy(4);
    // Answers are scripted before the action that asks for them. The list counts from zero, so 1
    // picks group 2.
    dialogos_->ResponderLista("ImportarECDGrupoContas", 1);
    ASSERT_TRUE(processo.ExecutarAction("actSugerirClassifExecute"));
    // "11" typed as the chart's 11, then "112" suggested under it.
    grade.First();
    grade.MoveBy(1);
    grade.Edit();
    grade.FieldByName("CONTACTB").SetValue(Variant(11));
    // The classification is typed along with the account because the suggestion for 112 is
    // numbered from its superior's classification. Post comes before the cursor moves, so the edit
    // is in the grid when the action reads it.
    grade.FieldByName("CLASSIFICACAO").SetValue(Variant("1.01"));
    grade.Post();
    grade.First();
    grade.MoveBy(3);
    ASSERT_TRUE(processo.ExecutarAction("actSugerirClassifConta"));
    EXPECT_EQ(grade.FieldByName("CLASSIFICACAO").AsString(), "1.01.03");
    ASSERT_TRUE(processo.ExecutarAction("actGravar"));
    // Created in grid order: 112 as 14, "2" as 15 and "21" as 16. The row for 11 only updates an
    // existing account.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 "
                     "AND CONTACTB > 13"),
              3);

    // Entries of the year before, the previous office's: the balances at the opening-balance date.
    for (const auto& [chave, data, deb, valor] : std::vector<std::tuple<int, const char*, int, int>>{
             {901, "2023-12-15", 12, 500}, {902, "2023-12-20", 14, 200}})
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, "
            ":k, 1, :d, :deb, 16, :v, 'LN', 0)",
            {chave, Data::Parse(data), deb, valor});
    // The entries above go in by plain SQL, so this comes after them and before the import whose
    // expected balances include them.
    GarantirSaldosCtbMarcados(con);
    // Account 119 is still unrelated, so the import asks about pending accounts; with this answer
    // it goes ahead.
    dialogos_->Responder("ImportarECDContasPendentes", 0);
    try {
        ASSERT_TRUE(processo.ExecutarAction("actImportar"));
    } catch (const std::exception& e) {
        // An exception is reported together with the module's messages, which show how far the run
        // got.
        FAIL() << e.what() << "\n" << processo.ControleMensagem().ParaTexto();
    }
    const auto mensagens = processo.ControleMensagem().ParaTexto();
    EXPECT_NE(mensagens.find("Importação finalizada."), std::string::npos) << mensagens;
    // The two December entries plus one from the file, whose debit and credit lines for 10 March
    // are joined into a single entry.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 3) << mensagens;
    const auto saldos = con.ExecuteQuery("SELECT CONTACTB, NATURSALDO, VALORSALDO, DATASALDO "
                                         "FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1 "
                                         "AND CODIGOESTAB = 1 ORDER BY CONTACTB");
    std::vector<std::string> lidos;
    // Amounts are brought to two decimals so that the text does not depend on the scale the
    // database returns, and a missing date prints as nothing, which would show a row left without
    // its balance.
    for (std::size_t i = 0; i < saldos->RecordCount(); ++i)
        lidos.push_back(
            fmt::format("{} {} {} {}", saldos->Valor(i, 0).AsString(), saldos->Valor(i, 1).AsString(),
                        saldos->Valor(i, 2).AsDecimal().Rescale(2).ToString(),
                        saldos->Valor(i, 3).IsNull() ? "" : saldos->Valor(i, 3).AsData().ToString()));
    // 14 "1.01.03", 15 "2", 16 "2.01": the balances at 31/12/2023; the March entry is after it.
    EXPECT_EQ(lidos, (std::vector<std::string>{"12 1 500.00 31/12/2023", "14 1 200.00 31/12/2023",
                                               "15 -1 700.00 31/12/2023", "16 -1 700.00 31/12/2023"}))
        << mensagens;
    fw::DestruirDM("TVornDPImportarECD", "Teste");
}

} // namespace
} // namespace vorn::ecd
