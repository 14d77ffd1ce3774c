#pragma once
// The managerial lines of one side of one journal entry, split over cost centres in the browser
// ("Lançamentos Gerenciais"). The entry, its side's account and date are read from the database, never
// taken from the client; the rows are saved and deleted through a private instance of the managerial-lines
// register, whose checks hold (analytic cost centre of the company, company access, posting window), in one
// transaction that also refuses a split larger than the entry.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

class TVornDPLctoGerCloud : public fw::TnDMPowerParam {
public:
    explicit TVornDPLctoGerCloud(fw::Sessao& sessao);

    // The grid's save action and the row action deleting the current row's cost centre.
    void SalvarLinhas();
    void ExcluirLinha();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    void Carregar();

    int empresa_ = 0;
    int estab_ = 0;
    // 1 debit, -1 credit.
    int natureza_ = 1;
    std::int64_t chave_ = 0;
    std::int64_t conta_ = 0;
    fw::Data data_;
    fw::Decimal valorLcto_;
};

} // namespace vorn
