/*
 * Keeps the open bulk writes as a stack: Abrir pushes at the back, and both Concluir and Desfazer
 * work from the back, so nested savepoints end innermost first.
 */
#include "entries/managerial_balances/LotesSaldoCtbAbertos.h"

#include <algorithm>

namespace vorn {

bool LoteSaldoCtbAbertoEntreLotes(fw::Conexao& con) {
    return con.GetDialeto() == fw::Dialeto::PostgreSQL;
}

LotesSaldoCtbAbertos::~LotesSaldoCtbAbertos() {
    Desfazer();
}

void LotesSaldoCtbAbertos::Abrir(fw::Conexao& con, int codigoEmpresa, std::int64_t primeiraChave,
                                 std::int64_t ultimaChave) {
    abertos_.push_back(std::make_unique<LoteSaldoCtb>(con, codigoEmpresa, primeiraChave, ultimaChave));
}

LoteSaldoCtb* LotesSaldoCtbAbertos::DaEmpresa(int codigoEmpresa) {
    const auto it = std::ranges::find_if(
        abertos_, [codigoEmpresa](const auto& l) { return l->Empresa() == codigoEmpresa; });
    return it == abertos_.end() ? nullptr : it->get();
}

void LotesSaldoCtbAbertos::Concluir() {
    while (!abertos_.empty()) {
        // Popped only after its Concluir returns: if that throws, this write and those opened
        // before it stay in abertos_ for Desfazer to drop.
        abertos_.back()->Concluir();
        abertos_.pop_back();
    }
}

void LotesSaldoCtbAbertos::Desfazer() noexcept {
    while (!abertos_.empty())
        abertos_.pop_back();
}

} // namespace vorn
