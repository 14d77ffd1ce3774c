#pragma once
// What one group statements consultation is asked for, copied into every service of its engine: the
// statement, the group and its members, and the periods laid side by side.

#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <optional>
#include <string>
#include <vector>

namespace fw {
class IProgresso;
}

namespace vorn::consulta_demonstracoes_grupo {

struct TPeriodoSaldo {
    // The period's position in the list: the suffix of its columns.
    int IndexPeriodo = 0;
    fw::Data DataInicial;
    fw::Data DataFinal;
    TTipoPeriodo TipoPeriodo = TTipoPeriodo::ttpPeriodoAtual;
};

struct TConsultaDemonstConfig {
    // 1 DRE, 2 DFCD, 3 DFCI.
    int TipoDemonstracao = 1;
    // 0 corporate, 1 fiscal.
    int TipoSaldoCtb = 0;
    int GrupoEmpresarial = 0;
    // Passed to the statement process as typed.
    std::string CodigoEmpresa;
    bool DetalharPorEmpresa = false;
    std::vector<TPeriodoSaldo> PeriodoSaldoList;
    std::string FiltroOrigem;
    int CodigoIdioma = 0;
    int CodigoMoeda = 0;
    bool ExibirValoresEliminacao = false;
    bool ExibirValoresEliminacaoContaSintetica = true;
    bool AplicarPercentualParticipacao = false;
    bool ExibirLctoAjuste = false;
    // Not owned; may be null.
    fw::IProgresso* Progresso = nullptr;

    bool ComEliminacoes() const { return ExibirValoresEliminacao || ExibirLctoAjuste; }
};

// Adds the period with the next index unless its initial date is missing or the list has one of the same
// kind and dates.
void AdicionarPeriodo(std::vector<TPeriodoSaldo>& lista, std::optional<fw::Data> inicial, fw::Data final,
                      TTipoPeriodo tipo);

// A statement line's value as shown: the magnitude of `valor` (its balance, or its adjusted balance),
// negative where the line's nature and balance say so (nature -1 with a negative balance, nature 1 with a
// balance of zero or more); any other nature shows it positive.
fw::Decimal ComSinalDemonstracao(int natureza, const fw::Decimal& saldo, const fw::Decimal& valor);

// Applies a line's print rule to its period values (an empty value stands for none): zeroes or clears them
// as the rule says and tells whether the line stays, judged on each value before its change.
bool AplicarRegraImpressao(int imprimir, std::vector<std::optional<fw::Decimal>>& valores);

// Company key (0: the group) -> its statement dataset over the periods.
using TResultadoDemonstracoes = TResultadosGrupo;

} // namespace vorn::consulta_demonstracoes_grupo
