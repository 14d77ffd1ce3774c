// The least of the company's accounting audit-rule headers that the field rules read; the audit-rule
// screens complete it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;

TabelaDef PlEspRegraAudCtb() {
    return {.nome = "PLESPREGRAAUDCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOREGRAAUDCTB", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOREGRAAUDCTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlEspRegraAudCtb{PlEspRegraAudCtb()};

} // namespace fw
