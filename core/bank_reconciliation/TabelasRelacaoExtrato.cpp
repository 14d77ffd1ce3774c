// The least of the bank-statement relations that the company chart reads (an account still used as a
// counterpart may not be deleted); the reconciliation registers complete it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;

TabelaDef RelacaoExtratoLcto() {
    return {.nome = "RELACAOEXTRATOLCTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGORELACAO", TipoColuna::Integer),
                        Coluna("CONTACTBCPART", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGORELACAO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroRelacaoExtratoLcto{RelacaoExtratoLcto()};

} // namespace fw
