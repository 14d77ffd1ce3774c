#pragma once
// "Gerador de Consultas": runs a custom query (its definition on the panel, as the configurator writes it)
// over one company's rows, read-only, with a row limit and, on PostgreSQL, a time limit. The statement comes
// from TVornConstrutorConsultaPersonalizada; no SQL text typed by a user is run.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPConsultaPersonalizada : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaPersonalizada(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    static constexpr std::size_t kLimiteLinhas = 10000;

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
