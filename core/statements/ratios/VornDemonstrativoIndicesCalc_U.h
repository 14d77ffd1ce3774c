#pragma once
// The financial ratios of a company by period: every active ratio of the company's index register
// (PLESPINDICE with its components PLESPINDICESEQ) evaluated on the balance engine's rows, which are read
// once and indexed by account. Per ratio and period: the numerator ("Dividendo"), the denominator
// ("Divisor") and the result; a period whose result is 0 is left empty and a ratio without any result has
// no row.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
} // namespace fw

namespace vorn {

// 1 daily, 2 monthly, 3 quarterly, 4 half-yearly, 5 yearly.
enum class TAgruparPeriodoIndice { Diario = 1, Mensal = 2, Trimestral = 3, Semestral = 4, Anual = 5 };

struct TIndiceParams {
    int CodigoEmpresa = 0;
    std::string CodigoEstab;
    fw::Data DataInicial;
    fw::Data DataFinal;
    int AgruparPeriodo = 2;
    std::string CodigoIndice;
    std::string FiltroOrigem;
    int CodigoMoeda = 0;
};

struct TSaldoIndice {
    fw::Decimal Dividendo;
    fw::Decimal Divisor;
};

class TVornDemonstrativoIndicesCalc {
public:
    explicit TVornDemonstrativoIndicesCalc(fw::Sessao& sessao);
    TVornDemonstrativoIndicesCalc(const TVornDemonstrativoIndicesCalc&) = delete;
    TVornDemonstrativoIndicesCalc& operator=(const TVornDemonstrativoIndicesCalc&) = delete;

    void Executar(const TIndiceParams& params);

    // Fields CodigoIndice, DescrIndice, Observacao, TipoResult, then per period "DDMMYYYY" + Dividendo,
    // Divisor and Resultado; in cloud mode Resultado is the formatted text ("33,33%" for a percentage).
    const std::shared_ptr<fw::TnClientDataSet>& Indices() const { return FcdsIndices; }
    // A ratio's result in a period as a number, whatever the mode; none when the period was left empty.
    std::optional<fw::Decimal> Resultado(int indice, fw::Data periodo) const;
    const std::vector<fw::Data>& Periodos() const { return FLstPeriodos; }
    // The caption of a period's columns: the day, "Janeiro 2024", "1º Trimestre 2024", "1º Semestre 2024",
    // the year, or "Junho/2024" for a year cut short by the final date.
    std::string RotuloPeriodo(fw::Data periodo) const;

private:
    struct SaldoConta {
        fw::Data data;
        int periodo = -1; // in FLstPeriodos; -1 outside it
        fw::Decimal anterior, atual, debito, credito, movimento;
    };
    struct Componente {
        int indice = 0;
        int tipoIndice = 0;
        std::int64_t conta = 0;
        int tipoSaldo = 0;
        int operacao = 1;
    };

    void CarregarSaldos();
    void RodarMotor(fw::Data inicial, fw::Data final, int agrupar);
    void MontarPeriodos();
    fw::Data ChavePeriodo(fw::Data data) const;
    fw::Decimal ValorComponente(const Componente& c, const SaldoConta& s);
    void PosicionarSaldosNosPeriodos();
    // `saldos` by period, in FLstPeriodos order.
    void GravarResultados(const std::vector<fw::Variant>& indice, const std::vector<TSaldoIndice>& saldos);

    fw::Sessao& FSessao;
    TIndiceParams FParams;
    std::map<std::int64_t, std::vector<SaldoConta>> FSaldos;
    std::vector<fw::Data> FLstPeriodos;
    std::map<std::pair<int, fw::Data>, fw::Decimal> FResultados;
    std::shared_ptr<fw::TnClientDataSet> FcdsIndices;
    fw::PtrDM FDMSaldoCtb;
};

} // namespace vorn
