#pragma once
// What one group balance sheet is asked for, copied into every service of its engine.

#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"
#include "framework/base/Data.h"

#include <map>
#include <string>
#include <vector>

namespace fw {
class IProgresso;
}

namespace vorn::consulta_balanco_grupo {

using vorn::TTipoPeriodo;

struct TConsultaBalancoConfig {
    int GrupoEmpresarial = 0;
    // Passed to the consolidated balances as typed.
    std::string CodigoEmpresa;
    bool DetalharPorEmpresa = false;
    bool ImprimirContaSemSaldo = false;
    bool ImprimirSomenteSinteticas = false;
    // 0 standard, 1 two columns.
    int ModeloBalanco = 0;
    // The balance dates (one or two).
    std::map<fw::Data, TTipoPeriodo> DataSaldoList;
    int CodigoIdioma = 0;
    int CodigoMoeda = 0;
    std::vector<std::string> IncluirGrupo;
    std::vector<std::string> OmitirGrupo;
    bool ExibirValoresEliminacao = false;
    bool ExibirLctoAjuste = false;
    bool AplicarPercentualParticipacao = false;
    // Not owned; may be null.
    fw::IProgresso* Progresso = nullptr;

    bool ComEliminacoes() const { return ExibirValoresEliminacao || ExibirLctoAjuste; }
};

// Company key (0: the group) -> its balance-sheet dataset.
using TResultadoBalanco = TResultadosGrupo;

// "DDMMYYYY": the date part of a value column's name.
std::string SufixoDataBalanco(fw::Data data);

} // namespace vorn::consulta_balanco_grupo
