// The companies whose balances per history wait for their rebuild, with their number of entries; rows come
// from outside (conversions), the history rebuild removes them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {

static const RegistrarTabela registroEmpresaSaldoCtbHist{
    {.nome = "EMPRESASALDOCTBHIST",
     .colunas = {irmaos::Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                 irmaos::ColunaTabela("QTDLCTOCTB", TipoColuna::Integer)},
     .chavePrimaria = {"CODIGOEMPRESA"}}};

} // namespace fw
