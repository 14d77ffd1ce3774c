/*
 * Makes the lookup from the register's declaration, adding a menu entry and one index that orders
 * the periods by company, establishment and sequence.
 */
#include "core/standard_chart/VornDCRelacContaEscrResumida_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMRelacContaEscrResumida_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCRelacContaEscrResumida() {
    // The index needs all three columns in this order to keep a company's establishments together
    // and their periods in sequence. No query is passed in the options.
    static const fw::DeclaracaoTela declaracao = DeclaracaoDeConsulta(
        DeclaracaoRelacContaEscrResumida(),
        {.menu = MenuConsulta("01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              "Contas com Escrituração Resumida", 6),
         .indices = {{.nome = "Contas Escrituração Resumida", .campos = "CodigoEmpresa;CodigoEstab;Seq"}}});
    return declaracao;
}

} // namespace

TVornDCRelacContaEscrResumida::TVornDCRelacContaEscrResumida(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCRelacContaEscrResumida()) {}

static const fw::RegistrarClasse<TVornDCRelacContaEscrResumida> regVornDCRelacContaEscrResumida{
    "TVornDCRelacContaEscrResumida", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCRelacContaEscrResumida(), "TVornDCRelacContaEscrResumida")};

} // namespace vorn
