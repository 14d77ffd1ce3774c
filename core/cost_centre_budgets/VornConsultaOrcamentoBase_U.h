#pragma once
// Budget against realised values month by month, for the accounting budget (one row per account) or the
// managerial one (one row per account and cost centre): a band of four columns per month (budgeted,
// realised, balance, percentage), alone or accumulated. Each month's values come from one run of the
// budget-balance process for that month only; the accumulated kinds add the months up here instead of reading
// every month again from the first one.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/dm/DeclaracaoProcesso.h"

namespace fw {
class TnClientDataSet;
class TnDMPowerParam;
} // namespace fw

namespace vorn {

enum class TipoAcumularOrcamento { NaoAcumular = 0, AcumularPeriodos = 1, AcumularUltimoMes = 2 };

struct ParametrosConsultaOrcamento {
    int codigoEmpresa = 0;
    std::string codigoEstab;
    fw::Data dataIniOrcado, dataFimOrcado, dataIniRealizado, dataFimRealizado;
    int tipoOrcamento = 0;
    int tipoConta = 0; // 0 both, 1 synthetic, 2 analytic
    bool imprimirZerado = false;
    bool listarClassifConta = false;
    TipoAcumularOrcamento acumular = TipoAcumularOrcamento::NaoAcumular;
    std::string grupoContaContabil;
    std::string grupoCentroCusto;
};

// "Janeiro" ... "Dezembro" with "Março" written "Marco": the month as field names carry it.
std::string MesCampoOrcamento(int mes);
// "Janeiro" ... "Dezembro" as a band's caption.
std::string MesCaptionOrcamento(int mes);

// The panel, result and menu entry of the accounting or managerial consultation.
fw::DeclaracaoProcesso DeclaracaoConsultaOrcamento(bool gerencial);
// The period checks: budget start after its end, realised end before its start, either pair in two years.
void ValidarDatasConsultaOrcamento(fw::TnDMPowerParam& processo);

class TVornConsultaOrcamentoBase {
public:
    TVornConsultaOrcamentoBase(fw::TnDMPowerParam& processo, bool gerencial);
    ~TVornConsultaOrcamentoBase();

    // Reads the panel, lays out the result's fields (fixed ones, then four per month) and fills it.
    void Executar(fw::TnClientDataSet& resultado);
    // The months shown, one date per band.
    const std::shared_ptr<std::vector<fw::Data>>& Periodos() const { return periodos_; }
    // Four rows per month: ORDEM ("Orcado" + month ...), MES and DESCRICAOCAMPO ("Orçado" ...).
    fw::TnClientDataSet& CdsPeriodos() { return *cdsPeriodos_; }
    const ParametrosConsultaOrcamento& Parametros() const { return p_; }

private:
    fw::TnDMPowerParam& processo_;
    bool gerencial_;
    ParametrosConsultaOrcamento p_;
    std::shared_ptr<std::vector<fw::Data>> periodos_;
    std::unique_ptr<fw::TnClientDataSet> cdsPeriodos_;

    void LerParametros();
    void ConfigurarCampos(fw::TnClientDataSet& resultado);
};

} // namespace vorn
