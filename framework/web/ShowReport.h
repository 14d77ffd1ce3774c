#pragma once
// Printing a report by name. The report layouts live outside the system: a report here is the name, the
// name/value pairs the caller passes and the rows of the in-memory dataset named by the pair "pClientRefer",
// written as a page ("ReportFor" "1", the graphic mode) or as text ("ReportFor" "2", CSV) to a new file in
// the user's temporary folder.
//
//   ReferenciaRelatorio ref(sessao, ds);   // registered for as long as `ref` lives
//   ShowReport(sessao, "VornRRConferenciaLanc", {{"ReportFor", "1"}, ..., {"pClientRefer", ref.Texto()}});

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Sessao;
class TnClientDataSet;

// The datasets a session's reports may print, by number.
class ReferenciasRelatorio {
public:
    // A session service.
    explicit ReferenciasRelatorio(Sessao&) {}
    std::int64_t Registrar(TnClientDataSet& ds);
    void Remover(std::int64_t referencia) { datasets_.erase(referencia); }
    // nullptr for a number not registered (or no number).
    TnClientDataSet* Achar(std::string_view referencia) const;
    // Numbers the session's report files.
    std::uint64_t ProximoArquivo() { return ++arquivos_; }

private:
    std::int64_t proxima_ = 1;
    std::uint64_t arquivos_ = 0;
    std::map<std::int64_t, TnClientDataSet*> datasets_;
};

// Registers a dataset for the reports of the session while it lives.
class ReferenciaRelatorio {
public:
    ReferenciaRelatorio(Sessao& sessao, TnClientDataSet& ds);
    ~ReferenciaRelatorio();
    ReferenciaRelatorio(const ReferenciaRelatorio&) = delete;
    ReferenciaRelatorio& operator=(const ReferenciaRelatorio&) = delete;
    std::string Texto() const { return std::to_string(referencia_); }

private:
    Sessao& sessao_;
    std::int64_t referencia_;
};

using ParesRelatorio = std::vector<std::pair<std::string, std::string>>;

// Writes the report and answers its file. Raises ENError for a "pClientRefer" that names no dataset.
std::filesystem::path ShowReport(Sessao& sessao, std::string_view nome, const ParesRelatorio& pares);

} // namespace fw
