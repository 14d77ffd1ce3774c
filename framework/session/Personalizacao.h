#pragma once
// Who the installation belongs to (the accounting office) and which modules of the suite it runs.

#include <cstdint>
#include <set>
#include <string>

namespace fw {

// The modules' ordinals as stored by the installation.
enum class ModuloSistema : int {
    Nurex = 0,
    Vorn = 1,
    Tirun = 2,
    Dulmo = 3,
    Prael = 4,
    Veska = 5,
    Drub = 6,
    Mesto = 7,
    Ispor = 8,
    Fendo = 9,
    Lomba = 12,
};

class Personalizacao {
public:
    const std::string& Cnpj() const { return cnpj_; }
    void SetCnpj(std::string cnpj) { cnpj_ = std::move(cnpj); }
    const std::string& Nome() const { return nome_; }
    void SetNome(std::string nome) { nome_ = std::move(nome); }

    // Ordinals of ModuloSistema; by default only the module running here.
    const std::set<int>& Modulos() const { return modulos_; }
    void SetModulos(std::set<int> modulos) { modulos_ = std::move(modulos); }
    bool TemModulo(ModuloSistema modulo) const { return modulos_.count(static_cast<int>(modulo)) > 0; }

    static int PegarModuloAtual() { return static_cast<int>(ModuloSistema::Vorn); }

private:
    std::string cnpj_;
    std::string nome_;
    std::set<int> modulos_{PegarModuloAtual()};
};

} // namespace fw
