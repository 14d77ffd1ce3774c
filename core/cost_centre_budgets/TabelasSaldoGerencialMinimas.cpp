// The least of the managerial opening balances that the managerial balance generator reads: one value per
// company, establishment, currency, entry type, account and cost centre. Its nature and date are those of
// the accounting opening balance of the same establishment, currency, entry type and account. The
// cost-centre accounting screens complete it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef ImplSaldoGer() {
    auto tipo = Obrigatoria("TIPOLANCAMENTO", TipoColuna::Texto, 2);
    tipo.padrao = "'LN'";
    return {.nome = "IMPLSALDOGER",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint), tipo,
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        ColunaTabela("VALORSALDOGER", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB",
                              "CODIGOCENTROCUSTO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroImplSaldoGer{ImplSaldoGer()};

} // namespace fw
