#pragma once
// The rights of the session's user. A right is granted (56) when the user is an administrator or exempt,
// when the installation controls no rights, or when it was granted to the user; otherwise it is denied (0).
// The rights the modules declare live in a process-wide registry.

#include "framework/session/Usuario.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnDMDireitoUsuario {
public:
    static constexpr int DireitoConcedido = 56;
    static constexpr int DireitoNegado = 0;

    struct DireitoDeclarado {
        std::string nome;
        std::string caption;
        std::string pai;
    };

    // The user is read at every question, so later changes to it count.
    explicit TnDMDireitoUsuario(const Usuario& usuario) : usuario_(usuario) {}

    int PegarDireito(std::string_view nome) const;
    void Conceder(std::string_view nome);
    void Revogar(std::string_view nome);
    // Off by default: an installation without rights rows grants everything.
    void SetControlaDireitos(bool controla) { controla_ = controla; }

    // Declares a right; declaring a name again updates its caption and parent.
    static void RegistrarDireito(std::string_view nome, std::string_view caption, std::string_view pai = {});
    static std::optional<DireitoDeclarado> AcharDireito(std::string_view nome);
    // In the order they were declared.
    static std::vector<DireitoDeclarado> DireitosRegistrados();

private:
    struct MenorSemCaixa {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    const Usuario& usuario_;
    std::set<std::string, MenorSemCaixa> concedidos_;
    bool controla_ = false;
};

} // namespace fw
