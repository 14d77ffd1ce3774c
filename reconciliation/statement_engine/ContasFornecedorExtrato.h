#pragma once
// The supplier accounts a card line's federal tax id names, shared by the line list (the counterpart shown)
// and entry generation (the counterpart posted), so that both read the same account.

#include <cstdint>
#include <map>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

struct ContaFornecedorExtrato {
    std::int64_t conta = 0;
    std::string descricao;
};

// A federal tax id as the suppliers' register and the card lines are compared: formatted, so that digits
// alone and the punctuated form meet; an id of zeros only stands for none (empty).
std::string InscricaoComparavelExtrato(const std::string& inscricao);

// The company's supplier accounts by their supplier's comparable federal tax id, the lowest account kept.
std::map<std::string, ContaFornecedorExtrato> CarregarContasFornecedorExtrato(fw::Conexao& con, int empresa);

} // namespace vorn
