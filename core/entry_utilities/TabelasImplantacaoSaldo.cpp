// The least of the opening balances that the charts read (whether an account has one); the opening-balance
// screens complete it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef ImplSaldoCtb() {
    auto tipo = Obrigatoria("TIPOLANCAMENTO", TipoColuna::Texto, 2);
    tipo.padrao = "'LN'";
    return {.nome = "IMPLSALDOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint), tipo,
                        Obrigatoria("CONTACTB", TipoColuna::Bigint), Coluna("DATASALDO", TipoColuna::Date),
                        Coluna("NATUREZASALDO", TipoColuna::Smallint),
                        Coluna("VALORSALDO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroImplSaldoCtb{ImplSaldoCtb()};

} // namespace fw
