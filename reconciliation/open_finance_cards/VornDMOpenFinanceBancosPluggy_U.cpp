// The banks the Open Finance service offers (OPENFINANCEBANCOSPLUGGY) and their lookup, which the banks
// chosen per establishment (BANCOPLUGGY) look up.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kDicBancoOpenFinance = "BANCOPLUGGY";

const bool registroDicBancoOpenFinance = [] {
    // The library may be opened again in one process.
    if (!fw::AcharDefinicao(kDicBancoOpenFinance))
        fw::RegistrarDefinicao(kDicBancoOpenFinance, {.caption = "Banco",
                                                      .hint = "Informe o banco do Open Finance",
                                                      .tipo = fw::TipoCampo::Integer,
                                                      .tamanho = 9,
                                                      .camposLigacao = kDicBancoOpenFinance});
    return true;
}();

const fw::DeclaracaoTela kDeclDMOpenFinanceBancosPluggy{
    .tabela = "OPENFINANCEBANCOSPLUGGY",
    .caption = "Bancos Open Finance",
    .chave = "CODIGOBANCO",
    .campos = {{.nome = "CODIGOBANCO",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = fw::TnFieldDefinicao{.caption = "Código Banco", .tipo = fw::TipoCampo::Integer},
                .required = true},
               {.nome = "DESCRICAO", .coluna = fw::ColunaTexto(200), .caption = "Descrição"}},
    .tabelaPropria = false,
    .menus = {{.caption = "Bancos Open Finance", .controlaDireito = false, .criarMenu = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOpenFinanceBancosPluggy",
                                 .menus = {fw::EntradaConsulta({.caption = "Bancos Open Finance",
                                                                .controlaDireito = false,
                                                                .criarMenu = false})},
                                 .tipos = {kDicBancoOpenFinance},
                                 .campoResultado = "DESCRICAO",
                                 .camposChave = "CODIGOBANCO"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOpenFinanceBancosPluggy{"TVornDMOpenFinanceBancosPluggy",
                                                                  kDeclDMOpenFinanceBancosPluggy};

} // namespace vorn
