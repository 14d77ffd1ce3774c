#pragma once
// Keeps the marks of the two conference grids consistent when one changes: marking a reconciled line marks
// its entries, marking a reconciled entry marks its line and the line's other entries. The entries are
// indexed by row identifier and the marked rows are kept apart, so one click costs O(log n + k) for the k
// rows it touches, not a walk of the grid.

#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

class MarcacaoConferencia {
public:
    // The grids stay the caller's; call Reindexar after replacing or reordering their rows or changing an
    // identifier.
    MarcacaoConferencia(std::vector<LinhaExtratoConferencia>& linhas,
                        std::vector<LinhaLctoConferencia>& lctos);

    void Reindexar();

    // The line's mark changed (its `selecionado` already holds the new value).
    void ProcessarLinha(std::size_t linha);
    // The entry's mark changed.
    void ProcessarLcto(std::size_t lcto);

    // Marks or unmarks a row and keeps the sets of marked rows; no rule runs.
    void MarcarLinha(std::size_t linha, bool marcado);
    void MarcarLcto(std::size_t lcto, bool marcado);

    const std::set<std::size_t>& LinhasMarcadas() const { return linhasMarcadas_; }
    const std::set<std::size_t>& LctosMarcados() const { return lctosMarcados_; }
    // Some marked entry is not reconciled (optionally: with an identifier other than `exceto`).
    bool ExisteLctoAbertoMarcado(const std::string* exceto = nullptr) const;
    // The position of the line with this identifier, if listed.
    const std::size_t* LinhaDoId(const std::string& id) const;

private:
    void MarcarLctosDoId(const std::string& id);
    void DesmarcarLctosExceto(const std::string& id, bool somenteConciliados);

    std::vector<LinhaExtratoConferencia>& linhas_;
    std::vector<LinhaLctoConferencia>& lctos_;
    // Only looked up by identifier, never walked. The keys view the rows' own identifiers, which is why a
    // changed identifier asks for Reindexar. The entries of one identifier are chained in their order: the
    // first by the map, each next by its predecessor's place in proximoLctoDoId_ (kSemProximo at the end).
    static constexpr std::size_t kSemProximo = static_cast<std::size_t>(-1);
    std::unordered_map<std::string_view, std::size_t> primeiroLctoDoId_;
    std::vector<std::size_t> proximoLctoDoId_;
    std::unordered_map<std::string_view, std::size_t> linhaPorId_;
    std::set<std::size_t> linhasMarcadas_;
    std::set<std::size_t> lctosMarcados_;
};

} // namespace vorn
