/*
 * Changes the group masks of one company's chart in two ways: from the screen for the active
 * company, or as an engine for the company update, which switches it on through
 * pAtualizandoEmpresaPlano. ValidarDado settles the company in empresa_, and Dono() and
 * ChaveMinima() rely on that value, so it has to run before them. The mode also decides whether a
 * company that follows a standard chart is refused and which accounts are re-laid.
 */
#include "core/standard_chart/VornDPAlterarClassifPlanoEspecifico_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {
namespace {

const VarianteAlterarClassif kVarianteAlterarClassifPlanoEspecifico{.tabelaCfg = "CFGPLANOESPEC",
                                                                    .tabela = "PLANOESPEC",
                                                                    .colunaDono = "CODIGOEMPRESA",
                                                                    .colunaChave = "CONTACTB",
                                                                    .colunaClassif = "CLASSIFCONTA",
                                                                    .nomePlano =
                                                                        "do plano de contas da empresa",
                                                                    .fechamento = "Operação concluída!",
                                                                    .arvore = true};

// Both hidden items exist for the engine caller. The default "0" of pAtualizandoEmpresaPlano keeps
// a run in screen mode unless the caller sets it to "1".
fw::DeclaracaoProcesso DeclAlterarClassifPlanoEspecifico() {
    fw::DeclaracaoProcesso d{
        .caption = "Alterar Estrutura do Plano de Contas Específico",
        .itens = {{.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Oculto, .salvar = false},
                  {.alias = "pAtualizandoEmpresaPlano",
                   .tipo = fw::TipoItemParam::Oculto,
                   .padrao = "0",
                   .salvar = false}},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
                   .caption = "Alterar Estrutura do Plano de Contas Específico",
                   .ordem = 50}},
    };
    for (auto& item : ItensMascaraAlterarClassif("do plano de contas desta empresa"))
        d.itens.push_back(std::move(item));
    return d;
}

const fw::DeclaracaoProcesso kDeclAlterarClassifPlanoEspecifico = DeclAlterarClassifPlanoEspecifico();

// The whole text has to be a number that fits an int, otherwise the result is 0: "12" gives 12,
// while "", "12a" and "99999999999" all give 0.
int InteiroAlterarClassifPlanoEspecifico(const std::string& texto) {
    int v = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return ec != std::errc() || p != texto.data() + texto.size() ? 0 : v;
}

} // namespace

TVornDPAlterarClassifPlanoEspecifico::TVornDPAlterarClassifPlanoEspecifico(fw::Sessao& s)
    : TVornDPAlterarClassifBase(s, kDeclAlterarClassifPlanoEspecifico,
                                kVarianteAlterarClassifPlanoEspecifico) {}

bool TVornDPAlterarClassifPlanoEspecifico::ModoMotor() {
    return fw::Trim(Param("pAtualizandoEmpresaPlano").GetAsString()) == "1";
}

// The engine names its company; on screen it is the active one, which may follow no standard chart (its
// structure comes from the standard).
void TVornDPAlterarClassifPlanoEspecifico::ValidarDado() {
    TVornDPAlterarClassifBase::ValidarDado();
    // Until this line runs empresa_ is 0, and Dono() would hand that 0 to the base.
    empresa_ = ModoMotor()
                   ? InteiroAlterarClassifPlanoEspecifico(fw::Trim(Param("pCodigoEmpresa").GetAsString()))
                   : static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    if (ModoMotor()) return;
    // No configuration row and a row with a null standard chart both pass; only a filled
    // CODIGOPADRAO stops the run. Engine mode has already returned, because the companies it
    // serves do follow a standard chart.
    const auto padrao = GetSessao().SQL().PegarValoresCampo(
        "CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa", {fw::Variant(empresa_)});
    if (!padrao.empty() && !padrao[0].IsNull()) throw fw::ENError(Mensagem("UtilizaPPadrao"));
}

// The company's own accounts only: those above its standard chart's range.
std::int64_t TVornDPAlterarClassifPlanoEspecifico::ChaveMinima() {
    if (!ModoMotor()) return 0;
    // With a CONTAFINAL of 50000, only accounts numbered above 50000 are re-laid. When the join
    // finds no row or a null limit the result is 0, which the base takes as no lower bound.
    const auto r = GetSessao().SQL().PegarValoresCampo(
        "CFGEMPRESACTB CE JOIN CFGPLANOPADRAO CP ON CP.CODIGOPADRAO = CE.CODIGOPADRAO", "CP.CONTAFINAL",
        "CE.CODIGOEMPRESA = :pEmpresa", {fw::Variant(empresa_)});
    return r.empty() || r[0].IsNull() ? 0 : r[0].AsInt64();
}

// The company update looks this class up by the registered name, so the text must match the one it
// uses.
static const fw::RegistrarClasse<TVornDPAlterarClassifPlanoEspecifico> regDPAlterarClassifPlanoEspecifico{
    "TVornDPAlterarClassifPlanoEspecifico", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclAlterarClassifPlanoEspecifico, "TVornDPAlterarClassifPlanoEspecifico")};

} // namespace vorn
