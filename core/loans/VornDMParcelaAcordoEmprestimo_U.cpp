/*
 * Shows the installments of the loan contracts and refuses to change them. The fields are declared
 * read-only for the screen, while ValidarDado and SincroDeletar cover saves and deletions that
 * come by another way, both throwing the same message that sends the user to the installment plan.
 */
#include "core/loans/VornDMParcelaAcordoEmprestimo_U.h"

#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

constexpr const char* kCategoriaParcelaAcordoEmprestimo = "00 Áreas de Trabalho\\03 Empréstimos e "
                                                          "Financiamentos\\02 Parcelas";
constexpr const char* kPlanoPeloProcessoParcelaAcordo =
    "As parcelas do acordo são geradas e alteradas pelo Plano de Parcelas do contrato.";

// One definition for the money columns, so precision, scale and display stay alike: 1234.5 is
// shown with a thousands separator and two decimals. The texts come by value so that they can be
// moved into the definition.
fw::CampoTela ValorParcelaAcordo(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .definicao = fw::TnFieldDefinicao{.caption = std::move(caption),
                                              .tipo = fw::TipoCampo::FMTBcd,
                                              .precisao = 14,
                                              .escala = 2,
                                              .displayFormat = "#,##0.00",
                                              .readOnly = true}};
}

// A money column added here should go through ValorParcelaAcordo, which also makes it read-only; a
// field written out by hand needs its own readOnly, as the others have.
const fw::DeclaracaoTela kDeclParcelaAcordoEmprestimo{
    .tabela = "PARCELAACORDOEMPRESTIMO",
    .caption = "Parcelas Acordo",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA",
    .campos =
        {{.nome = "CODIGOEMPRESA", .readOnly = true},
         {.nome = "CODIGOESTAB", .readOnly = true},
         {.nome = "CODIGOACORDO", .readOnly = true},
         {.nome = "TIPOPARCELA", .dicionario = "DICTIPOPARCELAEMPRESTIMO", .readOnly = true},
         {.nome = "NUMEROPARCELA",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Parcela", .tipo = fw::TipoCampo::Smallint, .readOnly = true}},
         {.nome = "VENCIMENTO",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Vencimento", .tipo = fw::TipoCampo::Date, .readOnly = true}},
         ValorParcelaAcordo("VALORTARIFA", "Tarifas Contratuais"),
         ValorParcelaAcordo("VALORSEGURO", "Seguro"),
         ValorParcelaAcordo("VALORIOF", "IOF"),
         ValorParcelaAcordo("VALORAMORTIZACAO", "Amortização"),
         ValorParcelaAcordo("VALORJUROS", "Juros"),
         ValorParcelaAcordo("VALORPARCELA", "Parcela Empréstimo"),
         ValorParcelaAcordo("VALOREMPRESTIMO", "Saldo Empréstimo"),
         {.nome = "SITUACAO", .dicionario = "DICSITUACAOPARCELAEMPRESTIMO", .readOnly = true}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA",
    .tabelaPropria = false,
    .menus = {{.categoria = kCategoriaParcelaAcordoEmprestimo,
               .caption = "Parcelas Acordo",
               .controlaDireito = false}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCParcelaAcordoEmprestimo",
                         .menus = {fw::EntradaConsulta({.categoria = kCategoriaParcelaAcordoEmprestimo,
                                                        .caption = "Parcelas Acordo"})}},
};

} // namespace

// Before the framework's own checks: a row that may not be saved is not asked for its required fields.
void TVornDMParcelaAcordoEmprestimo::ValidarDado() {
    // Thrown without looking at the row, so insertions and edits are refused alike.
    throw fw::ENError(kPlanoPeloProcessoParcelaAcordo);
}

// A deletion does not depend on ValidarDado to be stopped: it is refused here, when the change is
// applied. The inherited method is not called, so none of its work is done on the row before the
// refusal.
void TVornDMParcelaAcordoEmprestimo::SincroDeletar(const fw::Alteracao&) {
    throw fw::ENError(kPlanoPeloProcessoParcelaAcordo);
}

// Other screens and actions ask for a register by its class name as text, so this string has to
// stay equal to the one they use.
static const fw::RegistrarCadastro<TVornDMParcelaAcordoEmprestimo> regParcelaAcordoEmprestimo{
    "TVornDMParcelaAcordoEmprestimo", kDeclParcelaAcordoEmprestimo};

} // namespace vorn
