#pragma once
// The group trial balance from the consolidated balances: each key's rows copied in their order, leaving out
// the accounts without balance (unless asked for, or holding a positive elimination or adjustment when those
// are shown) and the classifications outside the include items or inside the omit items. The elimination
// columns show on the group's dataset only, and not when one single company was asked for.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteInterfaces_U.h"

namespace vorn::consulta_balancete_grupo {

class TnGrupoEmpresaConsultaBalanceteProcessarSaldo : public IGerarSaldoBalancete {
public:
    IGerarSaldoBalancete& AtualizaProgresso(TAtualizaProgresso progresso) override;
    TResultadoBalancete Executar(fw::TnDMPowerParam& painel) override;

private:
    struct Opcoes {
        bool imprimirContaSemSaldo = false;
        bool exibirValoresEliminacao = false;
        bool exibirLctoAjuste = false;
        // 0 unless one single company was typed.
        int empresaBalancete = 0;
        std::vector<std::string> incluir;
        std::vector<std::string> omitir;
    };

    static Opcoes LerOpcoes(fw::TnDMPowerParam& painel);
    void Copiar(const Opcoes& o, int chave, fw::TnClientDataSet& saldo, fw::TnClientDataSet& balancete) const;

    TAtualizaProgresso progresso_;
};

} // namespace vorn::consulta_balancete_grupo
