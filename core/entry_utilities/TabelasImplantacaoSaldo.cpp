// Opening balances: one row per company, establishment, currency, balance type and account, with the
// balance's nature (1 debit, -1 credit) and its value without sign, dated the day before the company's
// fiscal year. Other modules write rows too (the balance-sheet opening screen), so only the key is
// enforced by the table; the screens require the rest.

#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef ImplSaldoCtb() {
    auto tipo = Obrigatoria("TIPOLANCAMENTO", TipoColuna::Texto, 2);
    tipo.padrao = "'LN'";
    return {.nome = "IMPLSALDOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint), tipo,
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("DATASALDO", TipoColuna::Date),
                        ColunaTabela("NATUREZASALDO", TipoColuna::Smallint),
                        ColunaTabela("VALORSALDO", TipoColuna::Decimal, 18, 2),
                        // 2 typed, 3 imported (the ORIGEMDADO list of the dictionary).
                        ColunaTabela("ORIGEMDADO", TipoColuna::Smallint),
                        ColunaTabela("CODIGOUSUARIO", TipoColuna::Smallint),
                        ColunaTabela("DATAHORAIMPLSALDOCTB", TipoColuna::DateTime)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB"}};
}

} // namespace

static const RegistrarTabela registroImplSaldoCtb{ImplSaldoCtb()};

static const RegistrarUso usoImplSaldoCtbTabelasImplantacaoSaldo{
    {.tipo = "CONTACTB",
     .tabela = "IMPLSALDOCTB",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "saldos de implantação",
     .mensagem = "Não é possível excluir a conta: há saldo de implantação nela!"}};

} // namespace fw
