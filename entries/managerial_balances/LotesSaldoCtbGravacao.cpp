#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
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
    fw::Alteracao a;
    ds.LerAlteracoes(fw::AlteracoesLidas::SemExclusoes, {*empresa, *chave}, a, [&] {
        const auto& e = a.novos[*empresa];
        const auto& k = a.novos[*chave];
        if (a.tipo != fw::Alteracao::Tipo::Inserido || e.IsNull() || k.IsNull()) return true;
        const auto valor = k.AsInt64();
        auto [it, novo] = faixas.try_emplace(static_cast<int>(e.AsInt64()), valor, valor);
        if (!novo) {
            it->second.first = std::min(it->second.first, valor);
            it->second.second = std::max(it->second.second, valor);
        }
        return true;
    });
    return faixas;
}

} // namespace

void LotesSaldoCtbGravacao::AntesSalvar(fw::TnDMClientDataSet& modulo) {
    const auto* reserva = modulo.Reserva();
    if (!reserva) return;
    auto& con = modulo.GetSessao().GetConexao();
    const auto faixas = FaixasLotesSaldoCtb(modulo);
    if (!EstenderAbertos(modulo, faixas)) abertos_.Concluir();
    for (const auto& [empresa, faixa] : faixas) {
        const auto [de, ate] = faixa;
        if (abertos_.DaEmpresa(empresa) || !reserva->FaixaPropria(NomeSequenciaLctoCtb(empresa), de, ate) ||
            !SemLctoNaFaixaSaldoCtb(con, empresa, de, ate))
            continue;
        abertos_.Abrir(con, empresa, de, ate);
    }
}

// The chunk's keys of each company with an open bulk write must follow that write's keys, all drawn by the
// reserve with no entry on them; then every such write takes them, else none does.
bool LotesSaldoCtbGravacao::EstenderAbertos(
    fw::TnDMClientDataSet& modulo, const std::map<int, std::pair<std::int64_t, std::int64_t>>& faixas) {
    const auto* reserva = modulo.Reserva();
    auto& con = modulo.GetSessao().GetConexao();
    std::vector<std::pair<LoteSaldoCtb*, std::int64_t>> extensoes;
    for (const auto& lote : abertos_.Todos()) {
        const auto faixa = faixas.find(lote->Empresa());
        if (faixa == faixas.end()) continue;
        const auto [de, ate] = faixa->second;
        if (de <= lote->UltimaChave() ||
            !reserva->FaixaPropria(NomeSequenciaLctoCtb(lote->Empresa()), lote->PrimeiraChave(), ate) ||
            !SemLctoNaFaixaSaldoCtb(con, lote->Empresa(), lote->UltimaChave() + 1, ate))
            return false;
        extensoes.emplace_back(lote.get(), ate);
    }
    for (const auto& [lote, ate] : extensoes)
        lote->Estender(ate);
    return true;
}

// The open bulk writes take the next chunks whose keys follow on (EstenderAbertos).
void LotesSaldoCtbGravacao::DepoisSalvar(fw::TnDMClientDataSet&) {}

void LotesSaldoCtbGravacao::Concluir(fw::TnDMClientDataSet&) {
    abertos_.Concluir();
}

void LotesSaldoCtbGravacao::Desfazer() noexcept {
    abertos_.Desfazer();
}

} // namespace vorn
