#pragma once
// "Diferenças Gerais": the days on which a company's journal-entry debits and credits differ (one grouped,
// bound query for the whole period, through the framework's difference module), each optionally broken
// down by origin, user, lot or transaction (one grouped, bound query per day and kind). A day of entries
// ("Lançamentos") opens its entry list.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPDiferencaGeral : public fw::TnDMPowerParam {
public:
    explicit TVornDPDiferencaGeral(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;
    std::vector<std::string> PegarRelatorios() const override;

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void AcrescentarDetalhes(int empresa, int tipo, const fw::Variant& data, const fw::Variant& estab,
                             bool listarZero);
    void AbrirListaLcto();

    int seq_ = 0;
};

} // namespace vorn
