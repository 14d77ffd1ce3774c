#pragma once
// Pairing of the open sides of customer and supplier accounts: per account, sides carrying the same document
// number (read from the history complement) form a group; whenever a side whose history is configured for
// the account's kind brings the group's debits and credits level, every side of the group so far is
// reconciled. Sums are exact decimals and document numbers are compared as digit texts, so no two numbers
// merge however long they are.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The digits of the n-th "|"-separated field of a complement (1-based), dates written with dots removed
// first; "0" when the field holds no digit or does not exist.
std::string PegarCampoComplemento(std::string_view complemento, int posicao);

// One open side of an entry on a customer or supplier account.
struct LadoAbertoClienteFornec {
    std::int64_t conta = 0;
    std::int64_t chave = 0;
    char origem = 'D'; // 'D' the account is debited, 'C' credited
    fw::Decimal valor;
    std::int64_t historico = 0;
    fw::Data data;
    std::string complemento;
    int tipoConta = 0; // 1 customer, 2 supplier, 0 neither
    // For the statement of what stays open.
    std::string descricaoHistorico;
    std::string classificacao;
    std::string descricaoConta;
};

// The history codes that carry a document number: position of the number in the complement, per history
// and kind (1 customer, 2 supplier).
class ConfigHistComplClienteFornec {
public:
    void Adicionar(std::int64_t historico, int tipo, int posicao);
    // Whether a side of this history may close a group of an account of this kind.
    bool Configurado(std::int64_t historico, int tipo) const;
    // The position to read the document from: the account kind's row, else the history's other row; 0 when
    // the history is not configured.
    int Posicao(std::int64_t historico, int tipo) const;

private:
    std::map<std::pair<std::int64_t, int>, int> posicoes_;
};

// The key of a side's group as shown: its document number, or its entry key when it has none.
std::string ChaveGrupoClienteFornec(const LadoAbertoClienteFornec& lado,
                                    const ConfigHistComplClienteFornec& config);

// Indexes (into `lados`) of the sides that close, in no particular order.
std::vector<std::size_t> LadosConciliadosClienteFornec(const std::vector<LadoAbertoClienteFornec>& lados,
                                                       const ConfigHistComplClienteFornec& config);

} // namespace vorn
