#pragma once
// Writes a company's books of a period as the SINCO files: the chart (PLANO.TXT), the cost centres of the
// period's splits (CENTROCUSTO.TXT, only for a company that uses cost centres at the period's end), the
// entry sides with their cost-centre split (LANCA.TXT) and the analytic accounts' monthly balances from the
// balance engine (SALDO.TXT). Each file is one query walked once and streamed to disk; it only reads.

#include "core/audit_sped/LeiauteSINCO.h"

#include "framework/base/Data.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

struct ParametrosSINCO {
    int empresa = 0;
    // The establishments, as an interval text ("1;3..5").
    std::string estabs;
    fw::Data dataInicial;
    fw::Data dataFinal;
    bool incluirChave = false;
    FormaCodigoSINCO forma = FormaCodigoSINCO::ClassificacaoECodigo;
};

struct ArquivoGeradoSINCO {
    std::filesystem::path caminho;
    std::int64_t linhas = 0;
};

struct ResultadoSINCO {
    std::vector<ArquivoGeradoSINCO> arquivos;
    // Entries left out of LANCA.TXT, one line each: the files are incomplete.
    std::vector<std::string> erros;
};

// The names a run replaces; "HISTO.TXT" is no longer written but removed, so no stale file is left.
inline const std::vector<std::string> kNomesArquivosSINCO{"PLANO.TXT", "CENTROCUSTO.TXT", "LANCA.TXT",
                                                          "SALDO.TXT", "HISTO.TXT"};

// Removes the files of an earlier run from the folder; a missing file is no error.
void ApagarArquivosSINCO(const std::filesystem::path& pasta);

// Writes the files into the folder (which must exist) in the session's read transaction.
ResultadoSINCO GerarArquivosSINCO(fw::Sessao& sessao, const ParametrosSINCO& p,
                                  const std::filesystem::path& pasta);
// LANCA.TXT alone, as GerarArquivosSINCO writes it (the benchmark measures it apart).
ResultadoSINCO GerarLancamentosSINCO(fw::Sessao& sessao, const ParametrosSINCO& p,
                                     const std::filesystem::path& pasta);

} // namespace vorn
