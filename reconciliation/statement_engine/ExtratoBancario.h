#pragma once
// One bank statement as every file format reads it, before anything is stored: the account it names, its
// period and balances, and its lines with their signed amounts (positive: money in).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The file types, numbered as the reader's parameter "pTipoArquivo" offers them.
enum class TipoArquivoExtrato : int {
    Ofc = 1,
    Ofx = 2,
    Sicredi240 = 3,
    Banrisul240 = 4,
    Bradesco240 = 5,
    Besc240 = 6,
    Bradesco200 = 7,
    Itau200 = 8,
    Itau240 = 9,
    Hsbc240 = 10,
    Cef240 = 11,
};

struct LinhaExtrato {
    fw::Data data;
    fw::Decimal valor;         // signed
    std::string identificador; // FITID
    std::string documento;     // CHKNUM / CHECKNUM, as stored
    std::string descricao;     // MEMO
    std::string nome;          // NAME
    std::string tipo;          // TRNTYPE
    int categoria = 0;         // CATLAN
};

struct ExtratoBancario {
    TipoArquivoExtrato tipo = TipoArquivoExtrato::Ofx;
    std::string banco;   // digits only
    std::string agencia; // digits only
    std::string conta;   // digits only, as the file writes it
    std::string digitoConta;
    std::string cnpj;
    fw::Data inicio;    // DTSTART, or the CNAB header's balance date
    fw::Data fim;       // DTEND, or the CNAB trailer's date
    fw::Data dataSaldo; // DTASOF of the closing balance
    std::optional<fw::Decimal> saldoInicial;
    std::optional<fw::Decimal> saldoFinal;
    std::vector<LinhaExtrato> linhas;
    // Detail lines the layout leaves out (Itaú: segment E of a nature other than "DPV"), by the nature the
    // file writes: the import tells how many it did not read.
    std::map<std::string, std::size_t> passadas;
};

} // namespace vorn
