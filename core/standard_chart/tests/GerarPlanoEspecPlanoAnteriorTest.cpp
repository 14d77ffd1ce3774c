// The history of reclassified company accounts: one row per record with a previous classification and
// description, sequences per account, nature and value from the balance up to the end of the previous
// month, and the run inside the caller's transaction. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "framework/accounting/VornGerarPlanoEspecPlanoAnterior_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;
using Textos = std::vector<std::string>;

// The balance period runs from a month before the fiscal year (1 January of the previous month's year) to
// the end of the previous month.
class GerarPlanoEspecPlanoAnteriorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Vale Verde Ltda'), (3, 'Sul Forte "
            "S.A.'), (4, 'Bento Ltda'), (5, 'Araújo Ltda'), (10, 'Serra Azul Ltda')",
            {});
        for (int empresa : {2, 10})
            Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC) "
                     "VALUES (:pEmpresa, 1, :pInicio)",
                     {empresa, inicioExercicio});
        // The balance engine lists the accounts of the company's chart.
        for (int empresa : {2, 10}) {
            Executar("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                     "NATURGRUPO9) "
                     "VALUES (:pEmpresa, 1, -1, -1, 1)",
                     {empresa});
            for (const auto& [conta, classif] : std::vector<std::pair<int, const char*>>{{10, "1.1.01"},
                                                                                         {11, "2.1.01"},
                                                                                         {12, "3.1.01"},
                                                                                         {13, "3.2.01"},
                                                                                         {14, "9.1.01"},
                                                                                         {99, "9.9.99"}})
                Executar(
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                    "VALUES (:pEmpresa, :pConta, :pClassif, 2, 'Conta')",
                    {empresa, conta, classif});
        }
        // Company 2, establishment 1: account 10 D 100 C 30, account 11 D 30 C 100 plus a credit opening
        // balance of 5.50, account 12 D 40 C 40, account 13 no movement. Entries a day outside the period
        // on either side do not count, nor those of another establishment.
        Lancamento(2, 1, 1, fimPeriodo, 10, 11, "100");
        Lancamento(2, 1, 2, inicioPeriodo, 11, 10, "30");
        Lancamento(2, 1, 3, fimPeriodo, 12, 14, "40");
        Lancamento(2, 1, 4, fimPeriodo, 14, 12, "40");
        Lancamento(2, 1, 5, fimPeriodo.AddDias(1), 10, 11, "1000");
        Lancamento(2, 1, 6, inicioPeriodo.AddDias(-1), 10, 11, "1000");
        Lancamento(2, 2, 7, fimPeriodo, 10, 11, "1000");
        Executar("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, CONTACTB, DATASALDO, "
                 "NATUREZASALDO, VALORSALDO) VALUES (2, 1, 0, 11, :pData, -1, 5.5)",
                 {inicioPeriodo});
        // Company 10: account 10 D 7.
        Lancamento(10, 1, 1, fimPeriodo, 10, 99, "7");
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    void Lancamento(int empresa, int estab, int chave, Data data, int deb, int cred, const char* valor) {
        Executar(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:pEmpresa, :pChave, :pEstab, :pData, :pDeb, "
            ":pCred, :pValor, 'LN')",
            {empresa, chave, estab, data, deb, cred, fw::Decimal::Parse(valor)});
    }

    // "company/account/sequence/classification/previous account/description/nature/value", in key order;
    // every row dated at the end of the current month.
    Textos Historico() {
        Textos r;
        auto rs = banco.Conectar()->ExecuteQuery(
            "SELECT CODIGOEMPRESA, CONTACTB, SEQUENCIA, CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, "
            "DESCRCONTAANTERIOR, "
            "NATURSALDO, VALORSALDO, DATASALDO, CODIGOESTAB FROM PLANOESPECPLANOANTERIOR "
            "ORDER BY CODIGOEMPRESA, CONTACTB, SEQUENCIA");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto v = [&](std::size_t c) { return rs->Valor(i, c).AsString(); };
            EXPECT_EQ(rs->Valor(i, 8).AsData(), Data::Hoje().UltimoDiaMes());
            EXPECT_EQ(rs->Valor(i, 9).AsInt(), 1);
            r.push_back(fmt::format("{}/{}/{}/{}/{}/{}/{}/{}", v(0), v(1), v(2), v(3), v(4), v(5), v(6),
                                    fw::RoundTo(rs->Valor(i, 7).AsDecimal(), 2).ToStringBR(2, false)));
        }
        return r;
    }

    const Data fimPeriodo = Data::Hoje().IncMonth(-1).UltimoDiaMes();
    const Data inicioExercicio{fimPeriodo.Ano(), 1, 1};
    const Data inicioPeriodo = inicioExercicio.IncMonth(-1);

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The balance generator is the entries' library's (this also makes the binary load that library, as the
// program does with every library of its module folder).
TEST_F(GerarPlanoEspecPlanoAnteriorTest, GeradorDeSaldoCriadoPeloNome) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
    EXPECT_NE(dynamic_cast<TVornDPGerarSaldoCtbIndividual*>(dm.get()), nullptr);
}

TEST_F(GerarPlanoEspecPlanoAnteriorTest, UmaLinhaPorContaComNaturezaEValorDoSaldo) {
    // A row stored earlier for account 11.
    Executar("INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
             "CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, DATASALDO, NATURSALDO, VALORSALDO) "
             "VALUES (2, 1, 11, 5, '2.1', 11, 'Antiga', :pData, -1, 1)",
             {Data::Hoje().UltimoDiaMes()});
    fw::TVornGerarPlanoEspecPlanoAnterior historico;
    auto& lista = historico.LstDadosConta();
    lista["2;1;10"] = {2, 1, 10, "1.1.01", "Caixa", -1};
    lista["2;1;10;outra"] = {2, 1, 10, "1.1.01", "Caixa", -1};
    lista["2;1;11"] = {2, 1, 11, "2.1.01", "Fornecedores", 1};
    lista["2;1;12"] = {2, 1, 12, "3.1", "Receitas", -1};
    lista["2;1;13"] = {2, 1, 13, "3.2", "Despesas", 1};
    lista["2;1;14"] = {2, 1, 14, "", "Sem classificação anterior", 1};
    lista["2;1;15"] = {2, 1, 15, "3.3", "", 1};
    lista["10;1;10"] = {10, 1, 10, "1.1.01", "Caixa Filial", -1};
    historico.Executar();
    EXPECT_TRUE(historico.LstDadosConta().empty());

    EXPECT_EQ(Historico(), (Textos{
                               "2/10/1/1.1.01/10/Caixa/1/70,00",
                               "2/10/2/1.1.01/10/Caixa/1/70,00",
                               "2/11/5/2.1/11/Antiga/-1/1,00",
                               "2/11/6/2.1.01/11/Fornecedores/-1/75,50",
                               "2/12/1/3.1/12/Receitas/-1/0,00",
                               "2/13/1/3.2/13/Despesas/1/0,00",
                               "10/10/1/1.1.01/10/Caixa Filial/1/7,00",
                           }));
}

TEST_F(GerarPlanoEspecPlanoAnteriorTest, NovaExecucaoContinuaDepoisDaMaiorSequencia) {
    for (int vez = 0; vez < 2; ++vez) {
        fw::TVornGerarPlanoEspecPlanoAnterior historico(sessao);
        historico.LstDadosConta()["2;1;13"] = {2, 1, 13, "3.2", "Despesas", 1};
        historico.Executar();
    }
    EXPECT_EQ(Historico(), (Textos{"2/13/1/3.2/13/Despesas/1/0,00", "2/13/2/3.2/13/Despesas/1/0,00"}));
}

TEST_F(GerarPlanoEspecPlanoAnteriorTest, RegistrosDaEmpresa10AntesDaEmpresa2) {
    std::map<std::string, fw::TRecContaCtb> lista;
    lista["a"] = {2, 1, 1, "1", "A", 1};
    lista["b"] = {10, 1, 2, "1", "B", 1};
    lista["c"] = {2, 2, 3, "1", "C", 1};
    lista["d"] = {10, 1, 4, "1", "D", 1};
    lista["e"] = {2, 1, 5, "1", "E", 1};
    Textos ordem;
    for (const auto& rec : fw::OrdenarPorEmpresaEstab(lista))
        ordem.push_back(fmt::format("{}-{}", rec.CodigoEmpresa, rec.CodigoEstab));
    EXPECT_EQ(ordem, (Textos{"10-1", "10-1", "2-1", "2-1", "2-2"}));
}

// The history goes or stays with the caller's transaction; a failure takes back only what the run did.
TEST_F(GerarPlanoEspecPlanoAnteriorTest, GravaNaTransacaoDoChamador) {
    const auto executar = [&] {
        fw::TVornGerarPlanoEspecPlanoAnterior historico;
        historico.LstDadosConta()["2;1;13"] = {2, 1, 13, "3.2", "Despesas", 1};
        historico.Executar();
    };
    {
        fw::Transacao transacao(con);
        executar();
        transacao.Desfazer();
    }
    EXPECT_EQ(Historico(), Textos{});
    {
        fw::Transacao transacao(con);
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (3, 1)");
        executar();
        EXPECT_EQ(Historico(), Textos{}) << "not committed yet";
        transacao.Confirmar();
    }
    EXPECT_EQ(Historico(), Textos{"2/13/1/3.2/13/Despesas/1/0,00"});

    Executar("DROP TABLE PLANOESPECPLANOANTERIOR");
    {
        fw::Transacao transacao(con);
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (4, 1)");
        fw::TVornGerarPlanoEspecPlanoAnterior historico;
        historico.LstDadosConta()["2;1;13"] = {2, 1, 13, "3.2", "Despesas", 1};
        try {
            historico.Executar();
            ADD_FAILURE() << "sem a tabela não grava";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Ocorreu um erro ao realizar a gravação do histórico de alteração: ", 0),
                      0u)
                << e.what();
        }
        EXPECT_TRUE(historico.LstDadosConta().empty());
        // The caller's own work goes on.
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (5, 1)");
        transacao.Confirmar();
    }
    auto rs =
        banco.Conectar()->ExecuteQuery("SELECT COUNT(*) FROM CFGEMPRESACTB WHERE CODIGOEMPRESA IN (3, 4, 5)");
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 3);
}

} // namespace
} // namespace vorn
