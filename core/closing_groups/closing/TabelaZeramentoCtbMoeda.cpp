// The closing rows of the functional currency: one row per closing or transfer movement of an
// establishment, numbered within the company.

#include "framework/db/Esquema.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef ZeramentoCtbMoedaDono() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    using fw::irmaos::Texto;
    return {.nome = "ZERAMENTOCTBMOEDA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVEZERAMENTO", TipoColuna::Bigint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        ColunaTabela("DATAZERAMENTO", TipoColuna::Date), Texto("TIPOLANCAMENTO", 2),
                        ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
                        ColunaTabela("VALORZERAMENTO", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("CODIGOHISTCTB", TipoColuna::Integer), Texto("COMPLHIST", 300),
                        ColunaTabela("CODIGOUSUARIO", TipoColuna::Smallint),
                        ColunaTabela("TRANSCTBMOEDA", TipoColuna::Bigint),
                        // Numbered by older writers per establishment; the closing leaves it empty.
                        ColunaTabela("SEQUENCIA", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVEZERAMENTO"},
            .indices = {{.nome = "IXZERAMENTOCTBMOEDADATA",
                         .colunas = {"CODIGOEMPRESA", "DATAZERAMENTO", "CODIGOESTAB"}}}};
}

} // namespace

static const fw::RegistrarTabela registroZeramentoCtbMoedaDono{ZeramentoCtbMoedaDono()};

} // namespace vorn
