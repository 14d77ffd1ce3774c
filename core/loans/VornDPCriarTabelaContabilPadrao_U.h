#pragma once
// "Criar Tabela Contábil Padrão": creates the standard loan accounting table of the selected company and
// tells its code.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

class TVornDPCriarTabelaContabilPadrao : public fw::TnDMPowerParam {
public:
    explicit TVornDPCriarTabelaContabilPadrao(fw::Sessao& s);

    // The code of the table the last run created; 0 when it failed.
    std::int64_t CodigoTabela() const { return codigoTabela_; }

protected:
    void ExecutarProcesso() override;

private:
    std::int64_t codigoTabela_ = 0;
};

} // namespace vorn
