// The ECD checks of the SPED ECD options (codes 20, 21, 23, 24, 29 and 30), one case a company, on SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/tests/AuditoriaTeste.h"

namespace vorn {
namespace {

using teste::CasoAuditoria;

// Writes SPED ECD option rows with chosen periods, flags and book numbers, then checks which
// inconsistencies the audit reports about them. An option takes two inserts, OpcaoCab for the
// header and OpcaoDet for one establishment's detail, tied by the same option date, so the date
// passed to both must agree. A detail left at its defaults has the participant, cost-centre and
// chart-change flags off and the referential chart on; a case switches just the flag its check
// reads. Cases that expect an empty list matter as much as the others, since they fix the limits
// at which a check stays silent.
class AuditoriaECDOpcoesTest : public teste::AuditoriaTeste {};

// The first case leaves 29 out of its list because 29 is the check that reports missing options;
// the others must stay silent without option rows. Check 29 works by calendar year: 15/06/2025 to
// 31/01/2026 touches 2025 and 2026, so two details are expected, and an option dated 01/12/2025 is
// enough to clear the whole of 2025. Check 30 compares book numbers of consecutive options: 7 then
// 8 passes, 7 then 9 is reported with both option dates. The second establishment repeating book 8
// must not count as a break in the sequence.
TEST_F(AuditoriaECDOpcoesTest, FindingsPerCase) {
    // Case 20 has two options with a chart change, but the one ending 30/06/2026 runs past the
    // audited year and adds no row; a DATASALDO of 31/12/2024, one day before the start, satisfies
    // the other. For 21, a participant begun on 01/06/2024 without an end date counts, one ended
    // on 31/12/2024 does not, and two establishments sharing a period give one detail. In the last
    // case the entry moves to establishment 9 while the option is of establishment 1, and its
    // cost-centre line, dated 10/03 like the entry, still clears 24.
    Rodar({
        {.nome = "no option rows", .sql = {}, .codigos = "20;21;23;24;30", .esperado = {}},
        {.nome = "29: no option rows, 15/06 to 31/01",
         .sql = {},
         .codigos = "29",
         .esperado =
             {"1|29|{e}|Empresa sem Opção de Ecd-Sped Contábil no período informado.",
              "2|29|{e}|A empresa {e} não possui cadastro de Opção de Ecd-Sped Contábil para o Ano 2025. "
              "Favor Verifique.",
              "2|29|{e}|A empresa {e} não possui cadastro de Opção de Ecd-Sped Contábil para o Ano 2026. "
              "Favor Verifique."},
         .dataInicial = "15/06/2025",
         .dataFinal = "31/01/2026"},
        {.nome = "29: an option of December covers its year",
         .sql = {OpcaoCab("2025-12-01"),
                 OpcaoDet({.data = "2025-12-01", .inicio = "2025-12-01", .fim = "2025-12-31"})},
         .codigos = "29",
         .esperado =
             {"1|29|{e}|Empresa sem Opção de Ecd-Sped Contábil no período informado.",
              "2|29|{e}|A empresa {e} não possui cadastro de Opção de Ecd-Sped Contábil para o Ano 2026. "
              "Favor Verifique."},
         .dataInicial = "15/06/2025",
         .dataFinal = "31/01/2026"},
        {.nome = "30: book numbers 7 and 8",
         .sql = {OpcaoCab("2024-01-01"),
                 OpcaoDet({.data = "2024-01-01", .inicio = "2024-01-01", .fim = "2024-12-31", .livro = 7}),
                 OpcaoCab("2025-01-01"),
                 OpcaoDet({.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .livro = 8}),
                 "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES ({e}, 2, 'Filial')",
                 OpcaoDet({.data = "2025-01-01",
                           .inicio = "2025-01-01",
                           .fim = "2025-12-31",
                           .livro = 8,
                           .estab = 2})},
         .codigos = "30",
         .esperado = {}},
        {.nome = "30: book numbers 7 and 9",
         .sql = {OpcaoCab("2024-01-01"),
                 OpcaoDet({.data = "2024-01-01", .inicio = "2024-01-01", .fim = "2024-12-31", .livro = 7}),
                 OpcaoCab("2025-01-01"),
                 OpcaoDet({.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .livro = 9})},
         .codigos = "30",
         .esperado =
             {"1|30|{e}|Empresa com Opção da ECD-Sped Contábil no Período e Número de Ordem do Livro "
              "diferente da sequência do Número de Ordem do Livro da opção imediatamente anterior.",
              "2|30|{e}|A empresa {e} possui opção do ECD-Sped Contábil cadastrada cujo número Ordem Livro "
              "da opção da competencia 01/01/2025 difere do numero subsequente da escrituração "
              "imediatamente anterior de 01/01/2024."}},
        {.nome = "20: chart changed without previous-chart rows; a bookkeeping beyond the period is ignored",
         .sql =
             {OpcaoCab("2025-01-01"),
              OpcaoDet({.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .mudanca = "1"}),
              OpcaoCab("2025-07-01"),
              OpcaoDet({.data = "2025-07-01", .inicio = "2025-07-01", .fim = "2026-06-30", .mudanca = "1"})},
         .codigos = "20",
         .esperado =
             {"1|20||Empresa com Opção Ecd-Sped Contábil no período, houve mudança de Plano de Contas=Sim, "
              "sem informação de alteração do plano no Período.",
              "2|20||A Empresa {e}, possui opção do Ecd-Sped Contábil cadastrada com opção que Houve "
              "Mudança de Plano de Contas, porém não existe nenhum registro de alteração das contas no "
              "Período Auditado 01/01/2025 - 31/12/2025. Favor Verifique."}},
        {.nome = "20: the previous-chart rows dated the day before the start",
         .sql = {OpcaoCab("2025-01-01"),
                 OpcaoDet(
                     {.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .mudanca = "1"}),
                 "INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
                 "CLASSIFCONTAANTERIOR, DATASALDO) VALUES ({e}, 1, 11, 1, '1.01', '2024-12-31')"},
         .codigos = "20",
         .esperado = {}},
        {.nome = "21: a participant from before the period still open counts",
         .sql = {OpcaoCab("2025-01-01"),
                 OpcaoDet(
                     {.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .particip = "1"}),
                 "INSERT INTO PARTICIPANTE (CODIGOEMPRESA, CODIGOPART, NOME, DATAINICIAL) VALUES ({e}, 1, "
                 "'Sócio', "
                 "'2024-06-01')"},
         .codigos = "21",
         .esperado = {}},
        {.nome = "21: a participant ended before the period does not",
         .sql = {OpcaoCab("2025-01-01"),
                 OpcaoDet(
                     {.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .particip = "1"}),
                 "INSERT INTO PARTICIPANTE (CODIGOEMPRESA, CODIGOPART, NOME, DATAINICIAL, DATAFINAL) VALUES "
                 "({e}, 1, "
                 "'Sócio', '2024-06-01', '2024-12-31')"},
         .codigos = "21",
         .esperado =
             {"1|21||Empresa com Opção da Ecd-Sped Contábil no Período, Campo gerar participante=Sim, sem "
              "cadastro de participante.",
              "2|21||A Empresa {e}, possui opção do Ecd-Sped Contábil cadastrada para Gerar Participantes, "
              "porém não existe nenhum Cadastro de Participantes no Período Auditado 01/01/2025-31/12/2025. "
              "Favor verifique."}},
        {.nome = "21: an option of two establishments reports its period once",
         .sql = {OpcaoCab("2025-01-01"),
                 OpcaoDet(
                     {.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .particip = "1"}),
                 "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES ({e}, 2, 'Filial')",
                 OpcaoDet({.data = "2025-01-01",
                           .inicio = "2025-01-01",
                           .fim = "2025-12-31",
                           .particip = "1",
                           .estab = 2})},
         .codigos = "21",
         .esperado =
             {"1|21||Empresa com Opção da Ecd-Sped Contábil no Período, Campo gerar participante=Sim, sem "
              "cadastro de participante.",
              "2|21||A Empresa {e}, possui opção do Ecd-Sped Contábil cadastrada para Gerar Participantes, "
              "porém não existe nenhum Cadastro de Participantes no Período Auditado 01/01/2025-31/12/2025. "
              "Favor verifique."}},
        {.nome = "23 and 24: no referential chart, cost centres without lines",
         .sql = {OpcaoCab("2025-01-01"), OpcaoDet({.data = "2025-01-01",
                                                   .inicio = "2025-01-01",
                                                   .fim = "2025-12-31",
                                                   .centro = "1",
                                                   .planoRef = "0"})},
         .codigos = "23;24",
         .esperado =
             {"1|23|{e}|Empresa com Opção da Ecd-Sped Contábil no Período, Campo Utiliza plano "
              "referencial=Não, Sugerir preenchimento.",
              "2|23|{e}|A Empresa {e}, possui opção do ECD-Sped Contábil cadastrada com opção que não "
              "utiliza plano de contas referencial, é sugerido que seja cadastrado o Plano Referencial pois "
              "ao efetuar a entrega da ECF esta informação será obrigatória.",
              "1|24|{e}|Empresa com Opção da Ecd-Sped Contábil no Período, Campo Gerar Centro de Custos = "
              "Sim, Sem lançamento gerencial no Período.",
              "2|24|{e}|A Empresa {e}, possui opção do Ecd-Sped Contábil cadastrada para Gerar Centro de "
              "Custos, porém não existe nenhum Lançamento Gerencial no Período Auditado (01/01/2025 a "
              "31/12/2025)."}},
        {.nome = "24: a cost-centre line of any establishment",
         .sql = {OpcaoCab("2025-01-01"),
                 OpcaoDet({.data = "2025-01-01", .inicio = "2025-01-01", .fim = "2025-12-31", .centro = "1"}),
                 Lcto(1, "03-10", "11", "21", "5.00"),
                 "UPDATE LCTOCTB SET CODIGOESTAB = 9 WHERE CODIGOEMPRESA = {e}",
                 Ger(1, 1, 11, 2, "5.00", "03-10")},
         .codigos = "24",
         .esperado = {}},
    });
}

} // namespace
} // namespace vorn
