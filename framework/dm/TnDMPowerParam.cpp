/*
 * Runs a parameterised process: a panel of items, named result datasets and a run/cancel action
 * pair, built from a declaration. Configuration happens once, on module creation or on first use,
 * and adds the declared items between two overridable slots. A run clears the previous messages
 * and cancel flag, checks the panel, calls the unit's validation and then its process body. The
 * session holds a pointer to the running process, so that code given only the session can take
 * companies in that run's name; they are released when the run ends. Objects shared by name and
 * the published actions live beside this, independent of any run.
 */
#include "framework/dm/TnDMPowerParam.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/ExecucaoExclusiva.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fw {

namespace {

// The process whose Executar the session is in.
struct ProcessoEmExecucao {
    explicit ProcessoEmExecucao(Sessao&) {}
    // Null while no process runs in the session. Executar sets it and puts the previous value back
    // on leaving.
    TnDMPowerParam* processo = nullptr;
};

} // namespace

namespace {

constexpr std::string_view kActSalvar = "ActSalvarProcesso";
constexpr std::string_view kActCancelarTnDMPowerParam = "ActCancelarProcesso";

// A JSON argument as the text an item holds.
std::string TextoDeJson(const nlohmann::json& valor) {
    // Strings are taken without their JSON quotes. Null becomes empty text, true and false become
    // "1" and "0", and anything else keeps its JSON form: 12 gives "12" and [1,2] gives "[1,2]".
    if (valor.is_string()) return valor.get<std::string>();
    if (valor.is_null()) return {};
    if (valor.is_boolean()) return valor.get<bool>() ? "1" : "0";
    return valor.dump();
}

// Every item that names companies (by its alias or its dictionary type) names only the user's.
void ConferirEmpresasDoPainel(const Sessao& sessao, TnpqPowerParam& painel) {
    if (!sessao.EmpresasLimitadas()) return;
    for (std::size_t i = 0; i < painel.Count(); ++i) {
        const auto& item = painel[i];
        if (!NomeDeEmpresas(item.Alias()) && !MesmoTexto(item.Dicionario(), "CODIGOEMPRESA")) continue;
        try {
            ExigirEmpresas(sessao, LerEmpresas(item.GetAsString()));
        } catch (const ESemAcessoEmpresa&) {
            // Passed on unchanged, so that a caller can tell a refused company from the other
            // errors, which leave as EnParam carrying the item's alias.
            throw;
        } catch (const ENError& e) {
            throw EnParam(item.Alias(), e.what());
        }
    }
}

std::string NomeItemPainel(const TnpqParamItem& item) {
    return item.Caption().empty() ? item.Alias() : item.Caption();
}

// A combo holds one of its list's values: a value typed outside it (a command line, a saved panel) would
// otherwise be read as some other choice.
void ConferirListasDoPainel(const TnpqPowerParam& painel) {
    for (std::size_t i = 0; i < painel.Count(); ++i) {
        const auto& item = painel[i];
        // An empty combo passes here; whether it must be filled is left to ValidarDado.
        if (item.Tipo() != TipoItemParam::Combo || item.Vazio()) continue;
        const auto opcoes = item.Opcoes();
        if (opcoes.empty()) continue;
        // Both sides are trimmed, so "1 " matches an option whose value is "1".
        const auto valor = Trim(item.GetAsString());
        if (std::any_of(opcoes.begin(), opcoes.end(),
                        [&](const OpcaoParam& o) { return Trim(o.valor) == valor; }))
            continue;
        // Built only on failure, as "1 (Sim), 2 (Não)", to show the user the accepted values.
        std::string lista;
        for (const auto& o : opcoes)
            lista += fmt::format("{}{} ({})", lista.empty() ? "" : ", ", o.valor, o.caption);
        throw EnParam(item.Alias(),
                      fmt::format("{}: \"{}\" não é uma das opções: {}", NomeItemPainel(item), valor, lista));
    }
}

// The value of the panel's single-code item of a dictionary type, when there is one.
std::optional<Variant> ValorDoTipoNoPainel(const TnpqPowerParam& painel, std::string_view tipo) {
    // The first filled integer item of that type wins; items of other kinds are passed over even
    // when their type matches.
    for (std::size_t i = 0; i < painel.Count(); ++i) {
        const auto& item = painel[i];
        if (item.Tipo() == TipoItemParam::Inteiro && !item.Vazio() && MesmoTexto(item.Dicionario(), tipo))
            return Variant(static_cast<long long>(item.GetAsInt64()));
    }
    return std::nullopt;
}

// A single code whose item names a register (a company, an establishment, a history) names a row its lookup
// offers; the other key fields of the lookup come from the panel's items of those types (the company of an
// establishment). Empty and zero name none.
void ConferirConsultasDoPainel(Sessao& sessao, const TnpqPowerParam& painel) {
    for (std::size_t i = 0; i < painel.Count(); ++i) {
        const auto& item = painel[i];
        const auto& consulta = item.Consulta();
        if (!item.ConferirConsulta() || item.Tipo() != TipoItemParam::Inteiro || item.Vazio() ||
            item.GetAsInt64() == 0 || consulta.classe.empty())
            continue;
        const auto campos = SepararCampos(consulta.camposChave);
        if (campos.empty()) continue;
        const auto ligacao = SepararCampos(consulta.camposLigacao);
        std::vector<std::pair<std::string, Variant>> chaves;
        // Pairs each key field but the last with the link type at the same position. With keys
        // "CODIGOEMPRESA;CODIGOESTAB" and link "CODIGOEMPRESA", k = 0 takes the company from the
        // panel and the loop stops, leaving CODIGOESTAB for the item's own value. A type the panel
        // has no value for is left out of the key, so the row is then sought by the remaining
        // fields.
        for (std::size_t k = 0; k + 1 < campos.size() && k < ligacao.size(); ++k)
            if (auto valor = ValorDoTipoNoPainel(painel, ligacao[k])) chaves.emplace_back(campos[k], *valor);
        chaves.emplace_back(campos.back(), Variant(static_cast<long long>(item.GetAsInt64())));
        if (!FaltaNaConsulta(sessao, consulta.classe, chaves, item.FiltroConsulta())) continue;
        throw EnParam(item.Alias(), fmt::format("{}: {} não existe ou está inativo, verifique.",
                                                NomeItemPainel(item), item.GetAsInt64()));
    }
}

// What every run checks before the unit's own validation.
void ConferirPainel(Sessao& sessao, TnpqPowerParam& painel) {
    // The first failure throws, so a company the user may not use is refused before any lookup is
    // consulted with the panel's values.
    ConferirEmpresasDoPainel(sessao, painel);
    ConferirListasDoPainel(painel);
    ConferirConsultasDoPainel(sessao, painel);
}

} // namespace

TnDMPowerParam::TnDMPowerParam(Sessao& sessao, const DeclaracaoProcesso& declaracao)
    : TnDM(sessao), declaracao_(declaracao), painel_(declaracao.caption) {
    for (const auto& resultado : declaracao_.resultados) {
        auto ds = std::make_unique<TnClientDataSet>(resultado.nome);
        CriarResultado(resultado, *ds);
        // Published by reference before the pointer moves into resultados_; the move changes the
        // owner, not the dataset's address.
        Publicar(resultado.nome, *ds);
        resultados_.push_back(std::move(ds));
    }
    Publicar("npqPowerParam", painel_);
    Publicar("nActionList", acoes_);
    acoes_.AddAction(std::string(kActSalvar), "Executar", [this](TnAction&) { Executar(); });
    acoes_.AddAction(std::string(kActCancelarTnDMPowerParam), "Cancelar", [this](TnAction&) { Cancelar(); });
    // The web client sets the items it sends (alias -> value) and runs; it gets the run's messages back.
    RegistrarMetodo("Executar", [this](const nlohmann::json& argumentos) {
        // All the items are set before the run starts. Arguments that are not an object set
        // nothing, and the process runs with the values the panel already has. When the run
        // throws, the exception goes to the caller in place of the messages.
        if (argumentos.is_object())
            for (const auto& [alias, valor] : argumentos.items())
                Param(alias).SetValue(TextoDeJson(valor));
        Executar();
        return mensagens_.ParaJson();
    });
}

TnDMPowerParam::~TnDMPowerParam() = default;

void TnDMPowerParam::DataModuleCreate() {
    TnDM::DataModuleCreate();
    Configurar();
}

void TnDMPowerParam::Configurar() {
    // Set first: a slot may reach the panel while the module is being configured.
    if (configurado_) return;
    configurado_ = true;
    EscopoSessao escopo(GetSessao());
    // Set before the first slot, so that AntesConfigurar already finds the panel with its section.
    painel_.SetSecao(NomeParaMensagens());
    AntesConfigurar();
    for (const auto& item : declaracao_.itens)
        painel_.AddParam(item);
    DepoisConfigurar();
    // Evaluated last, so that the rules see the items and values DepoisConfigurar may have added
    // or changed.
    painel_.AvaliarRegras();
}

std::string TnDMPowerParam::NomeParaMensagens() const {
    // A module without a class name is called by its concrete C++ type, so messages and the
    // panel's section still get a name.
    return NomeClasse().empty() ? NomeTipo(typeid(*this)) : NomeClasse();
}

void TomarEmpresaDoProcesso(Sessao& sessao, std::int64_t empresa) {
    // Does nothing when the session is not inside a run, so an engine can call it whether or not a
    // process started it.
    if (auto* processo = sessao.Servico<ProcessoEmExecucao>().processo)
        processo->TomarEmpresaDaExecucao(empresa);
}

void TnDMPowerParam::TomarEmpresaDaExecucao(std::int64_t empresa) {
    // Made at the first company taken, and shared by the later ones of the same run, so a run that
    // takes none never creates it. Executar destroys it at the end.
    if (!execucao_)
        execucao_ =
            std::make_unique<ExecucaoExclusiva>(GetSessao(), NomeParaMensagens(), declaracao_.caption);
    execucao_->Tomar(empresa);
}

TnpqPowerParam& TnDMPowerParam::Painel() {
    Configurar();
    return painel_;
}

void TnDMPowerParam::DisplayParamsSave() {
    EscopoSessao escopo(GetSessao());
    Painel().DisplayParamsSave();
}

void TnDMPowerParam::DisplayParamsLoad() {
    EscopoSessao escopo(GetSessao());
    Painel().DisplayParamsLoad();
}

// ---- Slots ----

std::string TnDMPowerParam::PegarVerificaSelecao() const {
    return declaracao_.verificaSelecao;
}

std::string TnDMPowerParam::GetFormClass() const {
    return {};
}

void TnDMPowerParam::OnProcessarResultadoParalelo(std::exception_ptr erro) {
    // A null pointer means the run succeeded. This default rethrows, so ExecutarParalelo fails as
    // Executar would unless an override handles the error.
    if (erro) std::rethrow_exception(erro);
}

void TnDMPowerParam::ValidarDado() {
    const auto vazios = painel_.RequeridosVazios();
    // Reports just the first missing item, under its alias, even when several are empty.
    if (!vazios.empty())
        throw EnParam(vazios.front()->Alias(), TnpqPowerParam::MensagemRequerido(*vazios.front()));
}

void TnDMPowerParam::ExecutarParalelo() {
    std::exception_ptr erro;
    try {
        Executar();
    } catch (...) {
        // Whatever the type of the exception, it is held here and handed to the slot, which is
        // called exactly once for success and failure alike.
        erro = std::current_exception();
    }
    OnProcessarResultadoParalelo(erro);
}

void TnDMPowerParam::AntesConfigurar() {}
void TnDMPowerParam::DepoisConfigurar() {}

void TnDMPowerParam::LimparParamsINI() {
    EscopoSessao escopo(GetSessao());
    Painel().LimparParamsINI();
}

void TnDMPowerParam::DepoisExecutareFecharTransacao() {}

std::vector<std::string> TnDMPowerParam::PegarRelatorios() const {
    return {};
}

void TnDMPowerParam::ExecutarExterno() {
    Executar();
}

void TnDMPowerParam::ExecutarProcesso() {}

void TnDMPowerParam::AplicarTextos(const std::vector<std::pair<std::string, std::string>>& valores) {
    for (const auto& [alias, valor] : valores) {
        // Pairs are applied in order, so the ones before an unknown alias stay set on the panel
        // when this throws.
        if (!TemParam(alias)) throw EnParam(alias, "Parâmetro inexistente neste processo");
        Param(alias).SetValue(valor);
    }
}

void TnDMPowerParam::Validar() {
    Configurar();
    EscopoSessao escopo(GetSessao());
    // The same checks in the same order as Executar, but the messages, progress and cancel flag of
    // the last run are left as they were.
    ConferirPainel(GetSessao(), painel_);
    ValidarDado();
}

void TnDMPowerParam::Executar() {
    Configurar();
    EscopoSessao escopo(GetSessao());
    // A cancel requested before this point does not carry over into the new run.
    cancelado_.store(false);
    mensagens_.Limpar();
    progresso_ = GetSessao().CriarProgresso();
    // The run the session is in, for the engines it hands the session to; the companies the run took are
    // given back however it ends.
    auto& corrente = GetSessao().Servico<ProcessoEmExecucao>().processo;
    // Works by its destructor, so it also acts when the run throws. The exchange below makes this
    // process the current one and keeps the one before: if A's run starts B, B's end makes A
    // current again, and the outermost run puts back null.
    struct DevolverEmpresas {
        std::unique_ptr<ExecucaoExclusiva>& execucao;
        TnDMPowerParam*& corrente;
        TnDMPowerParam* anterior;
        ~DevolverEmpresas() {
            corrente = anterior;
            execucao.reset();
        }
    } devolver{execucao_, corrente, std::exchange(corrente, this)};
    try {
        ConferirPainel(GetSessao(), painel_);
        ValidarDado();
        ExecutarProcesso();
    } catch (const EPerguntaSemResposta& e) {
        // Nobody is there to answer: whoever reads the run's messages must see why it stopped.
        mensagens_.AddErro(e.what());
        throw;
    }
    // Reached only when the process body returned normally. The companies are still held here,
    // because the guard above is destroyed when the function exits.
    DepoisExecutareFecharTransacao();
}

// ---- Messages, progress, cancel ----

int TnDMPowerParam::MsgTree(TipoMensagem tipo, std::string texto, int pai) {
    return mensagens_.MsgTree(tipo, std::move(texto), pai);
}

int TnDMPowerParam::MsgTree(int tipo, std::string texto, int pai) {
    return MsgTree(static_cast<TipoMensagem>(tipo), std::move(texto), pai);
}

void TnDMPowerParam::Msg(TipoMensagem tipo, std::string texto) {
    mensagens_.Msg(tipo, std::move(texto));
}

void TnDMPowerParam::Msg(int tipo, std::string texto) {
    Msg(static_cast<TipoMensagem>(tipo), std::move(texto));
}

IProgresso& TnDMPowerParam::Progresso() {
    // Created on demand for use before any run. Executar installs a new one, so a reference
    // obtained earlier should not be kept across runs.
    if (!progresso_) progresso_ = GetSessao().CriarProgresso();
    return *progresso_;
}

bool TnDMPowerParam::Cancelado() const {
    // Either source is enough: the module's own flag or the progress object, which may not exist
    // yet.
    return cancelado_.load() || (progresso_ && progresso_->Cancelado());
}

void TnDMPowerParam::VerificarCancelamento() const {
    // The exception unwinds through Executar, which gives the companies back and skips
    // DepoisExecutareFecharTransacao.
    if (Cancelado()) throw EnOperacaoCancelada();
}

// ---- Named objects ----

void TnDMPowerParam::GuardarObjeto(std::string chave, std::shared_ptr<void> objeto, std::type_index tipo) {
    if (!objeto) throw ENError(fmt::format("Objeto nulo para a chave {} em {}", chave, NomeParaMensagens()));
    // The folded key is computed before the original is moved into the entry, which keeps it for
    // messages. Storing under a name already used replaces the earlier object.
    auto dobrada = DobrarNome(chave);
    objetos_.insert_or_assign(std::move(dobrada), ObjetoNomeado{std::move(chave), std::move(objeto), tipo});
}

void* TnDMPowerParam::AcharObjeto(std::string_view chave, std::type_index tipo) const {
    const auto it = objetos_.find(DobrarNome(chave));
    if (it == objetos_.end())
        throw ENError(fmt::format("Objeto não encontrado: {} em {}", chave, NomeParaMensagens()));
    // The object is held as a void pointer, so this comparison is what makes the caller's cast
    // valid. It is exact: an object stored as a derived type is not found when asked for as its
    // base.
    if (it->second.tipo != tipo)
        throw ENError(fmt::format("Objeto {} em {} não é do tipo {}", it->second.chave, NomeParaMensagens(),
                                  NomeTipo(tipo)));
    return it->second.objeto.get();
}

bool TnDMPowerParam::TemObjeto(std::string_view chave) const {
    return objetos_.find(DobrarNome(chave)) != objetos_.end();
}

void TnDMPowerParam::RemoverObjeto(std::string_view chave) {
    // A name that is not stored is ignored. The object itself lives on while another shared_ptr
    // holds it.
    objetos_.erase(DobrarNome(chave));
}

// ---- Results and actions ----

TnClientDataSet& TnDMPowerParam::Resultado(std::string_view nome) const {
    for (const auto& ds : resultados_)
        if (MesmoTexto(ds->Nome(), nome)) return *ds;
    throw ENError(fmt::format("Resultado não encontrado: {} em {}", nome, NomeParaMensagens()));
}

void TnDMPowerParam::DesabilitarActionExecutar() {
    acoes_.Action(kActSalvar).SetEnabled(false);
}

void TnDMPowerParam::PublicarAcaoResultado(std::string_view nome) {
    const auto* acao = acoes_.FindAction(nome);
    if (!acao) throw ENError(fmt::format("Ação inexistente: {}", nome));
    // Publishing the same action twice keeps one entry, in its first position and with the
    // action's own spelling of the name.
    if (std::find(acoesResultado_.begin(), acoesResultado_.end(), acao->Nome()) == acoesResultado_.end())
        acoesResultado_.push_back(acao->Nome());
}

void TnDMPowerParam::PublicarGradePainel(TnClientDataSet& ds, EdicaoResultado edicao,
                                         std::vector<CartaoResultado> cartoes) {
    // Holds one grid: a later call replaces it. The dataset is kept by address, so it must outlive
    // its use here.
    gradePainel_ = GradePainel{&ds, std::move(edicao), std::move(cartoes)};
}

void TnDMPowerParam::GravandoGradePainel(bool) {}

void TnDMPowerParam::PublicarAcaoPainel(std::string_view nome) {
    const auto* acao = acoes_.FindAction(nome);
    if (!acao) throw ENError(fmt::format("Ação inexistente: {}", nome));
    if (std::find(acoesPainel_.begin(), acoesPainel_.end(), acao->Nome()) == acoesPainel_.end())
        acoesPainel_.push_back(acao->Nome());
}

void TnDMPowerParam::PublicarAcaoPainel(std::string_view nome, std::string_view alias) {
    // Checked before anything is published, so an item without a lookup leaves the action
    // unpublished.
    if (Param(alias).Consulta().classe.empty())
        throw ENError(fmt::format("O item {} não tem consulta", alias));
    PublicarAcaoPainel(nome);
    // The call above has already thrown for an unknown action, so the result is used without a
    // null check. Both names are stored as the action and the item spell them.
    consultasAcoesPainel_.emplace_back(FindAction(nome)->Nome(), Param(alias).Alias());
}

std::string TnDMPowerParam::ItemConsultaDaAcao(std::string_view nome) const {
    // The first link registered for an action wins; empty text means that the action has no lookup
    // item.
    for (const auto& [acao, alias] : consultasAcoesPainel_)
        if (MesmoTexto(acao, nome)) return alias;
    return {};
}

} // namespace fw
