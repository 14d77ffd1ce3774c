#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace vorn {
namespace {

std::optional<std::size_t> PosicaoCampoLotesSaldoCtb(fw::TnClientDataSet& ds, std::string_view nome) {
    std::size_t i = 0;
    for (const auto& f : ds.Fields()) {
        if (fw::MesmoTexto(f.Nome(), nome)) return i;
        ++i;
    }
    return std::nullopt;
}

// The first and last key of the new entries of each company in the module's change log.
std::map<int, std::pair<std::int64_t, std::int64_t>> FaixasLotesSaldoCtb(fw::TnDMClientDataSet& modulo) {
    std::map<int, std::pair<std::int64_t, std::int64_t>> faixas;
    auto& ds = modulo.CDS();
    const auto empresa = PosicaoCampoLotesSaldoCtb(ds, "CODIGOEMPRESA");
    const auto chave = PosicaoCampoLotesSaldoCtb(ds, "CHAVELCTOCTB");
    if (!empresa || !chave) return faixas;
    for (const auto& a : ds.Delta()) {
        if (a.tipo != fw::Alteracao::Tipo::Inserido) continue;
        const auto& e = a.novos[*empresa];
        const auto& k = a.novos[*chave];
        if (e.IsNull() || k.IsNull()) continue;
        const auto valor = k.AsInt64();
        auto [it, novo] = faixas.try_emplace(static_cast<int>(e.AsInt64()), valor, valor);
        if (!novo) {
            it->second.first = std::min(it->second.first, valor);
            it->second.second = std::max(it->second.second, valor);
        }
    }
    return faixas;
}

} // namespace

void LotesSaldoCtbGravacao::AntesSalvar(fw::TnDMClientDataSet& modulo) {
    const auto* reserva = modulo.Reserva();
    if (!reserva) return;
    auto& con = modulo.GetSessao().GetConexao();
    for (const auto& [empresa, faixa] : FaixasLotesSaldoCtb(modulo)) {
        const auto [de, ate] = faixa;
        if (!reserva->FaixaPropria(NomeSequenciaLctoCtb(empresa), de, ate)) continue;
        // An entry already there (its key given, not drawn) would be counted twice by the grouped write.
        if (con.ExecuteQuery("SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB BETWEEN "
                             ":pInicio AND :pFim LIMIT 1",
                             {empresa, static_cast<long long>(de), static_cast<long long>(ate)})
                ->RecordCount() > 0)
            continue;
        abertos_.push_back(std::make_unique<LoteSaldoCtb>(con, empresa, de, ate));
    }
}

void LotesSaldoCtbGravacao::DepoisSalvar(fw::TnDMClientDataSet&) {
    // Each holds a savepoint inside the one opened before it.
    while (!abertos_.empty()) {
        abertos_.back()->Concluir();
        abertos_.pop_back();
    }
}

void LotesSaldoCtbGravacao::Desfazer() noexcept {
    while (!abertos_.empty())
        abertos_.pop_back();
}

} // namespace vorn
