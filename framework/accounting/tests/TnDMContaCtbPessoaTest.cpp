/*
 * Exercises the creation of chart accounts for persons and the account codes reserved for them,
 * against a real test database. Before each test the fixture rebuilds charts, groups and persons.
 * Sql writes rows and Linhas reads them back as text, both over the one session connection that
 * the tested code also receives. The first two tests fill a TnDMContaCtbPessoa with a company and
 * lines of person, code and kind, then call CriarContaCtb. The others call the free functions that
 * look up or assign a reservation, where the company's configuration decides which table holds it.
 */
#include "framework/accounting/TnDMContaCtbPessoa.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace fw {
namespace {

// Company 1 follows standard chart 1 and its person group 3 (clients 100..102, suppliers 200..299);
// company 2 keeps its persons' codes itself (PESSOACONTACTB) in its own group 4. Both charts hold the titles
// of their client and supplier classifications. The accounts are created through the company chart's
// register, which the module libraries hold.
class TnDMContaCtbPessoaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several checks read these tables with no company filter, for example the count of
        // accounts without a nickname, so rows left from elsewhere would change the results.
        for (const char* tabela : {"PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "CFGEMPRESAGEM",
                                   "PESSOACONTACTB", "GRUPESSOACONTACTB", "GRUPESSOA", "CFGPLANOPADRAO"})
            Sql(std::string("DELETE FROM ") + tabela);
        // PESSOA is not emptied: only the four codes inserted below are cleared.
        Sql("DELETE FROM PESSOA WHERE CODIGOPESSOA IN (1, 2, 3, 4)");
        // The client interval holds just three codes, 100 to 102, so that a test can use it up,
        // while the supplier interval starts at 200.
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (3, 'Geral', 100, 102, 200, 299)");
        // The supplier interval stays null here, which makes a request for a supplier code in
        // company 2 fail.
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM) "
            "VALUES (4, 'Própria', 500, 599)");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1, "
            "NATURGRUPO1, TIPOGRUPO1, MASCGRUPO2, NATURGRUPO2, TIPOGRUPO2, CODIGOGRUPESSOA, CLASSIFCLIENTE, "
            "CLASSIFFORNEC) VALUES (1, 'Padrão', 1, 99, '9.9.9.99', 1, 1, '9.9.9.99', -1, 2, 3, '1.1.2.01', "
            "'2.1.1.01')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
        // The flag '1' sends reservations of company 1 to GRUPESSOACONTACTB under group 3, and '0'
        // sends those of company 2 to PESSOACONTACTB.
        Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
        Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (2, '0')");
        // CLASSIFFORNEC is left out, so company 2 can classify client accounts but not supplier
        // ones.
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, CODIGOGRUPESSOA, "
            "CLASSIFCLIENTE) VALUES (2, '9.9.9.99', 1, 1, 4, '1.1.3.01')");
        // The name has blanks around it and an apostrophe, doubled for SQL. The accounts created
        // from it must read "Padaria D'Ávila", with the outer blanks gone.
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (1, '  Padaria D''Ávila  ', "
            "'11.222.333/0001-81')");
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (2, 'Maria Souza')");
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (3, 'José Lima')");
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (4, 'Ana Reis')");
        // These are the title levels above each classification, such as 1, 1.1 and 1.1.2 above
        // 1.1.2.01. Their codes stay below 100, so the tests pick out person accounts with
        // CONTACTB >= 100, and they all have a nickname.
        for (const auto& [empresa, conta, classif] :
             std::vector<std::tuple<int, int, const char*>>{{1, 1, "1"},
                                                            {1, 2, "1.1"},
                                                            {1, 3, "1.1.2"},
                                                            {1, 4, "2"},
                                                            {1, 5, "2.1"},
                                                            {1, 6, "2.1.1"},
                                                            {2, 1, "1"},
                                                            {2, 2, "1.1"},
                                                            {2, 3, "1.1.3"}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "APELIDOCONTA, NATURSALDO) VALUES (:e, :c, 1, :cl, 'Título', 'TITULO', 1)",
                {Variant(empresa), Variant(conta), Variant(classif)});
    }
    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }
    std::vector<std::string> Linhas(const std::string& sql, const Valores& valores = {}) {
        std::vector<std::string> linhas;
        auto rs = ExecutarSQL(con, sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                linha += (c ? "|" : "") + (rs->Valor(i, c).IsNull() ? "null" : rs->Valor(i, c).AsString());
            linhas.push_back(linha);
        }
        return linhas;
    }

    // Members are built in the order of declaration and destroyed in reverse: the libraries come
    // first, then the database, the session, its scope, and last the reference into the session.
    // The library folder is found from the running executable, two levels up and then lib/modulos.
    BibliotecasModulo bibliotecas{CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    teste::BancoTeste banco{teste::comEsquema, teste::PreparoDemoIrmaos()};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

using Textos = std::vector<std::string>;

TEST_F(TnDMContaCtbPessoaTest, CriaAsContasQueFaltamComAClassificacaoDaEmpresaEONomeDaPessoa) {
    // This row has neither nature nor nickname. It must still have neither after the call, which
    // shows that an existing account is left as it was.
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
        "VALUES (1, 101, 2, '1.1.2.01', 'Já existe')");
    TnDMContaCtbPessoa contas(con);
    contas.SetCodigoEmpresa(1);
    contas.AdicionarLinha(1, 100, kPessoaCliente);
    contas.AdicionarLinha(1, 200, kPessoaFornecedor);
    contas.AdicionarLinha(2, 101, kPessoaCliente);  // already in the chart
    contas.AdicionarLinha(3, 0, kPessoaCliente);    // no code reserved: nothing to create
    contas.AdicionarLinha(4, 0, kPessoaFornecedor); // idem
    // The result lists only the codes created by this call, so 101 and the zero codes are absent.
    EXPECT_EQ(contas.CriarContaCtb(), (std::vector<std::int64_t>{100, 200}));

    EXPECT_EQ(Linhas("SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO FROM PLANOESPEC "
                     "WHERE CODIGOEMPRESA = 1 AND CONTACTB >= 100 ORDER BY CONTACTB"),
              (Textos{"100|2|1.1.2.01|Padaria D'Ávila|1", "101|2|1.1.2.01|Já existe|null",
                      "200|2|2.1.1.01|Padaria D'Ávila|-1"}));
    // The chart screen requires a nickname: the new accounts have one.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PLANOESPEC WHERE APELIDOCONTA IS NULL"), Textos{"1"});
    // A line with code 0 that was not skipped would appear as an account 0.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PLANOESPEC WHERE CONTACTB = 0"), Textos{"0"});
}

// The client line could be created by itself, yet no account may exist afterwards: one kind
// without a classification stops the whole call, including lines added before it.
TEST_F(TnDMContaCtbPessoaTest, SemClassificacaoDoTipoNadaECriado) {
    TnDMContaCtbPessoa contas(con);
    contas.SetCodigoEmpresa(2); // has a client classification only
    contas.AdicionarLinha(2, 510, kPessoaCliente);
    contas.AdicionarLinha(2, 600, kPessoaFornecedor);
    try {
        contas.CriarContaCtb();
        ADD_FAILURE() << "sem classificação de fornecedores";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("classificação para contas fornecedores"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PLANOESPEC WHERE CONTACTB >= 100"), Textos{"0"});
}

TEST_F(TnDMContaCtbPessoaTest, ReservaDaPessoaVemDoGrupoOuDaEmpresaConformeAConfiguracao) {
    // Person 2 gets different codes in the two tables, 101 and 512, so the value returned tells
    // which table was read.
    Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
        "VALUES (3, 2, 101, 205)");
    Sql("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (2, 2, 512)");
    EXPECT_EQ(PegarReservaContaPessoa(con, 1, 2, "C"), 101);
    // The kind letter is accepted in lower case too.
    EXPECT_EQ(PegarReservaContaPessoa(con, 1, 2, "f"), 205);
    EXPECT_EQ(PegarReservaContaPessoa(con, 2, 2, "C"), 512);
    // A row whose supplier column is null and a person without a row both read as 0, meaning no
    // reservation.
    EXPECT_EQ(PegarReservaContaPessoa(con, 2, 2, "F"), 0);
    EXPECT_EQ(PegarReservaContaPessoa(con, 1, 3, "C"), 0);
    EXPECT_THROW(PegarReservaContaPessoa(con, 1, 2, "X"), ENError);
}

TEST_F(TnDMContaCtbPessoaTest, NovaContaReservaOProximoCodigoDoIntervaloECriaAConta) {
    // 100 is a client account of the chart already, 101 reserved to person 2.
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
        "VALUES (1, 100, 2, '1.1.2.01', 'Antiga')");
    Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES (3, 2, 101)");

    // Both the chart and the reservations count as taken: 100 is used only in the chart and 101
    // only in a reservation, which leaves 102.
    EXPECT_EQ(GerarNovaContaCtbParaPessoa(con, 1, 1, "C"), 102);
    EXPECT_EQ(PegarReservaContaPessoa(con, 1, 1, "C"), 102);
    // A person with a reservation gets its account created with that code.
    EXPECT_EQ(GerarNovaContaCtbParaPessoa(con, 1, 2, "C"), 101);
    // Supplier codes come from their own interval.
    EXPECT_EQ(GerarNovaContaCtbParaPessoa(con, 1, 1, "F"), 200);
    // The supplier code joins the client code in the person's existing row; a second row would
    // fail this check.
    EXPECT_EQ(Linhas("SELECT CONTACTBCLI, CONTACTBFOR FROM GRUPESSOACONTACTB WHERE CODIGOPESSOA = 1"),
              Textos{"102|200"});
    EXPECT_EQ(Linhas("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CONTACTB >= 100 ORDER BY CONTACTB"),
              (Textos{"100|Antiga", "101|Maria Souza", "102|Padaria D'Ávila", "200|Padaria D'Ávila"}));

    // The client interval (100..102) is exhausted: a clear error, nothing reserved, and never a code of the
    // supplier interval.
    try {
        // Person 3 has no reservation to fall back on, and 100, 101 and 102 are all taken by now.
        GerarNovaContaCtbParaPessoa(con, 1, 3, "C");
        ADD_FAILURE() << "intervalo esgotado";
    } catch (const EnCodigoEsgotado& e) {
        EXPECT_NE(std::string(e.what()).find("esgotado"), std::string::npos) << e.what();
    }
    EXPECT_EQ(PegarReservaContaPessoa(con, 1, 3, "C"), 0);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PLANOESPEC WHERE CONTACTB >= 100"), Textos{"4"});
}

TEST_F(TnDMContaCtbPessoaTest, EmpresaSemGrupoPadraoReservaNaPropriaTabelaESemIntervaloEErro) {
    // The interval comes from group 4, whose first code is 500, although the reservation itself is
    // stored in the company's own table.
    EXPECT_EQ(GerarNovaContaCtbParaPessoa(con, 2, 3, "C"), 500);
    EXPECT_EQ(Linhas("SELECT CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI FROM PESSOACONTACTB"),
              Textos{"2|3|500"});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM GRUPESSOACONTACTB"), Textos{"0"});
    // Group 4 has no supplier interval.
    try {
        GerarNovaContaCtbParaPessoa(con, 2, 3, "F");
        ADD_FAILURE() << "sem intervalo de fornecedores";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("não tem intervalo de contas de fornecedores"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace fw
