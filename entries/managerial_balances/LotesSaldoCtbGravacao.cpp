#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The conditions of a WHEN joined by AND outside parentheses and quotes; none when an OR joins them there.
std::vector<std::string_view> CondicoesLotesSaldoCtb(std::string_view quando) {
    std::vector<std::string_view> partes;
    int nivel = 0;
    bool aspas = false;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < quando.size(); ++i) {
        const char c = quando[i];
        if (c == '\'') aspas = !aspas;
        if (aspas) continue;
        nivel += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (nivel != 0) continue;
        if (quando.substr(i, 4) == " OR ") return {};
        if (quando.substr(i, 5) == " AND ") {
            partes.push_back(quando.substr(inicio, i - inicio));
            inicio = i + 5;
        }
    }
    partes.push_back(quando.substr(inicio));
    return partes;
}

// Whether the insert trigger's WHEN has the bulk write's probe as one of the conditions it requires.
bool DeixaOLoteLotesSaldoCtb(const std::string& sql) {
    const auto quando = sql.find(" WHEN ");
    const auto corpo = sql.rfind("BEGIN");
    if (quando == std::string::npos || corpo == std::string::npos || corpo < quando) return false;
    auto texto = std::string_view(sql).substr(quando + 6, corpo - quando - 6);
    while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back())))
        texto.remove_suffix(1);
    const auto condicoes = CondicoesLotesSaldoCtb(texto);
    // The triggers' probe as their generator writes it, upper-cased as the schema's text is read.
    const auto sonda = fw::MaiusculaASCII("NOT " + NoLoteAbertoSaldoCtb("NEW"));
    return std::ranges::find(condicoes, sonda) != condicoes.end();
}

} // namespace

bool InsercoesDeixamOLoteSaldoCtb(fw::Conexao& con) {
    if (con.GetDialeto() != fw::Dialeto::SQLite) return false;
    auto rs =
        con.ExecuteQuery("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND upper(tbl_name) = "
                         "'LCTOCTB' UNION ALL SELECT sql FROM sqlite_temp_master WHERE type = 'trigger' "
                         "AND upper(tbl_name) = 'LCTOCTB'");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto sql = fw::MaiusculaASCII(rs->Valor(i, 0).AsString());
        // The events come before the table's name: "... AFTER INSERT ON LCTOCTB ...".
        const auto tabela = sql.find(" ON ");
        if (tabela == std::string::npos) return false;
        if (sql.substr(0, tabela).find("INSERT") != std::string::npos && !DeixaOLoteLotesSaldoCtb(sql))
            return false;
    }
    return true;
}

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
    DispensarGatilhos(modulo);
}

// Every insert trigger of the entries leaves out a row whose key lies in an open bulk write's range (its
// SALDOCTBLOTE row): the provider writes such rows with the triggers off, which is the same and spares SQLite
// the trigger program. Asked of the open writes as they stand when the row is written.
void LotesSaldoCtbGravacao::DispensarGatilhos(fw::TnDMClientDataSet& modulo) {
    auto& ds = modulo.CDS();
    const auto empresa = PosicaoCampoLotesSaldoCtb(ds, "CODIGOEMPRESA");
    const auto chave = PosicaoCampoLotesSaldoCtb(ds, "CHAVELCTOCTB");
    auto& provider = modulo.Provider();
    if (!empresa || !chave || abertos_.Vazio() ||
        !InsercoesDeixamOLoteSaldoCtb(modulo.GetSessao().GetConexao())) {
        provider.InsercaoSemGatilhos = nullptr;
        return;
    }
    provider.InsercaoSemGatilhos = [this, empresa = *empresa, chave = *chave](const fw::Alteracao& a) {
        if (a.novos.size() <= std::max(empresa, chave)) return false;
        const auto& e = a.novos[empresa];
        const auto& k = a.novos[chave];
        if (e.IsNull() || k.IsNull()) return false;
        const auto* lote = abertos_.DaEmpresa(static_cast<int>(e.AsInt64()));
        const auto valor = k.AsInt64();
        return lote && lote->PrimeiraChave() <= valor && valor <= lote->UltimaChave();
    };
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

void LotesSaldoCtbGravacao::Concluir(fw::TnDMClientDataSet& modulo) {
    modulo.Provider().InsercaoSemGatilhos = nullptr;
    abertos_.Concluir();
}

void LotesSaldoCtbGravacao::Desfazer() noexcept {
    abertos_.Desfazer();
}

} // namespace vorn
