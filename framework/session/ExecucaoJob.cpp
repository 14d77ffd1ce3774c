#include "framework/session/ExecucaoJob.h"

#include "framework/db/ErroParaUsuario.h"
#include "framework/messages/DialogosJob.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/ProgressoJob.h"
#include "framework/session/ProgressoRelatorio.h"
#include "framework/session/Sessao.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <utility>

namespace fw {

namespace {

std::optional<std::chrono::milliseconds> LimiteResposta(Sessao& sessao) {
    const int segundos = sessao.Config().LerInteiro("Jobs", "LimiteRespostaSegundos", 0);
    if (segundos <= 0) return std::nullopt;
    return std::chrono::seconds(segundos);
}

// The session bound to the job for a scope: dialogs, progress and message tree swapped in, put back at
// the end.
class VinculoJob {
public:
    VinculoJob(Sessao& sessao, TnJob& job)
        : sessao_(sessao), escopo_(sessao),
          dialogos_(sessao.TrocarDialogos(std::make_unique<DialogosJob>(job, LimiteResposta(sessao)))),
          fabrica_(sessao.GetFabricaProgresso()), mensagens_(std::exchange(sessao.ControleMensagem(), {})) {
        sessao.SetFabricaProgresso([&job] { return std::make_unique<ProgressoJob>(job); });
        sessao.Servico<ProgressoRelatorio>().Encerrar();
    }
    ~VinculoJob() {
        sessao_.Servico<ProgressoRelatorio>().Encerrar();
        sessao_.SetFabricaProgresso(std::move(fabrica_));
        sessao_.TrocarDialogos(std::move(dialogos_));
        sessao_.ControleMensagem() = std::move(mensagens_);
    }
    VinculoJob(const VinculoJob&) = delete;
    VinculoJob& operator=(const VinculoJob&) = delete;

private:
    Sessao& sessao_;
    EscopoSessao escopo_;
    std::unique_ptr<IDialogos> dialogos_;
    FabricaProgresso fabrica_;
    TnControleMensagem mensagens_;
};

EstadoJob Executar(const std::function<void()>& trabalho, TnJob& job, TnControleMensagem& mensagens) {
    try {
        trabalho();
    } catch (const EAbort&) {
        return EstadoJob::Cancelado;
    } catch (const EnOperacaoCancelada& e) {
        mensagens.AddAviso(e.what());
        return EstadoJob::Cancelado;
    } catch (const std::exception& e) {
        // A database's refusal in the user's words; the driver's text and statement go to the log.
        mensagens.AddErro(TextoErroParaUsuario(e));
        return EstadoJob::Falhou;
    } catch (...) {
        mensagens.AddErro("Erro desconhecido");
        return EstadoJob::Falhou;
    }
    if (job.CancelamentoPedido()) return EstadoJob::Cancelado;
    return mensagens.TemErro() ? EstadoJob::Falhou : EstadoJob::Concluido;
}

} // namespace

void ExecutarJob(TnJob& job, Sessao& sessao, std::function<void()> trabalho) {
    if (!job.Iniciar()) return;
    EstadoJob estado = EstadoJob::Falhou;
    nlohmann::json mensagens;
    try {
        VinculoJob vinculo(sessao, job);
        estado = Executar(trabalho, job, sessao.ControleMensagem());
        mensagens = sessao.ControleMensagem().ParaJson();
    } catch (...) {
        // Binding the session failed (its settings could not be read...), or giving it back did: the job
        // fails with what is known, and its thread goes on.
        TnControleMensagem erro;
        try {
            throw;
        } catch (const std::exception& e) {
            erro.AddErro(TextoErroParaUsuario(e));
        } catch (...) {
            erro.AddErro("Erro desconhecido");
        }
        estado = EstadoJob::Falhou;
        mensagens = erro.ParaJson();
    }
    job.Finalizar(estado, std::move(mensagens));
}

std::jthread IniciarJobEmThread(TnJob& job, Sessao& sessao, std::function<void()> trabalho) {
    return std::jthread([&job, &sessao, trabalho = std::move(trabalho)](std::stop_token parar) {
        std::stop_callback cancelar(parar, [&job] { job.Cancelar(); });
        ExecutarJob(job, sessao, trabalho);
    });
}

} // namespace fw
