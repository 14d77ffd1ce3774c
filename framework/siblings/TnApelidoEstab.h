#pragma once
// The short names of establishments, read once per instance: reports show one per line.

#include "framework/db/Conexao.h"

#include <map>
#include <string>
#include <utility>

namespace fw {

class TnApelidoEstab {
public:
    explicit TnApelidoEstab(Conexao& con) : con_(con) {}

    // APELIDOESTAB, or NOMEESTAB when the establishment has no short name; empty for a code of 0 or less
    // and for an establishment that does not exist.
    std::string Apelido(int empresa, int estab);
    // Forgets what was read, so that the next answers see changes.
    void Limpar() { cache_.clear(); }

private:
    std::string Ler(int empresa, int estab) const;

    Conexao& con_;
    std::map<std::pair<int, int>, std::string> cache_;
};

} // namespace fw
