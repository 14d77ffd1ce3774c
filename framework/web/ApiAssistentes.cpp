// The wizards of the web API: a wizard (TnDMPowerParamWizard) opened by class name or menu action and kept
// in the session, one per class, while the browser walks its steps. The steps are the modules the wizard
// made; the active one is handed to the calls the browser already makes on a screen or an opened process.
//   GET    /api/wizards/{classe}        opens it afresh -> the description
//   GET    /api/wizards?acao=NOME       the same, for the class of a menu action
//   POST   /api/wizards/{classe}/next   {"respostas"} (optional): the active step is left (its own check
//          runs) and the next one shown -> the description, with "concluido": true when the last step was
//          left
//   POST   /api/wizards/{classe}/back   the previous step shown -> the description
//   GET    /api/wizards/{classe}/step   the description where it stands (its step handed out again, after the
//          browser closed the step's screen or process to move and the move was refused)
//   DELETE /api/wizards/{classe}        {"respostas"} (optional): its close question asked, then frees it
//   with
//          its steps -> {"fechado"}; false when the user chose to stay
// The description: {"classe", "caption", "titulo", "passos": [{"caption", "tipo"}], "ativo" (index),
// "passo"}: a screen step is DefinicaoTelaJson ("tipo": "tela") under a tag of its own, reached by the calls
// of /api/screens/{classe}?tag=; a process step is PainelJson ("tipo": "processo") with "id", reached by the
// calls of /api/openings/{id}/.... Closing either there forgets it; the wizard hands it out again when it
// shows the step. The user's right to the wizard's class and to each step's class is checked when it opens,
// rows are limited to the session's companies by the screen and process calls; a wizard opened for another
// company than the one selected now must be opened again. An error keeps the wizard on its step.

#include "framework/base/Texto.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/dm/TnpqPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/ArquivosWeb.h"
#include "framework/web/DireitosWeb.h"
#include "framework/web/PerguntasWeb.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/ServidorWeb.h"
#include "framework/web/TelasWebJson.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

namespace fw::web {
namespace {

constexpr const char* kParametroEmpresaAssistentes = "CodigoEmpresa";

std::string EmpresaSelecionadaAssistentes(Sessao& sessao) {
    const auto empresa = sessao.Selecao().GetParam(kParametroEmpresaAssistentes);
    return empresa.IsNull() ? std::string() : empresa.AsString();
}

// Where the browser reaches a step the wizard handed out: a screen's tag or a process's opening id.
struct PassoEntregueAssistente {
    std::string tag;
    std::string abertura;
};

class AssistentesWeb {
public:
    struct Aberto {
        PtrDM dm;
        TnDMPowerParamWizard* wizard = nullptr;
        // The session's selected company when it opened ("" when none).
        std::string empresa;
        std::vector<PassoEntregueAssistente> entregues;
    };

    explicit AssistentesWeb(Sessao& sessao) : sessao_(sessao) {
        // Made before this service, so they end after it: the modules below use them until freed.
        sessao.Servico<Instancias>();
        sessao.Servico<FormulariosAbertos>();
    }
    // At the session's end the screen and opening services only drop what they were lent, never reading it.
    ~AssistentesWeb() {
        EscopoSessao escopo(sessao_);
        abertos_.clear();
    }
    AssistentesWeb(const AssistentesWeb&) = delete;
    AssistentesWeb& operator=(const AssistentesWeb&) = delete;

    // A new wizard of the class, replacing the one kept. Its class's right and each step's are checked.
    Aberto& Abrir(const std::string& classe) {
        ChecarDireitoClasse(sessao_, classe);
        Fechar(classe);
        auto dm = sessao_.Servico<Instancias>().CriarDMNovo(classe);
        auto* wizard = dynamic_cast<TnDMPowerParamWizard*>(dm.get());
        if (!wizard) throw EWeb(422, fmt::format("{} não é um assistente", classe));
        wizard->Iniciar();
        for (const auto& passo : wizard->Passos())
            if (!ClassePermitida(sessao_, passo.classe))
                throw EWeb(403, fmt::format("Sem direito de acesso ao passo \"{}\"", passo.caption));
        auto& aberto = abertos_[DobrarNome(classe)];
        aberto = Aberto{std::move(dm), wizard, EmpresaSelecionadaAssistentes(sessao_),
                        std::vector<PassoEntregueAssistente>(wizard->Passos().size())};
        return aberto;
    }

    Aberto& Achar(std::string_view classe) {
        const auto it = abertos_.find(DobrarNome(classe));
        if (it == abertos_.end()) throw EWeb(404, "O assistente não está aberto");
        if (it->second.empresa != EmpresaSelecionadaAssistentes(sessao_))
            throw EWeb(409, "A empresa selecionada mudou: abra o assistente novamente");
        return it->second;
    }

    // The wizard kept for the class, whatever company it was opened for; nullptr when none.
    TnDMPowerParamWizard* Wizard(std::string_view classe) {
        const auto it = abertos_.find(DobrarNome(classe));
        return it == abertos_.end() ? nullptr : it->second.wizard;
    }

    // Takes back what the steps lent to the screen and process calls, then frees the wizard.
    bool Fechar(std::string_view classe) {
        const auto it = abertos_.find(DobrarNome(classe));
        if (it == abertos_.end()) return false;
        auto& aberto = it->second;
        const auto& passos = aberto.wizard->Passos();
        for (std::size_t i = 0; i < aberto.entregues.size(); ++i) {
            const auto& entregue = aberto.entregues[i];
            if (!entregue.tag.empty()) FecharTelaWeb(sessao_, passos[i].classe, entregue.tag);
            if (!entregue.abertura.empty()) EsquecerAberturaWeb(sessao_, entregue.abertura);
        }
        abertos_.erase(it);
        return true;
    }

private:
    Sessao& sessao_;
    std::map<std::string, Aberto, std::less<>> abertos_; // by folded class name
};

// The active step lent to the calls the browser makes on it, described as they describe it.
nlohmann::json PassoAtivoJson(Sessao& sessao, AssistentesWeb::Aberto& aberto) {
    auto& wizard = *aberto.wizard;
    const auto indice = wizard.IndiceAtivo();
    const auto& passo = wizard.Ativo();
    auto& entregue = aberto.entregues[indice];
    if (auto* tela = dynamic_cast<TnDMClientDataSet*>(passo.modulo)) {
        entregue.tag = fmt::format("assistente-{}-{}", DobrarNome(wizard.NomeClasse()), indice);
        EmprestarTelaWeb(sessao, *tela, entregue.tag);
        auto json = DefinicaoTelaJson(sessao, *tela, entregue.tag);
        json["tipo"] = "tela";
        return json;
    }
    if (auto* processo = dynamic_cast<TnDMPowerParam*>(passo.modulo)) {
        if (!entregue.abertura.empty()) EsquecerAberturaWeb(sessao, entregue.abertura);
        entregue.abertura = GuardarProcessoEmprestadoWeb(sessao, *processo, passo.caption);
        PreencherDaSelecao(*processo, sessao);
        auto json = PainelJson(*processo);
        json["id"] = entregue.abertura;
        json["tipo"] = "processo";
        return json;
    }
    throw EWeb(422, fmt::format("O passo \"{}\" não é uma tela nem um processo", passo.caption));
}

nlohmann::json AssistenteJson(Sessao& sessao, AssistentesWeb::Aberto& aberto) {
    auto& wizard = *aberto.wizard;
    auto passos = nlohmann::json::array();
    for (const auto& passo : wizard.Passos())
        passos.push_back({{"caption", passo.caption}, {"tipo", passo.processo ? "processo" : "tela"}});
    return {{"classe", wizard.NomeClasse()},      {"caption", wizard.Declaracao().caption},
            {"titulo", wizard.GetTituloWizard()}, {"passos", std::move(passos)},
            {"ativo", wizard.IndiceAtivo()},      {"passo", PassoAtivoJson(sessao, aberto)}};
}

RespostaWeb AbrirAssistente(ContextoWeb& ctx, const std::string& classe) {
    auto& sessao = ctx.GetSessao();
    auto& assistentes = sessao.Servico<AssistentesWeb>();
    try {
        return RespostaWeb::Json(AssistenteJson(sessao, assistentes.Abrir(classe)));
    } catch (...) {
        // Half opened it keeps nothing lent.
        assistentes.Fechar(classe);
        throw;
    }
}

std::string ClasseDoAssistente(std::string_view classe) {
    const auto descritor = CopiarClasse(classe);
    if (!descritor) throw EClasseNaoRegistrada(classe);
    return descritor->nome;
}

RespostaWeb AbrirAssistentePorClasse(ContextoWeb& ctx) {
    return AbrirAssistente(ctx, ClasseDoAssistente(ctx.pedido.partes.at(0)));
}

RespostaWeb AbrirAssistentePorAcao(ContextoWeb& ctx) {
    const auto nome = ctx.pedido.Consulta("acao");
    if (!nome || nome->empty()) throw EWeb(400, "Informe a ação em \"acao\"");
    return AbrirAssistente(ctx, ClasseDaAcaoPermitida(ctx.GetSessao(), *nome));
}

// While a process step moves on, its file items name the stored uploads' paths instead of their ids (the
// browser only ever names its own uploads); the ids are back afterwards, so no server path is shown.
class CaminhosArquivosAssistente {
public:
    CaminhosArquivosAssistente(TnDMPowerParamWizard& wizard, ArquivosWeb& arquivos) {
        if (wizard.Passos().empty()) return;
        auto* processo = dynamic_cast<TnDMPowerParam*>(wizard.Ativo().modulo);
        if (!processo) return;
        auto& painel = processo->Painel();
        for (std::size_t i = 0; i < painel.Count(); ++i) {
            auto& item = painel[i];
            const auto tipo = item.Tipo();
            if (tipo != TipoItemParam::ArquivoAbrir && tipo != TipoItemParam::ArquivoSalvar &&
                tipo != TipoItemParam::Pasta)
                continue;
            const auto id = item.GetAsString();
            if (id.empty()) continue;
            const auto* arquivo = arquivos.Achar(id);
            if (!arquivo)
                throw EnParam(item.Alias(),
                              "Arquivo não encontrado: envie o arquivo e informe o id recebido");
            trocados_.emplace_back(&item, id);
            item.SetValue(arquivo->caminho.string());
        }
    }
    ~CaminhosArquivosAssistente() {
        for (auto& [item, id] : trocados_)
            try {
                item->SetValue(id);
            } catch (...) {
                // The item keeps the path; the next move names the upload again.
            }
    }
    CaminhosArquivosAssistente(const CaminhosArquivosAssistente&) = delete;
    CaminhosArquivosAssistente& operator=(const CaminhosArquivosAssistente&) = delete;

private:
    std::vector<std::pair<TnpqParamItem*, std::string>> trocados_;
};

// Moves the wizard, its questions answered from the body; the description of where it stands comes back.
template <bool Avancar> RespostaWeb MoverAssistente(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& aberto = sessao.Servico<AssistentesWeb>().Achar(ctx.pedido.partes.at(0));
    return ComAberturas(sessao, [&] {
        return ComPerguntas(sessao, ctx.pedido.Json(), [&] {
            bool concluido = false;
            if constexpr (Avancar) {
                const CaminhosArquivosAssistente caminhos(*aberto.wizard, sessao.Servico<ArquivosWeb>());
                concluido = !aberto.wizard->Avancar();
            } else {
                aberto.wizard->Voltar();
            }
            auto json = AssistenteJson(sessao, aberto);
            json["concluido"] = concluido;
            return RespostaWeb::Json(std::move(json));
        });
    });
}

RespostaWeb LerPassoAtivoAssistente(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    return RespostaWeb::Json(
        AssistenteJson(sessao, sessao.Servico<AssistentesWeb>().Achar(ctx.pedido.partes.at(0))));
}

// The wizard's close question first (answered from the body): declined, it stays open.
RespostaWeb FecharAssistente(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& assistentes = sessao.Servico<AssistentesWeb>();
    const auto classe = ctx.pedido.partes.at(0);
    auto* wizard = assistentes.Wizard(classe);
    if (!wizard) return RespostaWeb::Json({{"fechado", false}});
    return ComPerguntas(sessao, ctx.pedido.Json(), [&] {
        if (!wizard->PodeFechar()) return RespostaWeb::Json({{"fechado", false}});
        return RespostaWeb::Json({{"fechado", assistentes.Fechar(classe)}});
    });
}

const RegistrarRota rotaAbrirAssistente{{"GET", "/api/wizards/{classe}", &AbrirAssistentePorClasse}};
const RegistrarRota rotaAbrirAssistentePorAcao{{"GET", "/api/wizards", &AbrirAssistentePorAcao}};
const RegistrarRota rotaAvancarAssistente{{"POST", "/api/wizards/{classe}/next", &MoverAssistente<true>}};
const RegistrarRota rotaVoltarAssistente{{"POST", "/api/wizards/{classe}/back", &MoverAssistente<false>}};
const RegistrarRota rotaPassoAtivoAssistente{{"GET", "/api/wizards/{classe}/step", &LerPassoAtivoAssistente}};
const RegistrarRota rotaFecharAssistente{{"DELETE", "/api/wizards/{classe}", &FecharAssistente}};

} // namespace
} // namespace fw::web
