/*
 * Turns the register's screen declaration into a lookup's by copying it and changing only its
 * lookup class and menu entry, so later changes to the register's columns or key reach the lookup
 * too.
 */
#include "core/standard_chart/VornDCContaExcluida_U.h"

#include "core/standard_chart/VornDMContaExcluida_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoConsultaDCContaExcluida() {
    static const fw::DeclaracaoTela declaracao = [] {
        fw::DeclaracaoTela d = DeclaracaoContaExcluida();
        // Cleared because this copy is itself the lookup and must not carry the register's lookup
        // class.
        d.classeConsulta.clear();
        d.menu = fw::AcaoMenu{.categoria = "01 Cadastros\\03 Contas Desativadas\\00 Consultas",
                              .caption = d.menu->caption,
                              .ordem = 2,
                              .criarMenu = false,
                              .controlaDireito = false};
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDCContaExcluida::TVornDCContaExcluida(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoConsultaDCContaExcluida()) {}

// Builds the shared declaration during static initialization.
static const fw::RegistrarClasse<TVornDCContaExcluida> regDCContaExcluida{
    "TVornDCContaExcluida", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoConsultaDCContaExcluida(), "TVornDCContaExcluida")};

} // namespace vorn
