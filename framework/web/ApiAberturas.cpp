// The openings a call asked the browser for, and the result actions that ask for them (see AberturasWeb.h).

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/DireitosWeb.h"
#include "framework/web/DocumentosWeb.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/GradeEditavelWeb.h"
#include "framework/web/JobsWeb.h"
#include "framework/web/PerguntasWeb.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/TelasResultadoWeb.h"
#include "framework/web/TelasWebJson.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <string>

namespace fw::web {
namespace {

// Requests nobody opened are dropped beyond this many, the oldest first.
constexpr std::size_t kMaximoPendentesAberturas = 32;
// The rows of a result an opened process describes.
constexpr std::size_t kLinhasResultadoAberturas = 1000;

std::string_view NomeTipoAbertura(PedidoAbertura::Tipo tipo) {
    return tipo == PedidoAbertura::Tipo::Processo ? "processo" : "tela";
}

// The session's openings by id: requests not opened yet, and the processes opened from them.
class AberturasWeb {
public:
    struct Abertura {
        std::uint64_t numero = 0;
        PedidoAbertura pedido;
        PtrDM processo;
        // A process another module owns (a wizard's step): never freed here.
        TnDMPowerParam* emprestado = nullptr;
        // A screen opened whose last step waits for the client.
        std::string tag;

        TnDMPowerParam* Processo() const {
            return processo ? static_cast<TnDMPowerParam*>(processo.get()) : emprestado;
        }
    };

    explicit AberturasWeb(Sessao& sessao) : sessao_(sessao) {
        // Made before this service, so they end after it: the modules below use them until freed.
        sessao.Servico<Instancias>();
        sessao.Servico<FormulariosAbertos>();
    }
    ~AberturasWeb() {
        EscopoSessao escopo(sessao_);
        while (!abertas_.empty())
            abertas_.erase(std::prev(abertas_.end()));
    }
    AberturasWeb(const AberturasWeb&) = delete;
    AberturasWeb& operator=(const AberturasWeb&) = delete;

    // {"id", "tipo", "caption"} of the request kept.
    nlohmann::json Guardar(PedidoAbertura pedido) {
        DescartarPendentesAntigas();
        const auto numero = ++ultimo_;
        const auto id = std::to_string(numero);
        nlohmann::json resumo{
            {"id", id}, {"tipo", NomeTipoAbertura(pedido.tipo)}, {"caption", pedido.caption}};
        abertas_.emplace(id, Abertura{numero, std::move(pedido), nullptr, nullptr, {}});
        return resumo;
    }

    std::string GuardarEmprestado(TnDMPowerParam& processo, std::string caption) {
        const auto id = std::to_string(++ultimo_);
        PedidoAbertura pedido;
        pedido.tipo = PedidoAbertura::Tipo::Processo;
        pedido.classe = processo.NomeClasse();
        pedido.caption = std::move(caption);
        abertas_.emplace(id, Abertura{ultimo_, std::move(pedido), nullptr, &processo, {}});
        return id;
    }

    Abertura& Achar(std::string_view id) {
        const auto it = abertas_.find(id);
        if (it == abertas_.end()) throw EWeb(404, "Abertura não encontrada");
        return it->second;
    }

    bool Esquecer(std::string_view id) {
        const auto it = abertas_.find(id);
        if (it == abertas_.end()) return false;
        abertas_.erase(it);
        return true;
    }

private:
    void DescartarPendentesAntigas() {
        while (std::count_if(abertas_.begin(), abertas_.end(), [](const auto& a) {
                   return !a.second.Processo();
               }) >= static_cast<std::ptrdiff_t>(kMaximoPendentesAberturas)) {
            auto antiga = abertas_.end();
            for (auto it = abertas_.begin(); it != abertas_.end(); ++it)
                if (!it->second.Processo() &&
                    (antiga == abertas_.end() || it->second.numero < antiga->second.numero))
                    antiga = it;
            abertas_.erase(antiga);
        }
    }

    Sessao& sessao_;
    std::uint64_t ultimo_ = 0;
    std::map<std::string, Abertura, std::less<>> abertas_;
};

nlohmann::json DescreverProcessoAberto(const std::string& id, AberturasWeb::Abertura& abertura) {
    auto& processo = *abertura.Processo();
    auto json = PainelJson(processo);
    for (auto& resultado : json["resultados"]) {
        const auto nome = resultado["nome"].get<std::string>();
        auto& ds = processo.Resultado(nome);
        resultado["pagina"] = PaginaResultado(ds, 0, kLinhasResultadoAberturas);
        AcrescentarEstilosTela(processo, nome, 0, resultado["pagina"]);
        AcrescentarEdicaoResultado(processo, nome, ds, resultado["pagina"]);
        AcrescentarDocumentoPagina(processo, resultado["pagina"]);
    }
    AcrescentarDeclaracaoTela(processo, json);
    json["id"] = id;
    json["tipo"] = "processo";
    json["executavel"] = abertura.pedido.executavel;
    if (!abertura.pedido.caption.empty()) json["caption"] = abertura.pedido.caption;
    return json;
}

// GET /api/openings/{id}
RespostaWeb AbrirAbertura(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& aberturas = sessao.Servico<AberturasWeb>();
    const auto& id = ctx.pedido.partes.at(0);
    auto& abertura = aberturas.Achar(id);
    if (abertura.Processo()) return RespostaWeb::Json(DescreverProcessoAberto(id, abertura));
    if (!abertura.tag.empty()) throw EWeb(409, "Esta tela já foi aberta");
    const auto pedido = abertura.pedido;
    if (pedido.tipo == PedidoAbertura::Tipo::Tela) {
        // A tag of its own: the screen opened from the menu, or from another row, keeps its own rows.
        const auto tag = "abertura-" + id;
        auto& tela = TelaWebAberta(sessao, pedido.classe, tag);
        try {
            if (pedido.preparar) pedido.preparar(tela);
        } catch (...) {
            FecharTelaWeb(sessao, pedido.classe, tag);
            aberturas.Esquecer(id);
            throw;
        }
        // Spent now, unless its last step waits for the client.
        if (pedido.aoMostrar)
            abertura.tag = tag;
        else
            aberturas.Esquecer(id);
        auto json = DefinicaoTelaJson(sessao, tela, tag);
        json["id"] = id;
        json["tipo"] = "tela";
        json["avisarMostrada"] = static_cast<bool>(pedido.aoMostrar);
        if (!pedido.caption.empty()) json["caption"] = pedido.caption;
        return RespostaWeb::Json(std::move(json));
    }
    ChecarDireitoClasse(sessao, pedido.classe);
    auto dm = sessao.Servico<Instancias>().CriarDMNovo(pedido.classe);
    if (!dynamic_cast<TnDMPowerParam*>(dm.get()))
        throw EWeb(422, fmt::format("{} não é um processo", pedido.classe));
    PrepararTelaResultado(static_cast<TnDMPowerParam&>(*dm));
    if (pedido.preparar) pedido.preparar(*dm);
    abertura.processo = std::move(dm);
    return RespostaWeb::Json(DescreverProcessoAberto(id, abertura));
}

// POST /api/openings/{id}/shown: a screen's last step, once the client shows it; the id is spent.
RespostaWeb TelaMostrada(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& aberturas = sessao.Servico<AberturasWeb>();
    const auto& id = ctx.pedido.partes.at(0);
    auto& abertura = aberturas.Achar(id);
    if (abertura.tag.empty() || !abertura.pedido.aoMostrar) throw EWeb(409, "Nada a fazer nesta abertura");
    const auto pedido = abertura.pedido;
    const auto tag = abertura.tag;
    // Closed meanwhile: opening it again here would lose what its first step did.
    auto* tela = TelaWebAchar(sessao, pedido.classe, tag);
    if (!tela) {
        aberturas.Esquecer(id);
        throw EWeb(404, "A tela desta abertura foi fechada");
    }
    auto resposta = ComPerguntas(sessao, ctx.pedido.Json(), [&] {
        pedido.aoMostrar(*tela);
        return RespostaWeb::Json(DefinicaoTelaJson(sessao, *tela, tag));
    });
    // A question keeps it for the call sent again with the answer.
    if (resposta.status == 200) aberturas.Esquecer(id);
    return resposta;
}

// POST /api/openings/{id}/run: the opened process runs again (an entry opened from it was changed).
RespostaWeb ExecutarAbertura(ContextoWeb& ctx) {
    const auto& id = ctx.pedido.partes.at(0);
    auto& abertura = ctx.GetSessao().Servico<AberturasWeb>().Achar(id);
    if (!abertura.Processo()) throw EWeb(409, "Abra o processo antes de executá-lo");
    abertura.Processo()->Executar();
    return RespostaWeb::Json(DescreverProcessoAberto(id, abertura));
}

// DELETE /api/openings/{id}
RespostaWeb EsquecerAbertura(ContextoWeb& ctx) {
    return RespostaWeb::Json(
        {{"fechada", ctx.GetSessao().Servico<AberturasWeb>().Esquecer(ctx.pedido.partes.at(0))}});
}

// Runs a published result action of the process on the row {"resultado", "linha"} of the body, its
// questions answered from "respostas" and on the process's own session (a job's is not the web session's).
// "resultado" may name a result the process published beside its declared ones: its rows go into the
// declared result whose actions they take, and the action runs on that row there.
RespostaWeb ExecutarAcaoResultado(Sessao& sessao, TnDMPowerParam& processo, std::string_view nome,
                                  const nlohmann::json& corpo) {
    const auto& publicadas = processo.AcoesResultado();
    auto* acao = processo.FindAction(nome);
    if (!acao || std::none_of(publicadas.begin(), publicadas.end(),
                              [&](const std::string& p) { return p == acao->Nome(); }))
        throw EWeb(404, fmt::format("Ação desconhecida: {}", nome));
    if (!acao->Permitida()) throw EWeb(403, fmt::format("Sem direito à ação {}", TextoAcao(*acao)));
    const auto resultado = TextoJson(ObjetoJson(corpo), "resultado");
    const auto linha = InteiroJson(corpo, "linha");
    // A published result's rows (a company's, say) take the actions of the declared result it names.
    const auto* publicado = AcharResultadoPublicado(processo, resultado);
    if (publicado && publicado->empresa && !EmpresaPermitida(sessao, *publicado->empresa))
        throw ESemAcessoEmpresa(*publicado->empresa);
    if (publicado && publicado->resultadoDasAcoes.empty())
        throw EWeb(400, fmt::format("As linhas de {} não têm ações", publicado->caption));
    const auto& destino = publicado ? publicado->resultadoDasAcoes : resultado;
    if (const auto proprio = ResultadoDaAcao(processo, nome);
        !proprio.empty() && !MesmoTexto(proprio, destino))
        throw EWeb(400, fmt::format("A ação {} é das linhas de {}", TextoAcao(*acao), proprio));
    TnClientDataSet* ds = nullptr;
    try {
        ds = &processo.Resultado(destino);
    } catch (const ENError&) {
        throw EWeb(404, fmt::format("Resultado {} não encontrado", resultado));
    }
    const auto& linhas = publicado ? *publicado->dados : *ds;
    if (!linhas.Active() || linha < 0 || linha >= linhas.RecordCount())
        throw EWeb(400, fmt::format("\"linha\" deve ser uma linha de {}", resultado));
    auto& sessaoProcesso = processo.GetSessao();
    return ComAberturas(sessao, [&] {
        EscopoSessao escopo(sessaoProcesso);
        return ComPerguntas(sessaoProcesso, corpo, [&] {
            if (publicado) {
                // In the published rows' order, which is the order the row number counts in.
                ds->SetIndexFieldNames("");
                CopyDataCDS(*publicado->dados, *ds);
            }
            ds->First();
            ds->MoveBy(static_cast<int>(linha));
            // A row action's condition is the row's.
            if (!acao->Visible())
                throw EWeb(403, fmt::format("{} não está disponível nesta linha", TextoAcao(*acao)));
            if (!acao->Enabled())
                throw EWeb(409, fmt::format("A ação {} está desabilitada", TextoAcao(*acao)));
            return RespostaWeb::Json({{"executada", acao->Execute()}});
        });
    });
}

// POST /api/openings/{id}/actions/{acao}
RespostaWeb AcaoAbertura(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    const auto& id = ctx.pedido.partes.at(0);
    auto& abertura = sessao.Servico<AberturasWeb>().Achar(id);
    if (!abertura.Processo()) throw EWeb(409, "Abra o processo antes de executar suas ações");
    auto resposta =
        ExecutarAcaoResultado(sessao, *abertura.Processo(), ctx.pedido.partes.at(1), ctx.pedido.Json());
    // Read again: the action may have run the process again.
    if (resposta.status == 200 && resposta.json.is_object())
        resposta.json["processo"] = DescreverProcessoAberto(id, sessao.Servico<AberturasWeb>().Achar(id));
    return resposta;
}

// POST /api/openings/{id}/results/{componente}/save: an editable result of the opened process saved (see
// GradeEditavelWeb.h).
RespostaWeb SalvarResultadoAbertura(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    return SalvarGradeResultado(sessao, ProcessoAbertoWeb(sessao, ctx.pedido.partes.at(0)),
                                ctx.pedido.partes.at(1), ctx.pedido.Json());
}

// GET /api/openings/{id}/results/{componente}/lookup/{campo}?linha=&texto=: an editable cell's lookup.
RespostaWeb ConsultarCelulaAbertura(ContextoWeb& ctx) {
    return ConsultaCelulaDaRota(ctx, ProcessoAbertoWeb(ctx.GetSessao(), ctx.pedido.partes.at(0)));
}

// GET /api/openings/{id}/results/{componente}/export?formato=pdf|xlsx&titulo=T: the statement documents
// the opened process published, as a job's export gives them; the file is named after the title.
RespostaWeb ExportarDocumentoAbertura(ContextoWeb& ctx) {
    auto& processo = ProcessoAbertoWeb(ctx.GetSessao(), ctx.pedido.partes.at(0));
    const auto formato = reports::FormatoDoNome(ctx.pedido.Consulta("formato").value_or(""));
    if (!formato) throw EWeb(400, "Formato desconhecido: use pdf ou xlsx");
    auto documentos = DocumentosDoComponente(ctx.GetSessao(), processo, ctx.pedido.partes.at(1));
    return DocumentoExportado(documentos.value_or(reports::ListaDocumentos{}), *formato,
                              NomeArquivoExportacao(ctx.pedido.Consulta("titulo").value_or("Documento")));
}

// POST /api/jobs/{id}/actions/{acao}
RespostaWeb AcaoJob(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& processo = sessao.Servico<JobsWeb>().Achar(ctx.pedido.partes.at(0)).ProcessoTerminado();
    return ExecutarAcaoResultado(sessao, processo, ctx.pedido.partes.at(1), ctx.pedido.Json());
}

const RegistrarRota rotaAbrirAbertura{{"GET", "/api/openings/{id}", &AbrirAbertura}};
const RegistrarRota rotaTelaMostrada{{"POST", "/api/openings/{id}/shown", &TelaMostrada}};
const RegistrarRota rotaExecutarAbertura{{"POST", "/api/openings/{id}/run", &ExecutarAbertura}};
const RegistrarRota rotaEsquecerAbertura{{"DELETE", "/api/openings/{id}", &EsquecerAbertura}};
const RegistrarRota rotaAcaoAbertura{{"POST", "/api/openings/{id}/actions/{acao}", &AcaoAbertura}};
const RegistrarRota rotaAcaoJob{{"POST", "/api/jobs/{id}/actions/{acao}", &AcaoJob}};
const RegistrarRota rotaSalvarResultadoAbertura{
    {"POST", "/api/openings/{id}/results/{componente}/save", &SalvarResultadoAbertura}};
const RegistrarRota rotaExportarDocumentoAbertura{
    {"GET", "/api/openings/{id}/results/{componente}/export", &ExportarDocumentoAbertura}};
const RegistrarRota rotaConsultarCelulaAbertura{
    {"GET", "/api/openings/{id}/results/{componente}/lookup/{campo}", &ConsultarCelulaAbertura}};

// The requests kept in the session, named in "abrir" of the answer.
RespostaWeb AnexarAberturas(Sessao& sessao, std::vector<PedidoAbertura> pedidos, RespostaWeb resposta) {
    resposta.json["abrir"] = GuardarAberturasWeb(sessao, std::move(pedidos));
    return resposta;
}

} // namespace

nlohmann::json GuardarAberturasWeb(Sessao& sessao, std::vector<PedidoAbertura> pedidos) {
    auto& aberturas = sessao.Servico<AberturasWeb>();
    auto abrir = nlohmann::json::array();
    for (auto& pedido : pedidos)
        abrir.push_back(aberturas.Guardar(std::move(pedido)));
    return abrir;
}

TnDMPowerParam& ProcessoAbertoWeb(Sessao& sessao, std::string_view id) {
    auto& abertura = sessao.Servico<AberturasWeb>().Achar(id);
    if (!abertura.Processo()) throw EWeb(409, "Abra o processo antes de usar seu painel");
    return *abertura.Processo();
}

TnDMPowerParam& ProcessoExecutavelAbertoWeb(Sessao& sessao, std::string_view id) {
    auto& processo = ProcessoAbertoWeb(sessao, id);
    if (!sessao.Servico<AberturasWeb>().Achar(id).pedido.executavel)
        throw EWeb(409, "Este processo foi aberto com seus resultados e não é executado daqui");
    return processo;
}

std::function<void(TnDM&)> PreparoAberturaWeb(Sessao& sessao, std::string_view id) {
    return sessao.Servico<AberturasWeb>().Achar(id).pedido.preparar;
}

std::string GuardarProcessoEmprestadoWeb(Sessao& sessao, TnDMPowerParam& processo, std::string caption) {
    return sessao.Servico<AberturasWeb>().GuardarEmprestado(processo, std::move(caption));
}

bool EsquecerAberturaWeb(Sessao& sessao, std::string_view id) {
    return sessao.Servico<AberturasWeb>().Esquecer(id);
}

RespostaWeb ComAberturas(Sessao& sessao, const std::function<RespostaWeb()>& operacao) {
    ColetorAberturas coletor;
    RespostaWeb resposta;
    try {
        resposta = operacao();
    } catch (const EAbort&) {
        // A module that sends the user to another screen instead of going on ends its call quietly: the
        // cancelled answer still carries the screen it asked for.
        auto pedidos = coletor.Retirar();
        if (pedidos.empty()) throw;
        return AnexarAberturas(
            sessao, std::move(pedidos),
            RespostaWeb::Json({{"message", "Operação cancelada"}, {"cancelled", true}}, 409));
    }
    auto pedidos = coletor.Retirar();
    // A call answered with a question runs again with the answer: what it asked now is asked again then.
    if (pedidos.empty() || resposta.status != 200 || !resposta.json.is_object()) return resposta;
    return AnexarAberturas(sessao, std::move(pedidos), std::move(resposta));
}

} // namespace fw::web
