#pragma once
// The fiscal entries of an IFRS company with the corporate entry each is related to (RELACLCTOCTBIFRS), read
// by a filter, and the grid's marked rows written back.

#include <cstdint>
#include <string>

namespace fw {
class Conexao;
class IProgresso;
class TnClientDataSet;
} // namespace fw

namespace vorn {

// The panel's filter texts, trimmed; an empty text filters nothing. Selections are interval texts ("1;3..7").
struct TFiltroLancamentos {
    int pCodigoEmpresa = 0;
    std::string pDataInicial;
    std::string pDataFinal;
    std::string pContaCtb;
    std::string pCodigoEstab;
    std::string pValorMin;
    std::string pValorMax;
    std::string pChaveInicial;
    std::string pChaveFinal;
    std::string pTransCtbInicial;
    std::string pTransCtbFinal;
    std::string pNumDocumento;
    std::string pCodigoHistCtb;
    std::string pComplementoHist;
    std::string pCodigoOrigLctoCtb;
    std::string pCodigoLoteCtb;
    std::string pCodigoUsuario;
    std::string pCodigoLctoPadrao;
};

// The grid row's operation (the hidden Operacao column).
enum class TTipoOperacao : int { toNenhuma = 0, toInserir = 1, toAtualizar = 2, toDeletar = 3 };

class TVornRepositorioRelacLctoCtbIFRS {
public:
    // Appends a row per fiscal ("LF") entry of the company matching the filter, its corporate key also in
    // "ChaveLctoCtbSocietarioClone" (0 for none) when the dataset has that field. Raises ENError on a value
    // the filter cannot read.
    static void PopularLancamentos(fw::Conexao& con, const TFiltroLancamentos& filtro,
                                   fw::TnClientDataSet& ds);
    // Writes the rows marked 1, 2 or 3, inside the caller's transaction. A corporate key that is not an "LS"
    // entry of the row's company raises ENError naming it.
    static void SalvarAlteracoes(fw::Conexao& con, fw::TnClientDataSet& ds,
                                 fw::IProgresso* progresso = nullptr);
};

} // namespace vorn
