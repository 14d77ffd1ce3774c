#pragma once
// The general explanatory notes of a company (NOTAEXPLICA) as screens read them: set the company, ask for a
// note. Read once per session and company; LimparEmpresa forgets one company's notes after a change.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace fw {

class Sessao;

struct TNotaExplicativa {
    std::int64_t Codigo = 0;
    std::string Descricao;
    // SITUACNOTAEXPLICA: 0 inactive (not printed), 1 active; a note without one counts as active.
    int Situacao = 1;

    bool Ativa() const { return Situacao != 0; }
};

class TnControleNotaExplicativa {
public:
    explicit TnControleNotaExplicativa(Sessao& sessao) : sessao_(sessao) {}

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }
    // A general note of the company set; none when the company has no such note.
    std::optional<TNotaExplicativa> PegarNotaExplicativa(std::int64_t codigo);
    void LimparEmpresa(int empresa) { empresas_.erase(empresa); }

private:
    Sessao& sessao_;
    int empresa_ = 0;
    std::map<int, std::map<std::int64_t, TNotaExplicativa>> empresas_;
};

// The current session's notes controller.
TnControleNotaExplicativa& ControleNotaExplicativa();

} // namespace fw
