// The managerial balance generator on a small company with hand-computed answers, created by class name and
// driven by alias as its callers do. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Company 1, establishments 1 and 2. Chart (group 1 debit, group 2 credit; masks 9.99.99):
//   1 "1" S Ativo, 10 "1.01" A Caixa, 11 "1.02" A Bancos, 2 "2" S Passivo, 20 "2.01" A Fornecedores.
// Cost centres (group 1 debit; mask 9.99.999): 100 "1" S Administrativo, 101 "1.01" A Financeiro,
//   102 "1.02" A Comercial.
// Managerial lines (entry: date, establishment, type, origin: centre/account debit or credit):
//   1: 10/02/2024 e1 LN 01: 101/10 D100, 101/20 C60, 102/20 C40
//   2: 15/02/2024 e2 LS 01: 102/10 D50, 102/20 C50
//   3: 20/02/2024 e1 LF 01: 101/10 D30, 101/20 C30
//   4: 30/03/2024 e1 LN 01: 101/10 D25, 101/20 C25
//   5: 31/03/2024 e2 LN ZZ: 102/10 D15, 102/20 C15
//   6: 01/04/2024 e1 LS 01: 102/20 D5, 102/10 C5
//   7: 01/04/2024 e1 LF 01: 101/10 D1000, 101/20 C1000
// Managerial closings: 29/02/2024 e1 101/20 D60; 31/03/2024 e1 101/10 C40.
// Managerial opening balances (accounting opening rows dated 31/12/2023, LN, nature 1): e1 102/10 70;
//   e2 101/11 200 (the only data of that pair); e1 102/20 999 without an accounting opening row.
// Period 30/03/2024 to 01/04/2024 (three days over two months), corporate balance (LN and LS).
//
// Previous balances (debit, credit): 101/10 e1 100/0; 101/20 e1 60/60; 102/20 e1 0/40, e2 0/50;
//   102/10 e1 70/0, e2 50/0; 101/11 e2 200/0.
// Period: 101/10 e1 30/03 D25, 31/03 C40; 101/20 e1 30/03 C25; 102/20 e2 31/03 C15, e1 01/04 D5;
//   102/10 e2 31/03 D15, e1 01/04 C5.

#include "company_chart/VornDPGerarSaldoGerIndividual_U.h"
#include "entries/managerial_balances/VornDPConsultaBalanceteMovimento_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Textos = std::vector<std::string>;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// The generator is reached through this name, here with the tag "Teste", both in Gerar and where a
// test fetches the module again after a failed run. The two must use the same name and tag to
// speak of the same module.
constexpr const char* kClasseGerarSaldoGer = "TVornDPGerarSaldoGerIndividual";

// Holds one small company and the helpers that write and read it. GoogleTest builds a new fixture
// object for each TEST_F, so the rows of SetUp are written afresh and a test may change them, as
// the one that spoils the classification of account 11 does. The expected figures of every test
// rest on these rows: adding or changing an entry here means working all of them out again.
class GerarSaldoGerIndividualTest : public ::testing::Test {
protected:
    // Writes the company, establishments, masks, chart and cost centres first, then the movements
    // that use their codes. Dates are chosen around the default period of Gerar: February feeds
    // the previous balance, 30/03 to 01/04 feeds the period.
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        for (int estab : {1, 2})
            Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :pEstab)", {estab});
        // The group natures decide the sign of a balance in layout 2: group 2 is -1, so account 20
        // with 90 of credit shows as 90, not -90. The masks have two digits at the third level,
        // the same width as the suffix of a leaf such as 1.01.01.
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, MASCGRUPO2) "
            "VALUES (1, 1, -1, '9.99.99', '9.99.99')");
        // The one cost-centre group is of debit nature, so in layout 1 every leaf is debit minus
        // credit and 102/20 shows -90. Its mask has three digits at the third level, like the leaf
        // suffix in 1.01.001.
        Executar("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, "
                 "'9.99.999')");
        // Type 1 is a title account, which takes no entries here, and type 2 an analytic one.
        // Ativo and Passivo get their figures only as sums of the accounts whose classification
        // starts with theirs.
        for (const auto& [conta, classif, tipo, descr] :
             std::vector<std::tuple<int, const char*, int, const char*>>{{1, "1", 1, "Ativo"},
                                                                         {10, "1.01", 2, "Caixa"},
                                                                         {11, "1.02", 2, "Bancos"},
                                                                         {2, "2", 1, "Passivo"},
                                                                         {20, "2.01", 2, "Fornecedores"}})
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                     "TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, :pTipo, :pDescr, 'LN')",
                     {conta, classif, tipo, descr});
        // The tuple has the classification before the type, but the statement names :pTipo before
        // :pClassif, so the list of values swaps them. The values must follow the order of the
        // placeholders.
        for (const auto& [centro, classif, tipo, descr] :
             std::vector<std::tuple<int, const char*, int, const char*>>{{100, "1", 1, "Administrativo"},
                                                                         {101, "1.01", 2, "Financeiro"},
                                                                         {102, "1.02", 2, "Comercial"}})
            Executar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                     "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :pCentro, :pTipo, :pClassif, :pDescr)",
                     {centro, tipo, classif, descr});

        // One debit of 100 is split on the credit side between centres 101 and 102, so a single
        // accounting entry on accounts 10 and 20 yields three managerial lines.
        Lancamento(1, {2024, 2, 10}, 1, "LN", "01",
                   {{101, 10, 1, "100"}, {101, 20, -1, "60"}, {102, 20, -1, "40"}});
        Lancamento(2, {2024, 2, 15}, 2, "LS", "01", {{102, 10, 1, "50"}, {102, 20, -1, "50"}});
        // LF is outside the corporate balance, so this entry and entry 7 show up just in the
        // fiscal run, as 30 in the previous balance and 1000 in the period.
        Lancamento(3, {2024, 2, 20}, 1, "LF", "01", {{101, 10, 1, "30"}, {101, 20, -1, "30"}});
        Lancamento(4, {2024, 3, 30}, 1, "LN", "01", {{101, 10, 1, "25"}, {101, 20, -1, "25"}});
        Lancamento(5, {2024, 3, 31}, 2, "LN", "ZZ", {{102, 10, 1, "15"}, {102, 20, -1, "15"}});
        Lancamento(6, {2024, 4, 1}, 1, "LS", "01", {{102, 20, 1, "5"}, {102, 10, -1, "5"}});
        Lancamento(7, {2024, 4, 1}, 1, "LF", "01", {{101, 10, 1, "1000"}, {101, 20, -1, "1000"}});
        // Falls before the period and so belongs to the previous balance: 101/20 has 60 of credit
        // from entry 1 and 60 of debit from here, which leaves 0.
        Zeramento({2024, 2, 29}, 1, 101, 20, 1, "60");
        // Falls inside the period and has no counterpart line, so the period's credits exceed its
        // debits by 40 in the managerial totals.
        Zeramento({2024, 3, 31}, 1, 101, 10, -1, "40");
        // The arguments are establishment, account, centre: the account comes before the centre,
        // the reverse of Zeramento and of Linha.
        Implantacao(1, 10, 102, "70", true);
        // No entry touches account 11, so the pair 101/11 appears in the result only if the
        // generator takes pairs from the opening balances too.
        Implantacao(2, 11, 101, "200", true);
        // Has no accounting opening row, so the 999 must stay out of every balance and raise a
        // warning instead. Were it counted, the previous balance of 102/20 would not be 90.
        Implantacao(1, 20, 102, "999", false);
    }

    // Values are given in the order in which the placeholder names first appear in the statement.
    // A name used twice takes one value, as :pMoeda does in Cotacao.
    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // A managerial line of an entry. The nature is 1 for debit and -1 for credit, and the value is
    // positive text that Decimal::Parse turns into an exact amount, so no binary fraction gets
    // into the comparisons.
    struct Linha {
        int centro;
        int conta;
        int natureza;
        const char* valor;
    };

    // An entry whose debit and credit accounts are those of its first debit and credit lines.
    void Lancamento(int chave, Data data, int estab, const char* tipo, const char* origem,
                    const std::vector<Linha>& linhas) {
        // Zero stands for "no account yet", so account codes must not be 0. Once set, the first
        // debit and the first credit account stay, and later lines on other accounts would not
        // reach the accounting row.
        int deb = 0, cred = 0;
        Decimal total;
        for (const auto& l : linhas) {
            // The total adds up the debit lines alone, because the accounting row holds one value
            // for both sides. The credit lines must therefore sum to the same amount: in entry 1,
            // 100 against 60 + 40.
            if (l.natureza == 1) {
                if (deb == 0) deb = l.conta;
                total += Decimal::Parse(l.valor);
            } else if (cred == 0) {
                cred = l.conta;
            }
        }
        // Establishment, type and origin are written on this row only. The managerial lines below
        // share its key CHAVELCTOCTB, which is what ties them to those three when a run filters by
        // them.
        Executar(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, :pChave, :pEstab, "
            ":pData, :pDeb, :pCred, :pValor, :pTipo, :pOrigem)",
            {chave, estab, data, deb, cred, total, tipo, origem});
        for (const auto& l : linhas)
            Executar("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                     "CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES (1, :pChave, :pNatur, :pCentro, :pConta, "
                     ":pData, :pValor)",
                     {chave, l.natureza, l.centro, l.conta, data, Decimal::Parse(l.valor)});
    }

    // The table name is put into the statement text because SQL parameters can stand for values
    // but not for table names. A table passed here needs the same columns as ZERAMENTOGER.
    void Zeramento(Data data, int estab, int centro, int conta, int natureza, const char* valor,
                   const char* tabela = "ZERAMENTOGER") {
        // A closing carries no entry type and no origin. That is why the credit of 40 on 101/10
        // remains in the fiscal and LN runs and when origin 01 is left out.
        Executar(fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
                             "CONTACTB, NATURLCTOGER, VALORZERAGER) VALUES (1, :pEstab, :pData, :pCentro, "
                             ":pConta, :pNatur, :pValor)",
                             tabela),
                 {estab, data, centro, conta, natureza, Decimal::Parse(valor)});
    }

    void Implantacao(int estab, int conta, int centro, const char* valor, bool comContabil) {
        // The date and the nature of an opening balance are written only on the accounting row;
        // the managerial row has the value and the centre. Without the accounting row there is
        // nothing to date or sign the managerial value by.
        if (comContabil)
            Executar("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                     "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, :pEstab, 0, 'LN', :pConta, "
                     "'2023-12-31', 1, :pValor)",
                     {estab, conta, Decimal::Parse(valor)});
        Executar(
            "INSERT INTO IMPLSALDOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "CODIGOCENTROCUSTO, VALORSALDOGER) VALUES (1, :pEstab, 0, 'LN', :pConta, :pCentro, :pValor)",
            {estab, conta, centro, Decimal::Parse(valor)});
    }

    // Registers a rate and, on first use, its currency. The NOT EXISTS lets a test add several
    // rates to one currency without inserting the currency twice.
    void Cotacao(int moeda, Data data, const char* valor) {
        Executar(
            "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) SELECT :pMoeda, 'Moeda', 1 WHERE NOT "
            "EXISTS (SELECT 1 FROM MOEDA WHERE CODIGOMOEDA = :pMoeda)",
            {moeda});
        Executar("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (:pMoeda, :pData, "
                 ":pValor)",
                 {moeda, data, Decimal::Parse(valor)});
    }

    // Runs the generator as a caller does: by name and tag, cleared, parameters as text.
    fw::TnDMPowerParam& Gerar(Parametros extras) {
        // The parameters are cleared before the new ones are applied; in the other order the
        // clearing would undo this run's own values.
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoGer, nullptr, "Teste");
        p.LimparParamsINI();
        Parametros parametros{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "30/03/2024"}, {"pDataFinal", "01/04/2024"}};
        // The extras go after the three defaults, so a test overrides a default by naming it
        // again. This relies on the later text winning: {"pCodigoEmpresa", "0"} has to replace the
        // "1" above.
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        // An error leaves by exception, so the reference is not returned. Tests that need the
        // module after a failure must fetch it again by name and tag.
        p.Executar();
        return p;
    }

    // Gives the module's own dataset, not a copy. Its cursor is shared by all who read it, which
    // is why each reader starts with First(), and its rows are those of the latest run of that
    // module.
    static fw::TnClientDataSet& Resultado(fw::TnDMPowerParam& p) {
        return p.Componente<fw::TnClientDataSet>("nClientDataSet");
    }

    // "F|T|C centre/account/estab/date classif id line: previous debit credit movement current", sorted: F a
    // leaf, T a title total, C an accounting row; an empty code is "-".
    static Textos Linhas(fw::TnDMPowerParam& p) {
        auto& cds = Resultado(p);
        Textos linhas;
        // Two decimals with a decimal comma and no thousands separator, so 1025 reads "1025,00".
        const auto v = [&](const char* campo) {
            return cds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        // An empty code has to stay distinct from a number, since it tells the kinds of rows
        // apart: "100/-" is a centre title of layout 1 and "-/1" an account title of layout 2.
        const auto codigo = [&](const char* campo) {
            const auto& f = cds.FieldByName(campo);
            return f.IsNull() ? std::string("-") : std::to_string(f.AsInt64());
        };
        for (cds.First(); !cds.Eof(); cds.Next()) {
            // A leaf is a pair of centre and account, so both codes are filled. A title total has
            // just the code of its own tree.
            const bool folha =
                !cds.FieldByName("CODIGOCENTROCUSTO").IsNull() && !cds.FieldByName("CONTACTB").IsNull();
            // T and C cannot be told apart from the row itself, as both lack a code. The parameter
            // of the run decides: with pListaContaSemRateio at 1, each row that is not a leaf
            // comes from the accounting engine.
            const bool titulo = !folha && (p.Param("pListaContaSemRateio").GetAsInteger() != 1);
            linhas.push_back(fmt::format(
                "{} {}/{}/{}/{} {} {} {}: {} {} {} {} {}",
                folha    ? "F"
                : titulo ? "T"
                         : "C",
                codigo("CODIGOCENTROCUSTO"), codigo("CONTACTB"), cds.FieldByName("CODIGOESTAB").AsInteger(),
                cds.FieldByName("DATASALDO").AsData().ToString(), cds.FieldByName("CLASSIFCONTA").AsString(),
                cds.FieldByName("ID").AsInteger(), cds.FieldByName("LINHAEMBRANCO").AsInteger(),
                v("SALDOANTERIOR"), v("DEBITO"), v("CREDITO"), v("MOVIMENTO"), v("SALDOATUAL")));
        }
        // The order is that of plain text, and expected lists must be written in it: C before F
        // before T, "-" before digits, and "01/04/2024" before "30/03/2024" since the day comes
        // first. The generator's own row order is therefore not checked by these tests.
        std::ranges::sort(linhas);
        return linhas;
    }

    // Debits and credits of the leaf rows of all establishments.
    static std::pair<Decimal, Decimal> TotaisFolhas(fw::TnDMPowerParam& p) {
        // Adds the rows of establishment 0 over all dates. Titles repeat their leaves and
        // establishments 1 and 2 repeat establishment 0, so including either would count amounts
        // twice.
        auto& cds = Resultado(p);
        Decimal deb, cred;
        for (cds.First(); !cds.Eof(); cds.Next())
            if (!cds.FieldByName("CODIGOCENTROCUSTO").IsNull() && !cds.FieldByName("CONTACTB").IsNull() &&
                cds.FieldByName("CODIGOESTAB").AsInteger() == 0) {
                deb += cds.FieldByName("DEBITO").AsDecimal();
                cred += cds.FieldByName("CREDITO").AsDecimal();
            }
        return {deb, cred};
    }

    // Members are built in this order and destroyed in reverse. The data folder and the session
    // need the database, and the scope and the connection reference need the session, so moving
    // one up would use an object not yet built.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The whole result of the two layouts without grouping: every leaf (opening-only pair included), every
// title with the sums below it, natures of the cost-centre group (layout 1) or of the account group (2).
TEST_F(GerarSaldoGerIndividualTest, LayoutsSemAgrupamento) {
    // A layout and the full list of rows it must give, so a missing row fails the comparison as
    // much as an extra one.
    struct Caso {
        const char* layout;
        Textos esperado;
    };
    // Leaf 102/20 has 40 + 50 of earlier credit, then debit 5 and credit 15. Layout 1 signs it as
    // debit: -90, -10, -100; layout 2 as credit: 90, 10, 100. Title 101 in layout 1 adds its three
    // leaves: 100 + 200 + 0 = 300 before, 40 + 25 = 65 of credit, 260 at the end. A leaf has the
    // ID of the title right above it, and the last number before the colon is 1 for titles and 2
    // for leaves.
    const std::vector<Caso> casos{
        {"1",
         {"F 101/10/0/01/04/2024 1.01.001 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.01.001 2 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 1.01.001 2 2: 0,00 0,00 25,00 -25,00 -25,00",
          "F 102/10/0/01/04/2024 1.02.001 3 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 1.02.001 3 2: -90,00 5,00 15,00 -10,00 -100,00",
          "T 100/-/0/01/04/2024 1 1 1: 330,00 45,00 85,00 -40,00 290,00",
          "T 101/-/0/01/04/2024 1.01 2 1: 300,00 25,00 65,00 -40,00 260,00",
          "T 102/-/0/01/04/2024 1.02 3 1: 30,00 20,00 20,00 0,00 30,00"}},
        {"2",
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00",
          "T -/1/0/01/04/2024 1 1 1: 420,00 40,00 45,00 -5,00 415,00",
          "T -/10/0/01/04/2024 1.01 2 1: 220,00 40,00 45,00 -5,00 215,00",
          "T -/11/0/01/04/2024 1.02 3 1: 200,00 0,00 0,00 0,00 200,00",
          "T -/2/0/01/04/2024 2 4 1: 90,00 5,00 40,00 35,00 125,00",
          "T -/20/0/01/04/2024 2.01 5 1: 90,00 5,00 40,00 35,00 125,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("layout ") + c.layout);
        auto& p = Gerar({{"pTipoMesclarPlano", c.layout}});
        EXPECT_EQ(Linhas(p), c.esperado);
        // The dataset is left without an index here, while the run without apportionment leaves it
        // on CONTACTB.
        EXPECT_EQ(Resultado(p).IndexFieldNames(), "");
        // No currency is asked for, so nothing is converted and neither flag about rates may be
        // raised.
        EXPECT_EQ(p.Param("pUsouValorCotacaoInvalida").GetAsString(), "0");
        EXPECT_EQ(p.Param("pImplSaldoMoedaInvalida").GetAsString(), "0");
    }
}

// Layouts 1 and 2 by no, daily and monthly grouping, with and without establishments: row counts, the
// running balance of one leaf, establishment rows summing to the row of all establishments, and the same
// grand totals in both layouts.
TEST_F(GerarSaldoGerIndividualTest, AgrupamentosEEstabelecimentos) {
    // The buckets are the number of dates each row is repeated for: 1 without grouping, 3 by day
    // and 2 by month, as the period has three days in two months.
    struct Caso {
        const char* agrupar;
        const char* estab;
        std::size_t buckets;
        Textos folha10; // rows of leaf 101/10 in layout 2
    };
    // Without grouping the row is dated by the end of the period, by day with the day itself, and
    // by month with the first of the month, so March is 01/03/2024 although the period starts on
    // the 30th. Each bucket opens with the closing balance of the one before: 100 + 25 = 125, 125
    // - 40 = 85, then 85 without movement. Establishment 2 has no data for 101/10 and still gets
    // rows of zeros.
    const std::vector<Caso> casos{
        {"0", "0", 1, {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00"}},
        {"0",
         "1",
         1,
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/10/1/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/10/2/01/04/2024 1.01.01 2 2: 0,00 0,00 0,00 0,00 0,00"}},
        {"1",
         "0",
         3,
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 85,00 0,00 0,00 0,00 85,00",
          "F 101/10/0/30/03/2024 1.01.01 2 2: 100,00 25,00 0,00 25,00 125,00",
          "F 101/10/0/31/03/2024 1.01.01 2 2: 125,00 0,00 40,00 -40,00 85,00"}},
        {"2",
         "1",
         2,
         {"F 101/10/0/01/03/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/10/0/01/04/2024 1.01.01 2 2: 85,00 0,00 0,00 0,00 85,00",
          "F 101/10/1/01/03/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/10/1/01/04/2024 1.01.01 2 2: 85,00 0,00 0,00 0,00 85,00",
          "F 101/10/2/01/03/2024 1.01.01 2 2: 0,00 0,00 0,00 0,00 0,00",
          "F 101/10/2/01/04/2024 1.01.01 2 2: 0,00 0,00 0,00 0,00 0,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("agrupar {} estab {}", c.agrupar, c.estab));
        std::map<std::string, std::pair<Decimal, Decimal>> totais;
        for (const char* layout : {"1", "2"}) {
            auto& p = Gerar({{"pTipoMesclarPlano", layout},
                             {"pTipoAgruparData", c.agrupar},
                             {"pRelacionarEstab", c.estab}});
            const auto linhas = Linhas(p);
            // With establishments on, each row comes three times: for 1, for 2 and for 0, which
            // stands for all of them.
            const std::size_t slots = std::string(c.estab) == "1" ? 3 : 1;
            // Layout 1 has the three cost centres as titles and layout 2 the five accounts.
            const std::size_t titulos = std::string(layout) == "1" ? 3 : 5;
            // The 5 is the number of leaf pairs. Every leaf and title must be there for each date
            // and establishment, even without movement: layout 2 by month with establishments
            // gives (5 + 5) * 2 * 3 = 60 rows.
            EXPECT_EQ(linhas.size(), (5 + titulos) * c.buckets * slots) << layout;
            totais[layout] = TotaisFolhas(p);
            if (std::string(layout) == "2") {
                Textos folha;
                // Copying keeps the sorted order that folha10 is written in. The closing slash in
                // the prefix keeps out accounts whose code merely starts with 10.
                std::ranges::copy_if(linhas, std::back_inserter(folha),
                                     [](const std::string& l) { return l.starts_with("F 101/10/"); });
                EXPECT_EQ(folha, c.folha10);
            }
            // Per establishment and date the rows of all establishments hold the sums of the others.
            if (slots == 3) {
                auto& cds = Resultado(p);
                // Adds the closing balance of establishment 0 and subtracts those of the others,
                // so each key must end at zero. For 101/10 in March this is 85 - 85 - 0.
                std::map<std::string, Decimal> somas;
                for (cds.First(); !cds.Eof(); cds.Next()) {
                    // The classification alone is not a unique key: in layout 1 the leaves 101/10,
                    // 101/11 and 101/20 all have 1.01.001. Both codes and the date are needed, and
                    // the establishment is left out so that its rows meet under one key.
                    const auto chave = fmt::format("{}/{}/{}/{}", cds.FieldByName("CLASSIFCONTA").AsString(),
                                                   cds.FieldByName("CODIGOCENTROCUSTO").AsString(),
                                                   cds.FieldByName("CONTACTB").AsString(),
                                                   cds.FieldByName("DATASALDO").AsData().ToString());
                    const auto valor = cds.FieldByName("SALDOATUAL").AsDecimal();
                    somas[chave] += cds.FieldByName("CODIGOESTAB").AsInteger() == 0 ? valor : -valor;
                }
                for (const auto& [chave, diferenca] : somas)
                    EXPECT_TRUE(diferenca.IsZero()) << chave;
            }
        }
        // Debits and credits are plain amounts. Only the balances and the movement take the sign
        // of a group, so the layout must not change these totals.
        EXPECT_EQ(totais["1"], totais["2"]);
        // Debits are 25 + 15 + 5 and credits 40 + 25 + 15 + 5. The gap of 40 is the closing of
        // 31/03. The grouping by date only spreads these amounts over more rows, so the totals
        // hold in all the cases.
        EXPECT_EQ(totais["1"], std::make_pair(Decimal::Parse("45"), Decimal::Parse("85")));
    }
}

// Balance kinds, the origin filter with and without the entry filter on, closings of the period, and the
// filters of cost centres and accounts, on the leaf rows of layout 2.
TEST_F(GerarSaldoGerIndividualTest, FiltrosTiposEZeramentos) {
    struct Caso {
        const char* nome;
        Parametros parametros;
        Textos folhas;
    };
    // Fiscal adds LF and drops LS: 101/10 starts at 100 + 30 = 130 and gets 25 + 1000 of debit,
    // while 102/10 keeps just its opening 70. The origins named are the ones left out: ZZ removes
    // entry 5, the 15 on 102/10. Origin 01 removes entries 4 and 6 from the period but leaves the
    // earlier 100 of 101/10. With closings off, the credit of 40 goes, yet 101/20 still starts at
    // 0 thanks to the closing of February.
    const std::vector<Caso> casos{
        {"fiscal: LN and LF",
         {{"pTipoSaldoCtb", "1"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 130,00 1025,00 40,00 985,00 1115,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 30,00 0,00 1025,00 1025,00 1055,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 70,00 15,00 0,00 15,00 85,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 40,00 0,00 15,00 15,00 55,00"}},
        {"LN only",
         {{"pTipoSaldoCtb", "2"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 70,00 15,00 0,00 15,00 85,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 40,00 0,00 15,00 15,00 55,00"}},
        {"origin ZZ left out",
         {{"pFiltroOrigemLcto", "ZZ"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 0,00 5,00 -5,00 115,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 0,00 -5,00 85,00"}},
        {"origin 01 does not reach the previous balance",
         {{"pFiltroOrigemLcto", "01"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 0,00 40,00 -40,00 60,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 0,00 0,00 0,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 0,00 15,00 135,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 0,00 15,00 15,00 105,00"}},
        {"an origin text holding SQL stays one origin",
         {{"pFiltroOrigemLcto", "ZZ' or '1'='1"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}},
        {"entry filter off: origins ignored",
         {{"pFiltroOrigemLcto", "ZZ"}, {"pConsiderarFiltroLctoCtb", "0"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}},
        {"closings of the period left out, earlier ones kept",
         {{"pConsiderarZeramentoGer", "0"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 0,00 25,00 125,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}},
        {"establishment 2",
         {{"pCodigoEstab", "2"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 0,00 0,00 0,00 0,00 0,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 0,00 0,00 0,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 50,00 15,00 0,00 15,00 65,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 50,00 0,00 15,00 15,00 65,00"}},
        {"cost centre 102 and account classification 2.01",
         {{"pCodigoCentroCusto", "102"}, {"pClassifContaCtb", "2.01"}},
         {"F 102/20/0/01/04/2024 2.01.01 1 2: 90,00 5,00 15,00 10,00 100,00"}},
        {"a blank filter is no filter",
         {{"pCodigoCentroCusto", " "}, {"pContaCtb", " "}, {"pCodigoEstab", " "}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}},
    };
    // The text holding SQL matches no origin, so its run must equal the unfiltered one, entry 5
    // included. For establishment 2, pairs without data there remain as zeros, whereas the filters
    // of centre and account take their rows away. With one account left, the IDs are numbered
    // within the smaller tree and its leaf has 1, not 5.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto parametros = c.parametros;
        // Layout 2 signs the leaves by account group, so the credits of account 20 read as
        // positive.
        parametros.emplace_back("pTipoMesclarPlano", "2");
        Textos folhas;
        // Titles are dropped before comparing, so an error in title totals alone would not show up
        // here.
        for (const auto& l : Linhas(Gerar(parametros)))
            if (l.starts_with("F ")) folhas.push_back(l);
        EXPECT_EQ(folhas, c.folhas);
    }
}

// The user's active entry filter, when the run considers filters and names no origins itself: its origins
// inside its own dates are left out of the previous balance and of the period.
TEST_F(GerarSaldoGerIndividualTest, FiltroAtivoDoUsuario) {
    // The filter has origins and a window of dates. A blank " " as a date leaves that side of the
    // window open.
    struct Caso {
        const char* nome;
        const char* origens;
        const char* dataInicial;
        const char* dataFinal;
        Parametros parametros;
        Textos folhas;
    };
    // Origin 01 in February drops entries 1 and 2: 101/10 starts at 0, 102/10 at its opening 70,
    // and 101/20 at -60, since its closing stays without the credit it closed. Entries 4 and 6
    // also have origin 01 but lie outside the window, so they count. This reach into the previous
    // balance is what sets the user's filter apart from origins named by the run. In the
    // precedence case entry 5 stays in, so the two lists are not joined.
    const std::vector<Caso> casos{
        {"ZZ, open window: the period's ZZ entry left out",
         "ZZ",
         " ",
         " ",
         {},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 0,00 5,00 -5,00 115,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 0,00 -5,00 85,00"}},
        {"01 in February: earlier entries leave the previous balance",
         "01",
         "01/02/2024",
         "29/02/2024",
         {},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 0,00 25,00 40,00 -15,00 -15,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: -60,00 0,00 25,00 25,00 -35,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 70,00 15,00 5,00 10,00 80,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 0,00 5,00 15,00 10,00 10,00"}},
        {"ZZ with a window after the period: nothing left out",
         "ZZ",
         "01/05/2024",
         " ",
         {},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}},
        {"the run's own origins take precedence",
         "ZZ",
         " ",
         " ",
         {{"pFiltroOrigemLcto", "01"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 0,00 40,00 -40,00 60,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 0,00 0,00 0,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 0,00 15,00 135,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 0,00 15,00 15,00 105,00"}},
        {"filters off: the user's filter ignored",
         "ZZ",
         " ",
         " ",
         {{"pConsiderarFiltroLctoCtb", "0"}},
         {"F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
          "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
          "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
          "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
          "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The filter is read from the session's globals, so it must be written before the run.
        // Every case sets all three values, which keeps the window of one case from lasting into
        // the next.
        sessao.GetGlobais().Gravar("gFiltroLctoCtb", c.origens);
        sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", c.dataInicial);
        sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", c.dataFinal);
        auto parametros = c.parametros;
        parametros.emplace_back("pTipoMesclarPlano", "2");
        Textos folhas;
        for (const auto& l : Linhas(Gerar(parametros)))
            if (l.starts_with("F ")) folhas.push_back(l);
        EXPECT_EQ(folhas, c.folhas);
    }
}

// Layout 1 trees: a synthetic cost centre in the filter brings its subordinates; with only analytic ones
// listed, the title centres above them come with pListaCentroTitulo; pListarCentroSint turns a synthetic
// centre into its analytic ones.
TEST_F(GerarSaldoGerIndividualTest, FiltrosDeCentroNoLayout1) {
    // Just the title rows are compared; each is the sum of the leaves that pass the filters.
    struct Caso {
        const char* nome;
        Parametros parametros;
        Textos titulos;
    };
    // A title sums what is listed, not all that exists: 100 shows 330 when both its centres are
    // in, but 30 when only 102 is. IDs follow the filtered tree, so 102 has ID 3 in the full one,
    // 2 under its title and 1 alone. With account 2 the leaves come down to account 20: -90 for
    // centre 102 and 0 for 101, with 5 of debit and 15 + 25 of credit.
    const std::vector<Caso> casos{
        {"synthetic 100 brings 101 and 102",
         {{"pCodigoCentroCusto", "100"}},
         {"T 100/-/0/01/04/2024 1 1 1: 330,00 45,00 85,00 -40,00 290,00",
          "T 101/-/0/01/04/2024 1.01 2 1: 300,00 25,00 65,00 -40,00 260,00",
          "T 102/-/0/01/04/2024 1.02 3 1: 30,00 20,00 20,00 0,00 30,00"}},
        {"analytic 102 alone",
         {{"pCodigoCentroCusto", "102"}},
         {"T 102/-/0/01/04/2024 1.02 1 1: 30,00 20,00 20,00 0,00 30,00"}},
        {"analytic 102 with its title centres",
         {{"pCodigoCentroCusto", "102"}, {"pListaCentroTitulo", "1"}},
         {"T 100/-/0/01/04/2024 1 1 1: 30,00 20,00 20,00 0,00 30,00",
          "T 102/-/0/01/04/2024 1.02 2 1: 30,00 20,00 20,00 0,00 30,00"}},
        {"synthetic 100 as its analytic centres",
         {{"pCodigoCentroCusto", "100"}, {"pListarCentroSint", "1"}},
         {"T 101/-/0/01/04/2024 1.01 1 1: 300,00 25,00 65,00 -40,00 260,00",
          "T 102/-/0/01/04/2024 1.02 2 1: 30,00 20,00 20,00 0,00 30,00"}},
        {"synthetic account 2 brings its analytic accounts",
         {{"pContaCtb", "2"}},
         {"T 100/-/0/01/04/2024 1 1 1: -90,00 5,00 40,00 -35,00 -125,00",
          "T 101/-/0/01/04/2024 1.01 2 1: 0,00 0,00 25,00 -25,00 -25,00",
          "T 102/-/0/01/04/2024 1.02 3 1: -90,00 5,00 15,00 -10,00 -100,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto parametros = c.parametros;
        parametros.emplace_back("pTipoMesclarPlano", "1");
        Textos titulos;
        for (const auto& l : Linhas(Gerar(parametros)))
            if (l.starts_with("T ")) titulos.push_back(l);
        EXPECT_EQ(titulos, c.titulos);
    }
}

// Without apportionment the accounts and their balances come from the accounting engine; the cost centres
// under each analytic account take the account group's nature whatever the layout, and no title totals
// are added. The result stays keyed on the account and the engine instance is gone.
TEST_F(GerarSaldoGerIndividualTest, SemRateio) {
    for (const char* layout : {"1", "2"}) {
        SCOPED_TRACE(std::string("layout ") + layout);
        // The C rows and the leaves below them come from different sources and need not agree. The
        // accounting engine does not see managerial closings: account 10 ends at 255, its leaves
        // at 85 + 130 = 215, and the 40 between them is the closing of 31/03. On account 20 the
        // earlier closing explains 150 against 0 + 90. The same list is expected for both layouts.
        auto& p = Gerar({{"pListaContaSemRateio", "1"}, {"pTipoMesclarPlano", layout}});
        EXPECT_EQ(Linhas(p), (Textos{"C -/1/0/01/04/2024 1 1 1: 420,00 40,00 5,00 35,00 455,00",
                                     "C -/10/0/01/04/2024 1.01 2 1: 220,00 40,00 5,00 35,00 255,00",
                                     "C -/11/0/01/04/2024 1.02 3 1: 200,00 0,00 0,00 0,00 200,00",
                                     "C -/2/0/01/04/2024 2 4 1: 150,00 5,00 40,00 35,00 185,00",
                                     "C -/20/0/01/04/2024 2.01 5 1: 150,00 5,00 40,00 35,00 185,00",
                                     "F 101/10/0/01/04/2024 1.01.01 2 2: 100,00 25,00 40,00 -15,00 85,00",
                                     "F 101/11/0/01/04/2024 1.02.01 3 2: 200,00 0,00 0,00 0,00 200,00",
                                     "F 101/20/0/01/04/2024 2.01.01 5 2: 0,00 0,00 25,00 25,00 25,00",
                                     "F 102/10/0/01/04/2024 1.01.01 2 2: 120,00 15,00 5,00 10,00 130,00",
                                     "F 102/20/0/01/04/2024 2.01.01 5 2: 90,00 5,00 15,00 10,00 100,00"}));
        // The index is part of the result here: a caller finds the dataset ordered by account, not
        // in the unindexed state of the other mode.
        EXPECT_EQ(Resultado(p).IndexFieldNames(), "CONTACTB");
        EXPECT_EQ(fw::FindGlobalDataModule("TVornDPGerarSaldoCtbIndividual"), nullptr);
    }
}

// An error of the accounting engine reaches the caller and the engine instance is freed all the same.
TEST_F(GerarSaldoGerIndividualTest, SemRateioLiberaOMotorContabilAposErro) {
    // "X" does not fit a mask of digits such as 9.99.99, which makes the accounting engine fail in
    // the middle of the run.
    Executar("UPDATE PLANOESPEC SET CLASSIFCONTA = 'X' WHERE CONTACTB = 11");
    EXPECT_THROW(Gerar({{"pListaContaSemRateio", "1"}}), fw::ENError);
    // The exception has already passed through the generator at this point, so the engine has to
    // be freed on the way out of the error and not only at the end of a normal run.
    EXPECT_EQ(fw::FindGlobalDataModule("TVornDPGerarSaldoCtbIndividual"), nullptr);
}

// A foreign currency: every dated value converted at its own date's rate; a day without any rate converts
// to zero and the run says so.
TEST_F(GerarSaldoGerIndividualTest, MoedaEstrangeiraComCotacaoFaltando) {
    // A date takes the latest rate on or before it, and the value is divided by that rate. So
    // 30/03 still uses the 5 of 12/02 and 01/04 uses the 2.5 of 31/03, while 10/02 comes before
    // the first rate.
    Cotacao(5, {2024, 2, 12}, "5");
    Cotacao(5, {2024, 3, 31}, "2.5");
    auto& p = Gerar({{"pTipoMesclarPlano", "2"}, {"pCodigoMoeda", "5"}});
    Textos folhas;
    // On 101/20 the credit of 60 on 10/02 has no rate and gives 0, but its closing on 29/02 gives
    // 60 / 5 = 12 of debit, hence -12; the 25 on 30/03 gives 5 and the end is -7. On 102/20 only
    // the 50 of 15/02 counts before the period: 10, then 5 / 2.5 = 2 of debit and 15 / 2.5 = 6 of
    // credit.
    for (const auto& l : Linhas(p))
        if (l.starts_with("F ")) folhas.push_back(l);
    // 101/10: 100 on 10/02 has no rate (0); 25 on 30/03 at 5 = 5; 40 on 31/03 at 2,5 = 16.
    // 102/10: 50 on 15/02 at 5 = 10, the opening 70 of 31/12/2023 has no rate; 15 at 2,5 = 6; 5 at 2,5 = 2.
    EXPECT_EQ(folhas, (Textos{"F 101/10/0/01/04/2024 1.01.01 2 2: 0,00 5,00 16,00 -11,00 -11,00",
                              "F 101/11/0/01/04/2024 1.02.01 3 2: 0,00 0,00 0,00 0,00 0,00",
                              "F 101/20/0/01/04/2024 2.01.01 5 2: -12,00 0,00 5,00 5,00 -7,00",
                              "F 102/10/0/01/04/2024 1.01.01 2 2: 10,00 6,00 2,00 4,00 14,00",
                              "F 102/20/0/01/04/2024 2.01.01 5 2: 10,00 2,00 6,00 4,00 14,00"}));
    EXPECT_EQ(p.Param("pUsouValorCotacaoInvalida").GetAsString(), "1");

    // With every date quoted the run is clean.
    Cotacao(5, {2023, 12, 1}, "10");
    EXPECT_EQ(Gerar({{"pTipoMesclarPlano", "2"}, {"pCodigoMoeda", "5"}})
                  .Param("pUsouValorCotacaoInvalida")
                  .GetAsString(),
              "0");
}

// Bad parameters are refused before anything is read; an opening balance without its accounting opening
// row is reported.
TEST_F(GerarSaldoGerIndividualTest, ParametrosInvalidosEAvisos) {
    // The item is the name of the parameter that the exception must blame.
    struct Caso {
        Parametros parametros;
        const char* item;
    };
    // The start 02/04/2024 is a valid date and is refused because it lies after the default end of
    // 01/04/2024. Layout 0 is refused even without apportionment, where the choice between 1 and 2
    // makes no difference to the rows.
    const std::vector<Caso> casos{
        {{{"pCodigoEmpresa", "0"}}, "pCodigoEmpresa"},
        {{{"pDataInicial", ""}}, "pDataInicial"},
        {{{"pDataFinal", ""}}, "pDataFinal"},
        {{{"pDataInicial", "02/04/2024"}}, "pDataInicial"},
        {{{"pTipoMesclarPlano", "3"}}, "pTipoMesclarPlano"},
        {{{"pTipoMesclarPlano", "0"}, {"pListaContaSemRateio", "1"}}, "pTipoMesclarPlano"},
        {{{"pTipoAgruparData", "3"}}, "pTipoAgruparData"},
        {{{"pClassifCentroCusto", "..2"}}, "pClassifCentroCusto"},
        {{{"pFiltroOrigemLcto", "01..02..03"}}, "pFiltroOrigemLcto"},
        // Codes naming nothing: converting by a currency nobody registered, or reading a company that does
        // not exist, would give zeros or nothing under a success.
        {{{"pCodigoEmpresa", "77"}}, "pCodigoEmpresa"},
        {{{"pCodigoMoeda", "77"}}, "pCodigoMoeda"},
        {{{"pTipoAgruparData", "-1"}}, "pTipoAgruparData"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        try {
            Gerar(c.parametros);
            // Reached only when the run did not throw. ADD_FAILURE records this and lets the loop
            // go on to the other cases, and an exception of another type is not caught here and
            // fails the test.
            ADD_FAILURE() << "no error";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
        }
        // Gerar returned nothing, so the module is fetched again. A refused run must leave no rows
        // that a caller could take for a result.
        EXPECT_EQ(Resultado(fw::CriarDMComo<fw::TnDMPowerParam>(kClasseGerarSaldoGer, nullptr, "Teste"))
                      .RecordCount(),
                  0);
    }

    // The same run also shows that the three defaults are enough without naming a layout. One
    // warning is expected: of the three opening balances, only the 999 of 102/20 lacks its
    // accounting row.
    auto& p = Gerar({});
    EXPECT_EQ(p.ControleMensagem().Quantidade(fw::TipoMensagem::Aviso), 1U);
    EXPECT_THAT(
        p.ControleMensagem().ParaTexto(),
        ::testing::HasSubstr("sem saldo de implantação contábil foi desconsiderado: estabelecimento 1, "
                             "conta 20, centro de custo 102"));
}

// Filters that match nothing give no rows and say so: never a success over an empty result.
TEST_F(GerarSaldoGerIndividualTest, ResultadoVazioDizPorQue) {
    // An unknown centre is treated as a filter without matches and ends in a warning, unlike an
    // unknown company or currency, which is refused with an error.
    auto& p = Gerar({{"pTipoMesclarPlano", "2"}, {"pCodigoCentroCusto", "999"}});
    EXPECT_EQ(Resultado(p).RecordCount(), 0);
    EXPECT_EQ(p.ControleMensagem().Quantidade(fw::TipoMensagem::Sucesso), 0U);
    // The message repeats the company and the period, so the user can see which choice left the
    // result empty.
    EXPECT_THAT(p.ControleMensagem().ParaTexto(),
                ::testing::HasSubstr("[AVISO] Nenhum saldo gerencial gerado: a empresa 1 não tem centros de "
                                     "custo ou contas que atendam aos filtros no período 30/03/2024 a "
                                     "01/04/2024"));
    EXPECT_THAT(p.ControleMensagem().ParaTexto(), ::testing::Not(::testing::HasSubstr("[OK]")));
}

// The movement trial balance by cost centre takes its rows from this generator: each account with the
// cost centres under it, the cost-centre rows carrying the managerial balances.
TEST_F(GerarSaldoGerIndividualTest, BalanceteMovimentoPorCentroDeCusto) {
    // Created under its real type, not as a TnDMPowerParam, because the test reads the result
    // through RetornaDataSet.
    auto& p = fw::CriarDMComo<TVornDPConsultaBalanceteMovimento>("TVornDPConsultaBalanceteMovimento", nullptr,
                                                                 "Teste");
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "30/03/2024"},
                     {"pDataFinal", "01/04/2024"},
                     {"pGerarCentroCusto", "1"}});
    p.Executar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    auto& ds = *p.RetornaDataSet();
    // These rows are not sorted, unlike those of Linhas, so the comparison also checks the order:
    // each analytic account followed by its cost centres.
    Textos linhas;
    const auto v = [&](const char* campo) { return ds.FieldByName(campo).AsDecimal().ToStringBR(2, false); };
    // An account row has no centre, which prints as a bare "c" with an empty description. The
    // figures are those of the run without apportionment: account 10 ends at 255 while its centres
    // end at 85 and 130, as the closing of 40 reaches only the managerial side.
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(fmt::format(
            "{} {} {} c{} {}: {} {} {} {} {}", ds.FieldByName("ClassifConta").AsString(),
            ds.FieldByName("TipoConta").AsString(), ds.FieldByName("CodigoConta").AsInt64(),
            ds.FieldByName("CodigoCentroCusto").AsString(), ds.FieldByName("DescrCentroCusto").AsString(),
            v("SaldoAnterior"), v("DEBITO"), v("CREDITO"), v("MOVIMENTO"), v("SaldoAtual")));
    // The accounts as the accounting engine gives them; below each analytic account its cost centres with
    // the managerial balances signed by the account's nature.
    EXPECT_EQ(
        linhas,
        (Textos{"1 S 1 c : 420,00 40,00 5,00 35,00 455,00", "1.01 A 10 c : 220,00 40,00 5,00 35,00 255,00",
                "1.01 A 10 c101 Financeiro: 100,00 25,00 40,00 -15,00 85,00",
                "1.01 A 10 c102 Comercial: 120,00 15,00 5,00 10,00 130,00",
                "1.02 A 11 c : 200,00 0,00 0,00 0,00 200,00",
                "1.02 A 11 c101 Financeiro: 200,00 0,00 0,00 0,00 200,00",
                "2 S 2 c : 150,00 5,00 40,00 35,00 185,00", "2.01 A 20 c : 150,00 5,00 40,00 35,00 185,00",
                "2.01 A 20 c101 Financeiro: 0,00 0,00 25,00 25,00 25,00",
                "2.01 A 20 c102 Comercial: 90,00 5,00 15,00 10,00 100,00"}));
}

// In the browser, which shows the result's fields, the cost-centre columns of every company and of the
// declared result are shown only when they were asked for, whether the panel says yes as "1" or as "S".
TEST_F(GerarSaldoGerIndividualTest, BalanceteMovimentoMostraCentrosDeCustoNaWebSoQuandoPedidos) {
    // Set before the modules are created and run, since what is visible depends on the mode. The
    // session belongs to the fixture object, so the other tests do not inherit it.
    sessao.SetModo(fw::ModoExecucao::Web);
    const struct {
        const char* valor;
        bool mostrados;
    } casos[] = {{"0", false}, {"N", false}, {"1", true}, {"S", true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.valor);
        auto& p = fw::CriarDMComo<TVornDPConsultaBalanceteMovimento>("TVornDPConsultaBalanceteMovimento",
                                                                     nullptr, "Teste");
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataInicial", "30/03/2024"},
                         {"pDataFinal", "01/04/2024"},
                         {"pGerarCentroCusto", caso.valor}});
        p.Executar();
        // ASSERT and not EXPECT: after a failed run there may be no datasets, and the lines below
        // would read them.
        ASSERT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
        // One company was asked for, so one dataset is expected. The check also guards front(),
        // which is undefined on an empty list.
        ASSERT_EQ(p.LstCds().size(), 1U);
        // Both the dataset made for the company and the declared one must agree, because either
        // may be the one whose fields are shown. The list needs elements of one type, hence the
        // plain pointer taken with get(); it owns nothing.
        for (auto* ds : {p.LstCds().front().second.get(), &p.Componente<fw::TnClientDataSet>("cdsBalancete")})
            for (const char* campo : {"CodigoCentroCusto", "DescrCentroCusto"})
                EXPECT_EQ(ds->FieldByName(campo).Visible(), caso.mostrados) << ds->Nome() << " " << campo;
    }
}

} // namespace
} // namespace vorn
