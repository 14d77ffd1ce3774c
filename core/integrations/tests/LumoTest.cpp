// The exchange with the small-business product's database: histories and chart sent, cash movements
// received with their persons and accounts, against a second real database holding the product's tables.

#include "core/integrations/TnGerenteLumo.h"
#include "core/integrations/VornDPLumoReceberLctoCtb_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/ConfigParamJob.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/SaldosCtbTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Both tax ids are written here as bare digits, while the assertions look persons up as
// '11.222.333/0001-81' and '529.982.247-25'. The mask is therefore applied on the way into PESSOA,
// and a query with these constants on the accounting side would not find the rows the tests
// expect.
constexpr const char* kCnpjNovoLumoTest = "11222333000181";
constexpr const char* kCpfLumoTest = "52998224725";

// Company 1 keeps its books in 2024 with document numbers and its persons in group 1 (clients 10001..10999,
// suppliers 20001..20999; client accounts at 1.1.02, suppliers at 2.1.01); its chart has the cash 1101 and
// the revenue 3101. The product's database is a second test database named in vorn.ini.
class LumoTest : public ::testing::Test {
protected:
    // Order matters here: the data folder is redirected before vorn.ini is written into it, and
    // the product's tables are created before any Lumo() insert uses them. Everything is in place
    // before a test calls Rodar, which depends on both.
    void SetUp() override {
        // The data folder is process-wide state, so the previous one is kept for TearDown to put
        // back. Otherwise later tests would look in a temporary folder that is gone.
        pastaAnterior = fw::PegarPastaDados();
        fw::DefinirPastaDados(pasta.Caminho());
        GravarIni("Banco=" + lumoBanco.Url() + "\n");
        fw::GarantirEsquema(*lumo, TnGerenteLumo::EsquemaLumo());
        // The reservations in GRUPESSOACONTACTB go before the groups they refer to. Starting from
        // empty tables is what lets the tests expect exact numbers such as 10001 and 20002.
        for (const auto* t : {"CFGPLANOESPEC", "CFGEMPRESAGEM", "GRUPESSOACONTACTB", "GRUPESSOA"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "NUMERODCTO) VALUES (1, '2024-01-01', '2024-12-31', '1')");
        // The client and supplier accounts share the analytic classifications 1.1.02 and 2.1.01.
        for (const auto& [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "Ativo"},
                                                                         {11, 1, "1.1", "Circulante"},
                                                                         {1101, 2, "1.1.01", "Caixa"},
                                                                         {2, 1, "2", "Passivo"},
                                                                         {21, 1, "2.1", "Circulante"},
                                                                         {3, 1, "3", "Resultado"},
                                                                         {31, 1, "3.1", "Receitas"},
                                                                         {3101, 2, "3.1.01", "Vendas"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, :d)",
                                  {conta, tipo, classif, descr});
        // The column list and the value list grow in step, one triple per group. For n = 2 the
        // loop adds MASCGRUPO2, NATURGRUPO2, TIPOGRUPO2 and the values '9.9.99', -1, 2, so group 1
        // has nature 1 and groups 2 and 3 have -1.
        std::string colunas = "CODIGOEMPRESA, CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC",
                    valores = "1, 1, '1.1.02', '2.1.01'";
        for (int n = 1; n <= 3; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
            valores += fmt::format(", '9.9.99', {}, {}", n == 1 ? 1 : -1, n);
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        // With this flag at '1' the number ranges of group 1 apply. The test of exhausted ranges
        // sets it to '0' and gets the interval 0 - 0 instead.
        con.ExecuteDirect("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
        con.ExecuteDirect(
            "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Grupo', 10001, 10999, 20001, 20999)");
        // This row relates product company 7 to company 1, establishment 1. Movimento writes its
        // rows under company 7 for that reason, and a send for a company with no such row is
        // refused.
        Lumo("INSERT INTO TBL_EMPRESAS (CD_EMPRESA, CD_EMPRESA_INTEGRACAO_CONTABIL, "
             "CD_FILIAL_INTEGRACAO_CONTABIL) "
             "VALUES (7, 1, 1)");
        // Account 9999 exists on the product's side but not in PLANOESPEC, so a movement can name
        // an account that the accounting chart lacks. All three start with modality 0, which tests
        // change where they need to.
        for (const auto& [conta, modalidade] :
             std::vector<std::pair<int, int>>{{1101, 0}, {3101, 0}, {9999, 0}})
            Lumo("INSERT INTO TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA (CD_CONTA, DS_CONTA, CD_MODALIDADE_CONTA) "
                 "VALUES (:c, 'Conta', :m)",
                 {conta, modalidade});
        // The accent, the hyphen and the lower-case "da" in this name exercise the nickname,
        // expected as JDSNC. The empty postal code must arrive as null or empty, not as a mask
        // without digits.
        Lumo("INSERT INTO PESSOA (NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO, CEPENDERPESSOA, DDDFONE) "
             "VALUES "
             "('José da Silva-Neto Comércio', 2, :i, 'SP', '', '11')",
             {kCnpjNovoLumoTest});
        // The eight digits of this postal code are expected back as 12.345-678.
        Lumo("INSERT INTO PESSOA (NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, CEPENDERPESSOA) VALUES ('Maria "
             "Souza', 1, "
             ":i, '12345678')",
             {kCpfLumoTest});
    }
    void TearDown() override { fw::DefinirPastaDados(pastaAnterior); }

    // The argument is the entire content of the [Lumo] section. A test that adds a setting must
    // repeat the Banco line, and an empty argument leaves the section with no database configured.
    void GravarIni(const std::string& linhas) { pasta.Criar("vorn.ini", "[Lumo]\n" + linhas); }
    void Lumo(const std::string& sql, const fw::Valores& valores = {}) { lumo->ExecuteDirect(sql, valores); }
    // A movement: number, date, kind (1/-1), account, history, value, tax id, receivable/payable flag.
    void Movimento(int numero, const std::string& data, int tipo, int conta, int historico,
                   const std::string& valor, const std::string& inscricao = {}, int cliFor = 0,
                   int excluido = 0) {
        // The number fills both CD_CAIXA and CD_TRANSACAO, and also the receivable column when
        // cliFor is 1 or the payable column when it is 2; the unused ones stay NULL. An empty tax
        // id is stored as NULL too, so "no person" is not confused with an empty string.
        Lumo("INSERT INTO TBL_FINANCEIRO_TRANSACAO_CAIXA (CD_CAIXA, CD_EMPRESA, DT_CAIXA, NR_TIPO_MOVIMENTO, "
             "CD_CONTA_CTB, CD_HISTORICO, DS_HISTORICO, VL_LANCAMENTO, CD_TRANSACAO, NR_CPFCNPJ, "
             "CD_LANCAMENTO_CR, "
             "CD_LANCAMENTO_CP, X_REGISTRO_EXCLUIDO) VALUES (:n, 7, :d, :t, :c, :h, :ds, :v, :tr, :i, :cr, "
             ":cp, :x)",
             {numero, fw::Data::Parse(data), tipo, conta, historico, fmt::format("Mov {}", numero),
              fw::Decimal::Parse(valor), numero, inscricao.empty() ? Variant() : Variant(inscricao),
              cliFor == 1 ? Variant(numero) : Variant(), cliFor == 2 ? Variant(numero) : Variant(),
              excluido});
    }

    // Creates a fresh module by class name, sets its parameters, runs it and returns the exception
    // text, or an empty string if nothing was thrown. An empty result does not mean success: the
    // modules report many failures as messages, so callers check mensagens as well.
    std::string Rodar(const std::string& classe, std::vector<std::pair<std::string, std::string>> params) {
        // The reference p points into dm, so dm has to live until the messages are read. A class
        // that is not a parameter module makes the cast throw outside the try below and fails the
        // test directly.
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        for (const auto& [alias, valor] : params)
            p.Param(alias).SetValue(valor);
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        // Read after the catch, so the messages of a failed run are kept too. The assignment
        // replaces the text of the previous run, which is why an EXPECT_FALSE on Contem after a
        // second run speaks of that run alone.
        mensagens = p.GetMsgTreeLista().ParaTexto();
        return erro;
    }
    // The period is fixed to March 2024. Movements dated outside it, such as one on 2024-04-01,
    // test the date filter.
    std::string Receber(const std::string& modalidade = "0") {
        return Rodar("TVornDPLumoReceberLctoCtb", {{"pCodigoEmpresa", "1"},
                                                   {"pCodigoEstab", "1"},
                                                   {"pDataInicial", "01/03/2024"},
                                                   {"pDataFinal", "31/03/2024"},
                                                   {"pConsiderarModalidade", modalidade}});
    }

    // Renders each entry as "number origin debit/credit value". A null account or origin becomes
    // an empty string, so "1 WL 1101/ 100.00" has a debit only, and the two spaces in "1
    // 1101/3101 9.99" mark an entry without origin. The COALESCE puts that entry before an
    // imported one with the same number.
    std::vector<std::string> Lctos() {
        const auto rs =
            con.ExecuteQuery("SELECT NUMERODCTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                             "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY NUMERODCTO, "
                             "COALESCE(CODIGOORIGLCTOCTB, '')");
        std::vector<std::string> r;
        // Rescaling to two places makes the text independent of the scale the database returns: 40
        // and 40.00 both print as 40.00.
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {} {}/{} {}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                                    rs->Valor(i, 2).AsString(), rs->Valor(i, 3).AsString(),
                                    rs->Valor(i, 4).AsDecimal().Rescale(2).ToString()));
        return r;
    }
    // Without a connection argument the query runs on the accounting database; pass lumo.get() to
    // count in the product's.
    std::int64_t Contar(const std::string& sql, fw::Conexao* c = nullptr) {
        return (c ? *c : con).ExecuteQuery(sql)->Valor(0, 0).AsInt64();
    }
    // Used after runs that post, rewrite or undo entries, to show that the monthly balances still
    // agree with what a recalculation gives.
    void ConferirSaldos() {
        GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }
    bool Contem(const std::string& texto) const { return mensagens.find(texto) != std::string::npos; }

    // Members are built in declaration order and destroyed in reverse, so the module libraries are
    // loaded before anything can create a module and outlive the session. The path goes two levels
    // up from the executable: for /a/bin/test it is /a/lib/modulos.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    // This chain must keep its order: the session takes a connection from the database, the scope
    // refers to the session, and con is a reference into it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Created without a schema; SetUp adds the product's tables. The modules open their own
    // connection through the address in vorn.ini, while lumo is the tests' separate connection for
    // preparing and checking data.
    fw::teste::BancoTeste lumoBanco;
    std::unique_ptr<fw::Conexao> lumo = lumoBanco.Conectar();
    fw::teste::PastaTemporaria pasta;
    std::filesystem::path pastaAnterior;
    std::string mensagens;
};

// Sends twice with changes on both sides in between. The second send must update rows by their
// code without duplicating them, and must leave alone the modality, which belongs to the product.
TEST_F(LumoTest, EnviarDuasVezesAtualizaEMantemModalidade) {
    auto enviar = [&](const std::string& empresa) {
        return Rodar("TVornDPLumoEnviarHistPlaEspec", {{"pCodigoEmpresa", empresa}, {"pCodigoEstab", "1"}});
    };
    ASSERT_EQ(enviar("1"), "") << mensagens;
    // Taken from the accounting database before any change, so the same figure serves both sends:
    // a second send that inserted again would exceed it.
    const auto historicos = Contar("SELECT COUNT(*) FROM HISTORICOCTB");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TBL_FINANCEIRO_TRANSACAO_HISTORICOS", lumo.get()), historicos);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS", lumo.get()), 9);
    EXPECT_TRUE(Contem("Foram enviados 9 registros de Configuração.")) << mensagens;
    // The product sets a modality; the office renames an account and a history and sends again.
    Lumo("UPDATE TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA SET CD_MODALIDADE_CONTA = 6 WHERE CD_CONTA = 1101");
    con.ExecuteDirect(
        "UPDATE PLANOESPEC SET DESCRCONTA = 'Caixa geral' WHERE CODIGOEMPRESA = 1 AND CONTACTB = 1101");
    con.ExecuteDirect("UPDATE HISTORICOCTB SET DESCRHISTCTB = 'Novo texto' WHERE CODIGOHISTCTB = 1");
    ASSERT_EQ(enviar("1"), "") << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TBL_FINANCEIRO_TRANSACAO_HISTORICOS", lumo.get()), historicos);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS", lumo.get()), 9);
    const auto conta = lumo->ExecuteQuery("SELECT DS_CONTA, CD_MODALIDADE_CONTA, X_REGISTRO_EXCLUIDO FROM "
                                          "TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA WHERE CD_CONTA = 1101");
    EXPECT_EQ(conta->Valor(0, 0).AsString(), "Caixa geral");
    // The new name arrived but the 6 set in the product survived, so the update leaves this column
    // out.
    EXPECT_EQ(conta->Valor(0, 1).AsInt(), 6);
    EXPECT_EQ(conta->Valor(0, 2).AsInt(), 0);
    EXPECT_EQ(lumo->ExecuteQuery("SELECT CD_MODALIDADE_CONTA FROM TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA WHERE "
                                 "CD_CONTA = 3101")
                  ->Valor(0, 0)
                  .AsInt(),
              0);
    EXPECT_EQ(lumo->ExecuteQuery(
                      "SELECT DS_HISTORICO FROM TBL_FINANCEIRO_TRANSACAO_HISTORICOS WHERE CD_HISTORICO = 1")
                  ->Valor(0, 0)
                  .AsString(),
              "Novo texto");
    // A company without chart configuration sends no group rows (the database related to it too).
    Lumo("DELETE FROM TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS");
    // Without this relation the send for company 2 would be refused, and the count of zero below
    // would prove nothing about the missing chart configuration.
    Lumo("INSERT INTO TBL_EMPRESAS (CD_EMPRESA, CD_EMPRESA_INTEGRACAO_CONTABIL, "
         "CD_FILIAL_INTEGRACAO_CONTABIL) "
         "VALUES (8, 2, 1)");
    ASSERT_EQ(enviar("2"), "") << mensagens;
    // SetUp gives CFGPLANOESPEC a row for company 1 only, and the table was emptied just before
    // this send, so a single row here would have come from company 2.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS", lumo.get()), 0);
}

// Eight movements go in and four come out as entries. Movements 5 and 6 are refused with a
// message, 7 is marked deleted and 8 falls outside March. A second import then has to rewrite its
// own entries and leave the typed one alone.
TEST_F(LumoTest, RecebeMovimentosPessoasContasEReimportaSoOsSeus) {
    // Kind 1 places the account on the debit side and kind -1, as in the next movement, on the
    // credit side: "1101/" against "/3101".
    Movimento(1, "2024-03-05", 1, 1101, 1, "100.00");
    Movimento(2, "2024-03-06", -1, 3101, 1, "40.00");
    // A receivable with a tax id: the entry is expected on the person's client account 10001 in
    // place of the 1101 given here.
    Movimento(3, "2024-03-07", 1, 1101, 1, "250.00", kCnpjNovoLumoTest, 1);
    // A payable with a tax id goes to the supplier account of the second new person, hence 20002
    // and not 20001.
    Movimento(4, "2024-03-08", -1, 1101, 1, "75.50", kCpfLumoTest, 2);
    // Refused because there is neither a tax id to derive an account from nor an account 9999 in
    // the chart.
    Movimento(5, "2024-03-09", 1, 9999, 1, "1.00");
    Movimento(6, "2024-03-10", 1, 1101, 9876, "2.00");
    Movimento(7, "2024-03-11", 1, 1101, 1, "3.00", {}, 0, 1);
    Movimento(8, "2024-04-01", 1, 1101, 1, "4.00");
    // A typed entry with the number of a movement.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, NUMERODCTO, "
        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, :k, 1, '2024-03-01', "
        "'1', 1101, 3101, 9.99, 'LN')",
        {ProximaChaveLctoCtb(con, 1)});
    ASSERT_EQ(Receber(), "") << mensagens;
    // The typed entry shares number 1 with an imported one, yet both are present: the origin WL,
    // not the number alone, tells the import which entries are its own.
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"1  1101/3101 9.99", "1 WL 1101/ 100.00", "2 WL /3101 40.00",
                                                 "3 WL 10001/ 250.00", "4 WL /20002 75.50"}))
        << mensagens;
    EXPECT_TRUE(Contem("Inscrição Federal não informada e conta contábil 9999 não cadastrada.")) << mensagens;
    EXPECT_TRUE(Contem("Histórico 9876 não cadastrado.")) << mensagens;
    EXPECT_TRUE(Contem("Foram recebidos 4 registros.")) << mensagens;
    EXPECT_TRUE(Contem("2 Nova(s) Pessoa(s) Incluídas(s)")) << mensagens;
    EXPECT_TRUE(Contem("11.222.333/0001-81 - José da Silva-Neto Comércio")) << mensagens;
    // One client and one supplier number per new person; the chart gets the account each movement uses.
    const auto reservas =
        con.ExecuteQuery("SELECT CONTACTBCLI, CONTACTBFOR FROM GRUPESSOACONTACTB ORDER BY 1");
    ASSERT_EQ(reservas->RecordCount(), 2u);
    EXPECT_EQ(reservas->Valor(0, 0).AsInt64(), 10001);
    EXPECT_EQ(reservas->Valor(1, 1).AsInt64(), 20002);
    const auto contas =
        con.ExecuteQuery("SELECT CONTACTB, CLASSIFCONTA, APELIDOCONTA, NATURSALDO FROM PLANOESPEC "
                         "WHERE CODIGOEMPRESA = 1 AND CONTACTB > 10000 ORDER BY 1");
    // Two accounts, although each person reserved a client and a supplier number: 10001 was used
    // by movement 3 and 20002 by movement 4.
    ASSERT_EQ(contas->RecordCount(), 2u);
    EXPECT_EQ(contas->Valor(0, 1).AsString(), "1.1.02");
    EXPECT_EQ(contas->Valor(0, 2).AsString(), "JDSNC");
    EXPECT_EQ(contas->Valor(1, 1).AsString(), "2.1.01");
    // The supplier account lies under 2.1.01, and -1 is the nature SetUp gave to group 2.
    EXPECT_EQ(contas->Valor(1, 3).AsInt(), -1);
    // Ordering by the masked tax id puts the company, starting with 11, before the person,
    // starting with 529, so row 0 is the one with the empty postal code.
    const auto ceps =
        con.ExecuteQuery("SELECT INSCRFEDERAL, CEPENDERPESSOA FROM PESSOA WHERE INSCRFEDERAL IN "
                         "('11.222.333/0001-81', '529.982.247-25') ORDER BY 1");
    ASSERT_EQ(ceps->RecordCount(), 2u);
    EXPECT_TRUE(ceps->Valor(0, 1).IsNull() || ceps->Valor(0, 1).AsString().empty());
    EXPECT_EQ(ceps->Valor(1, 1).AsString(), "12.345-678");
    ConferirSaldos();

    // Again, with a changed value: the import's own entries are updated, nothing is added, the persons stay.
    Lumo("UPDATE TBL_FINANCEIRO_TRANSACAO_CAIXA SET VL_LANCAMENTO = 111.00 WHERE CD_CAIXA = 1");
    // Both persons now exist with their reservations, so this run must find them and take no
    // further numbers from the ranges.
    ASSERT_EQ(Receber(), "") << mensagens;
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"1  1101/3101 9.99", "1 WL 1101/ 111.00", "2 WL /3101 40.00",
                                                 "3 WL 10001/ 250.00", "4 WL /20002 75.50"}))
        << mensagens;
    EXPECT_FALSE(Contem("Nova(s) Pessoa(s)")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GRUPESSOACONTACTB"), 2);
    ConferirSaldos();
}

TEST_F(LumoTest, ContaDoClienteEModalidade) {
    // A client receipt posted to the revenue keeps the revenue; posted to a client account it takes the
    // person's; with the modality considered, an account of modality 6 takes the person's too.
    Lumo("UPDATE TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA SET CD_MODALIDADE_CONTA = 6 WHERE CD_CONTA = 3101");
    // Account 3101 is classified 3.1.01, outside the client classification 1.1.02, so only its
    // modality can move the entry to the person's account.
    Movimento(1, "2024-03-05", -1, 3101, 1, "10.00", kCnpjNovoLumoTest, 1);
    ASSERT_EQ(Receber("0"), "") << mensagens;
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"1 WL /3101 10.00"})) << mensagens;
    // The same movement is imported again with the other setting. The single line expected
    // afterwards shows that the first entry was rewritten from 3101 to 10001, not joined by a
    // second one.
    ASSERT_EQ(Receber("1"), "") << mensagens;
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"1 WL /10001 10.00"})) << mensagens;
    ConferirSaldos();
}

TEST_F(LumoTest, ReservaDeFilialFaixasEsgotadasEPessoaJaCadastrada) {
    // A branch of a company already reserved shares its accounts when the system option says so.
    con.ExecuteDirect("UPDATE OPCAOSISTEMA SET USAMESMACONTACTBMATFIL = '1'");
    // This tax id shares its first eight digits, 11222333, with kCnpjNovoLumoTest, which is what
    // makes the two establishments of one company. The returned person code is needed for the
    // reservation below.
    const auto matriz = fw::TnUtilPessoa(con).AlterarInserirPessoa(
        {.nome = "Matriz", .tipoInscr = 2, .inscrFederal = "11222333000262"});
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
        "VALUES (1, :p, 10500, 20500)",
        {matriz});
    // The expected 10500 cannot come from normal numbering, which would give 10001 as the first
    // number of the range, so it proves that the reservation was shared.
    Movimento(1, "2024-03-05", 1, 1101, 1, "10.00", kCnpjNovoLumoTest, 1);
    ASSERT_EQ(Receber(), "") << mensagens;
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"1 WL 10500/ 10.00"})) << mensagens;
    // Registered before: not inserted again, not listed.
    Movimento(2, "2024-03-06", 1, 1101, 1, "10.00", kCnpjNovoLumoTest, 1);
    ASSERT_EQ(Receber(), "") << mensagens;
    EXPECT_FALSE(Contem("Nova(s) Pessoa(s)")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA WHERE INSCRFEDERAL = '11.222.333/0001-81'"), 1);
    // Without the standard person group the ranges are 0..0.
    con.ExecuteDirect("UPDATE CFGEMPRESAGEM SET USAGRUPESSOAPADRAO = '0'");
    // A person not yet reserved is needed here, because a known one would reuse its numbers and
    // not reach the range check. The next number after 0 is 1, which lies outside 0 - 0, so both
    // the client and the supplier range are reported.
    Movimento(3, "2024-03-07", -1, 1101, 1, "10.00", kCpfLumoTest, 2);
    ASSERT_EQ(Receber(), "") << mensagens;
    EXPECT_TRUE(
        Contem("Os intervalos de numeração de Contas Contábeis para Cliente do Grupo Pessoa: 0 estourou"))
        << mensagens;
    EXPECT_TRUE(Contem("Os intervalos de numeração de contas Contábeis para Fornecedores do Grupo Pessoa:0 "
                       "estourou"))
        << mensagens;
    EXPECT_TRUE(Contem("Próximo Valor: \"1\" Intervalo: \"0 - 0\"")) << mensagens;
    // The entries of movements 1 and 2 remain and movement 3 adds none.
    EXPECT_EQ(Lctos().size(), 2u) << mensagens;
}

// The person, the reservation, the account and the entry of a company stand or fall together. The
// refusal is arranged to come at the entry, the last step, so that there is earlier work to undo.
TEST_F(LumoTest, FalhaDepoisDasPessoasNaoDeixaNada) {
    // The tax id is that of a person not yet registered, otherwise there would be no registration
    // to roll back.
    Movimento(1, "2024-03-05", 1, 1101, 1, "10.00", kCnpjNovoLumoTest, 1);
    // The company adopted IFRS in 2024 and set the year to closed: the entry is refused after the person,
    // the reservation and the account were registered.
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                      "VALUES (1, '2024-01-01', '2024-12-31', 1)");
    con.ExecuteDirect("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
                      "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-01-01', '2024-12-31', 3, 1, "
                      "'2024-01-01 00:00:00')");
    // The refusal reaches the caller as messages, not as an exception, so the returned text is
    // still empty.
    ASSERT_EQ(Receber(), "") << mensagens;
    EXPECT_TRUE(Contem("Movimento 1: Não são permitidos lançamentos/alterações em período já fechados."))
        << mensagens;
    EXPECT_TRUE(Contem("Nada foi gravado para a empresa 1")) << mensagens;
    // A run that wrote nothing says no success.
    EXPECT_FALSE(Contem("Foram recebidos")) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PESSOA WHERE INSCRFEDERAL = '11.222.333/0001-81'"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GRUPESSOACONTACTB"), 0);
    // The accounts SetUp puts in the chart go up to 3101, so a number above 10000 can only be one
    // created for a person.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB > 10000"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOORIGLCTOCTB = 'WL'"), 0);
    ConferirSaldos();
}

// The send writes only into a product database related to the company and establishment, as the receive
// reads: another company's chart there is never written over, and nothing of the send stays.
TEST_F(LumoTest, EnviarSoParaOBancoRelacionadoAEmpresa) {
    struct Caso {
        const char* nome;
        const char* empresa;
        bool enviado;
    };
    // The braces deduce an initializer_list of string pointers, which can be walked twice in the
    // same order; the index into antes relies on that.
    const auto tabelas = {"TBL_FINANCEIRO_TRANSACAO_HISTORICOS", "TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA",
                          "TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS"};
    for (const auto& c :
         {Caso{"empresa sem relação no banco", "2", false}, Caso{"empresa relacionada", "1", true}}) {
        SCOPED_TRACE(c.nome);
        std::vector<std::int64_t> antes;
        for (const auto* t : tabelas)
            antes.push_back(Contar(std::string("SELECT COUNT(*) FROM ") + t, lumo.get()));
        // The description is kept as well as the row counts, since overwriting another company's
        // account would leave the counts unchanged.
        const auto conta =
            lumo->ExecuteQuery("SELECT DS_CONTA FROM TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA WHERE "
                               "CD_CONTA = 1101")
                ->Valor(0, 0)
                .AsString();
        // Company 2 has no row in TBL_EMPRESAS in this test. The refusal is again a message, so
        // both cases return an empty string.
        ASSERT_EQ(
            Rodar("TVornDPLumoEnviarHistPlaEspec", {{"pCodigoEmpresa", c.empresa}, {"pCodigoEstab", "1"}}),
            "");
        EXPECT_EQ(Contem("Foram enviados"), c.enviado) << mensagens;
        // The comparisons below hold for a refused send only; an accepted one is meant to change
        // these tables.
        if (c.enviado) continue;
        EXPECT_TRUE(
            Contem("O banco de dados do Lumo não está relacionado à empresa 2, filial 1: nada foi enviado."))
            << mensagens;
        std::size_t i = 0;
        for (const auto* t : tabelas)
            EXPECT_EQ(Contar(std::string("SELECT COUNT(*) FROM ") + t, lumo.get()), antes[i++]) << t;
        EXPECT_EQ(
            lumo->ExecuteQuery("SELECT DS_CONTA FROM TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA WHERE CD_CONTA = "
                               "1101")
                ->Valor(0, 0)
                .AsString(),
            conta);
    }
}

TEST_F(LumoTest, BancoDoLumoAusenteInalcancavelOuSemTabelas) {
    // A movement that would be accepted with a working database, so the absence of entries below
    // is due to the connection and not to the data.
    Movimento(1, "2024-03-05", 1, 1101, 1, "10.00");
    fw::teste::BancoTeste vazio;
    // The cases fail at successive stages: no address configured, an address in a folder that does
    // not exist, and a database that opens but holds none of the product's tables.
    const std::vector<std::tuple<std::string, std::string>> casos{
        {"", "Banco de dados do Lumo não configurado para a empresa 1, filial 1"},
        {"Banco=sqlite:" + (pasta.Caminho() / "nao" / "existe" / "lumo.db").string() + "\n",
         "Não foi possível conectar ao banco de dados do Lumo da empresa 1, filial 1"},
        {"Banco=" + vazio.Url() + "\n", "não possui a tabela TBL_FINANCEIRO_TRANSACAO_HISTORICOS"},
    };
    for (const auto& [ini, esperado] : casos) {
        SCOPED_TRACE(esperado);
        GravarIni(ini);
        ASSERT_EQ(Receber(), "") << mensagens;
        EXPECT_TRUE(Contem(esperado)) << mensagens;
        EXPECT_EQ(Lctos().size(), 0u);
        // The send is checked against the same text as the receive, so both must report the same
        // cause before writing anything.
        ASSERT_EQ(Rodar("TVornDPLumoEnviarHistPlaEspec", {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}}),
                  "");
        EXPECT_TRUE(Contem(esperado)) << mensagens;
    }
}

TEST_F(LumoTest, BancoDoLumoOcupadoDesisteNoTempoLimite) {
    // The Banco line is repeated because the section is written anew; the limit of one second
    // keeps the test from waiting long on the lock.
    GravarIni("Banco=" + lumoBanco.Url() + "\nTempoLimiteSegundos=1\n");
    auto outra = lumoBanco.Conectar();
    outra->StartTransaction();
    // PostgreSQL needs an explicit lock, and ACCESS EXCLUSIVE blocks even readers. In the other
    // case, an uncommitted insert is enough to hold off other writers of the whole file, so any
    // table will do.
    if (lumoBanco.EhPostgres())
        outra->ExecuteDirect("LOCK TABLE TBL_FINANCEIRO_TRANSACAO_HISTORICOS IN ACCESS EXCLUSIVE MODE");
    else
        outra->ExecuteDirect("INSERT INTO TBL_EMPRESAS (CD_EMPRESA) VALUES (99)");
    ASSERT_EQ(Rodar("TVornDPLumoEnviarHistPlaEspec", {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}}), "");
    EXPECT_TRUE(Contem("[ERRO]")) << mensagens;
    EXPECT_FALSE(Contem("Foram enviados")) << mensagens;
    // The lock must be released before the count: on PostgreSQL that query would wait for it, and
    // this same thread is the one holding it.
    outra->RollBack();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TBL_FINANCEIRO_TRANSACAO_HISTORICOS", lumo.get()), 0);
}

TEST_F(LumoTest, VarianteDeJobs) {
    auto dm = fw::CriarDMNovo("TVornDPLumoReceberLctoCtbBrevo");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    auto configs = p.Painel().ConfigsJob();
    // The cast throws if the job variant does not offer this interface. The configuration is
    // applied to the local list, which the loop then inspects.
    dynamic_cast<fw::IConfigBrevoProcedimento&>(p).ConfigurarParamsBrevo(configs);
    for (const auto& c : configs) {
        SCOPED_TRACE(c.alias);
        EXPECT_TRUE(c.exibido);
        // Each parameter is required except the establishment, which a job may leave out.
        EXPECT_EQ(c.requerido, c.alias != "pCodigoEstab");
        if (c.alias == "pConsiderarModalidade") EXPECT_EQ(c.padrao, "0");
    }
    EXPECT_EQ(p.Param("pConsiderarModalidade").GetAsString(), "0");
    // Without a company the job is refused.
    p.Param("pDataInicial").SetValue("01/03/2024");
    // Both dates are filled in so that the company is the required parameter left missing.
    // Executar is called directly because Rodar would turn the exception into text.
    p.Param("pDataFinal").SetValue("31/03/2024");
    EXPECT_THROW(p.Executar(), fw::EnParam);
}

// Needs no fixture, as the function works on the name alone.
TEST(LumoApelidoTest, IniciaisDoNome) {
    // The hyphen separates words like a space does, and "da" counts as a word: J, D, S, N.
    EXPECT_EQ(MontarApelidoContaLumo("José da Silva-Neto"), "JDSN");
    // Twelve words give ten letters, so the nickname stops at ten.
    EXPECT_EQ(MontarApelidoContaLumo("a b c d e f g h i j k l"), "ABCDEFGHIJ");
    // Leading separators yield nothing, and a digit can stand as an initial: 3M, do, Brasil, Ltda
    // become 3, D, B, L.
    EXPECT_EQ(MontarApelidoContaLumo("  ;-. 3M do Brasil, Ltda."), "3DBL");
    // The initial is a whole accented character, raised to upper case with its accent kept, not a
    // single byte. A word that opens with a parenthesis contributes no letter.
    EXPECT_EQ(MontarApelidoContaLumo("élan (Ótica)"), "É");
}

} // namespace
} // namespace vorn
