// Clean-up of client and supplier accounts without movement, and the unification of person accounts in
// windows of days. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "core/chart_conversion/VornDPLimparContaCtbPessoa_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Decimal.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

class LimparContaCtbPessoaTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int e : {1, 2, 3}) {
            Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                 {e, "Empresa " + std::to_string(e)});
            Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
                 "'2024-01-01', '2024-12-31')",
                 {e});
            // 10, 11, 12 clients; 20, 21 suppliers; 30 another group.
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES "
                 "(:e, 10, 2, '1.1.03', 'CLIENTE A'), (:e, 11, 2, '1.1.03', 'CLIENTE B'), "
                 "(:e, 12, 2, '1.1.03', 'CLIENTE C'), (:e, 20, 2, '2.1.01', 'FORNECEDOR A'), "
                 "(:e, 21, 2, '2.1.01', 'FORNECEDOR B'), (:e, 30, 2, '1.1.01', 'CAIXA')",
                 {e});
        }
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
             "VALUES "
             "(1, '1.1.03', '2.1.01', 7), (3, '1.1.03', '2.1.01', 7)");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    void Lcto(int empresa, int chave, int deb, int cred, fw::Data data) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (:e, :a, 1, :d, :x, :y, 'LN', 10)",
             {empresa, chave, data, deb ? Variant(deb) : Variant(), cred ? Variant(cred) : Variant()});
    }

    Linhas Consulta(const std::string& sql) {
        auto rs = con.ExecuteQuery(sql);
        Linhas r;
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    Linhas Contas(int empresa) {
        return Consulta("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = " + std::to_string(empresa) +
                        " ORDER BY 1");
    }

    TVornDPLimparContaCtbPessoa& Rodar(std::vector<std::pair<std::string, std::string>> valores,
                                       int botao = 0) {
        fw::DestruirDM("TVornDPLimparContaCtbPessoa", "Teste");
        auto& p =
            fw::CriarDMComo<TVornDPLimparContaCtbPessoa>("TVornDPLimparContaCtbPessoa", nullptr, "Teste");
        p.AplicarTextos(valores);
        dialogos->Responder("LimparContaCtbPessoaConfirma", botao);
        p.Executar();
        return p;
    }

    // The lines under each company node, "company: line".
    static Linhas Mensagens(fw::TnDMPowerParam& p) {
        Linhas r;
        const auto& m = p.ControleMensagem();
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz)) {
            r.push_back(m.GetNo(no).texto);
            for (int f : m.Filhos(no))
                r.push_back("  " + m.GetNo(f).texto);
        }
        return r;
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Three companies, the second without configuration: the first and the third lose their unused client and
// supplier accounts; an account used by a live entry in any year, or only by a deleted entry, stays.
TEST_F(LimparContaCtbPessoaTest, TresEmpresasASegundaSemConfiguracao) {
    Lcto(1, 1, 10, 30, fw::Data{2001, 5, 1});
    Exec("INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
         "CONTACTBCRED, VALORLCTOCTB) VALUES (1, 1, 9, 1, :d, 20, 3)",
         {fw::Data{2024, 3, 5}});
    auto& p = Rodar({{"pTipoPessoa", "1;2"}, {"pCodigoEmpresa", "1..3"}});
    EXPECT_EQ(Contas(1), (Linhas{"10", "20", "30"}));
    EXPECT_EQ(Contas(2), (Linhas{"10", "11", "12", "20", "21", "30"}));
    EXPECT_EQ(Contas(3), (Linhas{"30"}));
    auto linhas = Mensagens(p);
    ASSERT_EQ(linhas.size(), 8u);
    EXPECT_EQ(linhas.back(), "Operação concluída!");
    linhas.resize(6);
    EXPECT_EQ(linhas,
              (Linhas{"1 - Empresa 1", "  Excluídas 3 contas", "2 - Empresa 2",
                      "  É necessário configurar a classificação para as contas de clientes e fornecedores",
                      "3 - Empresa 3", "  Excluídas 5 contas"}));
}

// Only suppliers: the client classification may be missing; clients stay.
TEST_F(LimparContaCtbPessoaTest, SomenteFornecedores) {
    Exec("UPDATE CFGPLANOESPEC SET CLASSIFCLIENTE = NULL WHERE CODIGOEMPRESA = 1");
    Rodar({{"pTipoPessoa", "2"}, {"pCodigoEmpresa", "1"}});
    EXPECT_EQ(Contas(1), (Linhas{"10", "11", "12", "30"}));
    Rodar({{"pTipoPessoa", "1"}, {"pCodigoEmpresa", "1"}});
    EXPECT_EQ(Contas(1), (Linhas{"10", "11", "12", "30"}));
}

// "Não" changes nothing and writes nothing; an account that a table still references is kept and listed.
TEST_F(LimparContaCtbPessoaTest, NaoEContaPresaMantida) {
    auto& p = Rodar({{"pTipoPessoa", "1"}, {"pCodigoEmpresa", "1"}}, 1);
    EXPECT_TRUE(p.ControleMensagem().Filhos(fw::TnControleMensagem::Raiz).empty());
    EXPECT_EQ(Contas(1).size(), 6u);
    Exec("CREATE TABLE TESTEPRESAPLANO (CODIGOEMPRESA SMALLINT, CONTACTB BIGINT, FOREIGN KEY (CODIGOEMPRESA, "
         "CONTACTB) REFERENCES PLANOESPEC (CODIGOEMPRESA, CONTACTB))");
    Exec("INSERT INTO TESTEPRESAPLANO VALUES (1, 11)");
    // An opening balance keeps its account too: no table is left naming a removed account.
    Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
         "DATASALDO, "
         "NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 12, :d, 1, 5)",
         {fw::Data{2024, 1, 1}});
    auto& q = Rodar({{"pTipoPessoa", "1"}, {"pCodigoEmpresa", "1"}});
    EXPECT_EQ(Contas(1), (Linhas{"11", "12", "20", "21", "30"}));
    EXPECT_EQ(Mensagens(q)[1], "  Contas mantidas por estarem relacionadas a outras tabelas: 11, 12");
    EXPECT_EQ(Mensagens(q)[2], "  Excluídas 1 contas");
}

// Unification from January to March with windows of 10 days: three windows a month; the entries on client
// accounts of the company's person group move onto the chosen account (live and deleted), others stay,
// and the accounts left without movement are cleaned. The batched way gives the same.
TEST_F(LimparContaCtbPessoaTest, UnificacaoPorJanelas) {
    for (const char* emLotes : {"0", "1"}) {
        SCOPED_TRACE(emLotes);
        Exec("DELETE FROM LCTOCTB");
        Exec("DELETE FROM LCTOCTBEXCLUIDO");
        Exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        Exec("DELETE FROM GRUPESSOACONTACTB");
        Exec("DELETE FROM PESSOA");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(1, 10, 2, '1.1.03', 'CLIENTES DIVERSOS'), (1, 11, 2, '1.1.03', 'JOSE'), "
             "(1, 12, 2, '1.1.03', 'ALFA LTDA'), (1, 30, 2, '1.1.01', 'CAIXA')");
        Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR) VALUES (1, 'JOSE', 1), (2, 'ALFA "
             "LTDA', 2)");
        Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES (7, 1, 11), "
             "(7, 2, 12), (1, 1, 12)");
        Lcto(1, 1, 11, 30, fw::Data{2024, 1, 11});
        Lcto(1, 2, 30, 11, fw::Data{2024, 1, 12});
        Lcto(1, 3, 12, 30, fw::Data{2024, 2, 29});
        Lcto(1, 4, 11, 30, fw::Data{2024, 4, 1});
        Exec("INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
             "DATALCTOCTB, "
             "CONTACTBDEB, VALORLCTOCTB) VALUES (1, 1, 9, 1, :d, 11, 3)",
             {fw::Data{2024, 3, 31}});
        auto& p = Rodar({{"pTipoPessoa", "1"},
                         {"pCodigoEmpresa", "1"},
                         {"pUnificarContasPessoaFisica", "1"},
                         {"pPeriodoInicial", "01/2024"},
                         {"pPeriodoFinal", "03/2024"},
                         {"pContaCtb", "10"},
                         {"pUnificarEmLotes", emLotes},
                         {"pTamanhoLote", "1"}});
        EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaJson().dump();
        EXPECT_EQ(p.JanelasUnificadas(), 9);
        EXPECT_EQ(Consulta("SELECT CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1"),
                  (Linhas{"1 10 30", "2 30 10", "3 12 30", "4 11 30"}));
        EXPECT_EQ(Consulta("SELECT CONTACTBDEB FROM LCTOCTBEXCLUIDO"), Linhas{"10"});
    }
}

// The period and the account are asked for only while a unification is chosen.
TEST_F(LimparContaCtbPessoaTest, ItensDaUnificacao) {
    auto& p = fw::CriarDMComo<TVornDPLimparContaCtbPessoa>("TVornDPLimparContaCtbPessoa", nullptr, "Itens");
    EXPECT_FALSE(p.Param("pContaCtb").Requerido());
    EXPECT_FALSE(p.Param("pPeriodoInicial").Habilitado());
    p.Param("pUnificarContasPessoaFisica").SetValue("2");
    EXPECT_TRUE(p.Param("pContaCtb").Requerido());
    EXPECT_TRUE(p.Param("pPeriodoInicial").Habilitado());
    EXPECT_TRUE(p.Param("pIntervaloDias").Habilitado());
    p.Param("pUnificarContasPessoaFisica").SetValue("0");
    EXPECT_FALSE(p.Param("pPeriodoFinal").Requerido());
}

// Unification of both kinds of person, then the clean-up of clients and suppliers: the accounts the
// unification emptied are removed even though the monthly balances read before the run named them; accounts
// another table names stay; the accounts removed are named by no table of the company (a person's
// reservation of a code excepted: it may be created again), and the stored balances equal their rebuild from
// the entries that moved.
TEST_F(LimparContaCtbPessoaTest, ContasRemovidasSemReferenciasESaldosIguaisAoRecalculo) {
    Exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
         "(1, 10, 2, '1.1.03', 'CLIENTES DIVERSOS'), (1, 11, 2, '1.1.03', 'JOSE'), "
         "(1, 12, 2, '1.1.03', 'ALFA LTDA'), (1, 13, 2, '1.1.03', 'MARIA'), (1, 20, 2, '2.1.01', "
         "'FORNECEDOR A'), (1, 21, 2, '2.1.01', 'FORNECEDOR B'), (1, 30, 2, '1.1.01', 'CAIXA')");
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR) VALUES (1, 'JOSE', 1), (2, 'ALFA LTDA', "
         "2), "
         "(3, 'MARIA', 1)");
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES (7, 1, 11), "
         "(7, 2, 12), (7, 3, 13)");
    Exec("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 3, 13)");
    // Supplier accounts that other tables name stay: a description in another language, a bank account's
    // card account (a table the chart swap leaves as it is). A complementary description goes with its
    // account.
    Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, 21, 1, "
         "'SUPPLIER B')");
    Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBCARTAO) "
         "VALUES (1, 1, 1, 30, 20)");
    Exec("INSERT INTO PLANOESPECDESCR (CODIGOEMPRESA, CONTACTB, DESCRCOMPLCONTA) VALUES (1, 13, 'x')");
    Lcto(1, 1, 11, 30, fw::Data{2024, 1, 11});
    Lcto(1, 2, 30, 11, fw::Data{2024, 2, 12});
    Lcto(1, 3, 12, 30, fw::Data{2024, 3, 29});
    Lcto(1, 4, 10, 30, fw::Data{2024, 3, 30});
    Exec("INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
         "CONTACTBCRED, VALORLCTOCTB) VALUES (1, 1, 9, 1, :d, 12, 3)",
         {fw::Data{2024, 2, 1}});
    // The monthly balances read before the run (a trial balance): they name the person accounts then.
    GarantirSaldosCtb(con, 1);
    const auto antes = Contas(1);
    auto& p = Rodar({{"pTipoPessoa", "1;2"},
                     {"pCodigoEmpresa", "1"},
                     {"pUnificarContasPessoaFisica", "3"},
                     {"pPeriodoInicial", "01/2024"},
                     {"pPeriodoFinal", "03/2024"},
                     {"pContaCtb", "10"}});
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaJson().dump();
    EXPECT_EQ(Contas(1), (Linhas{"10", "20", "21", "30"}));
    EXPECT_TRUE(Consulta("SELECT CONTACTB FROM PLANOESPECDESCR").empty());
    const auto linhas = Mensagens(p);
    EXPECT_NE(
        std::ranges::find(linhas, "  Contas mantidas por estarem relacionadas a outras tabelas: 20, 21"),
        linhas.end());
    EXPECT_EQ(Consulta("SELECT CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1"),
              (Linhas{"1 10 30", "2 30 10", "3 10 30", "4 10 30"}));
    // The stored balances as their readers see them: the months the unification moved regrouped first.
    GarantirSaldosCtb(con, 1);
    for (const auto& conta : antes) {
        if (std::ranges::count(Contas(1), conta) != 0) continue;
        auto tabelas = TabelasQueUsamContaTP(con, 1, std::stoll(conta));
        std::erase(tabelas, "PESSOACONTACTB");
        EXPECT_TRUE(tabelas.empty()) << conta << " named by " << tabelas.front();
    }
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

// A final period before the initial one runs no window; the deletion still runs.
TEST_F(LimparContaCtbPessoaTest, PeriodoInvertidoSemJanelas) {
    auto& p = Rodar({{"pTipoPessoa", "1"},
                     {"pCodigoEmpresa", "1"},
                     {"pUnificarContasPessoaFisica", "3"},
                     {"pPeriodoInicial", "03/2024"},
                     {"pPeriodoFinal", "01/2024"},
                     {"pContaCtb", "30"}});
    EXPECT_EQ(p.JanelasUnificadas(), 0);
    EXPECT_EQ(Contas(1), (Linhas{"20", "21", "30"}));
}

} // namespace
} // namespace vorn
