// The processes over deactivated standard accounts: disabling a title with everything below it (children
// first), enabling, the checks before any change, and carrying one company's deactivations to others, each
// destination all or nothing. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDPContaExcluida_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Keeps the texts it was given where the test reads them after the run's process is gone.
class ProgressoGravado : public fw::ProgressoMemoria {
public:
    // Either pointer may be null, and then that kind of text is not kept. The vectors belong to
    // the test and must outlive this object.
    ProgressoGravado(std::vector<std::string>* textos, std::vector<std::string>* parciais)
        : textos_(textos), parciais_(parciais) {}
    // The copy is kept first, because the text is then moved into the base class.
    void Texto(std::string texto) override {
        if (textos_) textos_->push_back(texto);
        ProgressoMemoria::Texto(std::move(texto));
    }
    void Parcial(std::int64_t posicao, std::int64_t total, std::string texto) override {
        // Consecutive repeats collapse into one entry and empty texts are skipped, so a text
        // reported for several accounts in a row is kept once. It is kept again when another text
        // came in between.
        if (parciais_ && (parciais_->empty() || parciais_->back() != texto) && !texto.empty())
            parciais_->push_back(texto);
        ProgressoMemoria::Parcial(posicao, total, std::move(texto));
    }

private:
    std::vector<std::string>* textos_;
    std::vector<std::string>* parciais_;
};

using fw::Variant;
using Textos = std::vector<std::string>;

// Each start and step of the run's bar, as "position/total", with the text when one is given.
class ProgressoPassos : public fw::ProgressoMemoria {
public:
    explicit ProgressoPassos(std::vector<std::string>& passos) : passos_(passos) {}
    // The base class runs first, so that Posicao() and Total() already describe the new bar when
    // Anotar reads them.
    void Iniciar(std::int64_t total, std::string texto) override {
        ProgressoMemoria::Iniciar(total, texto);
        Anotar(texto);
    }
    // Same order as in Iniciar: the base moves the position, then the new position is noted, so
    // the first step of three gives "1/3" and not "0/3".
    void Avancar(std::int64_t n, std::string texto) override {
        ProgressoMemoria::Avancar(n, texto);
        Anotar(texto);
    }

private:
    // Joins position, total and text: a start with text gives "0/3 Processando contas
    // contábeis...", a step without text just "1/3".
    void Anotar(const std::string& texto) {
        passos_.push_back(std::to_string(Posicao()) + "/" + std::to_string(Total()) +
                          (texto.empty() ? "" : " " + texto));
    }
    // A reference to the test's vector, since the progress object itself is handed over to the
    // run.
    std::vector<std::string>& passos_;
};

// Standard chart 1 (accounts 1000..5000) with the title 1100 (1.1) over 1110 (1.1.01) over 1111 (1.1.01.001),
// and 900 below the range. Companies 2 to 5 follow chart 1, 6 follows none, 7 follows chart 2. Company 2
// holds every account of chart 1; its closing counterpart is 1200.
class ContaExcluidaProcessoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (1, "
            "'Um', "
            "1000, 5000)");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (2, "
            "'Dois', "
            "1000, 5000)");
        // The first pair fixes the element type and the braces after it convert to that type. The
        // empty Variant of company 6 is stored as NULL.
        for (const auto& [empresa, padrao] : {std::pair{2, Variant(1)},
                                              {3, Variant(1)},
                                              {4, Variant(1)},
                                              {5, Variant(1)},
                                              {6, Variant()},
                                              {7, Variant(2)}}) {
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, :pNome)",
                {Variant(empresa), Variant("Empresa " + std::to_string(empresa))});
            Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:pE, :pP)",
                {Variant(empresa), padrao});
        }
        Sql("INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, CONTACTBCONPART) VALUES (2, 1200)");
        // Account 900 stands in the chart table although the chart's range starts at 1000. The
        // tests use it as an account that exists but yields an empty work list.
        for (const auto& [conta, tipo, classif] : {std::tuple{900, 1, "2"},
                                                   {1000, 1, "1"},
                                                   {1100, 1, "1.1"},
                                                   {1110, 1, "1.1.01"},
                                                   {1111, 2, "1.1.01.001"},
                                                   {1200, 2, "1.2"}}) {
            // One set of values serves the standard account and the company copies below, so both
            // agree in type, classification and description.
            const fw::Valores v{Variant(conta), Variant(tipo), Variant(classif),
                                Variant("Conta " + std::to_string(conta))};
            Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES "
                "(1, :pC, :pT, :pClassif, :pD)",
                v);
            // Companies 3 and 5 start with an empty chart of their own; tests that need accounts
            // there insert them.
            for (int empresa : {2, 4})
                Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES (:pE, :pC, :pT, :pClassif, :pD)",
                    {Variant(empresa), v[0], v[1], v[2], v[3]});
        }
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership of the dialogs in the next line. The raw pointer stays
        // behind so that tests can script answers and read the questions asked.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Returns the first column of each row as text. The order comes from the SQL, which is why 900
    // stands before 1000 in the expected lists.
    Textos NoBanco(std::string_view sql, const fw::Valores& valores = {}) {
        Textos r;
        auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }
    Textos Contas(int empresa) {
        return NoBanco("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB",
                       {Variant(empresa)});
    }
    Textos Desativadas(int empresa) {
        return NoBanco("SELECT CONTACTB FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB",
                       {Variant(empresa)});
    }
    // The same account goes on the debit and the credit side, so the entry counts as a use of it
    // whichever side is looked at.
    void Lancamento(int empresa, int chave, std::int64_t conta) {
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
            "VALORLCTOCTB) VALUES (:pE, :pK, 1, :pC, :pC, 10)",
            {Variant(empresa), Variant(chave), Variant(conta)});
    }

    // Runs the enable (0) or disable (1) process unattended; returns its error messages.
    Textos Processar(const char* tipo, const std::string& empresa, const std::string& conta) {
        // Without the visual control no confirmation is asked, so no answer has to be scripted.
        // Errors in the parameters leave Executar as exceptions and pass through to the caller;
        // refusals of single accounts come back as messages.
        processo.SetControleVisual(false);
        processo.Param("pTipoProcesso").SetValue(tipo);
        processo.Param("pCodigoEmpresa").SetValue(empresa);
        processo.Param("pContaOrigem").SetValue(conta);
        processo.Executar();
        return Mensagens(processo);
    }
    // The messages are those of the latest run: a second run on the same process object does not
    // return the first run's texts again.
    static Textos Mensagens(fw::TnDMPowerParam& p) {
        Textos r;
        for (const int id : p.ControleMensagem().Filhos())
            r.push_back(p.ControleMensagem().GetNo(id).texto);
        return r;
    }
    // Creates a new process for each call and returns "ok" or the text of the error. Destinations
    // may mix ranges and single companies: "2..3;6;7" stands for 2, 3, 6 and 7.
    std::string Transportar(const char* tipo, const std::string& origem, const std::string& destinos) {
        auto dm = fw::CriarDMNovo("TVornDPTransportarContaExcluida");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pTipoProcesso").SetValue(tipo);
        p.Param("pCodigoEmpresaOrigem").SetValue(origem);
        p.Param("pCodigoEmpresaDestino").SetValue(destinos);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            // The messages are copied on the failing path as well, because the process is
            // destroyed on return and tests look there for the reason behind a general error.
            texto = p.ControleMensagem().ParaTexto();
            return e.what();
        }
        texto = p.ControleMensagem().ParaTexto();
        return "ok";
    }

    // The order of the members matters, since they are built from top to bottom and destroyed in
    // reverse. The session needs the database, and the process is created without being given a
    // session, so the scope comes before it. The reference to the process is valid as long as dono
    // lives.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono = fw::CriarDMNovo("TVornDPContaExcluida");
    TVornDPContaExcluida& processo = dynamic_cast<TVornDPContaExcluida&>(*dono);
    std::string texto;
};

TEST_F(ContaExcluidaProcessoTest, DisablingATitleTakesEverythingBelowItChildrenFirst) {
    EXPECT_EQ(Processar("1", "2", "1100"), Textos{});
    EXPECT_EQ(processo.Erros(), 0);
    // 1100, 1110 and 1111 have left the company chart, while 900, 1000 and 1200 are not below 1.1
    // and stay. Had the title been tried first, its subordinates would have kept it.
    EXPECT_EQ(Contas(2), (Textos{"900", "1000", "1200"}));
    EXPECT_EQ(Desativadas(2), (Textos{"1100", "1110", "1111"}));
    // Again: nothing more to do, nothing twice.
    EXPECT_EQ(Processar("1", "2", "1100"), Textos{});
    EXPECT_EQ(Desativadas(2), (Textos{"1100", "1110", "1111"}));
    // Enabling the title enables the accounts below it; the company chart waits for the next update.
    EXPECT_EQ(Processar("0", "2", "1100"), Textos{});
    EXPECT_EQ(Desativadas(2), Textos{});
    EXPECT_EQ(Contas(2), (Textos{"900", "1000", "1200"}));
}

TEST_F(ContaExcluidaProcessoTest, AccountsThatCannotLeaveAreReportedAndCounted) {
    // An own account under 1.1.01 keeps 1110 and so 1100; 1111 goes.
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (2, "
        "6001, "
        "2, '1.1.01.002', 'Própria')");
    // The order of the messages shows the order of the work: 1111 goes silently, 1110 is held by
    // 6001, and 1100 is then held by 1110.
    EXPECT_EQ(Processar("1", "2", "1100"),
              (Textos{"A conta 1.1.01 - Conta 1110 não foi desabilitada. Conta com subordinadas no plano!",
                      "A conta 1.1 - Conta 1100 não foi desabilitada. Conta com subordinadas no plano!"}));
    // One for each account that was kept, so the title that fails because of its child counts too.
    EXPECT_EQ(processo.Erros(), 2);
    // What succeeded stays stored although other accounts failed. The transport further down
    // differs: there a failure undoes the whole destination.
    EXPECT_EQ(Desativadas(2), (Textos{"1111"}));
    EXPECT_EQ(Contas(2), (Textos{"900", "1000", "1100", "1110", "1200", "6001"}));

    // An account with journal entries stays, and gets no deactivation row; the count starts again per run.
    Lancamento(4, 1, 1111);
    // The text has two parts: the sentence naming the account that stayed, followed by the reason
    // the deactivation was refused.
    EXPECT_EQ(
        Processar("1", "4", "1111"),
        (Textos{"A conta 1.1.01.001 - Conta 1111 não foi desabilitada. A conta 1111 não pode ser desativada: "
                "a empresa tem lançamentos contábeis nesta conta!"}));
    EXPECT_EQ(processo.Erros(), 1);
    EXPECT_EQ(Desativadas(4), Textos{});
    EXPECT_EQ(Processar("1", "4", "1200"), Textos{});
    EXPECT_EQ(processo.Erros(), 0);
    // Account 1200 can go here because the closing counterpart is configured for company 2 alone.
    EXPECT_EQ(Desativadas(4), (Textos{"1200"}));
}

TEST_F(ContaExcluidaProcessoTest, EdgesThatChangeNothingOrOnlyTheRecord) {
    // Company 3's chart does not hold the account: only the record is written.
    EXPECT_EQ(Processar("1", "3", "1111"), Textos{});
    // The company chart has no row to remove, and that is not an error: the run ends without
    // messages.
    EXPECT_EQ(Desativadas(3), (Textos{"1111"}));
    // Enabling an account without record changes nothing.
    EXPECT_EQ(Processar("0", "2", "1111"), Textos{});
    // Below the standard range: the work list is empty.
    EXPECT_EQ(Processar("1", "2", "900"), Textos{});
    // Covers both calls above: enabling 1111 without a record and disabling 900 outside the range.
    EXPECT_EQ(Desativadas(2), Textos{});
    EXPECT_EQ(Contas(2), (Textos{"900", "1000", "1100", "1110", "1111", "1200"}));
    // The closing counterpart is reported and kept, and does not count as a failure.
    EXPECT_EQ(
        Processar("1", "2", "1200"),
        (Textos{"A conta 1200 não pode ser desabilitada, a mesma encontra-se em uso no Zeramento de Saldos "
                "Contabéis"}));
    // A message was returned and yet the count is zero, so Erros() cannot be used to tell whether
    // there was anything to report.
    EXPECT_EQ(processo.Erros(), 0);
    EXPECT_EQ(Desativadas(2), Textos{});
}

TEST_F(ContaExcluidaProcessoTest, BadParametersAreRefusedBeforeAnyChange) {
    struct Caso {
        const char* empresa;
        const char* conta;
    };
    // In order: not a number, zero, a number inside 1000..5000 that the chart does not hold, and
    // an existing account for a company without a standard chart. The last is also reported on the
    // account parameter, not on the company.
    for (const Caso& c : {Caso{"2", "x"}, Caso{"2", "0"}, Caso{"2", "4999"}, Caso{"6", "1111"}}) {
        SCOPED_TRACE(std::string(c.empresa) + "/" + c.conta);
        try {
            // Reaching the next line means that no exception came, which is the failure here.
            // Exceptions of another type are not caught and fail the test as well.
            Processar("1", c.empresa, c.conta);
            ADD_FAILURE();
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pContaOrigem");
        }
    }
    // Counts over all companies, after all the cases, so a row written for the wrong company would
    // show too.
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM CONTAEXCLUIDA"), (Textos{"0"}));
}

TEST_F(ContaExcluidaProcessoTest, OnScreenTheUserConfirmsFirst) {
    processo.Param("pTipoProcesso").SetValue("1");
    processo.Param("pCodigoEmpresa").SetValue("2");
    processo.Param("pContaOrigem").SetValue("1110");
    // Answer 1 declines and answer 0, further down, accepts. It has to be scripted before
    // Executar, which asks the question.
    dialogos->Responder("TVornDPContaExcluida.Confirmar", 1);
    processo.Executar();
    EXPECT_EQ(Desativadas(2), Textos{});
    // An assertion that stops the test, because the next line reads the first question.
    ASSERT_EQ(dialogos->Feitas().size(), 1u);
    EXPECT_EQ(dialogos->Feitas()[0].texto,
              "Deseja desabilitar a conta 1.1.01 - Conta 1110 e suas dependentes?");
    dialogos->Responder("TVornDPContaExcluida.Confirmar", 0);
    // The parameters set at the top still hold after the declined run, so they are not set again.
    processo.Executar();
    EXPECT_EQ(Desativadas(2), (Textos{"1110", "1111"}));
    // Compares the beginning only, since the elapsed time that follows differs from run to run.
    EXPECT_EQ(Mensagens(processo).front().rfind("Operação concluída! Tempo decorrido: ", 0), 0u);
}

// On screen one bar runs over the work list, a step per account, and starts again before disabling;
// unattended there is none.
TEST_F(ContaExcluidaProcessoTest, OnScreenABarStepsThroughTheAccounts) {
    Textos passos;
    // The bars write into passos by reference; it is emptied before each case, so a case sees its
    // own steps alone.
    sessao.SetFabricaProgresso([&] { return std::make_unique<ProgressoPassos>(passos); });
    // Starts with the blank that Anotar puts between the numbers and the text.
    const std::string inicio = " Processando contas contábeis...";
    struct Caso {
        const char* tipo;
        const char* conta;
        bool visual;
        Textos passos;
        Textos desativadas;
    };
    // The cases build on each other in the same database. Disabling shows the start twice,
    // enabling once. The third case leaves 1111 deactivated, the fourth changes nothing and so
    // still expects 1111, and the last adds 1100 and 1110. Reordering them changes the expected
    // lists.
    const Caso casos[] = {
        {"1", "1100", true, {"0/3" + inicio, "0/3" + inicio, "1/3", "2/3", "3/3"}, {"1100", "1110", "1111"}},
        {"0", "1100", true, {"0/3" + inicio, "1/3", "2/3", "3/3"}, {}},
        {"1", "1111", true, {"0/1" + inicio, "0/1" + inicio, "1/1"}, {"1111"}},
        // Below the standard range: an empty list, an empty bar.
        {"1", "900", true, {"0/0" + inicio, "0/0" + inicio}, {"1111"}},
        {"1", "1100", false, {}, {"1100", "1110", "1111"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.conta + (c.visual ? " on screen" : " unattended"));
        passos.clear();
        processo.SetControleVisual(c.visual);
        processo.Param("pTipoProcesso").SetValue(c.tipo);
        processo.Param("pCodigoEmpresa").SetValue("2");
        processo.Param("pContaOrigem").SetValue(c.conta);
        // An answer is scripted just for the runs that ask; unattended runs put no question.
        if (c.visual) dialogos->Responder("TVornDPContaExcluida.Confirmar", 0);
        processo.Executar();
        EXPECT_EQ(passos, c.passos);
        EXPECT_EQ(Desativadas(2), c.desativadas);
    }
}

TEST_F(ContaExcluidaProcessoTest, TransportAddsAndSynchronisingMakesEqual) {
    // Gives the origin two deactivations, 1110 and the 1111 below it. These are what the
    // transports carry over.
    Processar("1", "2", "1110");
    // Company 3 already has 1111 and one of its own choice.
    Sql("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (3, 1, 1111)");
    // Account 1200 tells the two modes apart: adding (0) keeps it, synchronising (1) removes it.
    Sql("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (3, 1, 1200)");
    // Companies 2, 6 and 7 are passed over with a notice each, and the run still counts as
    // successful. Company 3 is the one destination that is changed.
    EXPECT_EQ(Transportar("0", "2", "2..3;6;7"), "ok");
    // The union of 1110 and 1111 from the origin with 1111 and 1200 already there; the shared 1111
    // appears once.
    EXPECT_EQ(Desativadas(3), (Textos{"1110", "1111", "1200"}));
    for (const char* aviso : {"Transporte: a empresa destino 0002 - Empresa 2 é a própria empresa de origem",
                              "Transporte: a empresa destino 0006 - Empresa 6 não utiliza plano padrão",
                              "Transporte: a empresa destino 0007 - Empresa 7 utiliza outro plano padrão",
                              "Transporte concluído! Tempo decorrido: "})
        EXPECT_NE(texto.find(aviso), std::string::npos) << aviso << "\n" << texto;
    EXPECT_EQ(Desativadas(7), Textos{});

    EXPECT_EQ(Transportar("1", "2", "3..4"), "ok");
    EXPECT_EQ(Desativadas(3), (Textos{"1110", "1111"}));
    EXPECT_EQ(Desativadas(4), (Textos{"1110", "1111"}));
    // Carrying a deactivation over also takes the accounts out of the destination's own chart:
    // 1110 and 1111 are gone.
    EXPECT_EQ(Contas(4), (Textos{"900", "1000", "1100", "1200"}));
    // An origin without deactivations.
    EXPECT_EQ(Transportar("0", "5", "3"), "Transporte: a empresa de origem não tem contas desativadas!");
}

TEST_F(ContaExcluidaProcessoTest, TheProgressNamesEachDestinationAndStep) {
    Processar("1", "2", "1110");
    // The first progress is the run's own; processes it runs have theirs.
    Textos textos, parciais;
    // The factory is called again for the inner processes. Those get null pointers, so their texts
    // do not mix with the run's own.
    bool primeiro = true;
    sessao.SetFabricaProgresso([&] {
        auto p =
            std::make_unique<ProgressoGravado>(primeiro ? &textos : nullptr, primeiro ? &parciais : nullptr);
        primeiro = false;
        return p;
    });
    EXPECT_EQ(Transportar("1", "2", "3..4"), "ok");
    // Searched for one by one, as other texts may stand between them; the partial texts below are
    // compared as a complete list.
    for (const char* t : {"Empresa destino: 0003 - Empresa 3", "Empresa destino: 0004 - Empresa 4"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
    // "Processando contas..." appears twice because the clearing of company 4 comes in between.
    // Repeats within one destination are collapsed by ProgressoGravado.
    EXPECT_EQ(
        parciais,
        (Textos{"Limpando as contas desativadas da empresa 0003 - Empresa 3...", "Processando contas...",
                "Limpando as contas desativadas da empresa 0004 - Empresa 4...", "Processando contas..."}));
}

TEST_F(ContaExcluidaProcessoTest, ADestinationThatFailsIsRolledBackAndEndsTheRun) {
    Processar("1", "2", "1110");
    // Puts 1111 into the charts of the destinations before and after the failing one. Its removal
    // then shows that company 3 was processed, and its presence that company 5 was not.
    for (int empresa : {3, 5})
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(:pE, "
            "1111, 2, '1.1.01.001', 'x')",
            {Variant(empresa)});
    // Company 4's 1111 has an entry: it stays, so does its title 1110, and the whole destination rolls back;
    // company 5 is not reached.
    Lancamento(4, 1, 1111);
    EXPECT_EQ(Transportar("1", "2", "3..5"),
              "As contas não foram transportadas/sincronizadas! Processo cancelado.");
    // Company 3 was finished before the failure and keeps its result: the rollback reaches no
    // further back than the current destination.
    EXPECT_EQ(Desativadas(3), (Textos{"1110", "1111"}));
    EXPECT_EQ(Contas(3), Textos{});
    // Synchronising had already begun on company 4 when the account was refused, yet neither a
    // record nor a change to its chart is left.
    EXPECT_EQ(Desativadas(4), Textos{});
    EXPECT_EQ(Contas(4), (Textos{"900", "1000", "1100", "1110", "1111", "1200"}));
    EXPECT_EQ(Desativadas(5), Textos{});
    EXPECT_EQ(Contas(5), (Textos{"1111"})) << "not reached";
    // The error returned is general; the account that caused it is named in the messages, which
    // Transportar saved before returning.
    EXPECT_NE(texto.find("A conta 1.1.01.001 - Conta 1111 não foi desabilitada."), std::string::npos)
        << texto;
}

} // namespace
} // namespace vorn
