/*
 * Tests TnJob, the meeting point between work running on one thread and a client following it from
 * another. The work reports through ProgressoJob and asks through DialogosJob, which blocks until
 * the client calls Responder, the job is cancelled or the time limit passes. What happens is kept
 * as numbered events, so a client asks for those after the last number it saw. The question's
 * event number is also what an answer must quote.
 */
#include "framework/messages/TnJob.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/messages/DialogosJob.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/ProgressoJob.h"
#include "tests/support/PastaTemporaria.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The question the job is waiting on, once the work raised it.
PerguntaPendente EsperarPergunta(const TnJob& job) {
    // Each round looks for a question and then waits up to 50 ms for an event newer than the last
    // one seen. There is no overall limit, so work that does not ask anything keeps the test here
    // forever.
    for (std::int64_t visto = 0;; visto = job.Resumo().ultimoEvento) {
        if (auto p = job.PerguntaAtual()) return *p;
        job.AguardarEvento(visto, 50ms);
    }
}

std::vector<std::string> Tipos(const std::vector<EventoJob>& eventos) {
    // Takes the type names from the JSON form, so the tests check the names a client would read.
    std::vector<std::string> tipos;
    for (const auto& e : eventos)
        tipos.push_back(ParaJson(e)["tipo"]);
    return tipos;
}

TEST(TnJobTest, IdentidadeEEstadosDoInicioAoFim) {
    TnJob job("TnDMApuracao", 42);
    // Same class and user as the first job, to show that the id does not depend on them.
    TnJob outro("TnDMApuracao", 42);
    EXPECT_EQ(job.Id().size(), 32U);
    EXPECT_EQ(job.Id().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(job.Id(), outro.Id());
    EXPECT_EQ(job.Classe(), "TnDMApuracao");
    EXPECT_EQ(job.Usuario(), 42);

    EXPECT_EQ(job.Estado(), EstadoJob::Aguardando);
    EXPECT_TRUE(job.Iniciar());
    // Starting succeeds once. The false result tells a second caller not to run the work again.
    EXPECT_FALSE(job.Iniciar());
    EXPECT_EQ(job.Estado(), EstadoJob::Executando);
    // Executando is not an end state, so it is refused and the job stays as it was.
    EXPECT_THROW(job.Finalizar(EstadoJob::Executando, {}), ENError);
    job.AdicionarArquivo({"balancete.pdf", "/tmp/x/balancete.pdf", "application/pdf"});
    job.Finalizar(EstadoJob::Concluido, json{{"temErro", false}});
    // The first end state stands: a later Finalizar changes neither state nor messages, and a late
    // Cancelar does not even register as a request.
    job.Finalizar(EstadoJob::Falhou, json{});
    job.Cancelar();

    const auto r = job.Resumo();
    EXPECT_EQ(r.estado, EstadoJob::Concluido);
    EXPECT_EQ(r.mensagens, (json{{"temErro", false}}));
    ASSERT_EQ(r.arquivos.size(), 1U);
    EXPECT_EQ(r.arquivos[0].tipoConteudo, "application/pdf");
    EXPECT_FALSE(job.CancelamentoPedido());
    const auto j = ParaJson(r);
    EXPECT_EQ(j["estado"], "concluido");
    EXPECT_EQ(j["arquivos"],
              (json::array({{{"nome", "balancete.pdf"}, {"tipoConteudo", "application/pdf"}}})))
        << "the server's path stays on the server";
}

TEST(TnJobTest, CanceladoAntesDeIniciarNaoExecuta) {
    TnJob job("X", 1);
    // No work is running that could react, so the job goes straight to its end state and the
    // refused Iniciar keeps the work from running.
    job.Cancelar();
    EXPECT_EQ(job.Estado(), EstadoJob::Cancelado);
    EXPECT_FALSE(job.Iniciar());
    EXPECT_EQ(job.Estado(), EstadoJob::Cancelado);
}

TEST(TnJobTest, EventosAposNComProgressoCondensado) {
    TnJob job("X", 1);
    job.Iniciar(); // 1: estado
    ProgressoJob progresso(job);
    progresso.Iniciar(100, "Lendo");
    // A thousand advances collapse into one progress event that carries the latest position. It is
    // not capped at the total: with the later single advance it reads 1001 of 100.
    for (int i = 0; i < 1000; ++i)
        progresso.Avancar();
    progresso.Parcial(3, 10, "Empresa 1");
    progresso.Avancar(1, "Conta 1.1");
    progresso.Parcial(4, 10, "Empresa 1");
    // A message is not condensed and closes the group before it. Progress reported earlier updates
    // the existing progress and partial entries, while the text set after it opens a new progress
    // event, which makes five events in all.
    job.AdicionarEvento(EventoMostrado{"Saldo negativo", TipoDialogo::Aviso});
    progresso.Texto("Gravando");

    const auto todos = job.EventosApos(0);
    EXPECT_EQ(Tipos(todos),
              (std::vector<std::string>{"estado", "progresso", "parcial", "mensagem", "progresso"}));
    for (std::size_t i = 1; i < todos.size(); ++i)
        EXPECT_LT(todos[i - 1].numero, todos[i].numero);
    EXPECT_EQ(todos.back().numero, job.Resumo().ultimoEvento);

    const auto& total = std::get<EventoProgresso>(todos[1].dados);
    EXPECT_EQ(total.posicao, 1001);
    EXPECT_EQ(total.total, 100);
    EXPECT_EQ(total.texto, "Conta 1.1");
    EXPECT_EQ(std::get<EventoParcial>(todos[2].dados).posicao, 4);
    const auto& ultimo = std::get<EventoProgresso>(todos[4].dados);
    // The new event repeats the full position, so a client that starts reading here needs no
    // earlier one.
    EXPECT_EQ(ultimo.posicao, 1001);
    EXPECT_EQ(ultimo.texto, "Gravando");

    // A client that read up to the warning gets only what came after.
    const auto depois = job.EventosApos(todos[3].numero);
    ASSERT_EQ(depois.size(), 1U);
    EXPECT_EQ(depois[0].numero, todos[4].numero);
    EXPECT_TRUE(job.EventosApos(todos.back().numero).empty());
    // Nothing newer exists, so the wait runs out and returns false.
    EXPECT_FALSE(job.AguardarEvento(todos.back().numero, 1ms));
    EXPECT_EQ(ParaJson(todos[3]), (json{{"numero", todos[3].numero},
                                        {"tipo", "mensagem"},
                                        {"dialogo", "aviso"},
                                        {"texto", "Saldo negativo"}}));
}

TEST(TnJobTest, ProgressoDoJobRefleteOCancelamento) {
    TnJob job("X", 1);
    job.Iniciar();
    ProgressoJob progresso(job);
    EXPECT_FALSE(progresso.Cancelado());
    job.Cancelar();
    EXPECT_TRUE(progresso.Cancelado());

    TnJob outro("X", 1);
    outro.Iniciar();
    // Once a job is running, cancelling just records the request, unlike a job cancelled before
    // its start.
    ProgressoJob(outro).Cancelar();
    EXPECT_TRUE(outro.CancelamentoPedido());
    EXPECT_EQ(outro.Estado(), EstadoJob::Executando) << "the work decides how it stops";
}

// Points the data folder at a folder of the test.
class PastaDados {
public:
    // The previous folder is saved in the initializer, before the body replaces it.
    explicit PastaDados(const std::filesystem::path& p) : anterior_(PegarPastaDados()) {
        DefinirPastaDados(p);
    }
    // Restoring in the destructor also covers a test that leaves early on a failed assertion, so
    // the setting does not leak into the next test.
    ~PastaDados() { DefinirPastaDados(anterior_); }
    // A copy would restore the folder a second time, at the end of its own lifetime.
    PastaDados(const PastaDados&) = delete;
    PastaDados& operator=(const PastaDados&) = delete;

private:
    std::filesystem::path anterior_;
};

TEST(TnJobTest, PerguntasRespondidasDeOutraThread) {
    teste::PastaTemporaria pasta;
    // Declared after pasta and therefore destroyed first, so the data folder no longer points at
    // the temporary folder when that object goes away.
    PastaDados dados(pasta.Caminho());
    // The paths are compared as strings, so links in the temporary folder's path are resolved
    // first. Just the folder is made canonical, because canonical fails on a path that does not
    // exist and the file is not created here.
    const auto importar = std::filesystem::canonical(pasta.Caminho()) / "importar.txt";

    // What the work asks, a wrong answer for it, the right one and what the work gets.
    const struct {
        std::string nome;
        std::function<std::string(IDialogos&)> perguntar;
        // Answers of the wrong type or out of range. Each must be refused while the question stays
        // open for the right one.
        std::vector<RespostaJob> erradas;
        RespostaJob resposta;
        std::string recebida;
    } casos[] = {
        {"botoes",
         [](IDialogos& d) {
             return std::to_string(
                 d.Perguntar({"Continuar", "Continuar?", TipoDialogo::Confirmacao, {"Sim", "Não"}}));
         },
         {std::monostate{}, 2, -1, std::string("Sim")},
         1,
         "1"},
        {"texto",
         [](IDialogos& d) {
             return d.PerguntarTexto({"Lote", "Lote", "Número do lote", "1"}).value_or("-");
         },
         {7},
         std::string("12"),
         "12"},
        {"texto desistido",
         [](IDialogos& d) {
             // An empty answer means the user gave up, which reaches the work as an empty optional
             // and is turned into "-" here.
             return d.PerguntarTexto({"Lote", "Lote", "Número do lote", "1"}).value_or("-");
         },
         {},
         std::monostate{},
         "-"},
        {"lista",
         [](IDialogos& d) {
             const auto i = d.Escolher({"Empresa", "Empresa", "Escolha", {"A", "B", "C"}, 0});
             return i ? std::to_string(*i) : "-";
         },
         {3, std::string("B")},
         2,
         "2"},
        {"arquivo",
         [](IDialogos& d) {
             const auto a = d.EscolherArquivo({"Origem", ModoArquivo::Abrir, "Texto|*.txt"});
             return a ? a->string() : "-";
         },
         {std::string(), 1},
         std::string("importar.txt"),
         importar.string()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TnJob job("X", 1);
        job.Iniciar();
        DialogosJob dialogos(job);
        // The async policy is needed: a deferred task would not start before get(), and the wait
        // for its question below would not end.
        auto recebida = std::async(std::launch::async, [&] { return c.perguntar(dialogos); });

        const auto pendente = EsperarPergunta(job);
        EXPECT_EQ(job.Estado(), EstadoJob::AguardandoResposta);
        // The first word of the case name must be the question's type in the JSON, so "texto
        // desistido" is checked as "texto".
        EXPECT_EQ(ParaJson(pendente.pergunta)["tipo"], c.nome.substr(0, c.nome.find(' ')));
        for (const auto& errada : c.erradas)
            EXPECT_THROW(job.Responder(pendente.numero, errada), ENError);
        EXPECT_THROW(job.Responder(pendente.numero + 1, c.resposta), ENError) << "another question's number";
        job.Responder(pendente.numero, c.resposta);
        EXPECT_THROW(job.Responder(pendente.numero, c.resposta), ENError) << "answered once";

        // get() waits for the work to finish and passes on its exceptions, so the checks after it
        // see a settled job.
        EXPECT_EQ(recebida.get(), c.recebida);
        EXPECT_EQ(job.Estado(), EstadoJob::Executando);
        EXPECT_FALSE(job.PerguntaAtual());
        // The question's number is its event number, so subtracting one includes the question
        // itself. The two state events are the change to waiting for an answer and the change back
        // to running.
        const auto eventos = job.EventosApos(pendente.numero - 1);
        EXPECT_EQ(Tipos(eventos), (std::vector<std::string>{"pergunta", "estado", "resposta", "estado"}));
        EXPECT_EQ(ParaJson(eventos[2])["pergunta"], pendente.numero);
        EXPECT_EQ(ParaJson(eventos[2])["resposta"], ParaJson(c.resposta));
    }
}

TEST(TnJobTest, EsperaDoFimOuDaPerguntaNaoAcabaNoProgresso) {
    TnJob job("X", 1);
    job.Iniciar();
    job.AdicionarEvento(EventoProgresso{1, 10, "Lendo"});
    EXPECT_FALSE(job.AguardarFimOuPergunta(1ms)) << "progress alone";

    DialogosJob dialogos(job);
    auto trabalho = std::async(std::launch::async, [&] {
        const auto botao = dialogos.Perguntar({"Continuar", "Continuar?", TipoDialogo::Confirmacao, {"Sim"}});
        job.AdicionarEvento(EventoProgresso{2, 10, "Gravando"});
        job.Finalizar(EstadoJob::Concluido, json{});
        return botao;
    });
    // The 60 seconds are a ceiling for a slow machine, and the wait ends as soon as the question
    // appears.
    ASSERT_TRUE(job.AguardarFimOuPergunta(60s));
    ASSERT_TRUE(job.PerguntaAtual()) << "the question ends the wait";
    EXPECT_TRUE(job.AguardarFimOuPergunta(0ms)) << "while it is pending";
    // The answer has to come before the next wait, which would otherwise return at once for the
    // same question instead of waiting for the end.
    job.Responder(job.PerguntaAtual()->numero, 0);
    ASSERT_TRUE(job.AguardarFimOuPergunta(60s));
    EXPECT_EQ(job.Estado(), EstadoJob::Concluido);
    EXPECT_EQ(trabalho.get(), 0);
}

TEST(TnJobTest, ArquivoForaDaPastaDeDadosERecusado) {
    teste::PastaTemporaria pasta;
    PastaDados dados(pasta.Caminho());
    TnJob job("X", 1);
    job.Iniciar();
    DialogosJob dialogos(job);
    auto recebida = std::async(std::launch::async, [&] {
        return dialogos.EscolherArquivo({"Origem", ModoArquivo::Abrir, "*.txt"});
    });
    // The answer itself is accepted, since a string is the right type for a file question. The
    // path is refused on the work's side, and get() rethrows that error here.
    job.Responder(EsperarPergunta(job).numero, std::string("../../etc/passwd"));
    EXPECT_THROW(recebida.get(), ENError);
}

TEST(TnJobTest, CancelarDuranteAPerguntaEncerraAEspera) {
    TnJob job("X", 1);
    job.Iniciar();
    DialogosJob dialogos(job);
    auto recebida = std::async(std::launch::async, [&] {
        return dialogos.Perguntar({"Continuar", "Continuar?", TipoDialogo::Confirmacao, {"Sim", "Não"}});
    });
    const auto pendente = EsperarPergunta(job);
    job.Cancelar();
    // Cancelling wakes the blocked question with an exception, so the work unwinds without an
    // answer.
    EXPECT_THROW(recebida.get(), EnOperacaoCancelada);
    EXPECT_FALSE(job.PerguntaAtual());
    // The question was withdrawn with the cancellation, so an answer that arrives late is refused.
    EXPECT_THROW(job.Responder(pendente.numero, 0), ENError);
    // Once cancelled, no question waits any more.
    EXPECT_THROW(dialogos.Perguntar({"Outra", "Outra?", TipoDialogo::Confirmacao, {"Ok"}}),
                 EnOperacaoCancelada);
}

TEST(TnJobTest, PerguntaSemRespostaNoTempoLimite) {
    TnJob job("X", 1);
    job.Iniciar();
    // The second argument limits how long a question waits for its answer.
    DialogosJob dialogos(job, 20ms);
    try {
        dialogos.Perguntar({"Continuar", "Continuar?", TipoDialogo::Confirmacao, {"Sim", "Não"}});
        FAIL() << "no answer came";
    } catch (const EPerguntaSemResposta& e) {
        EXPECT_NE(std::string(e.what()).find("Continuar?"), std::string::npos) << e.what();
    }
    // A timeout withdraws the question and puts the job back to running, so the work can handle
    // the exception and carry on.
    EXPECT_FALSE(job.PerguntaAtual());
    EXPECT_EQ(job.Estado(), EstadoJob::Executando);
}

TEST(TnJobTest, AvisosDoTrabalhoVaoParaOFluxo) {
    TnJob job("X", 1);
    // The job is not started, yet its notices are accepted. With no state event ahead of them, the
    // three are numbered from 1.
    DialogosJob dialogos(job);
    dialogos.Mostrar("Lote gravado", TipoDialogo::Informacao);
    dialogos.MostrarMemo("Log", "linha 1\nlinha 2");
    dialogos.MostrarAvisoConfig(
        {"Configure o plano", "TnDMPlanoContas", {{"Empresa", "1"}, {"Aba", "Geral"}}});
    const auto eventos = job.EventosApos(0);
    ASSERT_EQ(eventos.size(), 3U);
    EXPECT_EQ(ParaJson(eventos[1]),
              (json{{"numero", 2}, {"tipo", "memo"}, {"titulo", "Log"}, {"texto", "linha 1\nlinha 2"}}));
    // The parameters are an array of name and value pairs, which keeps the order given, Empresa
    // before Aba. A JSON object would sort them by name.
    EXPECT_EQ(ParaJson(eventos[2]),
              (json{{"numero", 3},
                    {"tipo", "avisoConfig"},
                    {"texto", "Configure o plano"},
                    {"classe", "TnDMPlanoContas"},
                    {"parametros", json::array({{{"nome", "Empresa"}, {"valor", "1"}},
                                                {{"nome", "Aba"}, {"valor", "Geral"}}})}}));
}

} // namespace
} // namespace fw
