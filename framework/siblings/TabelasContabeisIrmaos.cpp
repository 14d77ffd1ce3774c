// The least of the fiscal and tax-payment modules' accounting tables that the chart lookups read: the
// accounts each line of an accounting table may take. Their owners complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

// The header of a fiscal accounting table: its description and how its lines are totalled.
TabelaDef TabelaCtbFis() {
    return {.nome = "TABELACTBFIS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOTABCTBFIS", TipoColuna::Smallint),
                        ColunaTabela("DESCRTABCTBFIS", TipoColuna::Texto, 100),
                        ColunaTabela("FORMATABCTBFIS", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOTABCTBFIS"},
            .dono = false};
}

// The lines of a fiscal accounting table: where the account comes from (0: typed) and its nature.
TabelaDef TabelaCtbFisLctoCtb() {
    return {.nome = "TABELACTBFISLCTOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOTABCTBFIS", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Smallint),
                        ColunaTabela("ORIGEMCONTACTB", TipoColuna::Smallint),
                        ColunaTabela("NATURLCTOCTB", TipoColuna::Smallint),
                        ColunaTabela("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("CODIGOHISTCTB", TipoColuna::Smallint),
                        ColunaTabela("COMPLHISTCTB", TipoColuna::Texto, 250),
                        ColunaTabela("COMPLHISTCTBINFORMAR", TipoColuna::Smallint),
                        ColunaTabela("REGRAVALORLCTOCTB", TipoColuna::Texto, 250)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOTABCTBFIS", "SEQ"},
            .dono = false};
}

TabelaDef TabelaCtbFisLctoCtbConta() {
    return {.nome = "TABELACTBFISLCTOCTBCONTA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOTABCTBFIS", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOTABCTBFIS", "SEQ", "CONTACTB"},
            .dono = false};
}

TabelaDef TabelaCtbCtrLctoCtbConta() {
    return {.nome = "TABELACTBCTRLCTOCTBCONTA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOTABCTBCTR", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOTABCTBCTR", "SEQ", "CONTACTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroTabelaCtbFis{TabelaCtbFis()};
static const RegistrarTabela registroTabelaCtbFisLctoCtb{TabelaCtbFisLctoCtb()};
static const RegistrarTabela registroTabelaCtbFisLctoCtbConta{TabelaCtbFisLctoCtbConta()};
static const RegistrarTabela registroTabelaCtbCtrLctoCtbConta{TabelaCtbCtrLctoCtbConta()};

} // namespace fw
