#pragma once
// Cancelling a year-end closing at a base date: the closing's journal entries (through the set delete of
// entries, so their lines and links go with them) or its functional-currency rows, per company and
// establishment, and an IFRS company's fiscal-year period out of the closing state. One transaction for the
// run and a savepoint per company and balance kind: a unit that fails is rolled back alone and reported.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPCancelaZeramentoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPCancelaZeramentoCtb(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct TEmpresaCancelamento {
        int Codigo = 0;
        std::string Nome;
    };

    std::vector<TEmpresaCancelamento> LerEmpresas();
    void CancelarEmpresa(const TEmpresaCancelamento& empresa);
    // False when a check refused the company (its remaining kinds are skipped).
    bool CancelarTipoSaldo(int empresa, bool optanteIFRS);
    // An error line when the company may not be cancelled at the base date.
    std::string ChecarEmpresa(int empresa, bool optanteIFRS);
    std::int64_t ExcluirLctos(int empresa, bool optanteIFRS);
    std::int64_t ExcluirMoeda(int empresa, bool optanteIFRS);
    // The establishment and entry-type conditions of the delete, with their values appended.
    std::string Condicoes(const std::string& alias, bool optanteIFRS, fw::Valores& valores) const;
    void Relatar(std::int64_t quantidade, bool optanteIFRS);
    int MsgEmpresa(fw::TipoMensagem tipo, std::string texto);

    std::int64_t FQtdRegCancelados = 0;
    std::string FCodigoEmpresa;
    std::string FCodigoEstab;
    fw::Data FDataBase;
    bool FMoedaFuncional = false;
    int FTipoSaldoPedido = 0;
    std::string FTipoSaldoCtb;
    int FEmpItem = 0;
};

} // namespace vorn
