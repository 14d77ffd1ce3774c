#pragma once
// What one consolidated balance run of a business group is asked for, copied into every step of the
// pipeline, and the member companies the run works on.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoSaldoPlano_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class IProgresso;
}

namespace vorn {

struct TPlanoConsolidadoConfig {
    int GrupoEmpresarial = 0;
    // The group's chart (CODIGOPLANOGRUPOEMP of the group).
    int PlanoConsolidado = 0;
    // Member filter as an inclusion text ("3;5", "2..4"); empty: every member.
    std::string CodigoEmpresa;
    fw::Data DataInicial;
    fw::Data DataFinal;
    bool TotalizaSintetica = true;
    TTipoAgrupamento TipoAgrupamento = TTipoAgrupamento::Nenhum;
    // Asked of the member engines.
    TnTipoSaldoCtb TipoSaldoCtb = TnTipoSaldoCtb::Societario;
    std::string FiltroOrigemLcto;
    // 0: the chart's own descriptions.
    int CodigoIdioma = 0;
    // 0: national currency.
    int CodigoMoeda = 0;
    bool DetalharPorEmpresa = false;
    // Carried for the callers; no step reads it.
    bool AplicarPercentualParticipacao = false;
    bool TotalizarValoresEliminacao = false;
    bool TotalizarValoresAjuste = false;
    bool ExibirValoresEliminacaoContaSintetica = false;
    // Carried for the callers; no step reads it.
    std::string FiltroOrigemLctoValoresEliminacao;
    // Not owned; may be null.
    fw::IProgresso* Progresso = nullptr;
};

// The span a member's engine runs over, with its first membership row's percentage.
struct TPeriodoMembro {
    fw::Data DataInicial;
    fw::Data DataFinal;
    fw::Decimal PercentualParticipacao;
};

// One entry of the member dictionary; code 0 is the consolidated group.
struct TDadosEmpresa {
    int CodigoEmpresa = 0;
    // From the first membership row's start to the last one's end, within the requested period.
    fw::Data DataInicial;
    fw::Data DataFinal;
    // The first membership row's.
    fw::Decimal PercentualParticipacao;
    // One span from the first membership row's start to the last one's end: a gap between two rows of a
    // company that left and came back lies inside it.
    std::vector<TPeriodoMembro> Periodos;
    std::shared_ptr<TSaldoPlano> cdsSaldoPlano;
};

using TListaEmpresas = std::map<int, TDadosEmpresa>;

} // namespace vorn
