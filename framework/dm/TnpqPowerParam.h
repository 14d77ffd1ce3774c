#pragma once
// The parameter panel of a process: an ordered list of items found by alias (ASCII case ignored), the rules
// declared on them, their values saved per user and class, and its description for the web client.
//
// Rules: AvaliarRegras runs every item's rules (the process calls it once the panel is built, with the
// form state "dsInsert"); from then on every SetValue runs again the rules that read the item.

#include "framework/dm/ConfigParamJob.h"
#include "framework/dm/TnpqParamItem.h"
#include "framework/rules/AplicadorRegras.h"
#include "framework/rules/ContextoRegra.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnpqPowerParam : private IAlvoRegras, private ContextoRegra {
public:
    using EventoItem = std::function<void(TnpqParamItem&)>;
    using EventoDefinicao = std::function<void(ItemParam&)>;

    explicit TnpqPowerParam(std::string caption = {});
    ~TnpqPowerParam() override;
    TnpqPowerParam(const TnpqPowerParam&) = delete;
    TnpqPowerParam& operator=(const TnpqPowerParam&) = delete;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    // The section of the saved values: the owning class's name.
    const std::string& Secao() const { return secao_; }
    void SetSecao(std::string secao) { secao_ = std::move(secao); }

    // Adds an item at the end, after ConfigurarFieldDef has seen its declaration. An alias already there
    // raises ENError naming it. Added after AvaliarRegras, its rules run at once.
    TnpqParamItem& AddParam(ItemParam item);
    // Raises ENError naming an unknown alias.
    TnpqParamItem& Param(std::string_view alias) const;
    bool TemParam(std::string_view alias) const;
    // nullptr when missing.
    TnpqParamItem* EdFindFieldControl(std::string_view alias) const;
    std::size_t Count() const { return itens_.size(); }
    // Panel order; raises ENError outside 0..Count()-1.
    TnpqParamItem& operator[](std::size_t i) const;
    // Alias -> text of every item.
    std::map<std::string, std::string> GetControlValues() const;

    // Each setter returns the handler that was there, so that a subclass can chain or unbind it.
    // After an item's value changed (and its rules ran).
    EventoItem SetOnParamChange(EventoItem fn);
    // When the user leaves an item (the screen calls ParamExit).
    EventoItem SetOnParamExit(EventoItem fn);
    // Each item's declaration before the item is built, so that the unit can adjust it.
    EventoDefinicao SetOnConfigurarFieldDef(EventoDefinicao fn);
    void ParamExit(std::string_view alias);

    void AvaliarRegras();
    EstadoRegras EstadoRegra(std::string_view alias) const { return regras_.Estado(alias); }

    // Saved values in the module settings file (CriarINIModuloCfg("Vorn"), section Secao(), key = alias):
    // Save writes every item that is Salvavel; Load puts the saved texts over the current ones (a saved text
    // the item refuses is skipped); LimparParamsINI erases the section and puts every item's reset value
    // back. Raise ENError when the panel has no section.
    void DisplayParamsSave() const;
    void DisplayParamsLoad();
    void LimparParamsINI();

    // The required items left empty, in panel order.
    std::vector<const TnpqParamItem*> RequeridosVazios() const;
    // "Informe Empresa": what a run with the item empty is refused with.
    static std::string MensagemRequerido(const TnpqParamItem& item);

    // One entry per item, from its required and visible flags and its default.
    std::vector<ConfigParamJob> ConfigsJob() const;

    // {"caption", "itens": [{"alias", "caption", "hint", "tipo", "valor", "lista": [{"caption", "valor",
    // "titulo"}], "requerido", "visivel", "habilitado", "grupo": {"nome", "linha", "coluna"}, "posicao",
    // "tamanho", "consulta" (lookup class, when any), "filtroArquivo" (when any), "mascara" and "estilo"
    // (when the rules set them)}]}
    nlohmann::json ParaJson() const;

private:
    friend class TnpqParamItem;

    // Called by the item after every SetValue.
    void ValorAlterado(TnpqParamItem& item, bool mudou);
    const std::string& ExigirSecao() const;

    void AplicarHabilitado(std::string_view nome, bool habilitado) override;
    void AplicarVisivel(std::string_view nome, bool visivel) override;
    void AplicarRequerido(std::string_view nome, bool requerido) override;
    void AplicarValor(std::string_view nome, const Variant& valor) override;
    void AplicarMascara(std::string_view nome, const std::string& mascara) override;
    void AplicarEstilo(std::string_view nome, const std::string& estilo) override;
    std::optional<Variant> ValorCampo(std::string_view nome) const override;
    std::string EstadoFormulario() const override { return "dsInsert"; }

    std::string caption_;
    std::string secao_;
    std::vector<std::unique_ptr<TnpqParamItem>> itens_;
    AplicadorRegras regras_;
    bool regrasAtivas_ = false;
    EventoItem onParamChange_;
    EventoItem onParamExit_;
    EventoDefinicao onConfigurarFieldDef_;
};

} // namespace fw
