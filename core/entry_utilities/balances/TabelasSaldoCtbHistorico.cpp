// The companies whose balances per history wait for their rebuild, with their number of entries; rows come
// from outside (conversions), the history rebuild removes them.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {

static const fw::RegistrarTabela registroEmpresaSaldoCtbHist{
    {.nome = "EMPRESASALDOCTBHIST",
     .colunas = {fw::irmaos::Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                 fw::irmaos::ColunaTabela("QTDLCTOCTB", fw::TipoColuna::Integer)},
     .chavePrimaria = {"CODIGOEMPRESA"}}};

} // namespace vorn
