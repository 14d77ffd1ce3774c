#pragma once
// "Demonstração das Mutações do Patrimônio Líquido (DMPL)": for one company and a period, the company's
// DMPL columns (CFGDMPL) side by side; rows are the opening balance, one row per history of the entries
// that moved the columns' accounts and the closing balance, optionally after the same rows of a previous
// period. Opening balances come from the balance engine, movements from one grouped query per period
// (closing entries included; in functional currency also the closing's rows). The rows are handed over as
// the dataset "dataset" with the closing totals "dictotal", and as a statement document.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/reports/DocumentoDemonstracao.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class RowSet;
} // namespace fw

namespace vorn {

// A column's closing balance and whether any amount other than zero reached it in the current period.
struct TValorDMPL {
    fw::Decimal Valor;
    bool MostraColuna = false;
};
using TDicTotalDMPL = std::map<std::string, TValorDMPL>;

// Whether a column shows under its print rule (IMPRIMIR 1-8) given its closing entry; a column without an
// entry counts as zero with no movement.
bool ColunaVisivelDMPL(int imprimir, const TValorDMPL* total);

class TVornDPConsultaDMPL : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaDMPL(fw::Sessao& s);

    std::string GetFormClass() const override;
    std::vector<std::string> PegarRelatorios() const override;

    fw::TnClientDataSet& DatasetDados() { return *FDados; }
    const TDicTotalDMPL& DicTotal() const { return *FDicTotal; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Coluna {
        std::string ordem;
        int tipo = 0;
        std::string descricaoTipo;
        int item = 0;
        std::string descricaoItem;
        int imprimir = 1;
        std::vector<std::int64_t> contas;
    };

    void ValidarParametros();
    void CarregarConfiguracao();
    void MontarEstrutura();
    void GerarPeriodo(fw::Data inicial, fw::Data final, bool somarTotal);
    std::map<std::int64_t, fw::Decimal> SaldosAnteriores(fw::Data inicial, fw::Data final);
    std::unique_ptr<fw::RowSet> Movimentos(fw::Data inicial, fw::Data final);
    void Somar(const Coluna& coluna, const fw::Decimal& valor, bool somarTotal);
    void LinhaFechamento();
    void MostrarColunasPelaRegra();
    void MontarDocumento();

    int FCodigoEmpresa = 0;
    std::string FCodigoEstab;
    std::string FTipoLctoCtb;
    int FTipoSaldo = 0;
    int FCodigoMoeda = 0;
    bool FGerarSaldoMoedaFuncional = false;
    std::vector<Coluna> FColunas;
    std::map<std::int64_t, std::vector<std::size_t>> FColunasDaConta; // in column order
    std::shared_ptr<fw::TnClientDataSet> FDados;
    std::shared_ptr<TDicTotalDMPL> FDicTotal;
};

} // namespace vorn
