// "Registro KAF Grupo 100" (KAFREGISTROGRUPO100): one row per line of a group-100 file, with the key of the
// journal entry the line became. No menu: opened by class name.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

fw::TnFieldDefinicao InteiroKAFREGISTROGRUPO100(std::string caption) {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::Integer, .tamanho = 9, .required = true};
}

fw::TnFieldDefinicao TextoKAFREGISTROGRUPO100(std::string caption) {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::String, .tamanho = 200};
}

const fw::DeclaracaoTela kDeclDMKAFREGISTROGRUPO100{
    .tabela = "KAFREGISTROGRUPO100",
    .caption = "Registro KAF Grupo 100",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;IDKAF;SEQARQUIVO;LINHA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CODIGOESTAB", .required = true, .visible = false},
               fw::CampoDefinido("IDKAF", InteiroKAFREGISTROGRUPO100("Id Kaf")),
               fw::CampoDefinido("SEQARQUIVO", InteiroKAFREGISTROGRUPO100("Sequência do Arquivo")),
               fw::CampoDefinido("LINHA", InteiroKAFREGISTROGRUPO100("Linha")),
               // The entry's key, looked up among the company's entries; the import writes it, no
               // sequence is drawn for a log row.
               {.nome = "CHAVELCTO",
                .dicionario = "CHAVELCTOCTB",
                .caption = "Lançamento",
                .padrao = fw::Variant(),
                .camposLigacao = "CODIGOEMPRESA;CHAVELCTO"},
               fw::CampoDefinido("DATAMODULE", TextoKAFREGISTROGRUPO100("Módulo")),
               fw::CampoDefinido("STATUSREGISTRO", TextoKAFREGISTROGRUPO100("Situação do Registro"))},
    .consulta = fw::ConsultaTela{.classe = "TVornDCKAFREGISTROGRUPO100"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMKAFREGISTROGRUPO100{"TVornDMKAFREGISTROGRUPO100",
                                                              kDeclDMKAFREGISTROGRUPO100};

} // namespace vorn
