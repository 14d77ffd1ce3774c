// The maintenance screens of the web API: any registered TnDMClientDataSet is opened by class name and kept
// in the session (by class and tag) while the client works on it: its definition, its rows paged and
// filtered, editing field by field with the rules' answer, saving, deleting, its lookups, methods and
// actions. A detail screen is reached through its master at .../details/{detalhe}/... .

#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/CampoJson.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/ArquivosWeb.h"
#include "framework/web/DescricoesLigacaoWeb.h"
#include "framework/web/DireitosWeb.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/PerguntasWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/TelasWebJson.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

namespace fw::web {
namespace {

constexpr std::int64_t kLimitePadraoApiTelas = 100;
constexpr std::int64_t kLimiteMaximoApiTelas = 1000;
constexpr std::int64_t kLimitePadraoConsulta = 50;

// ---- The session's open screens ----

class TelasWeb {
public:
    struct Aberta {
        std::string classe;
        std::string tag;
        PtrDM dm;
        TnDMClientDataSet* tela = nullptr;
    };

    explicit TelasWeb(Sessao& sessao) : sessao_(sessao) {
        // Made before this service, so they end after it: the modules below use them until freed.
        sessao.Servico<Instancias>();
        sessao.Servico<FormulariosAbertos>();
    }
    ~TelasWeb() {
        while (!abertas_.empty()) {
            auto dm = std::move(abertas_.back().dm);
            abertas_.pop_back();
        }
    }
    TelasWeb(const TelasWeb&) = delete;
    TelasWeb& operator=(const TelasWeb&) = delete;

    Aberta* Achar(std::string_view classe, std::string_view tag) {
        const auto it = Posicao(classe, tag);
        return it == abertas_.end() ? nullptr : &*it;
    }

    // Opens the screen of the class (checking the user's right) and shows its form; a screen that fails to
    // open is not kept.
    Aberta& Abrir(const std::string& classe, std::string_view tag) {
        ChecarDireitoClasse(sessao_, classe);
        auto dm = sessao_.Servico<Instancias>().CriarDMNovo(classe);
        auto* tela = dynamic_cast<TnDMClientDataSet*>(dm.get());
        if (!tela) throw EWeb(404, fmt::format("{} não é uma tela de manutenção", classe));
        // Only the first page: a large table is never read whole.
        tela->LerPagina({}, {}, {}, 0, kLimitePadraoApiTelas);
        sessao_.Servico<FormulariosAbertos>().ShowForm(*tela);
        abertas_.push_back({classe, std::string(tag), std::move(dm), tela});
        return abertas_.back();
    }

    // A screen another module owns (a wizard's step), kept under the tag without being freed on close.
    // Its owner closes it here before freeing it.
    Aberta& Emprestar(const std::string& classe, std::string_view tag, TnDMClientDataSet& tela) {
        if (auto* aberta = Achar(classe, tag)) {
            if (aberta->tela == &tela) return *aberta;
            Fechar(classe, tag);
        }
        sessao_.Servico<FormulariosAbertos>().ShowForm(tela);
        abertas_.push_back({classe, std::string(tag), nullptr, &tela});
        return abertas_.back();
    }

    // False when it was not open.
    bool Fechar(std::string_view classe, std::string_view tag) {
        const auto it = Posicao(classe, tag);
        if (it == abertas_.end()) return false;
        auto dm = std::move(it->dm);
        abertas_.erase(it);
        return true;
    }

private:
    std::vector<Aberta>::iterator Posicao(std::string_view classe, std::string_view tag) {
        return std::find_if(abertas_.begin(), abertas_.end(), [&](const Aberta& a) {
            return a.tag == tag && DobrarNome(a.classe) == DobrarNome(classe);
        });
    }

    Sessao& sessao_;
    std::vector<Aberta> abertas_;
};

// The registered name of the class asked for; EClasseNaoRegistrada (404) when there is none.
std::string NomeRegistrado(std::string_view classe) {
    const auto descritor = CopiarClasse(classe);
    if (!descritor) throw EClasseNaoRegistrada(classe);
    return descritor->nome;
}

std::string TagPedida(const ContextoWeb& ctx) {
    return ctx.pedido.Consulta("tag").value_or("");
}

// The screen a call works on: the session's open screen of the class (opened now when it is not), or one
// of its details; `resto` holds the path's segments after them.
struct Alvo {
    TelasWeb::Aberta& aberta;
    TnDMClientDataSet& tela;
    std::vector<std::string> resto;

    TnDMClientDataSet& Mestre() const { return *aberta.tela; }
};

TelasWeb::Aberta& AbertaOuAbrir(ContextoWeb& ctx, std::string_view classe) {
    auto& telas = ctx.GetSessao().Servico<TelasWeb>();
    const auto nome = NomeRegistrado(classe);
    const auto tag = TagPedida(ctx);
    if (auto* aberta = telas.Achar(nome, tag)) return *aberta;
    return telas.Abrir(nome, tag);
}

// A detail by its page's name (made on its first use) or by its class.
TnDMClientDataSet& Detalhe(TnDMClientDataSet& mestre, std::string_view classe) {
    if (auto* pagina = mestre.DetalheDaPagina(classe)) return *pagina;
    for (auto* detalhe : mestre.Detalhes())
        if (MesmoNomeClasse(detalhe->NomeClasse(), classe)) return *detalhe;
    throw EWeb(404, fmt::format("{} não é um detalhe de {}", classe, mestre.NomeClasse()));
}

// The screen of the path: the master, or its detail `niveis` down (a detail's own detail is the second).
Alvo ResolverAlvo(ContextoWeb& ctx, std::size_t niveis) {
    const auto& partes = ctx.pedido.partes;
    auto& aberta = AbertaOuAbrir(ctx, partes.at(0));
    auto* tela = aberta.tela;
    for (std::size_t i = 1; i <= niveis; ++i)
        tela = &Detalhe(*tela, partes.at(i));
    return {aberta, *tela, {partes.begin() + static_cast<std::ptrdiff_t>(niveis + 1), partes.end()}};
}

// ---- JSON of values, states and definitions ----

std::string_view NomeEstado(EstadoDataSet estado) {
    switch (estado) {
    case EstadoDataSet::Inactive:
        return "inactive";
    case EstadoDataSet::Browse:
        return "browse";
    case EstadoDataSet::Edit:
        return "edit";
    case EstadoDataSet::Insert:
        return "insert";
    }
    return "inactive";
}

nlohmann::json LinhaJson(TnClientDataSet& cds) {
    auto linha = nlohmann::json::object();
    for (const auto& campo : cds.Fields())
        linha[campo.Nome()] = CampoParaJson(campo);
    return linha;
}

// The current row (or the one being edited); null when there is none.
nlohmann::json RegistroJson(TnClientDataSet& cds) {
    if (!cds.Active() || (cds.IsEmpty() && !cds.EmEdicao())) return nullptr;
    return LinhaJson(cds);
}

// With the badge the field's rules give, when they give one.
nlohmann::json EstadoCampo(const TnField& campo, const RegrasDataSet* regras) {
    nlohmann::json estado{
        {"habilitado", !campo.ReadOnly()}, {"visivel", campo.Visible()}, {"requerido", campo.Required()}};
    if (regras)
        if (const auto informacao = regras->Estado(campo.Nome()).informacao;
            informacao && !informacao->empty())
            estado["informacao"] = *informacao;
    return estado;
}

nlohmann::json EstadosCampos(TnDMClientDataSet& tela) {
    auto estados = nlohmann::json::object();
    for (const auto& campo : tela.CDS().Fields())
        estados[campo.Nome()] = EstadoCampo(campo, tela.Regras());
    return estados;
}

nlohmann::json AcoesJson(TnDMClientDataSet& tela) {
    auto acoes = nlohmann::json::array();
    auto& lista = tela.Acoes();
    for (std::size_t i = 0; i < lista.Count(); ++i) {
        const auto& acao = lista[i];
        acoes.push_back({{"nome", acao.Nome()},
                         {"caption", acao.Caption()},
                         {"hint", acao.Hint()},
                         {"atalho", acao.Atalho()},
                         {"habilitado", acao.Enabled()},
                         {"visivel", acao.Visible()},
                         {"permitida", acao.Permitida()}});
    }
    return acoes;
}

// Figures a screen computes for its current row (a totals panel); none for most screens.
nlohmann::json CartoesTelaJson(const TnDMClientDataSet& tela) {
    auto cartoes = nlohmann::json::array();
    if (const auto* proprios = dynamic_cast<const ComCartoesCalculados*>(&tela))
        for (const auto& cartao : proprios->CartoesCalculados(tela.NomeClasse()))
            cartoes.push_back({{"nome", cartao.nome},
                               {"titulo", cartao.titulo},
                               {"valor", cartao.valor},
                               {"formato", cartao.valor.empty() ? "" : cartao.formato},
                               {"cor", cartao.cor}});
    return cartoes;
}

// What every operation answers: the record state, the current row, the fields' and actions' state.
nlohmann::json EstadoTela(TnDMClientDataSet& tela) {
    auto& cds = tela.CDS();
    return {{"classe", tela.NomeClasse()},
            {"estado", NomeEstado(cds.State())},
            {"registro", RegistroJson(cds)},
            {"campos", EstadosCampos(tela)},
            {"acoes", AcoesJson(tela)},
            {"alterado", cds.Active() && cds.HouveAlteracoes()},
            {"total", cds.Active() ? cds.RecordCount() : 0},
            {"posicao", cds.Active() ? cds.RecNo() : 0},
            {"cartoes", CartoesTelaJson(tela)}};
}

nlohmann::json ListaJson(std::string_view campos) {
    return SepararCampos(campos);
}

nlohmann::json PadraoJson(const ValorPadrao& padrao) {
    if (const auto* valor = std::get_if<Variant>(&padrao)) return VariantParaJson(*valor);
    if (const auto* regra = std::get_if<PadraoRegra>(&padrao)) return {{"regra", regra->texto}};
    if (const auto* sequencia = std::get_if<PadraoSequencia>(&padrao))
        return {{"sequencia", sequencia->nome}};
    return nullptr;
}

nlohmann::json ConsultaJson(const TnFieldDefinicao& def) {
    if (def.classeConsulta.empty()) return nullptr;
    return {{"classe", def.classeConsulta},
            {"cadastro", def.classeCadastro},
            {"camposChave", ListaJson(def.camposChave)},
            {"camposLigacao", ListaJson(def.camposLigacao)},
            {"campoResultado", def.campoResultado},
            {"multiSelecao", def.multiSelecao}};
}

std::string_view NomeControle(TipoControle controle) {
    switch (controle) {
    case TipoControle::Padrao:
        return "padrao";
    case TipoControle::CheckBox:
        return "checkbox";
    case TipoControle::ArquivoAbrir:
        return "arquivoAbrir";
    case TipoControle::ArquivoSalvar:
        return "arquivoSalvar";
    case TipoControle::Diretorio:
        return "diretorio";
    case TipoControle::DiretorioAbrir:
        return "diretorioAbrir";
    }
    return "padrao";
}

nlohmann::json LayoutCampoJson(TnDMClientDataSet& tela, std::string_view nome);

nlohmann::json DefinicaoCampoJson(TnDMClientDataSet& tela, const CampoTela& declarado,
                                  const std::set<std::string>& chave) {
    const auto def = ResolverDefinicao(declarado);
    const auto* campo = tela.CDS().FindField(declarado.nome);
    return {{"nome", campo ? campo->Nome() : declarado.nome},
            {"caption", def.caption.empty() && campo ? campo->DisplayLabel() : def.caption},
            {"hint", def.hint},
            {"tipo", NomeTipoCampo(def.tipo)},
            {"tamanho", def.tamanho},
            {"precisao", def.precisao},
            {"escala", def.escala},
            {"mascara", def.editMask},
            {"formato", def.displayFormat},
            {"campoNatureza", def.campoNatureza},
            {"maiusculas", def.upperCase},
            {"caracteresAceitos", def.caracteresAceitos},
            {"largura", def.largura},
            {"grupo", def.captionGrupo},
            {"controle", NomeControle(def.controle)},
            {"requerido", def.required},
            {"somenteLeitura", def.readOnly},
            {"visivel", def.visible},
            {"chave", chave.count(DobrarNome(declarado.nome)) > 0},
            {"autoIncrementar", def.autoIncrementar},
            {"padrao", PadraoJson(def.padrao)},
            {"minimo", def.minimo ? VariantParaJson(*def.minimo) : nullptr},
            {"maximo", def.maximo ? VariantParaJson(*def.maximo) : nullptr},
            {"opcoes", OpcoesCampoJson(def)},
            {"checkList", def.checkList},
            {"consulta", ConsultaJson(def)},
            {"estado", campo ? EstadoCampo(*campo, tela.Regras()) : nullptr},
            {"comInformacao", !Trim(def.regras.informacao).empty()},
            {"calculado", campo && campo->Calculado()},
            {"layout", LayoutCampoJson(tela, declarado.nome)}};
}

// What the module set of the field's web layout; null when nothing.
nlohmann::json LayoutCampoJson(TnDMClientDataSet& tela, std::string_view nome) {
    const auto* layout = tela.PegarLayoutWebCampo(nome);
    if (!layout) return nullptr;
    auto json = nlohmann::json::object();
    if (layout->grupoLinha) json["grupoLinha"] = *layout->grupoLinha;
    if (layout->grupoNome) json["grupoNome"] = *layout->grupoNome;
    if (layout->grupoColuna) json["grupoColuna"] = *layout->grupoColuna;
    if (layout->colunas) json["colunas"] = *layout->colunas;
    if (!layout->consultaClasse.empty())
        json["consulta"] = {{"classe", layout->consultaClasse},
                            {"camposBusca", ListaJson(layout->consultaCamposBusca)},
                            {"camposExibidos", ListaJson(layout->consultaCamposExibidos)},
                            {"camposChave", ListaJson(layout->consultaCamposChave)}};
    return json;
}

nlohmann::json Definicao(ContextoWeb& ctx, const Alvo& alvo) {
    return DefinicaoTelaJson(ctx.GetSessao(), alvo.tela, alvo.aberta.tag);
}

// ---- Guards ----

std::vector<TnDMClientDataSet*> ComDetalhes(TnDMClientDataSet& tela) {
    std::vector<TnDMClientDataSet*> todas{&tela};
    for (auto* detalhe : tela.Detalhes())
        for (auto* t : ComDetalhes(*detalhe))
            todas.push_back(t);
    return todas;
}

// Reading the rows again would drop what the user changed and did not save, and a row a detail began: the
// detail's rows are read again for the master's row, and its typing would then land on another row.
void ExigirSemAlteracoes(TnDMClientDataSet& tela) {
    for (auto* t : ComDetalhes(tela))
        if (t->CDS().Active() && (t->CDS().HouveAlteracoes() || (t != &tela && t->CDS().EmEdicao())))
            throw EWeb(409,
                       fmt::format("Há alterações não salvas em {}: grave ou cancele antes", t->Caption()));
}

void ExigirForaDeEdicao(TnDMClientDataSet& tela) {
    if (tela.CDS().EmEdicao())
        throw EWeb(409,
                   fmt::format("Há um registro em edição em {}: grave ou cancele antes", tela.Caption()));
}

// Drops a pending edit and the changes not saved, here and in the details.
void DescartarAlteracoes(TnDMClientDataSet& tela) {
    for (auto* t : ComDetalhes(tela)) {
        auto& cds = t->CDS();
        if (!cds.Active()) continue;
        if (cds.EmEdicao()) cds.Cancel();
        if (cds.ChangeCount() > 0) cds.CancelUpdates();
    }
}

// ---- Reading values from the client ----

// A filter value or key value of the query or body, read as the field's type; 400 when it cannot be.
void AdicionarCondicaoPedida(Sessao& sessao, TnDMClientDataSet& tela, FiltroTela& filtro,
                             std::string_view nome, OperadorFiltro operador, const Variant& valor) {
    try {
        const auto& campo = CampoDeclarado(tela, nome);
        AdicionarCondicao(sessao, tela, filtro, campo, operador, valor);
    } catch (const EnField& e) {
        throw EWeb(400, fmt::format("{}: {}", nome, e.what()));
    }
}

Variant ValorDoJson(const nlohmann::json& valor, std::string_view nome) {
    if (valor.is_object() || valor.is_array())
        throw EWeb(400, fmt::format("O valor de \"{}\" deve ser um texto, número, booleano ou null", nome));
    return JsonParaVariant(valor);
}

// Moves to the row of the key {"CAMPO": valor} (every key field, nothing else): in the rows already read
// when it is there, else read from the table. 404 when there is no such row.
void LocalizarChave(Sessao& sessao, TnDMClientDataSet& tela, const nlohmann::json& chave) {
    if (!chave.is_object() || chave.empty()) throw EWeb(400, "Informe a chave do registro em \"chave\"");
    const auto campos = SepararCampos(tela.ChavePrimaria());
    for (const auto& [nome, valor] : chave.items())
        if (std::none_of(campos.begin(), campos.end(),
                         [&nome = nome](const auto& c) { return MesmoTexto(c, nome); }))
            throw EWeb(400, fmt::format("{} não é campo da chave de {}", nome, tela.NomeClasse()));
    FiltroTela filtro;
    for (const auto& nome : campos) {
        const auto it = std::find_if(chave.items().begin(), chave.items().end(),
                                     [&](const auto& item) { return MesmoTexto(item.key(), nome); });
        if (it == chave.items().end()) throw EWeb(400, fmt::format("Falta o campo {} da chave", nome));
        const auto tamanho = filtro.valores.size();
        AdicionarCondicaoPedida(sessao, tela, filtro, nome, OperadorFiltro::Igual,
                                ValorDoJson(it.value(), nome));
        if (filtro.valores.size() == tamanho)
            throw EWeb(400, fmt::format("Falta o valor do campo {} da chave", nome));
    }
    // Each key field now has its value, in the key's order.
    auto& cds = tela.CDS();
    std::string juntos;
    for (const auto& nome : campos)
        juntos += (juntos.empty() ? "" : ";") + nome;
    if (cds.Active() && cds.Locate(juntos, filtro.valores)) return;
    tela.FetchRegistros(filtro.texto, {}, filtro.valores);
    if (cds.IsEmpty()) tela.ProcurarEmpresaOculta(filtro.texto, filtro.valores);
    if (cds.IsEmpty()) throw EWeb(404, "Registro não encontrado");
    cds.First();
}

// ---- Handlers ----

using OperacaoTela = RespostaWeb (*)(ContextoWeb&, Alvo&);

template <OperacaoTela Op, std::size_t Niveis> RespostaWeb NoNivel(ContextoWeb& ctx) {
    auto alvo = ResolverAlvo(ctx, Niveis);
    return Op(ctx, alvo);
}

RespostaWeb LerDefinicao(ContextoWeb& ctx, Alvo& alvo) {
    return RespostaWeb::Json(Definicao(ctx, alvo));
}

// GET .../state?chave={...}: the field states of the row of that key (the badges its rules give there), read
// in a screen of its own, so the screen the user works on keeps its rows and its query.
RespostaWeb LerEstado(ContextoWeb& ctx, Alvo& alvo) {
    const auto texto = ctx.pedido.Consulta("chave");
    if (!texto) throw EWeb(400, "Informe a chave do registro em \"chave\"");
    const auto chave = nlohmann::json::parse(*texto, nullptr, false);
    if (chave.is_discarded()) throw EWeb(400, "\"chave\" deve ser um objeto JSON {\"CAMPO\": valor}");
    const auto copia = ctx.GetSessao().Servico<Instancias>().CriarDMNovo(alvo.tela.NomeClasse());
    auto* tela = dynamic_cast<TnDMClientDataSet*>(copia.get());
    if (!tela) throw EWeb(404, "Tela não encontrada");
    LocalizarChave(ctx.GetSessao(), *tela, chave);
    return RespostaWeb::Json({{"campos", EstadosCampos(*tela)}});
}

// GET /api/screens?acao=NAME
RespostaWeb AbrirPorAcao(ContextoWeb& ctx) {
    const auto acao = ctx.pedido.Consulta("acao");
    if (!acao || acao->empty()) throw EWeb(400, "Informe a ação em \"acao\"");
    auto& aberta = AbertaOuAbrir(ctx, ClasseDaAcaoPermitida(ctx.GetSessao(), *acao));
    Alvo alvo{aberta, *aberta.tela, {}};
    return RespostaWeb::Json(Definicao(ctx, alvo));
}

std::int64_t LimitePedido(const ContextoWeb& ctx, std::int64_t padrao) {
    const auto limite = ctx.pedido.ConsultaInteiro("limit").value_or(padrao);
    if (limite < 1 || limite > kLimiteMaximoApiTelas)
        throw EWeb(400, fmt::format("\"limit\" deve estar entre 1 e {}", kLimiteMaximoApiTelas));
    return limite;
}

nlohmann::json Pagina(TnClientDataSet& cds, std::int64_t offset, std::int64_t limite) {
    auto linhas = nlohmann::json::array();
    cds.ForEach([&](TnClientDataSet& ds) { linhas.push_back(LinhaJson(ds)); },
                static_cast<std::size_t>(offset), static_cast<std::size_t>(limite));
    return {{"total", cds.RecordCount()}, {"offset", offset}, {"linhas", std::move(linhas)}};
}

struct CondicaoPedida {
    std::string campo;
    OperadorFiltro operador;
};

CondicaoPedida LerNomeCondicao(const std::string& chave) {
    static const std::pair<std::string_view, OperadorFiltro> kSufixos[] = {
        {"__ge", OperadorFiltro::MaiorIgual},
        {"__le", OperadorFiltro::MenorIgual},
        {"__like", OperadorFiltro::Contem}};
    for (const auto& [sufixo, operador] : kSufixos)
        if (chave.size() > sufixo.size() && chave.ends_with(sufixo))
            return {chave.substr(0, chave.size() - sufixo.size()), operador};
    return {chave, OperadorFiltro::Igual};
}

// "A;-B": declared fields, "-" before one ordered from the greatest; 400 otherwise.
std::vector<TnDMClientDataSet::OrdemPagina> OrdemPedida(TnDMClientDataSet& tela, std::string_view ordem) {
    std::vector<TnDMClientDataSet::OrdemPagina> saida;
    for (auto nome : SepararCampos(ordem)) {
        const bool descendente = nome.starts_with('-');
        if (descendente) nome.erase(0, 1);
        try {
            saida.push_back({CampoDeclarado(tela, nome).Nome(), descendente});
        } catch (const EnField& e) {
            throw EWeb(400, fmt::format("order: {}: {}", nome, e.what()));
        }
    }
    return saida;
}

// A sum as the client reads a value: exact text at the field's scale.
nlohmann::json SomaTelaJson(TnClientDataSet& cds, const std::string& nome, const Decimal& soma) {
    const auto* campo = cds.FindField(nome);
    return campo && campo->Escala() >= 0 ? soma.Rescale(campo->Escala()).ToString() : soma.ToString();
}

// {"somas": {"CAMPO": "1500.50"}, "natureza": {"campo", "debito", "credito", "diferenca"}}: the totals row of
// the whole query; null when nothing totals.
nlohmann::json TotaisTelaJson(TnDMClientDataSet& tela, const TnDMClientDataSet::TotaisConsulta& totais) {
    if (totais.somas.empty() && !totais.natureza) return nullptr;
    auto& cds = tela.CDS();
    auto somas = nlohmann::json::object();
    for (const auto& [nome, soma] : totais.somas)
        somas[nome] = SomaTelaJson(cds, nome, soma);
    nlohmann::json natureza = nullptr;
    if (totais.natureza) {
        const auto& campo = tela.Declaracao().totaisNatureza->campoValor;
        natureza = {
            {"campo", campo},
            {"debito", SomaTelaJson(cds, campo, totais.natureza->first)},
            {"credito", SomaTelaJson(cds, campo, totais.natureza->second)},
            {"diferenca", SomaTelaJson(cds, campo, totais.natureza->first - totais.natureza->second)}};
    }
    return {{"somas", std::move(somas)}, {"natureza", std::move(natureza)}};
}

// A detail's rows are in memory: their totals are summed there.
TnDMClientDataSet::TotaisConsulta TotaisEmMemoria(TnDMClientDataSet& tela) {
    TnDMClientDataSet::TotaisConsulta totais;
    const auto campos = tela.CamposTotalizados();
    std::vector<Decimal> somas(campos.size());
    std::vector<bool> comValor(campos.size(), false);
    const auto& natureza = tela.Declaracao().totaisNatureza;
    auto& cds = tela.CDS();
    const bool porNatureza =
        natureza && cds.FindField(natureza->campoValor) && cds.FindField(natureza->campoNatureza);
    std::pair<Decimal, Decimal> lados;
    cds.ForEach([&](TnClientDataSet& ds) {
        for (std::size_t i = 0; i < campos.size(); ++i)
            if (const auto v = ds.FieldByName(campos[i]).Value(); !v.IsNull()) {
                somas[i] += v.AsDecimal();
                comValor[i] = true;
            }
        if (!porNatureza) return;
        const auto v = ds.FieldByName(natureza->campoValor).Value();
        const auto lado = ds.FieldByName(natureza->campoNatureza).Value();
        if (v.IsNull() || lado.IsNull()) return;
        if (lado.AsString() == natureza->debito.AsString()) lados.first += v.AsDecimal();
        if (lado.AsString() == natureza->credito.AsString()) lados.second += v.AsDecimal();
    });
    // A column no row fills (a currency value where no currency is kept) has no total to show.
    const bool vazia = cds.RecordCount() == 0;
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (vazia || comValor[i]) totais.somas.emplace_back(campos[i], somas[i]);
    if (porNatureza) totais.natureza = lados;
    return totais;
}

// A detail's rows are its master's row's, chosen in memory: its order is kept there too.
void OrdenarEmMemoria(TnClientDataSet& cds, const std::vector<TnDMClientDataSet::OrdemPagina>& ordem) {
    if (ordem.empty()) return cds.SetIndexFieldNames({});
    std::string campos;
    std::string descendentes;
    for (const auto& o : ordem) {
        campos += (campos.empty() ? "" : ";") + o.campo;
        if (o.descendente) descendentes += (descendentes.empty() ? "" : ";") + o.campo;
    }
    const auto nome = fmt::format("web:{}:{}", campos, descendentes);
    if (!cds.TemIndice(nome)) cds.AddIndex(nome, campos, descendentes);
    cds.SetIndexName(nome);
}

// The grid's filter: every query member but the reserved ones is a condition on a declared field.
FiltroTela FiltroPedido(ContextoWeb& ctx, TnDMClientDataSet& tela, const std::set<std::string>& reservados) {
    FiltroTela filtro;
    for (const auto& [chave, valor] : ctx.pedido.consulta) {
        if (reservados.count(chave)) continue;
        const auto condicao = LerNomeCondicao(chave);
        AdicionarCondicaoPedida(ctx.GetSessao(), tela, filtro, condicao.campo, condicao.operador,
                                Variant(valor));
    }
    return filtro;
}

// GET .../rows?offset=&limit=&order=A;-B&CAMPO=v&CAMPO__ge=v&CAMPO__le=v&CAMPO__like=v
// A screen's rows are paged in the database; a detail's, in memory among its master's row's. "totais" holds
// the sums of every row the filter lets through (TotaisTelaJson).
// The answers of a call without a body, in the query: ?respostas={"ID": button}.
nlohmann::json RespostasDaConsulta(const ContextoWeb& ctx) {
    const auto texto = ctx.pedido.Consulta("respostas");
    if (!texto || texto->empty()) return nlohmann::json::object();
    auto respostas = nlohmann::json::parse(*texto, nullptr, false);
    if (respostas.is_discarded()) throw EWeb(400, "\"respostas\" deve ser um objeto JSON {\"ID\": botão}");
    return {{"respostas", std::move(respostas)}};
}

RespostaWeb LerLinhas(ContextoWeb& ctx, Alvo& alvo);

// GET .../rows: reading a page moves the screen's current row, which may ask (leaving a row that is not
// complete); the question comes back as for the other calls, and the answers travel in the query.
RespostaWeb Linhas(ContextoWeb& ctx, Alvo& alvo) {
    return ComPerguntas(ctx.GetSessao(), RespostasDaConsulta(ctx), [&] { return LerLinhas(ctx, alvo); });
}

// The link fields' descriptions of the page's rows, when any field has them.
void AcrescentarDescricoes(ContextoWeb& ctx, TnDMClientDataSet& tela, std::int64_t offset,
                           std::int64_t limite, nlohmann::json& pagina) {
    auto descricoes = DescricoesLigacao(ctx.GetSessao(), tela, static_cast<std::size_t>(offset),
                                        static_cast<std::size_t>(limite));
    if (!descricoes.empty()) pagina["descricoes"] = std::move(descricoes);
}

RespostaWeb LerLinhas(ContextoWeb& ctx, Alvo& alvo) {
    static const std::set<std::string> kReservados{"offset", "limit", "order", "tag", "respostas"};
    auto& tela = alvo.tela;
    const auto offset = ctx.pedido.ConsultaInteiro("offset").value_or(0);
    if (offset < 0) throw EWeb(400, "\"offset\" não pode ser negativo");
    const auto limite = LimitePedido(ctx, kLimitePadraoApiTelas);
    const auto ordem = OrdemPedida(tela, ctx.pedido.Consulta("order").value_or(""));
    const auto filtro = FiltroPedido(ctx, tela, kReservados);
    ExigirSemAlteracoes(tela);
    if (&tela != &alvo.Mestre()) {
        // A detail's rows are read again whole: a row it began would go.
        ExigirForaDeEdicao(tela);
        tela.FetchRegistros(filtro.texto, {}, filtro.valores);
        OrdenarEmMemoria(tela.CDS(), ordem);
        auto pagina = Pagina(tela.CDS(), offset, limite);
        pagina["totais"] = TotaisTelaJson(tela, TotaisEmMemoria(tela));
        AcrescentarDescricoes(ctx, tela, offset, limite, pagina);
        return RespostaWeb::Json(std::move(pagina));
    }
    std::int64_t total = 0;
    try {
        total = tela.LerPagina(filtro.texto, filtro.valores, ordem, offset, limite);
    } catch (const EnField& e) {
        if (std::any_of(ordem.begin(), ordem.end(),
                        [&](const auto& o) { return MesmoTexto(o.campo, e.Campo()); }))
            throw EWeb(400, fmt::format("order: {}", e.what()));
        throw;
    }
    auto pagina = Pagina(tela.CDS(), 0, limite);
    pagina["total"] = total;
    pagina["offset"] = offset;
    if (const auto* totais = tela.TotaisDaPagina()) pagina["totais"] = TotaisTelaJson(tela, *totais);
    AcrescentarDescricoes(ctx, tela, 0, limite, pagina);
    return RespostaWeb::Json(std::move(pagina));
}

ExportacaoGrade::Formato FormatoPedido(const ContextoWeb& ctx) {
    const auto formato = ctx.pedido.Consulta("formato").value_or("csv");
    if (formato == "csv") return ExportacaoGrade::Formato::Csv;
    if (formato == "xlsx") return ExportacaoGrade::Formato::Xlsx;
    throw EWeb(400, "\"formato\" deve ser csv ou xlsx");
}

RespostaWeb ArquivoExportado(ExportacaoGrade::Formato formato, ExportacaoGrade& exportacao,
                             const std::string& titulo) {
    const auto nome = NomeArquivoExportacao(titulo);
    if (formato == ExportacaoGrade::Formato::Csv)
        return RespostaWeb::ArquivoEmPartes(std::move(exportacao).ConcluirEmPartes(),
                                            "text/csv; charset=utf-8", nome + ".csv");
    return RespostaWeb::ArquivoEmPartes(std::move(exportacao).ConcluirEmPartes(),
                                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                                        nome + ".xlsx");
}

// Reads the screen's query page by page in the database, each page added to the file: the whole query
// is never held at once.
void ExportarPaginas(TnDMClientDataSet& tela, const FiltroTela& filtro,
                     const std::vector<TnDMClientDataSet::OrdemPagina>& ordem, ExportacaoGrade& exportacao) {
    for (std::int64_t offset = 0;; offset += kLimiteMaximoApiTelas) {
        const auto total = tela.LerPagina(filtro.texto, filtro.valores, ordem, offset, kLimiteMaximoApiTelas);
        if (offset == 0 || !tela.CDS().IsEmpty()) exportacao.Acrescentar(tela.CDS());
        if (offset + kLimiteMaximoApiTelas >= total || tela.CDS().IsEmpty()) break;
    }
}

// The screen's caption and, when its rows are the selected company's, the company: "Plano de Contas
// empresa 1".
std::string TituloExportacaoTela(ContextoWeb& ctx, TnDMClientDataSet& tela) {
    auto& sessao = ctx.GetSessao();
    auto titulo = CaptionDaTela(tela.Declaracao(), sessao.GetPersonalizacao().Modulos());
    if (titulo.empty()) titulo = tela.Declaracao().tabela;
    const auto selecao = SepararCampos(tela.PegarVerificaSelecao());
    const bool daEmpresa = std::any_of(selecao.begin(), selecao.end(),
                                       [](const auto& p) { return MesmoTexto(p, "CodigoEmpresa"); });
    const auto empresa = sessao.Selecao().GetParam("CodigoEmpresa");
    if (daEmpresa && !empresa.IsNull()) titulo += fmt::format(" empresa {}", empresa.AsInt64());
    return titulo;
}

// GET .../export?formato=csv|xlsx&order=&CAMPO=v...: the grid's rows with its filter and order, as a file
// named after the screen and the selection. A screen's rows are read in the database on a copy of the
// screen, so that the open one keeps its rows; a detail's are its master's row's, in memory.
RespostaWeb Exportar(ContextoWeb& ctx, Alvo& alvo) {
    static const std::set<std::string> kReservados{"order", "tag", "formato"};
    const auto formato = FormatoPedido(ctx);
    auto& tela = alvo.tela;
    const auto ordem = OrdemPedida(tela, ctx.pedido.Consulta("order").value_or(""));
    const auto filtro = FiltroPedido(ctx, tela, kReservados);
    const auto titulo = TituloExportacaoTela(ctx, tela);
    ExportacaoGrade exportacao(formato, titulo);
    if (&tela != &alvo.Mestre()) {
        ExigirSemAlteracoes(tela);
        tela.FetchRegistros(filtro.texto, {}, filtro.valores);
        OrdenarEmMemoria(tela.CDS(), ordem);
        exportacao.Acrescentar(tela.CDS());
        return ArquivoExportado(formato, exportacao, titulo);
    }
    auto dm = ctx.GetSessao().Servico<Instancias>().CriarDMNovo(tela.NomeClasse());
    auto* copia = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!copia) throw ENError(fmt::format("{} não é uma tela de manutenção", tela.NomeClasse()));
    try {
        ExportarPaginas(*copia, filtro, ordem, exportacao);
    } catch (const EnField& e) {
        if (std::any_of(ordem.begin(), ordem.end(),
                        [&](const auto& o) { return MesmoTexto(o.campo, e.Campo()); }))
            throw EWeb(400, fmt::format("order: {}", e.what()));
        throw;
    }
    return ArquivoExportado(formato, exportacao, titulo);
}

// POST .../insert
RespostaWeb Incluir(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ctx.pedido.Json();
    return ComPerguntas(ctx.GetSessao(), corpo, [&] {
        ExigirForaDeEdicao(alvo.tela);
        alvo.tela.CDS().Append();
        return RespostaWeb::Json(EstadoTela(alvo.tela));
    });
}

// POST .../edit {"chave": {...}}; without a key, the current row.
// The module may send the user to another screen instead ("abrir", also on a cancelled answer).
RespostaWeb Alterar(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ObjetoJson(ctx.pedido.Json());
    return ComAberturas(ctx.GetSessao(), [&] {
        return ComPerguntas(ctx.GetSessao(), corpo, [&] {
            auto& tela = alvo.tela;
            ExigirForaDeEdicao(tela);
            if (const auto chave = corpo.find("chave"); chave != corpo.end() && !chave->is_null())
                LocalizarChave(ctx.GetSessao(), tela, *chave);
            else if (!tela.CDS().Active() || tela.CDS().IsEmpty())
                throw EWeb(404, "Nenhum registro para alterar");
            tela.CDS().Edit();
            return RespostaWeb::Json(EstadoTela(tela));
        });
    });
}

// PUT .../fields/{campo} {"valor": ...}: answers the state with "alterados", the fields whose value changed.
RespostaWeb AlterarCampo(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ObjetoJson(ctx.pedido.Json());
    if (!corpo.contains("valor")) throw EWeb(400, "Falta o campo \"valor\"");
    auto& tela = alvo.tela;
    auto& cds = tela.CDS();
    TnField* campo = nullptr;
    try {
        campo = &CampoDeclarado(tela, alvo.resto.at(0));
    } catch (const EnField& e) {
        throw EWeb(404, e.what());
    }
    return ComPerguntas(ctx.GetSessao(), corpo, [&] {
        const bool editou = !cds.EmEdicao();
        if (editou) {
            if (!cds.Active() || cds.IsEmpty()) throw EWeb(409, "Nenhum registro em edição");
            cds.Edit();
        }
        const auto antes = LinhaJson(cds);
        try {
            GravarValor(*campo, corpo["valor"]);
        } catch (...) {
            // An edit begun only for this value ends with it.
            if (editou && !cds.Modified()) cds.Cancel();
            throw;
        }
        auto json = EstadoTela(tela);
        auto alterados = nlohmann::json::object();
        for (const auto& [nome, valor] : json["registro"].items())
            if (!antes.contains(nome) || antes[nome] != valor) alterados[nome] = valor;
        json["alterados"] = std::move(alterados);
        return RespostaWeb::Json(std::move(json));
    });
}

// Goes back to editing the row whose save failed, so that the user keeps what was typed.
void VoltarParaEdicao(TnClientDataSet& cds, const Bookmark& linha) {
    try {
        if (cds.EmEdicao() || !linha.Valido()) return;
        cds.GotoBookmark(linha);
        cds.Edit();
    } catch (const std::exception&) {
        // The save's error is the one to report; the row stays in the change log for the next try.
    }
}

// POST .../post: posts the edit and saves the screen (from its master) in one transaction.
RespostaWeb Gravar(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ctx.pedido.Json();
    return ComPerguntas(ctx.GetSessao(), corpo, [&] {
        auto& cds = alvo.tela.CDS();
        const bool postou = cds.EmEdicao();
        if (postou) cds.Post();
        const auto linha = cds.GetBookmark();
        try {
            alvo.Mestre().Salvar();
        } catch (...) {
            if (postou) VoltarParaEdicao(cds, linha);
            throw;
        }
        return RespostaWeb::Json(EstadoTela(alvo.tela));
    });
}

// POST .../cancel: drops the edit and any change not saved.
RespostaWeb CancelarTela(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ctx.pedido.Json();
    return ComPerguntas(ctx.GetSessao(), corpo, [&] {
        DescartarAlteracoes(alvo.tela);
        return RespostaWeb::Json(EstadoTela(alvo.tela));
    });
}

// DELETE .../rows {"chave": {...}}: deletes and saves; the row comes back when the save fails.
// A question asked while deleting names the row ("registro"), so that nobody confirms the deletion of a row
// they did not mean.
RespostaWeb Excluir(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ObjetoJson(ctx.pedido.Json());
    std::string registro;
    auto resposta = ComPerguntas(ctx.GetSessao(), corpo, [&] {
        auto& tela = alvo.tela;
        ExigirSemAlteracoes(alvo.Mestre());
        const auto chave = corpo.find("chave");
        if (chave == corpo.end()) throw EWeb(400, "Informe a chave do registro em \"chave\"");
        LocalizarChave(ctx.GetSessao(), tela, *chave);
        registro = tela.IdentificacaoRegistro();
        auto& cds = tela.CDS();
        const auto linha = cds.GetBookmark();
        cds.Delete();
        try {
            alvo.Mestre().Salvar();
        } catch (...) {
            cds.CancelUpdates();
            cds.GotoBookmark(linha);
            throw;
        }
        return RespostaWeb::Json(EstadoTela(tela));
    });
    if (resposta.status == 409 && resposta.json.contains("question") && !registro.empty())
        resposta.json["question"]["registro"] = registro;
    return resposta;
}

// The lookup declared for the field (or the one its module set for the web form), or 404.
TnFieldDefinicao DefinicaoComConsulta(TnDMClientDataSet& tela, std::string_view nome) {
    const auto& campos = tela.Declaracao().campos;
    const auto it = std::find_if(campos.begin(), campos.end(),
                                 [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); });
    if (it == campos.end()) throw EWeb(404, fmt::format("Campo inexistente: {}", nome));
    auto def = ResolverDefinicao(*it);
    if (const auto* layout = tela.PegarLayoutWebCampo(it->nome); layout && !layout->consultaClasse.empty()) {
        def.classeConsulta = layout->consultaClasse;
        if (!layout->consultaCamposChave.empty()) def.camposChave = layout->consultaCamposChave;
    }
    if (def.classeConsulta.empty()) throw EWeb(404, fmt::format("O campo {} não tem consulta", it->nome));
    return def;
}

// The lookup's rows for the text: its result field containing it, or its last key field equal to it; the
// other key fields bound to this record's values when it has them (the establishments of its company).
// The codes the screen allows for the field, as one condition on the lookup's last key field.
void RestringirAosPermitidos(Sessao& sessao, TnDMClientDataSet& tela, TnDMClientDataSet& consulta,
                             std::string_view nome, const std::vector<std::string>& chaves,
                             FiltroTela& filtro) {
    const auto permitidos = tela.ValoresConsultaCampo(nome);
    if (permitidos.empty() || chaves.empty()) return;
    const auto& campo = CampoDeclarado(consulta, chaves.back());
    const auto empresas = consulta.CamposEmpresa();
    const bool daEmpresa = std::any_of(empresas.begin(), empresas.end(),
                                       [&](const std::string& e) { return MesmoTexto(e, campo.Nome()); });
    std::string alternativas;
    for (const auto& valor : permitidos) {
        // A company the user does not see is left out, as the lookup's own read leaves it out.
        if (daEmpresa && valor.IsNumero() && !sessao.EmpresaPermitida(valor.AsInt64())) continue;
        FiltroTela uma{.texto = {}, .valores = filtro.valores};
        AdicionarCondicao(sessao, consulta, uma, campo, OperadorFiltro::Igual, valor);
        alternativas += (alternativas.empty() ? "" : " OR ") + uma.texto;
        filtro.valores = std::move(uma.valores);
    }
    if (alternativas.empty()) alternativas = "1 = 0";
    filtro.texto += (filtro.texto.empty() ? "(" : " AND (") + alternativas + ")";
}

FiltroTela FiltroConsulta(Sessao& sessao, TnDMClientDataSet& tela, TnDMClientDataSet& consulta,
                          const TnFieldDefinicao& def, std::string_view campoTela, const std::string& texto) {
    FiltroTela filtro;
    const auto chaves = SepararCampos(def.camposChave);
    RestringirAosPermitidos(sessao, tela, consulta, campoTela, chaves, filtro);
    const auto ligacao = SepararCampos(def.camposLigacao);
    auto& cds = tela.CDS();
    const bool temRegistro = cds.Active() && (cds.EmEdicao() || !cds.IsEmpty());
    for (std::size_t i = 0; i + 1 < chaves.size() && i < ligacao.size() && temRegistro; ++i) {
        const auto* campo = cds.FindField(ligacao[i]);
        if (campo && !campo->IsNull())
            AdicionarCondicao(sessao, consulta, filtro, CampoDeclarado(consulta, chaves[i]),
                              OperadorFiltro::Igual, campo->Value());
    }
    if (texto.empty()) return filtro;
    std::vector<CampoBuscado> buscados;
    if (!def.campoResultado.empty()) buscados.push_back({def.campoResultado, OperadorFiltro::Contem});
    if (!chaves.empty()) buscados.push_back({chaves.back(), OperadorFiltro::Igual});
    // The columns the module named for typing: texts contain the text, the others equal it.
    if (const auto* layout = tela.PegarLayoutWebCampo(campoTela); layout && !layout->consultaClasse.empty())
        for (const auto& nome : SepararCampos(layout->consultaCamposBusca)) {
            const auto* campo = consulta.CDS().FindField(nome);
            if (campo && !MesmoTexto(nome, def.campoResultado))
                buscados.push_back(
                    {nome, EhTipoTexto(campo->Tipo()) ? OperadorFiltro::Contem : OperadorFiltro::Igual});
        }
    AdicionarTextoBuscado(sessao, consulta, filtro, buscados, texto);
    return filtro;
}

// Per row of the page, whether the field may take it: a row the screen would refuse (a synthetic account
// for an analytic field) is shown, never offered.
nlohmann::json EscolhiveisConsulta(TnDMClientDataSet& tela, std::string_view nome, TnClientDataSet& cds,
                                   std::int64_t limite) {
    const auto& campos = tela.Declaracao().campos;
    const auto it = std::find_if(campos.begin(), campos.end(),
                                 [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); });
    const auto* escolha = it != campos.end() && it->escolhaConsulta ? &*it->escolhaConsulta : nullptr;
    const auto* campo = escolha ? cds.FindField(escolha->campo) : nullptr;
    auto escolhiveis = nlohmann::json::array();
    cds.ForEach(
        [&](TnClientDataSet&) {
            escolhiveis.push_back(!campo || campo->Value().AsString() == escolha->valor.AsString());
        },
        0, static_cast<std::size_t>(limite));
    return escolhiveis;
}

// The field's lookup screen, opened for one call (the user's right to it checked), and its filter for the
// text asked for.
struct ConsultaAberta {
    TnFieldDefinicao def;
    std::string classe;
    PtrDM dm;
    TnDMClientDataSet* tela = nullptr;
    FiltroTela filtro;
};

ConsultaAberta AbrirConsulta(ContextoWeb& ctx, Alvo& alvo) {
    auto& sessao = ctx.GetSessao();
    ConsultaAberta aberta{.def = DefinicaoComConsulta(alvo.tela, alvo.resto.at(0))};
    aberta.classe = NomeRegistrado(aberta.def.classeConsulta);
    ChecarDireitoClasse(sessao, aberta.classe);
    aberta.dm = sessao.Servico<Instancias>().CriarDMNovo(aberta.classe);
    aberta.tela = dynamic_cast<TnDMClientDataSet*>(aberta.dm.get());
    if (!aberta.tela) throw ENError(fmt::format("{} não é uma consulta de registros", aberta.classe));
    aberta.filtro = FiltroConsulta(sessao, alvo.tela, *aberta.tela, aberta.def, alvo.resto.at(0),
                                   ctx.pedido.Consulta("texto").value_or(""));
    return aberta;
}

// GET .../lookup/{campo}?texto=&offset=&limit=: one page read in the database, "total" counting every row
// that matches.
RespostaWeb Consultar(ContextoWeb& ctx, Alvo& alvo) {
    const auto offset = ctx.pedido.ConsultaInteiro("offset").value_or(0);
    if (offset < 0) throw EWeb(400, "\"offset\" não pode ser negativo");
    const auto limite = LimitePedido(ctx, kLimitePadraoConsulta);
    const auto aberta = AbrirConsulta(ctx, alvo);
    const auto& def = aberta.def;
    const auto& classe = aberta.classe;
    auto* consulta = aberta.tela;
    const auto total = consulta->LerPagina(aberta.filtro.texto, aberta.filtro.valores, {}, offset, limite);
    auto json = Pagina(consulta->CDS(), 0, limite);
    json["total"] = total;
    json["offset"] = offset;
    json["escolhiveis"] = EscolhiveisConsulta(alvo.tela, alvo.resto.at(0), consulta->CDS(), limite);
    json["classe"] = classe;
    json["camposChave"] = ListaJson(def.camposChave);
    json["camposLigacao"] = ListaJson(def.camposLigacao);
    json["campoResultado"] = def.campoResultado;
    json["campos"] = CamposResultado(consulta->CDS());
    return RespostaWeb::Json(std::move(json));
}

// GET .../lookup/{campo}/export?formato=csv|xlsx&texto=: every row the lookup finds for the text, read page
// by page in the database as a grid's export is, in a file named after the lookup.
RespostaWeb ExportarConsulta(ContextoWeb& ctx, Alvo& alvo) {
    const auto formato = FormatoPedido(ctx);
    const auto aberta = AbrirConsulta(ctx, alvo);
    const auto titulo = TituloExportacaoTela(ctx, *aberta.tela);
    ExportacaoGrade exportacao(formato, titulo);
    ExportarPaginas(*aberta.tela, aberta.filtro, {}, exportacao);
    return ArquivoExportado(formato, exportacao, titulo);
}

bool TerminaComAjax(std::string_view nome) {
    return nome.size() >= 4 && DobrarNome(nome.substr(nome.size() - 4)) == "ajax";
}

// A web method that names a company works only on the session's selected one.
void ChecarEmpresaAjax(Sessao& sessao, const nlohmann::json& argumentos) {
    if (!argumentos.is_object()) return;
    const auto selecionada = sessao.Selecao().GetParam("CodigoEmpresa");
    for (const auto& [chave, valor] : argumentos.items()) {
        const auto nome = DobrarNome(chave);
        if (nome != "empresa" && nome != "codigoempresa" && nome != "pcodigoempresa") continue;
        std::optional<std::int64_t> empresa;
        if (valor.is_number_integer()) empresa = valor.get<std::int64_t>();
        if (valor.is_string()) {
            try {
                const auto lido =
                    ConverterParaCampo(Variant(valor.get<std::string>()), TipoCampo::Largeint, 0, chave);
                if (!lido.IsNull()) empresa = lido.AsInt64();
            } catch (const EnField&) {
            }
        }
        if (!empresa) throw EWeb(400, fmt::format("\"{}\" deve ser o código de uma empresa", chave));
        if (selecionada.IsNull() || selecionada.AsInt64() != *empresa)
            throw EWeb(403, fmt::format("A empresa {} não é a selecionada na sessão", *empresa));
    }
}

// POST .../methods/{nome}: the body is the method's arguments; answers {"resultado": ...}.
RespostaWeb ChamarMetodo(ContextoWeb& ctx, Alvo& alvo) {
    const auto argumentos = ctx.pedido.Json();
    const auto& nome = alvo.resto.at(0);
    if (TerminaComAjax(nome)) ChecarEmpresaAjax(ctx.GetSessao(), argumentos);
    return ComPerguntas(ctx.GetSessao(), argumentos, [&] {
        if (!alvo.tela.TemMetodo(nome))
            throw EWeb(404, fmt::format("Método não encontrado: {} em {}", nome, alvo.tela.NomeClasse()));
        return RespostaWeb::Json({{"resultado", alvo.tela.ChamarMetodo(nome, argumentos)}});
    });
}

RespostaWeb LerConfigExtra(ContextoWeb&, Alvo& alvo) {
    return RespostaWeb::Json(alvo.tela.PegarJsonConfigExtra());
}

RespostaWeb LerConteudo(ContextoWeb&, Alvo& alvo) {
    return RespostaWeb::Json(alvo.tela.PegarJsonConteudo());
}

// POST .../actions/{acao} {"chave"?: {...}}: runs an action of the screen on the current row, or first moves
// to the row of the key (the row the user picked) when the screen is not being edited.
RespostaWeb ExecutarAcao(ContextoWeb& ctx, Alvo& alvo) {
    const auto corpo = ctx.pedido.Json();
    if (const auto chave = corpo.is_object() ? corpo.find("chave") : corpo.end();
        corpo.is_object() && chave != corpo.end() && !chave->is_null()) {
        ExigirForaDeEdicao(alvo.tela);
        LocalizarChave(ctx.GetSessao(), alvo.tela, *chave);
    }
    auto* acao = alvo.tela.Acoes().FindAction(alvo.resto.at(0));
    if (!acao) throw EWeb(404, fmt::format("Ação desconhecida: {}", alvo.resto.at(0)));
    if (!acao->Permitida()) throw EWeb(403, fmt::format("Sem direito à ação {}", TextoAcao(*acao)));
    if (!acao->Visible()) throw EWeb(403, fmt::format("A ação {} não está disponível", TextoAcao(*acao)));
    if (!acao->Enabled()) throw EWeb(409, fmt::format("A ação {} está desabilitada", TextoAcao(*acao)));
    // The action may open another screen for the user: the client opens it from "abrir".
    return ComAberturas(ctx.GetSessao(), [&] {
        return ComPerguntas(ctx.GetSessao(), corpo, [&] {
            const bool executou = acao->Execute();
            auto json = EstadoTela(alvo.tela);
            json["executada"] = executou;
            // A file the action made is offered by id only.
            if (auto arquivo = ArquivoEntregueJson(ctx.GetSessao(), *acao); executou && !arquivo.is_null())
                json["arquivo"] = std::move(arquivo);
            return RespostaWeb::Json(std::move(json));
        });
    });
}

// DELETE /api/screens/{classe}?tag=: drops pending edits and frees the screen.
RespostaWeb Fechar(ContextoWeb& ctx) {
    return RespostaWeb::Json(
        {{"fechada", FecharTelaWeb(ctx.GetSessao(), ctx.pedido.partes.at(0), TagPedida(ctx))}});
}

// Each call on a screen also serves its details at .../details/{detalhe}/... and their own details at
// .../details/{detalhe}/details/{subdetalhe}/... .
struct RotasTela {
    RegistrarRota tela;
    RegistrarRota detalhe;
    RegistrarRota subdetalhe;
};

template <OperacaoTela Op> RotasTela Rotas(const char* metodo, const std::string& sufixo) {
    return {RegistrarRota{{metodo, "/api/screens/{classe}" + sufixo, &NoNivel<Op, 0>}},
            RegistrarRota{{metodo, "/api/screens/{classe}/details/{detalhe}" + sufixo, &NoNivel<Op, 1>}},
            RegistrarRota{{metodo, "/api/screens/{classe}/details/{detalhe}/details/{subdetalhe}" + sufixo,
                           &NoNivel<Op, 2>}}};
}

const RegistrarRota rotaAbrirPorAcao{{"GET", "/api/screens", &AbrirPorAcao}};
const RegistrarRota rotaFechar{{"DELETE", "/api/screens/{classe}", &Fechar}};
const RotasTela rotasDefinicao = Rotas<&LerDefinicao>("GET", "");
const RotasTela rotasLinhas = Rotas<&Linhas>("GET", "/rows");
const RotasTela rotasEstado = Rotas<&LerEstado>("GET", "/state");
const RotasTela rotasExportar = Rotas<&Exportar>("GET", "/export");
const RotasTela rotasIncluir = Rotas<&Incluir>("POST", "/insert");
const RotasTela rotasAlterar = Rotas<&Alterar>("POST", "/edit");
const RotasTela rotasCampo = Rotas<&AlterarCampo>("PUT", "/fields/{campo}");
const RotasTela rotasGravar = Rotas<&Gravar>("POST", "/post");
const RotasTela rotasCancelar = Rotas<&CancelarTela>("POST", "/cancel");
const RotasTela rotasExcluir = Rotas<&Excluir>("DELETE", "/rows");
const RotasTela rotasConsulta = Rotas<&Consultar>("GET", "/lookup/{campo}");
const RotasTela rotasExportarConsulta = Rotas<&ExportarConsulta>("GET", "/lookup/{campo}/export");
const RotasTela rotasMetodo = Rotas<&ChamarMetodo>("POST", "/methods/{nome}");
const RotasTela rotasConfigExtra = Rotas<&LerConfigExtra>("GET", "/config-extra");
const RotasTela rotasConteudo = Rotas<&LerConteudo>("GET", "/content");
const RotasTela rotasAcao = Rotas<&ExecutarAcao>("POST", "/actions/{acao}");

// The declared fields in the order the web form shows them: a field the module placed after another moves
// right behind it, in the order the module placed them.
// The calculated fields a module adds to its dataset beside the declared ones (the balances shown by an
// account), as the module set them; the browser shows them and never sends them back.
std::vector<CampoTela> CamposCalculadosWeb(TnDMClientDataSet& tela) {
    std::vector<CampoTela> calculados;
    const auto& declarados = tela.Declaracao().campos;
    for (const auto& campo : tela.CDS().Fields()) {
        if (!campo.Calculado() || std::any_of(declarados.begin(), declarados.end(), [&](const CampoTela& c) {
                return MesmoTexto(c.nome, campo.Nome());
            }))
            continue;
        calculados.push_back(CampoDefinido(campo.Nome(), {.caption = campo.DisplayLabel(),
                                                          .tipo = campo.Tipo(),
                                                          .tamanho = campo.Tamanho(),
                                                          .escala = campo.Escala(),
                                                          .displayFormat = campo.DisplayFormat(),
                                                          .visible = campo.Visible(),
                                                          .readOnly = true}));
    }
    return calculados;
}

std::vector<const CampoTela*> OrdemCamposWeb(TnDMClientDataSet& tela,
                                             const std::vector<CampoTela>& calculados) {
    std::vector<const CampoTela*> ordem;
    for (const auto& declarado : tela.Declaracao().campos)
        ordem.push_back(&declarado);
    for (const auto& calculado : calculados)
        ordem.push_back(&calculado);
    const auto posicao = [&](std::string_view nome) {
        return std::find_if(ordem.begin(), ordem.end(),
                            [&](const CampoTela* c) { return MesmoTexto(c->nome, nome); });
    };
    for (const auto& [nome, layout] : tela.LayoutsWeb()) {
        const auto campo = posicao(nome);
        if (layout.depoisDe.empty() || campo == ordem.end() || posicao(layout.depoisDe) == ordem.end())
            continue;
        const auto* declarado = *campo;
        ordem.erase(campo);
        ordem.insert(posicao(layout.depoisDe) + 1, declarado);
    }
    return ordem;
}

} // namespace

// Sets the field as the client sent it: a text as typed (through the field's text handling), numbers and
// booleans as given values (a wrong kind or too many places refused, never converted), null clears. Any
// refusal names the field.
void GravarValor(TnField& campo, const nlohmann::json& valor) {
    try {
        if (valor.is_string())
            campo.SetText(valor.get<std::string>());
        else
            campo.SetValorInformado(ValorDoJson(valor, campo.Nome()));
    } catch (const EnField&) {
        throw;
    } catch (const EPerguntaSemResposta&) {
        throw;
    } catch (const EnOperacaoCancelada&) {
        throw;
    } catch (const EWeb&) {
        throw;
    } catch (const ENError& e) {
        throw EnField(campo.Nome(), e.what());
    }
}

TnDMClientDataSet& TelaWebAberta(Sessao& sessao, std::string_view classe, std::string_view tag) {
    auto& telas = sessao.Servico<TelasWeb>();
    const auto nome = NomeRegistrado(classe);
    if (auto* aberta = telas.Achar(nome, tag)) return *aberta->tela;
    return *telas.Abrir(nome, tag).tela;
}

void EmprestarTelaWeb(Sessao& sessao, TnDMClientDataSet& tela, std::string_view tag) {
    sessao.Servico<TelasWeb>().Emprestar(NomeRegistrado(tela.NomeClasse()), tag, tela);
}

TnDMClientDataSet* TelaWebAchar(Sessao& sessao, std::string_view classe, std::string_view tag) {
    auto* aberta = sessao.Servico<TelasWeb>().Achar(NomeRegistrado(classe), tag);
    return aberta ? aberta->tela : nullptr;
}

bool FecharTelaWeb(Sessao& sessao, std::string_view classe, std::string_view tag) {
    auto& telas = sessao.Servico<TelasWeb>();
    const auto nome = NomeRegistrado(classe);
    if (auto* aberta = telas.Achar(nome, tag)) DescartarAlteracoes(*aberta->tela);
    return telas.Fechar(nome, tag);
}

nlohmann::json OpcoesCampoJson(const TnFieldDefinicao& def) {
    auto opcoes = nlohmann::json::array();
    for (const auto& [caption, valor] : def.Valores())
        opcoes.push_back({{"caption", caption}, {"valor", valor}});
    return opcoes;
}

nlohmann::json DefinicaoTelaJson(Sessao& sessao, TnDMClientDataSet& tela, std::string_view tag) {
    const auto& declaracao = tela.Declaracao();
    std::set<std::string> chave;
    for (const auto& nome : SepararCampos(tela.ChavePrimaria()))
        chave.insert(DobrarNome(nome));
    auto campos = nlohmann::json::array();
    auto paginas = nlohmann::json::array();
    const auto calculados = CamposCalculadosWeb(tela);
    const auto descritos = CamposDescritos(tela);
    for (const auto* declarado : OrdemCamposWeb(tela, calculados)) {
        campos.push_back(DefinicaoCampoJson(tela, *declarado, chave));
        // The grid shows the description of its codes in a column beside it.
        if (std::any_of(descritos.begin(), descritos.end(),
                        [&](const std::string& d) { return MesmoTexto(d, declarado->nome); }))
            campos.back()["comDescricao"] = true;
        const auto& grupo = campos.back()["grupo"];
        if (!grupo.get<std::string>().empty() &&
            std::find(paginas.begin(), paginas.end(), grupo) == paginas.end())
            paginas.push_back(grupo);
    }
    auto detalhes = nlohmann::json::array();
    // By class: the tabs are named before the details are opened.
    auto captionDetalhes = nlohmann::json::object();
    const auto paginasDetalhe = tela.PaginasDetalhe();
    for (const auto& [detalhe, ligacao] : tela.LigacoesDetalhes()) {
        // A page's detail is listed below with its page.
        if (std::any_of(paginasDetalhe.begin(), paginasDetalhe.end(),
                        [&detalhe = detalhe](const auto& p) { return p.second == detalhe; }))
            continue;
        auto camposLigacao = nlohmann::json::array();
        for (const auto& c : ligacao)
            camposLigacao.push_back(c);
        detalhes.push_back({{"classe", detalhe->NomeClasse()}, {"camposLigacao", std::move(camposLigacao)}});
        captionDetalhes[detalhe->NomeClasse()] = detalhe->Caption();
    }
    // Pages made on first use: "nome" is the path's segment, "caption" the tab's.
    for (const auto& [pagina, detalhe] : paginasDetalhe) {
        auto titulo = pagina->titulo;
        if (titulo.empty() && detalhe) titulo = detalhe->Caption();
        detalhes.push_back({{"classe", pagina->classe},
                            {"nome", pagina->nome},
                            {"caption", titulo},
                            {"camposLigacao", pagina->camposMestre},
                            {"camposDetalhe", pagina->camposDetalhe}});
    }
    auto* form = sessao.Servico<FormulariosAbertos>().FormDe(tela);
    std::string caption = form ? form->Caption() : std::string();
    if (caption.empty()) caption = tela.Caption();

    auto json = EstadoTela(tela);
    json["tag"] = tag;
    json["caption"] = caption;
    json["tabela"] = declaracao.tabela;
    json["chave"] = ListaJson(tela.ChavePrimaria());
    json["camposDefinicao"] = std::move(campos);
    json["paginas"] = std::move(paginas);
    json["detalhes"] = std::move(detalhes);
    json["captionDetalhes"] = std::move(captionDetalhes);
    json["arvore"] = declaracao.arvore
                         ? nlohmann::json{{"campoClassificacao", declaracao.arvore->campoClassificacao},
                                          {"campoSintetico", declaracao.arvore->campoSintetico},
                                          {"valorSintetico", declaracao.arvore->valorSintetico}}
                         : nlohmann::json(nullptr);
    json["configExtra"] = tela.PegarJsonConfigExtra();
    json["formulario"] = form ? form->ParaJson() : nullptr;
    return json;
}

} // namespace fw::web
