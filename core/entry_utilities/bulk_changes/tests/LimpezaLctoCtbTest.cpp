// The journal-entry clean-up over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): what its
// filters select, the key-range defaults, the checks that stop it with nothing changed, LCDPR details whose
// main entry stays, other modules' entries, reconciliation lines, the log holding exactly the deleted
// entries, a run of the notices viewer, and a failure that leaves every table as it was. The stored
// balances equal a rebuild after every run.

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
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

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using ChavesLimpezaLctoCtbTest = std::vector<std::int64_t>;
using TextosLimpezaLctoCtbTest = std::vector<std::pair<std::string, std::string>>;

// Seeds a small set of journal entries, runs the clean-up module over them and compares what is
// left with what each filter should have taken. A row of this struct becomes one entry, with a
// cost-centre line under the same key. Rodar scripts the confirmation, runs the module and turns
// refusals and notices into text; Chaves, Menos and Estado turn the tables into lists that can be
// compared directly. A successful run deletes rows, so Preparar has to rebuild the data before
// another run that expects the full set. The active company comes from the session and not from
// the panel texts.
struct LctoLimpezaTest {
    std::int64_t chave;
    const char* data;
    std::int64_t deb;
    std::int64_t cred;
    const char* complemento = "";
    const char* origem = "LC";
    // Null is stored as NULL. Entry 3 carries another module's key here, which is what holds it
    // back when the user lacks the right to change such entries.
    const char* chaveOrigem = nullptr;
    // Goes to the debit side's flag only; Inserir writes "0" on the credit side for every entry. A
    // "2" lets the run delete the entry and reopen its statement line, while a "1" stops the run.
    const char* conc = "0";
    // Stored as NULL when absent. Only entry 11 has one, so the notices-viewer case can select it
    // without any dates.
    std::optional<int> idKaf = {};
};

// Company 1 in March 2024 (keys 1..11 and 20), with April entries 5 and 9; entry 1 of company 2.
const std::vector<LctoLimpezaTest> kLctosLimpezaTest{
    {1, "2024-03-05", 10, 20, "Aluguel 50% pago"},
    {2, "2024-03-10", 10, 30, "Aluguel 50 pago"},
    {3, "2024-03-15", 30, 20, "Nota fiscal", "FI", "1_NF_9"},
    {4, "2024-03-20", 10, 20, "", "FI", ""},
    {5, "2024-04-02", 10, 20},
    // LCDPR: main 6 with detail 7; main 9 (April) with detail 8.
    {6, "2024-03-06", 10, 20},
    {7, "2024-03-07", 10, 20},
    {8, "2024-03-08", 10, 20},
    {9, "2024-04-09", 10, 20},
    // Reconciled with a statement line, flag "2".
    {10, "2024-03-11", 10, 20, "", "LC", nullptr, "2"},
    {11, "2024-03-12", 10, 20, "", "WK", nullptr, "0", 77},
    {20, "2024-03-25", 10, 20},
};

class LimpezaLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        // The module takes its company from this session value, as none of the texts given to
        // Rodar name one. The refusal test changes it to "0" and "3" to reach the cases of no
        // company and of a company without entries.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        Preparar();
    }

    // Can be called again within a test, since it empties the tables before filling them. The log
    // tables are emptied too: the filter cases expect the log to hold exactly the entries of their
    // own run.
    void Preparar() {
        for (const char* t :
             {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBRELACLCDPR", "LCTOCTBEXCLUIDO",
              "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL", "CONCBANCLCTO", "PLANOESPEC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        // Accounts 1 and 2 are synthetic.
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 1, '1', 'Ativo'), (1, 2, 1, '2', 'Passivo'), (1, 10, 2, '1.01', 'Caixa'), "
            "(1, 20, 2, '2.01', 'Fornecedores'), (1, 30, 2, '1.02', 'Bancos')");
        for (const auto& l : kLctosLimpezaTest)
            Inserir(1, l);
        // Same key, date and accounts as company 1's entry 1, so a deletion that looked at the key
        // without the company would take this one as well.
        Inserir(2, {1, "2024-03-05", 10, 20});
        for (const auto& [principal, detalhe] : std::vector<std::pair<int, int>>{{6, 7}, {9, 8}})
            con.ExecuteDirect("INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
                              "CHAVELCTOCTBDET) VALUES (1, :p, 1, :d)",
                              {principal, detalhe});
        // Line 1 reconciles entry 10 ("2").
        Linha(1, 10);
    }
    // Ties a bank statement line to an entry with the line's own flag at "1", whatever the entry's
    // flags say. The second reconciliation test uses that to build a line whose entry is still at
    // "0".
    void Linha(int seq, int chave) {
        con.ExecuteDirect(
            "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
            "SEQLCTOBANC, CHAVELCTOCTB, CONCILLCTOCTB) VALUES (1, 1, 10, '2024-03-11', :s, :k, '1')",
            {seq, chave});
    }
    // Writes the entry and one cost-centre line with the same key, so LCTOCTB and LCTOGER start
    // with equal key lists and one expected list serves both. The cost-centre line is dated 10
    // March even for the April entries 5 and 9: a deletion of these lines by date rather than by
    // key would be noticed.
    void Inserir(int empresa, const LctoLimpezaTest& l) {
        const fw::Valores chave{empresa, static_cast<long long>(l.chave)};
        con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "CONTACTBDEB, CONTACTBCRED, "
                          "VALORLCTOCTB, TIPOLANCAMENTO, COMPLHIST, CODIGOORIGLCTOCTB, CHAVEORIGEM, "
                          "LCTOCONCILDEB, LCTOCONCILCRED, "
                          "IDKAF) VALUES (:e, :k, 1, :d, :deb, :cred, :v, 'LN', :h, :o, :co, :c, '0', :kaf)",
                          {empresa, static_cast<long long>(l.chave), fw::Data::Parse(l.data),
                           static_cast<long long>(l.deb), static_cast<long long>(l.cred),
                           fw::Decimal(l.chave * 10), l.complemento, l.origem,
                           l.chaveOrigem ? Variant(l.chaveOrigem) : Variant(), l.conc,
                           l.idKaf ? Variant(*l.idKaf) : Variant()});
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:e, :k, 1, 101, 10, "
            "'2024-03-10', 1, 1)",
            chave);
    }

    // Runs the clean-up with the panel texts; its messages as "kind: text", or the refusal as
    // "item: message" ("-: message" for one of no item).
    std::vector<std::string> Rodar(const TextosLimpezaLctoCtbTest& textos, int resposta = 0) {
        // The answer is queued before the module runs, because the question comes up during the
        // run. 0 lets the clean-up go on and 1 is the "Não" of the refusal case.
        dialogos_->Responder("LimpezaLctoCtbConfirmar", resposta);
        auto dm = fw::CriarDMNovo("TVornDPLimpezaLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Stands outside the try, so a text refused at entry ends the test with an exception. Only
        // what Executar throws is turned into a line of the result.
        p.AplicarTextos(textos);
        std::vector<std::string> r;
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        // The notices are read after a refusal as well, so a run that fails midway gives two
        // lines: first the exception, then the error notice of kind 0.
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
        }
        return r;
    }
    // The table name is formatted into the statement because a name cannot be a bound parameter;
    // callers pass fixed names. Any table with CODIGOEMPRESA and CHAVELCTOCTB will do, and the
    // sorted result can be compared with a plain list.
    ChavesLimpezaLctoCtbTest Chaves(const char* tabela = "LCTOCTB", int empresa = 1) {
        ChavesLimpezaLctoCtbTest chaves;
        const auto rs = fw::ExecutarSQL(
            con,
            fmt::format("SELECT CHAVELCTOCTB FROM {} WHERE CODIGOEMPRESA = :e ORDER BY CHAVELCTOCTB", tabela),
            {empresa});
        for (const auto& r : rs->Linhas())
            chaves.push_back(r[0].AsInt64());
        return chaves;
    }
    // The company 1 keys expected to remain: Menos({1, 2, 4}) gives 3, 5, 6, 7, 8, 9, 10, 11, 20.
    // It follows the order of kLctosLimpezaTest while Chaves sorts by key, so new seed rows must
    // keep that list ascending.
    static ChavesLimpezaLctoCtbTest Menos(const ChavesLimpezaLctoCtbTest& excluidas) {
        ChavesLimpezaLctoCtbTest restam;
        for (const auto& l : kLctosLimpezaTest)
            if (std::find(excluidas.begin(), excluidas.end(), l.chave) == excluidas.end())
                restam.push_back(l.chave);
        return restam;
    }
    // The messages of a completed run in the order they must appear: the notice about other
    // modules' entries if expected, the conclusion, then the number deleted. A run that selects
    // nothing is still a success, with 0 as its number.
    static std::vector<std::string> Sucesso(int quantidade, bool aviso = false) {
        std::vector<std::string> r;
        if (aviso) r.push_back(fmt::format("1: {}", VornSLctoOutroModuloIgnorado));
        r.push_back(fmt::format("5: {}", msg::VornSLimpezaConcluida));
        r.push_back(fmt::format("4: {}", fmt::format(fmt::runtime(msg::VornSLimpezaExcluidos), quantidade)));
        return r;
    }
    // A snapshot to compare before and after a run. Entries, cost-centre lines and both logs are
    // held by company and key, so an entry that vanished or a log row left behind shows up;
    // amounts and dates are not part of it.
    std::vector<std::string> Estado() {
        std::vector<std::string> estado;
        for (const char* t : {"LCTOCTB", "LCTOGER", "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO"})
            for (const int empresa : {1, 2})
                for (const auto chave : Chaves(t, empresa))
                    estado.push_back(fmt::format("{} {} {}", t, empresa, chave));
        const auto rs =
            fw::ExecutarSQL(con, "SELECT R.CHAVELCTOCTB, R.CHAVELCTOCTBDET FROM LCTOCTBRELACLCDPR R "
                                 "ORDER BY 1");
        for (const auto& r : rs->Linhas())
            estado.push_back(fmt::format("LCDPR {} {}", r[0].AsInt64(), r[1].AsInt64()));
        const auto linhas =
            fw::ExecutarSQL(con, "SELECT SEQLCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB FROM CONCBANCLCTO "
                                 "ORDER BY 1");
        for (const auto& r : linhas->Linhas())
            estado.push_back(fmt::format("CONCBANCLCTO {} {} {}", r[0].AsInt64(), fw::Trim(r[1].AsString()),
                                         r[2].IsNull() ? std::string("-") : std::to_string(r[2].AsInt64())));
        return estado;
    }

    // Keep this order: the session needs the database, and the scope and the connection need the
    // session. Since destruction is in reverse, the database outlives all that use it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

const TextosLimpezaLctoCtbTest kMarcoLimpezaLctoCtbTest{{"pDataInicial", "01/03/2024"},
                                                        {"pDataFinal", "31/03/2024"}};

// Adds filters to the March period. The case with reversed dates writes out its own list instead,
// so neither date is given twice.
TextosLimpezaLctoCtbTest MarcoCom(TextosLimpezaLctoCtbTest extras) {
    auto textos = kMarcoLimpezaLctoCtbTest;
    textos.insert(textos.end(), extras.begin(), extras.end());
    return textos;
}

TEST_F(LimpezaLctoCtbTest, WhatEachFilterDeletes) {
    struct Caso {
        const char* nome;
        TextosLimpezaLctoCtbTest textos;
        ChavesLimpezaLctoCtbTest excluidas;
    };
    // March takes the whole group 6-7 and keeps detail 8, whose main entry 9 lies in April.
    const ChavesLimpezaLctoCtbTest marco{1, 2, 3, 4, 6, 7, 10, 11, 20};
    // The complement cases tell literal text from wildcards: "50%" must find only "Aluguel 50%
    // pago", where a wildcard would also find "Aluguel 50 pago", and "50_" must find neither.
    // Account 30 is the debit of entry 3 and the credit of entry 2, so only the search on either
    // side finds both. With keys 7 to 7 the main entry 6 is outside the range, so detail 7 stays
    // and nothing is deleted.
    const std::vector<Caso> casos{
        {"the month, no key range: the company's lowest to highest key", kMarcoLimpezaLctoCtbTest, marco},
        {"first key only: up to the company's highest", MarcoCom({{"pChaveInicial", "10"}}), {10, 11, 20}},
        {"both keys", MarcoCom({{"pChaveInicial", "2"}, {"pChaveFinal", "4"}}), {2, 3, 4}},
        {"a detail whose main entry is kept stays",
         MarcoCom({{"pChaveInicial", "6"}, {"pChaveFinal", "8"}}),
         {6, 7}},
        {"a detail alone stays with its main entry",
         MarcoCom({{"pChaveInicial", "7"}, {"pChaveFinal", "7"}}),
         {}},
        {"complement with a literal %", MarcoCom({{"pComplementoHist", "50%"}}), {1}},
        {"complement in another case", MarcoCom({{"pComplementoHist", "aluguel 50"}}), {1, 2}},
        {"complement with _ matches no other character", MarcoCom({{"pComplementoHist", "50_"}}), {}},
        {"complement of blanks is no filter", MarcoCom({{"pComplementoHist", "   "}}), marco},
        {"account on the debit side", MarcoCom({{"pContaCtb", "30"}, {"pDebiteCredite", "1"}}), {3}},
        {"account on either side", MarcoCom({{"pContaCtb", "30"}}), {2, 3}},
        {"transaction range of entries without one", MarcoCom({{"pTransCtbInicial", "5"}}), {}},
        {"origins", MarcoCom({{"pOrigemLcto", "WK;FI"}}), {3, 4, 11}},
        {"a notices-viewer run: KAF ids and origin, no dates",
         {{"ehViaKAF", "1"}, {"pIdKaf", "77"}, {"pOrigemLcto", "WK"}},
         {11}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The case before has deleted entries and filled the log, so each one starts from a fresh
        // seed.
        Preparar();
        // The expected number comes from the same list as the expected keys: the whole month
        // reports 9, and the cases with an empty list report 0.
        EXPECT_EQ(Rodar(caso.textos), Sucesso(static_cast<int>(caso.excluidas.size())));
        EXPECT_EQ(Chaves(), Menos(caso.excluidas));
        EXPECT_EQ(Chaves("LCTOCTB", 2), ChavesLimpezaLctoCtbTest{1});
        // The log holds exactly the deleted entries, with their cost-centre lines; none are left behind.
        EXPECT_EQ(Chaves("LCTOCTBEXCLUIDO"), caso.excluidas);
        EXPECT_EQ(Chaves("LCTOGEREXCLUIDO"), caso.excluidas);
        EXPECT_EQ(Chaves("LCTOGER"), Menos(caso.excluidas));
        // Looks for relations whose main entry is gone. When 6 and 7 are deleted their relation
        // must go too, while the one from 9 to 8 stays, as both entries do.
        EXPECT_EQ(sessao.SQL().PegarQtdRegistro("LCTOCTBRELACLCDPR",
                                                "CHAVELCTOCTB not in (select CHAVELCTOCTB "
                                                "from LCTOCTB where CODIGOEMPRESA = 1)"),
                  0);
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }
}

TEST_F(LimpezaLctoCtbTest, OnlyLinesOfEntriesMarkedTwoAreReopened) {
    // Line 2 names entry 20, whose flags say "0": the line holds it, and the run with it, naming it.
    Linha(2, 20);
    const auto antes = Estado();
    EXPECT_EQ(Rodar(kMarcoLimpezaLctoCtbTest),
              (std::vector<std::string>{"-: Lançamento 20: " + std::string(VornSLctoConciliadoNaoAltera),
                                        fmt::format("0: {}", msg::VornSLimpezaErro)}));
    EXPECT_EQ(Estado(), antes);
    con.ExecuteDirect("DELETE FROM CONCBANCLCTO WHERE SEQLCTOBANC = 2");
    EXPECT_EQ(Rodar(kMarcoLimpezaLctoCtbTest), Sucesso(9));
    const auto estado = Estado();
    // Line 1 (entry 10, "2") is open again.
    EXPECT_NE(std::find(estado.begin(), estado.end(), "CONCBANCLCTO 1 0 -"), estado.end());
}

TEST_F(LimpezaLctoCtbTest, OtherModulesEntriesStayWithoutTheRight) {
    // The other tests leave this control untouched and there the module both logs and deletes
    // entry 3. With it on, the rights granted and revoked below decide.
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
    sessao.Direitos().Revogar(std::string(kDireitoAlterarLctoOutroModulo));
    // Entry 3 has another module's key; entry 4 has its origin but no key.
    EXPECT_EQ(Rodar(MarcoCom({{"pChaveInicial", "1"}, {"pChaveFinal", "4"}})), Sucesso(3, true));
    EXPECT_EQ(Chaves(), Menos({1, 2, 4}));
    // The warning stands even when no such entry is selected.
    Preparar();
    EXPECT_EQ(Rodar(MarcoCom({{"pChaveInicial", "20"}})), Sucesso(1, true));
    // Without the log right the entries go unlogged.
    Preparar();
    sessao.Direitos().Revogar("DireitoControlaLancamentoExcluido");
    sessao.Direitos().Conceder(std::string(kDireitoAlterarLctoOutroModulo));
    // The two rights are now the other way round: entry 3 is deleted without the notice, and the
    // log stays empty.
    EXPECT_EQ(Rodar(MarcoCom({{"pChaveInicial", "3"}, {"pChaveFinal", "3"}})), Sucesso(1));
    EXPECT_EQ(Chaves("LCTOCTBEXCLUIDO"), ChavesLimpezaLctoCtbTest{});
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(LimpezaLctoCtbTest, RefusalsChangeNothing) {
    // One snapshot serves all the cases, with no new seed in between, so a change made by one
    // refusal would also fail the ones after it.
    const auto antes = Estado();
    const auto naItem = [](const char* item, std::string_view texto) {
        return std::vector<std::string>{fmt::format("{}: {}", item, texto)};
    };
    struct Caso {
        const char* nome;
        TextosLimpezaLctoCtbTest textos;
        std::vector<std::string> esperado;
        // These two come last with defaults so that most cases need only texts and messages. As
        // the fields are filled by position, the case without a company has to give the answer 0
        // before its "0".
        int resposta = 0;
        const char* empresa = "1";
    };
    // Account 10 is not synthetic, so of "1;10;2" the message names only 1 and 2. A last key alone
    // is refused, whereas a first key alone is valid and runs up to the highest key.
    const std::vector<Caso> casos{
        {"answered Não: no message", kMarcoLimpezaLctoCtbTest, {}, 1},
        {"last key only", MarcoCom({{"pChaveFinal", "4"}}),
         naItem("pChaveInicial", msg::VornSChaveInicialNInformada)},
        {"keys reversed", MarcoCom({{"pChaveInicial", "5"}, {"pChaveFinal", "4"}}),
         naItem("pChaveInicial", msg::VornSIntervaloChavesInvalido)},
        {"synthetic accounts, all of them named", MarcoCom({{"pContaCtb", "1;10;2"}}),
         naItem("pContaCtb", fmt::format(fmt::runtime(msg::VornSContaCtbSintetica), "1 ,2"))},
        {"dates reversed",
         {{"pDataInicial", "31/03/2024"}, {"pDataFinal", "01/03/2024"}},
         naItem("pDataInicial", msg::VornSLimpaDataMovimentoInvalido)},
        {"change dates reversed",
         MarcoCom({{"pDataHoraLctoCtbInicial", "02/03/2024"}, {"pDataHoraLctoCtbFinal", "01/03/2024"}}),
         {fmt::format("-: {}", msg::VornSPeriodoAlteracaoInvalido)}},
        {"no company", kMarcoLimpezaLctoCtbTest,
         naItem("pDataInicial", msg::VornSEmpresaFilialNaoSelecionado), 0, "0"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", caso.empresa);
        EXPECT_EQ(Rodar(caso.textos, caso.resposta), caso.esperado);
        EXPECT_EQ(Estado(), antes);
    }
    // The last case left the active company at "0", with which the next run would be refused.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    // Equal change dates pass; a company without entries deletes nothing.
    EXPECT_EQ(
        Rodar(MarcoCom({{"pDataHoraLctoCtbInicial", "01/03/2024"}, {"pDataHoraLctoCtbFinal", "01/03/2024"}})),
        Sucesso(0));
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "3");
    EXPECT_EQ(Rodar(kMarcoLimpezaLctoCtbTest), Sucesso(0));
    EXPECT_EQ(Estado(), antes);
    // An entry reconciled ("1") in the period stops the run before anything.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    // The "1" on entry 20 stops the run with a single message. There is no error notice of kind 0
    // after it, unlike the refusals that come up while the entries are being deleted.
    con.ExecuteDirect("UPDATE LCTOCTB SET LCTOCONCILDEB = '1' WHERE CHAVELCTOCTB = 20");
    const auto conciliado = Estado();
    EXPECT_EQ(Rodar(kMarcoLimpezaLctoCtbTest),
              (std::vector<std::string>{fmt::format("-: {}", msg::VornSLimpezaLctoConciliados)}));
    EXPECT_EQ(Estado(), conciliado);
}

// An IFRS adopter whose period up to the 10th of March is closed: the run over March holds entry 1 of the
// 5th, and deletes nothing, nor logs anything.
TEST_F(LimpezaLctoCtbTest, AnEntryOfAClosedPeriodStopsTheRun) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                      "VALUES (1, '2024-01-01', '2024-12-31', 1)");
    con.ExecuteDirect(
        "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO, "
        "DATAHORALCTO) VALUES (1, '2024-01-01', '2024-03-10', 3, 1, '2024-01-01 00:00:00'), (1, "
        "'2024-03-11', NULL, 1, 1, '2024-01-01 00:00:00')");
    const auto antes = Estado();
    // Entries 6 and 7 lie in the closed period as well, but the message names just entry 1: the
    // first entry refused ends the run.
    EXPECT_EQ(Rodar(kMarcoLimpezaLctoCtbTest),
              (std::vector<std::string>{
                  "-: Lançamento 1: Não são permitidos lançamentos/alterações em período já fechados.",
                  fmt::format("0: {}", msg::VornSLimpezaErro)}));
    EXPECT_EQ(Estado(), antes);
}

TEST_F(LimpezaLctoCtbTest, AFailureInTheLastStatementLeavesEverythingAsItWas) {
    const auto antes = Estado();
    // The trigger fails only for entry 20, the highest key of the March selection, and lets other
    // deletions through. PostgreSQL needs a separate function, which returns OLD because a null
    // from a BEFORE trigger would skip the deletion. In SQLite, ABORT undoes just the current
    // statement, so the earlier ones are undone only if the run rolls back its transaction.
    if (banco.EhPostgres()) {
        con.ExecuteDirect(
            "CREATE FUNCTION FALHA_LIMPEZA_TESTE() RETURNS trigger AS $$ BEGIN IF OLD.CHAVELCTOCTB = 20 "
            "THEN RAISE EXCEPTION 'falha forçada'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql");
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_LIMPEZA_TESTE BEFORE DELETE ON LCTOCTB FOR EACH ROW EXECUTE "
            "FUNCTION FALHA_LIMPEZA_TESTE()");
    } else {
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_LIMPEZA_TESTE BEFORE DELETE ON LCTOCTB WHEN OLD.CHAVELCTOCTB = 20 "
            "BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }
    const auto mensagens = Rodar(kMarcoLimpezaLctoCtbTest);
    // An ASSERT, because the checks below index both messages and would read past the end of a
    // shorter list.
    ASSERT_EQ(mensagens.size(), 2u);
    // Only part of the text is compared, since each database driver may put its own words around
    // the trigger's message.
    EXPECT_NE(mensagens[0].find("falha forçada"), std::string::npos) << mensagens[0];
    EXPECT_EQ(mensagens[1], fmt::format("0: {}", msg::VornSLimpezaErro));
    // The snapshot includes both log tables, so log rows written before the failure must be gone
    // along with the deletions.
    EXPECT_EQ(Estado(), antes);
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

} // namespace
} // namespace vorn
