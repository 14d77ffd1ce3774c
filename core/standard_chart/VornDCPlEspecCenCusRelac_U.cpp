/*
 * Makes the lookup from the register's declaration and supplies only a menu entry, leaving indices
 * and query unset in the options.
 */
#include "core/standard_chart/VornDCPlEspecCenCusRelac_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMPlEspecCenCusRelac_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCPlEspecCenCusRelac() {
    // The menu category is the cost-centre one itself, without a "00 Consultas" level below it.
    // The object is created once and then shared by constructor and registration.
    static const fw::DeclaracaoTela declaracao = DeclaracaoDeConsulta(
        DeclaracaoPlEspecCenCusRelac(), {.menu = MenuConsulta("01 Cadastros\\07 Centro de Custos",
                                                              "Contas Contábeis X Centros de Custos", 55)});
    return declaracao;
}

} // namespace

TVornDCPlEspecCenCusRelac::TVornDCPlEspecCenCusRelac(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCPlEspecCenCusRelac()) {}

static const fw::RegistrarClasse<TVornDCPlEspecCenCusRelac> regVornDCPlEspecCenCusRelac{
    "TVornDCPlEspecCenCusRelac", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCPlEspecCenCusRelac(), "TVornDCPlEspecCenCusRelac")};

} // namespace vorn
