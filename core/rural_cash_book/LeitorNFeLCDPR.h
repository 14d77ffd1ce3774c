#pragma once
// Reads one NF-e XML file (layout 4.00): the first `NFe` element at any depth and under any namespace (an
// `nfeProc` wrapper included), its access key, issue date as written with its offset, parties by CNPJ or
// CPF, products and total read with "." as the decimal separator. A file that is too large, not XML, carries
// a DOCTYPE, or lacks what an invoice needs is refused with a reason the user can read.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// One party of the invoice (issuer `emit` or recipient `dest`).
struct ParteNFe {
    std::string CPFCNPJ;
    std::string Nome;
    std::string Lgr;
    std::string Numero;
    std::string Bairro;
    std::string CodigoMunic;
    std::string NomeMunic;
    std::string UF;
    std::string CEP;
    std::string CodigoPais;
    std::string NomePais;
    std::string IE;
    // CPF (11 digits) rather than CNPJ.
    bool pessoaFisica = false;
};

struct NotaNFe {
    // The 44 digits of infNFe/@Id.
    std::string chaveAcesso;
    int tipoNF = 0;
    std::int64_t numero = 0;
    std::string naturezaOperacao;
    fw::Data dataEmissao;
    ParteNFe emitente;
    ParteNFe destinatario;
    std::string produtos;
    fw::Decimal valor;
    // What makes the invoice doubtful as a fiscal document (no authorisation, test environment): it is
    // read, and the user is told.
    std::vector<std::string> avisos;
};

// A refused file: what the user reads.
struct RecusaNFe {
    std::string motivo;
};

class LeitorNFeLCDPR {
public:
    // Files above this size are not read.
    static constexpr std::uintmax_t kTamanhoMaximo = 5u * 1024u * 1024u;

    static std::variant<NotaNFe, RecusaNFe> LerArquivo(const std::filesystem::path& arquivo);
    static std::variant<NotaNFe, RecusaNFe> LerTexto(std::string texto);
    // The refusal of a file over kTamanhoMaximo.
    static RecusaNFe RecusaTamanho() { return {"o arquivo é maior que 5 MB e não é uma NF-e."}; }
};

} // namespace vorn
