/*
 * Describes the PLANOESPEC lookup in one shared declaration and registers it for the general data
 * set class, while the variant with the synthetic accounts registers the same declaration for its
 * own class.
 */
#include "entries/managerial_balances/VornFCPlanoEspec_U.h"

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoFCPlanoEspec() {
    // Built on the first call, so a static registrar in another source file can use it whichever
    // file is initialised first. Callers share this one object by reference and cannot change it.
    static const fw::DeclaracaoTela declaracao{
        .tabela = "PLANOESPEC",
        .caption = "Plano de Contas Específico",
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   fw::CampoDefinido("CONTACTB", {.caption = "Conta", .tipo = fw::TipoCampo::Largeint}),
                   fw::CampoDefinido(
                       "CLASSIFCONTA",
                       {.caption = "Classificação", .tipo = fw::TipoCampo::String, .tamanho = 30}),
                   fw::CampoDefinido(
                       "TIPOCONTA",
                       {.caption = "Tipo", .tipo = fw::TipoCampo::Smallint, .listaValores = "S=1;A=2"}),
                   fw::CampoDefinido("DESCRCONTA",
                                     {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 85})},
        .verificaSelecao = "CodigoEmpresa",
        .ordem = "CODIGOEMPRESA;CLASSIFCONTA",
        .tabelaPropria = false,
    };
    return declaracao;
}

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regFCPlanoEspec{"TVornFCPlanoEspec",
                                                                          DeclaracaoFCPlanoEspec()};

} // namespace vorn
