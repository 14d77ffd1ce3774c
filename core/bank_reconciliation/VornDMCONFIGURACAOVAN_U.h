#pragma once
// "Configuração de Token": the one token of the bank-file (VAN) service for the whole database. It is
// stored ciphered with the key of segredos.ini (section ArquivosBancarios, ChaveToken), so the screen and
// the table never hold it in clear; it can be changed, not deleted, and a second one is refused.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCONFIGURACAOVAN : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void AtualizarAcoes();
};

} // namespace vorn
