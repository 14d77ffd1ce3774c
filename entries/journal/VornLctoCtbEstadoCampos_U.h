#pragma once
// What the journal-entry module keeps for its field events, its balance cache and its difference panel:
// the balances shown, the change being posted (with the row as it was before it) and the difference
// module with its datasets.

#include "entries/journal/VornCacheSaldoLctoCtb_U.h"
#include "entries/journal/VornLctoCtbMap_U.h"
#include "framework/base/Data.h"
#include "framework/dm/Instancias.h"

namespace fw {
class TnClientDataSet;
class TnDMValorSaldoDebCred;
} // namespace fw

namespace vorn {

class TnEstadoCamposLctoCtb {
public:
    enum class Operacao { Nenhuma, Inclusao, Alteracao, Exclusao };

    explicit TnEstadoCamposLctoCtb(fw::Sessao& sessao) : Cache(sessao) {}

    TnCacheSaldoLctoCtb Cache;
    // The change under way and the row before it (for a change or a delete).
    Operacao Pendente = Operacao::Nenhuma;
    TnMapLctoCtb Antes;
    fw::PtrDM DifSaldo;
    fw::TnDMValorSaldoDebCred* DMDifSaldo = nullptr;
    fw::TnClientDataSet* CDSDiferenca = nullptr;
    fw::TnClientDataSet* CDSDifTransacao = nullptr;
    bool ControlarDiferenca = false;
};

} // namespace vorn
