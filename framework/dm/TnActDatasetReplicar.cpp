/*
 * Gathers the copyable values of the current row, starts a new row in the target, then writes them
 * there. It runs as the action's own behaviour, so an OnExecute handler would replace it, and the
 * question of TnActOperacaoDataset comes first. Fields are matched by name, not by position.
 */
#include "framework/dm/TnActDatasetReplicar.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"

#include <algorithm>
#include <utility>

namespace fw {

TnActDatasetReplicar::TnActDatasetReplicar(std::string nome, std::string caption, TnClientDataSet& origem,
                                           std::string camposChave, TnClientDataSet* destino,
                                           std::string pergunta)
    : TnActOperacaoDataset(std::move(nome), std::move(caption), origem, {}, std::move(pergunta)),
      camposChave_(SepararCampos(camposChave)), destino_(destino) {}

void TnActDatasetReplicar::Executar() {
    // Raises ENError without a current row, before the target is touched.
    auto& origem = LinhaAtual();
    auto& destino = Destino();
    const auto ehChave = [&](const std::string& nome) {
        return std::any_of(camposChave_.begin(), camposChave_.end(),
                           [&](const auto& chave) { return MesmoTexto(chave, nome); });
    };
    // Read before appending: on the same dataset the append moves off the row.
    std::vector<std::pair<std::string, Variant>> valores;
    for (auto& campo : origem.Fields()) {
        if (campo.Calculado() || ehChave(campo.Nome())) continue;
        // With key CODIGO, a row CODIGO=7, NOME="Ana" leaves just NOME="Ana" in valores.
        const auto* alvo = destino.FindField(campo.Nome());
        if (!alvo || alvo->Calculado() || alvo->ReadOnly()) continue;
        valores.emplace_back(campo.Nome(), campo.Value());
    }
    destino.Append();
    for (const auto& [nome, valor] : valores)
        destino.FieldByName(nome).SetValue(valor);
}

} // namespace fw
