// The activity balances of a small company with hand-computed values. SQLite and, with VORN_TEST_DB,
// PostgreSQL.
//
// Chart (groups: 1 debit, 3 credit): 1 "1" S; 2 "1.1" S; 10 "1.1.01" A; 11 "1.1.02" A; 30 "3" S; 31 "3.1" A.
// Activities: 1 Soja (no end), 2 Milho (ends 31/12/2024), 3 Encerrada (ended 31/12/2023).
// Activity lines (entry, account, activity, side, date, value):
//   1: 10 Soja D 100 and 31 Soja C 100 on 10/01/2024; 2: 10 Milho D 50 on 20/01 (the entry is gone);
//   3: 10 Soja C 30 on 05/02; 4: 11 Milho D 70 on 10/02 (establishment 2, origin XX);
//   5: 10 Encerrada D 999 on 15/02; 6: 10 Soja D 500 on 01/05 (after the period).
// Entries 1 and 3 are of establishment 1, origin CB.

#include "entry_views/ledger_processes/VornDPGerarSaldoCtbAtividade_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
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
using Textos = std::vector<std::string>;
using ParametrosAtividade = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture object for each test, so SetUp fills the tables again every
// time. The rows are chosen so that each rule changes a figure: a closed activity, a line after
// the period, a line without its entry, and a second establishment and origin. Changing one value
// here shifts the expected texts of several tests.
class GerarSaldoCtbAtividadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // The -1 for group 3 is what turns the 100 credited to Vendas into a balance of +100;
        // group 1, with 1, shows debits less credits.
        Executar("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO3) VALUES (1, 1, -1)");
        const struct {
            int conta;
            const char* classif;
            int tipo;
            const char* descr;
        } contas[] = {{1, "1", 1, "Ativo"},         {2, "1.1", 1, "Circulante"}, {10, "1.1.01", 2, "Estoque"},
                      {11, "1.1.02", 2, "Insumos"}, {30, "3", 1, "Receitas"},    {31, "3.1", 2, "Vendas"}};
        for (const auto& c : contas)
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                     "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, :pTipo, :pDescr, "
                     "0, 'LN')",
                     {c.conta, c.classif, c.tipo, c.descr});
        // Soja's NULL end is written in the SQL, so the five dates bind to pI1, pI2, pF2, pI3 and
        // pF3 in that order. Encerrada ends the day before the period of Gerar begins, which keeps
        // its 999 out of every expected row.
        Executar(
            "INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, DATAFINAL) "
            "VALUES (1, 1, 'Soja', :pI1, NULL), (1, 2, 'Milho', :pI2, :pF2), (1, 3, 'Encerrada', :pI3, :pF3)",
            {Data(2020, 1, 1), Data(2020, 1, 1), Data(2024, 12, 31), Data(2020, 1, 1), Data(2023, 12, 31)});
        // The fourth argument is the side, 1 for debit and -1 for credit. For Soja in account 10
        // the period holds 100 debit and 30 credit, hence the balance of 70.
        Linha(1, 10, 1, 1, {2024, 1, 10}, "100");
        Linha(1, 31, 1, -1, {2024, 1, 10}, "100");
        Linha(2, 10, 2, 1, {2024, 1, 20}, "50");
        Linha(3, 10, 1, -1, {2024, 2, 5}, "30");
        Linha(4, 11, 2, 1, {2024, 2, 10}, "70");
        Linha(5, 10, 3, 1, {2024, 2, 15}, "999");
        Linha(6, 10, 1, 1, {2024, 5, 1}, "500");
        // All entries get the same date and a value of 1, whatever their lines say. The expected
        // figures therefore prove that date and amount come from the activity lines: entry 6 is
        // dated inside the period, yet its 500 of 01/05 stays out. Entry 2 is omitted on purpose.
        for (auto [chave, estab, origem] :
             {std::tuple{1, 1, "CB"}, std::tuple{3, 1, "CB"}, std::tuple{4, 2, "XX"}, std::tuple{5, 1, "CB"},
              std::tuple{6, 1, "CB"}})
            Executar(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, VALORLCTOCTB, "
                "TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, :pChave, :pEstab, :pData, 1, 'LN', :pOrigem)",
                {chave, estab, Data(2024, 1, 10), origem});
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Writes only the activity line and needs no matching LCTOCTB row, which the line of entry 2
    // relies on. The value comes as text and is parsed to a decimal, so no binary rounding gets
    // in.
    void Linha(int chave, int conta, int atividade, int natureza, Data data, const char* valor) {
        Executar(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, "
            "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (1, :pChave, :pConta, :pAtiv, :pNatur, :pData, "
            ":pValor, 2)",
            {chave, conta, atividade, natureza, data, fw::Decimal::Parse(valor)});
    }

    // Runs the process over the first quarter of 2024 and returns one text per result row, in the
    // order of the dataset, so comparing the vectors checks the sorting as well. Each call puts a
    // new module in dm, and no parameter carries over from an earlier run.
    Textos Gerar(ParametrosAtividade extras) {
        dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbAtividade");
        // A cast to a reference throws std::bad_cast if the registered class is of another type,
        // which ends the test here.
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        ParametrosAtividade parametros{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/03/2024"}};
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        p.Executar();
        auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet");
        Textos linhas;
        const auto v = [&](const char* campo) {
            return cds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        // DescrConta comes back with the classification in front, "1.1.01 Estoque", although SetUp
        // stored only "Estoque". After it come account, account type and activity, then debit,
        // credit and balance.
        for (cds.First(); !cds.Eof(); cds.Next())
            linhas.push_back(fmt::format("{} {} {} {}: {} {} {}", cds.FieldByName("DescrConta").AsString(),
                                         cds.FieldByName("ContaCtb").AsInt64(),
                                         cds.FieldByName("TipoConta").AsInteger(),
                                         cds.FieldByName("DescrAtividade").AsString(), v("ValorDebito"),
                                         v("ValorCredito"), v("Saldo")));
        return linhas;
    }

    // Members are built in this order and destroyed in reverse: the session needs the database,
    // con refers into the session, and dm, being last, is released while both still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
};

// Milho in Ativo is 50 from account 10 plus 70 from account 11, giving 120. An account and
// activity without lines give no row, so Insumos has no Soja.
TEST_F(GerarSaldoCtbAtividadeTest, ContasEAtividadesComSinteticas) {
    EXPECT_EQ(Gerar({}), (Textos{
                             "1 Ativo 1 1 Soja: 100,00 30,00 70,00",
                             "1 Ativo 1 1 Milho: 120,00 0,00 120,00",
                             "1.1 Circulante 2 1 Soja: 100,00 30,00 70,00",
                             "1.1 Circulante 2 1 Milho: 120,00 0,00 120,00",
                             "1.1.01 Estoque 10 2 Soja: 100,00 30,00 70,00",
                             "1.1.01 Estoque 10 2 Milho: 50,00 0,00 50,00",
                             "1.1.02 Insumos 11 2 Milho: 70,00 0,00 70,00",
                             // A credit group: the balance is credits less debits.
                             "3 Receitas 30 1 Soja: 0,00 100,00 100,00",
                             "3.1 Vendas 31 2 Soja: 0,00 100,00 100,00",
                         }));
}

// The establishment case keeps entries 1 and 3, so Soja stays at 100 and 30 while Milho's 50
// disappears. Origin XX leaves only entry 4, and its 70 rises through 1.1 to 1.
TEST_F(GerarSaldoCtbAtividadeTest, Filtros) {
    const struct {
        const char* caso;
        ParametrosAtividade parametros;
        Textos linhas;
    } casos[] = {
        // Reading the entries leaves out the activity line whose entry is gone.
        {"estabelecimento",
         {{"pCodigoEstab", "1"}, {"pContaCtb", "10"}},
         {"1 Ativo 1 1 Soja: 100,00 30,00 70,00", "1.1 Circulante 2 1 Soja: 100,00 30,00 70,00",
          "1.1.01 Estoque 10 2 Soja: 100,00 30,00 70,00"}},
        {"origem",
         {{"pFiltroOrigemLcto", "XX"}},
         {"1 Ativo 1 1 Milho: 70,00 0,00 70,00", "1.1 Circulante 2 1 Milho: 70,00 0,00 70,00",
          "1.1.02 Insumos 11 2 Milho: 70,00 0,00 70,00"}},
        // A synthetic code selects only lines posted to that very code.
        {"conta sintética", {{"pContaCtb", "2"}}, {}},
    };
    // The case name is printed on a mismatch, and the loop goes on to the next case.
    for (const auto& c : casos)
        EXPECT_EQ(Gerar(c.parametros), c.linhas) << c.caso;
}

TEST_F(GerarSaldoCtbAtividadeTest, MoedaNaCotacaoDaDataFinal) {
    Executar(
        "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (5, 'Dólar', 1), (6, 'Iene', 1)");
    // This is the only rate stored, and no line is dated 31/03, so a lookup by the date of each
    // line would find nothing. With a rate of 2, the amounts 100, 30 and 50 become 50, 15 and 25.
    Executar("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (5, :pData, 2)",
             {Data(2024, 3, 31)});
    // The account filter keeps account 11 out, so Milho in Ativo is 25 and not 60.
    const auto linhas = Gerar({{"pCodigoMoeda", "5"}, {"pContaCtb", "10"}});
    // The amounts are converted one by one at the rate of the end date, the synthetic totals too.
    EXPECT_EQ(linhas, (Textos{"1 Ativo 1 1 Soja: 50,00 15,00 35,00", "1 Ativo 1 1 Milho: 25,00 0,00 25,00",
                              "1.1 Circulante 2 1 Soja: 50,00 15,00 35,00",
                              "1.1 Circulante 2 1 Milho: 25,00 0,00 25,00",
                              "1.1.01 Estoque 10 2 Soja: 50,00 15,00 35,00",
                              "1.1.01 Estoque 10 2 Milho: 25,00 0,00 25,00"}));
    // Currency 6 exists but has no rate; the run must fail instead of returning unconverted
    // amounts.
    EXPECT_THROW(Gerar({{"pCodigoMoeda", "6"}}), fw::ENError);
}

} // namespace
} // namespace vorn
