/*
 * Turns the declaration of the client and supplier classifications into a lookup through
 * DeclaracaoDeConsulta, then adjusts the result. The constructor and the registration both use the
 * same declaration, built once on first call.
 */
#include "core/standard_chart/VornDCCfgPlanoEspecPessoa_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMCfgPlanoEspecPessoa_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCCfgPlanoEspecPessoa() {
    static const fw::DeclaracaoTela declaracao = [] {
        auto d = DeclaracaoDeConsulta(
            DeclaracaoCfgPlanoEspecPessoa(),
            {.menu = MenuConsulta("01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                                  "Definição para Clientes e Fornecedores", 32, false)});
        // The company is shown by its name.
        d.campos[0].visible = false;
        // Emptied on this lookup's own copy, so the declaration it derives from keeps its
        // selection check.
        d.verificaSelecao.clear();
        return d;
    }();
    return declaracao;
}

} // namespace

TVornDCCfgPlanoEspecPessoa::TVornDCCfgPlanoEspecPessoa(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCCfgPlanoEspecPessoa()) {}

static const fw::RegistrarClasse<TVornDCCfgPlanoEspecPessoa> regVornDCCfgPlanoEspecPessoa{
    "TVornDCCfgPlanoEspecPessoa", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCCfgPlanoEspecPessoa(), "TVornDCCfgPlanoEspecPessoa")};

} // namespace vorn
