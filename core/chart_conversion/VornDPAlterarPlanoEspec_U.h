#pragma once
// "Manutenção do Plano de Contas Específico": a company stops following its standard chart (type 1), or its
// chart and every accounting row that depends on it are deleted (type 2), in one transaction.
//
// As an engine (the ECD import before it writes a chart): create it by name, set pTipoProcesso "2" and
// pCodigoEmpresa, SetRttiProperty("EhImportacao", true), Executar. It then asks nothing and a failed deletion
// raises after undoing everything, so the caller never writes over a half-deleted company.

#include "framework/db/Conexao.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn {

// One table of the deletion: its caption while deleting and the screens refreshed afterwards.
struct TabelaExclusaoPlanoEspec {
    std::string tabela;
    std::string caption;
    std::string classeDM;
    std::string classeDC;
};

// The tables in deletion order (the journal-entry class as the installation names it).
std::vector<TabelaExclusaoPlanoEspec> TabelasExclusaoPlanoEspec();

// Deletes the company's rows of every table of the list in order, inside the caller's transaction:
// `antes` is told each table before its delete, `depois` the rows it took. Journal entries go with their
// cost-centre, activity, participant, Q100, LCDPR and reconciliation rows; the monthly and currency stored
// balances go with the daily ones. A table this installation does not declare takes 0 rows. The entries
// must be free to go (the entry writer's rules of a delete: the company the user may see, no closed period,
// the limited user's window, no closed batch); a refusal names the first one and nothing is deleted.
void ExcluirDadosPlanoEspec(fw::Sessao& sessao, int codigoEmpresa,
                            const std::function<void(const TabelaExclusaoPlanoEspec&)>& antes,
                            const std::function<void(const TabelaExclusaoPlanoEspec&, std::int64_t)>& depois);

class TVornDPAlterarPlanoEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPAlterarPlanoEspec(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    void TransformarEmEspecifico(int empresa);
    void ExcluirPlano(int empresa);
    void AtualizarTelas(int empresa);
};

} // namespace vorn
