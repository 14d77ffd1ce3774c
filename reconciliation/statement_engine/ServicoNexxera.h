#pragma once
// The bank-file (VAN) service's files: a period's files still in the mailbox are listed, each one fetched,
// stored in EXTRATOBANCARIOARQUIVO with its company, establishment, bank, agency, account and generation
// date (each in its own transaction), and its downloaded copy deleted once stored. A file whose name does
// not carry the five parts, whose company is unknown or not the user's, or that cannot be fetched or stored
// is one error line and is passed over. The upload sends one file whose name carries the five parts.

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/ArquivoExtratoVan.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

class TVornApiRestNexxera;

class TnServicoNexxera {
public:
    TnServicoNexxera(fw::Sessao& sessao, TVornApiRestNexxera& api) : sessao_(sessao), api_(api) {}

    std::vector<TVornFileExtrato> DownloadAllFiles(fw::Data inicial, fw::Data final);
    const std::vector<std::string>& ErrorList() const { return erros_; }

    // Raises ENError with the name rule when the name does not carry the five parts; nothing is sent then.
    void UploadArquivo(const std::filesystem::path& arquivo);

private:
    std::vector<TVornFileExtrato> Arquivos(const std::string& json);
    bool LocalizarEmpresa(TVornFileExtrato& arquivo);
    void Baixar(const TVornFileExtrato& arquivo);

    fw::Sessao& sessao_;
    TVornApiRestNexxera& api_;
    std::vector<std::string> erros_;
};

} // namespace vorn
