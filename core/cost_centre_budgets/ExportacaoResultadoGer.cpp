/*
 * Writes a growing dataset to numbered text files in parts, so that it need not hold the whole
 * result. The caller reports appended rows through Postados, which writes and empties the dataset
 * once it reaches the limit, and finishes with Concluir, which writes the rest. Below the limit no
 * folder is created, and Concluir returns an empty path and leaves the rows in the dataset.
 */
#include "core/cost_centre_budgets/ExportacaoResultadoGer.h"

#include "framework/base/Formato.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

#include <utility>

namespace vorn {

ExportacaoResultadoGer::ExportacaoResultadoGer(fw::TnClientDataSet& ds, std::int64_t limite,
                                               std::filesystem::path base, std::string prefixoPasta,
                                               std::string indice)
    : ds_(ds), limite_(limite), base_(std::move(base)), prefixo_(std::move(prefixoPasta)),
      indice_(std::move(indice)) {}

void ExportacaoResultadoGer::Postados(std::int64_t n) {
    linhas_ += n;
    if (ds_.RecordCount() < limite_) return;
    if (pasta_.empty()) {
        pasta_ = base_ / (prefixo_ + fw::FormatDateTime("yymmddhhnnsszzz", fw::DataHora::Agora()));
        std::filesystem::create_directories(pasta_);
    }
    GravarParte();
}

std::filesystem::path ExportacaoResultadoGer::Concluir() {
    if (pasta_.empty()) return {};
    GravarParte();
    return pasta_;
}

void ExportacaoResultadoGer::GravarParte() {
    // Avoids an empty last file when the final rows landed exactly on the limit.
    if (ds_.IsEmpty()) return;
    auto arquivo = pasta_ / fmt::format("exportacao_{:04}.txt", arquivos_.size() + 1);
    // The order is asked only for the write: kept while appending, it would be upkept on every row.
    if (!indice_.empty()) ds_.SetIndexName(indice_);
    fw::GravarTXT(ds_, arquivo);
    if (!indice_.empty()) ds_.SetIndexName("");
    arquivos_.push_back(std::move(arquivo));
    ds_.EmptyDataSet();
}

} // namespace vorn
