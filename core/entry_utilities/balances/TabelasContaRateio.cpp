// The least of the accounts that take a cost-centre distribution, which the opening-balance screen reads;
// the cost-centre registers own the table.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;

TabelaDef PlEspecCenCus() {
    return {.nome = "PLESPECCENCUS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlEspecCenCus{PlEspecCenCus()};

} // namespace fw
