#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <fmt/format.h>

#include <array>

namespace vorn {
namespace {

const std::array<VarianteConciliacaoExtrato, 3> kVariantesConciliacaoExtrato{{
    {.tipo = TnTipoMovimento::ExtratoBancario,
     .letra = "B",
     .tabelaLinha = "CONCBANCLCTO",
     .tabelaRelacao = "CONCBANCLCTOBANC",
     .colunaData = "DATALCTOBANC",
     .colunaSequencia = "SEQLCTOBANC",
     .colunaDescricao = "DESCRBANCO",
     .colunaDocumento = "NUMERODCTO",
     .colunaIdentificador = "IDENTIFLCTOBANC",
     .colunasProprias = "C.CODIGOCATLAN, C.NOME, cast(NULL as varchar(20)) INSCRFEDERAL, cast(NULL as date) "
                        "DATAOPERACAO, cast(0 as smallint) TIPOINVESTIMENTO, cast(0 as smallint) "
                        "MOVIMENTOINVESTIMENTO",
     .contasDaConta = "select CODIGOEMPRESA, CODIGOESTAB, CODIGOCONTABANCARIA, CONTACTB, cast(0 as smallint) "
                      "TIPOINVESTIMENTO from BANCOCONTA",
     .porTipoInvestimento = false,
     .contrapartidaPorFornecedor = false},
    {.tipo = TnTipoMovimento::CartaoCredito,
     .letra = "C",
     .tabelaLinha = "OPENFINANCECONCCARTAOLCTO",
     .tabelaRelacao = "OPENFINANCECONCCARLCTORELAC",
     .colunaData = "DATALCTO",
     .colunaSequencia = "SEQLCTO",
     .colunaDescricao = "DESCRBANCO",
     .colunaDocumento = "NUMERODCTO",
     .colunaIdentificador = "IDENTIFLCTO",
     .colunasProprias = "cast(0 as smallint) CODIGOCATLAN, cast(NULL as varchar(200)) NOME, C.INSCRFEDERAL, "
                        "C.DATAOPERACAO, cast(0 as smallint) TIPOINVESTIMENTO, cast(0 as smallint) "
                        "MOVIMENTOINVESTIMENTO",
     .contasDaConta = "select CODIGOEMPRESA, CODIGOESTAB, CODIGOCONTABANCARIA, CONTACTBCARTAO CONTACTB, "
                      "cast(0 as smallint) TIPOINVESTIMENTO from BANCOCONTA where CONTACTBCARTAO is not null",
     .porTipoInvestimento = false,
     .contrapartidaPorFornecedor = true},
    {.tipo = TnTipoMovimento::Investimento,
     .letra = "I",
     .tabelaLinha = "OPENFINANCEINVESTIMENTO",
     .tabelaRelacao = "OPENFINANCEINVESTIMENTORELAC",
     .colunaData = "DATALCTO",
     .colunaSequencia = "SEQLCTO",
     .colunaDescricao = "DESCRICAO",
     .colunaDocumento = "NUMEROINVESTIMENTO",
     .colunaIdentificador = "IDENTIFLCTO",
     .colunasProprias = "cast(0 as smallint) CODIGOCATLAN, cast(NULL as varchar(200)) NOME, cast(NULL as "
                        "varchar(20)) INSCRFEDERAL, cast(NULL as date) DATAOPERACAO, C.TIPOINVESTIMENTO, "
                        "C.MOVIMENTOINVESTIMENTO",
     // The investment account belongs to the bank account: both keys join.
     .contasDaConta =
         "select BC.CODIGOEMPRESA, BC.CODIGOESTAB, BC.CODIGOCONTABANCARIA, BI.CONTACTB, "
         "BI.TIPOINVESTIMENTO from BANCOCONTA BC join BANCOCONTAINVESTIMENTO BI on "
         "BI.CODIGOCONTABANCARIA = BC.CODIGOCONTABANCARIA and BI.CODIGOEMPRESA = BC.CODIGOEMPRESA",
     .porTipoInvestimento = true,
     .contrapartidaPorFornecedor = false},
}};

} // namespace

const VarianteConciliacaoExtrato& VarianteDe(TnTipoMovimento tipo) {
    return kVariantesConciliacaoExtrato.at(static_cast<std::size_t>(tipo));
}

std::string IndiceLctoSQLite(fw::Dialeto dialeto, std::string_view tabela) {
    return dialeto == fw::Dialeto::SQLite ? fmt::format(" INDEXED BY IX_{}_LCTO", tabela) : std::string();
}

} // namespace vorn
