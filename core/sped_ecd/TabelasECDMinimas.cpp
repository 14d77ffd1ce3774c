// The columns of tables owned elsewhere that the ECD import reads.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn::ecd {

namespace {

using fw::TabelaDef;
using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

// The file's cost centres are found again by their code in the file, kept as the nickname.
TabelaDef CentroCustoECD() {
    return {.nome = "CENTROCUSTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint), Texto("CLASSIFCENTROCUSTO", 30),
                        ColunaTabela("TIPOCENTROCUSTO", TipoColuna::Smallint), Texto("DESCRCENTROCUSTO", 50),
                        Texto("APELIDOCENTROCUSTO", 30)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroCentroCustoECD{CentroCustoECD()};

} // namespace vorn::ecd
