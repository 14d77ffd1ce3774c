#pragma once
// Copies chosen items of another notes index of the company, with their related accounts, into an index:
// asks for the source index, then for the items (by their SEQINDICE), and copies them in one transaction
// keeping their SEQINDICE. The caller makes sure the target index has no item yet.

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

class TDuplicadorNotaExplicaIndiceDet {
public:
    explicit TDuplicadorNotaExplicaIndiceDet(fw::Conexao& con);

    // Nothing is copied when either question is given up or no item is chosen.
    void DuplicarNotasParaIndice(std::int64_t codigoEmpresa, std::int64_t novoIndice);

    // The items of an index as the choice lists them: "Sequencia n   Nota Geral: 'c - d' =n".
    std::vector<std::string> ItensDoIndice(std::int64_t codigoEmpresa, std::int64_t indice);

private:
    // -1 when given up or not a number.
    std::int64_t PerguntarIndiceOrigem(std::int64_t novoIndice);
    std::string PerguntarItens(const std::vector<std::string>& itens);
    void Copiar(std::int64_t codigoEmpresa, std::int64_t origem, std::int64_t destino,
                const std::string& escolhidos);

    fw::Conexao& con_;
};

} // namespace vorn
