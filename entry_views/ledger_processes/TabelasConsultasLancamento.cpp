// The least of the tables these lookups read whose registers are not in this library: the batches and the
// company's programmed-entry tables (the SPED options are the framework's).

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

fw::TabelaDef LoteCtbConsultas() {
    return {.nome = "LOTECTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOLOTECTB", TipoColuna::Integer), Texto("DESCRLOTECTB", 30),
                        ColunaTabela("DATAINICIALLOTECTB", TipoColuna::Date),
                        ColunaTabela("DATAFINALLOTECTB", TipoColuna::Date),
                        ColunaTabela("VALORLOTECTB", TipoColuna::Decimal, 18, 2), Texto("SITUACAOLOTECTB", 1),
                        Texto("CODIGOORIGLCTOCTB", 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOLOTECTB"},
            .dono = false};
}

fw::TabelaDef TabLctoCtbProgEspecConsultas() {
    return {.nome = "TABLCTOCTBPROGESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOLCTOPROG", TipoColuna::Smallint), Texto("DESCRICAO", 300)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOLCTOPROG"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroLoteCtbConsultas{LoteCtbConsultas()};
static const fw::RegistrarTabela registroTabLctoCtbProgEspecConsultas{TabLctoCtbProgEspecConsultas()};

} // namespace vorn
