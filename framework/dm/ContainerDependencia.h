#pragma once
// The global registry of implementations by interface: a library registers a factory for an interface it
// implements, and a module that only knows the interface resolves a new instance. An optional id tells
// apart several implementations of one interface.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace fw {

class TContainerDependencia {
public:
    // Registering the interface (and id) again replaces the factory.
    template <class I>
    static void Registrar(std::function<std::unique_ptr<I>()> fabrica, std::string id = {}) {
        Guardar(typeid(I), std::move(id), std::make_shared<Fabrica<I>>(std::move(fabrica)));
    }
    // A new instance on every call; an unknown interface raises ENError naming it.
    template <class I> static std::unique_ptr<I> Resolver(std::string_view id = {}) {
        auto fabrica = std::static_pointer_cast<Fabrica<I>>(Achar(typeid(I), id));
        return (*fabrica)();
    }

private:
    template <class I> using Fabrica = std::function<std::unique_ptr<I>()>;

    static void Guardar(std::type_index tipo, std::string id, std::shared_ptr<void> fabrica);
    // Raises ENError when nothing is registered.
    static std::shared_ptr<void> Achar(std::type_index tipo, std::string_view id);
};

} // namespace fw
