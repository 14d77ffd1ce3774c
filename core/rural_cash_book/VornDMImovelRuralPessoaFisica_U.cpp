// The natural-person producer's own register of rural properties, with the establishments that work each one.

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

fw::CampoTela CampoTextoImovelRural(const char* nome, const char* caption, int tamanho, bool requerido,
                                    bool maiusculas = false) {
    return fw::CampoDefinido(nome, {.caption = caption,
                                    .tipo = fw::TipoCampo::String,
                                    .tamanho = tamanho,
                                    .required = requerido,
                                    .upperCase = maiusculas});
}

fw::CampoTela CampoNumeroImovelRural(const char* nome, const char* caption, fw::TipoCampo tipo, int digitos,
                                     bool requerido) {
    return fw::CampoDefinido(nome,
                             {.caption = caption, .tipo = tipo, .tamanho = digitos, .required = requerido});
}

const fw::DeclaracaoTela kDeclImovelRuralPessoaFisica{
    .tabela = "IMOVELRURALPESSOAFISICA",
    .caption = "Cadastro dos Imóveis Rurais",
    .chave = "CODIGOIMOVEL",
    .campos = {fw::CampoDefinido("CODIGOIMOVEL", {.caption = "Código do imóvel",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 3,
                                                  .required = true,
                                                  .autoIncrementar = true}),
               CampoTextoImovelRural("CODIGOPAISISO", "País", 3, true, true),
               {.nome = "CODIGOMOEDA", .required = true},
               CampoNumeroImovelRural("CADITR", "Cadastro do ITR", fw::TipoCampo::Integer, 8, true),
               CampoNumeroImovelRural("CADPREVID", "Cadastro previdenciário", fw::TipoCampo::Largeint, 14,
                                      false),
               CampoTextoImovelRural("INSCRESTADUAL", "Inscrição estadual", 14, false),
               CampoTextoImovelRural("NOMEIMOVEL", "Nome do imóvel", 50, true),
               CampoTextoImovelRural("ENDERECO", "Endereço", 150, true),
               CampoNumeroImovelRural("NUM", "Número", fw::TipoCampo::Integer, 6, false),
               CampoTextoImovelRural("COMPL", "Complemento", 50, false),
               CampoTextoImovelRural("BAIRRO", "Bairro", 50, true),
               {.nome = "SIGLAESTADO",
                .definicao = fw::TnFieldDefinicao{.caption = "Estado",
                                                  .hint = "Sigla do Estado/País",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 2,
                                                  .required = true,
                                                  .upperCase = true}},
               {.nome = "CODIGOMUNIC",
                .definicao = fw::TnFieldDefinicao{.caption = "Município",
                                                  .hint = "Informe o código do Município",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 7,
                                                  .required = true}},
               CampoTextoImovelRural("CEP", "CEP", 8, true),
               fw::CampoDefinido("TIPOEXPLORACAO",
                                 DefinicaoCombo("Tipo de exploração imóvel", kTiposExploracao)),
               {.nome = "PARTICIPACAO",
                .definicao =
                    [] {
                        auto d = DefinicaoPercentual("Participação", "#,##0.00");
                        d.minimo = fw::Variant(0);
                        d.maximo = fw::Variant(100);
                        return d;
                    }()}},
    .detalhes = {{.classe = "TVornDMImovelRuralEstab", .camposLigacao = "CODIGOIMOVEL"}},
    .classeConsulta = "TVornDCImovelRuralPessoaFisica",
    .menus = {{.categoria = kMenuCadastrosProdutorRural,
               .caption = "Cadastro dos Imóveis Rurais",
               .ordem = 3,
               .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCImovelRuralPessoaFisica",
                                 .menus = {fw::EntradaConsulta({.categoria = kMenuCadastrosProdutorRural,
                                                                .caption = "Cadastro dos Imóveis Rurais",
                                                                .ordem = 3})},
                                 .campoResultado = "NOMEIMOVEL"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMImovelRuralPessoaFisica{"TVornDMImovelRuralPessoaFisica",
                                                                  kDeclImovelRuralPessoaFisica};

} // namespace vorn
