// The least of the tables the entry validation reads and other subsystems own: batches, account
// definitions of the company chart and the history groups linked to accounts of both charts.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::Obrigatoria;

// Only the two key columns are mandatory; the date limits, the status and the origin of a batch
// may be empty. With dono false this is a reader's declaration, which leaves the table to the
// subsystem that owns it.
fw::TabelaDef LoteCtbValidacao() {
    return {.nome = "LOTECTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOLOTECTB", TipoColuna::Integer),
                        fw::irmaos::ColunaTabela("DATAINICIALLOTECTB", TipoColuna::Date),
                        fw::irmaos::ColunaTabela("DATAFINALLOTECTB", TipoColuna::Date),
                        fw::irmaos::Texto("SITUACAOLOTECTB", 1), fw::irmaos::Texto("CODIGOORIGLCTOCTB", 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOLOTECTB"},
            .dono = false};
}

// The type is part of the key, so one account may hold several definitions, one row for each type.
fw::TabelaDef DefPlanoEspecValidacao() {
    return {.nome = "DEFPLANOESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("TIPOCONTA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "TIPOCONTA"},
            .dono = false};
}

// Both link tables have the same shape and differ in name and in the column that leads the key.
// The group closes the key, so an account may be linked to several groups.
fw::TabelaDef GrupoHistoricoContaValidacao(const char* tabela, const char* colunaPlano) {
    return {.nome = tabela,
            .colunas = {Obrigatoria(colunaPlano, TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOGRUPOHISTCTB", TipoColuna::Smallint)},
            .chavePrimaria = {colunaPlano, "CONTACTB", "CODIGOGRUPOHISTCTB"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroLoteCtbValidacao{LoteCtbValidacao()};
static const fw::RegistrarTabela registroDefPlanoEspecValidacao{DefPlanoEspecValidacao()};
// Links of the company's own chart are keyed by company; those below, of a standard chart, by the
// chart's code.
static const fw::RegistrarTabela registroPlEspGrHistCtbValidacao{
    GrupoHistoricoContaValidacao("PLESPGRHISTCTB", "CODIGOEMPRESA")};
static const fw::RegistrarTabela registroPlPadGrHistCtbValidacao{
    GrupoHistoricoContaValidacao("PLPADGRHISTCTB", "CODIGOPADRAO")};

} // namespace vorn
