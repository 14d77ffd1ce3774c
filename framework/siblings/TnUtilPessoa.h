#pragma once
// The person register service: find a person by tax id, insert or update one.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// One person as the register keeps it. Empty texts and unset numbers are stored as null.
struct DadosPessoa {
    std::string nome;
    int tipoInscr = 0; // 1 CPF, 2 CNPJ
    // With or without punctuation; stored formatted.
    std::string inscrFederal;
    std::string logradouro; // street type ("Rua", "Avenida")
    std::string endereco;
    std::optional<int> numero;
    std::string complemento;
    std::string bairro;
    std::string cep;
    std::string siglaEstado;
    std::optional<int> codigoMunic;
    std::optional<int> dddFone;
    std::optional<std::int64_t> numeroFone;
    std::string inscrEstad;
    std::string inscrMunic;
    std::string codigoAtivFederal;
    std::string email;
    std::string paginaInternet;
    std::string suframa;
    std::optional<int> sequencia;
    std::string produtRural;
    std::string inscrProd;
    std::optional<int> formaDuplicataParcela;
};

class TnUtilPessoa {
public:
    explicit TnUtilPessoa(Conexao& con) : con_(con) {}

    // The lowest person code whose tax id has the same digits, written with or without punctuation; none for
    // a text without digits.
    std::optional<std::int64_t> EncontrarPessoaPorInscrFed(std::string_view inscricao) const;
    // Updates the person with the same tax id, or inserts one with the next free code; answers its code.
    // A person without a tax id is always inserted. Raises ENError when the name is empty.
    std::int64_t AlterarInserirPessoa(const DadosPessoa& dados);

private:
    Conexao& con_;
};

} // namespace fw
