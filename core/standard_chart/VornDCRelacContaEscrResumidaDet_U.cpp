/*
 * Makes the lookup from the register's declaration and adds only a menu entry, passing neither
 * indices nor a query.
 */
#include "core/standard_chart/VornDCRelacContaEscrResumidaDet_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMRelacContaEscrResumidaDet_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCRelacContaEscrResumidaDet() {
    // Created at the first call, which the registration below makes during static initialization.
    // Later calls from the constructor get the same object, so instances do not rebuild the
    // declaration.
    static const fw::DeclaracaoTela declaracao = DeclaracaoDeConsulta(
        DeclaracaoRelacContaEscrResumidaDet(),
        {.menu = MenuConsulta("01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              "Contas com Escrituração Resumida", 6)});
    return declaracao;
}

} // namespace

TVornDCRelacContaEscrResumidaDet::TVornDCRelacContaEscrResumidaDet(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCRelacContaEscrResumidaDet()) {}

static const fw::RegistrarClasse<TVornDCRelacContaEscrResumidaDet> regVornDCRelacContaEscrResumidaDet{
    "TVornDCRelacContaEscrResumidaDet", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCRelacContaEscrResumidaDet(), "TVornDCRelacContaEscrResumidaDet")};

} // namespace vorn
