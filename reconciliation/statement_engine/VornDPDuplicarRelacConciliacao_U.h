#pragma once
// "Duplicar Relacionamentos": copies the origin company's statement/entry relations and/or investment
// relations to the chosen companies. Refused before anything is written when a destination uses another
// standard chart, lacks the import configuration or a bank-account link (all such companies named at once),
// or the origin has no relations of the chosen kind. The whole run is one transaction.

#include "framework/dm/TnDMPowerParam.h"
#include "reconciliation/statement_engine/DuplicarRelacConciliacao.h"

namespace vorn {

class TVornDPDuplicarRelacConciliacao : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarRelacConciliacao(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    ParametrosDuplicacao LerParametros();
    void ValidarMesmoPlano(const ParametrosDuplicacao& p);
    void ValidarConfiguracoesIniciais(const ParametrosDuplicacao& p);
    void ValidarRelacoesOrigem(const ParametrosDuplicacao& p, TipoExtratoDuplicar tipo);
    std::vector<TipoExtratoDuplicar> Tipos();
};

} // namespace vorn
