// The least of the companies' programmed-entry lines that the programmed-entry controller reads; the
// standard-chart registers own the table.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

// One row is one line of a programmed entry, identified by company, entry and sequence. It holds
// both the debit and the credit account, so a single line can describe both sides.
TabelaDef LctoProgEspecDetLida() {
    using irmaos::ColunaTabela;
    using irmaos::Obrigatoria;
    // The key columns are the ones declared with Obrigatoria. The value keeps two decimal places.
    return {.nome = "TABLCTOCTBPROGESPECDET",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOLCTOPROG", TipoColuna::Smallint),
                        Obrigatoria("SEQUENCIA", TipoColuna::Smallint),
                        ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
                        ColunaTabela("CODIGOHISTCTB", TipoColuna::Smallint),
                        ColunaTabela("COMPLHIST", TipoColuna::Texto, 300),
                        ColunaTabela("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("CODIGOESTAB", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA"},
            .dono = false};
}

} // namespace

// Constructed when the program loads, which is what registers the definition.
static const RegistrarTabela registroLctoProgEspecDetLida{LctoProgEspecDetLida()};

} // namespace fw
