#pragma once
// "Encerramento Fiscal FCONT": at a base date, per result account and establishment, how far the corporate
// movement of that date ("LS") differs from the fiscal one ("LF"), stored as closing records in
// ENCERFISCALFCONT (no journal entry). "Cancelar Encerramento Fiscal" deletes a company's closing records
// from a base date on.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPEncerFiscalFCONT : public fw::TnDMPowerParam {
public:
    explicit TVornDPEncerFiscalFCONT(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void EncerrarEmpresa(int no);

    int FCodigoEmpresa = 0;
    fw::Data FDataBase;
    std::string FCodigoEstab;
};

class TVornDPCancelarEncerFiscalFCONT : public fw::TnDMPowerParam {
public:
    explicit TVornDPCancelarEncerFiscalFCONT(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    int FCodigoEmpresa = 0;
    fw::Data FDataBase;
    std::string FCodigoEstab;
};

} // namespace vorn
