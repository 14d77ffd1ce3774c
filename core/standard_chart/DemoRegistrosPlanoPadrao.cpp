// The demonstration standard chart's registers: the special-role accounts that closing and statements look
// up, a few history-group relations on memorandum accounts, the complete descriptions of some accounts and
// the depreciation sub-accounts correlated to the fixed assets.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorn::demo {
namespace {

constexpr int kHistoricoDebitoDemo = 1;
constexpr int kHistoricoCreditoDemo = 2;
constexpr int kGrupoHistoricoCompensacao = 1;

// Takes the first account with exactly this description, synthetic or analytic, as some roles
// below belong to groups such as "DESPESAS OPERACIONAIS". A missing name throws, so renaming an
// account in the demonstration chart stops the run instead of silently leaving a register out.
std::int64_t ContaDaDescricao(std::string_view descricao) {
    for (const auto& c : fw::demo::ContasPlanoDemo())
        if (c.descricao == descricao) return c.conta;
    throw fw::ENError("Conta do plano de demonstração não encontrada: " + std::string(descricao));
}

// Pairs an account, by description, with one role; an account with several roles appears once for
// each.
struct DefinicaoDemo {
    std::string_view descricao;
    int tipo;
};

// TIPOCONTA here is the role, not the synthetic or analytic type it holds in the chart. It belongs
// to the key, so "Resultado do Exercício" can have one row for role 1 and another for role 2.
void PreencherDefinicoes(fw::Conexao& con) {
    // Closing and consolidation roles carry the histories of their entries.
    for (const auto& d :
         {DefinicaoDemo{"Resultado do Exercício", 1}, DefinicaoDemo{"Resultado do Exercício", 2},
          DefinicaoDemo{"Caixa Geral", 3}, DefinicaoDemo{"Lucros Acumulados", 4},
          DefinicaoDemo{"(-) Prejuízos Acumulados", 5}, DefinicaoDemo{"DESPESAS OPERACIONAIS", 6},
          DefinicaoDemo{"PATRIMÔNIO LÍQUIDO", 26}, DefinicaoDemo{"CONTAS DE COMPENSAÇÃO ATIVAS", 27}}) {
        // Roles 1 to 3 get debit history 1 and credit history 2; higher ones, such as 26, store
        // null in both.
        const bool historicos = d.tipo <= 3;
        fw::Merge(con, "DEFPLANOPADRAO", {"CODIGOPADRAO", "CONTACTB", "TIPOCONTA"},
                  {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                   {"CONTACTB", ContaDaDescricao(d.descricao)},
                   {"TIPOCONTA", d.tipo},
                   {"CODIGOHISTCTBDEB", historicos ? fw::Variant(kHistoricoDebitoDemo) : fw::Variant()},
                   {"CODIGOHISTCTBCRED", historicos ? fw::Variant(kHistoricoCreditoDemo) : fw::Variant()}});
    }
}

// Memorandum accounts only: the demonstration entries post elsewhere with histories of no group.
void PreencherGruposHistorico(fw::Conexao& con) {
    // All three accounts are tied to the same history group.
    for (const auto descricao : {"Mercadorias em Consignação", "Bens em Comodato", "Garantias Prestadas"})
        fw::Merge(con, "PLPADGRHISTCTB", {"CODIGOPADRAO", "CONTACTB", "CODIGOGRUPOHISTCTB"},
                  {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                   {"CONTACTB", ContaDaDescricao(descricao)},
                   {"CODIGOGRUPOHISTCTB", kGrupoHistoricoCompensacao}});
}

// What the lookup's "Descrição Completa da Conta" shows.
void PreencherDescricoesCompletas(fw::Conexao& con) {
    // The first text of each pair must equal the chart's description, accents and "(-) " prefix
    // included, or ContaDaDescricao throws. The line break inside the first long text is stored as
    // part of it.
    const std::pair<std::string_view, std::string_view> descricoes[] = {
        {"Fundo Fixo de Caixa", "Valor fixo mantido em espécie para pequenas despesas do dia a "
                                "dia.\r\nReposto mediante prestação de "
                                "contas com os comprovantes das despesas pagas."},
        {"Poupança Caixa", "Depósitos em caderneta de poupança na Caixa Econômica Federal, com liquidez "
                           "imediata e rendimento mensal na data de aniversário."},
        {"(-) Perdas Estimadas Créd. Liquidação Duvidosa",
         "Conta redutora de clientes: estimativa das perdas com créditos de recebimento duvidoso, "
         "constituída com base no histórico de inadimplência."}};
    for (const auto& [descricao, completa] : descricoes)
        fw::Merge(con, "PLANOPADRAODESCR", {"CODIGOPADRAO", "CONTACTB"},
                  {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                   {"CONTACTB", ContaDaDescricao(descricao)},
                   {"DESCRCOMPLCONTA", std::string(completa)}});
}

// Each depreciable fixed asset with its accumulated depreciation, one group per asset.
void PreencherSubContas(fw::Conexao& con) {
    // Kept as text because a number would lose the leading zero.
    constexpr const char* kNaturezaDepreciacao = "02";
    // The asset comes first and its depreciation account second; swapping them would reverse which
    // one is stored as the sub-account.
    const std::pair<std::string_view, std::string_view> pares[] = {
        {"Edificações", "(-) Depreciação de Edificações"},
        {"Máquinas e Equipamentos", "(-) Depreciação de Máquinas e Equipamentos"},
        {"Veículos", "(-) Depreciação de Veículos"}};
    int grupo = 0;
    // The counter rises before use, so buildings get group 1, machines 2 and vehicles 3. The group
    // number is part of the key: reordering the pairs over a database already filled would address
    // different rows.
    for (const auto& [bem, depreciacao] : pares)
        fw::Merge(con, "PLANOPADRAOSUBCONTA", {"CODIGOPADRAO", "CONTACTB", "CODIDENTGRUPO", "CONTACTBSUB"},
                  {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                   {"CONTACTB", ContaDaDescricao(bem)},
                   {"CODIDENTGRUPO", ++grupo},
                   {"CONTACTBSUB", ContaDaDescricao(depreciacao)},
                   {"NATUREZA", kNaturezaDepreciacao}});
}

// The four steps do not depend on one another, since each resolves its accounts from the in-memory
// demonstration list. The rows do name the standard chart and its accounts, which are not written
// here. An unknown description in one step skips the remaining ones and the message.
void PreencherDemoRegistrosPlanoPadrao(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherDefinicoes(con);
    PreencherGruposHistorico(con);
    PreencherDescricoesCompletas(con);
    PreencherSubContas(con);
    saida << "Plano padrão " << fw::demo::kPlanoPadraoDemo
          << ": definições de contas, grupos de históricos, descrições completas e subcontas correlatas\n";
}

} // namespace

// Registration happens while this static object is built; the routine has no other caller here.
static const fw::RegistrarDemo demoRegistrosPlanoPadrao{"Registros do plano de contas padrão", 105,
                                                        &PreencherDemoRegistrosPlanoPadrao};

} // namespace vorn::demo
