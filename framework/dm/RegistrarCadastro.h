#pragma once
// One registration per register at the end of its unit: the table (when the register owns it), the register
// class with its menu entries, the lookup twin with its own and the dictionary types it looks up.
//
//   static const fw::RegistrarCadastro<> reg{"TVornDMIdioma", kIdioma};                 // no behaviour
//   static const fw::RegistrarCadastro<TVornDMCentroCusto> reg{"TVornDMCentroCusto", kCentroCusto};
//   static const fw::RegistrarCadastro<TVornDMX, TVornDCX> reg{"TVornDMX", kX};           // both with
//   behaviour
//
// A class with behaviour takes (Sessao&, const DeclaracaoTela&) and hands the declaration to its base.
// Everything is unregistered when the unit's library unloads.

#include "framework/data/Dicionario.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace fw {

using FabricaTela = std::function<std::unique_ptr<TnDM>(Sessao&, const DeclaracaoTela&)>;

template <class T> FabricaTela FabricaDe() {
    return [](Sessao& sessao, const DeclaracaoTela& declaracao) -> std::unique_ptr<TnDM> {
        if constexpr (std::is_constructible_v<T, Sessao&, const DeclaracaoTela&>)
            return std::make_unique<T>(sessao, declaracao);
        else
            return std::make_unique<T>(sessao);
    };
}

class RegistroCadastro {
public:
    // Raises ENError on a declaration that cannot work (ValidarDeclaracao, TabelaDaTela).
    RegistroCadastro(std::string classe, DeclaracaoTela declaracao, FabricaTela cadastro,
                     FabricaTela consulta);
    ~RegistroCadastro();
    RegistroCadastro(const RegistroCadastro&) = delete;
    RegistroCadastro& operator=(const RegistroCadastro&) = delete;

    // The register's declaration as the screens get it; the lookup's, or nullptr without a lookup.
    const DeclaracaoTela& Declaracao() const { return *cadastro_; }
    const DeclaracaoTela* Consulta() const { return consulta_.get(); }

private:
    struct Marca {
        std::string classe;
        std::uint64_t marca = 0;
    };
    void Registrar(const std::string& classe, const std::shared_ptr<const DeclaracaoTela>& declaracao,
                   FabricaTela fabrica, std::string base);

    std::shared_ptr<const DeclaracaoTela> cadastro_;
    std::shared_ptr<const DeclaracaoTela> consulta_;
    std::vector<Marca> marcas_;
    std::vector<std::unique_ptr<RegistroLigacao>> ligacoes_;
    std::optional<std::uint64_t> tabela_; // the schema registration of the register's own table
};

template <class TCadastro = TnDMClientDataSet, class TConsulta = TnDCClientDataSet>
class RegistrarCadastro : public RegistroCadastro {
public:
    RegistrarCadastro(std::string classe, DeclaracaoTela declaracao)
        : RegistroCadastro(std::move(classe), std::move(declaracao), FabricaDe<TCadastro>(),
                           FabricaDe<TConsulta>()) {}
};

} // namespace fw
