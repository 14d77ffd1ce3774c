#pragma once
// What a reconciliation history asks of a statement line before an entry of that history is taken as its
// match: the statement fields it compares (`CONCBANCDEF.CAMPOEXTRATO`: 1 date, 2 document number, 3 bank
// description) and, for the description, the company's bank-description rules of the account and history
// (`CONCBANCDEFCOMPL`). Read once per run.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

class ValidaHistCtbConc {
public:
    struct Historico {
        bool data = false;
        bool documento = false;
        bool descricao = false;
    };

    ValidaHistCtbConc(fw::Conexao& con, int empresa, std::int64_t conta);

    // The history's checks; null when the history is not configured for reconciliation.
    const Historico* Configuracao(int historico) const;
    // Whether the line's description meets one of the history's rules: equal to the rule's text ("Exata")
    // or holding it ("Parcial"), both trimmed, without accents and in lower case. No rule: not met.
    bool DescricaoConfere(int historico, std::string_view descricaoLinha) const;

    // Trimmed, without accents, lower case.
    static std::string Normalizar(std::string_view texto);

private:
    struct Regra {
        std::string descricao;
        bool parcial = false;
    };
    std::map<int, Historico> historicos_;
    std::map<int, std::vector<Regra>> regras_;
};

} // namespace vorn
