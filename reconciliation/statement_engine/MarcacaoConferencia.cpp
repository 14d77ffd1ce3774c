/*
 * Keeps the ticks of the two conference grids consistent: ticking one side of a reconciled group
 * brings in the other, while open lines and entries can be ticked together for a manual match. A
 * tick is held both in the row and in a set of marked positions, and the two must change together.
 * The caller sets the row's tick first and then has it processed, which adjusts the other ticks
 * from there.
 */
#include "reconciliation/statement_engine/MarcacaoConferencia.h"

#include <iterator>
#include <utility>

namespace vorn {

// The grids' vectors are held by reference and must outlive this object. Everything is indexed by
// position, so rows added, removed, reordered or given another identifier call for `Reindexar`.
MarcacaoConferencia::MarcacaoConferencia(std::vector<LinhaExtratoConferencia>& linhas,
                                         std::vector<LinhaLctoConferencia>& lctos)
    : linhas_(linhas), lctos_(lctos) {
    Reindexar();
}

void MarcacaoConferencia::Reindexar() {
    primeiroLctoDoId_.clear();
    linhaPorId_.clear();
    linhasMarcadas_.clear();
    lctosMarcados_.clear();
    primeiroLctoDoId_.reserve(lctos_.size());
    linhaPorId_.reserve(linhas_.size());
    proximoLctoDoId_.assign(lctos_.size(), kSemProximo);
    // From the last, so that each identifier's chain runs in the entries' order.
    for (std::size_t i = lctos_.size(); i-- > 0;) {
        const auto [it, novo] = primeiroLctoDoId_.try_emplace(lctos_[i].id, i);
        // The newer, lower position becomes the head and points to the former one. For identifiers
        // A, B, A the chain of A starts at 0, goes on to 2 and ends there.
        if (!novo) proximoLctoDoId_[i] = std::exchange(it->second, i);
        if (lctos_[i].selecionado == 1) lctosMarcados_.insert(i);
    }
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        // If an identifier repeats, the first line keeps it.
        linhaPorId_.emplace(linhas_[i].id, i);
        if (linhas_[i].selecionado == 1) linhasMarcadas_.insert(i);
    }
}

void MarcacaoConferencia::MarcarLinha(std::size_t linha, bool marcado) {
    linhas_.at(linha).selecionado = marcado ? 1 : 0;
    if (marcado)
        linhasMarcadas_.insert(linha);
    else
        linhasMarcadas_.erase(linha);
}

void MarcacaoConferencia::MarcarLcto(std::size_t lcto, bool marcado) {
    lctos_.at(lcto).selecionado = marcado ? 1 : 0;
    if (marcado)
        lctosMarcados_.insert(lcto);
    else
        lctosMarcados_.erase(lcto);
}

// Entries with the identifier `exceto` are not counted; null counts them all.
bool MarcacaoConferencia::ExisteLctoAbertoMarcado(const std::string* exceto) const {
    for (const auto i : lctosMarcados_)
        if (lctos_[i].conciliado != 1 && (!exceto || lctos_[i].id != *exceto)) return true;
    return false;
}

// The pointer is valid until the next `Reindexar`; null means no line has the identifier.
const std::size_t* MarcacaoConferencia::LinhaDoId(const std::string& id) const {
    const auto it = linhaPorId_.find(id);
    return it == linhaPorId_.end() ? nullptr : &it->second;
}

void MarcacaoConferencia::MarcarLctosDoId(const std::string& id) {
    const auto it = primeiroLctoDoId_.find(id);
    if (it == primeiroLctoDoId_.end()) return;
    for (auto i = it->second; i != kSemProximo; i = proximoLctoDoId_[i])
        MarcarLcto(i, true);
}

void MarcacaoConferencia::DesmarcarLctosExceto(const std::string& id, bool somenteConciliados) {
    for (auto it = lctosMarcados_.begin(); it != lctosMarcados_.end();) {
        // The iterator moves on first, because unticking erases the current position from the set
        // being walked.
        const auto i = *it++;
        if (lctos_[i].id == id) continue;
        if (!somenteConciliados || lctos_[i].conciliado == 1) MarcarLcto(i, false);
    }
}

void MarcacaoConferencia::ProcessarLinha(std::size_t linha) {
    // A ticked reconciled line always replaces the entries' ticks with those of its own group.
    // Otherwise they are cleared only when no open entry is among them.
    const auto& l = linhas_.at(linha);
    const bool marcada = l.selecionado == 1;
    const bool conciliada = l.conciliado == 1;
    // An open line marked beside open entries is a manual match being put together: its entries stay.
    if (!((!marcada || !conciliada) && ExisteLctoAbertoMarcado()))
        while (!lctosMarcados_.empty())
            MarcarLcto(*lctosMarcados_.begin(), false);
    if (marcada && conciliada) MarcarLctosDoId(l.id);
}

void MarcacaoConferencia::ProcessarLcto(std::size_t lcto) {
    const auto e = lctos_.at(lcto);
    const bool marcado = e.selecionado == 1;
    const bool conciliado = e.conciliado == 1;
    // While an open entry of another identifier is ticked, the lines stay as they are. Otherwise a
    // reconciled entry unticks all lines, and a ticked open one only the reconciled lines, leaving
    // open lines to be matched with it.
    if ((conciliado || marcado) && !ExisteLctoAbertoMarcado(&e.id)) {
        for (auto it = linhasMarcadas_.begin(); it != linhasMarcadas_.end();) {
            const auto i = *it++;
            if (linhas_[i].conciliado == 1 || conciliado) MarcarLinha(i, false);
        }
    }
    if (!marcado) return;
    // Other open entries stay ticked, so several can be gathered for one match.
    if (!conciliado) {
        DesmarcarLctosExceto(e.id, true);
        return;
    }
    // A reconciled entry stands for its whole group: if entries 3 and 5 share a line's identifier,
    // ticking 5 also ticks 3 and the line, and unticks every other entry.
    DesmarcarLctosExceto(e.id, false);
    if (const auto* l = LinhaDoId(e.id)) MarcarLinha(*l, true);
    MarcarLctosDoId(e.id);
}

} // namespace vorn
