#pragma once
// "Alterar Histórico dos Lançamentos Contábeis": for each chosen company, replaces one history code by
// another in the entries of a period, or converts the entries to history 0 with their full history text
// moved into the complement. One transaction for the run and a savepoint per company: a company that fails
// rolls back alone and the next one runs. Each company's work is one statement over its entries (the
// history-zero texts, computed here, go with their keys into a temporary table applied by one update).
// Other modules' entries stay unless the user may change them.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// The placeholder names of a history text, in order: "[A] x [B]" gives A, B. An unclosed "[" gives an
// empty name; "[]" takes the rest of the text as its name.
std::vector<std::string> ExtrairDicionariosHistorico(const std::string& texto);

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
    std::int64_t ConverterEmpresa(int empresa, int no, std::int64_t& lidos);
};

} // namespace vorn
