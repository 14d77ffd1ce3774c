// The columns of the company-chart relations to group charts that the consolidation reads; the company chart
// library owns the table.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef RelacaoPlanoEspecLeituraConsolidacao() {
    using fw::irmaos::Obrigatoria;
    return {.nome = "PLANOGRUPOEMPRELACESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", fw::TipoColuna::Bigint),
                        Obrigatoria("CODIGOPLANOGRUPOEMP", fw::TipoColuna::Smallint),
                        Obrigatoria("CODIGOCONTAGRUPOEMP", fw::TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOPLANOGRUPOEMP"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroRelacaoPlanoEspecLeituraConsolidacao{
    RelacaoPlanoEspecLeituraConsolidacao()};

} // namespace vorn
