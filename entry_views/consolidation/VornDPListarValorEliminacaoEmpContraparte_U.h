#pragma once
// "Listar Valor Eliminação Empresa Contraparte": for one counterpart company and group account in one month,
// the company's consolidated balance of that account (optionally weighted by its participation) and the value
// to eliminate, left in "pValorEliminacao" and shown in the card "Saldo Empresas Contraparte". The hidden
// parameters are filled by whoever opens or runs it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPListarValorEliminacaoEmpContraparte : public fw::TnDMPowerParam {
public:
    struct TRecParams {
        int Sequencia = 0;
        fw::Data Competencia;
        int GrupoEmpresarial = 0;
        int EmpresaContraparte = 0;
        std::int64_t ContaContraparte = 0;
        std::string AplicarPercentual;
        int PlanoGrupoEmpresarial = 0;
    };

    explicit TVornDPListarValorEliminacaoEmpContraparte(fw::Sessao& s);
    const TRecParams& RecParams() const { return recParams_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct TotalLado {
        fw::Decimal Credito;
        fw::Decimal Debito;
    };

    void Listar();
    // The consolidated balances of the month, per company, on an engine instance of this run.
    void GerarSaldos();
    fw::TnClientDataSet* SaldoEmpresa(int empresa) const;
    void PreencherValor(fw::TnClientDataSet& saldo, const std::string& classif, TotalLado& total);

    TRecParams recParams_;
    fw::PtrDM saldos_;
};

} // namespace vorn
