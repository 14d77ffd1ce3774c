#pragma once
// The entry module a posting run appends its entries to: import mode, no managerial or activity lines of its
// own, nothing loaded and no selection, changes applied by the run.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace fw {
class Sessao;
}

namespace vorn {

// The entry module's instance under `tag` (the class PegarNomeClasseLctoCtb(true) names), set up to append.
fw::TnDMClientDataSet& PrepararModuloLctoParaLancar(std::string_view classe, std::string_view tag);

// The entry module of a run that makes entries from statement lines, under its tag, set up to append and
// destroyed at the end whatever happens. The cost-centre split is the module's own, written with each entry;
// a line without a counterpart makes an entry with the statement's account alone, which the import's day
// totals then let pass for this instance only.
class ModuloLctoConciliacaoBancaria {
public:
    ModuloLctoConciliacaoBancaria(fw::Sessao& sessao, std::string tag);
    ~ModuloLctoConciliacaoBancaria();
    ModuloLctoConciliacaoBancaria(const ModuloLctoConciliacaoBancaria&) = delete;
    ModuloLctoConciliacaoBancaria& operator=(const ModuloLctoConciliacaoBancaria&) = delete;

    fw::TnDMClientDataSet& Modulo() { return *modulo_; }
    // Writes the appended entries. A key another session took meanwhile is drawn again from the company's
    // sequence, which the entry's cost-centre lines then carry; answers (company, appended key) to the key
    // stored for each entry so repaired.
    std::map<std::pair<int, std::int64_t>, std::int64_t> Gravar();
    // The same for many sources' entries at once: without a savepoint per entry when none fails (on
    // PostgreSQL each would be a subtransaction); should one fail, applied again as Gravar applies.
    std::map<std::pair<int, std::int64_t>, std::int64_t> GravarSemSavepointPorLinha();

private:
    void Liberar();

    fw::Sessao& sessao_;
    std::string classe_;
    std::string tag_;
    fw::TnDMClientDataSet* modulo_ = nullptr;
};

} // namespace vorn
