/*
 * Points the shared mask-changing process at the cost centres of the active company. The variant
 * gives the base class its tables, columns and message wording, the declaration gives it the
 * screen items, and Dono() names the company; the re-laying itself is inherited. Variant and
 * declaration are namespace-scope constants because the base keeps a reference to the variant for
 * as long as the process lives.
 */
#include "core/standard_chart/VornDPAlterarClassifPlanoCentroCusto_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const VarianteAlterarClassif kVarianteAlterarClassifPlanoCentroCusto{.tabelaCfg = "CFGCENTROCUSTO",
                                                                     .tabela = "CENTROCUSTO",
                                                                     .colunaDono = "CODIGOEMPRESA",
                                                                     .colunaChave = "CODIGOCENTROCUSTO",
                                                                     .colunaClassif = "CLASSIFCENTROCUSTO",
                                                                     .nomePlano =
                                                                         "do centro de custo da empresa",
                                                                     .fechamento = "Operação concluída!",
                                                                     .arvore = true};

// Builds the hidden company item first, then appends the mask items shared with the other two
// charts, so only the wording of their hints differs here.
fw::DeclaracaoProcesso DeclAlterarClassifPlanoCentroCusto() {
    fw::DeclaracaoProcesso d{
        .caption = "Alterar Estrutura do Plano de Contas do Centro de Custo",
        .itens = {{.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Oculto, .salvar = false}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
                   .caption = "Alterar Estrutura do Plano de Contas do Centro de Custo",
                   .ordem = 60}},
    };
    for (auto& item : ItensMascaraAlterarClassif("do centro de custo desta empresa"))
        d.itens.push_back(std::move(item));
    return d;
}

// Has to stay above the registration at the end: both are initialised at start-up in the order
// they are written, and the registration reads this object.
const fw::DeclaracaoProcesso kDeclAlterarClassifPlanoCentroCusto = DeclAlterarClassifPlanoCentroCusto();

} // namespace

TVornDPAlterarClassifPlanoCentroCusto::TVornDPAlterarClassifPlanoCentroCusto(fw::Sessao& s)
    : TVornDPAlterarClassifBase(s, kDeclAlterarClassifPlanoCentroCusto,
                                kVarianteAlterarClassifPlanoCentroCusto) {}

// Read from the session's globals on every call and not kept in a field.
int TVornDPAlterarClassifPlanoCentroCusto::Dono() {
    return static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
}

static const fw::RegistrarClasse<TVornDPAlterarClassifPlanoCentroCusto> regDPAlterarClassifPlanoCentroCusto{
    "TVornDPAlterarClassifPlanoCentroCusto", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclAlterarClassifPlanoCentroCusto, "TVornDPAlterarClassifPlanoCentroCusto")};

} // namespace vorn
