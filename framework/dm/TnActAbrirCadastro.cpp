#include "framework/dm/TnActAbrirCadastro.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <fmt/format.h>

namespace fw {

TnActAbrirCadastro::TnActAbrirCadastro(std::string nome, std::string caption, TnClientDataSet& mestre,
                                       std::string classe, std::string camposMestre,
                                       std::string camposDetalhe)
    : TnActLinha(std::move(nome), std::move(caption), &mestre), classe_(std::move(classe)),
      camposMestre_(SepararCampos(camposMestre)),
      camposDetalhe_(camposDetalhe.empty() ? camposMestre_ : SepararCampos(camposDetalhe)) {
    if (camposMestre_.empty()) throw ENError(fmt::format("Ação {} sem campos de ligação", Nome()));
    if (camposMestre_.size() != camposDetalhe_.size())
        throw ENError(fmt::format("Ação {}: {} campos do mestre e {} do cadastro", Nome(),
                                  camposMestre_.size(), camposDetalhe_.size()));
}

TnActAbrirCadastro::ParesLigacao TnActAbrirCadastro::ValoresLigacao() const {
    const auto& linha = LinhaAtual();
    ParesLigacao pares;
    for (std::size_t i = 0; i < camposMestre_.size(); ++i)
        pares.emplace_back(camposDetalhe_[i], linha.FieldByName(camposMestre_[i]).Value());
    return pares;
}

TnDMClientDataSet& TnActAbrirCadastro::AbrirCadastro() {
    const auto pares = ValoresLigacao();
    auto& tela = CriarDMComo<TnDMClientDataSet>(classe_, nullptr, Nome());
    if (tela.CDS().HouveAlteracoes())
        throw ENError(fmt::format("Há alterações não salvas em {}: salve ou cancele antes de abrir de novo",
                                  tela.Caption()));
    for (const auto& [campo, valor] : pares)
        tela.CDS().FieldByName(campo);
    Preparar(tela, pares);
    return tela;
}

void TnActAbrirCadastro::Executar() {
    AbrirCadastro();
}

void TnActAbrirCadastro::Preparar(TnDMClientDataSet& tela, const ParesLigacao& pares) {
    tela.Abrir();
    auto& cds = tela.CDS();
    cds.Append();
    for (const auto& [campo, valor] : pares)
        cds.FieldByName(campo).SetValue(valor);
}

} // namespace fw
