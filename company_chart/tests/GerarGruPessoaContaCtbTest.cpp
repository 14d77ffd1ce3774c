// Reserving client and supplier account codes in a client/supplier group: the three ways of numbering, head
// office and branches sharing a pair, the description check, the refusals, the cancel and the head-office /
// branch repair. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "company_chart/VornDPGerarGruPessoaContaCtb_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

// A formatted CNPJ with its check digits, from the root (8 digits) and the branch number.
std::string CnpjGerarGruPessoaTest(const std::string& raiz, int filial) {
    std::string d = raiz + fmt::format("{:04}", filial);
    for (const auto& pesos : {std::string("543298765432"), std::string("6543298765432")}) {
        int soma = 0;
        for (std::size_t i = 0; i < pesos.size(); ++i)
            soma += (d[i] - '0') * (pesos[i] - '0');
        const int resto = soma % 11;
        d += static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
    }
    return fmt::format("{}.{}.{}/{}-{}", d.substr(0, 2), d.substr(2, 3), d.substr(5, 3), d.substr(8, 4),
                       d.substr(12, 2));
}

class ProgressoQueCancelaGerarGruPessoa : public fw::ProgressoMemoria {
public:
    void Avancar(std::int64_t n, std::string texto) override {
        ProgressoMemoria::Avancar(n, std::move(texto));
        Cancelar();
    }
};

class GerarGruPessoaContaCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Grupo', 1000, 1999, 5000, 5999)");
        Opcoes("0", "1");
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Opcoes(const char* integracao, const char* mesmaConta) {
        Sql("DELETE FROM OPCAOSISTEMA");
        Sql("INSERT INTO OPCAOSISTEMA (CHAVE, USAINTEGRACAODOSWIN, USAMESMACONTACTBMATFIL) VALUES ('1', :i, "
            ":m)",
            {Variant(integracao), mesmaConta ? Variant(mesmaConta) : Variant()});
    }
    void Pessoa(int codigo, int tipo, const std::string& inscricao, const std::string& nome = {}) {
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) VALUES (:c, :n, :t, :i)",
            {codigo, nome.empty() ? "Pessoa " + std::to_string(codigo) : nome, tipo, inscricao});
    }
    void Reserva(int pessoa, std::int64_t cli, std::int64_t forn) {
        Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES "
            "(1, "
            ":p, :c, :f)",
            {pessoa, cli, forn});
    }
    // A company of group 1 with its client (1.1.2) and supplier (2.1.1) classifications.
    void EmpresaDoGrupo(int empresa) {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Empresa')", {empresa});
        Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (:e, '1')", {empresa});
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC) "
            "VALUES "
            "(:e, 1, '1.1.2', '2.1.1')",
            {empresa});
    }
    void Conta(int empresa, std::int64_t conta, const char* classif, const char* descr) {
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(:e, "
            ":c, 2, :k, :d)",
            {empresa, conta, classif, descr});
    }
    Textos Reservas() {
        Textos r;
        auto rs =
            con.ExecuteQuery("SELECT CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR FROM GRUPESSOACONTACTB ORDER BY "
                             "CODIGOPESSOA");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {} {}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                                    rs->Valor(i, 2).AsString()));
        return r;
    }
    // "ok" or the error raised; the process's lines in `linhas`.
    std::string Executar(const char* operacao, const char* pessoas = "", const char* validar = "0",
                         const char* grupo = "1") {
        dono = fw::CriarDMNovo("TVornDPGerarGruPessoaContaCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.Param("pTipoProcesso").SetValue(operacao);
        p.Param("pValidarDecricao").SetValue(validar);
        p.Param("pCodigoGruPessoa").SetValue(grupo);
        p.Param("pCodigoPessoa").SetValue(pessoas);
        dialogos->Responder("TVornDPGerarGruPessoaContaCtb.Confirmar", 0);
        std::string resultado = "ok";
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            resultado = e.what();
        }
        linhas.clear();
        for (const int id : p.ControleMensagem().Filhos())
            linhas.push_back(p.ControleMensagem().GetNo(id).texto);
        return resultado;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono;
    Textos linhas;
};

// Person 5 already holds root B's pair; persons 1 and 3 share root A; person 4's CNPJ has A's first ten
// characters but is not valid, so it shares nothing.
TEST_F(GerarGruPessoaContaCtbTest, EachWayOfNumberingWithAndWithoutSharedRoots) {
    struct Caso {
        const char* operacao;
        const char* mesmaConta;
        Textos esperado;
    };
    for (const auto& c : std::vector<Caso>{
             {"1",
              "1",
              {"1 1501 5501", "2 1502 5502", "3 1501 5501", "4 1503 5503", "5 1500 5500", "6 1500 5500"}},
             {"1",
              "0",
              {"1 1501 5501", "2 1502 5502", "3 1503 5503", "4 1504 5504", "5 1500 5500", "6 1505 5505"}},
             {"2",
              "1",
              {"1 1001 5001", "2 1002 5002", "3 1001 5001", "4 1004 5004", "5 1500 5500", "6 1500 5500"}},
             {"2",
              "0",
              {"1 1001 5001", "2 1002 5002", "3 1003 5003", "4 1004 5004", "5 1500 5500", "6 1006 5006"}},
             // A null switch counts as on.
             {"2",
              nullptr,
              {"1 1001 5001", "2 1002 5002", "3 1001 5001", "4 1004 5004", "5 1500 5500", "6 1500 5500"}},
         }) {
        SCOPED_TRACE(std::string(c.operacao) + (c.mesmaConta ? c.mesmaConta : "null"));
        Sql("DELETE FROM GRUPESSOACONTACTB");
        Sql("DELETE FROM PESSOA");
        Opcoes("0", c.mesmaConta);
        const auto a1 = CnpjGerarGruPessoaTest("11222333", 1);
        Pessoa(1, 2, a1);
        Pessoa(2, 1, "123.456.789-09");
        Pessoa(3, 2, CnpjGerarGruPessoaTest("11222333", 2));
        Pessoa(4, 2, a1.substr(0, 10) + "/0003-00");
        Pessoa(5, 2, CnpjGerarGruPessoaTest("44555666", 1));
        Pessoa(6, 2, CnpjGerarGruPessoaTest("44555666", 2));
        Reserva(5, 1500, 5500);
        EXPECT_EQ(Executar(c.operacao), "ok");
        EXPECT_EQ(Reservas(), c.esperado);
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas[0], "Operação Concluída! Incluídas 5 novas reservas de contas para o grupo 1");
        EXPECT_EQ(linhas[1].rfind("Tempo decorrido: ", 0), 0u);
    }
}

// With the rule on but no root left shared (person 4's CNPJ is not valid, person 5's root has no new person),
// each new person gets a pair of its own, numbered as it is selected. Persons 1 and 4 look alike to the first
// check, as two roots whose hashes collide would: the run that compares the roots themselves finds none
// shared.
TEST_F(GerarGruPessoaContaCtbTest, RuleOnWithoutSharedRootsGivesOwnPairs) {
    for (const auto& [operacao, esperado] :
         {std::pair{"1", Textos{"1 1501 5501", "2 1502 5502", "4 1503 5503", "5 1500 5500"}},
          std::pair{"2", Textos{"1 1001 5001", "2 1002 5002", "4 1004 5004", "5 1500 5500"}}}) {
        SCOPED_TRACE(operacao);
        Sql("DELETE FROM GRUPESSOACONTACTB");
        Sql("DELETE FROM PESSOA");
        Opcoes("0", "1");
        const auto a1 = CnpjGerarGruPessoaTest("11222333", 1);
        Pessoa(1, 2, a1);
        Pessoa(2, 1, "123.456.789-09");
        Pessoa(4, 2, a1.substr(0, 10) + "/0003-00");
        Pessoa(5, 2, CnpjGerarGruPessoaTest("44555666", 1));
        Reserva(5, 1500, 5500);
        EXPECT_EQ(Executar(operacao), "ok");
        EXPECT_EQ(Reservas(), esperado);
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas[0], "Operação Concluída! Incluídas 3 novas reservas de contas para o grupo 1");
    }
}

// With the rule on and persons 1 to 3 selected, a root counts as shared only through a new person: persons 5
// and 6 share root B but are both reserved, person 7 shares root A with person 1 but is not selected. Once
// person 3 has root B too, it takes person 5's pair.
TEST_F(GerarGruPessoaContaCtbTest, OnlyANewPersonMakesARootShared) {
    struct Caso {
        const char* operacao;
        bool terceiraNaRaizB;
        Textos esperado;
    };
    for (const auto& c : std::vector<Caso>{
             {"1", false, {"1 1601 5601", "2 1602 5602", "3 1603 5603", "5 1500 5500", "6 1600 5600"}},
             {"2", false, {"1 1001 5001", "2 1002 5002", "3 1003 5003", "5 1500 5500", "6 1600 5600"}},
             {"1", true, {"1 1601 5601", "2 1602 5602", "3 1500 5500", "5 1500 5500", "6 1600 5600"}},
             {"2", true, {"1 1001 5001", "2 1002 5002", "3 1500 5500", "5 1500 5500", "6 1600 5600"}},
         }) {
        SCOPED_TRACE(std::string(c.operacao) + (c.terceiraNaRaizB ? " root B" : ""));
        Sql("DELETE FROM GRUPESSOACONTACTB");
        Sql("DELETE FROM PESSOA");
        Pessoa(1, 2, CnpjGerarGruPessoaTest("11222333", 1));
        Pessoa(2, 1, "123.456.789-09");
        Pessoa(3, 2, CnpjGerarGruPessoaTest(c.terceiraNaRaizB ? "44555666" : "77888999", 3));
        Pessoa(5, 2, CnpjGerarGruPessoaTest("44555666", 1));
        Pessoa(6, 2, CnpjGerarGruPessoaTest("44555666", 2));
        Pessoa(7, 2, CnpjGerarGruPessoaTest("11222333", 2));
        Reserva(5, 1500, 5500);
        Reserva(6, 1600, 5600);
        EXPECT_EQ(Executar(c.operacao, "1..3"), "ok");
        EXPECT_EQ(Reservas(), c.esperado);
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas[0], "Operação Concluída! Incluídas 3 novas reservas de contas para o grupo 1");
    }
}

// Roots are compared as written, spaces trimmed: person 2's CPF text is person 1's CNPJ root, so it shares
// person 1's pair; person 3's is not.
TEST_F(GerarGruPessoaContaCtbTest, RootsComparedAsWrittenWithSpacesTrimmed) {
    Pessoa(1, 2, CnpjGerarGruPessoaTest("11222333", 1));
    Pessoa(2, 1, " 11.222.333  ");
    Pessoa(3, 1, "11.222.333/0");
    EXPECT_EQ(Executar("2"), "ok");
    EXPECT_EQ(Reservas(), (Textos{"1 1001 5001", "2 1001 5001", "3 1003 5003"}));
}

TEST_F(GerarGruPessoaContaCtbTest, OnlyTheSelectedPersonsAndEveryGroup) {
    Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
        "INTCONTAFORINI, "
        "INTCONTAFORFIM) VALUES (2, 'Outro', 2000, 2999, 6000, 6999)");
    Opcoes("0", "0");
    for (int p = 1; p <= 3; ++p)
        Pessoa(p, 1, fmt::format("000.000.00{}-00", p));
    EXPECT_EQ(Executar("2", "1;3", "0", ""), "ok");
    EXPECT_EQ(Reservas(), (Textos{"1 1001 5001", "1 2001 6001", "3 1003 5003", "3 2003 6003"}));
    EXPECT_EQ(linhas,
              (Textos{"Operação Concluída! Incluídas 2 novas reservas de contas para o grupo 1", linhas[1],
                      "Operação Concluída! Incluídas 2 novas reservas de contas para o grupo 2", linhas[3]}));
}

// Descriptions of the group companies' accounts give the numbers; with the check, an account another
// company of the group describes otherwise is passed over with a problem line.
TEST_F(GerarGruPessoaContaCtbTest, NumbersFromTheChartsByDescription) {
    Opcoes("0", "0");
    EmpresaDoGrupo(1);
    EmpresaDoGrupo(2);
    Conta(1, 1010, "1.1.2", "Alfa Ltda");
    Conta(1, 1011, "1.1.2", "ALFA LTDA");
    Conta(1, 5010, "2.1.1", "Alfa Ltda");
    Conta(1, 1020, "1.1.2", "Beta SA"); // no supplier account: Beta is skipped
    Conta(1, 5030, "2.1.1", "Gama");
    Conta(1, 3000, "2.1.1", "Gama"); // outside the supplier interval
    Conta(1, 1030, "1.1.2", "Gama");
    Conta(2, 1010, "1.1.2", "Outra Empresa");
    Pessoa(1, 1, "111.111.111-11", "Alfa Ltda");
    Pessoa(2, 1, "222.222.222-22", "Beta SA");
    Pessoa(3, 1, "333.333.333-33", "Gama");
    EXPECT_EQ(Executar("3"), "ok");
    EXPECT_EQ(Reservas(), (Textos{"1 1010 5010", "3 1030 5030"}));

    Sql("DELETE FROM GRUPESSOACONTACTB");
    EXPECT_EQ(Executar("3", "", "1"), "ok");
    EXPECT_EQ(Reservas(), (Textos{"1 1011 5010", "3 1030 5030"}));
    EXPECT_EQ(linhas.front(),
              "Problema na Conta: 1010 - ALFA LTDA usada por Empresa: 2 na Conta: 1010 - OUTRA EMPRESA");
    EXPECT_EQ(linhas[1], "Operação Concluída! Incluídas 2 novas reservas de contas para o grupo 1");

    // Limited to company 1, company 2's clash is not named; limited to company 2, company 1's accounts give
    // no numbers.
    Sql("DELETE FROM GRUPESSOACONTACTB");
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_EQ(Executar("3", "", "1"), "ok");
    EXPECT_EQ(Reservas(), (Textos{"1 1011 5010", "3 1030 5030"}));
    EXPECT_EQ(linhas.front(), "Problema na Conta: 1010 - ALFA LTDA usada por outra Empresa do grupo");
    Sql("DELETE FROM GRUPESSOACONTACTB");
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_EQ(Executar("3"), "ok");
    EXPECT_TRUE(Reservas().empty());
    sessao.GetUsuario().empresas.reset();
}

TEST_F(GerarGruPessoaContaCtbTest, RefusalsChangeNothing) {
    Pessoa(1, 1, "111.111.111-11");
    Pessoa(2, 1, "222.222.222-22");
    // Integration with the older edition on, or no options row.
    Opcoes("1", "1");
    EXPECT_EQ(Executar("1"), "ok");
    EXPECT_EQ(linhas,
              (Textos{"O sistema utiliza integração entre o Morvane DOS e o Morvane Windows. Dessa forma "
                      "não sendo possível a geração das contas por este processo."}));
    Sql("DELETE FROM OPCAOSISTEMA");
    EXPECT_EQ(Executar("2"), "ok");
    EXPECT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(Reservas().empty());

    // The supplier side overflows: the message says so, with its number and interval.
    Opcoes("0", "0");
    Sql("UPDATE GRUPESSOA SET INTCONTAFORFIM = 5001");
    EXPECT_EQ(
        Executar("2"),
        "Operação Cancelada! Os intervalos de numeração de Contas Contábeis para Clientes/Fornecedores do "
        "Grupo: 1 estourou. Atenção: Verificar o Cadastro \"Grupo de Clientes/Fornecedores\"\r\nPróximo "
        "Valor de Fornecedor: \"5002\" Intervalo: \"5000 - 5001\"");
    EXPECT_TRUE(Reservas().empty());
    Sql("UPDATE GRUPESSOA SET INTCONTAFORFIM = 5999, INTCONTACLIFIM = 1000");
    EXPECT_NE(Executar("1").find("Próximo Valor de Cliente: \"1001\" Intervalo: \"1000 - 1000\""),
              std::string::npos);
    EXPECT_TRUE(Reservas().empty());

    // A bad person selection, and the start question answered "Não".
    EXPECT_ANY_THROW(Executar("1", "1;x"));
    dono = fw::CriarDMNovo("TVornDPGerarGruPessoaContaCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
    dialogos->Responder("TVornDPGerarGruPessoaContaCtb.Confirmar", 1);
    p.Param("pTipoProcesso").SetValue("2");
    p.Executar();
    EXPECT_TRUE(Reservas().empty());

    // Nobody left without a reservation.
    Sql("UPDATE GRUPESSOA SET INTCONTACLIFIM = 1999");
    EXPECT_EQ(Executar("2"), "ok");
    EXPECT_EQ(Executar("2"), "ok");
    EXPECT_EQ(
        linhas,
        (Textos{"Não foram encontrados Clientes/Fornecedores sem reserva de contas contábeis no grupo 1"}));
    EXPECT_EQ(Reservas().size(), 2u);
}

TEST_F(GerarGruPessoaContaCtbTest, CancelRollsTheGroupBack) {
    Pessoa(1, 1, "111.111.111-11");
    sessao.SetFabricaProgresso([] { return std::make_unique<ProgressoQueCancelaGerarGruPessoa>(); });
    EXPECT_EQ(Executar("1"), "ok");
    EXPECT_EQ(linhas, (Textos{"Operação Cancelada pelo usuário."}));
    EXPECT_TRUE(Reservas().empty());
}

// The repair with separate accounts: a branch sharing an account with its head office gets the first free
// codes of the intervals; one sharing none is left alone. Only committed corrections are counted.
TEST_F(GerarGruPessoaContaCtbTest, RepairGivesBranchesFreeCodes) {
    Opcoes("0", "0");
    Pessoa(1, 2, CnpjGerarGruPessoaTest("11222333", 1));
    Pessoa(2, 2, CnpjGerarGruPessoaTest("11222333", 2));
    Pessoa(3, 2, CnpjGerarGruPessoaTest("11222333", 3));
    Pessoa(4, 2, "00.000.000/0001-00"); // not a valid CNPJ: only recorded
    Pessoa(5, 2, "00.000.000/0001-00");
    Reserva(1, 1000, 5000);
    Reserva(2, 1000, 5007);
    Reserva(3, 1003, 5003);
    Reserva(4, 1004, 5004);
    Reserva(5, 1004, 5004);
    EXPECT_EQ(Executar("4"), "ok");
    EXPECT_EQ(Reservas(),
              (Textos{"1 1000 5000", "2 1001 5001", "3 1003 5003", "4 1004 5004", "5 1004 5004"}));
    EXPECT_EQ(linhas.front(), "Operação Concluída! Corrigido 1 Contas Contábeis para Cliente/Fornecedor.");

    // No free code left: an error for that person, nothing changed, nothing counted.
    Sql("UPDATE GRUPESSOA SET INTCONTACLIFIM = 1004");
    Sql("UPDATE GRUPESSOACONTACTB SET CONTACTBCLI = 1000 WHERE CODIGOPESSOA = 3");
    Reserva(6, 1002, 5002);
    Reserva(7, 1003, 5006);
    EXPECT_EQ(Executar("4"), "ok");
    EXPECT_EQ(Reservas()[2], "3 1000 5003");
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], "Não foi possível corrigir as contas contábeis para Cliente/Fornecedor: 3");
    EXPECT_EQ(linhas[1].rfind("Erro: ", 0), 0u);
    EXPECT_EQ(linhas[2],
              "Operação Concluída! Nenhuma Conta Contábil para Cliente/Fornecedor precisou ser corrigida.");
}

// Sharing one pair across head office and branches goes through the account-maintenance process, which is
// registered now: the branch takes the head office's pair.
TEST_F(GerarGruPessoaContaCtbTest, SharedRepairGoesThroughTheMaintenanceProcess) {
    Pessoa(1, 2, CnpjGerarGruPessoaTest("11222333", 1));
    Pessoa(2, 2, CnpjGerarGruPessoaTest("11222333", 2));
    Reserva(1, 1000, 5000);
    Reserva(2, 1001, 5001);
    Opcoes("0", "1");
    EXPECT_EQ(Executar("4").find("Nenhuma alteração foi feita."), std::string::npos);
    EXPECT_EQ(Reservas(), (Textos{"1 1000 5000", "2 1000 5000"}));
}

} // namespace
} // namespace vorn
