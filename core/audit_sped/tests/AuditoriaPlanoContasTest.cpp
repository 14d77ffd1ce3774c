// The audit's checks of the company chart (codes 3, 4, 5, 6 and 11), one case a company, on SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/tests/AuditoriaTeste.h"

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using teste::CasoAuditoria;

// Sets up company accounts, client and supplier reserves and person groups, and checks what the
// audit reports about the chart itself, so no entries are written. Two tests go through Rodar and
// compare the row texts; the last runs the audit by hand because it reads columns that the text
// form leaves out.
class AuditoriaPlanoContasTest : public teste::AuditoriaTeste {};

// Person group {e} of the company, clients under 1.1.01 and suppliers under 2.1.01.
const std::string kGrupoAuditoriaPlano =
    "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES ({e}, 'Grupo {e}')";

// GRUPESSOA and PESSOA rows carry no company code, so their keys are built from the company number
// to keep cases apart: for company 4, {e}1 and {e}2 become persons 41 and 42. In case 5 the
// ChaveLcto column holds account 21, not an entry key.
TEST_F(AuditoriaPlanoContasTest, FindingsPerCase) {
    // Without a reserve, the second 'Caixa' account is reported both as client (Indice 8) and as
    // supplier (9). With one, just accounts starting with 1.1.03.00001.00002.00003. are compared:
    // 30 and 31 share 'Cliente A' there, while 'Cliente B' has only 33 inside and 32 outside, so
    // it is no duplicate. In case 11, relating account 10 covers 11 and 12 below it and leaves 21.
    Rodar({
        {.nome = "3 and 4: no reserve, one description twice",
         .sql =
             {"INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA) VALUES ({e})",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "({e}, 13, 2, '1.1.03', 'Caixa')"},
         .codigos = "3;4",
         .esperado = {"1|8||Contas Contábeis Duplicadas", "2|8||Conta Contábil Duplicada para Cliente: Caixa",
                      "1|9||Contas Contábeis Duplicadas",
                      "2|9||Conta Contábil Duplicada para Fornecedor: Caixa"}},
        {.nome = "3: a reserve of 25 characters keeps accounts outside it out",
         .sql =
             {"INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE) VALUES ({e}, "
              "'1.1.03.00001.00002.00003.01')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "({e}, 30, 2, '1.1.03.00001.00002.00003.01', 'Cliente A'), ({e}, 31, 2, "
              "'1.1.03.00001.00002.00003.02', 'Cliente A'), ({e}, 32, 2, '1.1.03.00001.00002.00009.01', "
              "'Cliente B'), ({e}, 33, 2, '1.1.03.00001.00002.00003.03', 'Cliente B')"},
         .codigos = "3",
         .esperado = {"1|8||Contas Contábeis Duplicadas",
                      "2|8||Conta Contábil Duplicada para Cliente: Cliente A"}},
        {.nome = "5: a name differing only in case is not reported",
         .sql = {kGrupoAuditoriaPlano,
                 "INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES ({e}, '1')",
                 "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC) "
                 "VALUES ({e}, {e}, '1.1.01', '2.1.01')",
                 "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES ({e}1, 'CAIXA'), ({e}2, 'Fornecedora "
                 "Ltda')",
                 "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
                 "VALUES "
                 "({e}, {e}1, 11, null), ({e}, {e}2, null, 21)"},
         .codigos = "5",
         .esperado = {"1|10|21|Verificar Contas de Clientes/Fornecedores conforme Reserva do Grupo",
                      "2|10|21|Descrição da Conta Contábil: \"Fornecedores\" difere do Nome da pessoa: "
                      "\"Fornecedora Ltda\"."}},
        {.nome = "11: an account under a related synthetic one is not reported",
         .sql = {"INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
                 "VALUES ({e}, 10, 1, 100)"},
         .codigos = "11",
         .esperado =
             {"1|11|1|Contas Contábeis Que Não Possuem Relacionamento Com o Plano da Receita Federal do "
              "Brasil",
              "2|11|1|2.1.01  Fornecedores"},
         .plano = "1"},
        {.nome = "3 to 6 are not run by the typing review",
         .sql =
             {"INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "({e}, 13, 2, '1.1.03', 'Caixa')"},
         .codigos = "3;4;5;6",
         .esperado = {},
         .digitacao = true},
    });
}

// Persons with one CNPJ, or one CPF root, count once; a CNPJ and a CPF are two persons.
TEST_F(AuditoriaPlanoContasTest, SharedAccountsOfAPersonGroup) {
    // Fixed person codes work here because a single case runs, always as company 2, which is also
    // why the group reads "0002 Grupo 2". Accounts 11 and 12 give nothing: the first has one CNPJ
    // twice, the second two CPFs equal in their first nine digits. Account 21 has two persons, the
    // first under Indice 12 and the second under 13, and the name ' Pessoa 5 ' comes out trimmed.
    Rodar(
        {{.nome = "6: registration types 1 and 2",
          .sql = {kGrupoAuditoriaPlano,
                  "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) VALUES "
                  "(21, 'Pessoa 1', 1, '12345678000190'), (22, 'Pessoa 2', 1, '12345678000190'), "
                  "(23, 'Pessoa 3', 2, '12345678901'), (24, 'Pessoa 4', 2, '12345678909'), "
                  "(25, ' Pessoa 5 ', 1, '11111111000111'), (26, 'Pessoa 6', 2, '22222222222')",
                  "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES "
                  "({e}, 21, 11), ({e}, 22, 11), ({e}, 23, 12), ({e}, 24, 12), ({e}, 25, 21), ({e}, 26, 21)"},
          .codigos = "6",
          .esperado = {"1|12||Contas Clientes/Fornecedores Duplicadas com Pessoas Distintas  -  Grupo: 0002 "
                       "Grupo 2",
                       "2|12||Conta: 21    -    Pessoa: 00000025 - Pessoa 5 - 11.111.111/0001-11",
                       "2|13||Conta: 21    -    Pessoa: 00000026 - Pessoa 6 - 222.222.222-22"}}});
}

// The merge of duplicated accounts gets the whole reserve pattern.
TEST_F(AuditoriaPlanoContasTest, DuplicatedAccountFilters) {
    // This test skips Rodar, so it has to create the company itself, before the accounts that
    // belong to it.
    Empresa(2);
    for (const char* sql : {"INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE) VALUES (2, "
                            "'1.1.03.00001.00002.00003.01')",
                            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                            "DESCRCONTA) VALUES (2, 30, 2, "
                            "'1.1.03.00001.00002.00003.01', 'Cliente A'), (2, 31, 2, "
                            "'1.1.03.00001.00002.00003.02', 'Cliente A')"})
        sessao.GetConexao().ExecuteDirect(sql);
    // Just the code is set; the period falls back to the whole of 2025.
    auto& p = Auditoria(2, {.codigos = "3"});
    p.Executar();
    auto& ds = p.Resultado("cdsAuditoria");
    // The detail row comes after its heading, and the columns read below are expected on the
    // detail, so the cursor goes to the last row.
    ds.Last();
    EXPECT_EQ(ds.FieldByName("FieldNameChave").AsString(), "1.1.03.00001.00002.00003.");
    EXPECT_EQ(ds.FieldByName("DATAMODULE").AsString(), "TVornDPArrumarContaCtbDuplicada");
    EXPECT_EQ(ds.FieldByName("TIPOTELA").AsInteger(), 1);
    // Parsing first makes the comparison independent of key order and spacing. The reserve loses
    // its last segment, 01, and gains a %, so the pattern matches both accounts, 30 and 31.
    EXPECT_EQ(nlohmann::json::parse(ds.FieldByName("FILTROS").AsString()),
              (nlohmann::json{{"pCodigoEmpresa", "2"},
                              {"pClassifConta", "1.1.03.00001.00002.00003.%"},
                              {"pDescrConta", "Cliente A"}}));
}

} // namespace
} // namespace vorn
