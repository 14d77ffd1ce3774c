// The least of the company's SPED options that the company chart reads (the latest option date).

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;

TabelaDef OpcaoSpedCtb() {
    return {.nome = "OPCAOSPEDCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATAOPCAO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAOPCAO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroOpcaoSpedCtb{OpcaoSpedCtb()};

} // namespace fw
