#pragma once
// Export of a company's journal entries to the integration layout (comma-separated, double entry, the
// cost-centre split as "XX;" lines), which the integration file import reads back.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

class TVornDPExportaLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPExportaLctoCtb(fw::Sessao& sessao);

    // Entries written to the file at a time: the rows are streamed, so memory stays flat.
    static constexpr int kLctosPorPagina = 5000;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    // The WHERE conditions after the company's, every value bound into `valores`.
    std::string MontarFiltro(std::vector<fw::Variant>& valores);
    std::filesystem::path ArquivoDestino();
    void GerarLayoutVariavel(const std::filesystem::path& arquivo);
    // In a web job the file is one of the job's downloads.
    void OferecerArquivo(const std::filesystem::path& arquivo);

    int FLayout = 0;
    int FCodigoEmpresa = 0;
    fw::Data FDataIni, FDataFim;
    std::int64_t FChaveInicial = 0, FChaveFinal = 0;
    std::string FCodigoEstabDes;
    std::string FCodEmpresaDest;
    bool FManterCodigoHistCtb = true;
    bool FGerarLctoGer = true;
    bool FIncluirChaveLcto = false;
    std::filesystem::path FArquivoDestino;
};

} // namespace vorn
