// The older bank screens: the automatic matching by history checks and the manual reconciliation with its
// automatic pass. Every pair they write leaves the relation row, the line flag (naming the entry) and the
// entry side "2" in agreement; what another session took is refused and nothing half-written stays.

#include "core/bank_reconciliation/VornDPConcBancLctoManual_U.h"
#include "core/bank_reconciliation/VornDPConciliarBancAuto_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"

#include <fmt/format.h>

#include <functional>
#include <optional>

namespace vorn {
namespace {

// Seeds bank lines and ledger entries of January 2026, runs one of the two reconciliation
// processes and compares a text snapshot of the three tables with the expected one. The automatic
// tests create the process for each run and keep its counts and messages; the manual ones hold it
// open, mark rows in its grids and then ask for the pairing. Estado gives the exact values and
// ConferirRegistros checks that the tables agree with each other. Cases in a table share one
// database, so the rows are deleted before each.
struct LinhaAntiga {
    int dia;
    int seq;
    // Text with a decimal point, turned into fw::Decimal when inserted, so that a cent of
    // difference such as 150.00 against 150.01 is exact.
    const char* valor;
    // A line of nature 1 is matched with entries that have account 10 on the debit side, and one
    // of -1 with those that have it on the credit side.
    int natureza = 1;
    const char* descricao = "TARIFA BANCARIA";
    const char* documento = "";
    int estab = 1;
};

// A ledger entry between accounts 10 and 20. The fields after the value have defaults that suit a
// default line, so a case names just what it changes. A null flag is stored as NULL, which is
// distinct from the empty string.
struct LctoAntigo {
    long long chave;
    int dia;
    const char* valor;
    // True puts account 10 on the debit side and 20 on the credit side; false swaps them.
    bool debito = true;
    // With no value the entry is stored with a NULL history, which the automatic matching does not
    // accept as a candidate.
    std::optional<int> historico = 1;
    const char* complemento = "";
    int estab = 1;
    // Both sides' reconciliation flag; none for a flag never set.
    const char* flag = "0";
};

class ConciliacaoBancariaAntigaTest : public teste::BaseConciliacaoTeste {
protected:
    // Establishment 2 exists so that entries can be placed outside the one being reconciled. The
    // two globals are the period the automatic process asks for, set here for all tests; the test
    // of the missing period blanks the first.
    ConciliacaoBancariaAntigaTest() {
        Exec(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'Filial', "
            "'ALFA2')");
        sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "2026-01-01");
        sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "2026-01-31");
    }
    // The line is inserted open, with flag '0' and no entry key, for account 10 of company 1.
    void Linha(const LinhaAntiga& l) {
        Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "NUMERODCTO, NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, :es, 10, "
             ":d, "
             ":s, :doc, :n, :v, :descr, '0', 3)",
             {l.estab, fw::Data(2026, 1, l.dia), l.seq, std::string(l.documento), l.natureza,
              fw::Decimal::Parse(l.valor), std::string(l.descricao)});
    }
    // The parameter :f stands for both sides' flags, so nine values fill ten places and must
    // follow the order in which the names first appear.
    void Lcto(const LctoAntigo& l) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
             "CODIGOHISTCTB, COMPLHIST) VALUES (1, :k, :es, :d, :deb, :cred, :v, 0, :f, :f, 'LN', :h, :c)",
             {l.chave, l.estab, fw::Data(2026, 1, l.dia), l.debito ? 10 : 20, l.debito ? 20 : 10,
              fw::Decimal::Parse(l.valor), l.flag ? fw::Variant(std::string(l.flag)) : fw::Variant(),
              l.historico ? fw::Variant(*l.historico) : fw::Variant(), std::string(l.complemento)});
    }
    // Each digit in campos turns on a check, as the cases below show: "1" the date, "2" the
    // document number within the entry's complement, "3" the description against the rules. A
    // history without a row here counts as not configured.
    void Historico(int historico, const char* campos) {
        Exec("INSERT INTO CONCBANCDEF (CODIGOHISTCTB, CAMPOEXTRATO) VALUES (:h, :c)",
             {historico, std::string(campos)});
    }
    // With avaliar 1 the rule's text must be the whole bank description, with 2 a part is enough:
    // "Tarifa" fits "TARIFA BANCARIA" under 2 but not under 1. The comparison disregards case and
    // accents, since "Tarifa Bancária" fits under 1.
    void Regra(int historico, const char* descricao, int avaliar) {
        Exec(
            "INSERT INTO CONCBANCDEFCOMPL (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR) "
            "VALUES (1, 10, :h, :d, :a)",
            {historico, std::string(descricao), avaliar});
    }
    std::string Texto(std::string_view sql) {
        std::string t;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string linha;
            // The separator depends on the text gathered so far, so a query's first column should
            // not be empty. The callers select a sequence or a key first.
            for (const auto& v : l)
                linha += (linha.empty() ? "" : "|") + (v.IsNull() ? std::string("-") : v.AsString());
            t += (t.empty() ? "" : ";") + linha;
        }
        return t;
    }
    // Lines "seq:flag:entry", entries "key:debit/credit", relation rows "seq>key".
    std::string Estado() {
        return Texto(
                   "SELECT SEQLCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB FROM CONCBANCLCTO ORDER BY SEQLCTOBANC") +
               " / " +
               Texto(
                   "SELECT CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB ORDER BY CHAVELCTOCTB") +
               " / " +
               Texto("SELECT SEQLCTOBANC, CHAVELCTOCTB FROM CONCBANCLCTOBANC ORDER BY SEQLCTOBANC, "
                     "CHAVELCTOCTB");
    }
    // The three records agree: a reconciled line names an entry related to it whose side is "2", and every
    // relation row is of a reconciled line.
    void ConferirRegistros() {
        // Each of the four queries counts violations, so zero is the expected answer. This one
        // looks for reconciled lines with no relation row for the very entry they name; a line
        // related to several entries passes if the named one is among them.
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM CONCBANCLCTO B WHERE B.CONCILLCTOCTB = '1' AND NOT EXISTS (SELECT 1 "
                   "FROM CONCBANCLCTOBANC R WHERE R.SEQLCTOBANC = B.SEQLCTOBANC AND R.DATALCTOBANC = "
                   "B.DATALCTOBANC AND R.CHAVELCTOCTB = B.CHAVELCTOCTB)"),
            0);
        // The opposite direction: a relation row whose line is not marked as reconciled, as a
        // half-undone write would leave.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTOBANC R JOIN CONCBANCLCTO B ON B.SEQLCTOBANC = "
                         "R.SEQLCTOBANC AND B.DATALCTOBANC = R.DATALCTOBANC WHERE B.CONCILLCTOCTB <> '1'"),
                  0);
        // The flag has to be "2" on the side where account 10 stands; a mark on the counterpart's
        // side does not satisfy it.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTOBANC R JOIN LCTOCTB L ON L.CHAVELCTOCTB = "
                         "R.CHAVELCTOCTB WHERE NOT ((L.CONTACTBDEB = 10 AND L.LCTOCONCILDEB = '2') OR "
                         "(L.CONTACTBCRED = 10 AND L.LCTOCONCILCRED = '2'))"),
                  0);
        // An entry marked "2" with no relation row would be closed to further matching with
        // nothing to tell which line took it.
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM LCTOCTB L WHERE (L.LCTOCONCILDEB = '2' OR L.LCTOCONCILCRED = '2') "
                   "AND NOT EXISTS (SELECT 1 FROM CONCBANCLCTOBANC R WHERE R.CHAVELCTOCTB = L.CHAVELCTOCTB)"),
            0);
    }

    // Holds the counts and text by value, because the process they come from is destroyed when
    // RodarAutomatico returns.
    struct Automatico {
        TVornDPConciliarBancAuto::Contagem contagem;
        std::string mensagens;
    };
    // Exceptions are not caught here, so a refusal reaches the test that expects it. The multi
    // argument names further establishments whose entries may be used; empty keeps the search to
    // establishment 1.
    Automatico RodarAutomatico(const char* multi = "", bool detalhar = true) {
        auto dono = fw::CriarDMNovo("TVornDPConciliarBancAuto");
        auto& p = dynamic_cast<TVornDPConciliarBancAuto&>(*dono);
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pContaCtb").SetValue("10");
        p.Param("pCodigoEstabConciliarMulti").SetValue(multi);
        p.Param("pDetalharProcura").SetValue(detalhar ? "1" : "0");
        p.Executar();
        return {p.UltimaContagem(), p.ControleMensagem().ParaTexto()};
    }
};

TEST_F(ConciliacaoBancariaAntigaTest, AutomaticoPelasVerificacoesDoHistorico) {
    // Each case has one line and one entry, so the result is either that pair or nothing. The
    // message is compared as a fragment of the whole text.
    struct Caso {
        const char* nome;
        const char* campos;
        std::vector<std::pair<const char*, int>> regras;
        LinhaAntiga linha;
        LctoAntigo lcto;
        const char* multi;
        bool concilia;
        const char* mensagem;
    };
    // In the short form a line is day, sequence, value while an entry is key, day, value: {5, 1,
    // "150.00"} with {1, 6, "150.00"} is day 5 against day 6, hence the date refusal.
    for (const auto& c : std::vector<Caso>{
             {"data igual", "1", {}, {5, 1, "150.00"}, {1, 5, "150.00"}, "", true, "conciliado com sucesso!"},
             {"data diferente", "1", {}, {5, 1, "150.00"}, {1, 6, "150.00"}, "", false, "Data incorreta!"},
             {"valor em pt-BR na mensagem",
              "1",
              {},
              {5, 1, "1500.00"},
              {1, 5, "1500.00"},
              "",
              true,
              "no valor de 1.500,00 em 05/"},
             {"valor diferente",
              "1",
              {},
              {5, 1, "150.00"},
              {1, 5, "150.01"},
              "",
              false,
              "Não existe lançamento contábil compatível"},
             {"outra filial não nomeada",
              "1",
              {},
              {5, 1, "150.00"},
              {.chave = 1, .dia = 5, .valor = "150.00", .estab = 2},
              "",
              false,
              "Não existe lançamento contábil compatível"},
             {"outra filial nomeada",
              "1",
              {},
              {5, 1, "150.00"},
              {.chave = 1, .dia = 5, .valor = "150.00", .estab = 2},
              "2",
              true,
              "conciliado com sucesso!"},
             {"sem histórico",
              "1",
              {},
              {5, 1, "150.00"},
              {.chave = 1, .dia = 5, .valor = "150.00", .historico = std::nullopt},
              "",
              false,
              "Não existe lançamento contábil compatível"},
             {"histórico sem configuração",
              "1",
              {},
              {5, 1, "150.00"},
              {.chave = 1, .dia = 5, .valor = "150.00", .historico = 2},
              "",
              false,
              "Falta configurar o Histórico"},
             {"nada a comparar",
              "",
              {},
              {5, 1, "150.00"},
              {1, 5, "150.00"},
              "",
              false,
              "Verifique a configuração do Histórico"},
             {"documento no complemento",
              "2",
              {},
              {.dia = 5, .seq = 1, .valor = "150.00", .documento = "4471"},
              {.chave = 1, .dia = 9, .valor = "150.00", .complemento = "NF 4471"},
              "",
              true,
              "conciliado com sucesso!"},
             {"sem documento",
              "2",
              {},
              {5, 1, "150.00"},
              {.chave = 1, .dia = 5, .valor = "150.00", .complemento = "NF 4471"},
              "",
              false,
              "Número documento não encontrado no complemento!"},
             {"descrição exata",
              "3",
              {{"Tarifa Bancária", 1}},
              {5, 1, "150.00"},
              {1, 5, "150.00"},
              "",
              true,
              "conciliado com sucesso!"},
             {"descrição exata diferente",
              "3",
              {{"Tarifa", 1}},
              {5, 1, "150.00"},
              {1, 5, "150.00"},
              "",
              false,
              "Histórico não correspondente!"},
             {"descrição parcial",
              "3",
              {{"Tarifa", 2}},
              {5, 1, "150.00"},
              {1, 5, "150.00"},
              "",
              true,
              "conciliado com sucesso!"},
             {"descrição sem regras",
              "3",
              {},
              {5, 1, "150.00"},
              {1, 5, "150.00"},
              "",
              false,
              "Histórico não correspondente!"},
             {"crédito só com o lado do crédito",
              "",
              {},
              {.dia = 5, .seq = 1, .valor = "150.00", .natureza = -1},
              {1, 5, "150.00"},
              "",
              false,
              "Não existe lançamento contábil compatível"},
         }) {
        SCOPED_TRACE(c.nome);
        for (const char* t :
             {"CONCBANCLCTOBANC", "CONCBANCLCTO", "LCTOCTB", "CONCBANCDEFCOMPL", "CONCBANCDEF"})
            Exec(std::string("DELETE FROM ") + t);
        // The configuration is written for history 1 in every case, which is what leaves an entry
        // of history 2 without one.
        Historico(1, c.campos);
        for (const auto& [descricao, avaliar] : c.regras)
            Regra(1, descricao, avaliar);
        Linha(c.linha);
        Lcto(c.lcto);
        const auto r = RodarAutomatico(c.multi);
        EXPECT_EQ(r.contagem.conciliados, c.concilia ? 1 : 0);
        EXPECT_NE(r.mensagens.find(c.mensagem), std::string::npos) << r.mensagens;
        // A match marks the debit side for nature 1 and the credit side otherwise. A case that
        // does not match must leave both records as they were seeded, with no relation row.
        EXPECT_EQ(Estado(), c.concilia
                                ? (c.linha.natureza == 1 ? "1|1|1 / 1|2|0 / 1|1" : "1|1|1 / 1|0|2 / 1|1")
                                : "1|0|- / 1|0|0 / ");
        ConferirRegistros();
    }
}

TEST_F(ConciliacaoBancariaAntigaTest, AutomaticoDuasLinhasDoMesmoValorTomamLctosDiferentes) {
    Historico(1, "1");
    Linha({5, 1, "80.00"});
    Linha({5, 2, "80.00"});
    // A credit line in the same run, whose partner is entry 3 with account 10 on the credit side.
    Linha({7, 3, "80.00", -1});
    Lcto({1, 5, "80.00"});
    Lcto({2, 5, "80.00"});
    Lcto({3, 7, "80.00", false});
    const auto r = RodarAutomatico("", false);
    EXPECT_EQ(r.contagem.conciliados, 3);
    // Equal lines take the entries in order, 1 with 1 and 2 with 2, and the credit pair ends with
    // its flags as 0|2.
    EXPECT_EQ(Estado(), "1|1|1;2|1|2;3|1|3 / 1|2|0;2|2|0;3|0|2 / 1|1;2|2;3|3");
    ConferirRegistros();
    // Without details only the counts are told; a run that finds nothing says so.
    EXPECT_EQ(r.mensagens.find("Lançamento:"), std::string::npos) << r.mensagens;
    EXPECT_NE(r.mensagens.find("Quantidade de lançamentos conciliados: 3"), std::string::npos) << r.mensagens;
    // The second run finds every line already reconciled, and those are not counted as failures:
    // both counts are zero.
    const auto vazio = RodarAutomatico();
    EXPECT_EQ(vazio.contagem.conciliados, 0);
    EXPECT_NE(vazio.mensagens.find("Quantidade de lançamentos não conciliados: 0"), std::string::npos)
        << vazio.mensagens;
}

TEST_F(ConciliacaoBancariaAntigaTest, AutomaticoSemPeriodoRecusado) {
    // Blanking the start of the period is enough for the refusal, although its end is still set.
    sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "");
    Historico(1, "1");
    Linha({5, 1, "150.00"});
    Lcto({1, 5, "150.00"});
    try {
        // An accepted run goes on to the line below and fails the test; an exception other than
        // EnParam is not caught and fails it too.
        RodarAutomatico();
        ADD_FAILURE() << "aceito";
    } catch (const fw::EnParam& e) {
        // The refusal is reported on the establishment item, although what is missing is the
        // period.
        EXPECT_EQ(e.Item(), "pCodigoEstab");
    }
    EXPECT_EQ(Estado(), "1|0|- / 1|0|0 / ");
}

// ---- Manual reconciliation ----

class ConciliacaoManualTest : public ConciliacaoBancariaAntigaTest {
protected:
    // Keeps the open process alive for the test. Another call to Abrir replaces it, so a reference
    // returned earlier must not be used afterwards.
    fw::PtrDM dono;
    // Fills the panel for January 2026 and runs it, which does the automatic pass, if one is asked
    // for, and loads the grids. By the cases below, "1" means no pass, "2" pairs by date and
    // value, and "3" and "4" accept an entry of another day with the same value.
    TVornDPConcBancLctoManual& Abrir(const char* conciliar = "1", const char* partAberta = "0",
                                     const char* estabs = "1") {
        dono = fw::CriarDMNovo("TVornDPConcBancLctoManual");
        auto& p = dynamic_cast<TVornDPConcBancLctoManual&>(*dono);
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pDataInicial").SetValue("01/01/2026");
        p.Param("pDataFinal").SetValue("31/01/2026");
        p.Param("pCodigoEstab").SetValue(estabs);
        p.Param("pContaCtb").SetValue("10");
        p.Param("pConcPartAberta").SetValue(partAberta);
        p.Param("pConciliar").SetValue(conciliar);
        p.Executar();
        return p;
    }
    // Joins one column of a grid with commas, in grid order, and gives an empty text when there
    // are no rows. It moves the grid's cursor and leaves it past the last row.
    static std::string Grade(TVornDPConcBancLctoManual& p, const char* nome, const char* campo) {
        auto& g = p.Resultado(nome);
        std::string t;
        for (g.First(); !g.Eof(); g.Next())
            t += (t.empty() ? "" : ",") + g.FieldByName(campo).AsString();
        return t;
    }
    // The numbers are row positions counted from zero, not entry keys: with entries 1, 2 and 3
    // listed, {0, 2} marks 1 and 3. It adds marks without removing earlier ones, and positions
    // beyond the last row do nothing.
    static void Marcar(TVornDPConcBancLctoManual& p, const char* nome, std::vector<int> linhas) {
        auto& g = p.Resultado(nome);
        int i = 0;
        for (g.First(); !g.Eof(); g.Next(), ++i)
            if (std::find(linhas.begin(), linhas.end(), i) != linhas.end()) {
                g.Edit();
                g.FieldByName("SELECIONADO").SetValue(fw::Variant(1));
                g.Post();
            }
    }
    // Turns the outcome into text, so that acceptance and refusal are checked with the same
    // comparison: the exception's message, or kAceito when nothing was thrown.
    static std::string Recusa(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return teste::kAceito;
    }
};

TEST_F(ConciliacaoManualTest, PassoAutomaticoPareiaSoComUmCandidato) {
    struct Caso {
        const char* nome;
        const char* conciliar;
        std::vector<LctoAntigo> lctos;
        const char* estado;
    };
    // The line is on day 10 with 100.00. By date and value, entries on days 10 and 11 leave one
    // candidate and it is taken, while two on day 10 leave the choice open and nothing is written.
    // By value, a single entry on day 25 is enough.
    for (const auto& c : std::vector<Caso>{
             {"data e valor, um", "2", {{1, 10, "100.00"}, {2, 11, "100.00"}}, "1|1|1 / 1|2|0;2|0|0 / 1|1"},
             {"data e valor, dois", "2", {{1, 10, "100.00"}, {2, 10, "100.00"}}, "1|0|- / 1|0|0;2|0|0 / "},
             {"valor no período", "3", {{1, 25, "100.00"}}, "1|1|1 / 1|2|0 / 1|1"},
             {"valor, dois", "4", {{1, 25, "100.00"}, {2, 3, "100.00"}}, "1|0|- / 1|0|0;2|0|0 / "},
             {"não", "1", {{1, 10, "100.00"}}, "1|0|- / 1|0|0 / "},
         }) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"CONCBANCLCTOBANC", "CONCBANCLCTO", "LCTOCTB"})
            Exec(std::string("DELETE FROM ") + t);
        Linha({10, 1, "100.00"});
        for (const auto& l : c.lctos)
            Lcto(l);
        // The pass takes place while the process runs, so opening it is all that is needed before
        // the state is read.
        Abrir(c.conciliar);
        EXPECT_EQ(Estado(), c.estado);
        ConferirRegistros();
    }
}

// A side whose flag was never set (older entries, other programs' entries) is open on every road that
// looks for open entries, as "0" is; a reconciled side is no candidate on any.
TEST_F(ConciliacaoManualTest, LadoSemFlagEhAbertoEmTodasAsVias) {
    struct Via {
        const char* nome;
        std::function<bool()> tomou;
    };
    // Each function runs one road and tells whether the entry was accepted as open: the automatic
    // process by its count, the manual one by its candidate grid or by the count of its pass.
    const std::vector<Via> vias{
        {"automático",
         [&] {
             // Written here because the automatic matching needs the history configured and the
             // manual roads do not; the loop deletes it again before the next combination.
             Historico(1, "1");
             return RodarAutomatico().contagem.conciliados == 1;
         }},
        {"manual, candidatos",
         [&] { return Grade(Abrir(), kResultadoLctosConcManual, "CHAVELCTOCTB") == "1"; }},
        {"manual, passo automático", [&] { return Abrir("2").ConciliadosAutomaticamente() == 1; }},
    };
    struct Flag {
        const char* nome;
        const char* flag;
        bool aberto;
    };
    // Three roads by five flag values give fifteen combinations, each starting from emptied
    // tables.
    for (const auto& via : vias)
        for (const auto& f : std::vector<Flag>{{"nunca marcado", nullptr, true},
                                               {"vazio", "", true},
                                               {"0", "0", true},
                                               {"1", "1", false},
                                               {"2", "2", false}}) {
            SCOPED_TRACE(fmt::format("{} / {}", via.nome, f.nome));
            for (const char* t : {"CONCBANCLCTOBANC", "CONCBANCLCTO", "LCTOCTB", "CONCBANCDEF"})
                Exec(std::string("DELETE FROM ") + t);
            Linha({10, 1, "100.00"});
            Lcto({.chave = 1, .dia = 10, .valor = "100.00", .flag = f.flag});
            EXPECT_EQ(via.tomou(), f.aberto);
            // The candidates road just lists the entry and writes nothing, so it has no state to
            // compare. Closed flags are left out too, because an entry seeded as "2" has no
            // relation row and would fail ConferirRegistros.
            if (f.aberto && std::string(via.nome) != "manual, candidatos") {
                // Only the debit side changes. The credit side keeps what was seeded, so the
                // middle part reads "1|2|-" for NULL, "1|2|" for an empty flag and "1|2|0" for
                // "0".
                EXPECT_EQ(Estado(), "1|1|1 / 1|2|" + std::string(f.flag ? f.flag : "-") + " / 1|1");
                ConferirRegistros();
            }
        }
}

TEST_F(ConciliacaoManualTest, PassoAutomaticoNaoUsaOMesmoLctoDuasVezes) {
    Linha({10, 1, "100.00"});
    Linha({12, 2, "100.00"});
    // Entry 1 on day 11 fits both lines by value, so each of them alone would have a single
    // candidate. The first takes it, and the second must then find none.
    Lcto({1, 11, "100.00"});
    auto& p = Abrir("4");
    EXPECT_EQ(p.ConciliadosAutomaticamente(), 1);
    EXPECT_EQ(Estado(), "1|1|1;2|0|- / 1|2|0 / 1|1");
    EXPECT_EQ(Grade(p, kResultadoLinhasConcManual, "SEQLCTOBANC"), "2");
    ConferirRegistros();
}

TEST_F(ConciliacaoManualTest, ContrapartidaAbertaVariosLctosSomandoOValor) {
    Linha({10, 1, "150.00"});
    Lcto({1, 10, "100.00"});
    Lcto({2, 10, "50.00"});
    // Entries 3 and 4 are there to be turned down: 50.01 is a cent too much for the sum, and the
    // other 50.00 is on day 11, outside the line's date.
    Lcto({3, 10, "50.01"});
    Lcto({4, 11, "50.00"});
    // Candidates are the line's date, any value; the pass is not offered.
    auto& p = Abrir("4", "1");
    EXPECT_EQ(p.ConciliadosAutomaticamente(), 0);
    EXPECT_EQ(Grade(p, kResultadoLctosConcManual, "CHAVELCTOCTB"), "1,2,3");
    // Rows 0 and 2 are entries 1 and 3: 100.00 + 50.01 = 150.01, a cent over the line's 150.00.
    Marcar(p, kResultadoLctosConcManual, {0, 2});
    EXPECT_EQ(
        Recusa([&] { p.ConciliarLcto(); }),
        "A soma dos lançamentos contábeis selecionados está divergente do valor do lançamento bancário.");
    EXPECT_EQ(Estado(), "1|0|- / 1|0|0;2|0|0;3|0|0;4|0|0 / ");
    // Reloading gives a grid without the earlier marks, which Marcar does not clear. Were entry 3
    // still marked, the sum would be 200.01 and the right choice would be refused.
    p.CarregarCandidatos();
    // Rows 0 and 1 are entries 1 and 2: 100.00 + 50.00 = 150.00, exactly the line's value.
    Marcar(p, kResultadoLctosConcManual, {0, 1});
    EXPECT_EQ(Recusa([&] { p.ConciliarLcto(); }), teste::kAceito);
    // The line names the last entry chosen; both entries are related.
    EXPECT_EQ(Estado(), "1|1|2 / 1|2|0;2|2|0;3|0|0;4|0|0 / 1|1;1|2");
    EXPECT_EQ(Grade(p, kResultadoLinhasConcManual, "SEQLCTOBANC"), "");
    ConferirRegistros();
}

TEST_F(ConciliacaoManualTest, RecusasNaoGravamNada) {
    Linha({10, 1, "100.00"});
    Lcto({1, 10, "100.00"});
    Lcto({2, 12, "100.00"});
    auto& p = Abrir();
    // With the counterpart option off, candidates are chosen by value and may be of another day,
    // so the entry of day 12 is listed for a line of day 10.
    EXPECT_EQ(Grade(p, kResultadoLctosConcManual, "CHAVELCTOCTB"), "1,2");
    // Several entries need the counterpart left open.
    Marcar(p, kResultadoLctosConcManual, {0, 1});
    EXPECT_NE(Recusa([&] { p.ConciliarLcto(); }).find("Conciliar contrapartida aberta"), std::string::npos);
    EXPECT_EQ(Estado(), "1|0|- / 1|0|0;2|0|0 / ");
    // No candidate left to choose.
    Exec("UPDATE LCTOCTB SET VALORLCTOCTB = 99");
    // The grid still holds the rows read earlier; the reload makes it see the changed values, and
    // 99 no longer equals the line's 100.00.
    p.CarregarCandidatos();
    EXPECT_EQ(Recusa([&] { p.ConciliarLcto(); }),
              "Não existe lançamento contábil selecionado para conciliar este lançamento bancário.");
    EXPECT_EQ(Estado(), "1|0|- / 1|0|0;2|0|0 / ");
}

TEST_F(ConciliacaoManualTest, DuasSessoesNaoTomamAMesmaLinha) {
    Linha({10, 1, "100.00"});
    Lcto({1, 10, "100.00"});
    Lcto({2, 10, "100.00"});
    auto& primeira = Abrir();
    // A second session with its own connection to the same database, so the two processes meet
    // only through the stored rows.
    fw::Sessao outra{banco.Conectar()};
    outra.GetUsuario().administrador = true;
    outra.Selecao().SetParam("CodigoEmpresa", 1);
    // Declared outside the blocks because both use it, and after the session so that the process
    // is destroyed first.
    fw::PtrDM donoOutra;
    {
        // The other session is current only within this block; after it, the first process works
        // in the fixture's session again.
        fw::EscopoSessao e{outra};
        donoOutra = fw::CriarDMNovo("TVornDPConcBancLctoManual");
        auto& segunda = dynamic_cast<TVornDPConcBancLctoManual&>(*donoOutra);
        // The same values Abrir uses by default, set by hand because Abrir would replace the first
        // process held in dono.
        for (const auto& [alias, valor] :
             std::vector<std::pair<const char*, const char*>>{{"pCodigoEmpresa", "1"},
                                                              {"pDataInicial", "01/01/2026"},
                                                              {"pDataFinal", "31/01/2026"},
                                                              {"pCodigoEstab", "1"},
                                                              {"pContaCtb", "10"},
                                                              {"pConcPartAberta", "0"},
                                                              {"pConciliar", "1"}})
            segunda.Param(alias).SetValue(valor);
        // Run before the first session reconciles anything, so that the second one's grids are out
        // of date when its turn comes.
        segunda.Executar();
    }
    // Both screens show the line with both entries; the first takes it with the first entry.
    Marcar(primeira, kResultadoLctosConcManual, {0});
    EXPECT_EQ(Recusa([&] { primeira.ConciliarLcto(); }), teste::kAceito);
    {
        fw::EscopoSessao e{outra};
        auto& segunda = dynamic_cast<TVornDPConcBancLctoManual&>(*donoOutra);
        // Marks entry 2, which is still open, so the refusal can come only from the line that the
        // first session has taken.
        Marcar(segunda, kResultadoLctosConcManual, {1});
        const auto recusa = Recusa([&] { segunda.ConciliarLcto(); });
        EXPECT_NE(recusa.find("Erro ao conciliar o lançamento!"), std::string::npos) << recusa;
        // The grid shows what the database holds.
        EXPECT_EQ(Grade(segunda, kResultadoLinhasConcManual, "SEQLCTOBANC"), "");
    }
    // The first session's pair stands alone: entry 2 keeps both flags at 0 and the refused attempt
    // leaves no relation row.
    EXPECT_EQ(Estado(), "1|1|1 / 1|2|0;2|0|0 / 1|1");
    ConferirRegistros();
}

} // namespace
} // namespace vorn
