#include "framework/dm/TnActAbrirProcesso.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

TnActAbrirProcesso::TnActAbrirProcesso(std::string nome, std::string caption, std::string classe,
                                       PassarParametros passar)
    : TnActLinha(std::move(nome), std::move(caption), nullptr), classe_(std::move(classe)),
      passar_(std::move(passar)) {}

void TnActAbrirProcesso::SetParametro(std::string alias, std::string texto) {
    const auto it = std::find_if(fixos_.begin(), fixos_.end(),
                                 [&](const auto& par) { return MesmoTexto(par.first, alias); });
    if (it != fixos_.end())
        it->second = std::move(texto);
    else
        fixos_.emplace_back(std::move(alias), std::move(texto));
}

void TnActAbrirProcesso::SetLigacaoMestre(TnClientDataSet& mestre, std::string_view campos,
                                          std::string_view aliases) {
    const auto nomesCampos = SepararCampos(campos);
    const auto nomesAliases = SepararCampos(aliases);
    if (nomesCampos.size() != nomesAliases.size())
        throw ENError(fmt::format("Ação {}: {} campos do mestre e {} parâmetros", Nome(), nomesCampos.size(),
                                  nomesAliases.size()));
    SetMestre(mestre);
    ligacao_.clear();
    for (std::size_t i = 0; i < nomesCampos.size(); ++i)
        ligacao_.emplace_back(nomesCampos[i], nomesAliases[i]);
}

TnActAbrirProcesso::ParametrosProcesso TnActAbrirProcesso::Parametros() const {
    auto parametros = fixos_;
    if (ligacao_.empty()) return parametros;
    const auto& linha = LinhaAtual();
    for (const auto& [campo, alias] : ligacao_)
        parametros.emplace_back(alias, linha.FieldByName(campo).AsString());
    return parametros;
}

TnDM& TnActAbrirProcesso::AbrirProcesso() {
    const auto parametros = Parametros();
    auto& processo = CriarDM(classe_, nullptr, Nome());
    if (passar_) passar_(processo, parametros);
    return processo;
}

void TnActAbrirProcesso::Executar() {
    // A client that draws its own screens opens the process itself, set up with the values read now.
    auto preparar = [parametros = Parametros(), passar = passar_](TnDM& processo) {
        if (passar) passar(processo, parametros);
    };
    if (PedirAberturaNoCliente({.tipo = PedidoAbertura::Tipo::Processo,
                                .classe = classe_,
                                .executavel = !executaAoAbrir_,
                                .preparar = std::move(preparar)}))
        return;
    AbrirProcesso();
}

} // namespace fw
