// The least of the companies' SPED and FCONT options that the option caches, the company chart and the
// SPED option lookups read; the audit subsystem owns both tables.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

TabelaDef OpcaoSpedCtbLida() {
    return {.nome = "OPCAOSPEDCTB",
            .colunas = {irmaos::Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        irmaos::Obrigatoria("DATAOPCAO", TipoColuna::Date),
                        irmaos::ColunaTabela("TIPOESCRITURACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAOPCAO"},
            .dono = false};
}

TabelaDef OpcaoFcontLida() {
    return {.nome = "OPCAOFCONT",
            .colunas = {irmaos::Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        irmaos::Obrigatoria("DATAOPCAO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAOPCAO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroOpcaoSpedCtbLida{OpcaoSpedCtbLida()};
static const RegistrarTabela registroOpcaoFcontLida{OpcaoFcontLida()};

} // namespace fw
