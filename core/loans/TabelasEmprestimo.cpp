// The loan tables: contracts, their renegotiations, the installment plan, payments and the links of
// installments to their journal entries.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;

fw::ColunaDef DinheiroEmprestimo(std::string nome) {
    return ColunaTabela(std::move(nome), TipoColuna::Decimal, 14, 2);
}

fw::TabelaDef AcordoEmprestimo() {
    return {.nome = "ACORDOEMPRESTIMO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOACORDO", TipoColuna::Integer),
                        ColunaTabela("ORIGEM", TipoColuna::Smallint),
                        ColunaTabela("NOMEBANCO", TipoColuna::Texto, 100),
                        ColunaTabela("NUMEROCONTRATO", TipoColuna::Texto, 50),
                        DinheiroEmprestimo("VALORCONTRATO"),
                        ColunaTabela("DATACONTRATO", TipoColuna::Date),
                        ColunaTabela("MODALIDADE", TipoColuna::Smallint),
                        ColunaTabela("OPCAOAMORTIZACAO", TipoColuna::Smallint),
                        ColunaTabela("COMPLEMENTO", TipoColuna::Texto, 100),
                        ColunaTabela("PARCELAS", TipoColuna::Smallint),
                        ColunaTabela("DATAVENCIMENTO", TipoColuna::Date),
                        ColunaTabela("PERIODPARCOPENFINANCE", TipoColuna::Smallint),
                        ColunaTabela("OBSERVACAO", TipoColuna::Texto, 100),
                        ColunaTabela("PERCENTUALJUROS", TipoColuna::Decimal, 8, 5),
                        DinheiroEmprestimo("VALORENCARGOS"),
                        ColunaTabela("TIPOIOF", TipoColuna::Smallint),
                        DinheiroEmprestimo("VALORIOF"),
                        ColunaTabela("TIPOSEGURO", TipoColuna::Smallint),
                        DinheiroEmprestimo("VALORSEGURO"),
                        ColunaTabela("CODIGOTABCTBFIS", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO"}};
}

fw::TabelaDef RenegociacaoEmprestimo() {
    return {.nome = "RENEGOCIACAOEMPRESTIMO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGORENEGOCIACAO", TipoColuna::Integer),
                        ColunaTabela("CODIGOACORDO", TipoColuna::Integer),
                        ColunaTabela("DATARENEGOCIACAO", TipoColuna::Date),
                        ColunaTabela("DATAVENCIMENTO", TipoColuna::Date),
                        DinheiroEmprestimo("VALORRENEGOCIADO"),
                        ColunaTabela("PARCELAS", TipoColuna::Smallint),
                        ColunaTabela("PERCENTUALJUROS", TipoColuna::Decimal, 5, 2),
                        ColunaTabela("REINICIARPARCELAS", TipoColuna::Texto, 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGORENEGOCIACAO"},
            .indices = {{.nome = "IX_RENEGOCIACAOEMPRESTIMO_ACORDO",
                         .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO"}}}};
}

// The contract's own rows carry CODIGORENEGOCIACAO 0, so a renegotiation may number its rows from 1 again.
fw::TabelaDef ParcelaAcordoEmprestimo() {
    return {.nome = "PARCELAACORDOEMPRESTIMO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOACORDO", TipoColuna::Integer),
                        Obrigatoria("CODIGORENEGOCIACAO", TipoColuna::Integer),
                        Obrigatoria("TIPOPARCELA", TipoColuna::Smallint),
                        Obrigatoria("NUMEROPARCELA", TipoColuna::Smallint),
                        ColunaTabela("VENCIMENTO", TipoColuna::Date), DinheiroEmprestimo("VALORTARIFA"),
                        DinheiroEmprestimo("VALORSEGURO"), DinheiroEmprestimo("VALORIOF"),
                        DinheiroEmprestimo("VALORAMORTIZACAO"), DinheiroEmprestimo("VALORJUROS"),
                        DinheiroEmprestimo("VALORPARCELA"), DinheiroEmprestimo("VALOREMPRESTIMO"),
                        ColunaTabela("SITUACAO", TipoColuna::Smallint),
                        ColunaTabela("PROVISAO", TipoColuna::Smallint),
                        ColunaTabela("LCTOCONTABIL", TipoColuna::Smallint),
                        ColunaTabela("RENEGOCIACAO", TipoColuna::Smallint),
                        ColunaTabela("DATAPROVCURTO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO", "CODIGORENEGOCIACAO",
                              "TIPOPARCELA", "NUMEROPARCELA"}};
}

fw::TabelaDef PagamentoParcelaEmprestimo() {
    return {.nome = "PAGAMENTOPARCELAEMPRESTIMO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOACORDO", TipoColuna::Integer),
                        Obrigatoria("TIPOPARCELA", TipoColuna::Smallint),
                        Obrigatoria("NUMEROPARCELA", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Integer),
                        Obrigatoria("CODIGORENEGOCIACAO", TipoColuna::Integer),
                        ColunaTabela("RENEGOCIACAO", TipoColuna::Texto, 1),
                        ColunaTabela("DATALCTO", TipoColuna::Date),
                        ColunaTabela("VALORCONTRATO", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORPARCELA", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORIOF", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORSEGURO", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORTARIFA", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORPAGO", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORJUROS", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORMULTA", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORDESCONTO", TipoColuna::Decimal, 18, 2),
                        DinheiroEmprestimo("JUROSPARCELA"),
                        ColunaTabela("DATAPGTO", TipoColuna::Date),
                        ColunaTabela("OBSERVACAO", TipoColuna::Texto, 100),
                        ColunaTabela("CODIGOUSUARIO", TipoColuna::Smallint),
                        ColunaTabela("DATAHORALCTO", TipoColuna::DateTime)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO", "TIPOPARCELA", "NUMEROPARCELA",
                              "CODIGORENEGOCIACAO", "SEQ"}};
}

fw::TabelaDef PagtoParcelaEmprestimoCtb() {
    return {.nome = "PAGTOPARCELAEMPRESTIMOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOACORDO", TipoColuna::Integer),
                        Obrigatoria("TIPOPARCELA", TipoColuna::Smallint),
                        Obrigatoria("NUMEROPARCELA", TipoColuna::Smallint),
                        ColunaTabela("RENEGOCIACAO", TipoColuna::Smallint),
                        Obrigatoria("CODIGORENEGOCIACAO", TipoColuna::Integer),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        ColunaTabela("PROVISAO", TipoColuna::Texto, 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO", "TIPOPARCELA", "NUMEROPARCELA",
                              "CODIGORENEGOCIACAO", "CHAVELCTOCTB"},
            .indices = {
                {.nome = "IX_PAGTOPARCELAEMPRESTIMOCTB_LCTO", .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}}};
}

} // namespace

static const fw::RegistrarTabela registroAcordoEmprestimo{AcordoEmprestimo()};
static const fw::RegistrarTabela registroRenegociacaoEmprestimo{RenegociacaoEmprestimo()};
static const fw::RegistrarTabela registroParcelaAcordoEmprestimo{ParcelaAcordoEmprestimo()};
static const fw::RegistrarTabela registroPagamentoParcelaEmprestimo{PagamentoParcelaEmprestimo()};
static const fw::RegistrarTabela registroPagtoParcelaEmprestimoCtb{PagtoParcelaEmprestimoCtb()};

} // namespace vorn
