#pragma once
// Copies the national-currency opening balances of the selected company and establishment into another
// currency at that currency's quotation, or deletes the opening balances kept in another currency. Each
// copy keeps its balance type; rows the database refuses are reported one by one and the others stay.

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPDuplicarImpSaldoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarImpSaldoCtb(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    // The destination may not be the national currency.
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Contexto;
    void Duplicar(Contexto& ctx);
    void Excluir(Contexto& ctx);
    void Concluir(const Contexto& ctx);
};

} // namespace vorn
