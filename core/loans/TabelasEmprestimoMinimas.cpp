// The least of the loan renegotiations that the field rules read; the loan screens complete it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef RenegociacaoEmprestimo() {
    return {.nome = "RENEGOCIACAOEMPRESTIMO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGORENEGOCIACAO", TipoColuna::Integer),
                        ColunaTabela("CODIGOACORDO", TipoColuna::Integer),
                        ColunaTabela("DATARENEGOCIACAO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGORENEGOCIACAO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroRenegociacaoEmprestimo{RenegociacaoEmprestimo()};

} // namespace fw
