#include "core/entry_utilities/bulk_changes/ConferenciaDataLctoCtb.h"

#include "entries/journal/RegrasDataLctoCtb.h"
#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <utility>

namespace vorn {

std::optional<std::string> RecusaNovaDataLctoCtb(fw::Sessao& sessao, const TConjuntoChavesLctoCtb& chaves,
                                                 fw::Data nova) {
    const auto rs = fw::ExecutarSQL(sessao.GetConexao(),
                                    "select LC.CODIGOEMPRESA, LC.CHAVELCTOCTB, LC.DATALCTOCTB, "
                                    "LC.CODIGOLOTECTB, LC.CODIGOORIGLCTOCTB from "
                                    "LCTOCTB LC where " +
                                        chaves.Contem("LC") + " order by LC.CODIGOEMPRESA, LC.CHAVELCTOCTB");
    int empresa = 0;
    TVornConfigEmpresaLctoCtb config(sessao, [&empresa] { return empresa; });
    TnRegrasDataLctoCtb regras(sessao, config);
    // The batches read so far, by company and code.
    std::map<std::pair<int, std::string>, TnLoteLctoCtb> lotes;
    for (const auto& linha : rs->Linhas()) {
        empresa = static_cast<int>(linha[0].AsInt64());
        const auto anterior = linha[2].IsNull() ? fw::Data() : linha[2].AsData();
        const auto origem = linha[4].IsNull() ? std::string() : linha[4].AsString();
        try {
            regras.ValidarExercicio(empresa, nova);
            regras.ValidarLimiteUsuario(empresa, nova, anterior);
            regras.ValidarSelecao(nova);
            const auto codigoLote = linha[3].IsNull() ? std::string() : linha[3].AsString();
            auto lote = lotes.find({empresa, codigoLote});
            if (lote == lotes.end())
                lote =
                    lotes.emplace(std::pair{empresa, codigoLote}, regras.PegarLote(empresa, linha[3])).first;
            regras.ValidarLote(lote->second, nova, origem, false);
            regras.ValidarSituacaoExercicio(empresa, nova, anterior, origem);
        } catch (const fw::ENError& e) {
            return fmt::format("Lançamento {} da empresa {}: {}", linha[1].AsInt64(), empresa, e.what());
        }
    }
    return std::nullopt;
}

} // namespace vorn
