/*
 * Keeps a process's parameters as an ordered list of items, connects them to the rule engine and
 * the settings file, and describes them for the web client. The panel is both the target the rules
 * write to and the context they read from, so item values and flags are the one state that rules,
 * saving and JSON share. An item reports each SetValue to ValorAlterado, which re-runs the rules
 * reading it and then calls the change handler. Rules stay idle until AvaliarRegras switches them
 * on, and saving, loading or clearing needs a section set first.
 */
#include "framework/dm/TnpqPowerParam.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/ModuloCfg.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

// Saving, loading and clearing all go through this one name; changing it leaves the values already
// saved unread.
constexpr std::string_view kModuloCfg = "Vorn";

// A text of blanks only counts as no rule, so an item declared that way is not registered with the
// rule engine.
bool TemRegra(const RegrasCampo& r) {
    for (const auto* texto : {&r.habilitado, &r.requerido, &r.visivel, &r.valorForcado, &r.valorProposto,
                              &r.limpar, &r.mascara, &r.estilo})
        if (!Trim(*texto).empty()) return true;
    return false;
}

} // namespace

TnpqPowerParam::TnpqPowerParam(std::string caption) : caption_(std::move(caption)) {}

TnpqPowerParam::~TnpqPowerParam() = default;

TnpqParamItem& TnpqPowerParam::AddParam(ItemParam item) {
    // The handler runs before the duplicate check and before the item is built, so an alias it
    // changes is the one checked and stored.
    if (onConfigurarFieldDef_) onConfigurarFieldDef_(item);
    if (TemParam(item.alias))
        throw ENError(
            fmt::format("Parâmetro {} já existe em {}", item.alias, secao_.empty() ? caption_ : secao_));
    auto novo = std::make_unique<TnpqParamItem>(std::move(item), this);
    // Each item lives in its own allocation, so this reference stays valid when the vector grows
    // with later items.
    auto& ref = *novo;
    const bool temRegras = TemRegra(ref.Regras());
    if (temRegras) regras_.Definir(ref.Alias(), ref.Regras());
    itens_.push_back(std::move(novo));
    // Must follow the push_back: rules apply their results through Param, which finds only items
    // already in the list.
    if (temRegras && regrasAtivas_) regras_.AvaliarTodas(*this, *this);
    return ref;
}

TnpqParamItem* TnpqPowerParam::EdFindFieldControl(std::string_view alias) const {
    const auto it = std::find_if(itens_.begin(), itens_.end(),
                                 [&](const auto& item) { return MesmoTexto(item->Alias(), alias); });
    return it == itens_.end() ? nullptr : it->get();
}

bool TnpqPowerParam::TemParam(std::string_view alias) const {
    return EdFindFieldControl(alias) != nullptr;
}

TnpqParamItem& TnpqPowerParam::Param(std::string_view alias) const {
    if (auto* item = EdFindFieldControl(alias)) return *item;
    throw ENError(fmt::format("Parâmetro não encontrado: {}{}", alias,
                              secao_.empty() ? std::string() : " em " + secao_));
}

TnpqParamItem& TnpqPowerParam::operator[](std::size_t i) const {
    // The index is unsigned, so a negative number passed by a caller arrives as a huge one and is
    // refused here too.
    if (i >= itens_.size())
        throw ENError(fmt::format("Índice de parâmetro fora dos limites: {} (há {})", i, itens_.size()));
    return *itens_[i];
}

// The result is sorted by alias, not in panel order. AddParam refuses aliases that differ only in
// case, so emplace drops no item.
std::map<std::string, std::string> TnpqPowerParam::GetControlValues() const {
    std::map<std::string, std::string> valores;
    for (const auto& item : itens_)
        valores.emplace(item->Alias(), item->GetAsString());
    return valores;
}

// ---- Events ----

TnpqPowerParam::EventoItem TnpqPowerParam::SetOnParamChange(EventoItem fn) {
    // The former handler is handed back rather than lost; it is an empty function when none was
    // set, so a caller that chains must test it before calling.
    return std::exchange(onParamChange_, std::move(fn));
}

TnpqPowerParam::EventoItem TnpqPowerParam::SetOnParamExit(EventoItem fn) {
    return std::exchange(onParamExit_, std::move(fn));
}

TnpqPowerParam::EventoDefinicao TnpqPowerParam::SetOnConfigurarFieldDef(EventoDefinicao fn) {
    return std::exchange(onConfigurarFieldDef_, std::move(fn));
}

void TnpqPowerParam::ParamExit(std::string_view alias) {
    auto& item = Param(alias);
    if (onParamExit_) onParamExit_(item);
}

void TnpqPowerParam::ValorAlterado(TnpqParamItem& item, bool mudou) {
    // Rules run even when the text stayed the same, while the handler needs a real change. They
    // come first so that the handler sees the flags and values they applied. A rule that sets
    // another item's value passes through here again for that item before this call goes on.
    if (regrasAtivas_ && regras_.Observa(item.Alias())) regras_.CampoAlterado(item.Alias(), *this, *this);
    if (mudou && onParamChange_) onParamChange_(item);
}

// ---- Rules ----

void TnpqPowerParam::AvaliarRegras() {
    // Set before the evaluation so that a value written by one rule already triggers the rules
    // that read it, through ValorAlterado.
    regrasAtivas_ = true;
    if (!regras_.Vazio()) regras_.AvaliarTodas(*this, *this);
}

void TnpqPowerParam::AplicarHabilitado(std::string_view nome, bool habilitado) {
    Param(nome).SetHabilitado(habilitado);
}

void TnpqPowerParam::AplicarVisivel(std::string_view nome, bool visivel) {
    Param(nome).SetVisivel(visivel);
}

void TnpqPowerParam::AplicarRequerido(std::string_view nome, bool requerido) {
    Param(nome).SetRequerido(requerido);
}

void TnpqPowerParam::AplicarValor(std::string_view nome, const Variant& valor) {
    auto& item = Param(nome);
    // A date goes through SetAsDate so that the item's kind shapes the text: 15/03/2024 becomes
    // "03/2024" in a MesAno item and "2024" in an Ano item.
    if (const auto* data = valor.Get<Data>()) return item.SetAsDate(*data);
    if (const auto* dataHora = valor.Get<DataHora>()) return item.SetValue(dataHora->ToString());
    item.SetValue(valor.AsString());
}

void TnpqPowerParam::AplicarMascara(std::string_view nome, const std::string& mascara) {
    Param(nome).SetMascara(mascara);
}

void TnpqPowerParam::AplicarEstilo(std::string_view nome, const std::string& estilo) {
    Param(nome).SetEstilo(estilo);
}

std::optional<Variant> TnpqPowerParam::ValorCampo(std::string_view nome) const {
    const auto* item = EdFindFieldControl(nome);
    // A name that is no item gives nullopt, which differs from an item left empty: that one gives
    // a null Variant.
    if (!item) return std::nullopt;
    return item->GetAsVariant();
}

// ---- Saved values ----

const std::string& TnpqPowerParam::ExigirSecao() const {
    if (secao_.empty())
        throw ENError(fmt::format("Painel de parâmetros {} sem classe para guardar os valores", caption_));
    return secao_;
}

void TnpqPowerParam::DisplayParamsSave() const {
    // Checked before the settings file is touched, so a panel without a section fails with nothing
    // written.
    const auto& secao = ExigirSecao();
    AlterarINIModuloCfg(kModuloCfg, [&](IniFile& ini) {
        for (const auto& item : itens_)
            if (item->Salvavel()) ini.GravarString(secao, item->Alias(), item->GetAsString());
    });
}

void TnpqPowerParam::DisplayParamsLoad() {
    const auto& secao = ExigirSecao();
    const auto ini = CriarINIModuloCfg(kModuloCfg);
    for (const auto& item : itens_) {
        // A missing key keeps the item's current text, but a key saved with an empty text is
        // loaded and empties the item: with default "1", no key leaves "1" and a saved "" gives
        // "".
        if (!item->Salvavel() || !ini.ExisteChave(secao, item->Alias())) continue;
        try {
            item->SetValue(ini.LerString(secao, item->Alias()));
        } catch (const EnParam&) {
            // A text edited outside the screen that the item no longer accepts: the item keeps its value.
        }
    }
}

void TnpqPowerParam::LimparParamsINI() {
    const auto& secao = ExigirSecao();
    AlterarINIModuloCfg(kModuloCfg, [&](IniFile& ini) { ini.ApagarSecao(secao); });
    // Covers items kept out of the saved values too. With padrao "1" and reset "0" the item
    // returns to "0"; without a reset, to "1". Each SetValue also runs the dependent rules and the
    // change handler.
    for (const auto& item : itens_)
        item->SetValue(item->ValorReset());
}

std::vector<const TnpqParamItem*> TnpqPowerParam::RequeridosVazios() const {
    std::vector<const TnpqParamItem*> vazios;
    // Reads the current flag, which a rule may have changed since the declaration. The pointers
    // returned belong to the panel and must not outlive it.
    for (const auto& item : itens_)
        if (item->Requerido() && item->Vazio()) vazios.push_back(item.get());
    return vazios;
}

std::string TnpqPowerParam::MensagemRequerido(const TnpqParamItem& item) {
    return "Informe " + (item.Caption().empty() ? item.Alias() : item.Caption());
}

std::vector<ConfigParamJob> TnpqPowerParam::ConfigsJob() const {
    std::vector<ConfigParamJob> configs;
    // The flags are those in force now, rules included, while padrao is the declared default and
    // not the item's current text.
    for (const auto& item : itens_)
        configs.push_back({.alias = item->Alias(),
                           .requerido = item->Requerido(),
                           .exibido = item->Visivel(),
                           .opcao = true,
                           .padrao = item->Padrao()});
    return configs;
}

// ---- Web client ----

nlohmann::json TnpqPowerParam::ParaJson() const {
    auto itens = nlohmann::json::array();
    for (const auto& item : itens_) {
        auto lista = nlohmann::json::array();
        for (const auto& opcao : item->Opcoes())
            lista.push_back({{"caption", opcao.caption}, {"valor", opcao.valor}, {"titulo", opcao.titulo}});
        nlohmann::json j{
            {"alias", item->Alias()},
            {"caption", item->Caption()},
            {"hint", item->Hint()},
            {"tipo", NomeTipoItem(item->Tipo())},
            {"valor", item->GetAsString()},
            {"lista", std::move(lista)},
            {"requerido", item->Requerido()},
            {"visivel", item->Visivel()},
            {"habilitado", item->Habilitado()},
            {"grupo",
             {{"nome", item->GrupoNome()}, {"linha", item->GrupoLinha()}, {"coluna", item->GrupoColuna()}}},
            {"posicao", item->Posicao()},
            {"tamanho", item->Tamanho()},
        };
        // These four keys are left out when empty, so the client must treat them as optional; the
        // keys above are present for every item, with "lista" as an empty array when there are no
        // entries.
        if (!item->Consulta().classe.empty()) j["consulta"] = item->Consulta().classe;
        if (!item->FiltroArquivo().empty()) j["filtroArquivo"] = item->FiltroArquivo();
        if (!item->Mascara().empty()) j["mascara"] = item->Mascara();
        if (!item->Estilo().empty()) j["estilo"] = item->Estilo();
        itens.push_back(std::move(j));
    }
    return {{"caption", caption_}, {"itens", std::move(itens)}};
}

} // namespace fw
