/*
 * Fits the shared definition logic of TVornDMDefPlano to a company's own chart. The constructor
 * hands the base its table, column and texts; when a row is checked, the base calls
 * ValidarContaNoPlano, which asks Cfg for the company's settings. Cfg keeps the last answer in
 * cfg_, keyed by the company text in empresaCfg_, and the public getters read through it. The
 * static objects at the end register the screen and the columns that hold accounts and histories.
 */
#include "core/standard_chart/VornDMDefPlanoEspec_U.h"
#include "framework/data/UsosReferencia.h"

#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {

TVornDMDefPlanoEspec::TVornDMDefPlanoEspec(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMDefPlano(s, d,
                      {.tipoProcesso = kDefinicaoEspec,
                       .colunaPlano = "CODIGOEMPRESA",
                       .tabelaContas = "PLANOESPEC",
                       .msgContaTitulo = msgDefinicao::VornSDefPlanoEspecNaoContaTitulo,
                       .msgTipoJaCadastrado = msgDefinicao::VornSDefPlanoespecTipoContaCad}) {}

// The reference points at cfg_, which a later call for another company overwrites: copy a value
// that must outlast a move to another row.
const TVornDMDefPlanoEspec::CfgEmpresa& TVornDMDefPlanoEspec::Cfg() {
    const auto& empresa = CDS().FieldByName("CODIGOEMPRESA");
    if (empresa.IsNull()) {
        // With no company there is nothing to look up. Key and settings go together, so the last
        // company's chart is not returned for an empty row.
        empresaCfg_.clear();
        cfg_ = {};
        return cfg_;
    }
    if (empresa.AsString() == empresaCfg_) return cfg_;
    auto& sql = GetSessao().SQL();
    // Start from zeros: a company without a standard chart, or a chart without a range, must not
    // keep the previous company's values.
    cfg_ = {};
    const auto padrao =
        sql.PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa", {empresa.Value()});
    cfg_.codigoPadrao = padrao.IsNull() ? 0 : padrao.AsInt();
    if (cfg_.codigoPadrao != 0) {
        const auto faixa = sql.PegarValoresCampo("CFGPLANOPADRAO", "CONTAINICIAL, CONTAFINAL",
                                                 "CODIGOPADRAO = :pPadrao", {fw::Variant(cfg_.codigoPadrao)});
        // The two ends are used only as a pair; otherwise the range stays 0 to 0.
        if (faixa.size() == 2) {
            cfg_.intervaloMin = faixa[0].IsNull() ? 0 : faixa[0].AsInt64();
            cfg_.intervaloMax = faixa[1].IsNull() ? 0 : faixa[1].AsInt64();
        }
    }
    empresaCfg_ = empresa.AsString();
    return cfg_;
}

int TVornDMDefPlanoEspec::CodigoPadrao() {
    return Cfg().codigoPadrao;
}

bool TVornDMDefPlanoEspec::UsaPlanoPadrao() {
    return Cfg().codigoPadrao != 0;
}

std::int64_t TVornDMDefPlanoEspec::IntervaloMin() {
    return Cfg().intervaloMin;
}

std::int64_t TVornDMDefPlanoEspec::IntervaloMax() {
    return Cfg().intervaloMax;
}

// The standard chart's accounts get their definitions from the standard chart.
void TVornDMDefPlanoEspec::ValidarContaNoPlano(std::int64_t conta) {
    // Both ends belong to the range: with 1000 to 4999, account 4999 is refused and 5000 passes. A
    // company that follows no standard chart skips the test, since its range of zeros means
    // nothing.
    if (UsaPlanoPadrao() && conta >= IntervaloMin() && conta <= IntervaloMax())
        throw fw::EnField("CONTACTB", std::string(msgDefinicao::VornSDefPlanoEspecNaoPlanoPadrao));
}

// Role 10 is the capital increase of the equity-change statement.
std::string TVornDMDefPlanoEspec::CaptionHistoricoDebito(int tipo) const {
    return tipo == 10 ? "Histórico Aumento Capital" : TVornDMDefPlano::CaptionHistoricoDebito(tipo);
}

// Built during static initialisation, so no code has to call the registration. The account column
// takes its definition from the dictionary entry CONTACTB.
static const fw::RegistrarCadastro<TVornDMDefPlanoEspec> regDMDefPlanoEspec{
    "TVornDMDefPlanoEspec",
    DeclaracaoDefinicao("DEFPLANOESPEC", "CODIGOEMPRESA", "CONTACTB",
                        {.categoria = "10 Cadastros\\30 Plano de Contas Específico",
                         .caption = "Definição de Contas Específicas",
                         .ordem = 30,
                         .separador = true},
                        {.classe = "TVornDCDefPlanoEspec",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              .caption = "Definição de Contas Específicas",
                              .ordem = 30})},
                         .indices = {{.nome = "Conta Contábil", .campos = "ContaCtb"},
                                     {.nome = "Tipo de Conta", .campos = "TipoConta"}}},
                        "CodigoEmpresa")};

// An account's definitions belong to it; the histories they name stay while they do.
static const fw::RegistrarUso usoDefPlanoEspecConta{{.tipo = "CONTACTB",
                                                     .tabela = "DEFPLANOESPEC",
                                                     .colunas = "CODIGOEMPRESA;CONTACTB",
                                                     .acao = fw::AcaoUso::Excluir}};
// Debit and credit histories sit in separate columns, so each column needs its own registration
// under the same type.
static const fw::RegistrarUso usoDefPlanoEspecHistDeb{{.tipo = "CODIGOHISTCTB",
                                                       .tabela = "DEFPLANOESPEC",
                                                       .colunas = "CODIGOHISTCTBDEB",
                                                       .descricao = "definições de contas específicas"}};
static const fw::RegistrarUso usoDefPlanoEspecHistCred{{.tipo = "CODIGOHISTCTB",
                                                        .tabela = "DEFPLANOESPEC",
                                                        .colunas = "CODIGOHISTCTBCRED",
                                                        .descricao = "definições de contas específicas"}};

} // namespace vorn
