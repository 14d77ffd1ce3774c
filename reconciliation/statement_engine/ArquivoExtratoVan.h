#pragma once
// A file of the bank-file (VAN) service, known by its name "CNPJ_BANCO_AGENCIA_CONTA_DDMMYYYY...": the
// company's tax id, bank, agency, account and the generation date.

#include "framework/base/Data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct TVornFileExtrato {
    std::string FileName;
    std::string CNPJ;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    int Banco = 0;   // 0 when not a number
    int Agencia = 0; // 0 when not a number
    std::int64_t Conta = 0;
    fw::Data DataGerArq;
};

// Nothing unless the name has exactly five "_"-separated parts and the fifth starts with a valid
// DDMMYYYY date. A name with a folder part is refused as well.
std::optional<TVornFileExtrato> LerNomeArquivoVan(std::string_view nome);

} // namespace vorn
