#pragma once
// What the account-definition screens of the standard and of the company charts share: the role list, the
// history fields that only the closing and consolidation roles use, and the checks of a definition.

#include "framework/dm/TnDMClientDataSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// "Caption=role;..." in the order the screens offer them.
inline constexpr std::string_view kListaTiposDefinicao =
    "Balancete Simulado e Zeramento - Lucro=1;Balancete Simulado e Zeramento - Prejuízo=2;"
    "Consolidação - Caixa=3;DLPA - Lucro Acumulado=4;DLPA - Prejuízo Acumulado=5;Despesas Operacionais=6;"
    "Passivo a Descoberto - Patrimônio Líquido=7;SPED - Patrimônio Líquido=26;"
    "SPED - Contas de Compensação=27;SPED - Outras Contas=28";

namespace msgDefinicao {
inline constexpr std::string_view VornSDefPlanoPadraoNaoContaTituto =
    "Para este tipo de definição a conta contábil deve ser analítica: a conta informada é uma conta título!";
inline constexpr std::string_view VornSDefPlanoEspecNaoContaTitulo =
    "Para este tipo de definição a conta contábil deve ser analítica: a conta informada é uma conta título!";
inline constexpr std::string_view VornSDefPlanoPadraoNaoContaAnalitica =
    "Para este tipo de definição a conta contábil deve ser sintética: a conta informada é analítica!";
inline constexpr std::string_view VornSDefPlanoEspecNaoPlanoPadrao =
    "A conta informada pertence ao intervalo do plano padrão: defina-a na Definição de Contas Padrões!";
inline constexpr std::string_view VornSDefPlanoPadraoTipoContaCad =
    "Já existe uma conta cadastrada para o tipo \"{}\" neste plano padrão!";
inline constexpr std::string_view VornSDefPlanoespecTipoContaCad =
    "Já existe uma conta cadastrada para o tipo \"{}\" nesta empresa!";
} // namespace msgDefinicao

// Closing and consolidation roles carry the histories of their entries.
bool DefinicaoUsaHistoricos(int tipo);
// Roles that must name an analytic account (1, 2, 3, 10 to 24, 29).
bool DefinicaoExigeAnalitica(int tipo);
// Roles held by one account per chart (1, 2, 4, 5, 6).
bool DefinicaoUnicaNoPlano(int tipo);
// The role's caption in the list ("" when the list has none), the role given as text.
std::string ProcurarDescrItem(std::string_view tipo);

// Kinds of chart, as the verification process numbers them.
inline constexpr int kDefinicaoPadrao = 1;
inline constexpr int kDefinicaoEspec = 2;

// Fixed per screen: where the row's chart and account live, and the texts of its refusals.
struct PlanoDaDefinicao {
    int tipoProcesso = kDefinicaoPadrao;
    std::string colunaPlano;  // CODIGOPADRAO or CODIGOEMPRESA
    std::string tabelaContas; // PLANOPADRAO or PLANOESPEC
    std::string_view msgContaTitulo;
    std::string_view msgTipoJaCadastrado;
};

class TVornDMDefPlano : public fw::TnDMClientDataSet {
public:
    TVornDMDefPlano(fw::Sessao& s, const fw::DeclaracaoTela& declaracao, PlanoDaDefinicao plano);

    // Runs the verification of single-sided entries for the current row; the process stays with the
    // caller, who reads its message tree.
    fw::PtrDM VerificarProblemas();

protected:
    void ConfigurarCampo(fw::TnField& campo) override;
    void DepoisConfigurar() override;
    void ValidarDado() override;
    // Checks between the account's type and the role's uniqueness; nothing here.
    virtual void ValidarContaNoPlano(std::int64_t conta);
    // The caption of the debit history for a role.
    virtual std::string CaptionHistoricoDebito(int tipo) const;

private:
    std::optional<int> TipoDaContaNoPlano(std::int64_t conta);
    void AjustarCaptionHistorico();
    std::string TextoDoTipo(int tipo) const;

    PlanoDaDefinicao plano_;
};

// The declaration of a definition screen over `tabela`, chart column `colunaPlano` with its dictionary
// entry and the account's dictionary entry. Its lookup shows the key only.
fw::DeclaracaoTela DeclaracaoDefinicao(std::string tabela, std::string colunaPlano,
                                       std::string dicionarioConta, fw::EntradaMenu menu,
                                       fw::ConsultaTela consulta, std::string selecao);

} // namespace vorn
