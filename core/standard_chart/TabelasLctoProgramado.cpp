// The programmed-entry templates: per standard chart (codes 1 to 5000) and per company (copies of the
// standard's with the same code, own ones from 5001), each a header and numbered lines.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// The description holds 100 characters here and 300 in the company table, so a standard
// description fits when copied there.
TabelaDef TabLctoCtbProgPadrao() {
    return {.nome = "TABLCTOCTBPROGPADRAO",
            .colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CODIGOLCTOPROG", TipoColuna::Smallint), Texto("DESCRICAO", 100)},
            .chavePrimaria = {"CODIGOPADRAO", "CODIGOLCTOPROG"}};
}

// Columns common to standard and company lines; `dono` names the owner column, CODIGOPADRAO or
// CODIGOEMPRESA. Only the three key columns are declared with Obrigatoria, in line with the rule
// that a line may carry just one of its two accounts. A column added here reaches both line
// tables.
std::vector<ColunaDef> LinhaTabelasLctoProgramado(const char* dono) {
    return {Obrigatoria(dono, TipoColuna::Smallint),
            Obrigatoria("CODIGOLCTOPROG", TipoColuna::Smallint),
            Obrigatoria("SEQUENCIA", TipoColuna::Smallint),
            ColunaTabela("TIPOCODIGOESTAB", TipoColuna::Smallint),
            ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
            ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
            ColunaTabela("CODIGOHISTCTB", TipoColuna::Smallint),
            Texto("COMPLHIST", 300),
            ColunaTabela("VALORLCTOCTB", TipoColuna::Decimal, 18, 2)};
}

// The key is the header's key plus SEQUENCIA, which numbers the lines within one template.
TabelaDef TabLctoCtbProgPadraoDet() {
    return {.nome = "TABLCTOCTBPROGPADRAODET",
            .colunas = LinhaTabelasLctoProgramado("CODIGOPADRAO"),
            .chavePrimaria = {"CODIGOPADRAO", "CODIGOLCTOPROG", "SEQUENCIA"}};
}

TabelaDef TabLctoCtbProgEspec() {
    return {.nome = "TABLCTOCTBPROGESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOLCTOPROG", TipoColuna::Smallint), Texto("DESCRICAO", 300)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOLCTOPROG"}};
}

TabelaDef TabLctoCtbProgEspecDet() {
    // Starts from the shared columns, so CODIGOESTAB comes last and the standard table stays
    // without it.
    auto colunas = LinhaTabelasLctoProgramado("CODIGOEMPRESA");
    // The fixed establishment of a line (TIPOCODIGOESTAB 3); company lines only.
    colunas.push_back(ColunaTabela("CODIGOESTAB", TipoColuna::Smallint));
    return {.nome = "TABLCTOCTBPROGESPECDET",
            .colunas = std::move(colunas),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA"}};
}

} // namespace

// These objects are built during static initialization, in the order written here, so each header
// table is handed to RegistrarTabela before the table of its lines.
static const RegistrarTabela registroTabLctoCtbProgPadrao{TabLctoCtbProgPadrao()};
static const RegistrarTabela registroTabLctoCtbProgPadraoDet{TabLctoCtbProgPadraoDet()};
static const RegistrarTabela registroTabLctoCtbProgEspec{TabLctoCtbProgEspec()};
static const RegistrarTabela registroTabLctoCtbProgEspecDet{TabLctoCtbProgEspecDet()};

} // namespace fw
