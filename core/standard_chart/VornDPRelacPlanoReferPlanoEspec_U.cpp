/*
 * Runs the shared grid process for the chart of one company. ValidarDado turns the company
 * parameter into codigoEmpresa_, which then serves as the chart key, in the link filter and in the
 * configuration lookup. A run is refused unless the chosen referential chart is configured for
 * that company.
 */
#include "core/standard_chart/VornDPRelacPlanoReferPlanoEspec_U.h"

#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPRelacPlanoReferPlanoEspec = "TVornDPRelacPlanoReferPlanoEspec";
constexpr const char* kMenuCfg = "Cadastros\\Plano de Contas Outros\\Planos Referenciais por Empresa";

// Built on first call, so the registration below, which runs at program start, and the constructor
// share one ready object.
const fw::DeclaracaoProcesso& DeclaracaoRelacEspec() {
    static const fw::DeclaracaoProcesso decl = DeclaracaoRelacPlanoRefer(
        "Relacionar Plano Específico / Plano Referencial",
        {.alias = "pCodigoEmpresa", .caption = "Empresa", .dicionario = "CODIGOEMPRESA"},
        {.categoria = "10 Cadastros\\50 Plano de Contas Outros",
         .caption = "Relacionar Plano Específico / Plano Referencial",
         .ordem = 40});
    return decl;
}

} // namespace

TVornDPRelacPlanoReferPlanoEspec::TVornDPRelacPlanoReferPlanoEspec(fw::Sessao& s)
    : TVornDPRelacPlanoReferBase(s, DeclaracaoRelacEspec()) {}

// The company code is a number this process parsed, never text from outside.
std::string TVornDPRelacPlanoReferPlanoEspec::FiltroCfgPlanoRefer(const std::string& prefixo) const {
    // Starts with " AND " because the caller's text already has a WHERE. With prefix "R." and
    // company 7 it keeps links whose R.CODIGOPLANOREFER is configured for company 7.
    return fmt::format(
        " AND {0}CODIGOPLANOREFER IN (SELECT CFGEMPRESACTBPLREFER.CODIGOPLANOREFER FROM "
        "CFGEMPRESACTBPLREFER WHERE CFGEMPRESACTBPLREFER.CODIGOPLANOREFER = {0}CODIGOPLANOREFER AND "
        "CFGEMPRESACTBPLREFER.CODIGOEMPRESA = {1})",
        prefixo, codigoEmpresa_);
}

bool TVornDPRelacPlanoReferPlanoEspec::PlanoReferConfigurado() const {
    return GetSessao().SQL().PegarTemRegistro(
        "CFGEMPRESACTBPLREFER", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa AND CODIGOPLANOREFER = :pPlano",
        {fw::Variant(codigoEmpresa_), fw::Variant(CodigoPlanoReferInteiro())});
}

void TVornDPRelacPlanoReferPlanoEspec::ValidarDado() {
    // Cleared first so that a failed validation does not leave the company of an earlier run.
    codigoEmpresa_ = 0;
    // The base stores the referential chart code that PlanoReferConfigurado needs further down.
    TVornDPRelacPlanoReferBase::ValidarDado();
    const auto texto = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    int valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // The whole text must be a number: "12" gives 12, while "12a", an empty text or a value too
    // large for int gives 0 and is refused.
    codigoEmpresa_ = erro == std::errc{} && fim == texto.data() + texto.size() ? valor : 0;
    if (codigoEmpresa_ == 0) throw fw::EnParam("pCodigoEmpresa", "Valor inválido para código da empresa!");
    // Asked before the check of the pair, so a company with no referential chart at all gets its
    // own message, on the company parameter.
    if (!GetSessao().SQL().PegarTemRegistro("CFGEMPRESACTBPLREFER", "CODIGOEMPRESA",
                                            "CODIGOEMPRESA = :pEmpresa", {fw::Variant(codigoEmpresa_)}))
        throw fw::EnParam("pCodigoEmpresa",
                          "Não existe Plano referencial configurado para esta empresa!\r\n" +
                              CaminhoDoMenu("actTVornDMCfgEmpresaCtbPlRefer", kMenuCfg));
    if (!PlanoReferConfigurado())
        throw fw::EnParam("pCodigoPlanoRefer", "Plano referencial não configurado para esta empresa!\r\n" +
                                                   CaminhoDoMenu("actTVornDMCfgEmpresaCtbPlRefer", kMenuCfg));
}

static const fw::RegistrarClasse<TVornDPRelacPlanoReferPlanoEspec> regDPRelacPlanoReferPlanoEspec{
    kClasseDPRelacPlanoReferPlanoEspec, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(DeclaracaoRelacEspec(), kClasseDPRelacPlanoReferPlanoEspec)};

} // namespace vorn
