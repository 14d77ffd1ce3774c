#pragma once
// The Q100 record (rural producer's cash book) of one journal entry (LCTOCTBQ100): the property, the origin
// of the money, the document, the kind of movement and the participant. A bank account is asked exactly
// when the money comes from a bank account (origin "111"), and it is one of the company's accounts or an
// account of no company.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDMLctoCtbQ100 : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    static constexpr const char* kOrigemContaBancaria = "111";

    // The condition the bank-account lookup adds: the selected company's accounts and those of no company.
    std::string FiltroContaBancaria();
    // The record of that entry put in edit; an entry without one gets a new row with its company and key.
    void CarregarLctoCtb(std::int64_t empresa, std::int64_t chave);

protected:
    void ConfigurarCampo(fw::TnField& campo) override;
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    // Required and enabled only for origin "111"; any other origin clears an account being edited.
    void ControlaCampoCodigoContaBancaria();
};

} // namespace vorn
