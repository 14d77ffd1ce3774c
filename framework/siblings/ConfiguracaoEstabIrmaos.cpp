#include "framework/siblings/ConfiguracaoEstabIrmaos.h"

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

// Fiscal module: the window of movements in and out, and the one of trade bills.
TabelaDef CfgEstabFis() {
    return {.nome = "CFGESTABFIS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        ColunaTabela("DATAINICIALLCTOUSU", TipoColuna::Date),
                        ColunaTabela("DATAFINALLCTOUSU", TipoColuna::Date),
                        ColunaTabela("DATAINICIALDUPUSU", TipoColuna::Date),
                        ColunaTabela("DATAFINALDUPUSU", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB"}};
}

// Tax-control module: the window of tax debits.
TabelaDef CfgEstabCtr() {
    return {.nome = "CFGESTABCTR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        ColunaTabela("DATAINICIALUSU", TipoColuna::Date),
                        ColunaTabela("DATAFINALUSU", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB"}};
}

bool TemLinhaEstabIrmaos(Conexao& con, std::string_view sql, int empresa, int estab) {
    return con.ExecuteQuery(sql, {Variant(empresa), Variant(estab)})->RecordCount() > 0;
}

static const RegistrarTabela registroCfgEstabFis{CfgEstabFis()};
static const RegistrarTabela registroCfgEstabCtr{CfgEstabCtr()};

} // namespace

bool ChecarConfiguracaoEstabFis(Conexao& con, int empresa, int estab) {
    return TemLinhaEstabIrmaos(con,
                               "SELECT 1 FROM CFGESTABFIS WHERE CODIGOEMPRESA = :pEmpresa AND "
                               "CODIGOESTAB = :pEstab",
                               empresa, estab);
}

bool ChecarConfiguracaoEstabCtr(Conexao& con, int empresa, int estab) {
    return TemLinhaEstabIrmaos(con,
                               "SELECT 1 FROM CFGESTABCTR WHERE CODIGOEMPRESA = :pEmpresa AND "
                               "CODIGOESTAB = :pEstab",
                               empresa, estab);
}

} // namespace fw
