// The balance engine on a small company with hand-computed answers, created by class name and driven by
// alias as its callers do. Stored balances are written directly, so the tests do not depend on what keeps
// them current. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Chart of company 1 (natures: group 1 debit, 2 and 3 credit):
//   1 "1" S, 2 "1.1" S, 3 "1.1.01" S, 10 "1.1.01.001" A, 11 "1.1.01.002" A, 50 "1.2" A calculated (10 - 11),
//   20 "2" S, 21 "2.1" A, 30 "3" S, 31 "3.1" A, 40 "4" S without analytic accounts.
// Stored balances of SaldosBasicos(), type LN unless said:
//   monthly January: 10 e1 D1000 C200, 10 e2 D500, 21 e1 C300, 31 e1 C1000
//   daily February: 10/02 11 e1 D400, 20/02 10 e1 C100
//   daily March: 05/03 10 e1 D50; 10/03 11 e2 C40; 20/03 10 e1 D30 C10; 20/03 31 e1 C30; 25/03 10 e2 D7;
//   20/03 10 e1 D999 of type LF (fiscal only)
//   and the months of February and March summed from their days.

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/Dicionario.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/web/ExportacaoResultado.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// The tests create the engine through this name; the concrete class is needed only where a test
// casts to it.
constexpr const char* kClasseGerarSaldoCtbIndividual = "TVornDPGerarSaldoCtbIndividual";

// The registry's table without triggers: these tests write the stored balances themselves.
fw::TabelaDef SemGatilhos(const char* nome) {
    // The definition is copied, so clearing the triggers leaves the registry as it was for other
    // users. The name must exist in the registry, since the result is dereferenced unchecked.
    auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
    t.gatilhos.clear();
    return t;
}

// Fixture that builds one company with a small chart, lets each test write balances, entries and
// rates by hand, runs the engine through Gerar and compares its rows as text through Linhas.
// Entries, daily balances and monthly balances are independent tables here: writing one does not
// update the others, so a test that changes a day and needs the month to agree calls FecharMes
// afterwards. Gerar reuses one engine instance per tag, so a result has to be read before the next
// run with the same tag.
class GerarSaldoCtbIndividualTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<fw::TabelaDef> tabelas;
        // The database is opened without comEsquema, so the tables come from this list. A table
        // that the engine starts to read has to be added here as well.
        for (const char* nome : {"EMPRESA",
                                 "PLANOESPEC",
                                 "CFGPLANOESPEC",
                                 "CFGEMPRESACTB",
                                 "ESTAB",
                                 "LCTOCTB",
                                 "IMPLSALDOCTB",
                                 "SALDOCTB",
                                 "SALDOCTBMENSAL",
                                 "SALDOCTBMENSALHIST",
                                 "SALDOCTBHISTDEFASADO",
                                 "SALDOCTBMESDEFASADO",
                                 "SALDOCTBMOEDA",
                                 "SALDOCTBMOEDAMENSAL",
                                 "ZERAMENTOCTBMOEDA",
                                 "CALCPLANOESPEC",
                                 "PLANOESPECIDIOMA",
                                 "COTACAO",
                                 "MOEDA",
                                 "OPCAOMOEDAFUNCIONAL",
                                 "OPCAOIFRS"})
            tabelas.push_back(SemGatilhos(nome));
        fw::GarantirEsquema(con, tabelas);
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // The nature gives the sign of a balance: 1 counts debit minus credit, -1 credit minus
        // debit. A credit of 1000 on account 31, in group 3, is therefore a balance of +1000.
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
            "VALUES (1, 1, -1, -1, 1)");
        for (int estab : {1, 2})
            Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :pEstab)", {estab});
        Conta(1, "1", 1, "Ativo");
        Conta(2, "1.1", 1, "Circulante");
        Conta(3, "1.1.01", 1, "Disponivel");
        Conta(10, "1.1.01.001", 2, "Caixa");
        Conta(11, "1.1.01.002", 2, "Banco");
        // Account 50 lies under title 1 but is not added to it: title 1 shows 1600 in March's
        // previous balance, which is 1200 of account 10 plus 400 of account 11, without the 800 of
        // account 50.
        Conta(50, "1.2", 2, "Calculada", 2);
        Conta(20, "2", 1, "Passivo");
        Conta(21, "2.1", 2, "Fornecedores");
        Conta(30, "3", 1, "Receitas");
        Conta(31, "3.1", 2, "Vendas");
        Conta(40, "4", 1, "Sem analiticas");
        // Operation 1 adds the component and 2 subtracts it, column by column. With credits of 10
        // on account 10 and 40 on account 11, account 50 shows a credit of -30.
        Executar("INSERT INTO CALCPLANOESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBCALC, OPERACAO) VALUES "
                 "(1, 50, 10, 1), (1, 50, 11, 2)");
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    void Conta(int conta, const char* classif, int tipo, const char* descr, int calc = 0) {
        Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, :pTipo, :pDescr, "
                 ":pCalc, 'LN')",
                 {conta, classif, tipo, descr, calc});
    }

    // The table name is pasted into the SQL, so it must be a constant of the tests; the values are
    // bound in the order of their markers. Amounts come as text and are parsed to decimals, which
    // keeps the cents exact.
    void Saldo(const char* tabela, int estab, int conta, Data data, const char* deb, const char* cred,
               const char* tipo = "LN") {
        Executar(
            fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
                        "VALORDEB, VALORCRED) VALUES (1, :pEstab, :pConta, :pData, :pTipo, :pDeb, :pCred)",
                        tabela),
            {estab, conta, data, tipo, fw::Decimal::Parse(deb), fw::Decimal::Parse(cred)});
    }
    void Diario(int estab, int conta, Data data, const char* deb, const char* cred, const char* tipo = "LN") {
        Saldo("SALDOCTB", estab, conta, data, deb, cred, tipo);
    }
    // A monthly row is dated on the first day of its month, the same date FecharMes writes and
    // deletes by.
    void Mensal(int estab, int conta, Data data, const char* deb, const char* cred) {
        Saldo("SALDOCTBMENSAL", estab, conta, data, deb, cred);
    }

    // Writes the entry alone. With the triggers removed no stored balance follows, so tests that
    // need both also call Diario and FecharMes.
    void Lancamento(int chave, int estab, Data data, int deb, int cred, const char* valor, const char* origem,
                    int hist = 1) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (1, "
                 ":pChave, "
                 ":pEstab, :pData, :pDeb, :pCred, :pValor, 'LN', :pOrigem, :pHist)",
                 {chave, estab, data, deb, cred, fw::Decimal::Parse(valor), origem, hist});
    }

    void Cotacao(int moeda, Data data, const char* valor) {
        // The currency is inserted only with its first rate, so one test can give several rates.
        // The marker :pMoeda appears twice in the statement but takes a single value.
        Executar(
            "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) SELECT :pMoeda, 'Moeda', 1 WHERE NOT "
            "EXISTS (SELECT 1 FROM MOEDA WHERE CODIGOMOEDA = :pMoeda)",
            {moeda});
        Executar(
            "INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (:pMoeda, :pData, :pValor)",
            {moeda, data, fw::Decimal::Parse(valor)});
    }

    // January exists only as monthly rows, while February and March have days and the months
    // summed from them. The LF row of 20/03 is summed under its own type, so it does not reach the
    // LN balance of March.
    void SaldosBasicos() {
        Mensal(1, 10, {2024, 1, 1}, "1000", "200");
        Mensal(2, 10, {2024, 1, 1}, "500", "0");
        Mensal(1, 21, {2024, 1, 1}, "0", "300");
        Mensal(1, 31, {2024, 1, 1}, "0", "1000");
        Diario(1, 11, {2024, 2, 10}, "400", "0");
        Diario(1, 10, {2024, 2, 20}, "0", "100");
        Diario(1, 10, {2024, 3, 5}, "50", "0");
        Diario(2, 11, {2024, 3, 10}, "0", "40");
        Diario(1, 10, {2024, 3, 20}, "30", "10");
        Diario(1, 31, {2024, 3, 20}, "0", "30");
        Diario(2, 10, {2024, 3, 25}, "7", "0");
        Diario(1, 10, {2024, 3, 20}, "999", "0", "LF");
        // The months are closed after all their days are written, because FecharMes sums what is
        // in SALDOCTB at that moment.
        FecharMes({2024, 2, 1});
        FecharMes({2024, 3, 1});
    }

    // The month's stored balance: the sum of its days, as the stored tables always hold.
    void FecharMes(Data mes) {
        // Removing the old rows first lets a test add days and close the month again. The delete
        // covers every account and establishment, so closing a month that has no daily rows, such
        // as January here, would leave it empty.
        Executar("DELETE FROM SALDOCTBMENSAL WHERE DATASALDO = :pMes", {mes});
        Executar(
            "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
            "VALORDEB, VALORCRED) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, :pMes, TIPOLANCAMENTO, "
            "SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB WHERE DATASALDO BETWEEN :pInicio AND :pFim "
            "GROUP BY CODIGOEMPRESA, CODIGOESTAB, CONTACTB, TIPOLANCAMENTO",
            {mes, mes, mes.UltimoDiaMes()});
    }

    // Runs the engine as a caller does: by name and tag, cleared, parameters as text.
    fw::TnDMPowerParam& Gerar(const Parametros& parametros, std::string_view tag = "Teste") {
        // The tag identifies the instance, and calls with the default tag share one. Parameters
        // are therefore cleared before the new ones are applied, and the returned reference shows
        // the newest run, not the one it was obtained from.
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoCtbIndividual, nullptr, tag);
        p.LimparParamsINI();
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // "account/estab/date: previous debit credit movement current [sem sint]" per row, in the result's order.
    static Textos Linhas(fw::TnDMPowerParam& p, bool marcas = false) {
        auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet");
        Textos linhas;
        // Amounts are written with two decimals, a decimal comma and no thousands separator, so
        // the expected texts read 1277,00 and not 1.277,00.
        const auto v = [&](const char* campo) {
            return cds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        for (cds.First(); !cds.Eof(); cds.Next()) {
            // Establishment 0 is the row for all the establishments taken together. The date is
            // the end of the period, unless the run groups by month (first day of the month) or by
            // day.
            auto linha = fmt::format("{}/{}/{}: {} {} {} {} {}", cds.FieldByName("CONTACTB").AsInt64(),
                                     cds.FieldByName("CODIGOESTAB").AsInteger(),
                                     cds.FieldByName("DATASALDO").AsData().ToString(), v("SALDOANTERIOR"),
                                     v("DEBITO"), v("CREDITO"), v("MOVIMENTO"), v("SALDOATUAL"));
            // The marks are SEMSALDOMOV, 1 when the evaluated fields are all zero, and SINTFILIAL,
            // 1 on a row 0 that adds up establishments.
            if (marcas)
                linha += fmt::format(" [{} {}]", cds.FieldByName("SEMSALDOMOV").AsInteger(),
                                     cds.FieldByName("SINTFILIAL").AsInteger());
            linhas.push_back(linha);
        }
        return linhas;
    }

    // Dates are day/month/year texts, as callers send them. The extras go after the three basic
    // parameters.
    static Parametros Periodo(const char* inicio, const char* fim, Parametros extras = {}) {
        Parametros p{{"pCodigoEmpresa", "1"}, {"pDataInicial", inicio}, {"pDataFinal", fim}};
        p.insert(p.end(), extras.begin(), extras.end());
        return p;
    }

    // The members depend on each other in this order: the folder and the session need the
    // database, the scope needs the session, and con refers into it.
    fw::teste::BancoTeste banco;
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Account 10 in full: January gives 1000 - 200 + 500 = 1300, February takes 100, so March starts
// at 1200. Debits 50 + 30 + 7 = 87 and credit 10 lead to 1277. Starting on the 15th, the 50 of day
// 5 moves into the previous balance, 1250, and the debits drop to 37. The fiscal run adds the LF
// debit of 999 to them, giving 1036.
TEST_F(GerarSaldoCtbIndividualTest, SaldoAnteriorDoMesEDoDiaComSinteticasECalculadas) {
    SaldosBasicos();
    // From the 1st: the previous balance is January and February's monthly rows.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024"))),
              (Textos{"1/0/31/03/2024: 1600,00 87,00 50,00 37,00 1637,00",
                      "2/0/31/03/2024: 1600,00 87,00 50,00 37,00 1637,00",
                      "3/0/31/03/2024: 1600,00 87,00 50,00 37,00 1637,00",
                      "10/0/31/03/2024: 1200,00 87,00 10,00 77,00 1277,00",
                      "11/0/31/03/2024: 400,00 0,00 40,00 -40,00 360,00",
                      "20/0/31/03/2024: 300,00 0,00 0,00 0,00 300,00",
                      "21/0/31/03/2024: 300,00 0,00 0,00 0,00 300,00",
                      "30/0/31/03/2024: 1000,00 0,00 30,00 30,00 1030,00",
                      "31/0/31/03/2024: 1000,00 0,00 30,00 30,00 1030,00",
                      "40/0/31/03/2024: 0,00 0,00 0,00 0,00 0,00",
                      "50/0/31/03/2024: 800,00 87,00 -30,00 117,00 917,00"}));
    // From the 15th: the days 1 to 14 of March join the previous balance.
    auto& p = Gerar(Periodo("15/03/2024", "31/03/2024", {{"pContaCtb", "3"}, {"pTotalizarSintetica", "0"}}));
    // Title 3 as the account filter stands for the accounts below it, and with pTotalizarSintetica
    // off the title itself gets no row. Account 11 starts at 400 - 40 = 360, its credit of 10/03
    // being before the period.
    EXPECT_EQ(Linhas(p), (Textos{"10/0/31/03/2024: 1250,00 37,00 10,00 27,00 1277,00",
                                 "11/0/31/03/2024: 360,00 0,00 0,00 0,00 360,00"}));
    // The fiscal balance takes LF instead of LS.
    EXPECT_EQ(
        Linhas(Gerar(Periodo("15/03/2024", "31/03/2024", {{"pContaCtb", "10"}, {"pTipoSaldoCtb", "1"}}))),
        Textos{"10/0/31/03/2024: 1250,00 1036,00 10,00 1026,00 2276,00"});
}

// Debit and credit of a result's rows as its exports show them: the grid's totals row, and the posting
// accounts' rows of the CSV and of the workbook read back.
struct DebCredLido {
    fw::Decimal debito;
    fw::Decimal credito;
    // Compares both amounts, so one EXPECT_EQ covers debit and credit.
    bool operator==(const DebCredLido&) const = default;
};

// GoogleTest prints the values through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const DebCredLido& v) {
    return os << v.debito.ToString() << " D / " << v.credito.ToString() << " C";
}

// "1.500,00" or "1500.5" -> the decimal.
fw::Decimal ValorLido(std::string texto, bool virgulaDecimal) {
    if (virgulaDecimal) {
        // The thousands dots go before the comma becomes a dot. In the other order "1.500,00"
        // would turn into "1.500.00" and then "150000".
        std::erase(texto, '.');
        std::replace(texto.begin(), texto.end(), ',', '.');
    }
    // An empty cell counts as zero.
    return texto.empty() ? fw::Decimal() : fw::Decimal::Parse(texto);
}

DebCredLido TotaisDaGrade(fw::TnClientDataSet& cds) {
    // The totals come as JSON with the sums as texts keyed by field name; a field without a sum
    // makes at() throw and the test fail.
    const auto totais = fw::web::TotaisResultado(cds);
    return {fw::Decimal::Parse(totais.at("somas").at("DEBITO").get<std::string>()),
            fw::Decimal::Parse(totais.at("somas").at("CREDITO").get<std::string>())};
}

// The CSV's rows of type 2 (posting accounts) summed, columns found by their captions.
DebCredLido AnaliticasDoCSV(const std::string& csv) {
    // The optional byte order mark is three bytes long. Left in place it would become part of the
    // first caption, and that column would not be found.
    std::istringstream linhas(csv.substr(csv.starts_with("\xEF\xBB\xBF") ? 3 : 0));
    std::vector<std::vector<std::string>> tabela;
    for (std::string linha; std::getline(linhas, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.empty()) continue;
        std::vector<std::string> celulas;
        std::istringstream campos(linha);
        // Cells are split at each semicolon without regard to quotes, so the chart's descriptions
        // must not contain one.
        for (std::string celula; std::getline(campos, celula, ';');)
            celulas.push_back(celula);
        tabela.push_back(std::move(celulas));
    }
    // A caption that is not in the header gives an index one past its last column, which the at()
    // calls below turn into an exception for rows as long as the header. The file needs at least
    // its header line.
    const auto coluna = [&](const std::string& caption) {
        return static_cast<std::size_t>(std::find(tabela[0].begin(), tabela[0].end(), caption) -
                                        tabela[0].begin());
    };
    const auto tipo = coluna("Tipo"), debito = coluna("Débito"), credito = coluna("Crédito");
    DebCredLido soma;
    // Row 0 is the header. Titles have type 1 and repeat the amounts of the accounts below them,
    // so only type 2 is summed.
    for (std::size_t i = 1; i < tabela.size(); ++i)
        if (tabela[i].at(tipo) == "2") {
            soma.debito += ValorLido(tabela[i].at(debito), true);
            soma.credito += ValorLido(tabela[i].at(credito), true);
        }
    return soma;
}

// The workbook's rows of type 2 summed, as AnaliticasDoCSV.
DebCredLido AnaliticasDoXLSX(const std::map<std::string, std::string>& celulas) {
    std::map<std::string, std::string> colunaDe;
    // Captions are the cells of row 1 in columns A to Z: a reference such as "C1" has two
    // characters. A column beyond Z would not be found here.
    for (const auto& [ref, texto] : celulas)
        if (ref.size() == 2 && ref[1] == '1') colunaDe[texto] = ref.substr(0, 1);
    DebCredLido soma;
    // The rows end at the first one without a cell in the type column, so each data row must have
    // its type filled in.
    for (int linha = 2; celulas.contains(colunaDe.at("Tipo") + std::to_string(linha)); ++linha) {
        const auto celula = [&](const char* caption) {
            // A cell missing from the map reads as empty text, which ValorLido turns into zero.
            const auto it = celulas.find(colunaDe.at(caption) + std::to_string(linha));
            return it == celulas.end() ? std::string() : it->second;
        };
        if (celula("Tipo") != "2") continue;
        // The workbook's amounts use a decimal point, unlike the CSV's, so nothing is replaced
        // before parsing.
        soma.debito += ValorLido(celula("Débito"), false);
        soma.credito += ValorLido(celula("Crédito"), false);
    }
    return soma;
}

// A five-level chart (title accounts on levels 1 to 4, posting accounts on level 5): every amount is
// repeated once per level above it, and a total sums the posting accounts only, as each export shows it.
TEST_F(GerarSaldoCtbIndividualTest, TotaisSomamSoAsContasAnaliticasDeUmPlanoDeCincoNiveis) {
    // The calculation goes together with the standard chart, since account 50, which it defines,
    // is not in the new one.
    Executar("DELETE FROM CALCPLANOESPEC");
    Executar("DELETE FROM PLANOESPEC");
    Conta(1, "1", 1, "Ativo");
    Conta(2, "1.1", 1, "Circulante");
    Conta(3, "1.1.1", 1, "Disponivel");
    Conta(4, "1.1.1.01", 1, "Caixa e bancos");
    Conta(10, "1.1.1.01.001", 2, "Caixa");
    Conta(11, "1.1.1.01.002", 2, "Banco");
    Conta(20, "2", 1, "Passivo");
    Conta(21, "2.1", 1, "Circulante");
    Conta(22, "2.1.1", 1, "Fornecedores");
    Conta(23, "2.1.1.01", 1, "Nacionais");
    Conta(24, "2.1.1.01.001", 2, "Fornecedor A");
    Mensal(1, 10, {2024, 1, 1}, "1000.10", "200");
    Mensal(2, 10, {2024, 1, 1}, "500", "0");
    Mensal(1, 11, {2024, 1, 1}, "250.25", "40");
    Mensal(1, 24, {2024, 1, 1}, "60", "300.35");
    Diario(1, 10, {2024, 2, 10}, "7", "3");
    Diario(2, 24, {2024, 2, 12}, "0", "1000");
    FecharMes({2024, 2, 1});

    // January's debits are 1000.10 + 500 + 250.25 + 60 = 1810.35 and its credits 200 + 40 + 300.35
    // = 540.35. A sum over all five levels would give 9051.75 for the debits. February alone has 7
    // and 3 + 1000 = 1003, so the previous balance does not enter these totals.
    const struct {
        const char* caso;
        Parametros parametros;
        DebCredLido esperado;
    } casos[] = {
        {"sintéticas totalizadas",
         Periodo("01/01/2024", "31/01/2024"),
         {fw::Decimal::Parse("1810.35"), fw::Decimal::Parse("540.35")}},
        {"sintéticas sem totais",
         Periodo("01/01/2024", "31/01/2024", {{"pTotalizarSintetica", "0"}}),
         {fw::Decimal::Parse("1810.35"), fw::Decimal::Parse("540.35")}},
        {"um mês com saldo anterior",
         Periodo("01/02/2024", "29/02/2024"),
         {fw::Decimal::Parse("7"), fw::Decimal::Parse("1003")}},
        {"dois meses",
         Periodo("01/01/2024", "29/02/2024"),
         {fw::Decimal::Parse("1817.35"), fw::Decimal::Parse("1543.35")}},
    };
    fw::teste::PastaTemporaria pasta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The dataset belongs to the shared instance and is refilled by the next case, so the
        // three exports are checked before the loop goes on.
        auto& cds = Gerar(c.parametros).Componente<fw::TnClientDataSet>("nClientDataSet");
        EXPECT_EQ(TotaisDaGrade(cds), c.esperado);
        EXPECT_EQ(AnaliticasDoCSV(fw::web::ResultadoCSV(cds)), c.esperado);
        // The case's position in the array names its file. This works because c is a reference
        // into casos; a copy would have an unrelated address.
        const auto xlsx =
            pasta.Criar(fmt::format("{}.xlsx", &c - casos), fw::web::ResultadoXLSX(cds, "Saldos"));
        EXPECT_EQ(AnaliticasDoXLSX(fw::teste::CelulasXLSX(xlsx)), c.esperado);
    }
}

TEST_F(GerarSaldoCtbIndividualTest, FiliaisComLinhaDaFilialZeroESinteticaDeFiliais) {
    SaldosBasicos();
    // Row 0 of account 10 adds two establishments with values, 700 + 500 = 1200, and is marked as
    // their total. Account 21 has values in establishment 1 only, so its row 0 is not marked. Its
    // all-zero row for establishment 2 is still listed with pListarContasMovimentoZero off, but
    // carries SEMSALDOMOV.
    auto& p = Gerar(
        Periodo("01/03/2024", "31/03/2024",
                {{"pContaCtb", "10;21"}, {"pRelacionarEstab", "1"}, {"pListarContasMovimentoZero", "0"}}));
    EXPECT_EQ(Linhas(p, true), (Textos{"10/0/31/03/2024: 1200,00 87,00 10,00 77,00 1277,00 [0 1]",
                                       "10/1/31/03/2024: 700,00 80,00 10,00 70,00 770,00 [0 0]",
                                       "10/2/31/03/2024: 500,00 7,00 0,00 7,00 507,00 [0 0]",
                                       "21/0/31/03/2024: 300,00 0,00 0,00 0,00 300,00 [0 0]",
                                       "21/1/31/03/2024: 300,00 0,00 0,00 0,00 300,00 [0 0]",
                                       "21/2/31/03/2024: 0,00 0,00 0,00 0,00 0,00 [1 0]"}));
    // The establishment filter narrows both the rows and the sums.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024",
                                   {{"pContaCtb", "10"}, {"pRelacionarEstab", "1"}, {"pCodigoEstab", "2"}}))),
              (Textos{"10/0/31/03/2024: 500,00 7,00 0,00 7,00 507,00",
                      "10/2/31/03/2024: 500,00 7,00 0,00 7,00 507,00"}));
}

// The grid shows balances with D/C instead of a sign, the account's kind by its caption, and not the run's
// working columns; the establishment only when the balances are split by it.
TEST_F(GerarSaldoCtbIndividualTest, GradeComNaturezaTipoPorLegendaESemColunasDeTrabalho) {
    SaldosBasicos();
    // Both runs use the same instance, first without and then with the split, so the second also
    // proves that a column hidden by one run is shown again by the next.
    for (const bool porEstab : {false, true}) {
        SCOPED_TRACE(porEstab);
        auto& p = Gerar(Periodo("01/03/2024", "31/03/2024",
                                {{"pContaCtb", "10"}, {"pRelacionarEstab", porEstab ? "1" : "0"}}));
        auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet");
        // The first section of the format is for positive values and the second for negative ones,
        // so the letter takes the place of the sign.
        for (const char* nome : {"SALDOANTERIOR", "MOVIMENTO", "SALDOATUAL"})
            EXPECT_EQ(cds.FieldByName(nome).DisplayFormat(), "#,##0.00D;#,##0.00C") << nome;
        for (const char* nome : {"SEMSALDOMOV", "SINTFILIAL", "TIPOCONTACALC"})
            EXPECT_FALSE(cds.FieldByName(nome).Visible()) << nome;
        EXPECT_EQ(cds.FieldByName("CODIGOESTAB").Visible(), porEstab);
        cds.First();
        EXPECT_EQ(cds.FieldByName("SALDOATUAL").DisplayText(), "1.277,00D");
    }
    // The declaration is available without a run. The instance has a tag of its own and is used
    // only to read how the result's fields are declared.
    const auto& campos = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoCtbIndividual, nullptr, "Tipo")
                             .Declaracao()
                             .resultados.front()
                             .campos;
    const auto tipo =
        std::find_if(campos.begin(), campos.end(), [](const auto& c) { return c.nome == "TIPOCONTA"; });
    // Stops the test before the iterator is dereferenced if the field is not declared.
    ASSERT_NE(tipo, campos.end());
    const auto lista = fw::GetDefinicao(tipo->dicionario).Valores();
    EXPECT_EQ(lista,
              (std::vector<std::pair<std::string, std::string>>{{"Sintética", "1"}, {"Analítica", "2"}}));
}

TEST_F(GerarSaldoCtbIndividualTest, AgrupamentoMensalEDiario) {
    SaldosBasicos();
    // The February row is dated 01/02 but covers only the days from the 15th. Account 11's 400 of
    // 10/02 is therefore already in its previous balance, and title 3 starts at 1300 + 400 = 1700.
    // Each month starts from the balance the month before ended with, 1600 here.
    EXPECT_EQ(
        Linhas(Gerar(Periodo("15/02/2024", "31/03/2024", {{"pContaCtb", "3"}, {"pTipoAgruparData", "2"}}))),
        (Textos{"3/0/01/02/2024: 1700,00 0,00 100,00 -100,00 1600,00",
                "3/0/01/03/2024: 1600,00 87,00 50,00 37,00 1637,00",
                "10/0/01/02/2024: 1300,00 0,00 100,00 -100,00 1200,00",
                "10/0/01/03/2024: 1200,00 87,00 10,00 77,00 1277,00",
                "11/0/01/02/2024: 400,00 0,00 0,00 0,00 400,00",
                "11/0/01/03/2024: 400,00 0,00 40,00 -40,00 360,00"}));
    // Daily over three days, the calculated account on every day.
    auto& p = Gerar(Periodo("19/03/2024", "21/03/2024", {{"pTipoAgruparData", "1"}}));
    Textos escolhidas;
    for (const auto& l : Linhas(p))
        if (l.starts_with("10/") || l.starts_with("50/")) escolhidas.push_back(l);
    // Days without movement have rows too, carrying the balance forward. Account 50 starts at 1250
    // - 360 = 890, and the movement of 20/03 on account 10 takes it to 910.
    EXPECT_EQ(escolhidas, (Textos{"10/0/19/03/2024: 1250,00 0,00 0,00 0,00 1250,00",
                                  "10/0/20/03/2024: 1250,00 30,00 10,00 20,00 1270,00",
                                  "10/0/21/03/2024: 1270,00 0,00 0,00 0,00 1270,00",
                                  "50/0/19/03/2024: 890,00 0,00 0,00 0,00 890,00",
                                  "50/0/20/03/2024: 890,00 30,00 10,00 20,00 910,00",
                                  "50/0/21/03/2024: 910,00 0,00 0,00 0,00 910,00"}));
}

TEST_F(GerarSaldoCtbIndividualTest, FiltroDeOrigemDeixaOsEncerramentosDeFora) {
    SaldosBasicos();
    // A closing (ZZ) and an ordinary entry on 31/03, with the stored balances that follow from them.
    Lancamento(1, 1, {2024, 3, 31}, 31, 21, "1030", "ZZ");
    Lancamento(2, 1, {2024, 3, 31}, 10, 31, "5", "CB");
    // The days repeat the two entries by hand: account 31 is debited 1030 by the closing and
    // credited 5 by the ordinary entry.
    Diario(1, 31, {2024, 3, 31}, "1030", "5");
    Diario(1, 21, {2024, 3, 31}, "0", "1030");
    Diario(1, 10, {2024, 3, 31}, "5", "0");
    // March was already closed by SaldosBasicos, so it is summed again to take in the days just
    // added.
    FecharMes({2024, 3, 1});
    const Parametros contas{{"pContaCtb", "10;21;31"}, {"pTotalizarSintetica", "0"}};
    auto semFiltro = contas;
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", semFiltro))),
              (Textos{"10/0/31/03/2024: 1200,00 92,00 10,00 82,00 1282,00",
                      "21/0/31/03/2024: 300,00 0,00 1030,00 1030,00 1330,00",
                      "31/0/31/03/2024: 1000,00 1030,00 35,00 -995,00 5,00"}));
    auto comFiltro = contas;
    // pConsiderarFiltroLctoCtb must stay the last element, because the test later switches it off
    // through back().
    comFiltro.insert(comFiltro.end(), {{"pFiltroOrigemLcto", "ZZ"}, {"pConsiderarFiltroLctoCtb", "1"}});
    // The listed origin is left out, not selected: the closing's 1030 disappears from accounts 21
    // and 31, while the entry of origin CB stays, so account 31 keeps the credit 30 + 5 = 35.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", comFiltro))),
              (Textos{"10/0/31/03/2024: 1200,00 92,00 10,00 82,00 1282,00",
                      "21/0/31/03/2024: 300,00 0,00 0,00 0,00 300,00",
                      "31/0/31/03/2024: 1000,00 0,00 35,00 35,00 1035,00"}));
    // The filter is ignored unless the caller asks for it.
    comFiltro.back().second = "0";
    // Row 1 is account 21, the one the closing credits, and it shows the full 1030 again.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", comFiltro)))[1],
              "21/0/31/03/2024: 300,00 0,00 1030,00 1030,00 1330,00");
}

TEST_F(GerarSaldoCtbIndividualTest, FiltroDeHistoricoLeSaldosPorHistoricoELancamentos) {
    // No ordinary balance is written in this test, so the expected amounts can come only from the
    // balances by history and from the entries. The 1000 of history 6 must not be counted.
    Executar(
        "INSERT INTO SALDOCTBMENSALHIST (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "CODIGOHISTCTB, VALORDEB, VALORCRED) VALUES (1, 1, 10, :pData, 'LN', 5, 100, 0), "
        "(1, 1, 10, :pData, 'LN', 6, 1000, 0)",
        {Data{2024, 1, 1}});
    Lancamento(1, 1, {2024, 3, 5}, 10, 31, "25", "CB", 5);
    Lancamento(2, 1, {2024, 3, 6}, 10, 31, "999", "CB", 6);
    const Parametros filtro{{"pContaCtb", "10;31"}, {"pCodigoHistCtb", "5"}, {"pTotalizarSintetica", "0"}};
    // The previous balance is January's stored 100 of history 5, and the movement is the entry of
    // 25. The entry of 999 belongs to history 6 and stays out.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", filtro))),
              (Textos{"10/0/31/03/2024: 100,00 25,00 0,00 25,00 125,00",
                      "31/0/31/03/2024: 0,00 0,00 25,00 25,00 25,00"}));
    // The entry of 05/03 now lies before the period and moves into the previous balance: 100 + 25
    // = 125.
    EXPECT_EQ(Linhas(Gerar(Periodo("15/03/2024", "31/03/2024", filtro))),
              (Textos{"10/0/31/03/2024: 125,00 0,00 0,00 0,00 125,00",
                      "31/0/31/03/2024: 25,00 0,00 0,00 0,00 25,00"}));
}

// Per-history balances a bulk write left behind (the company marked) are rebuilt from the entries before the
// history filter reads them; the mark goes with the rebuild.
TEST_F(GerarSaldoCtbIndividualTest, FiltroDeHistoricoRefazOsSaldosPorHistoricoDefasados) {
    // The stored 999 matches none of the entries below, so a run that trusted the table would show
    // it in the previous balance.
    Executar(
        "INSERT INTO SALDOCTBMENSALHIST (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "CODIGOHISTCTB, VALORDEB, VALORCRED) VALUES (1, 1, 10, :pData, 'LN', 5, 999, 0)",
        {Data{2024, 1, 1}});
    Lancamento(1, 1, {2024, 1, 10}, 10, 31, "60", "CB", 5);
    Lancamento(2, 1, {2024, 2, 11}, 10, 31, "40", "CB", 5);
    Lancamento(3, 1, {2024, 2, 12}, 10, 31, "7", "CB", 6);
    Lancamento(4, 1, {2024, 3, 5}, 10, 31, "25", "CB", 5);
    Executar("INSERT INTO SALDOCTBHISTDEFASADO (CODIGOEMPRESA) VALUES (1)");
    const Parametros filtro{{"pContaCtb", "10"}, {"pCodigoHistCtb", "5"}, {"pTotalizarSintetica", "0"}};
    // After the rebuild the previous balance is 60 of January plus 40 of February, both of history
    // 5. The 7 of history 6 is not part of it.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", filtro))),
              Textos{"10/0/31/03/2024: 100,00 25,00 0,00 25,00 125,00"});
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM SALDOCTBHISTDEFASADO")->Valor(0, 0).AsInt64(), 0);
    // The rebuild covers the whole company, not only the account and history asked for. Each month
    // and history has one row for account 10 and one for 31: January 2, February 4 for its two
    // histories, March 2.
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM SALDOCTBMENSALHIST")->Valor(0, 0).AsInt64(), 8);
}

TEST_F(GerarSaldoCtbIndividualTest, CotasIgnorarSaldoAnteriorESinteticasSemAnaliticas) {
    SaldosBasicos();
    // The percentage applies to the balances and the movement but not to the debit and credit
    // columns: half of 1200 is 600, half of 77 is 38.50, and together they make 638.50.
    EXPECT_EQ(
        Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", {{"pContaCtb", "10"}, {"pPercentualCotas", "50"}}))),
        Textos{"10/0/31/03/2024: 600,00 87,00 10,00 38,50 638,50"});
    // The previous balance is still shown, but the current balance leaves it out and equals the
    // movement, 77.
    EXPECT_EQ(
        Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", {{"pContaCtb", "10"}, {"pIgnorarSaldoAnt", "1"}}))),
        Textos{"10/0/31/03/2024: 1200,00 87,00 10,00 77,00 77,00"});
    // Reduces each row to its account number, the text before the first slash, since only the
    // presence of the accounts is compared.
    const auto contas = [&](const char* listar) {
        Textos r;
        for (const auto& l :
             Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", {{"pListarSinteticasSemAnaliticas", listar}}))))
            r.push_back(l.substr(0, l.find('/')));
        return r;
    };
    EXPECT_EQ(contas("1"), (Textos{"1", "2", "3", "10", "11", "20", "21", "30", "31", "40", "50"}));
    // Only account 40 drops out, the one title without analytic accounts below it.
    EXPECT_EQ(contas("0"), (Textos{"1", "2", "3", "10", "11", "20", "21", "30", "31", "50"}));
}

TEST_F(GerarSaldoCtbIndividualTest, MoedaEstrangeiraComESemImplantacaoNaMoeda) {
    // Reais per unit of currency 2.
    Cotacao(2, {2023, 12, 1}, "4");
    Cotacao(2, {2024, 1, 10}, "5");
    Cotacao(2, {2024, 3, 1}, "2");
    // These days are written without a monthly row, and each is converted at the latest rate up to
    // its own date: 30/12 at 4, 10/01 at 5 and 05/03 at 2.
    Diario(1, 10, {2023, 12, 30}, "400", "0");
    Diario(1, 10, {2024, 1, 10}, "100", "0");
    Diario(1, 10, {2024, 3, 5}, "50", "0");
    // The opening balance is a debit dated 31/12/2023 on account 10. Currency 0 stands for the
    // national one.
    const auto implantar = [&](int moeda, const char* valor) {
        Executar(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, :pMoeda, 'LN', 10, :pData, 1, :pValor)",
            {moeda, Data{2023, 12, 31}, fw::Decimal::Parse(valor)});
    };
    // The tag stays the same across the three runs, so values kept from an earlier one would show
    // up. The text joins the first row with the two warning flags, so one comparison checks them
    // all.
    const auto gerar = [&](std::string_view tag) {
        auto& p =
            Gerar(Periodo("01/02/2024", "31/03/2024", {{"pContaCtb", "10"}, {"pCodigoMoeda", "2"}}), tag);
        return Linhas(p).at(0) + " impl " + p.Param("pImplSaldoMoedaInvalida").GetAsString() + " cot " +
               p.Param("pUsouValorCotacaoInvalida").GetAsString();
    };
    // Typed in the currency: 500, plus 100 reais of 10/01 at 5; the day before the opening is out.
    implantar(2, "500");
    // 500 + 100 / 5 = 520, and the movement is 50 / 2 = 25.
    EXPECT_EQ(gerar("Moeda"), "10/0/31/03/2024: 520,00 25,00 0,00 25,00 545,00 impl 0 cot 0");
    // Nothing of that run stays: without an opening balance every stored day counts (400 at 4).
    Executar("DELETE FROM IMPLSALDOCTB");
    // 400 / 4 + 100 / 5 = 120.
    EXPECT_EQ(gerar("Moeda"), "10/0/31/03/2024: 120,00 25,00 0,00 25,00 145,00 impl 0 cot 0");
    // Only a national opening balance: 800 at the rate of the opening date (4), reported.
    implantar(0, "800");
    // 800 / 4 + 100 / 5 = 220. The 400 of 30/12 is again left out, being before the opening date.
    EXPECT_EQ(gerar("Moeda"), "10/0/31/03/2024: 220,00 25,00 0,00 25,00 245,00 impl 1 cot 0");
    // This tag is used by this test alone, so its instance is removed here.
    fw::DestruirDM(kClasseGerarSaldoCtbIndividual, "Moeda");
}

TEST_F(GerarSaldoCtbIndividualTest, DiaSemCotacaoNaMoedaValeZeroEAvisa) {
    Cotacao(2, {2024, 3, 1}, "2");
    // Two days before the first rate, one with a debit and a credit, then days at the rate.
    Diario(1, 10, {2024, 1, 10}, "100", "40");
    Diario(1, 10, {2024, 1, 20}, "60", "0");
    Diario(1, 10, {2024, 3, 5}, "50", "0");
    Diario(1, 10, {2024, 3, 8}, "0", "10");
    auto& p = Gerar(Periodo("01/02/2024", "31/03/2024", {{"pContaCtb", "10"}, {"pCodigoMoeda", "2"}}));
    // Both January days count as zero, so the previous balance is 0, and March gives 50 / 2 = 25
    // and 10 / 2 = 5. The flag is raised even though the days without a rate lie before the
    // period.
    EXPECT_EQ(Linhas(p).at(0) + " cot " + p.Param("pUsouValorCotacaoInvalida").GetAsString(),
              "10/0/31/03/2024: 0,00 25,00 5,00 20,00 20,00 cot 1");
}

TEST_F(GerarSaldoCtbIndividualTest, MoedaFuncionalEConversaoParaReais) {
    // From this date currency 3 is the establishment's functional currency, with stored balances
    // of its own in the two tables filled below.
    Executar("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) "
             "VALUES (1, 1, :pData, 3)",
             {Data{2024, 1, 1}});
    Executar(
        "INSERT INTO SALDOCTBMOEDAMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "CODIGOMOEDA, VALORDEB, VALORCRED) VALUES (1, 1, 10, :pData, 'LN', 3, 70, 0)",
        {Data{2024, 1, 1}});
    Executar("INSERT INTO SALDOCTBMOEDA (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
             "CODIGOMOEDA, VALORDEB, VALORCRED) VALUES (1, 1, 10, :pData, 'LN', 3, 9, 2)",
             {Data{2024, 3, 5}});
    Cotacao(3, {2024, 3, 31}, "5");
    // The stored amounts are taken as they are: 70 from January's monthly row, then 9 and 2 from
    // the day in March. The rate of 5 is not applied.
    EXPECT_EQ(
        Linhas(Gerar(Periodo("01/03/2024", "31/03/2024", {{"pContaCtb", "10"}, {"pCodigoMoeda", "3"}}))),
        Textos{"10/0/31/03/2024: 70,00 9,00 2,00 7,00 77,00"});
    // Now every column is multiplied by the rate of 31/03, the previous balance included: 70 x 5 =
    // 350 and 77 x 5 = 385. No account filter is given, so the titles are listed too.
    auto& p = Gerar(
        Periodo("01/03/2024", "31/03/2024", {{"pCodigoMoeda", "3"}, {"pGerarMoedaFuncionalEmReais", "1"}}));
    const auto linhas = Linhas(p);
    // Rows come in account order 1, 2, 3, 10, so index 2 is title 3 and index 3 is account 10.
    EXPECT_EQ(linhas.at(2), "3/0/31/03/2024: 350,00 45,00 10,00 35,00 385,00");
    EXPECT_EQ(linhas.at(3), "10/0/31/03/2024: 350,00 45,00 10,00 35,00 385,00");
}

TEST_F(GerarSaldoCtbIndividualTest, ContratoDoMotorPeloNome) {
    SaldosBasicos();
    auto& p =
        fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoCtbIndividual, nullptr, "ConsultaSaldoCtb");
    EXPECT_NE(dynamic_cast<TVornDPGerarSaldoCtbIndividual*>(&p), nullptr);
    // The same tag gives the same instance.
    EXPECT_EQ(&fw::CriarDM(kClasseGerarSaldoCtbIndividual, nullptr, "ConsultaSaldoCtb"), &p);
    // The language survives LimparParamsINI while the other parameters checked here have their
    // defaults. A caller that reuses an instance has to reset it itself, as done a few lines
    // below.
    p.Param("pCodigoIdioma").SetValue("2");
    p.LimparParamsINI();
    EXPECT_EQ(p.Param("pConsiderarFiltroLctoCtb").GetAsString(), "0");
    EXPECT_EQ(p.Param("pTotalizarSintetica").GetAsString(), "1");
    EXPECT_EQ(p.Param("pCodigoIdioma").GetAsString(), "2");
    p.Param("pCodigoIdioma").SetValue("");

    // No company, a missing date or a start after the end: an empty result, no message.
    for (const auto& parametros :
         {Parametros{{"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}},
          Parametros{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}},
          Parametros{
              {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/04/2024"}, {"pDataFinal", "31/03/2024"}}}) {
        // Clearing before each case makes the omitted parameter really absent, instead of left
        // over from the case before.
        p.LimparParamsINI();
        p.AplicarTextos(parametros);
        p.Executar();
        EXPECT_TRUE(p.Componente<fw::TnClientDataSet>("nClientDataSet").IsEmpty());
        EXPECT_FALSE(p.ControleMensagem().TemErro());
    }

    // A filter of one run does not narrow the next run of the same instance.
    p.LimparParamsINI();
    p.AplicarTextos(Periodo("01/03/2024", "31/03/2024", {{"pContaCtb", "10"}}));
    p.Executar();
    EXPECT_EQ(Linhas(p).size(), 1U);
    // Only the account filter is emptied. Company and dates remain from the previous run, so the
    // second run must list all eleven accounts.
    p.Param("pContaCtb").SetValue("");
    p.Executar();
    EXPECT_EQ(Linhas(p).size(), 11U);

    auto& cds = p.Componente<fw::TnClientDataSet>("nClientDataSet");
    EXPECT_EQ(cds.IndexFieldNames(), "CONTACTB;CODIGOESTAB;DATASALDO");
    // Callers may put the result in an order of their own and search it by account, so the dataset
    // must accept a new index after the run.
    cds.SetIndexFieldNames("CONTACTB");
    // Stops the test if the account is not found, since the next line reads the current record.
    ASSERT_TRUE(cds.Locate("CONTACTB", {fw::Variant(21)}));
    EXPECT_EQ(cds.FieldByName("SALDOATUAL").AsDecimal(), fw::Decimal(300));
    auto* motor = dynamic_cast<TVornDPGerarSaldoCtbIndividual*>(&p);
    ASSERT_NE(motor, nullptr);
    EXPECT_TRUE(motor->ExisteMovimento());
    // After the instance is destroyed, the same name and tag must still give a usable one. That
    // one is destroyed as well, so nothing stays registered under this tag.
    fw::DestruirDM(kClasseGerarSaldoCtbIndividual, "ConsultaSaldoCtb");
    EXPECT_NE(&fw::CriarDM(kClasseGerarSaldoCtbIndividual, nullptr, "ConsultaSaldoCtb"), nullptr);
    fw::DestruirDM(kClasseGerarSaldoCtbIndividual, "ConsultaSaldoCtb");
}

// The rule for each case: a run with pSomenteLinhasComValor returns exactly the rows of the full
// run that have some amount other than zero, in the same order and with the same marks.
TEST_F(GerarSaldoCtbIndividualTest, SomenteLinhasComValorDaAsMesmasLinhasNaoZeradas) {
    SaldosBasicos();
    // A debit and a credit that cancel out: the row has no movement but still has values.
    Diario(2, 21, {2024, 3, 12}, "15", "15");
    FecharMes({2024, 3, 1});
    const auto naoZeradas = [](const Textos& linhas) {
        Textos r;
        // The text looked for ends with " [", so the rows must have been built with their marks.
        // Starting at ": " ties the match to the first amount.
        for (const auto& l : linhas)
            if (l.find(": 0,00 0,00 0,00 0,00 0,00 [") == std::string::npos) r.push_back(l);
        return r;
    };
    // Says how many rows of the full run are expected to be all zero, so that a case cannot pass
    // merely because there was nothing to leave out.
    enum class Zeradas { Nenhuma, Algumas, Todas };
    const struct {
        Parametros parametros;
        Zeradas zeradas;
    } casos[] = {
        {Periodo("01/03/2024", "31/03/2024"), Zeradas::Algumas},
        {Periodo("01/03/2024", "31/03/2024",
                 {{"pRelacionarEstab", "1"}, {"pListarContasMovimentoZero", "0"}}),
         Zeradas::Algumas},
        {Periodo("01/01/2024", "31/03/2024", {{"pTipoAgruparData", "2"}, {"pRelacionarEstab", "1"}}),
         Zeradas::Algumas},
        {Periodo("01/01/2024", "30/04/2024",
                 {{"pTipoAgruparData", "2"}, {"pListarContasMovimentoZero", "0"}}),
         Zeradas::Algumas},
        {Periodo("09/03/2024", "21/03/2024", {{"pTipoAgruparData", "1"}, {"pRelacionarEstab", "1"}}),
         Zeradas::Algumas},
        {Periodo("15/03/2024", "31/03/2024", {{"pContaCtb", "3"}, {"pTotalizarSintetica", "0"}}),
         Zeradas::Nenhuma},
        {Periodo("01/03/2024", "31/03/2024", {{"pListarSinteticasSemAnaliticas", "0"}}), Zeradas::Nenhuma},
        {Periodo("01/01/2023", "31/12/2023", {{"pTipoAgruparData", "2"}, {"pRelacionarEstab", "1"}}),
         Zeradas::Todas},
    };
    for (const auto& [parametros, zeradas] : casos) {
        std::string descricao;
        for (const auto& [alias, valor] : parametros)
            descricao += alias + "=" + valor + " ";
        // The rows are copied to text before the second run, which refills the dataset of the same
        // instance.
        const auto todas = Linhas(Gerar(parametros), true);
        auto comValor = parametros;
        comValor.emplace_back("pSomenteLinhasComValor", "1");
        const auto somente = Linhas(Gerar(comValor), true);
        EXPECT_EQ(somente, naoZeradas(todas)) << descricao;
        EXPECT_FALSE(todas.empty()) << descricao;
        // For Algumas the expected size is the size found, so the comparison below says nothing in
        // that case; the strict less-than check after it does the work.
        const auto esperado = zeradas == Zeradas::Nenhuma ? todas.size()
                              : zeradas == Zeradas::Todas ? 0U
                                                          : somente.size();
        EXPECT_EQ(somente.size(), esperado) << descricao;
        if (zeradas == Zeradas::Algumas) {
            EXPECT_LT(somente.size(), todas.size()) << descricao;
        }
    }
    // Titles totalled over the accounts with values, the calculated account from its components; the title
    // without analytic accounts has no row.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/01/2023", "31/03/2024", {{"pSomenteLinhasComValor", "1"}}))),
              (Textos{"1/0/31/03/2024: 0,00 1987,00 350,00 1637,00 1637,00",
                      "2/0/31/03/2024: 0,00 1987,00 350,00 1637,00 1637,00",
                      "3/0/31/03/2024: 0,00 1987,00 350,00 1637,00 1637,00",
                      "10/0/31/03/2024: 0,00 1587,00 310,00 1277,00 1277,00",
                      "11/0/31/03/2024: 0,00 400,00 40,00 360,00 360,00",
                      "20/0/31/03/2024: 0,00 15,00 315,00 300,00 300,00",
                      "21/0/31/03/2024: 0,00 15,00 315,00 300,00 300,00",
                      "30/0/31/03/2024: 0,00 0,00 1030,00 1030,00 1030,00",
                      "31/0/31/03/2024: 0,00 0,00 1030,00 1030,00 1030,00",
                      "50/0/31/03/2024: 0,00 1187,00 270,00 917,00 917,00"}));
}

TEST_F(GerarSaldoCtbIndividualTest, PeriodoQueAtravessaAAdocaoDoIFRS) {
    SaldosBasicos();
    // The adoption date splits the balances in time: a period may start on it but may not begin
    // before it and end after it.
    Executar("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, :pData)", {Data{2024, 3, 2}});
    // Adopted on the first day: fine; on the second: refused, unless the caller skips the check.
    EXPECT_EQ(Linhas(Gerar(Periodo("02/03/2024", "31/03/2024", {{"pContaCtb", "21"}}))).size(), 1U);
    // The exception is caught by hand because its text is checked too: it must name the adoption
    // date.
    try {
        Gerar(Periodo("01/03/2024", "31/03/2024", {{"pContaCtb", "21"}}));
        ADD_FAILURE() << "o período atravessa a adoção do IFRS";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("adoção do IFRS(02/03/2024)"), std::string::npos) << e.what();
    }
    // With the check switched off, the period that was refused above gives its one row.
    EXPECT_EQ(Linhas(Gerar(Periodo("01/03/2024", "31/03/2024",
                                   {{"pContaCtb", "21"}, {"pValidarPeriodoIFRS", "0"}})))
                  .size(),
              1U);
}

TEST_F(GerarSaldoCtbIndividualTest, ObjetosEntreguesComoObjetosTipados) {
    SaldosBasicos();
    auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoCtbIndividual, nullptr, "Tipados");
    p.LimparParamsINI();
    p.AplicarTextos(
        Periodo("01/03/2024", "31/03/2024", {{"pContaCtb", "21"}, {"pListarContasMovimentoZero", "0"}}));
    std::vector<std::pair<int, int>> passos;
    // The callback receives the step and the number of steps; returning false lets the run go on
    // and true stops it. It writes to the local passos, which lives until the instance is
    // destroyed at the end of the test.
    p.SetObjeto(kObjReferReport, std::make_shared<TnReferReport>([&](int i, int n) {
                    passos.emplace_back(i, n);
                    return false;
                }));
    // Only debits and credits decide: account 21 has a previous balance but no movement.
    p.SetObjeto(kObjCamposAvaliaMovimentoZero, std::make_shared<TnCamposAvaliaMovimentoZero>(
                                                   TnCamposAvaliaMovimentoZero{"DEBITO", "CREDITO"}));
    p.Executar();
    EXPECT_EQ(Linhas(p, true), Textos{"21/0/31/03/2024: 300,00 0,00 0,00 0,00 300,00 [1 0]"});
    // This run reports its first three steps out of a total of eight.
    EXPECT_EQ(passos, (std::vector<std::pair<int, int>>{{1, 8}, {2, 8}, {3, 8}}));
    // The field list served that run only: the default fields count the previous balance.
    p.Executar();
    // By default the previous balance of 300 counts as a value, so the row is no longer marked.
    EXPECT_EQ(Linhas(p, true), Textos{"21/0/31/03/2024: 300,00 0,00 0,00 0,00 300,00 [0 0]"});

    // A report whose user stops the run ends it.
    p.SetObjeto(kObjReferReport, std::make_shared<TnReferReport>([](int, int) { return true; }));
    // The stop may or may not reach the caller as an exception; both are accepted. What counts is
    // the empty result, which also shows that the row of the run before did not stay.
    try {
        p.Executar();
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(p.Componente<fw::TnClientDataSet>("nClientDataSet").IsEmpty());
    // Removes the instance together with the objects handed to it, so no later test meets the
    // callback that stops the run.
    fw::DestruirDM(kClasseGerarSaldoCtbIndividual, "Tipados");
}

} // namespace
} // namespace vorn
