// The activity lines of an entry, the activity tables they read, and the log of deleted entries with their
// cost-centre and activity lines. Each log table carries every column of its source table, so that a
// logged entry can be brought back whole.

#include "entries/managerial_balances/TabelasAtividadeExclusao.h"

#include "entries/journal/ColunasLancamento.h"

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::ColunaDef;
using fw::TabelaDef;
using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

// Shared by LCTOATIVDIFERENC and its log table, so a column added here reaches both. The primary
// keys are written out in each definition and do not follow this list.
std::vector<ColunaDef> ColunasLctoAtivDiferenc() {
    return {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
            Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
            Obrigatoria("CONTACTB", TipoColuna::Bigint),
            Obrigatoria("CODIGOATIVDIF", TipoColuna::Bigint),
            Obrigatoria("NATURLCTOCTB", TipoColuna::Smallint),
            Obrigatoria("DATALCTOCTB", TipoColuna::Date),
            Obrigatoria("VALORLCTOATIV", TipoColuna::Decimal, 18, 2),
            Obrigatoria("ORIGEMDADO", TipoColuna::Smallint)};
}

// The key goes down to account, side and activity, so one entry can spread either of its sides
// over several activities, but names each activity once per account and side.
TabelaDef LctoAtivDiferenc() {
    return {.nome = "LCTOATIVDIFERENC",
            .colunas = ColunasLctoAtivDiferenc(),
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB", "CONTACTB", "NATURLCTOCTB", "CODIGOATIVDIF"}};
}

// Least definitions: the activity registers are not built yet.
TabelaDef AtivDiferenc() {
    return {.nome = "ATIVDIFERENC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOATIVDIF", TipoColuna::Bigint), Texto("DESCRATIVDIF", 100),
                        ColunaTabela("DATAINICIAL", TipoColuna::Date),
                        ColunaTabela("DATAFINAL", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOATIVDIF"},
            .dono = false};
}

// One row per account and activity: an account is split by holding several rows, each with its own
// PERCENTUAL. Nothing in this definition makes the rows of an account add up to 100.
TabelaDef AtivDiferencPlEspecRateio() {
    return {.nome = "ATIVDIFERENCPLESPECRATEIO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOATIVDIF", TipoColuna::Bigint),
                        ColunaTabela("PERCENTUAL", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOATIVDIF"},
            .dono = false};
}

// The log copies key columns as plain columns: the same entry key may be logged again after a restore.
std::vector<ColunaDef> ComoColunasDoLog(std::vector<ColunaDef> colunas) {
    // Without its default, a column that the logging insert leaves out cannot quietly take the
    // source table's default and pass for a logged value. The list is a copy, so the source
    // definition keeps its own defaults.
    for (auto& c : colunas)
        c.padrao.reset();
    return colunas;
}

// The one column the three log tables share beyond the copied ones. It leads each of their primary
// keys and ties the logged cost-centre and activity lines to the logged entry they belong to.
ColunaDef IdLctoCtbExcl() {
    return Obrigatoria("IDLCTOCTBEXCL", TipoColuna::Bigint);
}

TabelaDef LctoCtbExcluido() {
    // The columns come from ColunasLctoCtb and not from a list typed here, so a column added there
    // enters the log too.
    auto colunas = ComoColunasDoLog(ColunasLctoCtb());
    colunas.insert(colunas.begin(), IdLctoCtbExcl());
    // When and by whom the entry was deleted is kept only here; the logged lines reach it through
    // IDLCTOCTBEXCL.
    colunas.push_back(ColunaTabela("DATAEXCLUSAO", TipoColuna::DateTime));
    colunas.push_back(ColunaTabela("USUARIOEXCLUSAO", TipoColuna::Integer));
    // Entry 10 of a company, deleted, restored and deleted again, leaves two rows with the same
    // CODIGOEMPRESA and CHAVELCTOCTB and different IDLCTOCTBEXCL. That is why the entry's key is
    // only an index here.
    return {.nome = "LCTOCTBEXCLUIDO",
            .colunas = std::move(colunas),
            .chavePrimaria = {"IDLCTOCTBEXCL"},
            .indices = {{.nome = "IX_LCTOCTBEXCLUIDO_CHAVE", .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}}};
}

TabelaDef LctoGerExcluido() {
    auto colunas = ComoColunasDoLog(ColunasLctoGerNoLog());
    colunas.insert(colunas.begin(), IdLctoCtbExcl());
    // IDLCTOCTBEXCL stands in the key for the company and entry key, which stay as plain columns;
    // side and cost centre then tell the lines of one deletion apart.
    return {.nome = "LCTOGEREXCLUIDO",
            .colunas = std::move(colunas),
            .chavePrimaria = {"IDLCTOCTBEXCL", "NATURLCTOCTB", "CODIGOCENTROCUSTO"}};
}

TabelaDef LctoAtivDiferencExcl() {
    auto colunas = ComoColunasDoLog(ColunasLctoAtivDiferenc());
    colunas.insert(colunas.begin(), IdLctoCtbExcl());
    return {.nome = "LCTOATIVDIFERENCEXCL",
            .colunas = std::move(colunas),
            .chavePrimaria = {"IDLCTOCTBEXCL", "CONTACTB", "NATURLCTOCTB", "CODIGOATIVDIF"}};
}

} // namespace

// The columns of LCTOGER as its register declares them; a test keeps this list in step with the registered
// table.
std::vector<ColunaDef> ColunasLctoGerNoLog() {
    return {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
            Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
            Obrigatoria("NATURLCTOCTB", TipoColuna::Smallint),
            Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
            ColunaTabela("CONTACTB", TipoColuna::Bigint),
            ColunaTabela("DATALCTOCTB", TipoColuna::Date),
            ColunaTabela("VALORLCTOGER", TipoColuna::Decimal, 18, 2),
            ColunaTabela("VALORLCTOGERMOEDA", TipoColuna::Decimal, 18, 2),
            ColunaTabela("ORIGEMDADO", TipoColuna::Smallint)};
}

// Nothing refers to these objects by name: constructing them is what registers the tables, so
// removing one that seems unused drops its table's definition.
static const fw::RegistrarTabela registroLctoAtivDiferencTabelasAtividadeExclusao{LctoAtivDiferenc()};
static const fw::RegistrarTabela registroAtivDiferencTabelasAtividadeExclusao{AtivDiferenc()};
static const fw::RegistrarTabela registroAtivDiferencPlEspecRateioTabelasAtividadeExclusao{
    AtivDiferencPlEspecRateio()};
static const fw::RegistrarTabela registroLctoCtbExcluidoTabelasAtividadeExclusao{LctoCtbExcluido()};
static const fw::RegistrarTabela registroLctoGerExcluidoTabelasAtividadeExclusao{LctoGerExcluido()};
static const fw::RegistrarTabela registroLctoAtivDiferencExclTabelasAtividadeExclusao{LctoAtivDiferencExcl()};

} // namespace vorn
