// The ECD checks of entries and transactions (codes 15, 16, 17 and 19), one case a company, on SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/tests/AuditoriaTeste.h"

namespace vorn {
namespace {

using teste::CasoAuditoria;

// Checks the audit's entry-level findings by writing a few entries, running one check code a case
// and comparing the whole list of result rows. The class adds nothing to its base, which supplies
// the SQL builders, the company's basic data and the comparison loop. Headings (Titulo 1) stand
// before their details (Titulo 2) here, and the comparison covers texts, keys and order, so
// rewording a message or sorting the findings differently breaks a case.
class AuditoriaECDLancamentosTest : public teste::AuditoriaTeste {};

// Lcto writes dates of 2025 only, so case 16 moves entry 2 to 2026 with an UPDATE that has to
// follow its insert. The finding is expected although 01/07/2026 lies outside the audited 2025,
// while entry 1, dated on the closing day itself, gives none. In case 15 the single ZZ entry is of
// 31/12/2025, so just the 2024 bookkeeping is reported.
TEST_F(AuditoriaECDLancamentosTest, FindingsPerCase) {
    // Case 19 rests on three sums: transaction 5 gives 100.00 - 99.99 = 0,01, entry 3 gives 60 +
    // 30 - 100 = -10, and closing entry 4 gives 25 + 20 - 50 = -5 from its ZERAMENTOGER rows.
    // Entry 5 has no split and no finding. In case 17 the 12th is the odd date of both
    // transactions, last in one and first in the other; entries 7 and 8 have no transaction, so
    // their dates may differ.
    Rodar({
        {.nome = "15: no option rows", .sql = {}, .codigos = "15", .esperado = {}},
        {.nome = "15: a bookkeeping without closing entries, another with them",
         .sql = {OpcaoCab("2024-01-01"),
                 OpcaoDet({.data = "2024-01-01", .inicio = "2024-01-01", .fim = "2024-12-31"}),
                 OpcaoCab("2025-01-01"),
                 OpcaoDet({.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31"}),
                 Lcto(1, "12-31", "21", "11", "5.00", "null", "ZZ")},
         .codigos = "15",
         .esperado =
             {"1|15||Período sem Lançamento de Zeramento",
              "2|15||Periodo 01/01/2024 não possui lançamentos de zeramento. Efetuar o zeramento do período "
              "para entrega da declaração."}},
        {.nome = "16: an establishment closed on 30/06, an entry of a later year",
         .sql =
             {"UPDATE ESTAB SET DATAENCERATIV = '2025-06-30' WHERE CODIGOEMPRESA = {e}",
              Lcto(1, "06-30", "11", "21", "5.00"), Lcto(2, "07-01", "11", "21", "5.00"),
              "UPDATE LCTOCTB SET DATALCTOCTB = '2026-07-01' WHERE CODIGOEMPRESA = {e} AND CHAVELCTOCTB = 2"},
         .codigos = "16",
         .esperado =
             {"1|16|2|Data do Lançamento Superior ao Encerramento",
              "2|16|2|Identificado a filial 1 como baixada, e identificado o lançamento 2 com data posterior "
              "(01/07/2026) ao período da baixa (30/06/2025)."}},
        {.nome = "17: dated 10, 10 and 12; 12, 10 and 10; an entry with a participant once",
         .sql =
             {Lcto(1, "01-10", "11", "21", "5.00", "10"), Lcto(2, "01-10", "11", "21", "5.00", "10"),
              Lcto(3, "01-12", "11", "21", "5.00", "10"), Lcto(4, "01-12", "11", "21", "5.00", "11"),
              Lcto(5, "01-10", "11", "21", "5.00", "11"), Lcto(6, "01-10", "11", "21", "5.00", "11"),
              "INSERT INTO LCTOCTBPARTICIPANTE (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOPARTDEB, CODIGOPARTCRED) "
              "VALUES ({e}, 3, 1, 2)",
              Lcto(7, "01-05", "11", "21", "5.00"), Lcto(8, "01-20", "11", "21", "5.00")},
         .codigos = "17",
         .esperado =
             {"1|17|3|Lançamentos com data diferente da Transação",
              "2|17|3|Existem lançamentos com data diferente da Transação. -  Lançamento: 3  -  Data: "
              "12/01/2025",
              "2|17|4|Existem lançamentos com data diferente da Transação. -  Lançamento: 4  -  Data: "
              "12/01/2025"}},
        {.nome = "19: 100,00 against 99,99; a split of 60 and 30; a closing entry's managerial rows",
         .sql = {Lcto(1, "01-10", "11", "null", "100.00", "5"), Lcto(2, "01-10", "null", "12", "99.99", "5"),
                 "INSERT INTO LCTOCTBPARTICIPANTE (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOPARTDEB) VALUES ({e}, "
                 "1, 1)",
                 Lcto(3, "01-10", "11", "21", "100.00", "6"), Ger(3, 1, 11, 2, "60.00"),
                 Ger(3, 1, 11, 3, "30.00"), Lcto(4, "12-31", "11", "21", "50.00", "7", "ZZ"),
                 "INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
                 "CONTACTB, "
                 "NATURLCTOGER, VALORZERAGER) VALUES ({e}, 1, '2025-12-31', 2, 11, 1, 25.00), ({e}, 1, "
                 "'2025-12-31', 3, 11, 1, 20.00)",
                 Lcto(5, "01-10", "11", "21", "8.00", "8")},
         .codigos = "19",
         .esperado =
             {"1|19|2|Lançamentos com diferenças entre Débito e Crédito",
              "2|19|2|Existem lançamentos com diferenças entre Débito e Crédito: Lançamento 2 - Diferença: "
              "R$ 0,01",
              "2|19|3|Existem lançamentos com diferenças entre Débito e Crédito: Lançamento 3 - Diferença: "
              "R$ -10",
              "2|19|4|Existem lançamentos com diferenças entre Débito e Crédito: Lançamento 4 - Diferença: "
              "R$ -5"}},
    });
}

} // namespace
} // namespace vorn
