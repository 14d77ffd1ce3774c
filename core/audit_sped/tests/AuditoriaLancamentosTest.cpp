// The audit's checks of entries and of their cost-centre split (codes 1, 2, 7, 8, 9, 10 and 12), one case a
// company, on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/tests/AuditoriaTeste.h"

namespace vorn {
namespace {

using teste::CasoAuditoria;

// Builds entries with debit and credit accounts and, where a check needs them, cost-centre lines,
// then compares the audit's findings with the exact rows expected. Lcto writes the entry and Ger
// the lines of its split, joined by the entry key, so Ger's first argument must match an entry of
// the same case. The check code asked for and the Indice of the rows are different numbers: code 2
// yields Indice 7, code 8 yields 4 and code 9 yields 11. Inherited Rodar does the running and
// comparing.
class AuditoriaLancamentosTest : public teste::AuditoriaTeste {};

// Accounts 10 ("1.1") and below are split over cost centres.
const std::string kContasCentroCustoAuditoriaLcto =
    "INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES ({e}, 10)";

// Statements run in the order listed, and the typing case depends on it: its first UPDATE names no
// entry, so it moves to 12:00 just entry 1, the only one inserted by then. Entry 2 keeps 10:00,
// inside the window of 09:00 to 11:00, and is reported although its accounting date is 10/03;
// entry 3 drops out through user 8. In the credits-only case the details follow the entry keys 3,
// 4, 5, not the dates. Case 7 expects its detail before its heading, so the rows must not be
// sorted before comparing.
TEST_F(AuditoriaLancamentosTest, FindingsPerCase) {
    // Code 2 subtracts the split from the entry: no split gives 100,00, 60 + 40 gives no row, 110
    // gives -10,00, and the ZZ entry is left out. In case 9 both findings carry key 1, though the
    // date shown is entry 2's. In case 10 account 11 takes centre 2 from its parent 10, so centre
    // 3 on entry 2 is wrong; account 12 is tied to centre 1, the parent of centre 3, so entry 3
    // passes. Repeating entry 2's mismatch as a typing review must give nothing.
    Rodar({
        {.nome = "1: synthetic accounts on both sides",
         .sql = {Lcto(1, "01-10", "10", "20", "5.00"), Lcto(2, "01-10", "11", "21", "5.00")},
         .codigos = "1",
         .esperado = {"1|0|1|Verificar Lançamentos em Contas Sintéticas - Débitos",
                      "2|0|1|Lançamento de Débito em Conta Sintética",
                      "1|1|1|Verificar Lançamentos em Contas Sintéticas - Créditos",
                      "2|1|1|Lançamento de Crédito em Conta Sintética"}},
        {.nome = "1: credits only",
         .sql = {Lcto(3, "01-10", "11", "20", "5.00"), Lcto(4, "03-10", "12", "20", "5.00"),
                 Lcto(5, "01-10", "11", "20", "5.00")},
         .codigos = "1",
         .esperado = {"1|1|3|Verificar Lançamentos em Contas Sintéticas - Créditos",
                      "2|1|3|Lançamento de Crédito em Conta Sintética",
                      "2|1|4|Lançamento de Crédito em Conta Sintética",
                      "2|1|5|Lançamento de Crédito em Conta Sintética"}},
        {.nome = "1: typing window and user",
         .sql = {Lcto(1, "01-10", "10", "21", "5.00"),
                 "UPDATE LCTOCTB SET DATAHORALCTOCTB = '2025-01-10 12:00:00' WHERE CODIGOEMPRESA = {e}",
                 Lcto(2, "03-10", "10", "21", "5.00"), Lcto(3, "01-10", "10", "21", "5.00"),
                 "UPDATE LCTOCTB SET CODIGOUSUARIO = 8 WHERE CODIGOEMPRESA = {e} AND CHAVELCTOCTB = 3"},
         .codigos = "1",
         .esperado = {"1|0|2|Verificar Lançamentos em Contas Sintéticas - Débitos",
                      "2|0|2|Lançamento de Débito em Conta Sintética"},
         .digitacao = true},
        {.nome = "2: no split, exact split, larger split, closing entry",
         .sql = {kContasCentroCustoAuditoriaLcto, Lcto(1, "01-10", "11", "21", "100.00"),
                 Lcto(2, "01-10", "11", "21", "100.00"), Ger(2, 1, 11, 2, "60.00"), Ger(2, 1, 11, 3, "40.00"),
                 Lcto(3, "01-10", "11", "21", "100.00"), Ger(3, 1, 11, 2, "110.00"),
                 Lcto(4, "01-10", "11", "21", "100.00", "null", "ZZ")},
         .codigos = "2",
         .esperado = {"1|7|1|Verificar Lançamentos com Diferença Gerencial - Débito",
                      "2|7|1|Lançamento com Diferença Gerencial no Débito: 100,00",
                      "2|7|3|Lançamento com Diferença Gerencial no Débito: -10,00"}},
        {.nome = "2: company without cost centres",
         .sql = {kContasCentroCustoAuditoriaLcto, Lcto(1, "01-10", "11", "21", "100.00"),
                 "UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = {e}"},
         .codigos = "2",
         .esperado = {}},
        {.nome = "7: credits only",
         .sql = {Lcto(1, "01-10", "11", "21", "5.00"), Ger(1, -1, 21, 1, "5.00"), Ger(1, 1, 11, 2, "5.00")},
         .codigos = "7",
         .esperado = {"2|2|1|Lançamento de Crédito em Conta Sintética",
                      "1|2|1|Verificar Lançamentos em Centros de Custos Sintéticos - Créditos"}},
        {.nome = "8: split on an account without cost centres",
         .sql = {kContasCentroCustoAuditoriaLcto, Lcto(1, "01-10", "11", "21", "50.00"),
                 Ger(1, 1, 11, 2, "50.00"), Ger(1, -1, 21, 2, "50.00"), Lcto(2, "01-10", "11", "12", "30.00"),
                 Ger(2, 1, 11, 2, "30.00"), Ger(2, -1, 12, 2, "30.00")},
         .codigos = "8",
         .esperado =
             {"1|4|1|Verificar Lançamentos em Contas sem Distribuição Gerencial - Crédito",
              "2|4|1|Lançamento a Crédito em Conta sem Distribuição Gerencial: 21 2.1.01   Fornecedores"}},
        {.nome = "9: a transaction on two dates, 100,00 against 99,99",
         .sql = {Lcto(1, "01-10", "11", "null", "100.00", "5"), Lcto(2, "01-12", "null", "12", "99.99", "5"),
                 Lcto(3, "01-10", "11", "12", "7.00", "6"), Lcto(4, "01-10", "11", "null", "7.00")},
         .codigos = "9",
         .esperado = {"1|11|1|Verificar Problemas nas Transações Contábeis para SPED",
                      "2|11|1|Lançamento com data diferente da Transação.  -  Data do Lançamento: 12/01/2025",
                      "2|11|1|Transação com diferença entre Débito e Crédito.  -  Diferença: 0,01"}},
        {.nome = "10: related at a higher level, cost centre at its parent",
         .sql =
             {"INSERT INTO PLESPECCENCUSRELAC (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO) VALUES ({e}, 10, "
              "2), ({e}, 12, 1)",
              Lcto(1, "01-10", "11", "21", "10.00"), Ger(1, 1, 11, 2, "10.00"),
              Lcto(2, "01-10", "11", "21", "10.00"), Ger(2, 1, 11, 3, "10.00"),
              Lcto(3, "01-10", "12", "21", "10.00"), Ger(3, 1, 12, 3, "10.00"), Ger(3, -1, 21, 3, "10.00")},
         .codigos = "10",
         .esperado =
             {"1|10|2|Verificar os Códigos dos Centros de Custos informados nos Lançamentos Gerenciais",
              "2|10|2|Lançamento com Centro de Custos Diferente do Configurado"}},
        {.nome = "10: the typing review reads nothing",
         .sql = {"INSERT INTO PLESPECCENCUSRELAC (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO) VALUES ({e}, "
                 "10, 2)",
                 Lcto(2, "01-10", "11", "21", "10.00"), Ger(2, 1, 11, 3, "10.00")},
         .codigos = "10",
         .esperado = {},
         .digitacao = true},
        {.nome = "12: late entries without their date",
         .sql = {Lcto(1, "01-10", "11", "21", "1.00", "null", "XX"),
                 Lcto(2, "01-10", "11", "21", "1.00", "null", "XX"),
                 "INSERT INTO LCTOCTBEXTEMP (CODIGOEMPRESA, CHAVELCTOCTB, DATAEXTEMP) VALUES ({e}, 2, "
                 "'2024-12-31')",
                 Lcto(3, "01-10", "11", "21", "1.00")},
         .codigos = "12",
         .esperado = {"1|12|1|Lançamentos de origem XX que não possuem Data de Ocorrência",
                      "2|12|1|Lançamentos de origem XX que não possuem Data de Ocorrência"}},
    });
}

} // namespace
} // namespace vorn
