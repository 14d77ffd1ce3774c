#pragma once
// The base data module: every screen, engine and process derives from it. Besides its life cycle it keeps
// three tables by name (ASCII case fold), so that other modules and the web client reach it without
// knowing its C++ type: published components, properties and callable methods.

#include "framework/base/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace fw {

class Sessao;
class Instancias;

// Readable C++ type name, for error texts.
std::string NomeTipo(std::type_index tipo);

class TnDM {
public:
    using LeitorPropriedade = std::function<Variant()>;
    using EscritorPropriedade = std::function<void(const Variant&)>;
    using Metodo = std::function<nlohmann::json(const nlohmann::json&)>;

    explicit TnDM(Sessao& sessao);
    virtual ~TnDM();
    TnDM(const TnDM&) = delete;
    TnDM& operator=(const TnDM&) = delete;

    Sessao& GetSessao() const { return sessao_; }
    // The registered class name; empty for a module not created by name.
    const std::string& NomeClasse() const { return nomeClasse_; }

    // Called by the instance map right after construction and before destruction; an override calls the
    // inherited one.
    virtual void DataModuleCreate();
    virtual void DataModuleDestroy();
    virtual void Refresh();
    virtual std::string PegarVerificaSelecao() const;
    // 0 here; 1 maintenance, 2 lookup in the subclasses.
    virtual int PegarTipoObjeto() const;

    void SetPodeConfigurarVisual(bool valor) { podeConfigurarVisual_ = valor; }
    bool PodeConfigurarVisual() const { return podeConfigurarVisual_; }

    // Flags the engines set on the modules they drive.
    virtual void SetImportacao(bool valor) { importacao_ = valor; }
    bool EhImportacao() const { return importacao_; }
    virtual void SetAutomatico(bool valor) { automatico_ = valor; }
    bool Automatico() const { return automatico_; }
    virtual void SetApplyUpdatesManual(bool valor) { applyUpdatesManual_ = valor; }
    bool ApplyUpdatesManual() const { return applyUpdatesManual_; }

    // A published component; raises ENError when the name is missing or the object is of another type.
    template <class T> T& Componente(std::string_view nome) const {
        return *static_cast<T*>(AcharComponente(nome, typeid(T)));
    }

    // Properties by name; an unknown name raises ENError naming it.
    void SetRttiProperty(std::string_view nome, const Variant& valor);
    Variant GetRttiProperty(std::string_view nome) const;

    // Methods by name for the web client; an unknown name raises ENError naming it, and arguments naming a
    // company the user may not see (ExigirEmpresasNoJson) raise ESemAcessoEmpresa before the method runs.
    nlohmann::json ChamarMetodo(std::string_view nome, const nlohmann::json& argumentos);
    bool TemMetodo(std::string_view nome) const;

    // Whoever keeps a reference to the module (its open form, say) is told right before it is destroyed,
    // before DataModuleDestroy. The id removes the observer again.
    using ObservadorFinal = std::function<void(TnDM&)>;
    std::uint64_t AoFinalizar(ObservadorFinal observador);
    void RemoverAoFinalizar(std::uint64_t id);

protected:
    // Publishing a name again replaces it.
    void RegistrarComponente(std::string nome, std::shared_ptr<void> objeto, std::type_index tipo);
    // The object stays the module's: the table does not own it.
    template <class T> void Publicar(std::string nome, T& objetoDoModulo) {
        RegistrarComponente(std::move(nome), std::shared_ptr<void>(std::shared_ptr<void>(), &objetoDoModulo),
                            typeid(T));
    }
    // An empty setter makes the property read-only.
    void RegistrarPropriedade(std::string nome, LeitorPropriedade leitor, EscritorPropriedade escritor = {});
    void RegistrarMetodo(std::string nome, Metodo metodo);

private:
    friend class Instancias;
    friend struct LiberarDM;

    template <class V> using TabelaNomes = std::map<std::string, V, std::less<>>;
    struct ComponentePublicado {
        std::string nome;
        std::shared_ptr<void> objeto;
        std::type_index tipo;
    };
    struct Propriedade {
        std::string nome;
        LeitorPropriedade leitor;
        EscritorPropriedade escritor;
    };

    // DataModuleDestroy, once; the instance map runs it before freeing a module.
    void Finalizar();
    void* AcharComponente(std::string_view nome, std::type_index tipo) const;
    const Propriedade& AcharPropriedade(std::string_view nome) const;

    Sessao& sessao_;
    std::string nomeClasse_;
    bool podeConfigurarVisual_ = true;
    bool importacao_ = false;
    bool automatico_ = false;
    bool applyUpdatesManual_ = false;
    TabelaNomes<ComponentePublicado> componentes_;
    TabelaNomes<Propriedade> propriedades_;
    TabelaNomes<Metodo> metodos_;

    bool finalizado_ = false;
    std::vector<std::pair<std::uint64_t, ObservadorFinal>> observadores_;
    std::uint64_t proximoObservador_ = 1;
    // The map that tracks a module the caller owns, so that it forgets the module when it is freed.
    Instancias* rastreador_ = nullptr;
};

} // namespace fw
