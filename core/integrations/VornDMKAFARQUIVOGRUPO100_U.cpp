// "Arquivo KAF Grupo 100" (KAFARQUIVOGRUPO100): one row per group-100 file the Kaf data import took in.
// No menu: opened by class name.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Serves both IDKAF and SEQARQUIVO, which are parts of the key and therefore required. Nine
// digits, up to 999999999, fit a 32-bit integer.
fw::TnFieldDefinicao InteiroKAFARQUIVOGRUPO100(std::string caption) {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::Integer, .tamanho = 9, .required = true};
}

// The same SEQARQUIVO may recur under another IDKAF or establishment, because the key takes all
// four columns. Company and establishment are hidden yet required, so whoever inserts a row must
// fill them.
const fw::DeclaracaoTela kDeclDMKAFARQUIVOGRUPO100{
    .tabela = "KAFARQUIVOGRUPO100",
    .caption = "Arquivo KAF Grupo 100",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;IDKAF;SEQARQUIVO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CODIGOESTAB", .required = true, .visible = false},
               fw::CampoDefinido("IDKAF", InteiroKAFARQUIVOGRUPO100("Id Kaf")),
               fw::CampoDefinido("SEQARQUIVO", InteiroKAFARQUIVOGRUPO100("Sequência do Arquivo")),
               {.nome = "DATADOCUMENTO", .dicionario = "DICDATA", .caption = "Data do Documento"},
               {.nome = "USUARIO", .dicionario = "CODIGOUSUARIO", .camposLigacao = "USUARIO"},
               fw::CampoDefinido(
                   "STATUSARQUIVO",
                   {.caption = "Situação do Arquivo", .tipo = fw::TipoCampo::String, .tamanho = 200})},
    .consulta = fw::ConsultaTela{.classe = "TVornDCKAFARQUIVOGRUPO100"},
};

} // namespace

// The template argument stays at its default: the declaration describes the whole form and no
// derived class adds rules.
static const fw::RegistrarCadastro<> regDMKAFARQUIVOGRUPO100{"TVornDMKAFARQUIVOGRUPO100",
                                                             kDeclDMKAFARQUIVOGRUPO100};

} // namespace vorn
