// Accounts found from a nickname, a classification, a CNPJ/CPF or a person's name, over the chart of
// PlanoContasTeste.h.

#include "framework/accounting/ProcuraConta.h"

#include "framework/accounting/tests/PlanoContasTeste.h"
#include "framework/base/InscricaoFederal.h"

namespace fw {
namespace {

constexpr const char* kCnpjAco = "11.222.333/0001-81";
constexpr const char* kCnpjSemConta = "11.444.777/0001-61";
constexpr const char* kCpfMaria = "52998224725";

class ProcuraContaTest : public teste::PlanoContasTeste {
protected:
    void SetUp() override {
        PlanoContasTeste::SetUp();
        for (const char* doc : {kCnpjAco, kCnpjSemConta, kCpfMaria})
            ASSERT_TRUE(ValidarInscrFederal(LimparStrToInscricaoFederal(doc))) << doc;
        // Person, name, tax id as stored, and company 1's client and supplier accounts (0: none).
        for (const auto& [pessoa, nome, inscr, cli, forn] :
             std::vector<std::tuple<int, const char*, const char*, int, int>>{
                 {1, "Aço Forte S.A.", kCnpjAco, 120, 50},
                 {2, "Maria", kCpfMaria, 0, 50},
                 {3, "Alfa Sem Conta Ltda", kCnpjSemConta, 999, 0},
                 {4, "Ana Maria", nullptr, 11, 0},
                 {5, "Loja 1000 Ltda", nullptr, 10, 0},
             }) {
            ExecutarSQLDireto(
                *con, "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) values (:p, :n, :i)",
                {pessoa, nome, inscr ? Variant(inscr) : Variant()});
            ExecutarSQLDireto(
                *con,
                "insert into PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
                "values (1, :p, :c, :f)",
                {pessoa, cli ? Variant(cli) : Variant(), forn ? Variant(forn) : Variant()});
        }
    }

    const std::optional<std::array<std::string, 9>> mascaras =
        std::array<std::string, 9>{"9.9.99.999", "9.9", "", "", "", "", "", "", "9.99"};
};

using CodigoAchado = std::optional<std::int64_t>;

TEST_F(ProcuraContaTest, ProcurarApelidoAchaPeloApelidoOuPelaClassificacao) {
    struct Caso {
        int empresa;
        bool comMascaras;
        const char* texto;
        CodigoAchado conta;
    };
    for (const auto& c : std::vector<Caso>{
             {1, true, "CAIXA", 10},
             {1, true, " caixa ", 10},
             // Shared by synthetic 12 and analytic 121: the analytic one.
             {1, true, "Clientes", 121},
             // Laid out by the group's mask.
             {1, true, "1.1.1", 10},
             {1, true, "1.1.03.1", 120},
             {1, true, "9.1", 60},
             {1, true, "1.1.03.002", 121},
             // Without masks a classification is looked up as typed.
             {1, false, "1.1.01", 10},
             {1, false, "1.1.1", std::nullopt},
             // Beyond the mask, or in a group without one: as typed.
             {1, true, "1.1.1.1.1", std::nullopt},
             {1, true, "2.1", 50},
             {1, true, "NADA", std::nullopt},
             {1, true, "", std::nullopt},
             {1, true, "X' or '1'='1", std::nullopt},
             {2, true, "CAIXA", std::nullopt},
             {2, true, "caixa2", 10},
         }) {
        SCOPED_TRACE(c.texto);
        const std::optional<std::array<std::string, 9>> semMascaras;
        EXPECT_EQ(ProcurarApelido(*con, c.empresa, c.comMascaras ? mascaras : semMascaras, c.texto), c.conta);
    }
}

TEST_F(ProcuraContaTest, VerificarContaCtbInscrFederalDaAContaDaPessoaNaEmpresa) {
    struct Caso {
        int empresa;
        const char* texto;
        CodigoAchado conta;
    };
    for (const auto& c : std::vector<Caso>{
             {1, "11222333000181", 120},
             {1, " 11.222.333/0001-81 ", 120},
             // Stored as digits, typed formatted; no client account: the supplier's.
             {1, "529.982.247-25", 50},
             // A reserved code the chart does not have is no account.
             {1, kCnpjSemConta, std::nullopt},
             // Not a registration number: left to the caller.
             {1, "11222333000182", std::nullopt},
             {1, "10", std::nullopt},
             {1, "CAIXA", std::nullopt},
             {1, "1122233300018a1", std::nullopt},
             {1, "", std::nullopt},
             // Unknown person; person without accounts in that company.
             {1, "111.444.777-35", std::nullopt},
             {2, kCnpjAco, std::nullopt},
         }) {
        SCOPED_TRACE(std::to_string(c.empresa) + " " + c.texto);
        EXPECT_EQ(VerificarContaCtbInscrFederal(*con, c.empresa, c.texto), c.conta);
    }
}

TEST_F(ProcuraContaTest, VerificarContaCtbInscrFederalUsaOGrupoDePessoasDaEmpresa) {
    // Company 2 follows standard chart 1, whose person group is 3; group 4 belongs to no one here.
    ExecutarSQLDireto(*con, "insert into CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) values (2, '1')");
    ExecutarSQLDireto(*con, "insert into CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) values (2, 1)");
    ExecutarSQLDireto(*con, "insert into CFGPLANOPADRAO (CODIGOPADRAO, CODIGOGRUPESSOA) values (1, 3)");
    ExecutarSQLDireto(*con, "insert into GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, "
                            "CONTACTBFOR) values (3, 1, null, 10), (4, 1, 11, null)");
    EXPECT_EQ(VerificarContaCtbInscrFederal(*con, 2, kCnpjAco), CodigoAchado(10));
    // Company 1 keeps its own reservations.
    EXPECT_EQ(VerificarContaCtbInscrFederal(*con, 1, kCnpjAco), CodigoAchado(120));
}

TEST_F(ProcuraContaTest, VerificarContaCtbRazaoSocialAchaPeloNome) {
    struct Caso {
        int empresa;
        const char* nome;
        CodigoAchado conta;
    };
    for (const auto& c : std::vector<Caso>{
             {1, "aco forte", 120},
             {1, "AÇO FORTE S.A.", 120},
             {1, "forte", 120},
             // "Ana Maria" comes first by name, but "Maria" is the whole name.
             {1, "maria", 50},
             {1, "ana", 11},
             // The first person found without an account is passed over.
             {1, "ltda", 10},
             // Wildcards are taken literally.
             {1, "1_00", std::nullopt},
             {1, "%", std::nullopt},
             {1, "Ninguém", std::nullopt},
             {1, "  ", std::nullopt},
             {2, "maria", std::nullopt},
         }) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(VerificarContaCtbRazaoSocial(*con, c.empresa, c.nome), c.conta);
    }
}

} // namespace
} // namespace fw
