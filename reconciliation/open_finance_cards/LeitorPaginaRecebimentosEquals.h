#pragma once
// One page of the platform's receipts read as the parser walks its text: the top level's "pages" and, for
// each element of "list", the members a receipt is summed by, without building the page's tree. What it
// keeps reads as the tree would: the last of repeated names, every value of its JSON type (a structured
// value as its tree), a missing member as absent. Unknown members are skipped. One reader serves every page
// of an import: its elements keep their storage from page to page.

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class LeitorPaginaRecebimentosEquals {
public:
    // The members of a receipt a page is read for.
    enum class Membro : std::size_t {
        Data,
        IdAdquirente,
        NomeAdquirente,
        IdModalidade,
        IdBandeira,
        IdBanco,
        Agencia,
        ContaCorrente,
        IdCategoriaRecebimento,
        IdTipoTransacao,
        Valor,
        Quantos
    };
    static constexpr std::size_t kMembros = static_cast<std::size_t>(Membro::Quantos);
    // The member's name in the platform's answer.
    static std::string_view NomeMembro(Membro m);

    struct Elemento {
        bool objeto = false;
        std::array<nlohmann::json, kMembros> valores;
        std::array<bool, kMembros> presentes{};

        // The member's value; nullptr when the element does not have it.
        const nlohmann::json* Valor(Membro m) const {
            const auto i = static_cast<std::size_t>(m);
            return presentes[i] ? &valores[i] : nullptr;
        }
    };

    enum class EstadoLista { Ausente, Lista, OutroTipo };

    // False when the text is not valid JSON or nests deeper than kProfundidadeMaximaJson (what was read
    // of it is then meaningless).
    bool Ler(const std::string& texto);
    // The last text read was refused for its depth.
    bool ProfundoDemais() const { return profundoDemais_; }

    bool Objeto() const { return objeto_; }
    // The top level's "pages"; nullptr when it has none.
    const nlohmann::json* Paginas() const { return paginas_ ? &*paginas_ : nullptr; }
    EstadoLista Lista() const { return lista_; }
    std::span<const Elemento> Elementos() const { return {elementos_.data(), usados_}; }

private:
    class Sax;
    friend class Sax;

    Elemento& NovoElemento();

    bool objeto_ = false;
    bool profundoDemais_ = false;
    std::optional<nlohmann::json> paginas_;
    EstadoLista lista_ = EstadoLista::Ausente;
    std::vector<Elemento> elementos_;
    std::size_t usados_ = 0;
};

} // namespace vorn
