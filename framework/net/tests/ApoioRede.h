#pragma once
// Shared by the net tests: reading a file whole and the failure file an EHttp names.

#include "framework/net/ErrosHttp.h"
#include "tests/support/PastaTemporaria.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fw::teste {

// The text of the failure file the error names (which must exist); removed after reading.
inline std::string LerArquivoFalha(const EHttp& e) {
    const auto arquivo = e.ArquivoResposta();
    EXPECT_FALSE(arquivo.empty()) << e.what();
    // Named as the user may see it: the file's name, never the server's path.
    EXPECT_NE(std::string(e.what()).find(arquivo.filename().string()), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find(arquivo.parent_path().string()), std::string::npos) << e.what();
    EXPECT_TRUE(std::filesystem::is_regular_file(arquivo)) << arquivo;
    auto texto = PastaTemporaria::Ler(arquivo);
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
    return texto;
}

} // namespace fw::teste
