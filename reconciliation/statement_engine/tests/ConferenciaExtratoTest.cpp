// The statement conference: its lists and balance panels, reconcile and unreconcile with the flags they
// keep in agreement, the marking and selection rules of the grids and the panel's checks. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "reconciliation/statement_engine/ConferenciaExtrato.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"
#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"
#include "reconciliation/statement_engine/SalvarLctosConferencia.h"
#include "reconciliation/statement_engine/SelecaoConferencia.h"
#include "reconciliation/statement_engine/VornDPConferenciaExtratoBase_U.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
namespace m = msg_conferencia;

// Company 1 with bank account 100 on ledger account 10 (card account 50) and bank account 200 on account 40;
// company 2 holds bank account 300 on its account 10. Accounts 20 and 30 are revenue and expense; group 1
// has the debit nature, groups 3 and 4 the credit one.
void PrepararConferencia(fw::Conexao& con) {
    // Runs the seed statements that carry their values in the text. The chart loop further down
    // calls the connection itself, because its accounts are bound as parameters.
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'M', 'A'), "
         "(2, 1, "
         "'M', 'B')");
    // Both companies' exercises span the whole of 2024, so the dates the tests use, from January
    // to April, fall inside them. A test date in another year would need its own exercise row
    // here.
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
         "'2024-01-01', "
         "'2024-12-31'), (2, '2024-01-01', '2024-12-31')");
    // The natures written are 1 for groups 1 and 4 and 2 for group 3, the same for both companies.
    // The sign of an account's running balance follows from its group: the entry list test moves
    // account 10 from 1.1.01 to 3.1.09 and sees the same entries run downwards instead of upwards.
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, "
         "TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (1, '9.9.99', 1, 1, '9.9.99', 2, 3, "
         "'9.9.99', 1, "
         "3), (2, '9.9.99', 1, 1, '9.9.99', 2, 3, '9.9.99', 1, 3)");
    // Both companies get the same six account codes. A read that forgot its company filter would
    // therefore find a matching account in the other company; tests that need an account held by
    // just one company insert it themselves, as the typed counterpart test does with 70 and 80.
    for (const int empresa : {1, 2})
        for (const auto& [conta, classif, descr] :
             std::vector<std::tuple<int, const char*, const char*>>{{10, "1.1.01", "Banco Alfa"},
                                                                    {20, "3.1.01", "Receitas"},
                                                                    {30, "4.1.01", "Tarifas"},
                                                                    {40, "1.1.02", "Banco Beta"},
                                                                    {50, "1.1.03", "Cartão"},
                                                                    {60, "1.1.04", "Aplicação"}})
            con.ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "NATURSALDO) VALUES (:e, :c, :cl, 2, :d, 1)",
                {empresa, conta, std::string(classif), std::string(descr)});
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Tarifa')");
    // Bank account 400 has bank code 0 and no company link. The panel checks use it for the
    // refusal of an account that exists but has no bank, the same refusal an unknown code such as
    // 999 gets.
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (100, 1), (200, 1), (300, 1), "
         "(400, "
         "0)");
    // Bank account 200 is linked to both companies and 300 to company 2 alone. The panel checks
    // depend on the difference: company 1 may work with 200, while 300 is reported to it as not
    // found.
    exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (1, 100, 1), (2, "
         "200, "
         "2), (3, 200, 1), (4, 300, 2)");
    // The ledger account of a bank account is what ties statement lines to it, since lines carry
    // CONTACTB and not the bank account's code. Bank account 100 leads to 10 for bank lines and 50
    // for card lines; 200 leads to 40 and has no card account.
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBCARTAO) "
         "VALUES (100, 1, 1, 10, 50), (200, 1, 1, 40, NULL), (300, 2, 1, 10, NULL)");
    // The opening 500 on investment account 60, dated 1 January, is what the investment panel
    // starts from: with one March movement of 25 it must close at 525.
    exec(
        "INSERT INTO BANCOCONTAINVESTIMENTO (CODIGOCONTABANCARIA, CODIGOEMPRESA, TIPOINVESTIMENTO, CONTACTB, "
        "DATASALDO, VALOR) VALUES (100, 1, 1, 60, '2024-01-01', 500)");
    // The 2 here is matched by a statement row's MOVIMENTOINVESTIMENTO, not by its own
    // TIPOINVESTIMENTO. An investment row of type 1 and movement 2 thus gets counterpart 20.
    exec("INSERT INTO CONTACTBINVESTIMENTO (CODIGOEMPRESA, CONTACTB, TIPOINVESTIMENTO, CODIGOHISTCTB, "
         "CONTACTBCPART) VALUES (1, 60, 2, 1, 20)");
    // Company 1 starts with matching by date and value, description ignored, and no balance check;
    // company 2 differs in having the balance check on. Tests that need other settings update the
    // row of company 1, so a change of these defaults reaches the tests that rely on them
    // silently.
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, "
         "DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) VALUES (1, "
         "'0', '0', "
         "'0', '1', '1', '1', 0, '0', '0'), (2, '0', '0', '0', '1', '1', '1', 0, '1', '0')");
}

// Ties the seed function to a name that the fixture passes to its test database, so that the tests
// start from the rows above without inserting them.
const fw::teste::PreparoBanco kPreparoConferencia{"conferencia-extrato", &PrepararConferencia};

// The period most tests load. Both ends belong to it: the panel comparison test puts a line on 1
// March and one on 31 March and expects both in the totals.
const Data kInicio{2024, 3, 1};
const Data kFim{2024, 3, 31};

// One statement line with defaults for an open line of 100.00 on 5 March on ledger account 10, so
// a test names only what matters to it. Designated initialisers must follow the declaration order,
// which is why mes and conta come last in the calls; moving a field here breaks the calls that use
// it.
struct LinhaTeste {
    int dia = 5;
    int seq = 1;
    const char* valor = "100.00";
    // Carries the sign, since the amount is normally stored without one: 1 adds to the balance and
    // is summed as debit, -1 subtracts and is summed as credit. A line of 12.50 with -1 is listed
    // as -12.50.
    int natureza = 1;
    const char* descricao = "DEPOSITO";
    const char* conciliado = "0";
    int mes = 3;
    std::int64_t conta = 10;
};

// One ledger entry, by default debiting bank ledger account 10 and crediting 20. Seen from account
// 10 it is worth +100.00; an entry that credits 10 counts as negative, so one of 40.00 pairs with
// a statement line of -40.00.
struct LctoTeste {
    std::int64_t chave = 1;
    int dia = 5;
    // An empty side is stored as NULL and makes a single-sided entry, which the list shows with
    // counterpart 0.
    std::optional<std::int64_t> deb = 10;
    std::optional<std::int64_t> cred = 20;
    const char* valor = "100.00";
    const char* historico = "Recebimento";
    // Each side of an entry has its own flag, because a transfer between two bank accounts is
    // reconciled once per account. Reconciling writes "2" on the side that holds the line's
    // account, but "1" counts as reconciled too and is refused just the same.
    const char* concDeb = "0";
    const char* concCred = "0";
};

// Turns an absent account into an empty variant, which the insert stores as NULL instead of
// account 0.
fw::Variant OpcionalConferenciaTest(const std::optional<std::int64_t>& v) {
    return v ? fw::Variant(static_cast<long long>(*v)) : fw::Variant();
}

class ConferenciaExtratoTest : public ::testing::Test {
protected:
    // An administrator passes the company access check, so tests are not stopped by it. Those
    // about access switch the flag off and give the user a company list instead.
    ConferenciaExtratoTest() { sessao.GetUsuario().administrador = true; }

    void Exec(std::string_view sql, const std::vector<fw::Variant>& v = {}) { con.ExecuteDirect(sql, v); }
    // Inserts a statement line for company 1, establishment 1. The defaults address the bank
    // table; card tests pass the card table with DATALCTO and SEQLCTO and keep DESCRBANCO.
    // Investment rows need two more columns, so those tests write their own insert.
    void Linha(const LinhaTeste& l, const char* tabela = "CONCBANCLCTO", const char* data = "DATALCTOBANC",
               const char* seq = "SEQLCTOBANC", const char* descricao = "DESCRBANCO") {
        // Table and column names are formatted into the text because SQL parameters can stand for
        // values only. The values stay bound, and their order in the list has to match the
        // placeholders from :c to :cc.
        con.ExecuteDirect(
            fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {}, {}, VALORLCTO, "
                        "NATURLCTO, {}, CONCILLCTOCTB) VALUES (1, 1, :c, :d, :s, :v, :n, :ds, :cc)",
                        tabela, data, seq, descricao),
            {static_cast<long long>(l.conta), Data(2024, l.mes, l.dia), l.seq, Decimal::Parse(l.valor),
             l.natureza, std::string(l.descricao), std::string(l.conciliado)});
    }
    // Inserts an entry always in March 2024, for establishment 1 and with history code 1. An entry
    // in another month or establishment has to be updated afterwards, as the clean-up set-up does
    // with entry 2.
    void Lcto(const LctoTeste& l) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
            "CODIGOHISTCTB, COMPLHIST) VALUES (1, :k, 1, :d, :deb, :cred, :v, 0, :cd, :cc, 'LN', 1, :h)",
            {static_cast<long long>(l.chave), Data(2024, 3, l.dia), OpcionalConferenciaTest(l.deb),
             OpcionalConferenciaTest(l.cred), Decimal::Parse(l.valor), std::string(l.concDeb),
             std::string(l.concCred), std::string(l.historico)});
    }
    // Flattens a result into one comparable string: columns joined by "|", rows by ";", NULL
    // written as "-", and no rows at all as an empty string. Two rows (1, 1) and (2, 1) read
    // "1|1;2|1". The query must order its rows, or the comparison depends on the order the
    // database happens to return.
    std::string Texto(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::string t;
        for (const auto& l : rs->Linhas()) {
            if (!t.empty()) t += ";";
            for (std::size_t c = 0; c < l.size(); ++c)
                t += (c ? "|" : "") + (l[c].IsNull() ? "-" : l[c].AsString());
        }
        return t;
    }
    // Every relation row, every line's flag and every entry's two flags, to see that nothing moved.
    std::string Estado() {
        // The three parts are joined by " / ": relation rows, line flags, entry flags. Lines are
        // ordered by date but shown by sequence, so "1|0;1|1" can be two lines of sequence 1 on
        // different days. Only the bank tables are read here; card and investment rows have to be
        // queried apart.
        return Texto(
                   "select CODIGOEMPRESA, CHAVELCTOCTB, SEQLCTOBANC from CONCBANCLCTOBANC order by 1, 2, 3") +
               " / " +
               Texto(
                   "select SEQLCTOBANC, CONCILLCTOCTB from CONCBANCLCTO order by DATALCTOBANC, SEQLCTOBANC") +
               " / " + Texto("select CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB order by 1");
    }
    // Panel parameters for company 1 over March, with reconciled rows shown unless a test passes
    // 0. The investment code is left at its default, so investment tests must set it themselves.
    static TConciliacaoBancariaParams Params(int exibir = 1, std::int64_t conta = 100) {
        return {.CodigoEmpresa = 1,
                .CodigoContaBancaria = conta,
                .DataInicial = kInicio,
                .DataFinal = kFim,
                .ExibirLctoConciliado = exibir};
    }
    // The key of a line that Linha wrote with its default month: company 1, establishment 1,
    // March. A line of April has to have its key spelt out.
    static ChaveLinhaExtrato ChaveLinha(int seq, int dia = 5, std::int64_t conta = 10) {
        return {.empresa = 1, .estab = 1, .conta = conta, .data = Data(2024, 3, dia), .sequencia = seq};
    }
    static ChaveLctoConferencia ChaveLcto(std::int64_t chave) { return {.empresa = 1, .chave = chave}; }
    // The refusal's text, or "aceito".
    template <class F> static std::string Recusa(F&& f) {
        // Exceptions derived from std::exception count as refusals and their text is returned for
        // comparison. Anything else thrown passes through and fails the test. A result other than
        // "aceito" does not say which rule refused, so tests that care compare the full message.
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "aceito";
    }

    // Members are built in this order and destroyed in reverse, and each needs the one before: the
    // session takes its connection from the database, the scope and the connection reference come
    // from the session, and the service works on it. Reordering them would use a member before it
    // exists.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoConferencia};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Works on the bank statement tables. Card tests create a second service of their own kind
    // over the same session.
    ServicoConciliacaoExtrato servico{sessao, TnTipoMovimento::ExtratoBancario};
};

TEST(FuncoesConciliacaoBancariaTest, PalavrasContidasMedeAsPalavrasAchadas) {
    struct Caso {
        const char* base;
        const char* busca;
        double esperado;
    };
    // The result is the percentage of the search text's words found in the base, so the arguments
    // are not interchangeable. For "a a c" in "a b" two of three words are found, the repeated one
    // counting twice: 66.67. Case and accents are ignored, "." and "/" do not stop "ab" from being
    // found in "a.b", and a search without words gives 0, not a division by zero.
    for (const auto& c : std::vector<Caso>{{"Pagamento boleto 123", "boleto 123", 100.0},
                                           {"Pagamento", "boleto 123", 0.0},
                                           {"Pagamento", "", 0.0},
                                           {"Pagamento", " , ; - ", 0.0},
                                           {"TED-123", "ted 123", 100.0},
                                           {"a.b", "ab", 100.0},
                                           {"a/b", "AB", 100.0},
                                           {"a b", "a a c", 200.0 / 3.0},
                                           {"São Paulo", "SÃO", 100.0}})
        EXPECT_NEAR(TVornConciliacaoBancariaFuncoes::PalavrasContidas(c.base, c.busca), c.esperado, 1e-9)
            << c.base << " / " << c.busca;
}

TEST(FuncoesConciliacaoBancariaTest, TextosDeDescricao) {
    // Blank text yields nothing, so that no separator is left dangling after a description. Other
    // text gets " - " in front and is not trimmed: " Maria" keeps its own space and comes out with
    // two after the hyphen.
    EXPECT_EQ(TVornConciliacaoBancariaFuncoes::VerificarValorCampo("   "), "");
    EXPECT_EQ(TVornConciliacaoBancariaFuncoes::VerificarValorCampo(""), "");
    EXPECT_EQ(TVornConciliacaoBancariaFuncoes::VerificarValorCampo(" Maria"), " -  Maria");
    // The comparison form of a description: trimmed at both ends of spaces, tabs and line breaks,
    // upper-cased and stripped of accents. What lies inside stays, as the tab in the third case
    // and the hyphen of TED-123 show.
    for (const auto& [descricao, tratada] : std::vector<std::pair<std::string, std::string>>{
             {" tarifa bancária ", "TARIFA BANCARIA"},
             {" \t pagamento Ted-123 x\r\n", "PAGAMENTO TED-123 X"},
             {"Ação\tcaixa 1 ", "ACAO\tCAIXA 1"},
             {"\r\n", ""},
             {"", ""}})
        EXPECT_EQ(TVornConciliacaoBancariaFuncoes::TratarDescricaoRelacaoExtratoLcto(descricao), tratada)
            << descricao;
}

TEST(ParamsConciliacaoTest, PainelCopiadoPelaTabelaDosCampos) {
    // The panel mixes forms on purpose: a number with spaces around it, one date written day first
    // and one in ISO form, and an item that no field reads. pTipoMovimento is absent, to see that
    // the field's default survives.
    const std::map<std::string, std::string> painel{{"pCodigoEmpresa", "3"},
                                                    {"pCodigoContaBancaria", " 100 "},
                                                    {"pDataInicial", "01/03/2024"},
                                                    {"pDataFinal", "2024-03-31"},
                                                    {"pExibirLctoConciliado", "1"},
                                                    {"pCodigoInvestimento", "2"},
                                                    {"pOutro", "x"}};
    // An absent item is answered with nullopt and not with an empty text, which is how the reader
    // can tell an item the panel lacks from one left blank.
    const auto item = [&](std::string_view nome) -> std::optional<std::string> {
        const auto it = painel.find(std::string(nome));
        return it == painel.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const auto p = LerParamsConciliacao(item);
    EXPECT_EQ(p.CodigoEmpresa, 3);
    EXPECT_EQ(p.CodigoContaBancaria, 100);
    EXPECT_EQ(p.DataInicial, kInicio);
    EXPECT_EQ(p.DataFinal, kFim);
    EXPECT_EQ(p.ExibirLctoConciliado, 1);
    EXPECT_EQ(p.TipoMovimento, 0) << "no item: the field keeps its value";
    EXPECT_EQ(p.CodigoInvestimento, 2);

    // Each text looks almost right: digits followed by a letter, a day that February does not
    // have, a fraction for a whole number. All must be refused outright instead of being cut to 1
    // or moved to another date.
    for (const auto& [alias, texto] : std::vector<std::pair<std::string, std::string>>{
             {"pCodigoEmpresa", "1a"}, {"pDataInicial", "31/02/2024"}, {"pCodigoContaBancaria", "1.5"}}) {
        try {
            // Answers for the one alias under test and reports the others as absent, so the item
            // named by the exception can come from nowhere else.
            LerParamsConciliacao(
                [&alias = alias, &texto = texto](std::string_view nome) -> std::optional<std::string> {
                    if (nome == alias) return texto;
                    return std::nullopt;
                });
            ADD_FAILURE() << alias << " accepted " << texto;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), alias);
        }
    }
}

TEST(ConciliacaoExtratoFactoryTest, UmaVariantePorTipo) {
    // Codes outside 0 to 2 yield an empty result, which the caller must test before dereferencing
    // as the lines below do. The clean-up panel counts differently: there 1 is the bank statement
    // and 4 means all kinds.
    for (const std::int64_t tipo : {-1, 3, 255})
        EXPECT_FALSE(ConciliacaoExtratoFactory::Para(tipo)) << tipo;
    EXPECT_EQ(ConciliacaoExtratoFactory::Para(0)->Tipo(), TnTipoMovimento::ExtratoBancario);
    EXPECT_EQ(ConciliacaoExtratoFactory::Para(1)->Tipo(), TnTipoMovimento::CartaoCredito);
    EXPECT_EQ(ConciliacaoExtratoFactory::Para(2)->Tipo(), TnTipoMovimento::Investimento);
    EXPECT_STREQ(VarianteDe(TnTipoMovimento::Investimento).tabelaRelacao, "OPENFINANCEINVESTIMENTORELAC");
}

TEST(IdConciliacaoExtratoTest, ChaveInteiraComSeparadores) {
    // Keys whose digits would run together without separators stay apart.
    const auto a = IdLinhaExtrato(TnTipoMovimento::ExtratoBancario,
                                  {.empresa = 1, .estab = 11, .conta = 2, .data = kInicio, .sequencia = 3});
    const auto b = IdLinhaExtrato(TnTipoMovimento::ExtratoBancario,
                                  {.empresa = 11, .estab = 1, .conta = 2, .data = kInicio, .sequencia = 3});
    // The identifier is the kind's letter followed by the full line key with an ISO date. The
    // letter keeps lines of equal key in different tables apart, here B against the card's C;
    // investment rows use I.
    EXPECT_EQ(a, "B|1|11|2|2024-03-01|3");
    EXPECT_NE(a, b);
    EXPECT_NE(IdLinhaExtrato(TnTipoMovimento::CartaoCredito,
                             {.empresa = 1, .estab = 11, .conta = 2, .data = kInicio, .sequencia = 3}),
              a);
    // An open entry is identified by its own key under the letter L. Once reconciled it takes the
    // identifier of its line instead, and that shared text is how the grids find which rows belong
    // together.
    EXPECT_EQ(IdLctoAberto({.empresa = 1, .chave = 123}), "L|1|123");
    // The checksum is computed from the text's content: a copy of the string gives the same value.
    EXPECT_EQ(CrcExibicao(a), CrcExibicao(std::string(a)));
}

TEST(ValoresConciliacaoTest, ConferemAoCentavo) {
    struct Caso {
        const char* soma;
        const char* extrato;
        bool confere;
    };
    // Both amounts are rounded to the cent before they are compared, halves going away from zero:
    // -70.005 becomes -70.01 and matches, 150.004 becomes 150.00 and matches. The sign takes part,
    // so -150.00 does not settle a line of 150.00.
    for (const auto& c : std::vector<Caso>{{"150.00", "150.00", true},
                                           {"150.004", "150.00", true},
                                           {"150.01", "150.00", false},
                                           {"-150.00", "150.00", false},
                                           {"-70.005", "-70.01", true}})
        EXPECT_EQ(ValoresConciliacaoConferem(Decimal::Parse(c.soma), Decimal::Parse(c.extrato)), c.confere)
            << c.soma << " / " << c.extrato;
}

TEST_F(ConferenciaExtratoTest, ListaDeLinhasFiltraConciliadasEPropoeContrapartida) {
    // Five lines, each with a purpose: one without a rule that fits, one that a rule fits, one
    // already reconciled, one on the other bank account's ledger account and, last, one in April
    // outside the period.
    Linha({.dia = 5, .seq = 1, .valor = "100.00", .descricao = "DEPOSITO"});
    Linha({.dia = 6, .seq = 1, .valor = "12.50", .natureza = -1, .descricao = "TARIFA BANCARIA PACOTE"});
    Linha(
        {.dia = 7, .seq = 1, .valor = "30.00", .natureza = -1, .descricao = "Tarifa Pix", .conciliado = "1"});
    Linha({.dia = 8,
           .seq = 1,
           .valor = "5.00",
           .natureza = -1,
           .descricao = "TARIFA BANCARIA PACOTE",
           .conta = 40});
    Linha({.dia = 9, .seq = 1, .valor = "1.00", .descricao = "fora", .mes = 4});
    // Rules belong to a ledger account. Account 10 has "TARIFA" anywhere in the text (30) and
    // "TARIFA PIX" as the whole text (20); "DEPOSITO" is a rule of account 40, so the deposit on
    // account 10 gets no counterpart although its text is the same.
    Exec("INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
         "AVALIARDESCR, "
         "CONTACTBCPART) VALUES (1, 10, 1, 'TARIFA', 2, 30), (1, 10, 1, 'TARIFA PIX', 1, 20), (1, 40, 1, "
         "'DEPOSITO', "
         "1, 20)");
    const auto lista = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).LctosExtrato();

    struct Caso {
        int exibir;
        std::vector<std::string> esperado;
    };
    for (const auto& c : std::vector<Caso>{
             {0,
              {"05/03/2024 DEPOSITO 100.00 conc=0 cpart=0",
               "06/03/2024 TARIFA BANCARIA PACOTE -12.50 conc=0 cpart=30"}},
             {1,
              {"05/03/2024 DEPOSITO 100.00 conc=0 cpart=0",
               "06/03/2024 TARIFA BANCARIA PACOTE -12.50 conc=0 cpart=30",
               // The first relation that applies, in description order: "TARIFA" contained wins.
               "07/03/2024 Tarifa Pix -30.00 conc=1 cpart=30"}}}) {
        std::vector<std::string> obtido;
        // Each row becomes one line of text, so a difference in order, sign, flag or counterpart
        // shows up in the same comparison.
        for (const auto& l : lista.Carregar(con, Params(c.exibir)))
            obtido.push_back(fmt::format("{} {} {} conc={} cpart={}", l.data.ToString(), l.descricao,
                                         l.valor.ToString(), l.conciliado, l.contaCpart));
        EXPECT_EQ(obtido, c.esperado) << "exibir " << c.exibir;
    }
    // The other bank account lists only its own line, whose rule is its own.
    const auto outra = lista.Carregar(con, Params(1, 200));
    ASSERT_EQ(outra.size(), 1U);
    EXPECT_EQ(outra[0].contaCpart, 0) << "a rule of another account does not apply";
    EXPECT_EQ(outra[0].id, "B|1|1|40|2024-03-08|1");

    auto linhas = lista.Carregar(con, Params(1));
    // Fills the running balance row by row in list order: 100.00, then 87.50, then 57.50. It can
    // be repeated on the same rows, as below with 1000, because each call starts again from the
    // opening balance it is given.
    ListaLctosExtrato::CalcularSaldo(linhas, std::nullopt);
    EXPECT_EQ(linhas.back().saldo, Decimal::Parse("57.50")) << "no opening balance: starts at 0";
    ListaLctosExtrato::CalcularSaldo(linhas, Decimal::Parse("1000"));
    EXPECT_EQ(linhas.front().saldo, Decimal::Parse("1100.00"));
}

// Many relations on one account: the first one in description order that applies wins, one of kind 2
// anywhere in the description, one of kind 1 only as the whole of it; an empty text or another kind never.
TEST_F(ConferenciaExtratoTest, RelacaoDeDescricaoPrimeiraQueSeAplica) {
    struct Relacao {
        const char* texto;
        int avaliar;
        int conta;
    };
    // Each rule has its own counterpart account, so the account found names the rule that was
    // applied. The rows are already in description order, the order in which rules are tried, and
    // the empty text and kind 3 are the ones that must not apply.
    for (const auto& r : std::vector<Relacao>{{"", 2, 71},
                                              {"AB", 2, 72},
                                              {"PIX", 1, 73},
                                              {"PIX RECEBIDO", 2, 74},
                                              {"TARIFA", 1, 75},
                                              {"TARIFA BANCARIA", 2, 76},
                                              {"ZZZ", 3, 77}}) {
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, :c, :cl, 2, :d, 1)",
             {r.conta, fmt::format("3.1.{}", r.conta), fmt::format("Conta {}", r.conta)});
        Exec("INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
             "AVALIARDESCR, CONTACTBCPART) VALUES (1, 10, 1, :t, :a, :c)",
             {std::string(r.texto), r.avaliar, r.conta});
    }
    struct Caso {
        const char* descricao;
        std::int64_t contaCpart;
    };
    // For "pix recebido joão" the rule PIX is skipped because it has to be the whole text, and PIX
    // RECEBIDO, contained, gives 74. "LABORATORIO" gets 72 since AB occurs inside the word. "PIX
    // TARIFA BANCARIA" passes over PIX and TARIFA, both whole-text rules, and ends at 76, while
    // "PIXE" finds nothing.
    const std::vector<Caso> casos{{"PIX", 73},
                                  {"pix recebido joão", 74},
                                  {"  Tarifa ", 75},
                                  {"COBRANCA TARIFA BANCARIA", 76},
                                  {"LABORATORIO", 72},
                                  // "AB" comes before every other text that the description holds.
                                  {"TARIFA BANCARIA AB", 72},
                                  {"PIX TARIFA BANCARIA", 76},
                                  {"PIXE", 0},
                                  {"ZZZ", 0},
                                  {"A", 0},
                                  {"XYZ", 0}};
    // One line per day, because the list is ordered by date: row i of the result is then case i.
    // More than 31 cases would run past the month.
    for (std::size_t i = 0; i < casos.size(); ++i)
        Linha({.dia = static_cast<int>(i) + 1, .seq = 1, .descricao = casos[i].descricao});
    const auto linhas =
        ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).LctosExtrato().Carregar(con, Params());
    ASSERT_EQ(linhas.size(), casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        EXPECT_EQ(linhas[i].contaCpart, casos[i].contaCpart) << casos[i].descricao;
        // The account's name must follow the code, and be empty when no rule applied, so that the
        // screen does not show a name beside counterpart 0.
        EXPECT_EQ(linhas[i].descrContaCpart,
                  casos[i].contaCpart ? fmt::format("Conta {}", casos[i].contaCpart) : "")
            << casos[i].descricao;
    }
}

TEST_F(ConferenciaExtratoTest, NomeDaContraparteNaDescricaoQuandoConfigurado) {
    Linha({.descricao = "PIX RECEBIDO"});
    // The name alone changes nothing; it is added when GERARCOMPLDESCCLIENT of the company is on,
    // which the next statement does. The text gains " - " and the name.
    Exec("UPDATE CONCBANCLCTO SET NOME = 'Maria'");
    Exec("UPDATE CFGCONCILIACAOBANCARIA SET GERARCOMPLDESCCLIENT = '1' WHERE CODIGOEMPRESA = 1");
    const auto linhas =
        ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).LctosExtrato().Carregar(con, Params());
    ASSERT_EQ(linhas.size(), 1U);
    EXPECT_EQ(linhas[0].descricao, "PIX RECEBIDO - Maria");
}

TEST_F(ConferenciaExtratoTest, ContrapartidaDoCartaoPeloFornecedorDaInscricao) {
    // Supplier 5 (account 30) of the company's person group, its id stored as digits; supplier 6 (account 20)
    // stored punctuated. The card account 50 relates "LOJA" to account 20.
    Exec("UPDATE CFGPLANOESPEC SET CODIGOGRUPESSOA = 1 WHERE CODIGOEMPRESA = 1");
    Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (1, 'Padrão')");
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (5, 'Papelaria', "
         "'99888777000166'), (6, 'Posto', '123.456.789-09')");
    // The supplier's ledger account hangs on the person group, and the company reaches it through
    // CODIGOGRUPESSOA in its chart settings. Without the update above, the registered ids would
    // lead to no account.
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBFOR) VALUES (1, 5, 30), (1, "
         "6, "
         "20)");
    Exec("INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
         "AVALIARDESCR, CONTACTBCPART) VALUES (1, 50, 1, 'LOJA', 2, 20)");
    struct Caso {
        const char* inscricao;
        const char* descricao;
        std::int64_t contaCpart;
        const char* descrConta;
    };
    // The id is compared by its digits, whichever side carries the punctuation, and a supplier
    // found beats the description: "LOJA CENTRO" gets 30 from supplier 5 even though its rule says
    // 20. The last case has neither id nor fitting rule and stays at 0.
    const std::vector<Caso> casos{
        {"99.888.777/0001-66", "COMPRA", 30, "Tarifas"},
        {"99888777000166", "LOJA CENTRO", 30, "Tarifas"},
        {"12345678909", "COMPRA", 20, "Receitas"},
        // Zeros only, an unknown id or none: the description relations decide.
        {"00.000.000/0000-00", "LOJA CENTRO", 20, "Receitas"},
        {"11.111.111/0001-11", "LOJA CENTRO", 20, "Receitas"},
        {"", "COMPRA", 0, ""},
    };
    // Each case goes on its own day, so that the date in the update below picks exactly that line
    // and the loaded rows keep the order of the cases.
    for (std::size_t i = 0; i < casos.size(); ++i) {
        Linha({.dia = static_cast<int>(i) + 1,
               .seq = 1,
               .valor = "10.00",
               .natureza = -1,
               .descricao = casos[i].descricao,
               .conta = 50},
              "OPENFINANCECONCCARTAOLCTO", "DATALCTO", "SEQLCTO");
        Exec("UPDATE OPENFINANCECONCCARTAOLCTO SET INSCRFEDERAL = :i WHERE DATALCTO = :d",
             {std::string(casos[i].inscricao), Data(2024, 3, static_cast<int>(i) + 1)});
    }
    const auto linhas =
        ConciliacaoExtratoFactory(TnTipoMovimento::CartaoCredito).LctosExtrato().Carregar(con, Params());
    ASSERT_EQ(linhas.size(), casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        EXPECT_EQ(linhas[i].contaCpart, casos[i].contaCpart) << casos[i].inscricao;
        EXPECT_EQ(linhas[i].descrContaCpart, casos[i].descrConta) << casos[i].inscricao;
        EXPECT_EQ(linhas[i].inscrFederal, casos[i].inscricao) << "kept as read";
    }
    // The bank lines never look at suppliers.
    Linha({.dia = 2, .seq = 1, .descricao = "COMPRA"});
    const auto bancarias =
        ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).LctosExtrato().Carregar(con, Params());
    ASSERT_EQ(bancarias.size(), 1U);
    EXPECT_EQ(bancarias[0].contaCpart, 0);
}

TEST_F(ConferenciaExtratoTest, PainelDoExtrato) {
    struct Caso {
        const char* nome;
        std::optional<Data> implantado;
        std::vector<LinhaTeste> linhas;
        const char* inicial;
        const char* debito;
        const char* credito;
        const char* final_;
    };
    const std::vector<LinhaTeste> doPeriodo{{.dia = 5, .seq = 1, .valor = "300.00"},
                                            {.dia = 6, .seq = 1, .valor = "50.00", .natureza = -1}};
    // The sets of lines grow from one another: the period's two lines, then a debit of 200.00 in
    // February, then 999.00 in January. The last amount is odd enough to stand out if it were ever
    // counted.
    auto comAnteriores = doPeriodo;
    comAnteriores.push_back({.dia = 20, .seq = 1, .valor = "200.00", .natureza = -1, .mes = 2});
    auto antesDoImplantado = comAnteriores;
    antesDoImplantado.push_back({.dia = 10, .seq = 1, .valor = "999.00", .mes = 1});
    // The opening balance is the implanted one plus the lines from its date up to the period.
    // Implanted 1000 on 1 February with -200.00 on the 20th gives 800.00, and 800 + 300 - 50
    // closes at 1,050.00. Implanted on the period's first day nothing lies between, so 1,000.00
    // stands; with none implanted the earlier lines are summed from 0.
    for (const auto& c :
         std::vector<Caso>{{"sem saldo implantado nem linhas anteriores", std::nullopt, doPeriodo, "0,00",
                            "300,00", "50,00", "250,00"},
                           {"sem saldo implantado, linhas anteriores", std::nullopt, comAnteriores,
                            "(200,00)", "300,00", "50,00", "50,00"},
                           {"implantado no primeiro dia, linhas anteriores ignoradas", kInicio, comAnteriores,
                            "1.000,00", "300,00", "50,00", "1.250,00"},
                           {"implantado um mês antes, crédito entre", Data(2024, 2, 1), comAnteriores,
                            "800,00", "300,00", "50,00", "1.050,00"},
                           {"implantado um mês antes, nenhuma linha antes do período", Data(2024, 2, 1),
                            doPeriodo, "1.000,00", "300,00", "50,00", "1.250,00"},
                           {"linhas antes do implantado já estão nele", Data(2024, 2, 1), antesDoImplantado,
                            "800,00", "300,00", "50,00", "1.050,00"}}) {
        // The cases share one database, so lines and implanted balances are cleared first; a
        // leftover from the case before would add to the next totals.
        Exec("DELETE FROM CONCBANCLCTO");
        Exec("DELETE FROM BANCOCONTASALDO");
        for (const auto& l : c.linhas)
            Linha(l);
        if (c.implantado)
            Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (100, :d, 1000)",
                 {*c.implantado});
        const auto s = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario)
                           .LctosExtratoSaldos()
                           .Calcular(con, Params());
        // The panel is compared as the screen shows it: dot for thousands, comma for decimals, and
        // a negative amount in parentheses instead of a minus sign.
        EXPECT_EQ(FormatarValorConferencia(s.saldoInicial), c.inicial) << c.nome;
        EXPECT_EQ(FormatarValorConferencia(s.debito), c.debito) << c.nome;
        EXPECT_EQ(FormatarValorConferencia(s.credito), c.credito) << c.nome;
        EXPECT_EQ(FormatarValorConferencia(s.saldoFinal), c.final_) << c.nome;
    }
    Exec("DELETE FROM CONCBANCLCTO");
    Exec("DELETE FROM BANCOCONTASALDO");
    // A single outgoing line and no opening balance leave a negative closing balance, which checks
    // the parentheses on that figure as well.
    Linha({.dia = 5, .seq = 1, .valor = "80.00", .natureza = -1});
    EXPECT_EQ(FormatarValorConferencia(ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario)
                                           .LctosExtratoSaldos()
                                           .Calcular(con, Params())
                                           .saldoFinal),
              "(80,00)");
}

// A loaded conference's panel: the period summed from the lines it listed when the list hides none, by
// the database when it hides the reconciled ones; the same figures as the panel alone either way.
TEST_F(ConferenciaExtratoTest, PainelDaConferenciaIgualAoPainelSozinho) {
    // February's -200.00 brings the implanted 1000 down to 800.00. In the period there are 300.10
    // in and 0.05 + 49.95 = 50.00 out, closing at 1,050.10. The April line and the one on account
    // 40 must not count, and the small 0.05 is the reconciled line that hiding removes from the
    // list.
    Linha({.dia = 20, .seq = 1, .valor = "200.00", .natureza = -1, .mes = 2});
    Linha({.dia = 1, .seq = 1, .valor = "300.10"});
    Linha({.dia = 5, .seq = 1, .valor = "0.05", .natureza = -1, .conciliado = "1"});
    Linha({.dia = 31, .seq = 2, .valor = "49.95", .natureza = -1});
    Linha({.dia = 1, .seq = 1, .valor = "77.00", .mes = 4});
    Linha({.dia = 10, .seq = 1, .valor = "5.00", .conta = 40});
    Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (100, '2024-02-01', "
         "1000)");
    const auto sozinho = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario)
                             .LctosExtratoSaldos()
                             .Calcular(con, Params());
    EXPECT_EQ(FormatarValorConferencia(sozinho.saldoInicial), "800,00");
    EXPECT_EQ(FormatarValorConferencia(sozinho.debito), "300,10");
    EXPECT_EQ(FormatarValorConferencia(sozinho.credito), "50,00");
    EXPECT_EQ(FormatarValorConferencia(sozinho.saldoFinal), "1.050,10");
    // With reconciled lines hidden the conference lists two rows, yet its credit must stay 50.00.
    // Summing just the listed rows would give 49.95, so the panel needs the database's figures in
    // that case.
    for (const int exibir : {0, 1}) {
        ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
        c.Carregar(Params(exibir));
        EXPECT_EQ(c.Linhas().size(), exibir ? 3U : 2U);
        const auto& s = c.SaldosExtratoPainel();
        EXPECT_EQ(s.saldoAnterior, sozinho.saldoAnterior) << "exibir " << exibir;
        EXPECT_EQ(s.saldoInicial, sozinho.saldoInicial) << "exibir " << exibir;
        EXPECT_EQ(s.debito, sozinho.debito) << "exibir " << exibir;
        EXPECT_EQ(s.credito, sozinho.credito) << "exibir " << exibir;
        EXPECT_EQ(s.saldoFinal, sozinho.saldoFinal) << "exibir " << exibir;
    }
}

TEST_F(ConferenciaExtratoTest, PainelDoCartaoMostraSoOsTotais) {
    // A card line before the period makes an earlier balance of -40.00. It is kept in
    // saldoAnterior for the lines' running balance, while the opening and closing figures of a
    // card panel stay at zero.
    Linha({.dia = 20, .seq = 1, .valor = "40.00", .natureza = -1, .mes = 2, .conta = 50},
          "OPENFINANCECONCCARTAOLCTO", "DATALCTO", "SEQLCTO");
    Linha({.dia = 5, .seq = 1, .valor = "70.00", .natureza = -1, .conta = 50}, "OPENFINANCECONCCARTAOLCTO",
          "DATALCTO", "SEQLCTO");
    Linha({.dia = 6, .seq = 1, .valor = "10.00", .natureza = 1, .conta = 50}, "OPENFINANCECONCCARTAOLCTO",
          "DATALCTO", "SEQLCTO");
    const auto s = ConciliacaoExtratoFactory(TnTipoMovimento::CartaoCredito)
                       .LctosExtratoSaldos()
                       .Calcular(con, Params());
    EXPECT_EQ(FormatarValorConferencia(s.saldoInicial), "0,00");
    EXPECT_EQ(FormatarValorConferencia(s.debito), "10,00");
    EXPECT_EQ(FormatarValorConferencia(s.credito), "70,00");
    EXPECT_EQ(FormatarValorConferencia(s.saldoFinal), "0,00");
    EXPECT_EQ(FormatarValorConferencia(s.saldoAnterior), "(40,00)") << "still carried for the lines";
}

TEST_F(ConferenciaExtratoTest, ConciliarRecusasNaoGravamNada) {
    // The line of 150.00 can be met by entries 3, 4 and 5 as far as the amount goes, so each of
    // them is refused for its own reason: the account for 3 and the flags "2" and "1" for 4 and 5.
    // Entries 1 and 2 together miss by one cent.
    Linha({.dia = 5, .seq = 1, .valor = "150.00"});
    Linha({.dia = 5, .seq = 2, .valor = "10.00", .conciliado = "1"});
    Lcto({.chave = 1, .valor = "100.00"});
    Lcto({.chave = 2, .valor = "50.01"});
    Lcto({.chave = 3, .deb = 30, .cred = 20, .valor = "150.00"});
    Lcto({.chave = 4, .valor = "150.00", .concDeb = "2"});
    Lcto({.chave = 5, .valor = "150.00", .concDeb = "1"});
    const auto antes = Estado();
    struct Caso {
        std::vector<ChaveLinhaExtrato> linhas;
        std::vector<ChaveLctoConferencia> lctos;
        std::string mensagem;
    };
    // The cases also fix the order of the checks. Two lines are refused as too many even though
    // one of them is reconciled, and the reconciled line is refused as such even though entry 1's
    // 100.00 does not match its 10.00 either.
    for (const auto& c : std::vector<Caso>{
             {{ChaveLinha(1), ChaveLinha(2)}, {ChaveLcto(1)}, m::kApenasUmExtratoConciliar},
             {{}, {ChaveLcto(1)}, m::kNenhumExtratoSelecionado},
             {{ChaveLinha(1)}, {}, m::kNenhumLctoSelecionado},
             {{ChaveLinha(2)}, {ChaveLcto(1)}, m::kExtratoJaConciliado},
             {{ChaveLinha(9)}, {ChaveLcto(1)}, m::kExtratoNaoEncontrado},
             {{ChaveLinha(1)},
              {ChaveLcto(1), ChaveLcto(2)},
              "Valor dos Lançamentos Contábeis: 150,01 difere do valor do lançamento do extrato: 150,00!"},
             {{ChaveLinha(1)},
              {ChaveLcto(3)},
              "Lançamento Contábil 3 não movimenta a conta contábil do lançamento de extrato!"},
             {{ChaveLinha(1)}, {ChaveLcto(4)}, "Lançamento Contábil 4 já está conciliado!"},
             {{ChaveLinha(1)}, {ChaveLcto(5)}, "Lançamento Contábil 5 já está conciliado!"},
             {{ChaveLinha(1)}, {ChaveLcto(99)}, "Lançamento Contábil 99 não encontrado!"}}) {
        // The full state is compared after each refusal and not just at the end, so a case that
        // left something behind is named by its own message.
        EXPECT_EQ(Recusa([&] { servico.Conciliar(c.linhas, c.lctos); }), c.mensagem);
        EXPECT_EQ(Estado(), antes) << c.mensagem;
    }
}

TEST_F(ConferenciaExtratoTest, ConciliarUmaLinhaComDoisLctosEDesfazer) {
    Linha({.dia = 5, .seq = 1, .valor = "150.00"});
    Linha({.dia = 6, .seq = 1, .valor = "40.00", .natureza = -1});
    Lcto({.chave = 1, .valor = "100.00"});
    Lcto({.chave = 2, .valor = "50.00", .historico = "Outro"});
    // The bank on the credit side: the credit flag, and the negative side of the line.
    Lcto({.chave = 3, .deb = 30, .cred = 10, .valor = "40.00"});
    Lcto({.chave = 4, .valor = "7.00"});
    // Entry 1 is passed twice and counts once: 100.00 + 50.00 meets the line's 150.00, where
    // counting it twice would give 250.00 and a refusal. The identifier returned is that of the
    // line, which both entries now share.
    const auto id = servico.Conciliar({ChaveLinha(1)}, {ChaveLcto(1), ChaveLcto(2), ChaveLcto(1)});
    EXPECT_EQ(id, "B|1|1|10|2024-03-05|1");
    EXPECT_EQ(servico.Conciliar({ChaveLinha(1, 6)}, {ChaveLcto(3)}), "B|1|1|10|2024-03-06|1");
    EXPECT_EQ(
        Texto("select CHAVELCTOCTB, SEQLCTOBANC from CONCBANCLCTOBANC where DATALCTOBANC = '2024-03-05' "
              "order by 1"),
        "1|1;2|1");
    EXPECT_EQ(Texto("select CHAVELCTOCTB from CONCBANCLCTOBANC where DATALCTOBANC = '2024-03-06'"), "3");
    EXPECT_EQ(Texto("select CONCILLCTOCTB from CONCBANCLCTO order by DATALCTOBANC"), "1;1");
    // The flag goes to the side that holds account 10: debit for entries 1 and 2, credit for entry
    // 3. The other side stays "0", and so does entry 4, which took no part.
    EXPECT_EQ(Texto("select CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB order by 1"),
              "1|2|0;2|2|0;3|0|2;4|0|0");

    // The entry list shows both entries with the line's identifier, reconciled.
    const auto lctos =
        ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).LctosContabeis().Carregar(con, Params());
    // Amounts are listed as seen from the bank account, so entry 3 of 40.00, which credits it,
    // appears as -40.00.
    std::vector<std::string> obtido;
    for (const auto& l : lctos)
        obtido.push_back(fmt::format("{} {} {} {}", l.chave.chave, l.valor.ToString(), l.conciliado, l.id));
    // By date and history ("Outro" first), then key.
    EXPECT_EQ(obtido,
              (std::vector<std::string>{"2 50.00 1 B|1|1|10|2024-03-05|1", "1 100.00 1 B|1|1|10|2024-03-05|1",
                                        "3 -40.00 1 B|1|1|10|2024-03-06|1", "4 7.00 0 L|1|4"}));
    EXPECT_EQ(Recusa([&] { servico.Desconciliar({}); }), m::kNecessarioSelecionarDesconciliar);
    EXPECT_EQ(Recusa([&] {
                  servico.Desconciliar({ChaveLinha(1), ChaveLinha(1, 6)});
              }),
              m::kApenasUmExtratoDesconciliar);
    // Sequence 2 does not exist at all, and the answer is the same as for an open line: there is
    // nothing reconciled under that key.
    EXPECT_EQ(Recusa([&] { servico.Desconciliar({ChaveLinha(2)}); }), m::kSelecioneConciliado);

    // The entries released are returned, so that a caller can update the rows it holds without
    // reading them again. The other pair stays as it was, as the state after it shows: relation
    // row "1|3|1", the second line still at 1 and entry 3 still at "0|2".
    const auto desfeitos = servico.Desconciliar({ChaveLinha(1)});
    EXPECT_EQ(desfeitos, (std::vector<ChaveLctoConferencia>{ChaveLcto(1), ChaveLcto(2)}));
    EXPECT_EQ(Estado(), "1|3|1 / 1|0;1|1 / 1|0|0;2|0|0;3|0|2;4|0|0");
    EXPECT_EQ(Recusa([&] { servico.Desconciliar({ChaveLinha(1)}); }), m::kSelecioneConciliado);
}

TEST_F(ConferenciaExtratoTest, DuasSessoesNaoConciliamAMesmaLinhaNemOMesmoLcto) {
    Linha({.dia = 5, .seq = 1, .valor = "100.00"});
    Linha({.dia = 5, .seq = 2, .valor = "100.00"});
    Lcto({.chave = 1, .valor = "100.00"});
    Lcto({.chave = 2, .valor = "100.00"});
    // A second session with its own connection to the same database. Its user is made
    // administrator too, or the access check would refuse before the rules under test are reached.
    fw::Sessao outra{banco.Conectar()};
    outra.GetUsuario().administrador = true;
    // Both screens loaded before either reconciles.
    ConferenciaExtrato primeira(sessao, TnTipoMovimento::ExtratoBancario);
    ConferenciaExtrato segunda(outra, TnTipoMovimento::ExtratoBancario);
    primeira.Carregar(Params(0));
    {
        // Work on behalf of the second session runs inside its own scope; when the block ends, the
        // fixture's session is the current one again.
        fw::EscopoSessao e{outra};
        segunda.Carregar(Params(0));
    }
    ASSERT_EQ(primeira.Linhas().size(), 2U);
    ASSERT_EQ(segunda.Lctos().size(), 2U);
    primeira.SelecionarLinha(0, true);
    primeira.SelecionarLcto(0, true);
    primeira.Conciliar();
    // The rows in memory take the new state without another load, entry and line sharing one
    // identifier from here on. The second conference still shows both as open, which is why the
    // service has to check the stored flags when it writes.
    EXPECT_EQ(primeira.Linhas()[0].conciliado, 1);
    EXPECT_EQ(primeira.Lctos()[0].id, primeira.Linhas()[0].id);
    {
        fw::EscopoSessao e{outra};
        // The same line with the other entry, and the other line with the same entry.
        segunda.SelecionarLinha(0, true);
        segunda.SelecionarLcto(1, true);
        EXPECT_EQ(Recusa([&] { segunda.Conciliar(); }), m::kExtratoJaConciliado);
        // The first attempt's marks are taken off before the next pair is chosen; left on, they
        // would put two lines in the selection and the refusal would be about the number of lines.
        segunda.SelecionarLinha(0, false);
        segunda.SelecionarLcto(1, false);
        segunda.SelecionarLinha(1, true);
        segunda.SelecionarLcto(0, true);
        EXPECT_EQ(Recusa([&] { segunda.Conciliar(); }), "Lançamento Contábil 1 já está conciliado!");
    }
    // Of the second session's attempts nothing was stored: the single pair is the one the first
    // session made.
    EXPECT_EQ(Estado(), "1|1|1 / 1|1;2|0 / 1|2|0;2|0|0");
}

TEST_F(ConferenciaExtratoTest, FalhaNoMeioDesfazTudo) {
    Linha({.dia = 5, .seq = 1, .valor = "150.00"});
    Lcto({.chave = 1, .valor = "100.00"});
    Lcto({.chave = 2, .valor = "50.00"});
    // The second entry's flag cannot be changed: the relation rows and the line's flag written before it go.
    const auto gatilho = [&](bool criar) {
        if (banco.EhPostgres()) {
            if (!criar) return Exec("DROP TRIGGER TG_FALHA_CONFERENCIA ON LCTOCTB");
            Exec("CREATE OR REPLACE FUNCTION FALHA_CONFERENCIA() RETURNS trigger AS $$ BEGIN IF "
                 "NEW.CHAVELCTOCTB = 2 "
                 "AND NEW.LCTOCONCILDEB <> OLD.LCTOCONCILDEB THEN RAISE EXCEPTION 'falha'; END IF; RETURN "
                 "NEW; END $$ "
                 "LANGUAGE plpgsql");
            Exec("CREATE TRIGGER TG_FALHA_CONFERENCIA BEFORE UPDATE ON LCTOCTB FOR EACH ROW EXECUTE FUNCTION "
                 "FALHA_CONFERENCIA()");
        } else {
            if (!criar) return Exec("DROP TRIGGER TG_FALHA_CONFERENCIA");
            Exec("CREATE TRIGGER TG_FALHA_CONFERENCIA BEFORE UPDATE ON LCTOCTB WHEN NEW.CHAVELCTOCTB = 2 AND "
                 "NEW.LCTOCONCILDEB <> OLD.LCTOCONCILDEB BEGIN SELECT RAISE(ABORT, 'falha'); END");
        }
    };
    gatilho(true);
    const auto antes = Estado();
    // It is enough that the call is refused; what counts is that entry 1, the relation rows and
    // the line are back where they were.
    EXPECT_NE(Recusa([&] { servico.Conciliar({ChaveLinha(1)}, {ChaveLcto(1), ChaveLcto(2)}); }), "aceito");
    EXPECT_EQ(Estado(), antes);
    // A transaction left open would hold its locks and take in the statements that follow, so the
    // connection must be out of it after the failure.
    EXPECT_FALSE(con.InTransaction());

    // Undoing fails the same way on the way back.
    gatilho(false);
    // With the trigger dropped, a reconciled pair is written by hand: both entries' flags, the
    // line's flag and two relation rows. The trigger then comes back to stop the undoing at entry
    // 2.
    Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '2'");
    Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '1'");
    Exec("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
         "CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-05', 1, 1), (1, 1, 10, '2024-03-05', 1, 2)");
    gatilho(true);
    const auto conciliado = Estado();
    EXPECT_NE(Recusa([&] { servico.Desconciliar({ChaveLinha(1)}); }), "aceito");
    EXPECT_EQ(Estado(), conciliado);
}

// Random reconciles and unreconciles, some failing part-way through: relation rows, line flags and entry
// flags always agree.
TEST_F(ConferenciaExtratoTest, SequenciasAleatoriasMantemOsTresRegistrosDeAcordo) {
    for (int seq = 1; seq <= 4; ++seq)
        Linha({.dia = 5, .seq = seq, .valor = seq % 2 ? "100.00" : "60.00"});
    for (int chave = 1; chave <= 8; ++chave)
        Lcto({.chave = chave, .valor = chave <= 4 ? "100.00" : (chave <= 6 ? "60.00" : "30.00")});
    if (banco.EhPostgres()) {
        // Keys listed in this table make an update of that entry fail. Choosing the failure by
        // data lets each step switch it on or off without creating the trigger anew.
        Exec("CREATE TABLE FALHA_CONFERENCIA (CHAVE bigint)");
        Exec("CREATE FUNCTION FALHA_CONFERENCIA() RETURNS trigger AS $$ BEGIN IF EXISTS (SELECT 1 FROM "
             "FALHA_CONFERENCIA WHERE CHAVE = NEW.CHAVELCTOCTB) THEN RAISE EXCEPTION 'falha'; END IF; RETURN "
             "NEW; "
             "END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER TG_FALHA_CONFERENCIA BEFORE UPDATE ON LCTOCTB FOR EACH ROW EXECUTE FUNCTION "
             "FALHA_CONFERENCIA()");
    } else {
        Exec("CREATE TABLE FALHA_CONFERENCIA (CHAVE bigint)");
        Exec("CREATE TRIGGER TG_FALHA_CONFERENCIA BEFORE UPDATE ON LCTOCTB WHEN EXISTS (SELECT 1 FROM "
             "FALHA_CONFERENCIA WHERE CHAVE = NEW.CHAVELCTOCTB) BEGIN SELECT RAISE(ABORT, 'falha'); END");
    }
    // A fixed seed makes a failing run repeatable. The numbers are reduced with a plain remainder
    // because the generator's output is fixed by the C++ standard, while the results of the
    // library's distributions may differ between implementations.
    std::mt19937 gerador(20240305);
    const auto sorteio = [&](int n) { return static_cast<int>(gerador() % static_cast<unsigned>(n)); };
    int aceitas = 0;
    for (int passo = 0; passo < 80; ++passo) {
        Exec("DELETE FROM FALHA_CONFERENCIA");
        // About one step in four has one of the eight entries failing. It matters only when the
        // step goes as far as updating that entry; otherwise the step runs as usual.
        if (sorteio(4) == 0) Exec("INSERT INTO FALHA_CONFERENCIA (CHAVE) VALUES (:c)", {sorteio(8) + 1});
        const auto linha = ChaveLinha(sorteio(4) + 1);
        std::vector<ChaveLctoConferencia> lctos;
        // One to three entries, with repeats possible, so the same key given twice is exercised as
        // well.
        for (int n = sorteio(3) + 1; n > 0; --n)
            lctos.push_back(ChaveLcto(sorteio(8) + 1));
        const auto resultado = Recusa([&] {
            if (sorteio(3) == 0)
                servico.Desconciliar({linha});
            else
                servico.Conciliar({linha}, lctos);
        });
        if (resultado == "aceito") ++aceitas;
        // A line is reconciled exactly when it has relation rows.
        EXPECT_EQ(
            Texto("select count(*) from CONCBANCLCTO C where (C.CONCILLCTOCTB = '1') <> exists (select 1 "
                  "from CONCBANCLCTOBANC R where R.CODIGOEMPRESA = C.CODIGOEMPRESA and R.CODIGOESTAB = "
                  "C.CODIGOESTAB and R.CONTACTB = C.CONTACTB and R.DATALCTOBANC = C.DATALCTOBANC and "
                  "R.SEQLCTOBANC = C.SEQLCTOBANC)"),
            "0")
            << passo << " " << resultado;
        // An entry's bank side is flagged exactly when it has one relation row, and the other side never is.
        EXPECT_EQ(
            Texto(
                "select count(*) from LCTOCTB L where (L.LCTOCONCILDEB = '2') <> ((select count(*) from "
                "CONCBANCLCTOBANC R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and R.CHAVELCTOCTB = "
                "L.CHAVELCTOCTB) = 1) or L.LCTOCONCILCRED <> '0' or (select count(*) from CONCBANCLCTOBANC R "
                "where R.CODIGOEMPRESA = L.CODIGOEMPRESA and R.CHAVELCTOCTB = L.CHAVELCTOCTB) > 1"),
            "0")
            << passo << " " << resultado;
    }
    // If nearly all steps were refused, the agreement checks would pass over a state that hardly
    // changes. The count guards against amounts or draws that make the sequence idle.
    EXPECT_GT(aceitas, 5) << "the sequence exercised the writes";
}

TEST_F(ConferenciaExtratoTest, ListaDeLctosPeloLadoDaConta) {
    // Transfer from bank 40 to bank 10, its side on 40 reconciled: still open here.
    Lcto({.chave = 1, .dia = 5, .deb = 10, .cred = 40, .valor = "80.00", .historico = "A", .concCred = "2"});
    // Its side on this account reconciled, the other open: left out when reconciled entries are hidden.
    Lcto({.chave = 2, .dia = 5, .deb = 10, .cred = 20, .valor = "90.00", .historico = "B", .concDeb = "2"});
    // Both sides this account: the debit side decides.
    Lcto({.chave = 3, .dia = 6, .deb = 10, .cred = 10, .valor = "15.00", .historico = "C"});
    // Single-sided and of value 0.
    Lcto({.chave = 4, .dia = 6, .deb = 10, .cred = std::nullopt, .valor = "5.00", .historico = "D"});
    Lcto({.chave = 5, .dia = 7, .deb = 30, .cred = 10, .valor = "0.00", .historico = "E"});
    Lcto({.chave = 6, .dia = 7, .deb = 30, .cred = 20, .valor = "1.00", .historico = "F"});
    const auto lista = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).LctosContabeis();
    struct Caso {
        int exibir;
        std::vector<std::string> esperado;
    };
    // An entry's state, sign and counterpart are read from the side that is on the account: D for
    // debit, C for credit. Entry 3, on the account twice, appears once with itself as counterpart;
    // entry 4 has no other side and shows 0; entry 6 touches neither list because account 10 is on
    // neither side.
    for (const auto& c : std::vector<Caso>{
             {0,
              {"1 D 80.00 cpart=40 conc=0", "3 D 15.00 cpart=10 conc=0", "4 D 5.00 cpart=0 conc=0",
               "5 C 0.00 cpart=10 conc=0"}},
             {1,
              {"1 D 80.00 cpart=40 conc=0", "2 D 90.00 cpart=20 conc=1", "3 D 15.00 cpart=10 conc=0",
               "4 D 5.00 cpart=0 conc=0", "5 C 0.00 cpart=10 conc=0"}}}) {
        std::vector<std::string> obtido;
        for (const auto& l : lista.Carregar(con, Params(c.exibir)))
            obtido.push_back(fmt::format("{} {} {} cpart={} conc={}", l.chave.chave, l.origem,
                                         l.valor.ToString(), l.contaCpart, l.conciliado));
        EXPECT_EQ(obtido, c.esperado) << "exibir " << c.exibir;
    }
    // The transfer is listed on the other bank account too, by its credit side there.
    const auto outra = lista.Carregar(con, Params(1, 200));
    ASSERT_EQ(outra.size(), 1U);
    // Seen from account 40 the same transfer is a credit, negative, and reconciled, since its flag
    // on that side is "2". From account 10 it was +80.00 and open.
    EXPECT_EQ(outra[0].origem, "C");
    EXPECT_EQ(outra[0].valor, Decimal::Parse("-80.00"));
    EXPECT_EQ(outra[0].conciliado, 1);

    // Account 10 is of the debit nature; a credit-nature account runs the other way.
    auto linhas = lista.Carregar(con, Params(0));
    // The open entries sum to 80 + 15 + 5 + 0 = 100, so from 10 the balance ends at 110. After the
    // account moves to group 3, of nature 2, the same entries are subtracted: 10 - 100 = -90.
    ListaLctosContabeis::CalcularSaldo(con, 1, linhas, Decimal::Parse("10"));
    EXPECT_EQ(linhas.back().saldo, Decimal::Parse("110.00"));
    Exec("UPDATE PLANOESPEC SET CLASSIFCONTA = '3.1.09' WHERE CODIGOEMPRESA = 1 AND CONTACTB = 10");
    ListaLctosContabeis::CalcularSaldo(con, 1, linhas, Decimal::Parse("10"));
    EXPECT_EQ(linhas.back().saldo, Decimal::Parse("-90.00"));
}

TEST_F(ConferenciaExtratoTest, MarcacaoDeRelacionados) {
    // Lines: 0 reconciled (id A) with entries 0 and 1; 1 open; 2 reconciled (id B) with entry 2. Entries 3, 4
    // open.
    const auto linhas0 =
        std::vector<LinhaExtratoConferencia>{{.conciliado = 1, .id = "A", .valor = Decimal(150)},
                                             {.conciliado = 0, .id = "X", .valor = Decimal(100)},
                                             {.conciliado = 1, .id = "B", .valor = Decimal(-30)}};
    const auto lctos0 =
        std::vector<LinhaLctoConferencia>{{.conciliado = 1, .id = "A", .valor = Decimal(100)},
                                          {.conciliado = 1, .id = "A", .valor = Decimal(50)},
                                          {.conciliado = 1, .id = "B", .valor = Decimal(-30)},
                                          {.conciliado = 0, .id = "L3", .valor = Decimal(70)},
                                          {.conciliado = 0, .id = "L4", .valor = Decimal(30)}};
    enum class Grade { Linha, Lcto };
    struct Clique {
        Grade grade;
        std::size_t pos;
        bool marcar;
    };
    // A case is a series of clicks on the two grids, the positions left marked in each and the
    // message of the last line click. The cases share the starting rows, so positions mean the
    // same throughout.
    struct Caso {
        const char* nome;
        std::vector<Clique> cliques;
        const char* linhasMarcadas;
        const char* lctosMarcados;
        std::optional<std::string> mensagem;
    };
    // Joins the positions of the marked rows: "01" means rows 0 and 1. One digit per position is
    // enough for these short lists.
    const auto texto = [](const auto& rows) {
        std::string t;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].selecionado == 1) t += std::to_string(i);
        return t;
    };
    // Two rules explain the less obvious results. Marking a reconciled row brings in the rows of
    // its identifier and drops the open entries, so entry 4 vanishes from the third-last line
    // case. Unmarking is narrower: taking the mark off entry 0 clears the lines but leaves its
    // sibling 1 marked.
    for (const auto& c : std::vector<Caso>{
             {"open line beside open entries keeps them",
              {{Grade::Lcto, 3, true}, {Grade::Linha, 1, true}},
              "1",
              "3",
              std::nullopt},
             {"open line alone clears stray marks", {{Grade::Linha, 1, true}}, "1", "", std::nullopt},
             {"reconciled line marks exactly its entries",
              {{Grade::Linha, 0, true}},
              "0",
              "01",
              std::nullopt},
             {"reconciled line deselects the other lines",
              {{Grade::Linha, 1, true}, {Grade::Linha, 0, true}},
              "0",
              "01",
              std::nullopt},
             {"open line deselects a reconciled one",
              {{Grade::Linha, 0, true}, {Grade::Linha, 1, true}},
              "1",
              "",
              std::nullopt},
             {"reconciled line refused beside a marked open entry",
              {{Grade::Lcto, 3, true}, {Grade::Linha, 0, true}},
              "",
              "3",
              std::string(m::kItemConciliadoNaSelecao)},
             {"reconciled entry marks its line and siblings, the open line unmarked",
              {{Grade::Linha, 1, true}, {Grade::Lcto, 1, true}},
              "0",
              "01",
              std::nullopt},
             {"reconciled entry after an open entry keeps the marked lines",
              {{Grade::Linha, 1, true}, {Grade::Lcto, 4, true}, {Grade::Lcto, 1, true}},
              "01",
              "01",
              std::nullopt},
             {"open entry drops reconciled entries and lines",
              {{Grade::Linha, 2, true}, {Grade::Lcto, 3, true}},
              "",
              "3",
              std::nullopt},
             {"unmarking a reconciled entry unmarks the lines",
              {{Grade::Linha, 0, true}, {Grade::Lcto, 0, false}},
              "",
              "1",
              std::nullopt},
             {"unmarking an open entry changes nothing else",
              {{Grade::Linha, 1, true},
               {Grade::Lcto, 3, true},
               {Grade::Lcto, 4, true},
               {Grade::Lcto, 4, false}},
              "1",
              "3",
              std::nullopt}}) {
        // Fresh copies for each case, because the selection works directly on the vectors it is
        // given: the marks are read back from them below. The vectors must therefore outlive the
        // selection object.
        auto linhas = linhas0;
        auto lctos = lctos0;
        SelecaoConferencia selecao(linhas, lctos);
        std::optional<std::string> mensagem;
        for (const auto& k : c.cliques) {
            if (k.grade == Grade::Linha)
                mensagem = selecao.SelecionarLinha(k.pos, k.marcar);
            else
                selecao.SelecionarLcto(k.pos, k.marcar);
        }
        EXPECT_EQ(texto(linhas), c.linhasMarcadas) << c.nome;
        EXPECT_EQ(texto(lctos), c.lctosMarcados) << c.nome;
        EXPECT_EQ(mensagem, c.mensagem) << c.nome;
    }

    // Totals of the selection: lines 100.00 and -30.00 against one entry of 70.00.
    auto linhas = std::vector<LinhaExtratoConferencia>{
        {.conciliado = 0, .id = "X", .data = kInicio, .valor = Decimal::Parse("100.00")},
        {.conciliado = 0, .id = "Y", .data = kFim, .valor = Decimal::Parse("-30.00")}};
    auto lctos =
        std::vector<LinhaLctoConferencia>{{.conciliado = 0, .id = "L1", .valor = Decimal::Parse("70.00")}};
    SelecaoConferencia selecao(linhas, lctos);
    // The entry is marked before the lines; an open line marked beside open entries leaves them
    // alone. The lines give 100.00 - 30.00 = 70.00, equal to the entry, so the difference is zero.
    selecao.SelecionarLcto(0, true);
    selecao.SelecionarLinha(0, true);
    selecao.SelecionarLinha(1, true);
    const auto t = selecao.Totais();
    EXPECT_EQ(FormatarValorConferencia(t.extrato), "70,00");
    EXPECT_EQ(FormatarValorConferencia(t.contabil), "70,00");
    EXPECT_EQ(FormatarValorConferencia(t.diferenca), "0,00");
    // The dates are a set, so two lines of one day would give it once. The grid of entries is
    // filtered by them, and an empty set means no filter.
    EXPECT_EQ(selecao.DatasSelecionadas(), (std::set<Data>{kInicio, kFim}));
    selecao.SelecionarLinha(0, false);
    selecao.SelecionarLinha(1, false);
    EXPECT_TRUE(selecao.DatasSelecionadas().empty()) << "no line selected: every entry shown";
    EXPECT_EQ(FormatarValorConferencia(selecao.Totais().extrato), "0,00");
}

TEST_F(ConferenciaExtratoTest, ChecagensDoPainel) {
    // Implanted in the middle of the default period, on the 5th, so that a period from the 1st
    // starts before it and one from the 5th just meets it.
    Exec(
        "INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (100, '2024-03-05', 10)");
    ConferenciaExtrato conferencia(sessao, TnTipoMovimento::ExtratoBancario);
    struct Caso {
        const char* nome;
        TConciliacaoBancariaParams params;
        const char* validarSaldo;
        std::string mensagem;
    };
    auto params = [](std::int64_t conta, Data inicio = kInicio, Data fim = kFim, int empresa = 1) {
        return TConciliacaoBancariaParams{
            .CodigoEmpresa = empresa, .CodigoContaBancaria = conta, .DataInicial = inicio, .DataFinal = fim};
    };
    // The same parameters for account 100 pass or fail by the company's setting alone: with the
    // check off the period is accepted, with it on 1 March is too early. Account 200 has no
    // implanted balance, and that too is an objection only while the check is on.
    for (const auto& c : std::vector<Caso>{
             {"account of another company", params(300), "0", m::kContaBancariaNaoEncontrada},
             {"account held by two companies", params(200), "0", "aceito"},
             {"account without a bank", params(400), "0", m::kContaBancariaInvalida},
             {"unknown account", params(999), "0", m::kContaBancariaInvalida},
             {"inverted period", params(100, kFim, kInicio), "0", m::kPeriodoInvalido},
             {"no balance check", params(100), "0", "aceito"},
             {"period before the implanted balance", params(100), "1",
              "Período informado deve ser maior que 05/03/2024"},
             {"period from the implanted balance", params(100, Data(2024, 3, 5)), "1", "aceito"},
             {"no implanted balance", params(200), "1", m::kSaldosNaoImplantados}}) {
        Exec("UPDATE CFGCONCILIACAOBANCARIA SET VALIDARSALDO = :v WHERE CODIGOEMPRESA = 1",
             {std::string(c.validarSaldo)});
        EXPECT_EQ(Recusa([&] { conferencia.Validar(c.params); }), c.mensagem) << c.nome;
    }
    // The card has no balance to check.
    ConferenciaExtrato cartao(sessao, TnTipoMovimento::CartaoCredito);
    // The last case above left the balance check on, and for a bank statement account 200 was just
    // refused under it. The card conference accepts the same parameters.
    EXPECT_EQ(Recusa([&] { cartao.Validar(params(200)); }), "aceito");

    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    // Access is checked at both doors, the panel and the service itself. No statement line or
    // entry exists in this test, so the service's exception also shows that access is checked
    // before the rows are looked for.
    EXPECT_THROW(conferencia.Validar(params(100)), fw::ESemAcessoEmpresa);
    EXPECT_THROW(servico.Conciliar({ChaveLinha(1)}, {ChaveLcto(1)}), fw::ESemAcessoEmpresa);
}

TEST_F(ConferenciaExtratoTest, CartaoEInvestimentoNasSuasTabelas) {
    Linha({.dia = 5, .seq = 1, .valor = "70.00", .natureza = -1, .conta = 50}, "OPENFINANCECONCCARTAOLCTO",
          "DATALCTO", "SEQLCTO");
    // The purchase credits card account 50, so the entry is negative there and meets the line of
    // -70.00.
    Lcto({.chave = 1, .deb = 30, .cred = 50, .valor = "70.00"});
    ServicoConciliacaoExtrato cartao(sessao, TnTipoMovimento::CartaoCredito);
    EXPECT_EQ(cartao.Conciliar({ChaveLinha(1, 5, 50)}, {ChaveLcto(1)}), "C|1|1|50|2024-03-05|1");
    EXPECT_EQ(
        Texto("select CHAVELCTOCTB, SEQLCTO from OPENFINANCECONCCARLCTORELAC where DATALCTO = '2024-03-05'"),
        "1|1");
    EXPECT_EQ(Texto("select CONCILLCTOCTB from OPENFINANCECONCCARTAOLCTO"), "1");
    EXPECT_EQ(Texto("select LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB"), "0|2");
    // The bank's relation table must stay empty: each kind writes to its own, and a row there
    // would refer to a bank line that does not exist.
    EXPECT_EQ(Texto("select count(*) from CONCBANCLCTOBANC"), "0");
    const auto lctosCartao =
        ConciliacaoExtratoFactory(TnTipoMovimento::CartaoCredito).LctosContabeis().Carregar(con, Params());
    ASSERT_EQ(lctosCartao.size(), 1U);
    EXPECT_EQ(lctosCartao[0].id, "C|1|1|50|2024-03-05|1");

    // Investment movements of type 1 on account 60; the counterpart comes from the movement type.
    Exec("INSERT INTO OPENFINANCEINVESTIMENTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "VALORLCTO, "
         "NATURLCTO, DESCRICAO, CONCILLCTOCTB, TIPOINVESTIMENTO, MOVIMENTOINVESTIMENTO) VALUES (1, 1, 60, "
         "'2024-03-10', 1, 25, 1, 'RENDIMENTO', '0', 1, 2), (1, 1, 60, '2024-03-11', 1, 5, 1, 'OUTRO TIPO', "
         "'0', 3, "
         "2)");
    auto p = Params();
    // The investment type chosen in the panel selects the rows. The second movement, of type 3,
    // lies on the same account and in the same period and must be left out of the list and of the
    // balance: 500 + 25 = 525, not 530.
    p.CodigoInvestimento = 1;
    const auto linhas =
        ConciliacaoExtratoFactory(TnTipoMovimento::Investimento).LctosExtrato().Carregar(con, p);
    ASSERT_EQ(linhas.size(), 1U);
    EXPECT_EQ(linhas[0].descricao, "RENDIMENTO");
    EXPECT_EQ(linhas[0].contaCpart, 20);
    EXPECT_EQ(linhas[0].id, "I|1|1|60|2024-03-10|1");
    const auto s =
        ConciliacaoExtratoFactory(TnTipoMovimento::Investimento).LctosExtratoSaldos().Calcular(con, p);
    EXPECT_EQ(FormatarValorConferencia(s.saldoInicial), "500,00");
    EXPECT_EQ(FormatarValorConferencia(s.saldoFinal), "525,00");
    // Another bank account has no investment account of its own: nothing of bank account 100's.
    p.CodigoContaBancaria = 200;
    EXPECT_TRUE(
        ConciliacaoExtratoFactory(TnTipoMovimento::Investimento).LctosExtrato().Carregar(con, p).empty());
    // Without an investment account the ledger account comes back empty. A caller has to treat
    // that as nothing to show and not fall back on the bank's own account.
    EXPECT_FALSE(
        ConciliacaoExtratoFactory(TnTipoMovimento::Investimento).LctosContabeisSaldos().ContaCtb(con, p));
}

TEST_F(ConferenciaExtratoTest, ConferenciaCarregaConciliaEDesfaz) {
    Linha({.dia = 5, .seq = 1, .valor = "150.00"});
    Linha({.dia = 6, .seq = 1, .valor = "20.00", .natureza = -1});
    Lcto({.chave = 1, .valor = "100.00"});
    Lcto({.chave = 2, .valor = "50.00"});
    Exec("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES (100, '2024-03-01', "
         "1000)");
    ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
    c.Carregar(Params(1));
    // 1000 + 150 - 20 = 1130. The panel's closing balance and the running balance of the last line
    // are computed apart and have to arrive at the same figure while no line is hidden.
    EXPECT_EQ(FormatarValorConferencia(c.SaldosExtratoPainel().saldoFinal), "1.130,00");
    EXPECT_EQ(FormatarValorConferencia(c.Linhas().back().saldo), "1.130,00");
    EXPECT_EQ(FormatarValorConferencia(c.SaldosLctosPainel().debito), "150,00");
    c.SelecionarLinha(0, true);
    c.SelecionarLcto(0, true);
    c.SelecionarLcto(1, true);
    // The difference reaches zero once both entries are marked, 150.00 against 100.00 + 50.00;
    // reconciling is accepted with the amounts agreeing like this.
    EXPECT_EQ(FormatarValorConferencia(c.Totais().diferenca), "0,00");
    c.Conciliar();
    // The conference updates its own rows after the write, without a new load: the line's flag,
    // and the line's identifier on both entries.
    EXPECT_EQ(c.Linhas()[0].conciliado, 1);
    EXPECT_EQ(c.Lctos()[0].id, c.Linhas()[0].id);
    EXPECT_EQ(c.Lctos()[1].id, c.Linhas()[0].id);
    EXPECT_EQ(FormatarValorConferencia(c.Totais().extrato), "0,00") << "the selection is cleared";
    // Marking the reconciled line marks its two entries, and unreconciling opens all of them.
    c.SelecionarLinha(0, true);
    EXPECT_EQ(FormatarValorConferencia(c.Totais().contabil), "150,00");
    c.Desconciliar();
    EXPECT_EQ(c.Linhas()[0].conciliado, 0);
    // Opened again, the entry goes back to its own identifier, so it is no longer tied to the line
    // in the grids. The stored state below begins with an empty part because no relation row is
    // left.
    EXPECT_EQ(c.Lctos()[0].id, "L|1|1");
    EXPECT_EQ(c.Lctos()[1].conciliado, 0);
    EXPECT_EQ(Estado(), " / 1|0;1|0 / 1|0|0;2|0|0");
}

// A load that fails part-way leaves the conference as it was: its rows, its panel and its marking.
TEST_F(ConferenciaExtratoTest, CargaQueFalhaDeixaAConferenciaComoEstava) {
    Linha({.dia = 5, .seq = 1, .valor = "150.00"});
    Linha({.dia = 6, .seq = 1, .valor = "20.00", .natureza = -1});
    Lcto({.chave = 1, .valor = "150.00"});
    ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
    c.Carregar(Params(1));
    // Stored after the first load, this third line makes a half-finished second load visible:
    // three lines or a debit of 155.00 would mean the new rows had replaced the old ones before
    // the entries were read.
    Linha({.dia = 7, .seq = 1, .valor = "5.00"});
    // Without the entries' relation table the lines are read again and the entries' read fails.
    Exec("DROP TABLE CONCBANCLCTOBANC");
    EXPECT_ANY_THROW(c.Carregar(Params(1)));
    ASSERT_EQ(c.Linhas().size(), 2U);
    EXPECT_EQ(c.Lctos().size(), 1U);
    EXPECT_EQ(FormatarValorConferencia(c.SaldosExtratoPainel().debito), "150,00");
    // The marking must still refer to the rows being shown. Position 1 is the line of 6 March with
    // -20.00, and both the total and the date prove that the selection works on the old rows.
    EXPECT_EQ(c.SelecionarLinha(1, true), std::nullopt);
    EXPECT_EQ(FormatarValorConferencia(c.Totais().extrato), "(20,00)");
    EXPECT_EQ(c.DatasSelecionadas(), std::set<Data>{Data(2024, 3, 6)});
}

// The older bank screens (another library, reached by class name) keep the same three records: the
// conference shows their pairs reconciled and undoes them; the line opened still names its entry, so that a
// run making entries for open lines does not make a second one for it.
TEST_F(ConferenciaExtratoTest, ParesDasTelasAntigasConferidosEDesfeitos) {
    Linha({.dia = 5, .seq = 1, .valor = "100.00"});
    Linha({.dia = 6, .seq = 1, .valor = "30.00"});
    Lcto({.chave = 1, .valor = "100.00"});
    Lcto({.chave = 2, .dia = 6, .valor = "30.00"});
    Exec("INSERT INTO CONCBANCDEF (CODIGOHISTCTB, CAMPOEXTRATO) VALUES (1, '1')");
    // These session values limit the automatic screen to 1 to 5 March. The line of the 6th is left
    // for the manual screen, so each of the two older ways makes one pair.
    sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "2024-03-01");
    sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "2024-03-05");
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    // Creates a process by its class name, fills its panel from texts and runs it. The cast to a
    // reference throws if the class is not a panel process, so a wrong name cannot pass unnoticed.
    const auto rodar = [](const char* classe, const std::vector<std::pair<const char*, const char*>>& itens) {
        auto dono = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        for (const auto& [alias, valor] : itens)
            p.Param(alias).SetValue(valor);
        p.Executar();
    };
    rodar("TVornDPConciliarBancAuto", {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pContaCtb", "10"}});
    rodar("TVornDPConcBancLctoManual", {{"pCodigoEmpresa", "1"},
                                        {"pDataInicial", "06/03/2024"},
                                        {"pDataFinal", "06/03/2024"},
                                        {"pCodigoEstab", "1"},
                                        {"pContaCtb", "10"},
                                        {"pConcPartAberta", "0"},
                                        {"pConciliar", "2"}});
    // Both screens leave what the conference itself would: a relation row, the line at "1" and the
    // debit side at "2". Since the lines have sequence 1 on different days, the sequence appears
    // twice.
    EXPECT_EQ(Estado(), "1|1|1;1|2|1 / 1|1;1|1 / 1|2|0;2|2|0");
    EXPECT_EQ(Texto("select CHAVELCTOCTB from CONCBANCLCTO order by DATALCTOBANC"), "1;2");
    ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
    c.Carregar(Params(1));
    ASSERT_EQ(c.Linhas().size(), 2U);
    ASSERT_EQ(c.Lctos().size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(c.Linhas()[i].conciliado, 1);
        EXPECT_EQ(c.Lctos()[i].id, c.Linhas()[i].id);
    }
    // Undoing the older pair returns its entry like any other. The flags and the relation row go,
    // but the entry's key on the line stays, which the last check confirms by reading "1;2" again.
    EXPECT_EQ(servico.Desconciliar({ChaveLinha(1)}), (std::vector<ChaveLctoConferencia>{ChaveLcto(1)}));
    EXPECT_EQ(Estado(), "1|2|1 / 1|0;1|1 / 1|0|0;2|2|0");
    EXPECT_EQ(Texto("select CHAVELCTOCTB from CONCBANCLCTO order by DATALCTOBANC"), "1;2");
}

TEST_F(ConferenciaExtratoTest, LctosDasDatasSelecionadasReplicarECancelar) {
    Linha({.dia = 5, .seq = 1, .valor = "100.00"});
    Linha({.dia = 6, .seq = 1, .valor = "50.00"});
    Lcto({.chave = 1, .dia = 5, .historico = "A"});
    Lcto({.chave = 2, .dia = 5, .historico = "B"});
    Lcto({.chave = 3, .dia = 6, .historico = "C"});
    Lcto({.chave = 4, .dia = 7, .historico = "D"});
    ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
    c.Carregar(Params(1));
    ASSERT_EQ(c.Lctos().size(), 4U);

    // The entry rows shown follow the dates of the selected lines; none selected: all of them.
    struct Caso {
        std::size_t linha;
        bool selecionar;
        std::vector<std::size_t> visiveis;
    };
    for (const auto& caso : std::vector<Caso>{
             {0, true, {0, 1}}, {1, true, {0, 1, 2}}, {0, false, {2}}, {1, false, {0, 1, 2, 3}}}) {
        c.SelecionarLinha(caso.linha, caso.selecionar);
        EXPECT_EQ(c.LctosVisiveis(), caso.visiveis) << caso.linha << " " << caso.selecionar;
    }

    // Replicating gives the row's counterpart to the rows shown only.
    c.SelecionarLinha(0, true);
    c.AlterarLcto(1, "B alterado", 30);
    c.ReplicarContaContraparte(1);
    std::vector<std::int64_t> contas;
    for (const auto& l : c.Lctos())
        contas.push_back(l.contaCpart);
    EXPECT_EQ(contas, (std::vector<std::int64_t>{30, 30, 20, 20}));
    // Row 0 was not edited by hand, yet it counts as changed, so saving would write the replicated
    // account.
    EXPECT_TRUE(SalvarLctosConferencia::Alterado(c.Lctos()[0]));

    // "Cancelar" drops every edit and the selection; nothing was written.
    c.Cancelar();
    for (const auto& l : c.Lctos()) {
        // Rows go back to the values they were loaded with, counterpart and history alike, and so
        // are no longer seen as changed.
        EXPECT_FALSE(SalvarLctosConferencia::Alterado(l)) << l.chave.chave;
        EXPECT_EQ(l.contaCpart, 20);
    }
    EXPECT_EQ(c.Lctos()[1].historico, "B");
    EXPECT_EQ(c.LctosVisiveis().size(), 4U);
    EXPECT_EQ(Texto("select count(*) from LCTOCTB where CONTACTBCRED = 30 or COMPLHIST = 'B alterado'"), "0");
    EXPECT_EQ(c.LctoParaAbrir(2), ChaveLcto(3));
}

// Outside the browser the screen's "Abrir Lançamento" shows the entry register, modally, on the entry of the
// current row (the grid shows the marked line's date: its second row is the second entry of that day).
TEST_F(ConferenciaExtratoTest, AbrirLancamentoMostraORegistroDoLcto) {
    Linha({.dia = 6, .seq = 1, .valor = "50.00"});
    Lcto({.chave = 1, .dia = 5, .historico = "A"});
    Lcto({.chave = 2, .dia = 6, .historico = "B"});
    Lcto({.chave = 3, .dia = 6, .historico = "C"});
    // The screen is created by its registered class name and driven through its datasets and
    // actions, so the path from the grid's columns to the conference is covered too.
    auto dm = fw::CriarDMNovo("TVornDPConferenciaExtratoBancaria");
    auto& p = dynamic_cast<TVornDPConferenciaExtratoBase&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pCodigoContaBancaria", "100"},
                     {"pDataInicial", "01/03/2024"},
                     {"pDataFinal", "31/03/2024"},
                     {"pExibirLctoConciliado", "1"}});
    p.Executar();
    auto& extrato = p.Resultado(kResultadoExtratoConferencia);
    extrato.First();
    extrato.Edit();
    // Writing the column marks nothing by itself; the action below makes the conference take the
    // mark and narrow the entries to the line's date. Hence two entries of the 6th instead of
    // three.
    extrato.FieldByName("SELECIONADO").SetValue(fw::Variant(1));
    extrato.Post();
    ASSERT_TRUE(p.ExecutarAction("actMarcarExtrato"));
    auto& lctos = p.Resultado(kResultadoLctosConferencia);
    ASSERT_EQ(lctos.RecordCount(), 2);
    lctos.First();
    lctos.Next();
    std::vector<std::string> vistos;
    // The script receives the modal form in place of a user and notes the entries it was opened
    // on. The cast checks that it is the register form, since the rest reads its dataset.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual& form) {
        auto* cadastro = dynamic_cast<fw::TnFrmCadastro*>(&form);
        ASSERT_NE(cadastro, nullptr) << form.Nome();
        auto& ds = cadastro->DM().CDS();
        for (ds.First(); !ds.Eof(); ds.Next())
            vistos.push_back(ds.FieldByName("CHAVELCTOCTB").AsString());
    });
    EXPECT_TRUE(p.ExecutarAction("actEditarLcto"));
    // The script refers to the local vector, so it is taken off before that goes out of scope.
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal({});
    EXPECT_EQ(vistos, (std::vector<std::string>{"3"}));
}

TEST_F(ConferenciaExtratoTest, ContrapartidaDigitadaConferidaNoPlanoDaEmpresa) {
    // A synthetic account of company 1 and an account company 2 alone has.
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 11, '1.1', 1, 'Ativo', 1), (2, 70, '4.1.70', 2, 'Outra', 1), (1, 80, '4.1.80', 2, "
         "'Despesas', 1)");
    Lcto({.chave = 1, .dia = 5, .historico = "A"});
    ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
    c.Carregar(Params(1));
    struct Caso {
        std::int64_t conta;
        std::string resultado;
    };
    // An account is looked up in the chart of the entry's company and must be analytic. The value
    // 0 is accepted, as it stands for no counterpart.
    for (const auto& caso :
         std::vector<Caso>{{999, "A conta contrapartida 999 não existe no plano de contas!"},
                           {70, "A conta contrapartida 70 não existe no plano de contas!"},
                           {11, "A conta contrapartida 11 é sintética: informe uma conta analítica!"},
                           {30, "aceito"},
                           {0, "aceito"},
                           // The account read with the row is not read again.
                           {20, "aceito"}}) {
        EXPECT_EQ(Recusa([&] { c.AlterarLcto(0, "A", caso.conta); }), caso.resultado) << caso.conta;
        if (caso.resultado != "aceito") {
            // A refused account must not stay in the row, or a later save would send it on.
            EXPECT_NE(c.Lctos()[0].contaCpart, caso.conta) << "nothing taken";
        }
    }
    try {
        // The check can be called by itself, without taking the value. Its exception names the
        // column, which lets a grid point at the cell that was refused.
        c.ConferirContaCpart(0, 999);
        ADD_FAILURE() << "refused";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "CONTACTBCPART");
    }

    // An account found when typed and deleted by another session before the save: the entry module's check
    // in the saving transaction refuses it, nothing is written.
    c.AlterarLcto(0, "A", 80);
    // A separate connection deletes the account, so the conference's earlier lookup of 80 is out
    // of date when it saves.
    auto outra = banco.Conectar();
    outra->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 80");
    EXPECT_NE(Recusa([&] { c.SalvarLctos(); }), "aceito");
    EXPECT_EQ(Texto("select CONTACTBDEB, CONTACTBCRED, COMPLHIST from LCTOCTB"), "10|20|A");
}

TEST_F(ConferenciaExtratoTest, HistoricoEContrapartidaSalvosPeloModuloDeLancamentos) {
    Lcto({.chave = 1, .dia = 5, .deb = 10, .cred = 20, .valor = "100.00", .historico = "A"});
    Lcto({.chave = 2, .dia = 6, .deb = 30, .cred = 10, .valor = "40.00", .historico = "B"});
    Lcto({.chave = 3, .dia = 7, .deb = 10, .cred = 20, .valor = "0.00", .historico = "C"});
    ConferenciaExtrato c(sessao, TnTipoMovimento::ExtratoBancario);
    c.Carregar(Params(1));
    ASSERT_EQ(c.Lctos().size(), 3U);
    // Rows equal to what was loaded are skipped, so the number returned is that of the rows
    // actually written.
    EXPECT_EQ(c.SalvarLctos(), 0) << "nothing changed, nothing written";

    // The counterpart is the side the bank account is not on.
    c.AlterarLcto(0, "Novo histórico", 30);
    c.AlterarLcto(1, "B", 20);
    EXPECT_EQ(c.SalvarLctos(), 2);
    const auto salvos =
        Texto("select CHAVELCTOCTB, COMPLHIST, CONTACTBDEB, CONTACTBCRED from LCTOCTB order by 1");
    EXPECT_EQ(salvos, "1|Novo histórico|10|30;2|B|20|10;3|C|10|20");

    // What the entry module refuses (an account the chart lacks, an entry of value 0) undoes every row.
    struct Caso {
        std::size_t linha;
        std::int64_t contaCpart;
    };
    for (const auto& caso : std::vector<Caso>{{1, 999}, {2, 30}}) {
        // Each case alone: the rows put back as stored, then the one change refused beside a valid one.
        c.AlterarLcto(1, "B", 20);
        c.AlterarLcto(2, "C", 20);
        c.AlterarLcto(0, "Outro", 20);
        // The account the chart lacks is refused as it is typed, the entry of value 0 by the module.
        EXPECT_NE(Recusa([&] {
                      // Row 1 fails while typing, with 999, and the save is not reached. Row 2
                      // takes 30 without objection and fails in the save, being an entry of value
                      // 0. Both paths have to leave the stored entries as they were.
                      c.AlterarLcto(caso.linha, caso.linha == 1 ? "B" : "C", caso.contaCpart);
                      c.SalvarLctos();
                  }),
                  "aceito")
            << caso.contaCpart;
        EXPECT_EQ(Texto("select CHAVELCTOCTB, COMPLHIST, CONTACTBDEB, CONTACTBCRED from LCTOCTB order by 1"),
                  salvos);
    }
}

// Automatic matching: the company's settings, the pairs it writes and the three records agreeing after it.
class ConciliacaoAutomaticaTest : public ConferenciaExtratoTest {
protected:
    // Sets the three matching rules of company 1: by date, by value, and the way descriptions are
    // compared, where 0 ignores them, 1 compares words and 2 the exact text.
    void Cfg(const char* data, const char* valor, int descricao) {
        Exec("UPDATE CFGCONCILIACAOBANCARIA SET DATA = :d, VALOR = :v, DESCRICAOBANCARIA = :ds WHERE "
             "CODIGOEMPRESA = 1",
             {std::string(data), std::string(valor), descricao});
    }
    ConciliacaoExtratoAutomatica Executar() {
        // Sets company, bank account and period and then runs the matching. The object is returned
        // because its counters are read after the run.
        auto automatica = ConciliacaoExtratoFactory(TnTipoMovimento::ExtratoBancario).Automatica(sessao);
        automatica.CodigoEmpresa(1).CodigoContaBancaria(100).DataInicial(kInicio).DataFinal(kFim).Executar();
        return automatica;
    }
    // "line sequence-entry key" of every relation row.
    std::string Pares() {
        return Texto("select SEQLCTOBANC, CHAVELCTOCTB from CONCBANCLCTOBANC order by 1, 2");
    }
    // Rows where the relation rows, the line flags and the entry flags disagree (0 when they agree).
    std::string Desacordos() {
        // Adds two counts, lines whose flag differs from having relation rows and entries whose
        // flags do. Either side of an entry satisfies the second, so the test of the flagged side
        // checks which one was written. Selecting from one company row makes the sum come back
        // once.
        return Texto(
            "select (select count(*) from CONCBANCLCTO C where (C.CONCILLCTOCTB = '1') <> exists (select 1 "
            "from "
            "CONCBANCLCTOBANC R where R.CODIGOEMPRESA = C.CODIGOEMPRESA and R.CODIGOESTAB = C.CODIGOESTAB "
            "and "
            "R.CONTACTB = C.CONTACTB and R.DATALCTOBANC = C.DATALCTOBANC and R.SEQLCTOBANC = C.SEQLCTOBANC)) "
            "+ "
            "(select count(*) from LCTOCTB L where (L.LCTOCONCILDEB = '2' or L.LCTOCONCILCRED = '2') <> "
            "exists "
            "(select 1 from CONCBANCLCTOBANC R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and R.CHAVELCTOCTB = "
            "L.CHAVELCTOCTB)) from EMPRESA where CODIGOEMPRESA = 1");
    }
};

TEST_F(ConciliacaoAutomaticaTest, CasosDasConfiguracoes) {
    struct Caso {
        const char* nome;
        const char* data;
        const char* valor;
        int descricao;
        std::vector<LinhaTeste> linhas;
        std::vector<LctoTeste> lctos;
        const char* pares;
        int naoConciliados;
    };
    // Expected pairs read "line sequence|entry key". Dates are not part of them, so the lines of a
    // case have distinct sequences even on different days. The last number counts lines left open,
    // not entries: in "ordem das listas" entry 1 stays unmatched and the count is still 0, and a
    // line on another account is not counted at all.
    const std::vector<Caso> casos{
        // By date only: each line takes the first open entry of its date in entry order, whatever the value.
        {"data sem valor",
         "1",
         "0",
         0,
         {{.dia = 5, .seq = 1, .valor = "100.00"},
          {.dia = 5, .seq = 2, .valor = "30.00"},
          {.dia = 6, .seq = 3, .valor = "50.00"}},
         {{.chave = 1, .dia = 5, .valor = "70.00", .historico = "B"},
          {.chave = 2, .dia = 5, .valor = "20.00", .historico = "A"},
          {.chave = 3, .dia = 7, .valor = "50.00"}},
         "1|2;2|1",
         1},
        // Two lines of one date and value against one entry: the first line in statement order takes it.
        {"duas linhas um lcto",
         "1",
         "1",
         0,
         {{.dia = 5, .seq = 1, .descricao = "A"}, {.dia = 5, .seq = 2, .descricao = "B"}},
         {{.chave = 1, .dia = 5}},
         "1|1",
         1},
        // Ties follow both lists' order: lines by description before sequence, entries by history, then
        // key.
        {"ordem das listas",
         "1",
         "1",
         0,
         {{.seq = 1, .descricao = "B"}, {.seq = 2, .descricao = "A"}},
         {{.chave = 1, .historico = "B"}, {.chave = 2, .historico = "A"}, {.chave = 3, .historico = "A"}},
         "1|3;2|2",
         0},
        // By value only: among entries of a line's amount the first in the list's order (by date) wins,
        // whatever other amounts lie between them.
        {"valor sem data",
         "0",
         "1",
         0,
         {{.dia = 8, .seq = 1, .valor = "50.00"}, {.dia = 8, .seq = 2, .valor = "10.00"}},
         {{.chave = 1, .dia = 7, .valor = "50.00", .historico = "A"},
          {.chave = 2, .dia = 5, .valor = "50.00", .historico = "Z"},
          {.chave = 3, .dia = 6, .valor = "10.00", .historico = "M"},
          {.chave = 4, .dia = 4, .valor = "10.00", .historico = "Z"}},
         "1|2;2|4",
         0},
        // By value only: lines of one amount compete by date before description.
        {"linhas por data",
         "0",
         "1",
         0,
         {{.dia = 9, .seq = 1, .valor = "50.00", .descricao = "A"},
          {.dia = 8, .seq = 2, .valor = "50.00", .descricao = "B"}},
         {{.chave = 1, .dia = 9, .valor = "50.00"}},
         "2|1",
         1},
        // Lines of one amount without sign compete in the list's order, whatever the sign and the amounts
        // between them.
        {"sinais na ordem",
         "1",
         "1",
         0,
         {{.seq = 1, .valor = "-50.00", .descricao = "B"},
          {.seq = 2, .valor = "10.00", .descricao = "C"},
          {.seq = 3, .valor = "50.00", .descricao = "A"}},
         {{.chave = 1, .valor = "50.00"}, {.chave = 2, .valor = "10.00"}},
         "2|2;3|1",
         1},
        // An entry stored with a negative amount meets the lines of that amount without sign, beside one of
        // an amount no open line has.
        {"lcto negativo",
         "1",
         "1",
         0,
         {{.seq = 1, .valor = "50.00"}},
         {{.chave = 1, .valor = "10.00"}, {.chave = 2, .valor = "-50.00"}},
         "1|2",
         0},
        // Same value a day apart: no pair.
        {"dia seguinte", "1", "1", 0, {{.dia = 5, .seq = 1}}, {{.chave = 1, .dia = 6}}, "", 1},
        // Values equal to the cent after rounding.
        {"valor arredondado",
         "1",
         "1",
         0,
         {{.seq = 1, .valor = "100.004"}},
         {{.chave = 1, .valor = "100.00"}},
         "1|1",
         0},
        // Amounts below one and with a cent after the zero meet their entries.
        {"centavos",
         "1",
         "1",
         0,
         {{.seq = 1, .valor = "1234.05"}, {.seq = 2, .valor = "-0.07"}},
         {{.chave = 1, .valor = "0.07"}, {.chave = 2, .valor = "1234.05"}, {.chave = 3, .valor = "1234.50"}},
         "1|2;2|1",
         0},
        // Description by words: both words in other case and accents (100), one of two (50), none given (0).
        {"palavras todas",
         "1",
         "1",
         1,
         {{.seq = 1, .descricao = "TARIFA BANCARIA"}},
         {{.chave = 1, .historico = "tarifa bancária mensal"}},
         "1|1",
         0},
        {"palavras metade",
         "1",
         "1",
         1,
         {{.seq = 1, .descricao = "TARIFA PIX"}},
         {{.chave = 1, .historico = "Tarifa mensal"}},
         "1|1",
         0},
        {"palavras vazia",
         "1",
         "1",
         1,
         {{.seq = 1, .descricao = ""}},
         {{.chave = 1, .historico = "Tarifa"}},
         "",
         1},
        // Exact description: case or trailing spaces make another text.
        {"exata",
         "1",
         "1",
         2,
         {{.seq = 1, .descricao = "TARIFA"}},
         {{.chave = 1, .historico = "TARIFA"}},
         "1|1",
         0},
        {"exata caixa",
         "1",
         "1",
         2,
         {{.seq = 1, .descricao = "TARIFA"}},
         {{.chave = 1, .historico = "Tarifa"}},
         "",
         1},
        {"exata espacos",
         "1",
         "1",
         2,
         {{.seq = 1, .descricao = "TARIFA"}},
         {{.chave = 1, .historico = "TARIFA  "}},
         "",
         1},
        // An entry already reconciled by another reconciliation is no candidate.
        {"lcto ja conciliado",
         "1",
         "1",
         0,
         {{.seq = 1}},
         {{.chave = 1, .concDeb = "1"}, {.chave = 2}},
         "1|2",
         0},
        // An entry with the account on both sides is read once: of two lines of its date and value one
        // takes it.
        {"conta nos dois lados",
         "1",
         "1",
         0,
         {{.seq = 1}, {.seq = 2}},
         {{.chave = 1, .deb = 10, .cred = 10}},
         "1|1",
         1},
        // Amounts without sign: a debit line takes a credit-side entry when it is the only candidate...
        {"sem sinal", "1", "1", 0, {{.seq = 1}}, {{.chave = 1, .deb = 30, .cred = 10}}, "1|1", 0},
        // ...but among several the one on the line's side wins, for credit and debit lines alike.
        {"lado da linha credito",
         "1",
         "1",
         0,
         {{.seq = 1, .natureza = -1}},
         {{.chave = 1, .historico = "A"}, {.chave = 2, .deb = 30, .cred = 10, .historico = "B"}},
         "1|2",
         0},
        {"lado da linha debito",
         "1",
         "1",
         0,
         {{.seq = 1}},
         {{.chave = 1, .deb = 30, .cred = 10, .historico = "A"}, {.chave = 2, .historico = "B"}},
         "1|2",
         0},
        // Settings outside the known values match nothing.
        {"data invalida", "2", "1", 0, {{.seq = 1}}, {{.chave = 1}}, "", 1},
        {"descricao invalida", "1", "1", 3, {{.seq = 1}}, {{.chave = 1}}, "", 1},
        // Another account's line is never paired with this account's entries.
        {"outra conta", "1", "1", 0, {{.seq = 1, .conta = 40}}, {{.chave = 1}}, "", 0},
    };
    // Lines, entries and relation rows are removed before each case, since one left open would be
    // a candidate in the next and change its pairs.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec("DELETE FROM CONCBANCLCTOBANC");
        Exec("DELETE FROM CONCBANCLCTO");
        Exec("DELETE FROM LCTOCTB");
        Cfg(c.data, c.valor, c.descricao);
        for (const auto& l : c.linhas)
            Linha(l);
        for (const auto& l : c.lctos)
            Lcto(l);
        const auto automatica = Executar();
        EXPECT_EQ(Pares(), c.pares);
        EXPECT_EQ(automatica.QtdLctosNaoConciliados(), c.naoConciliados);
        // None of these runs creates an entry, as the company's setting for generating them is off
        // in the seed.
        EXPECT_EQ(automatica.QtdLctosCtbGerados(), 0);
        EXPECT_EQ(Desacordos(), "0");
        // What was matched is gone from the next run: nothing more is written.
        const auto depois = Estado();
        // A second run on the same data must match nothing, even where lines and entries are still
        // open: what did not pair the first time does not pair later without a change.
        EXPECT_EQ(Executar().QtdLctosConciliados(), 0);
        EXPECT_EQ(Estado(), depois);
    }
}

// Lines and entries tying on account, date and amount pair in both lists' order as the database sorts
// their texts (case and accents included), whatever the entries of other amounts and dates around them.
TEST_F(ConciliacaoAutomaticaTest, EmpatesNaOrdemDoBanco) {
    const std::vector<const char*> textos{"b", "B", "á", "a", "Á", "ab", "B"};
    // All lines share account, day and amount, so the description alone decides their turn, and
    // the two "B" are told apart by sequence. The entries below have the same texts in another
    // order of keys.
    for (std::size_t i = 0; i < textos.size(); ++i)
        Linha({.seq = static_cast<int>(i + 1), .valor = "50.00", .descricao = textos[i]});
    for (const auto& [chave, historico] : std::vector<std::pair<std::int64_t, const char*>>{
             {9, "a"}, {4, "B"}, {12, "Á"}, {2, "b"}, {7, "B"}, {5, "á"}, {11, "ab"}})
        Lcto({.chave = chave, .valor = "50.00", .historico = historico});
    // Entries of another amount or day whose texts sort among the others. If the order were taken
    // over all of them without setting these apart, the pairs after them would shift.
    Lcto({.chave = 1, .valor = "10.00", .historico = "a"});
    Lcto({.chave = 3, .dia = 6, .valor = "50.00", .historico = "A"});
    Lcto({.chave = 20, .valor = "70.00", .historico = "B"});
    // The i-th line in the database's order takes the i-th entry of its amount and date in that order.
    const auto coluna = [this](std::string_view sql) {
        std::vector<std::int64_t> valores;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas())
            valores.push_back(l[0].AsInt64());
        return valores;
    };
    // The expected order is asked of the database and not written down, because SQLite and
    // PostgreSQL may sort case and accents differently. The matching has to agree with whichever
    // is in use.
    const auto linhas = coluna("select SEQLCTOBANC from CONCBANCLCTO order by DESCRBANCO, SEQLCTOBANC");
    const auto lctos = coluna("select CHAVELCTOCTB from LCTOCTB where VALORLCTOCTB = 50 and DATALCTOCTB = "
                              "'2024-03-05' order by COMPLHIST, CHAVELCTOCTB");
    ASSERT_EQ(linhas.size(), lctos.size());
    // A map sorted by line sequence puts the expected pairs in the order in which Pares lists the
    // stored ones.
    std::map<std::int64_t, std::int64_t> pares;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        pares[linhas[i]] = lctos[i];
    std::string esperado;
    for (const auto& [seq, chave] : pares)
        esperado += fmt::format("{}{}|{}", esperado.empty() ? "" : ";", seq, chave);
    const auto automatica = Executar();
    EXPECT_EQ(Pares(), esperado);
    EXPECT_EQ(automatica.QtdLctosNaoConciliados(), 0);
    EXPECT_EQ(Desacordos(), "0");
}

// Card and investment lines pair with the entries of their own ledger account (each kind names the bank
// account's accounts its own way); an entry of the bank's account of the same date and amount is no
// candidate for them.
TEST_F(ConciliacaoAutomaticaTest, CartaoEInvestimentoPelasSuasContas) {
    struct Caso {
        TnTipoMovimento tipo;
        const char* linha;
        std::int64_t conta;
    };
    const std::vector<Caso> casos{
        {TnTipoMovimento::CartaoCredito,
         "INSERT INTO OPENFINANCECONCCARTAOLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "VALORLCTO, NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (1, 1, 50, '2024-03-05', 1, 70, -1, "
         "'COMPRA', '0')",
         50},
        {TnTipoMovimento::Investimento,
         "INSERT INTO OPENFINANCEINVESTIMENTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "VALORLCTO, NATURLCTO, DESCRICAO, CONCILLCTOCTB, TIPOINVESTIMENTO, MOVIMENTOINVESTIMENTO) VALUES "
         "(1, "
         "1, 60, '2024-03-05', 1, 70, 1, 'RENDIMENTO', '0', 1, 2)",
         60},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        Exec("DELETE FROM LCTOCTB");
        Exec(c.linha);
        // Entry 1 has the right date and amount but lies on bank account 10. Entry 2 is the same
        // on the account of the case, 50 or 60, and is the one to be chosen.
        Lcto({.chave = 1, .deb = 10, .cred = 20, .valor = "70.00"});
        Lcto({.chave = 2, .deb = 30, .cred = c.conta, .valor = "70.00"});
        auto automatica = ConciliacaoExtratoFactory(c.tipo).Automatica(sessao);
        // Asks for the pairs without calling Executar, so the matching itself is looked at, before
        // any of it goes through the writing service.
        const auto pares =
            automatica.CodigoEmpresa(1).CodigoContaBancaria(100).DataInicial(kInicio).DataFinal(kFim).Pares();
        ASSERT_EQ(pares.size(), 1U);
        EXPECT_EQ(pares[0].lcto.chave, 2);
        EXPECT_EQ(pares[0].linha.conta, c.conta);
    }
}

TEST_F(ConciliacaoAutomaticaTest, LadoDoLctoRecebeOFlag) {
    // The two lines differ only in sign and the two entries only in the side that holds account
    // 10. Each line takes the entry of its own side, and the flag written is the debit one for
    // entry 1 and the credit one for entry 2.
    Linha({.seq = 1});
    Linha({.seq = 2, .natureza = -1});
    Lcto({.chave = 1, .deb = 10, .cred = 20, .historico = "A"});
    Lcto({.chave = 2, .deb = 30, .cred = 10, .historico = "B"});
    Executar();
    EXPECT_EQ(Pares(), "1|1;2|2");
    EXPECT_EQ(Texto("select CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB order by 1"),
              "1|2|0;2|0|2");
    EXPECT_EQ(Texto("select SEQLCTOBANC, CONCILLCTOCTB from CONCBANCLCTO order by 1"), "1|1;2|1");
}

TEST_F(ConciliacaoAutomaticaTest, SemConfiguracaoNadaConcilia) {
    Exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
    Linha({.seq = 1});
    Linha({.seq = 2});
    Lcto({.chave = 1});
    const auto antes = Estado();
    EXPECT_EQ(Executar().QtdLctosNaoConciliados(), 2);
    EXPECT_EQ(Estado(), antes);
}

TEST_F(ConciliacaoAutomaticaTest, EmpresaSemAcessoRecusada) {
    sessao.GetUsuario().administrador = false;
    // The user keeps access to company 2 alone, while the run asks for company 1. The line and
    // entry would match, so an unchanged state shows that the refusal came before the writing.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    Linha({.seq = 1});
    Lcto({.chave = 1});
    const auto antes = Estado();
    EXPECT_THROW(Executar(), fw::ESemAcessoEmpresa);
    EXPECT_EQ(Estado(), antes);
}

// A failure on the third pair undoes the two before it: the run is one transaction.
TEST_F(ConciliacaoAutomaticaTest, FalhaNoMeioDesfazARodada) {
    // Four amounts that occur once on each side, so the pairs are known in advance: line n with
    // entry n. The trigger below fails on the relation row of entry 3, when two pairs may already
    // have been written.
    for (int seq = 1; seq <= 4; ++seq) {
        Linha({.seq = seq,
               .valor = seq == 1 ? "10.00" : (seq == 2 ? "20.00" : (seq == 3 ? "30.00" : "40.00"))});
        Lcto({.chave = seq,
              .valor = seq == 1 ? "10.00" : (seq == 2 ? "20.00" : (seq == 3 ? "30.00" : "40.00"))});
    }
    if (banco.EhPostgres()) {
        Exec("CREATE FUNCTION FALHA_AUTOMATICA() RETURNS trigger AS $$ BEGIN IF NEW.CHAVELCTOCTB = 3 THEN "
             "RAISE "
             "EXCEPTION 'falha'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER TG_FALHA_AUTOMATICA BEFORE INSERT ON CONCBANCLCTOBANC FOR EACH ROW EXECUTE "
             "FUNCTION FALHA_AUTOMATICA()");
    } else {
        Exec("CREATE TRIGGER TG_FALHA_AUTOMATICA BEFORE INSERT ON CONCBANCLCTOBANC WHEN NEW.CHAVELCTOCTB = 3 "
             "BEGIN SELECT RAISE(ABORT, 'falha'); END");
    }
    const auto antes = Estado();
    const auto recusa = Recusa([&] { Executar(); });
    EXPECT_NE(recusa, "aceito");
    EXPECT_EQ(recusa.find("falha"), std::string::npos) << "the driver's text stays in the log";
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(Desacordos(), "0");
    EXPECT_FALSE(con.InTransaction());
}

// A line another session reconciled after the run read it refuses the run whole.
TEST_F(ConciliacaoAutomaticaTest, ParJaConciliadoRecusaTudo) {
    Linha({.seq = 1, .valor = "10.00"});
    Linha({.seq = 2, .valor = "20.00"});
    Lcto({.chave = 1, .valor = "10.00"});
    Lcto({.chave = 2, .valor = "20.00"});
    // The pairs are fixed beforehand, as a run would hold them after its reading. Pair 2 is then
    // reconciled by another call, which makes the list out of date.
    const ParConciliacaoExtrato primeiro{.linha = ChaveLinha(1), .lcto = ChaveLcto(1)};
    const ParConciliacaoExtrato segundo{.linha = ChaveLinha(2), .lcto = ChaveLcto(2)};
    servico.Conciliar({ChaveLinha(2)}, {ChaveLcto(2)});
    const auto antes = Estado();
    // Pair 1 is still valid and comes first, yet it must not be stored: one stale pair refuses the
    // list whole.
    EXPECT_EQ(Recusa([&] { servico.ConciliarPares({primeiro, segundo}); }), m::kExtratoJaConciliado);
    EXPECT_EQ(Estado(), antes);
    // An entry that does not touch the line's account is refused too.
    Exec("UPDATE LCTOCTB SET CONTACTBDEB = 30 WHERE CHAVELCTOCTB = 1");
    // Entry 1 now has accounts 30 and 20, neither of them the line's 10. The message is the one
    // for an entry already reconciled, so its text alone does not tell the two reasons apart.
    EXPECT_EQ(Recusa([&] { servico.ConciliarPares({primeiro}); }),
              fmt::format(fmt::runtime(m::kLctoJaConciliado), 1));
    EXPECT_EQ(Estado(), antes);
}

// The pairs go in blocks of 500: a refusal in a later block undoes the earlier ones, and names the pair as
// taking them one by one does; across the boundary every side is flagged as one by one.
TEST_F(ConciliacaoAutomaticaTest, ParesEmBlocos) {
    // Two pairs more than one block holds, so the second block has 501 and 502. A change of the
    // block size has to move the special entries below with it, or the boundary is no longer
    // tested.
    constexpr int kPares = 502;
    std::vector<ParConciliacaoExtrato> pares;
    for (int seq = 1; seq <= kPares; ++seq) {
        Linha({.seq = seq});
        // The credit side on each side of the boundary, and an entry on the account on both sides.
        const bool credito = seq == 500 || seq == 501;
        // Entries 500 and 501 hold the bank on the credit side, the last pair of the first block
        // and the first of the second. Entry 2 has account 10 on both sides and must be flagged on
        // the debit side alone.
        Lcto({.chave = seq, .deb = credito ? 30 : 10, .cred = seq == 2 ? 10 : (credito ? 10 : 20)});
        pares.push_back({.linha = ChaveLinha(seq), .lcto = ChaveLcto(seq)});
    }
    const auto antes = Estado();
    // The credit flag of entry 501 is set behind the list's back. The first block has no fault, so
    // the unchanged state checks that it is undone when the second one is refused, and the message
    // has to name 501.
    Exec("UPDATE LCTOCTB SET LCTOCONCILCRED = '2' WHERE CHAVELCTOCTB = 501");
    EXPECT_EQ(Recusa([&] { servico.ConciliarPares(pares); }),
              fmt::format(fmt::runtime(m::kLctoJaConciliado), 501));
    Exec("UPDATE LCTOCTB SET LCTOCONCILCRED = '0' WHERE CHAVELCTOCTB = 501");
    EXPECT_EQ(Estado(), antes);
    // The same for a statement line in the second block: 502 is marked reconciled, and the refusal
    // is the one for lines.
    Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '1' WHERE SEQLCTOBANC = 502");
    EXPECT_EQ(Recusa([&] { servico.ConciliarPares(pares); }), m::kExtratoJaConciliado);
    Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '0' WHERE SEQLCTOBANC = 502");
    EXPECT_EQ(Estado(), antes);

    servico.ConciliarPares(pares);
    // Line n was paired with entry n, so the join also requires sequence and key to be equal. A
    // pair shifted across the boundary would lower the count from 502.
    EXPECT_EQ(Texto("select count(*) from CONCBANCLCTOBANC R join CONCBANCLCTO C on C.SEQLCTOBANC = "
                    "R.SEQLCTOBANC and C.SEQLCTOBANC = R.CHAVELCTOCTB where C.CONCILLCTOCTB = '1'"),
              std::to_string(kPares));
    EXPECT_EQ(Texto("select CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB where CHAVELCTOCTB in "
                    "(1, 2, 499, 500, 501, 502) order by 1"),
              "1|2|0;2|2|0;499|2|0;500|0|2;501|0|2;502|2|0");
    EXPECT_EQ(Desacordos(), "0");
}

// Clean-up of statement data: bank lines 1 (reconciled with entry 1), 2 (open) and 3 (reconciled with entry
// 2, of another establishment) on account 10 in March, line 4 on account 40 reconciled with entry 3, and line
// 5 in April reconciled with entry 4.
class LimpezaLctoBancTest : public ConferenciaExtratoTest {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership of the scripted dialogs; the plain pointer is kept so that a
        // test can set the answers. It is valid as long as the session holds that object.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        Linha({.dia = 5, .seq = 1});
        Linha({.dia = 5, .seq = 2, .valor = "30.00"});
        Linha({.dia = 6, .seq = 3, .valor = "40.00", .natureza = -1});
        Linha({.dia = 5, .seq = 4, .conta = 40});
        Linha({.dia = 5, .seq = 5, .mes = 4});
        Lcto({.chave = 1});
        Lcto({.chave = 2, .deb = 20, .cred = 10, .valor = "40.00"});
        Lcto({.chave = 3, .deb = 40});
        Lcto({.chave = 4});
        servico.Conciliar({ChaveLinha(1)}, {ChaveLcto(1)});
        servico.Conciliar({ChaveLinha(3, 6)}, {ChaveLcto(2)});
        servico.Conciliar({ChaveLinha(4, 5, 40)}, {ChaveLcto(3)});
        // Written out in full because the helper builds keys of March. This pair lies outside the
        // cleaned period and has to outlast the runs.
        servico.Conciliar({{.empresa = 1, .estab = 1, .conta = 10, .data = Data(2024, 4, 5), .sequencia = 5}},
                          {ChaveLcto(4)});
        // The establishment is changed after the pair was made. The clean-up must still release
        // entry 2, although its line belongs to establishment 1.
        Exec("UPDATE LCTOCTB SET CODIGOESTAB = 2 WHERE CHAVELCTOCTB = 2");
    }
    // The set-up's lines, entries and relation rows written afresh.
    void Recomecar() {
        // Empties the three bank tables and runs the set-up again. That also gives the session a
        // new dialogs object and renews the pointer, so answers set before this call are lost.
        Exec("DELETE FROM CONCBANCLCTOBANC");
        Exec("DELETE FROM CONCBANCLCTO");
        Exec("DELETE FROM LCTOCTB");
        SetUp();
    }
    // Runs the process with the panel texts; its messages as "kind: text", or the refusal as "item: message".
    std::vector<std::string> Rodar(std::vector<std::pair<std::string, std::string>> textos,
                                   int resposta = 0) {
        // The answer to the confirmation is set before each run: 0 goes ahead, 1 is the "Não" that
        // leaves everything untouched.
        dialogos_->Responder("LimpezaLctoBancConfirmar", resposta);
        // The usual company and period go in front, so that a text a case gives for the same item
        // is applied after them and prevails. A case can thus shorten the period by naming only
        // its end.
        textos.insert(
            textos.begin(),
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
        auto dm = fw::CriarDMNovo("TVornDPLimpezaLctoBanc");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
        }
        return r;
    }
    static std::vector<std::string> Sucesso(int quantidade) {
        // The result of a finished run: the completion message first, then the number of statement
        // lines deleted. Comparing the whole list also proves that there was no other message.
        return {fmt::format("5: {}", m::kLimpezaConcluida),
                fmt::format("4: {}", fmt::format(fmt::runtime(m::kLimpezaExcluidos), quantidade))};
    }
    // Sequences are unique among the bank lines of these tests, so ordering by them is enough to
    // name each line, though the real key has more parts.
    std::string Linhas() { return Texto("select SEQLCTOBANC, CONCILLCTOCTB from CONCBANCLCTO order by 1"); }
    std::string Relacoes() {
        return Texto("select SEQLCTOBANC, CHAVELCTOCTB from CONCBANCLCTOBANC order by 1");
    }
    std::string Flags() {
        return Texto("select CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB order by 1");
    }

    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(LimpezaLctoBancTest, CasosDeSituacaoELancamentos) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> textos;
        int excluidos;
        const char* linhas;
        const char* relacoes;
        const char* flags;
    };
    // The flags as the set-up leaves them: entries 1, 3 and 4 held on the debit side, entry 2 on
    // the credit side. Cases that must not release an entry expect exactly this.
    const char* todasFlags = "1|2|0;2|0|2;3|2|0;4|2|0";
    const std::vector<Caso> casos{
        // Open lines only, one account: the reconciled lines, their relations and every entry stay.
        {"nao conciliados",
         {{"pTipoMovimento", "1"}, {"pTipoExclusao", "2"}, {"pContaCtb", "10"}},
         1,
         "1|1;3|1;4|1;5|1",
         "1|1;3|2;4|3;5|4",
         todasFlags},
        // Reconciled lines kept reconciled on the entries' side: the lines go with their relation rows.
        {"conciliados manter",
         {{"pTipoMovimento", "1"}, {"pTipoExclusao", "1"}, {"pTipoLancamento", "1"}},
         3,
         "2|0;5|1",
         "5|4",
         todasFlags},
        // Reconciled lines of account 10 unmarked: entry 2 of another establishment too; account 40
        // untouched.
        {"conciliados desmarcar conta",
         {{"pTipoMovimento", "1"}, {"pTipoExclusao", "1"}, {"pTipoLancamento", "2"}, {"pContaCtb", "10"}},
         2,
         "2|0;4|1;5|1",
         "4|3;5|4",
         "1|0|0;2|0|0;3|2|0;4|2|0"},
        // Nothing ticked is every line of the period.
        {"nada marcado",
         {{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}},
         4,
         "5|1",
         "5|4",
         "1|0|0;2|0|0;3|0|0;4|2|0"},
        // Another establishment's lines only: nothing here.
        {"outro estab",
         {{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}, {"pCodigoEstab", "2..3"}},
         0,
         "1|1;2|0;3|1;4|1;5|1",
         "1|1;3|2;4|3;5|4",
         todasFlags},
    };
    const auto inicial = Estado();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Rodar(c.textos), Sucesso(c.excluidos));
        EXPECT_EQ(Linhas(), c.linhas);
        EXPECT_EQ(Relacoes(), c.relacoes);
        EXPECT_EQ(Flags(), c.flags);
        // Back to the start for the next case.
        Recomecar();
        // An assertion that stops the test: with a different starting state the results of the
        // remaining cases would mean nothing.
        ASSERT_EQ(Estado(), inicial);
    }
}

// An open line still naming the entry it was once reconciled with unmarks nothing: that entry is now held by
// another line. A reconciled line without relation rows (written before lines had them) still releases the
// entry its key names.
TEST_F(LimpezaLctoBancTest, ChaveDeLinhaAbertaNaoDesmarcaLctoDeOutra) {
    Exec("UPDATE CONCBANCLCTO SET CHAVELCTOCTB = 1 WHERE SEQLCTOBANC = 1");
    servico.Desconciliar({ChaveLinha(1)});
    EXPECT_EQ(Texto("select CONCILLCTOCTB, CHAVELCTOCTB from CONCBANCLCTO where SEQLCTOBANC = 1"), "0|1");
    Linha({.dia = 20, .seq = 6});
    servico.Conciliar({ChaveLinha(6, 20)}, {ChaveLcto(1)});
    Lcto({.chave = 5, .dia = 6, .valor = "40.00"});
    // A line marked reconciled with no relation row, tied to entry 5 by its key alone. Here the
    // key is the only trace of the pair, so it has to be followed.
    Linha({.dia = 6, .seq = 7, .valor = "40.00", .conciliado = "1"});
    Exec("UPDATE CONCBANCLCTO SET CHAVELCTOCTB = 5 WHERE SEQLCTOBANC = 7");
    Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '2' WHERE CHAVELCTOCTB = 5");
    EXPECT_EQ(Rodar({{"pDataFinal", "10/03/2024"},
                     {"pTipoMovimento", "1"},
                     {"pTipoLancamento", "2"},
                     {"pContaCtb", "10"}}),
              Sucesso(4));
    EXPECT_EQ(Linhas(), "4|1;5|1;6|1");
    EXPECT_EQ(Relacoes(), "4|3;5|4;6|1");
    EXPECT_EQ(Flags(), "1|2|0;2|0|0;3|2|0;4|2|0;5|0|0");
}

// A transfer between two bank accounts reconciled on both: cleaning one account's lines releases that side
// only, the other side stays held by its line on the other account; cleaning both releases both at once.
TEST_F(LimpezaLctoBancTest, TransferenciaLiberaOLadoDeCadaContaLimpa) {
    struct Caso {
        const char* contas;
        int excluidos;
        const char* linhas;
        const char* flags;
    };
    for (const auto& c : std::vector<Caso>{{"10", 4, "4|1;5|1;9|1", "1|0|0;2|0|0;3|2|0;4|2|0;6|0|2"},
                                           {"10;40", 6, "5|1", "1|0|0;2|0|0;3|0|0;4|2|0;6|0|0"}}) {
        SCOPED_TRACE(c.contas);
        // Both cases add the transfer and its two lines, so each begins from the tables written
        // afresh.
        Recomecar();
        Lcto({.chave = 6, .dia = 7, .deb = 10, .cred = 40, .valor = "25.00"});
        Linha({.dia = 7, .seq = 8, .valor = "25.00"});
        Linha({.dia = 7, .seq = 9, .valor = "25.00", .natureza = -1, .conta = 40});
        servico.Conciliar({ChaveLinha(8, 7)}, {ChaveLcto(6)});
        servico.Conciliar({ChaveLinha(9, 7, 40)}, {ChaveLcto(6)});
        ASSERT_EQ(Texto("select LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB where CHAVELCTOCTB = 6"), "2|2");
        EXPECT_EQ(Rodar({{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}, {"pContaCtb", c.contas}}),
                  Sucesso(c.excluidos));
        EXPECT_EQ(Linhas(), c.linhas);
        EXPECT_EQ(Flags(), c.flags);
    }
}

// A line reconciled with two entries releases both; the entry its own key names, held by a line outside the
// selection, keeps its flag.
TEST_F(LimpezaLctoBancTest, LinhaComDuasRelacoesLiberaAsDuas) {
    Lcto({.chave = 5, .dia = 8, .valor = "60.00"});
    Lcto({.chave = 6, .dia = 8, .valor = "40.00"});
    Linha({.dia = 8, .seq = 6});
    servico.Conciliar({ChaveLinha(6, 8)}, {ChaveLcto(5), ChaveLcto(6)});
    Exec("UPDATE CONCBANCLCTO SET CHAVELCTOCTB = 4 WHERE SEQLCTOBANC = 6");
    ASSERT_EQ(Flags(), "1|2|0;2|0|2;3|2|0;4|2|0;5|2|0;6|2|0");
    EXPECT_EQ(Rodar({{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}, {"pContaCtb", "10"}}), Sucesso(4));
    EXPECT_EQ(Linhas(), "4|1;5|1");
    EXPECT_EQ(Relacoes(), "4|3;5|4");
    EXPECT_EQ(Flags(), "1|0|0;2|0|0;3|2|0;4|2|0;5|0|0;6|0|0");
}

// An entry two selected lines' relation rows name (written by another road) is released once and both rows
// go; a reconciled line without relation rows or key releases nothing and goes.
TEST_F(LimpezaLctoBancTest, LctoDeDuasLinhasLiberadoUmaVez) {
    Lcto({.chave = 5, .dia = 8, .valor = "60.00"});
    Linha({.dia = 8, .seq = 6, .conciliado = "1"});
    Linha({.dia = 9, .seq = 7, .conciliado = "1"});
    Linha({.dia = 9, .seq = 8, .conciliado = "1"});
    Exec("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
         "CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-08', 6, 5), (1, 1, 10, '2024-03-09', 7, 5)");
    Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '2' WHERE CHAVELCTOCTB = 5");
    EXPECT_EQ(Rodar({{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}, {"pContaCtb", "10"}}), Sucesso(6));
    EXPECT_EQ(Linhas(), "4|1;5|1");
    EXPECT_EQ(Relacoes(), "4|3;5|4");
    EXPECT_EQ(Flags(), "1|0|0;2|0|0;3|2|0;4|2|0;5|0|0");
}

TEST_F(LimpezaLctoBancTest, TodosEmOrdemComUmTotal) {
    Linha({.dia = 5, .seq = 1, .valor = "70.00", .natureza = -1, .conta = 50}, "OPENFINANCECONCCARTAOLCTO",
          "DATALCTO", "SEQLCTO");
    Linha({.dia = 7, .seq = 2, .valor = "20.00", .natureza = -1, .conta = 50}, "OPENFINANCECONCCARTAOLCTO",
          "DATALCTO", "SEQLCTO");
    Lcto({.chave = 5, .deb = 30, .cred = 50, .valor = "70.00"});
    ServicoConciliacaoExtrato(sessao, TnTipoMovimento::CartaoCredito)
        .Conciliar({ChaveLinha(1, 5, 50)}, {ChaveLcto(5)});
    // Kind 4 cleans all the tables in one run: four bank lines of March and two card lines, one of
    // these open. The messages are a single completion and a single total of 6, not one per kind.
    EXPECT_EQ(Rodar({{"pTipoMovimento", "4"}, {"pTipoLancamento", "2"}}), Sucesso(6));
    EXPECT_EQ(Texto("select count(*) from OPENFINANCECONCCARTAOLCTO"), "0");
    EXPECT_EQ(Texto("select count(*) from OPENFINANCECONCCARLCTORELAC"), "0");
    EXPECT_EQ(Flags(), "1|0|0;2|0|0;3|0|0;4|2|0;5|0|0");
}

TEST_F(LimpezaLctoBancTest, RecusasNadaMudam) {
    const auto antes = Estado();
    struct Caso {
        std::vector<std::pair<std::string, std::string>> textos;
        int resposta;
        std::vector<std::string> esperado;
    };
    // Each case is refused at a different point: the question answered with "Não", a kind outside
    // the options, a start later than the end, and an account selection that does not parse. The
    // first leaves no message at all, since giving up is not an error.
    const std::vector<Caso> casos{
        // "Não" to the question: nothing done, nothing said.
        {{{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}}, 1, {}},
        {{{"pTipoMovimento", "0"}, {"pTipoLancamento", "2"}},
         0,
         {"pTipoMovimento: Tipo Movimento: \"0\" não é uma das opções: 1 (Extrato Bancário), 2 (Cartão de "
          "Crédito), 3 (Investimentos), 4 (Todos)"}},
        {{{"pDataInicial", "01/04/2024"}, {"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}},
         0,
         {std::string("pDataInicial: ") + m::kLimpezaPeriodoInvalido}},
        // A selection text is parsed and bound, never pasted: text outside the grammar is refused.
        {{{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}, {"pContaCtb", "10) or (1=1"}},
         0,
         {"pContaCtb: Conta Contábil: Intervalo inválido: \"10) or (1=1\". Use códigos separados por \";\" e "
          "faixas \"a..b\"."}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Rodar(c.textos, c.resposta), c.esperado);
        EXPECT_EQ(Estado(), antes);
    }
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    // With access the same panel would delete the four March lines, so a result other than that
    // success, with the state unchanged, shows that the user was stopped.
    EXPECT_NE(Rodar({{"pTipoMovimento", "1"}, {"pTipoLancamento", "2"}}), Sucesso(4));
    EXPECT_EQ(Estado(), antes);
}

// A failure while the entries are unmarked undoes the lines deleted before it, of every kind.
TEST_F(LimpezaLctoBancTest, FalhaNoMeioDesfazTudo) {
    if (banco.EhPostgres()) {
        Exec("CREATE FUNCTION FALHA_LIMPEZA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha'; END $$ "
             "LANGUAGE plpgsql");
        Exec(
            "CREATE TRIGGER TG_FALHA_LIMPEZA BEFORE DELETE ON OPENFINANCECONCCARTAOLCTO FOR EACH ROW EXECUTE "
            "FUNCTION FALHA_LIMPEZA()");
    } else {
        // The trigger fails on the deletion of a card line. The bank lines have their own table
        // without a trigger, so whatever was removed there in the same run has to come back.
        Exec("CREATE TRIGGER TG_FALHA_LIMPEZA BEFORE DELETE ON OPENFINANCECONCCARTAOLCTO BEGIN SELECT "
             "RAISE(ABORT, 'falha'); END");
    }
    // The trigger works row by row, so without a card line to delete it would not fire and the run
    // would succeed.
    Linha({.dia = 5, .seq = 1, .valor = "70.00", .conta = 50}, "OPENFINANCECONCCARTAOLCTO", "DATALCTO",
          "SEQLCTO");
    const auto antes = Estado();
    const auto r = Rodar({{"pTipoMovimento", "4"}, {"pTipoLancamento", "2"}});
    // Exactly one text, the refusal. A completion message or a total beside it would mean that the
    // process had reported work which was then undone.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].find("falha"), std::string::npos) << "the driver's text stays in the log";
    EXPECT_EQ(Estado(), antes);
    EXPECT_FALSE(con.InTransaction());
}

} // namespace
} // namespace vorn
