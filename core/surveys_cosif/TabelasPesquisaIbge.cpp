// The computed survey values of the wizard: one row per company, survey type and column. The formula value is
// rewritten by every computation; the adjusted value only by the values grid, and it wins in the file.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef ResultPesqIbgeTemp() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "RESULTPESQIBGETEMP",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("TIPOPESQUISA", fw::TipoColuna::Smallint),
                        Obrigatoria("CODIGOCOLUNAIBGE", fw::TipoColuna::Texto, 20),
                        ColunaTabela("VALORFORMULA", fw::TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORAJUSTADO", fw::TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "TIPOPESQUISA", "CODIGOCOLUNAIBGE"}};
}

} // namespace

static const fw::RegistrarTabela registroResultPesqIbgeTemp{ResultPesqIbgeTemp()};

} // namespace vorn
