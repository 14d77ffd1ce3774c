/*
 * Adapts the period differences process to transactions: the base class's declaration gains a
 * transaction column, and the constructor passes the base the column, parameter and title to work
 * with.
 */
#include "core/audit_sped/VornDPDiferencaTransacao_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

fw::DeclaracaoProcesso DeclaracaoDiferencaTransacao() {
    auto declaracao = TVornDPDiferencaPeriodo::Declaracao(
        "Diferenças por Transação no Período",
        fw::ItemParam{.alias = "pCodigoTransacao", .dicionario = "TRANSCTB", .posicao = 2},
        {.categoria = "20 Movimentos", .caption = "Diferenças por Transação no Período", .ordem = 170});
    auto& campos = declaracao.resultados.front().campos;
    // Lands as the second column, so front() and begin() + 1 need the base declaration to bring at
    // least one result with at least one field.
    campos.insert(campos.begin() + 1,
                  {.nome = "TRANSCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Transação"});
    return declaracao;
}

// Built once and used by both the constructor and the registration; it must stay above the
// registration, since statics of one source file are initialised in order of definition.
const fw::DeclaracaoProcesso kDeclDiferencaTransacao = DeclaracaoDiferencaTransacao();

} // namespace

TVornDPDiferencaTransacao::TVornDPDiferencaTransacao(fw::Sessao& s)
    : TVornDPDiferencaPeriodo(s, kDeclDiferencaTransacao,
                              {.tipoDiferenca = 4,
                               .tag = "DifeTransacao",
                               .coluna = "TRANSCTB",
                               .parametro = "pTransacao",
                               .titulo = " - Transação: "}) {}

static const fw::RegistrarClasse<TVornDPDiferencaTransacao> regDiferencaTransacao{
    "TVornDPDiferencaTransacao", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDiferencaTransacao, "TVornDPDiferencaTransacao")};

} // namespace vorn
