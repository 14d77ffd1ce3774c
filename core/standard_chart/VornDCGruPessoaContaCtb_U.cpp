/*
 * Makes the lookup out of the register's declaration, giving only a menu entry and an index by
 * person code, with no query of its own.
 */
#include "core/standard_chart/VornDCGruPessoaContaCtb_U.h"

#include "core/standard_chart/ConsultasRegistros.h"
#include "core/standard_chart/VornDMGruPessoaContaCtb_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela& DeclaracaoDaConsultaDCGruPessoaContaCtb() {
    // A function-local static is built on first use, so the registration below can ask for it
    // during static initialization without depending on the order in which source files are
    // initialized.
    static const fw::DeclaracaoTela declaracao =
        DeclaracaoDeConsulta(DeclaracaoGruPessoaContaCtb(),
                             {.menu = MenuConsulta("01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                                   "Grupo de Clientes/Fornecedores - Contas Contábeis", 51),
                              .indices = {{.nome = "Cliente/Fornecedor", .campos = "CodigoPessoa"}}});
    return declaracao;
}

} // namespace

TVornDCGruPessoaContaCtb::TVornDCGruPessoaContaCtb(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCGruPessoaContaCtb()) {}

static const fw::RegistrarClasse<TVornDCGruPessoaContaCtb> regVornDCGruPessoaContaCtb{
    "TVornDCGruPessoaContaCtb", "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDaConsultaDCGruPessoaContaCtb(), "TVornDCGruPessoaContaCtb")};

} // namespace vorn
