#pragma once
// The data of the rural activity cash book: for the selected companies, establishments and rural properties
// over a date range, the receipts and payments of the entries that carry a Q100 record, day by day with a
// running balance per year, the monthly totals by parent account, a month grid that gives every month of the
// range a line, and each establishment's heading. It writes nothing; the report prints its five datasets.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPLivroCaixaAtividadeRural : public fw::TnDMPowerParam {
public:
    explicit TVornDPLivroCaixaAtividadeRural(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Execucao;
    void MontarSelecoes(Execucao& e);
    void MontarCabecalhos(Execucao& e);
    void MontarMovimento(Execucao& e);
    void GravarResultados(Execucao& e);

    std::string empresas_;
    std::string estabs_;
    std::string imoveis_;
    fw::Data inicio_;
    fw::Data fim_;
};

} // namespace vorn
