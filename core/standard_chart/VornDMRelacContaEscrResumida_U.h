#pragma once
// Periods in which a company establishment keeps accounts of its journal in summarised form, with the
// associated auxiliary book and the SHA-1 of the book's file. The accounts of a period are the detail page
// "Contas Contábeis".

#include "framework/dm/TnDMClientDataSet.h"

#include <filesystem>
#include <string>

namespace vorn {

// The SHA-1 of a file as 40 upper-case hex digits; ENError "Ocorreu um erro ao ler o arquivo!" when it
// cannot be read.
std::string GerarCodigoHashArquivo(const std::filesystem::path& arquivo);

class TVornDMRelacContaEscrResumida : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The hash button: lets the user choose the book's file and stores its hash in the current period.
    // Nothing happens when no file is chosen.
    void GerarCodigoHash();
    // Stores the hash of `arquivo` in the current period, putting it into edit mode when needed; the field
    // stays as it was when the file cannot be read.
    void GravarCodigoHash(const std::filesystem::path& arquivo);

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
