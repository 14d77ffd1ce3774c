// The managerial closing, its cancellation and its register over a real database, with the managerial
// balance generator the closing drives by name. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Company 1, fiscal year 2024, establishments 1 and 2. Chart: groups 1 asset (debit) and 3 result (credit);
// 10 "1.01" Caixa, 30 "3.01" Receitas, 31 "3.02" Despesas. Cost centres: group 1 debit, group 2 credit;
// 101 "1.01" Financeiro, 201 "2.01" Comercial.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Linhas = std::vector<std::string>;

// Checks the managerial closing end to end: entries are seeded, a process is created by class name
// and run with text parameters, and its messages and the stored rows are compared as short text
// lines. The fixture owns the database and the session, whose connection serves both the seeding
// and the checks. Refusals thrown by a process and messages it leaves behind come back in the same
// list form, so a test can compare either directly. Entries must be seeded before a closing, and
// the answer to the cancellation's question must be queued before the process runs.
constexpr int kMoedaZeramentoGerTest = 47;
// The number of rows written follows this prefix, so the tests append the count they expect.
constexpr const char* kConcluidoZeramentoGer =
    "Processo concluído! Registros inseridos na tabela de zeramento: ";
constexpr const char* kJaExisteZeramentoGer = "Já existe um zeramento gerencial para esta Empresa, Filial e "
                                              "Data Base! Faça o cancelamento do zeramento "
                                              "anterior para refazê-lo.";
constexpr const char* kCanceladoZeramentoGer = "Operação concluída!";

class ZeramentoLctoGerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The session owns the dialogs; the fixture uses the pointer to queue answers and read the
        // questions asked.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetUsuario().administrador = true;
        // Cancelar leaves the company parameter empty by default, so those runs depend on this
        // active company.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1), (1, 2)");
        // These dates bound the base dates accepted: the refusal test tries the day before the
        // first and the day after the last.
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO) "
             "VALUES (1, '2024-01-01', '2024-12-31', '1')");
        // Nature 1 is debit and -1 is credit. Group 3 is the result group, whose accounts get
        // closed; group 1 holds cash.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO3, MASCGRUPO1, MASCGRUPO3, "
             "TIPOGRUPO1, TIPOGRUPO3) VALUES (1, 1, -1, '9.99', '9.99', 1, 3)");
        Exec("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, MASCGRUPO2) "
             "VALUES (1, 1, -1, '9.99', '9.99')");
        // Type 1 marks a title and 2 an account that takes entries. Values bind in the order the
        // placeholders appear, so the classification comes before the type here, while the cost
        // centres below take the type first.
        for (const auto& [conta, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{
                 {1, "1", 1}, {10, "1.01", 2}, {3, "3", 1}, {30, "3.01", 2}, {31, "3.02", 2}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTROLECONTABIL) VALUES (1, :c, :k, :t, :d, 'LN')",
                 {conta, classif, tipo, fmt::format("Conta {}", conta)});
        for (const auto& [centro, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{
                 {100, "1", 1}, {101, "1.01", 2}, {200, "2", 1}, {201, "2.01", 2}})
            Exec("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                 "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, :d)",
                 {centro, tipo, classif, fmt::format("Centro {}", centro)});
        Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (:m, 'Dólar', 1)",
             {kMoedaZeramentoGerTest});
    }

    // Runs on the session's own connection.
    void Exec(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }

    // An entry of one debit and one credit line of the same cost centre, with a currency figure a fifth of
    // the national one.
    void Lancar(int chave, Data data, int estab, int centro, int deb, int cred, const char* valor) {
        // Writes one accounting entry and two managerial lines under the same key: nature 1 for
        // the debit account and -1 for the credit account, both with the full value.
        const auto v = Decimal::Parse(valor);
        Exec(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, :k, :s, :d, :db, :cr, "
            ":v, 'LN', '01')",
            {chave, estab, data, deb, cred, v});
        // Rounded to two places: 500.00 gives 100.00 and 80.00 gives 16.00, the figures the
        // functional currency test expects.
        const auto moeda = Decimal::Parse(valor).Divide(Decimal::Parse("5"), 2);
        for (const auto& [natureza, conta] : {std::pair{1, deb}, std::pair{-1, cred}})
            Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                 "CONTACTB, "
                 "DATALCTOCTB, VALORLCTOGER, VALORLCTOGERMOEDA) VALUES (1, :k, :n, :c, :a, :d, :v, :m)",
                 {chave, natureza, centro, conta, data, v, moeda});
    }

    // Result balances, one per side and sign: 101/30 e1 -500 (a credit in a debit group), 101/31 e1 +300,
    // 201/31 e2 -200 (a debit in a credit group), 201/30 e2 +80; the cash account moves too and is never
    // closed.
    void SemearLancamentos() {
        // Cash ends at 500 - 300 = 200 in centre 101 and at 80 - 200 = -120 in centre 201. These
        // balances are not zero, so a closing that wrongly took in cash would add rows.
        Lancar(1, {2024, 6, 10}, 1, 101, 10, 30, "500.00");
        Lancar(2, {2024, 7, 5}, 1, 101, 31, 10, "300.00");
        Lancar(3, {2024, 8, 1}, 2, 201, 31, 10, "200.00");
        Lancar(4, {2024, 9, 1}, 2, 201, 10, 30, "80.00");
    }

    // Runs a process; its refusal as "item: message", else its messages as "kind: text".
    Linhas Rodar(const char* classe, const std::vector<std::pair<std::string, std::string>>& textos) {
        // A new instance for each run keeps the parameters of an earlier run out of this one.
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Applying the texts belongs inside the try, since a date such as "xx" can be refused
        // there, before the process runs.
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& ex) {
            // The specific handler must come first to keep the parameter's name in the line. Other
            // exceptions get "-" as their item, so an unexpected error shows up in the comparison.
            return {ex.Item() + ": " + ex.what()};
        } catch (const std::exception& ex) {
            return {std::string("-: ") + ex.what()};
        }
        // Without messages the list is empty, which is how a cancellation answered with "Não"
        // looks.
        Linhas r;
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& n = p.ControleMensagem().GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(n.tipo), n.texto));
        }
        return r;
    }

    // An empty establishment list means all of them. Currency "0" closes the national figures and
    // "1" the functional currency ones.
    Linhas Zerar(const std::string& data, const std::string& estabs = "", const std::string& moeda = "0",
                 const std::string& empresa = "1") {
        return Rodar("TVornDPZeramentoLctoGer", {{"pCodigoEmpresa", empresa},
                                                 {"pDataBase", data},
                                                 {"pCodigoEstab", estabs},
                                                 {"pMoedaFuncional", moeda}});
    }

    Linhas Cancelar(const std::string& data, const std::string& estabs = "", int resposta = 0,
                    const std::string& empresa = "") {
        // The question comes up while the process runs, so its answer has to be queued first.
        // Answer 0 confirms and 1 is "Não".
        dialogos_->Responder("CancelaZeramentoGerConfirmar", resposta);
        return Rodar("TVornDPCancelaZeramentoGer", {{"pCodigoEmpresa", empresa},
                                                    {"pDataBase", data},
                                                    {"pCodigoEstab", estabs},
                                                    {"pMoedaFuncional", "0"}});
    }

    // "estab/centre/account/date side value origin", in key order.
    Linhas Gravados(const char* tabela = "ZERAMENTOGER") {
        // Wrapping the name in a string_view compares the text; two plain char pointers would
        // compare addresses. The origin is read for the national table alone, so lines from the
        // currency table end at the value.
        const bool comOrigem = std::string_view(tabela) == "ZERAMENTOGER";
        // The fixed order makes the lists comparable as a whole. The date sorts before centre and
        // account, although the line prints it after them.
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("select CODIGOESTAB, CODIGOCENTROCUSTO, CONTACTB, DATAZERAGER, NATURLCTOGER, "
                             "VALORZERAGER{} from {} order by CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, "
                             "CODIGOCENTROCUSTO, CONTACTB",
                             comOrigem ? ", ORIGEMDADO" : "", tabela));
        Linhas r;
        for (rs->First(); !rs->Eof(); rs->Next())
            r.push_back(fmt::format(
                "{}/{}/{}/{} {} {}{}", rs->FieldByName("CODIGOESTAB").AsInt64(),
                rs->FieldByName("CODIGOCENTROCUSTO").AsInt64(), rs->FieldByName("CONTACTB").AsInt64(),
                rs->FieldByName("DATAZERAGER").AsData().ToISO(), rs->FieldByName("NATURLCTOGER").AsInt64(),
                rs->FieldByName("VALORZERAGER").AsDecimal().ToString(),
                comOrigem ? " " + std::to_string(rs->FieldByName("ORIGEMDADO").AsInt64()) : ""));
        return r;
    }

    // Stores a closing row directly, without running the process. Centre, account, side and value
    // are fixed, so rows differ by establishment, date and origin: 1 automatic, 2 typed, 3
    // imported.
    void Zeramento(int estab, Data data, int origem) {
        Exec(
            "INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, "
            "NATURLCTOGER, VALORZERAGER, ORIGEMDADO) VALUES (1, :s, :d, 101, 30, 1, 10, :o)",
            {estab, data, origem});
    }

    // Declaration order matters: the session takes its connection from the database, and the scope
    // and the connection reference depend on the session. Destruction runs the other way round.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(ZeramentoLctoGerTest, GravaOMovimentoQueZeraCadaContaDeResultado) {
    SemearLancamentos();
    EXPECT_EQ(Zerar("31/12/2024"), Linhas{std::string("5: ") + std::string(kConcluidoZeramentoGer) + "4"});
    // Each row takes the side opposite to the balance. Account 30 in centre 101 has a credit of
    // 500.00, so it gets a debit (1) of 500.00; account 31 has a debit of 300.00 and gets a credit
    // (-1). The last number is the automatic origin.
    EXPECT_EQ(Gravados(), (Linhas{"1/101/30/2024-12-31 1 500.00 1", "1/101/31/2024-12-31 -1 300.00 1",
                                  "2/201/30/2024-12-31 1 80.00 1", "2/201/31/2024-12-31 -1 200.00 1"}));

    // Balances of the next day: every result account at zero per establishment and cost centre.
    auto& g = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoGerIndividual", nullptr, "Teste");
    // Clearing comes before the texts are applied, so the values below are the ones the run uses.
    g.LimparParamsINI();
    // The period starts the day after the base date, so the balances already include the closing
    // rows of 31/12/2024.
    g.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2025"},
                     {"pDataFinal", "01/01/2025"},
                     {"pRelacionarEstab", "1"},
                     {"pTipoMesclarPlano", "1"}});
    g.Executar();
    auto& cds = g.Componente<fw::TnClientDataSet>("nClientDataSet");
    int folhasResultado = 0;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const auto& conta = cds.FieldByName("CONTACTB");
        // Rows without a cost centre or an account are passed over, and so is cash, which keeps
        // its balance after the closing.
        if (cds.FieldByName("CODIGOCENTROCUSTO").IsNull() || conta.IsNull() || conta.AsInt64() == 10)
            continue;
        ++folhasResultado;
        EXPECT_TRUE(cds.FieldByName("SALDOATUAL").AsDecimal().IsZero()) << conta.AsInt64();
    }
    // Without this count, a result with no matching rows would pass without checking a single
    // balance.
    EXPECT_GT(folhasResultado, 0);
    // This instance was created under a name, so the test removes it explicitly.
    fw::DestruirDM("TVornDPGerarSaldoGerIndividual", "Teste");
}

TEST_F(ZeramentoLctoGerTest, SegundaExecucaoRecusadaOutrasFiliaisAceitas) {
    SemearLancamentos();
    EXPECT_EQ(Zerar("31/12/2024", "1").size(), 1u);
    const auto recusa = std::string("pDataBase: ") + std::string(kJaExisteZeramentoGer);
    EXPECT_EQ(Zerar("31/12/2024", "1"), Linhas{recusa});
    // With no establishment given, the run covers both, and the closing already stored for
    // establishment 1 is enough to refuse it, even though 2 is still open.
    EXPECT_EQ(Zerar("31/12/2024"), Linhas{recusa});
    // Establishment 2 alone is still free. It adds its two rows to the two of establishment 1,
    // which makes the four counted below.
    EXPECT_EQ(Zerar("31/12/2024", "2"),
              Linhas{std::string("5: ") + std::string(kConcluidoZeramentoGer) + "2"});
    EXPECT_EQ(Gravados().size(), 4u);
}

TEST_F(ZeramentoLctoGerTest, RecusasAntesDeGravar) {
    SemearLancamentos();
    // Messages are compared by their start. For "xx" that is just the parameter name, so the
    // wording of the conversion error is left open. Currency "1" is refused because no functional
    // currency option is stored here.
    const struct {
        const char* data;
        const char* moeda;
        const char* empresa;
        std::string esperado;
    } casos[] = {
        {"01/01/2025", "0", "1", "pDataBase: A data base é posterior ao fim do exercício social da empresa."},
        {"31/12/2023", "0", "1",
         "pDataBase: A data base é anterior ao início do exercício social da empresa."},
        {"xx", "0", "1", "pDataBase: "},
        {"31/12/2024", "1", "1",
         std::string("pMoedaFuncional: A empresa/filial não é optante pela moeda funcional no período! ")},
    };
    for (const auto& c : casos) {
        const auto r = Zerar(c.data, "", c.moeda, c.empresa);
        ASSERT_EQ(r.size(), 1u) << c.data;
        EXPECT_TRUE(r[0].starts_with(c.esperado)) << r[0];
    }
    // This comes after the loop because it removes a date the earlier cases rely on. The base date
    // used next is one that otherwise closes normally.
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = NULL");
    EXPECT_EQ(Zerar("31/12/2024"),
              Linhas{"pDataBase: Data inicial do exercício social não informada na configuração contábil da "
                     "empresa."});
    EXPECT_TRUE(Gravados().empty());
    EXPECT_TRUE(Gravados("ZERAMENTOGERMOEDA").empty());
}

// A cost-centre group without a debit or credit nature stops the run, names the group and writes nothing.
TEST_F(ZeramentoLctoGerTest, GrupoSemNaturezaParaTudo) {
    SemearLancamentos();
    // Nature 0 is neither debit (1) nor credit (-1). Group 1 stays valid, yet its balances must
    // not be written either. The failure arrives as a message of kind 0, not as a parameter
    // refusal.
    Exec("UPDATE CFGCENTROCUSTO SET NATURGRUPO2 = 0");
    const auto r = Zerar("31/12/2024");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].starts_with("0: " + std::string("Não foi possivel efetuar o zeramento! "))) << r[0];
    EXPECT_NE(r[0].find("grupo 2"), std::string::npos) << r[0];
    EXPECT_TRUE(Gravados().empty());
}

TEST_F(ZeramentoLctoGerTest, SemSaldosDeResultadoConcluiComZero) {
    // Debit and credit both hit cash, so no result account moves. Having nothing to close counts
    // as success with zero rows.
    Lancar(1, {2024, 6, 10}, 1, 101, 10, 10, "50.00");
    EXPECT_EQ(Zerar("31/12/2024"), Linhas{std::string("5: ") + std::string(kConcluidoZeramentoGer) + "0"});
    EXPECT_TRUE(Gravados().empty());
}

// Establishment 2 keeps its own currency; the head office closes its figures in the same currency.
TEST_F(ZeramentoLctoGerTest, MoedaFuncionalGravaNaTabelaDaMoeda) {
    SemearLancamentos();
    // Both establishments need an option covering the base date; without one the same run is
    // refused on pMoedaFuncional.
    Exec("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, DATAINICIAL) VALUES "
         "(1, 1, :m, '2024-01-01'), (1, 2, :m, '2024-01-01')",
         {kMoedaZeramentoGerTest});
    EXPECT_EQ(Zerar("31/12/2024", "", "1"),
              Linhas{std::string("5: ") + std::string(kConcluidoZeramentoGer) + "4"});
    // Sides match the national closing, with values at a fifth: 300.00 becomes 60.00 and 200.00
    // becomes 40.00.
    EXPECT_EQ(Gravados("ZERAMENTOGERMOEDA"),
              (Linhas{"1/101/30/2024-12-31 1 100.00", "1/101/31/2024-12-31 -1 60.00",
                      "2/201/30/2024-12-31 1 16.00", "2/201/31/2024-12-31 -1 40.00"}));
    EXPECT_TRUE(Gravados().empty());
}

TEST_F(ZeramentoLctoGerTest, CancelamentoListaOQueExcluiEApagaDaDataEmDiante) {
    // Two rows fall on the base date with different origins, one falls a year later and one before
    // it. The earlier row must survive each cancellation.
    Zeramento(1, {2024, 12, 31}, 1);
    Zeramento(2, {2024, 12, 31}, 2);
    Zeramento(1, {2025, 12, 31}, 3);
    Zeramento(1, {2024, 6, 30}, 1);

    // "Não" changes nothing; the question named every date and origin with its count.
    EXPECT_TRUE(Cancelar("31/12/2024", "", 1).empty());
    EXPECT_EQ(Gravados().size(), 4u);
    // The question from the run just made is the last one recorded.
    const auto pergunta = dialogos_->Feitas().back().texto;
    for (const char* parte :
         {"31/12/2024 - Automático: 1", "31/12/2024 - Digitado: 1", "31/12/2025 - Importado: 1"})
        EXPECT_NE(pergunta.find(parte), std::string::npos) << pergunta;
    // A date before the base date is not deleted, so the question must not list it.
    EXPECT_EQ(pergunta.find("30/06/2024"), std::string::npos) << pergunta;

    // Only establishment 2, then every establishment of the active company.
    EXPECT_EQ(Cancelar("31/12/2024", "2"), Linhas{"5: " + std::string(kCanceladoZeramentoGer)});
    EXPECT_EQ(Gravados(), (Linhas{"1/101/30/2024-06-30 1 10.00 1", "1/101/30/2024-12-31 1 10.00 1",
                                  "1/101/30/2025-12-31 1 10.00 3"}));
    // The remaining run removes establishment 1's rows of 2024-12-31 and 2025-12-31, leaving June.
    // The repeat below then finds nothing and answers with kind 1, without a refusal.
    EXPECT_EQ(Cancelar("31/12/2024"), Linhas{"5: " + std::string(kCanceladoZeramentoGer)});
    EXPECT_EQ(Gravados(), Linhas{"1/101/30/2024-06-30 1 10.00 1"});
    EXPECT_EQ(Cancelar("31/12/2024"),
              Linhas{"1: Não há zeramento gerencial a cancelar a partir desta data."});
}

TEST_F(ZeramentoLctoGerTest, CancelamentoNaEmpresaDoPainel) {
    Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Outra')");
    // Company 2 needs a fiscal year of its own, since the base date is checked against the
    // configuration of the company being cancelled.
    Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (2, "
         "'2024-01-01', "
         "'2024-12-31')");
    Zeramento(1, {2024, 12, 31}, 1);
    Exec("INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, "
         "NATURLCTOGER, VALORZERAGER, ORIGEMDADO) VALUES (2, 1, '2024-12-31', 101, 30, 1, 10, 1)");
    // The company given as a parameter wins over active company 1, so one of the two stored rows
    // remains.
    EXPECT_EQ(Cancelar("31/12/2024", "", 0, "2"), Linhas{"5: " + std::string(kCanceladoZeramentoGer)});
    EXPECT_EQ(Gravados(), Linhas{"1/101/30/2024-12-31 1 10.00 1"});
    EXPECT_EQ(Cancelar("31/12/2025").size(), 1u); // outside the fiscal year: refused
    EXPECT_EQ(Gravados().size(), 1u);
}

TEST_F(ZeramentoLctoGerTest, CadastroMarcaOrigemEExigeValorPositivo) {
    // The company is selected before the screen opens; the helper below never fills in
    // CODIGOEMPRESA.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto dm = fw::CriarDMNovo("TVornDMZeramentoGer");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    tela.Abrir();
    auto& ds = tela.CDS();
    // Post completes the row in the dataset and Salvar sends it to the database, where Gravados
    // reads it.
    const auto incluir = [&](int estab, const char* valor) {
        ds.Insert();
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(estab));
        ds.FieldByName("DATAZERAGER").SetValue(Variant(Data(2024, 12, 31)));
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(101));
        ds.FieldByName("CONTACTB").SetValue(Variant(30));
        ds.FieldByName("NATURLCTOGER").SetValue(Variant(-1));
        ds.FieldByName("VALORZERAGER").SetValue(Variant(Decimal::Parse(valor)));
        ds.Post();
        tela.Salvar();
    };
    // Zero is the boundary: it is refused just like a negative value, with the error tied to the
    // value field.
    for (const char* invalido : {"0", "-1.00"}) {
        try {
            incluir(1, invalido);
            ADD_FAILURE() << invalido;
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), "VALORZERAGER");
            EXPECT_EQ(std::string(e.what()),
                      std::string("O valor do zeramento gerencial deve ser maior que zero."));
        }
        // Drops the refused row, so the next insertion starts clean.
        ds.Cancel();
    }
    incluir(1, "15.00");
    // The import flag alone changes the origin from 2 to 3. The second row uses another
    // establishment, so the two keys differ. The exact list also shows that the refused values
    // were never stored.
    tela.SetImportacao(true);
    incluir(2, "25.00");
    EXPECT_EQ(Gravados(), (Linhas{"1/101/30/2024-12-31 -1 15.00 2", "2/101/30/2024-12-31 -1 25.00 3"}));
}

} // namespace
} // namespace vorn
