#pragma once
// "Alterar Histórico dos Lançamentos Contábeis": for each chosen company, replaces one history code by
// another in the entries of a period, or converts the entries to history 0 with their full history text
// moved into the complement. One transaction for the run and a savepoint per company: a company that fails
// rolls back alone and the next one runs. Each company's work is one change of the entry writer over its
// entries (the history-zero texts, computed here, go with their keys into a temporary table applied by one
// change): an entry the entries' rules refuse (a closed period, the posting window, a closed batch) cancels
// the company's work, named in its error. Other modules' entries stay unless the user may change them.

#include "framework/dm/TnDMPowerParam.h"

#include "framework/db/RotinasSQL.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {
class IProgresso;
}

namespace vorn {

// The placeholder names of a history text, in order: "[A] x [B]" gives A, B. An unclosed "[" gives an
// empty name; "[]" takes the rest of the text as its name.
std::vector<std::string> ExtrairDicionariosHistorico(const std::string& texto);
// The new placeholder takes the current one's values: the same dictionary type, or a text that takes any
// value. Names the dictionary lacks match only themselves.
bool CompativelHistoricoLctoCtb(const std::string& atual, const std::string& novo);

struct ConversaoHistoricoZeroLctoCtb {
    std::int64_t lidos = 0;
    std::int64_t atualizados = 0;
};
// Converts to history 0 the company's entries of a history other than 0 that `condicao` (on LCTOCTB, each
// part starting " and ", its values bound after the company's) selects: the full history text goes into
// the complement, the user and moment of the change are written. The texts are computed here, written with
// their keys into a temporary table by one prepared insert and applied by one change of the entry writer
// (a refusal raises naming the entry, with nothing applied). A text the complement
// cannot hold leaves its entry as it was and is passed to `ignorado`.
ConversaoHistoricoZeroLctoCtb
ConverterHistoricoZeroLctoCtb(fw::Sessao& sessao, fw::IProgresso& progresso, int empresa,
                              const std::string& condicao, const fw::Valores& valores,
                              const std::function<void(const std::string&)>& ignorado);

class TVornDPAlterarHistoricoLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPAlterarHistoricoLctoCtb(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    struct Empresa {
        int codigo;
        std::string nome;
    };
    std::vector<Empresa> Empresas();
    int NoEmpresa(const Empresa& empresa);
    void AlterarCodigo();
    void AlterarParaZero();
};

} // namespace vorn
