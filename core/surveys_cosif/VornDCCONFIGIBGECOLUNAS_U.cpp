// The survey columns of every survey type: reference data shipped with the program, only read here.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Every field built here is read-only. For a Smallint the given size is ignored, both in the
// column and in the definition, so callers pass 0.
fw::CampoTela CampoDCCONFIGIBGECOLUNAS(std::string nome, std::string caption, fw::TipoCampo tipo, int tamanho,
                                       int largura = 0, bool visivel = true) {
    return {.nome = std::move(nome),
            .coluna = tipo == fw::TipoCampo::Smallint ? fw::ColunaDe(fw::TipoColuna::Smallint)
                                                      : fw::ColunaTexto(tamanho),
            .definicao = fw::TnFieldDefinicao{.caption = std::move(caption),
                                              .tipo = tipo,
                                              .tamanho = tipo == fw::TipoCampo::Smallint ? 0 : tamanho,
                                              .visible = visivel,
                                              .readOnly = true,
                                              .largura = largura}};
}

// The key needs the type as well as the code, because the same code may belong to several surveys.
// The type is hidden from the user but stays among the fields, since the formula screen links to
// this one by both columns.
const fw::DeclaracaoTela kDeclDCCONFIGIBGECOLUNAS{
    .tabela = "CONFIGIBGECOLUNAS",
    .caption = "Consulta Colunas IBGE",
    .chave = "CODIGOCOLUNAIBGE;TIPOPESQUISA",
    .campos = {CampoDCCONFIGIBGECOLUNAS("CODIGOCOLUNAIBGE", "Variável IBGE", fw::TipoCampo::String, 20),
               CampoDCCONFIGIBGECOLUNAS("DESCRICAOCOLUNAIBGE", "Descrição Variável IBGE",
                                        fw::TipoCampo::String, 1000, 200),
               CampoDCCONFIGIBGECOLUNAS("TOPICO", "Tópico", fw::TipoCampo::String, 100),
               CampoDCCONFIGIBGECOLUNAS("TIPOPESQUISA", "Tipo Pesquisa IBGE", fw::TipoCampo::Smallint, 0, 0,
                                        false)},
    .indices = {{.nome = "Variável IBGE", .campos = "CODIGOCOLUNAIBGE"},
                {.nome = "Descrição Variável IBGE", .campos = "DESCRICAOCOLUNAIBGE"},
                {.nome = "Tópico", .campos = "TOPICO"}},
    .ordem = "CODIGOCOLUNAIBGE;TIPOPESQUISA",
    .menus = {{.categoria = "01 Cadastros", .caption = "Consulta Colunas IBGE", .controlaDireito = false}},
};

} // namespace

// Must stay below the declaration: static objects of one source file are built from top to bottom,
// and this one reads the other. The formula screen refers to this class by name, without the
// leading T, so a renaming has to reach both.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCCONFIGIBGECOLUNAS{"TVornDCCONFIGIBGECOLUNAS",
                                                                                 kDeclDCCONFIGIBGECOLUNAS};

} // namespace vorn
