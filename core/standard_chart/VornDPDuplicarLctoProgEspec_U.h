#pragma once
// "Duplicar Lançamentos Programados Específicos": copies programmed-entry templates of one company, headers
// and lines, into other companies, once per establishment of each destination: a line fixed on an
// establishment goes only to the destination establishment with its code, and a line goes only where both
// its accounts are in the destination's chart. A destination that follows a standard chart gets no template
// of the standard's range. "Manter Anterior" leaves the templates a destination has; "Atualizar" first
// deletes the selected ones (its copies of standard templates stay). The run is one transaction; a cancel,
// tested between destinations, undoes it.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPDuplicarLctoProgEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarLctoProgEspec(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Item;
    struct Linha;
    // Whether every item went without a problem.
    bool Duplicar(const std::vector<Item>& itens, const std::vector<Linha>& linhas);
    std::vector<Item> LerItens();
    std::vector<Linha> LerLinhas();
    void ExcluirSelecionados(int empresa);

    int empresaOrigem_ = 0;
    std::string empresasDestino_;
    std::string codigosLctosProg_;
    int alterarDestino_ = 1;
    int contadorTotal_ = 0;
};

} // namespace vorn
