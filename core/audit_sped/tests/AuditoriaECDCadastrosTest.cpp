// The ECD checks of statements, referential links and registers (codes 13, 14, 18, 22, 25, 26, 27 and 28),
// one case a company, on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/tests/AuditoriaTeste.h"

namespace vorn {
namespace {

using teste::CasoAuditoria;

// Adds nothing to the shared fixture; it gives these checks a suite name of their own. The data
// and the expected rows are all in the table handed to Rodar.
class AuditoriaECDCadastrosTest : public teste::AuditoriaTeste {};

// Statement plan {e} of the company: lines 1 "1", 2 "1.1", 3 "1.2"; result line 100 (type 2) refers to 1, 2
// and 3; line 200 (type 1) to 2; result line 300 (type 4) to 1 only.
const std::vector<std::string> kDREAuditoriaECD{
    "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE) VALUES ({e}, {e})",
    "INSERT INTO DRE (CODIGODRE, CONTADRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, IMPRIMIRCONTADRE) "
    "VALUES ({e}, 1, '1', 'Receitas', 1, 0), ({e}, 2, '1.1', 'Vendas', 1, 0), ({e}, 3, '1.2', 'Serviços', 1, "
    "0), "
    "({e}, 100, '3', 'Resultado', 2, 0), ({e}, 200, '4', 'Outros', 1, 0), ({e}, 300, '5', 'Líquido', 4, 0)",
    "INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC) VALUES ({e}, 100, 1), ({e}, 100, 2), "
    "({e}, 100, 3), ({e}, 200, 2), ({e}, 300, 1)"};

// Puts a case's own statements after those of the statement plan, so the extra lines join a plan
// that already exists. The plan is numbered with the company's own {e}, which keeps the plans of
// different cases apart in the same tables.
std::vector<std::string> ComDREAuditoriaECD(std::vector<std::string> extra) {
    // A copy, so the shared constant stays as it is for the cases that use it directly.
    auto sql = kDREAuditoriaECD;
    sql.insert(sql.end(), extra.begin(), extra.end());
    return sql;
}

TEST_F(AuditoriaECDCadastrosTest, FindingsPerCase) {
    // In the second case 14, accounts 11 and 21 move in several entries but appear once each.
    // Account 12 is linked to plan 1; the link of 11 belongs to company 1 and that of 21 to plan
    // 2, so neither counts. With no entries, not even a heading appears. In the joint case, 26
    // gives no row, and 27 and 28 give one finding each. In case 25, account 13 shares "1.1" with
    // a synthetic account and is reported; 14 and 15 share "1.1.05" only with each other, both
    // analytic, and are not.
    Rodar({
        {.nome = "13: one line, at its first item of two levels",
         .sql = kDREAuditoriaECD,
         .codigos = "13",
         .esperado =
             {"1|13|100|Auditoria ECD - configuração DRE com mais de um nível no Detalhe",
              "2|13|100|A conta 100 da DRE possui configuração com mais de um nivel de classificação no "
              "Detalhe, essa configuração pode gerar duplicidade e/ou diferença informação na DRE gerada "
              "pela ECD, verifique."}},
        {.nome = "14: no entries", .sql = {}, .codigos = "14", .esperado = {}, .plano = "1"},
        {.nome = "14: each side once, another company's link does not count",
         .sql = {Lcto(1, "01-10", "11", "21", "5.00"), Lcto(2, "02-10", "21", "12", "5.00"),
                 Lcto(3, "02-10", "21", "11", "5.00"),
                 "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
                 "VALUES ({e}, 12, 1, 100), (1, 11, 1, 100), ({e}, 21, 2, 100)"},
         .codigos = "14",
         .esperado = {"2|14|11|Conta Contábil nº 11 apresenta movimento, mas não tem referencial vinculada.",
                      "2|14|21|Conta Contábil nº 21 apresenta movimento, mas não tem referencial vinculada.",
                      "1|14|11|Verificar Relacionamento de Contas Padrões com Plano Referencial"},
         .plano = "1"},
        {.nome = "18: only the company's own statement plan",
         .sql = ComDREAuditoriaECD(
             {"INSERT INTO DRE (CODIGODRE, CONTADRE, CLASSIFCONTADRE, TIPOCONTADRE, IMPRIMIRCONTADRE) VALUES "
              "({e}, 400, '6', 5, 1), ({e}, 401, '7', 5, 0), (9{e}, 500, '6', 5, 1)"}),
         .codigos = "18",
         .esperado =
             {"1|18|400|Configuração de Resultado Agrupado - Imprimir Sempre",
              "2|18|400|Na conta 400 da DRE configurada está com a Configuração de Resultado Agrupado e "
              "como Imprimir Sempre, essa configuração pode gerar duplicidade de informação na DRE gerada "
              "pela ECD, verifique."}},
        {.nome = "22 and 26 to 28: at most once each",
         .sql = {"INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES ({e}, 11, 26), ({e}, "
                 "12, "
                 "26)"},
         .codigos = "22;26;27;28",
         .esperado =
             {"1|22||Empresa sem Configuração de Zeramento Contábil",
              "2|22||A empresa {e} não possui cadastro de Configuração de Zeramento Contábil. Favor "
              "Verifique.",
              "1|27|{e}|Plano de Contas sem definição de contas (Sped Contas de Compensação).",
              "2|27|{e}|A Empresa {e}, não possui nenhuma conta definida como SPED - Contas de "
              "Compensação, isso pode ocasionar erros no ECD-Sped Contábil.",
              "1|28|{e}|Plano de Contas sem definição de contas (Sped Outras Contas)",
              "2|28|{e}|A Empresa {e}, não possui nenhuma conta definida como SPED - Outras Contas, isso "
              "pode ocasionar erros no ECD-Sped Contábil."},
         .dataInicial = "01/01/2020",
         .dataFinal = "31/12/2030"},
        {.nome = "22: configured",
         .sql = {"INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA) VALUES ({e})"},
         .codigos = "22",
         .esperado = {}},
        {.nome = "25: an analytic account at a synthetic one's classification",
         .sql =
             {"INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "({e}, 13, 2, '1.1', 'Circulante analítica'), ({e}, 14, 2, '1.1.05', 'X'), "
              "({e}, 15, 2, '1.1.05', 'Y')"},
         .codigos = "25",
         .esperado =
             {"1|25||Plano de Contas com conta Analíticas no mesmo nível das contas Sintéticas.",
              "2|25||Conta 13 - Circulante analítica cadastrada na mesma estrutura hierárquica da conta "
              "sintética de nível superior. Favor Verifique."}},
    });
}

} // namespace
} // namespace vorn
