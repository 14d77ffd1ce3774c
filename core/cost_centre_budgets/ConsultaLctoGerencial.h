#pragma once
// The managerial lines (LCTOGER) of one company joined with their journal entries, then the managerial
// closings (ZERAMENTOGER, or ZERAMENTOGERMOEDA in functional currency) of the same period, as rows of the
// entries consultation. The lines come from one bound query read once; lines of value 0 are never listed,
// closings of value 0 are. The complement and the user's entry filter are applied while walking, so the
// entries the filter hides are counted.

#include "core/cost_centre_budgets/FiltroLinhasGer.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

// `ContaCtb` holds the analytic accounts of the account selection ("3;6"), already resolved.
struct ParametrosConsultaLctoGer : FiltroLinhasGer {
    int CodigoEmpresa = 0;
    // Null adds no condition.
    fw::Data DataInicial;
    fw::Data DataFinal;
    std::optional<std::int64_t> ChaveInicial;
    std::optional<std::int64_t> ChaveFinal;
    std::optional<std::int64_t> TransInicial;
    std::optional<std::int64_t> TransFinal;
    // Ticked entry types ("LN", "LS", "LF"); none adds no condition.
    std::vector<std::string> TiposLancamento;
    // 0: national currency.
    int CodigoMoeda = 0;
    // Values from the functional-currency columns rather than converted at each line's date.
    bool MoedaFuncional = false;
};

struct LinhaConsultaLctoGer {
    fw::Data Data;
    std::string NumeroDcto;
    std::int64_t CodigoCentroCusto = 0;
    std::optional<std::int64_t> ContaDeb;
    std::optional<std::int64_t> ContaCred;
    fw::Decimal Valor;
    std::string Historico;
    std::int64_t Chave = 0;
    std::optional<std::int64_t> Transacao;
    std::optional<int> CodigoEstab;
    std::string ApelidoEstab;
    std::string Usuario;
    std::string Origem;
    std::string TipoLancamento;
};

class DestinoConsultaLctoGer {
public:
    virtual ~DestinoConsultaLctoGer() = default;
    virtual void Acrescentar(const LinhaConsultaLctoGer& linha) = 0;
};

struct ResultadoConsultaLctoGer {
    std::int64_t linhas = 0;
    // Lines the user's entry filter left out.
    std::int64_t filtrados = 0;
    // Some amount had no quotation for the currency asked.
    bool cotacaoInvalida = false;
};

// Runs the consultation into `destino`. `prosseguir` is asked after every row; false stops.
ResultadoConsultaLctoGer GerarConsultaLctoGer(fw::Conexao& con, const ParametrosConsultaLctoGer& p,
                                              DestinoConsultaLctoGer& destino,
                                              const std::function<bool()>& prosseguir = {});

} // namespace vorn
