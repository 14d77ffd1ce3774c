/*
 * Changes the group masks of a standard chart chosen by the user. It supplies the base class with
 * the tables, wording and screen items, and Dono() turns the pPlanoPadrao item into the chart's
 * code. Only the standard chart is named here, so the closing message tells the user that the
 * companies using it still have to be updated.
 */
#include "core/standard_chart/VornDPAlterarClassifPlanoPadrao_U.h"

#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <charconv>

namespace vorn {
namespace {

const VarianteAlterarClassif kVarianteAlterarClassifPlanoPadrao{
    .tabelaCfg = "CFGPLANOPADRAO",
    .tabela = "PLANOPADRAO",
    .colunaDono = "CODIGOPADRAO",
    .colunaChave = "CONTACTB",
    .colunaClassif = "CLASSIFCONTA",
    .nomePlano = "do plano de contas padrão",
    .fechamento = "Operação concluída! É necessário atualizar as empresas que utilizam este Plano Padrão",
    .arvore = false};

fw::DeclaracaoProcesso DeclAlterarClassifPlanoPadrao() {
    fw::DeclaracaoProcesso d{
        .caption = "Alterar Estrutura do Plano de Contas Padrão",
        .itens = {{.alias = "pPlanoPadrao",
                   .caption = "Plano Padrão",
                   .hint = "Informe o plano padrão que deseja reestruturar",
                   .dicionario = "CODIGOPADRAO",
                   .requerido = true}},
        .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
                   .caption = "Alterar Estrutura do Plano de Contas Padrão",
                   .ordem = 40,
                   .separador = true}},
    };
    for (auto& item : ItensMascaraAlterarClassif("do plano de contas padrão"))
        d.itens.push_back(std::move(item));
    return d;
}

// Initialised at start-up before the registration below, which reads it; keep that order.
const fw::DeclaracaoProcesso kDeclAlterarClassifPlanoPadrao = DeclAlterarClassifPlanoPadrao();

} // namespace

TVornDPAlterarClassifPlanoPadrao::TVornDPAlterarClassifPlanoPadrao(fw::Sessao& s)
    : TVornDPAlterarClassifBase(s, kDeclAlterarClassifPlanoPadrao, kVarianteAlterarClassifPlanoPadrao) {}

// Accepts exactly one whole number: "7" gives 7, while blank text, "7a", "1;2" or a number too
// large for an int is refused. The error carries the item's alias, and throwing avoids going on
// with a code of 0.
int TVornDPAlterarClassifPlanoPadrao::Dono() {
    const auto texto = fw::Trim(Param("pPlanoPadrao").GetAsString());
    int v = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (ec != std::errc() || p != texto.data() + texto.size())
        throw fw::EnParam("pPlanoPadrao", "Informe o plano padrão!");
    return v;
}

static const fw::RegistrarClasse<TVornDPAlterarClassifPlanoPadrao> regDPAlterarClassifPlanoPadrao{
    "TVornDPAlterarClassifPlanoPadrao", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclAlterarClassifPlanoPadrao, "TVornDPAlterarClassifPlanoPadrao")};

} // namespace vorn
