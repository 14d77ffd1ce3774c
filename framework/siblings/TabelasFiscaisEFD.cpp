// The least of the fiscal module's tables that the accounting reads or feeds for the EFD-Contribuições: the
// products (with their PIS/COFINS settings), the companies' EFD-Contribuições option, the periods the fiscal
// module has closed, and the "Demais Documentos" rows (records F100/F525). Their owner completes them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// A product with the outgoing CST and rates of PIS and COFINS and the account of the EFD revenue.
TabelaDef ProdutoEFD() {
    return {.nome = "PRODUTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPRODUTO", TipoColuna::Bigint), Texto("REFERDESCRPRODUTO", 120),
                        ColunaTabela("CSTSAIDA", TipoColuna::Smallint),
                        ColunaTabela("DACONALIQPISSAI", TipoColuna::Decimal, 9, 4), Texto("TIPODEBITO", 2),
                        ColunaTabela("CSTCOFINSSAIDA", TipoColuna::Smallint),
                        ColunaTabela("DACONALIQCOFINSSAI", TipoColuna::Decimal, 9, 4),
                        Texto("TIPODEBITOCOFINS", 2), Texto("CONTACTBEFDREC", 60)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOPRODUTO"}};
}

// The EFD-Contribuições option of a company from DATAINICIAL (until DATAFINAL when set), with its regime of
// apportionment.
TabelaDef OpcaoEFDContrib() {
    return {.nome = "OPCAOEFDCONTRIB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATAINICIAL", TipoColuna::Date),
                        ColunaTabela("DATAFINAL", TipoColuna::Date),
                        Obrigatoria("REGIMEAPURACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAINICIAL"}};
}

// A month (its first day) an establishment's fiscal assessment of a kind has closed.
TabelaDef ApuracaoPeriodo() {
    return {.nome = "APURACAOPERIODO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("TIPOAPURACAO", TipoColuna::Smallint),
                        Obrigatoria("DATAAPURACAO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "TIPOAPURACAO", "DATAAPURACAO"}};
}

// Revenue of other documents reported in the EFD-Contribuições records F100 and F525. ORIGEMDADO 1: rows
// generated from the journal entries.
TabelaDef EFDF100DemaisDoc() {
    return {.nome = "EFDF100DEMAISDOC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Integer),
                        ColunaTabela("INDOPER", TipoColuna::Smallint),
                        ColunaTabela("CONSIDERAPROPORC", TipoColuna::Smallint),
                        ColunaTabela("CODIGOPRODUTO", TipoColuna::Bigint),
                        ColunaTabela("COMPENSARETENCAO", TipoColuna::Smallint),
                        ColunaTabela("DATALCTOFIS", TipoColuna::Date),
                        ColunaTabela("VALOROPER", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("BASECALCULO", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("CST", TipoColuna::Smallint),
                        ColunaTabela("ALIQPIS", TipoColuna::Decimal, 9, 4),
                        ColunaTabela("VALORPIS", TipoColuna::Decimal, 18, 2),
                        Texto("TIPODEBITO", 2),
                        ColunaTabela("CSTCOFINS", TipoColuna::Smallint),
                        ColunaTabela("ALIQCOFINS", TipoColuna::Decimal, 9, 4),
                        ColunaTabela("VALORCOFINS", TipoColuna::Decimal, 18, 2),
                        Texto("TIPODEBITOCOFINS", 2),
                        Texto("CONTACTB", 60),
                        Texto("DESCRICAO", 100),
                        ColunaTabela("COMPENSACRED", TipoColuna::Smallint),
                        ColunaTabela("ORIGEMCREDITO", TipoColuna::Smallint),
                        ColunaTabela("ORIGEMDADO", TipoColuna::Smallint),
                        Texto("DETALHARDIMOB", 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ"},
            .indices = {{.nome = "IX_EFDF100DEMAISDOC_DATA",
                         .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS"}}}};
}

} // namespace

static const RegistrarTabela registroProdutoEFD{ProdutoEFD()};
static const RegistrarTabela registroOpcaoEFDContrib{OpcaoEFDContrib()};
static const RegistrarTabela registroApuracaoPeriodo{ApuracaoPeriodo()};
static const RegistrarTabela registroEFDF100DemaisDoc{EFDF100DemaisDoc()};

} // namespace fw
