// The least of the company's IBGE survey configuration that the field rules read; its screen completes it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef ConfigIbge() {
    return {.nome = "CONFIGIBGE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        ColunaTabela("TIPOPESQUISA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroConfigIbge{ConfigIbge()};

} // namespace fw
