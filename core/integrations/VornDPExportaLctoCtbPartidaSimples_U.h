#pragma once
// The single-entry fixed-width entry file: one record per side of an entry (its account's classification,
// "D" or "C" and the entry's value), written by the entry export's fixed layout.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

class TVornDPExportaLctoCtbPartidaSimples {
public:
    // Entries written per part of the file; `porPagina` runs between parts.
    static constexpr int kLctosPorPagina = 5000;
    // The history text is cut to this many characters, in a field one wider.
    static constexpr std::size_t kMaxHistCompl = 120;

    std::filesystem::path FArquivoDestino;
    // Conditions after "WHERE L.CODIGOEMPRESA = :pEmpresa", every value bound in FValoresFiltro.
    std::string FFiltroLctoCtb;
    std::vector<fw::Variant> FValoresFiltro;
    int FCodigoEmpresa = 0;
    std::string FCodEmpresaDest;
    bool FIncluirChaveLcto = false;
    bool FManterCodHistCtb = true;

    // Writes the file; answers the number of records. Raises ENError naming the entry whose value does not
    // fit its field (the file is then left as it was).
    std::int64_t Executar(fw::Conexao& con, const std::function<void()>& porPagina = {});

    // One record of the layout, without its line end.
    std::string MontarRegistro(const std::string& empresa, std::int64_t chave, const fw::Data& data,
                               const std::string& classificacao, char tipo, const std::string& codigoHist,
                               const std::string& histCompl, const fw::Decimal& valor) const;
};

} // namespace vorn
