/*
 * Runs jobs to their end, on the calling thread or on one of their own, and checks the state,
 * messages and events they leave. A test builds a session and a TnJob, hands both with a lambda to
 * ExecutarJob or IniciarJobEmThread, and reads the job once the work has ended. Where the work
 * asks something, the test thread plays the client: it waits for the pending question, then
 * answers by its number or cancels. Lambdas write to locals of the test, so a threaded job is
 * joined before those are read.
 */
#include "framework/session/ExecucaoJob.h"

#include "framework/base/Erros.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/ProgressoJob.h"
#include "framework/session/Dialogo.h"
#include "framework/session/ProgressoRelatorio.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
using teste::NovaSessao;

// Looks for a question before waiting, so one that is already pending returns at once. Each wait
// is limited to 50 ms and then the check is repeated. The loop has no other exit, so call it only
// when the work is sure to ask.
PerguntaPendente EsperarPergunta(const TnJob& job) {
    for (std::int64_t visto = 0;; visto = job.Resumo().ultimoEvento) {
        if (auto p = job.PerguntaAtual()) return *p;
        job.AguardarEvento(visto, 50ms);
    }
}

// The texts of the root nodes of the job's final tree.
std::vector<std::string> TextosRaiz(const TnJob& job) {
    std::vector<std::string> textos;
    // The summary gets a name because the loop below walks references into it; a temporary inside
    // the range expression could be gone before the first turn.
    const auto resumo = job.Resumo();
    for (const auto& no : resumo.mensagens["nos"])
        textos.push_back(no["texto"]);
    return textos;
}

// A job can fail although its work returns normally: an error in the tree or a node marked as
// failed is enough, and a later confirmation does not undo it. Both cancelling exceptions end in
// Cancelado, but Abort leaves no message while EnOperacaoCancelada leaves its text.
TEST(ExecucaoJobTest, EstadoFinalConformeOTrabalhoTermina) {
    const struct {
        std::string nome;
        std::function<void()> trabalho;
        EstadoJob estado;
        std::vector<std::string> mensagens;
    } casos[] = {
        {"sucesso",
         [] { SessaoAtual().ControleMensagem().AddConfirmacao("Apuração concluída"); },
         EstadoJob::Concluido,
         {"Apuração concluída"}},
        {"erro no tree",
         [] {
             auto& m = SessaoAtual().ControleMensagem();
             m.AddErro("Conta 1.1 inexistente");
             m.AddConfirmacao("Apuração concluída");
         },
         EstadoJob::Falhou,
         {"Conta 1.1 inexistente", "Apuração concluída"}},
        {"nó marcado com falha",
         [] {
             auto& m = SessaoAtual().ControleMensagem();
             // The node is plain information, so only the mark can make this case fail.
             m.MarcarFalha(m.AddInformacao("Empresa 1"));
         },
         EstadoJob::Falhou,
         {"Empresa 1"}},
        {"exceção", [] { throw ENError("Período fechado"); }, EstadoJob::Falhou, {"Período fechado"}},
        {"exceção fora do framework",
         [] { throw std::out_of_range("índice"); },
         EstadoJob::Falhou,
         {"índice"}},
        {"qualquer coisa lançada", [] { throw 42; }, EstadoJob::Falhou, {"Erro desconhecido"}},
        {"abort", [] { Abort(); }, EstadoJob::Cancelado, {}},
        {"operação cancelada",
         [] { throw EnOperacaoCancelada(); },
         EstadoJob::Cancelado,
         {"Operação cancelada"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto sessao = NovaSessao();
        TnJob job("TnDMApuracao", 1);
        ExecutarJob(job, *sessao, c.trabalho);
        EXPECT_EQ(job.Estado(), c.estado);
        EXPECT_EQ(TextosRaiz(job), c.mensagens);
        // Copied out with auto, so the event stays valid after the list returned by EventosApos is
        // gone.
        const auto ultimo = job.EventosApos(0).back();
        // std::get throws if the last event is of another kind, so this also proves that the state
        // change closes the event list.
        EXPECT_EQ(std::get<EventoEstado>(ultimo.dados).estado, c.estado);
    }
}

// For the time of the work the session gets the job's own message tree, dialogs and progress;
// afterwards it must have its earlier ones back, with their content.
TEST(ExecucaoJobTest, SessaoVinculadaAoJobSoDuranteOTrabalho) {
    auto sessao = NovaSessao();
    sessao->ControleMensagem().AddAviso("Da sessão");
    auto* dialogosAntes = &sessao->Dialogos();
    TnJob job("X", 1);

    ExecutarJob(job, *sessao, [&] {
        EXPECT_EQ(&SessaoAtual(), sessao.get());
        EXPECT_EQ(SessaoAtual().ControleMensagem().Filhos().size(), 0U) << "the job starts a tree of its own";
        EXPECT_NE(dynamic_cast<ProgressoJob*>(SessaoAtual().CriarProgresso().get()), nullptr);
        nShowMessage("Lote gravado");
        auto progresso = SessaoAtual().CriarProgresso();
        progresso->Iniciar(10, "Lendo");
        progresso->Avancar(4);
        SessaoAtual().ControleMensagem().AddInformacao("Do job");
    });

    EXPECT_EQ(job.Estado(), EstadoJob::Concluido);
    EXPECT_EQ(TextosRaiz(job), std::vector<std::string>{"Do job"});
    std::vector<std::string> tipos;
    for (const auto& e : job.EventosApos(0))
        tipos.push_back(ParaJson(e)["tipo"]);
    // The first and last entries are the start and the end of the job. Iniciar and Avancar(4)
    // together leave one progress event, the unused progress object leaves none, and neither does
    // the message added to the tree.
    EXPECT_EQ(tipos, (std::vector<std::string>{"estado", "mensagem", "progresso", "estado"}));

    EXPECT_EQ(&sessao->Dialogos(), dialogosAntes);
    EXPECT_NE(dynamic_cast<ProgressoMemoria*>(sessao->CriarProgresso().get()), nullptr);
    ASSERT_EQ(sessao->ControleMensagem().Filhos().size(), 1U);
    EXPECT_EQ(sessao->ControleMensagem().GetNo(sessao->ControleMensagem().Filhos()[0]).texto, "Da sessão");
    EXPECT_THROW(SessaoAtual(), ENError) << "the session is current only during the work";
}

TEST(ExecucaoJobTest, PerguntaDoTrabalhoRespondidaPeloCliente) {
    auto sessao = NovaSessao();
    TnJob job("X", 1);
    // Starts at -1, which is no index into the two buttons, so a 0 later can only come from the
    // answer.
    int escolhido = -1;
    std::string lote = "1";
    auto thread = IniciarJobEmThread(job, *sessao, [&] {
        escolhido = nMessageDlgPosHelp("Excluir o lote <b>12</b>?<br>Não há volta.", TipoDialogo::Confirmacao,
                                       {"Sim", "Não"}, "ConfirmaExclusao");
        if (!nInputQuery("Lote", "Número do lote", lote, "NumeroLote")) Abort();
    });

    auto pendente = EsperarPergunta(job);
    // This refers into pendente, so it must be read before pendente takes the second question.
    const auto& pergunta = std::get<Pergunta>(pendente.pergunta);
    EXPECT_EQ(pergunta.id, "ConfirmaExclusao");
    // The plain text drops the bold tags and turns the br tag into a line break, while textoHtml
    // keeps the text as given.
    EXPECT_EQ(pergunta.texto, "Excluir o lote 12?\nNão há volta.");
    EXPECT_EQ(pergunta.textoHtml, "Excluir o lote <b>12</b>?<br>Não há volta.");
    job.Responder(pendente.numero, 0);

    pendente = EsperarPergunta(job);
    // std::get would throw here if the confirmation already answered were still the pending
    // question.
    EXPECT_EQ(std::get<PerguntaTexto>(pendente.pergunta).valor, "1");
    // The type of the answer follows the question: a button index for the choice, text for the
    // input.
    job.Responder(pendente.numero, std::string("12"));
    thread.join();

    EXPECT_EQ(job.Estado(), EstadoJob::Concluido);
    EXPECT_EQ(escolhido, 0);
    EXPECT_EQ(lote, "12");
}

TEST(ExecucaoJobTest, CancelarEnquantoPerguntaEspera) {
    auto sessao = NovaSessao();
    TnJob job("X", 1);
    bool continuou = false;
    auto thread = IniciarJobEmThread(job, *sessao, [&] {
        nMessageDlg("Continuar?", TipoDialogo::Confirmacao, {"Sim", "Não"}, "Continuar");
        continuou = true;
    });
    // Waiting first makes the cancel arrive while the work is blocked in the dialog, not before it
    // has started.
    EsperarPergunta(job);
    job.Cancelar();
    thread.join();
    EXPECT_FALSE(continuou);
    EXPECT_EQ(job.Estado(), EstadoJob::Cancelado);
    EXPECT_EQ(TextosRaiz(job), std::vector<std::string>{"Operação cancelada"});
}

TEST(ExecucaoJobTest, PararAThreadCancelaOTrabalhoQueConsultaOProgresso) {
    auto sessao = NovaSessao();
    TnJob job("X", 1);
    std::int64_t voltas = 0;
    auto thread = IniciarJobEmThread(job, *sessao, [&] {
        // The report loop checks the cancel at each record, as it used to pump the screen's messages.
        for (voltas = 0; !CSLShowProgress("Balancete", voltas, 1'000'000'000); ++voltas) {
        }
    });
    // The second event is the first progress, so the stop is requested only once the loop is
    // running.
    while (job.EventosApos(0).size() < 2)
        job.AguardarEvento(0, 10ms);
    // The stop goes to the thread, not to the job, and still has to reach CSLShowProgress, which
    // returns true to end the loop.
    thread.request_stop();
    thread.join();
    EXPECT_EQ(job.Estado(), EstadoJob::Cancelado);
    EXPECT_LT(voltas, 1'000'000'000);
    const auto eventos = job.EventosApos(0);
    // Index 1 is the progress after the start state. The position is left unchecked because it
    // depends on timing.
    const auto& progresso = std::get<EventoProgresso>(eventos[1].dados);
    EXPECT_EQ(progresso.texto, "Balancete");
    EXPECT_EQ(progresso.total, 1'000'000'000);
}

TEST(ExecucaoJobTest, TempoLimiteDaRespostaVemDaConfiguracao) {
    teste::PastaTemporaria pasta;
    teste::PastaDadosTeste dados(pasta.Caminho());
    pasta.Criar("vorn.ini", "[Jobs]\nLimiteRespostaSegundos=1\n");
    auto sessao = NovaSessao();
    TnJob job("X", 1);
    // The work runs on the test's own thread, so nobody can answer and only the limit of one
    // second from the file ends the question.
    ExecutarJob(job, *sessao,
                [] { nMessageDlg("Continuar?", TipoDialogo::Confirmacao, {"Sim"}, "Continuar"); });
    EXPECT_EQ(job.Estado(), EstadoJob::Falhou);
    const auto mensagens = TextosRaiz(job);
    ASSERT_EQ(mensagens.size(), 1U);
    EXPECT_NE(mensagens[0].find("Pergunta sem resposta: Continuar"), std::string::npos) << mensagens[0];
}

TEST(ExecucaoJobTest, JobCanceladoAntesDeComecarNaoRoda) {
    auto sessao = NovaSessao();
    TnJob job("X", 1);
    job.Cancelar();
    bool rodou = false;
    // With the cancel already recorded, ExecutarJob goes to the final state without calling the
    // work.
    ExecutarJob(job, *sessao, [&] { rodou = true; });
    EXPECT_FALSE(rodou);
    EXPECT_EQ(job.Estado(), EstadoJob::Cancelado);
}

} // namespace
} // namespace fw
