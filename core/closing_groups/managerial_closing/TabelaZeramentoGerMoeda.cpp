// The managerial closings in the functional currency: the columns of the national table, without the origin.

#include "framework/db/Esquema.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

// The five key columns are the ones declared Obrigatoria. The key allows one row per company,
// establishment, date, cost centre and account, so closing the same balance twice on one date
// would collide.
fw::TabelaDef ZeramentoGerMoedaDono() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {
        .nome = "ZERAMENTOGERMOEDA",
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                    Obrigatoria("DATAZERAGER", TipoColuna::Date),
                    Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                    Obrigatoria("CONTACTB", TipoColuna::Bigint),
                    ColunaTabela("NATURLCTOGER", TipoColuna::Smallint),
                    ColunaTabela("VALORZERAGER", TipoColuna::Decimal, 18, 2)},
        .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAZERAGER", "CODIGOCENTROCUSTO", "CONTACTB"}};
}

} // namespace

// Constructing this object during static initialisation registers the table; no other code has to
// name it.
static const fw::RegistrarTabela registroZeramentoGerMoedaDono{ZeramentoGerMoedaDono()};

} // namespace vorn
