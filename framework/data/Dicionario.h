#pragma once
// The data dictionary: named field types that dataset fields and panel items take by name
// ("CODIGOEMPRESA", "DICSIMNAO", ...). Names ignore ASCII case. The framework's own entries are present from
// the first use; units add theirs while loading, before sessions start reading. An entry is a field type and
// names no screen: the register that lists the values of a type links it to its lookup (RegistroLigacao)
// when its library loads.

#include "framework/data/TnFieldDefinicao.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Adds an entry; a name already taken raises ENError, so a reference from GetDefinicao stays valid for the
// life of the process.
void RegistrarDefinicao(std::string_view nome, TnFieldDefinicao definicao);

// Raises ENError naming an unknown entry.
const TnFieldDefinicao& GetDefinicao(std::string_view nome);
std::optional<TnFieldDefinicao> AcharDefinicao(std::string_view nome);

// Where a field of a dictionary type looks its values up: the lookup and register classes (named without the
// leading T), the lookup's key fields and the lookup field shown as the result.
struct LigacaoTipo {
    std::string classeConsulta;
    std::string classeCadastro;
    std::string camposChave;
    std::string campoResultado;
};

// Links the entry `tipo` to a register while this object lives (the register's library stays loaded).
// Raises ENError when the entry is unknown or already linked by another register.
class RegistroLigacao {
public:
    RegistroLigacao(std::string tipo, LigacaoTipo ligacao);
    ~RegistroLigacao();
    RegistroLigacao(const RegistroLigacao&) = delete;
    RegistroLigacao& operator=(const RegistroLigacao&) = delete;

private:
    std::string tipo_;
};

// The (caption, valor) pairs of a named value list, e.g. "TIPOINVESTIMENTO" or "ORIGEMDADO"; raises
// ENError when the entry is unknown or has no value list.
std::vector<std::pair<std::string, std::string>> PegarNomeValores(std::string_view lista);

} // namespace fw
