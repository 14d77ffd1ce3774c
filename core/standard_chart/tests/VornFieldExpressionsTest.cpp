// The field-rule functions as screens reach them: by name through EXTERNO, on a real database.

#include "core/standard_chart/VornFieldExpressions_U.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/rules/ExpressaoRegra.h"
#include "framework/rules/TnFieldExpressionFunctions.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Args = std::vector<Variant>;

// Expected amounts are parsed from text so that they are exact decimals; a floating-point literal
// such as 300.05 could not hold the value exactly.
Decimal D(const char* texto) {
    return Decimal::Parse(texto);
}

// One call and the answer it must give. The arguments are positional, in the order the rule
// function reads them, and a default-constructed Variant as the expected value means null, which
// is kept apart from 0 and from an empty string.
struct CasoExpressao {
    const char* funcao;
    Args args;
    Variant esperado;
};

// Lets a failed expectation show the call that caused it. Each argument is quoted so that an empty
// text is still visible in the message.
std::ostream& operator<<(std::ostream& os, const CasoExpressao& c) {
    os << c.funcao << "(";
    for (const auto& a : c.args)
        os << "'" << a.AsString() << "' ";
    return os << ")";
}

// The entries library declares the journal entries and their cost-centre split; nothing of it is linked
// into this binary, so the test creates the columns it writes.
fw::ColunaDef Coluna(const char* nome, fw::TipoColuna tipo, bool notNull = false) {
    // Only decimal columns carry a size and a scale, 18 and 2, which is enough for cents; the
    // other types get 0 for both.
    const bool decimal = tipo == fw::TipoColuna::Decimal;
    return {.nome = nome,
            .tipo = tipo,
            .tamanho = decimal ? 18 : 0,
            .escala = decimal ? 2 : 0,
            .notNull = notNull};
}

// The key joins company and entry, so an entry number identifies a row only together with its
// company. The batch, establishment and amount columns may be null; entries 101 and 102 rely on
// that by leaving the batch out.
fw::TabelaDef LctoCtb() {
    using fw::TipoColuna;
    return {.nome = "LCTOCTB",
            .colunas = {Coluna("CODIGOEMPRESA", TipoColuna::Smallint, true),
                        Coluna("CHAVELCTOCTB", TipoColuna::Bigint, true),
                        Coluna("CODIGOESTAB", TipoColuna::Smallint),
                        Coluna("VALORLCTOCTB", TipoColuna::Decimal),
                        Coluna("CODIGOLOTECTB", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .dono = false};
}

// The cost centre is part of the key, so one entry may have several rows, one for each cost
// centre. Entry 100 uses this with centres 10 and 11.
fw::TabelaDef LctoGer() {
    using fw::TipoColuna;
    return {.nome = "LCTOGER",
            .colunas = {Coluna("CODIGOEMPRESA", TipoColuna::Smallint, true),
                        Coluna("CHAVELCTOCTB", TipoColuna::Bigint, true),
                        Coluna("CODIGOCENTROCUSTO", TipoColuna::Integer, true),
                        Coluna("VALORLCTOGER", TipoColuna::Decimal)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOCENTROCUSTO"},
            .dono = false};
}

// Googletest builds a new fixture object for each test, so the database, the session and the
// context fields start afresh and a test may change rows, modules or fields without affecting the
// next one.
class VornFieldExpressionsTest : public ::testing::Test {
protected:
    // The tables must exist before the rows go in, so the schema step comes before Dados.
    // Definitions are collected from the schema registry by name, and the two tables built in this
    // file are added to the same list.
    void SetUp() override {
        std::vector<fw::TabelaDef> tabelas;
        for (const char* nome : {"CFGEMPRESACTB",
                                 "CFGPLANOPADRAO",
                                 "CFGPLANOESPEC",
                                 "GRUPESSOA",
                                 "PLANOESPEC",
                                 "PLANOPADRAO",
                                 "CENTROCUSTO",
                                 "CFGCENTROCUSTO",
                                 "PLANOREFERENCIAL",
                                 "CFGDRE",
                                 "DRE",
                                 "PLANOGRUPOEMPRESACFG",
                                 "PLANOGRUPOEMPRESACONTAS",
                                 "RELACAOEMPCONSOLIDADAS",
                                 "PLESPREGRAAUDCTB",
                                 "HISTORICOCTB",
                                 "OPCAOMOEDAFUNCIONAL",
                                 "CONTRATOEXPLORACAO",
                                 "CONTRATOEXPLORACAODET",
                                 "VALORELIMINADOEMPCONTRAPARTE",
                                 "RENEGOCIACAOEMPRESTIMO",
                                 "CONFIGIBGE"}) {
            const auto* t = fw::RegistroEsquema::Instancia().Achar(nome);
            // A fatal assertion leaves SetUp at once, which prevents the null pointer from being
            // dereferenced below and names the table that is not registered. Googletest then skips
            // the test body.
            ASSERT_NE(t, nullptr) << nome;
            tabelas.push_back(*t);
        }
        tabelas.push_back(LctoCtb());
        tabelas.push_back(LctoGer());
        fw::GarantirEsquema(sessao.GetConexao(), tabelas);
        Dados();
    }

    // Company 1 keeps batches, cost centres and the standard chart 1; company 2 only entry origins; company
    // 3 only chart 0, which is none; company 4 follows chart 2, which has no range end.
    void Dados() {
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, UTILLOTE, INFORMAORIGEMLCTOCTB, "
            "UTILCENTROCUSTO, FORMAGERACAOPLANOCONTA) VALUES (1, 1, '1', '0', '1', 1)");
        // The chart code is left null here, whereas company 3 stores 0. Both must count as having
        // no standard chart, and USAPLANOPADRAO is checked with each.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILLOTE, INFORMAORIGEMLCTOCTB, UTILCENTROCUSTO) "
            "VALUES (2, '0', '1', '0')");
        // The flag columns stay null, which gives EMPRESAINFORMALOTECTB a configuration row
        // without an answer to read; the expected result is false.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (3, 0)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (4, 2)");
        // The final account 9999 is what INTERVALOPLANOPADRAOMAX must return for company 1. The
        // chart has codes for DRE and DOAR but none for DLPA, unlike the company's own
        // configuration, so the two DLPA cases differ.
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, TIPOGRUPO1, "
            "TIPOGRUPO2, TIPOGRUPO3, CODIGODRE, CODIGODOAR) VALUES (1, 'Padrão', 1, 9999, 1, 2, 3, 5, 7)");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (2, 'Sem intervalo')");
        // The three group types decide which statements an account may take part in, by the first
        // digit of its classification. No DVA code is stored, so a DVA request must be refused
        // even for group 3.
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, CODIGODRE, "
            "CODIGODOAR, CODIGODLPA) VALUES (1, 1, 2, 3, 5, 7, 6)");
        // Gives chart 1 an account in group 3 and none in group 1. The group 1 account that blocks
        // the mask of chart 1 belongs to company 1 and is inserted next.
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 3, 1, '3', 'RESULTADO')");
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 1, '1', 'ATIVO')");
        // Serves two tests: 10 is the highest code of company 1, so the next one is 11, and the
        // classification '1' is the one CLASSIFICACAOUSACENTROCUSTO must find in use.
        Sql("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO) VALUES (1, 10, "
            "'1')");
        // Groups 1 and 2 have masks and group 3 has none, so the mask tests can tell a configured
        // group from an empty one within the same company.
        Sql("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2) VALUES (1, '9.99.999', "
            "'9.9')");
        // Company 2 has a mask stored although its configuration says it does not use cost
        // centres. The mask must be ignored, so a classification comes back as it was given.
        Sql("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, MASCGRUPO1) VALUES (2, '9.9')");
        Sql("INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, MASCCLASSIF) VALUES (7, '9.99.99')");
        Sql("INSERT INTO CFGDRE (CODIGODRE, MASCCLASSIFDRE) VALUES (5, '9.9.99')");
        Sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCONTADRE) VALUES (5, 100, 1)");
        // Account 101 has no type. It must give 0, the same answer as account 999, which does not
        // exist.
        Sql("INSERT INTO DRE (CODIGODRE, CONTADRE) VALUES (5, 101)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, MASCCLASSIFPLANO) VALUES (3, '9.9.999')");
        // Plan 4 has neither a mask nor an account, while plan 3 has both. USAPLANOCONTASHOLDING
        // is expected to be false for 3 and true for 4.
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP) VALUES (4)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP) VALUES (3, 1)");
        Sql("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, CODIGOPLANOGRUPOEMP) VALUES (1, 3)");
        // A relation without a plan must give code 0, like a relation that does not exist.
        Sql("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP) VALUES (2)");
        Sql("INSERT INTO PLESPREGRAAUDCTB (CODIGOEMPRESA, CODIGOREGRAAUDCTB) VALUES (1, 1)");
        Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (10, 'Pagamento de fornecedor')");
        // Entries: 100 fully split, 101 partly, 102 not at all; 101 is posted at establishment 2.
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, VALORLCTOCTB, CODIGOLOTECTB) "
            "VALUES (1, 100, 1, 1000.00, 5)");
        // Of the 500.10, the split below covers 200.05, so 300.05 is left to distribute. The
        // establishment is 2, which has no functional currency option in the base data.
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, VALORLCTOCTB) "
            "VALUES (1, 101, 2, 500.10)");
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, VALORLCTOCTB) "
            "VALUES (1, 102, 1, 80.00)");
        Sql("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
            "VALUES (1, 100, 10, 400.00)");
        // Together with the 400.00 above this adds up to the 1000.00 of entry 100, so nothing is
        // left to distribute.
        Sql("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
            "VALUES (1, 100, 11, 600.00)");
        Sql("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER) "
            "VALUES (1, 101, 10, 200.05)");
        // No final date is given, so the option stays open: 2024-05-01 is covered and 2023-12-31
        // is not. It belongs to establishment 1 alone.
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) "
            "VALUES (1, 1, '2024-01-01', 2)");
        // Contracts of property 10: 1 whole exploitation, 2 and 3 with 60% shared by counterparties, 4
        // without counterparties yet.
        Sql("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
            "PERCEXPLORACAO, DATAINICIAL) VALUES (10, 1, 1, 100, '2024-01-01')");
        // The three contracts are equal, so different answers for them can come only from the
        // counterparties inserted below.
        for (int contrato : {2, 3, 4})
            Sql(("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
                 "PERCEXPLORACAO, DATAINICIAL) VALUES (10, " +
                 std::to_string(contrato) + ", 2, 60, '2024-01-01')")
                    .c_str());
        // The two percentages describe the same share: 12.00 out of the contract's 60 is 20.00
        // percent of the counterparty part.
        Sql("INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, "
            "PERCRATEIOCONTRAPARTE, CODIGOPESSOA, PERCCONTRAPARTE) "
            "VALUES (10, 2, 1, 20.00, 1, 12.00)");
        // 17.98 out of 60 is 29.9667 percent, stored rounded as 29.97. This rounding is what
        // leaves the remainder of 0.03 that the contract test looks for.
        Sql("INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, "
            "PERCRATEIOCONTRAPARTE, CODIGOPESSOA, PERCCONTRAPARTE) "
            "VALUES (10, 2, 2, 29.97, 1, 17.98)");
        // 24.00 out of 60 is 40 percent. Adding another 30, which is 50 percent, reaches 90, so
        // this contract has no rounding remainder to absorb.
        Sql("INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, "
            "PERCRATEIOCONTRAPARTE, CODIGOPESSOA, PERCCONTRAPARTE) "
            "VALUES (10, 3, 1, 40.00, 1, 24.00)");
        Sql("INSERT INTO VALORELIMINADOEMPCONTRAPARTE (SEQUENCIA, CODIGOPLANOGRUPOEMP, EMPRESACONTRAPARTE, "
            "CONTACONTRAPARTE, VALORELIMINADO) VALUES (1, 3, 2, 3000, 1250.35)");
        // Agreement 20: the latest code and the latest date belong to different renegotiations.
        Sql("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
            "CODIGOACORDO, "
            "DATARENEGOCIACAO) VALUES (1, 1, 5, 20, '2024-03-10')");
        // Code 7 is higher than 5 but its date is earlier. The expected text takes the date
        // 10/03/2024 from code 5 and the number 7 from this row, so the two maxima are taken
        // independently and not from one row.
        Sql("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
            "CODIGOACORDO, "
            "DATARENEGOCIACAO) VALUES (1, 1, 7, 20, '2024-02-01')");
        Sql("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
            "CODIGOACORDO, "
            "DATARENEGOCIACAO) VALUES (1, 1, 8, 21, '2024-01-15')");
        // Only company 1 has a survey type; BUSCARTIPOPESQUISA must give 0 for company 2, which
        // has no row.
        Sql("INSERT INTO CONFIGIBGE (CODIGOEMPRESA, TIPOPESQUISA) VALUES (1, 4)");
    }

    // Statements run directly on the session's connection, so code that holds data derived from a
    // table is not told about the change. A test that edits currency options has to report it
    // itself.
    void Sql(const char* texto) { fw::ExecutarSQLDireto(sessao.GetConexao(), texto); }

    // Goes through the registry by function name, as a rule does, and not through a C++ call. The
    // fixture's context is passed along, so fields set earlier in the same test remain set.
    Variant Chamar(const char* funcao, const Args& args) {
        return fw::TnFieldExpressionFunctions::Chamar(funcao, args, contexto);
    }

    // The expectation is not fatal, so one wrong case does not hide the following ones in the
    // table. The null flag is printed as well because the text alone may not show whether the
    // answer was null or empty.
    void Conferir(const std::vector<CasoExpressao>& casos) {
        for (const auto& c : casos) {
            const Variant v = Chamar(c.funcao, c.args);
            EXPECT_EQ(v, c.esperado) << c << " gave '" << v.AsString() << "' null=" << v.IsNull();
        }
    }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The data folder needs the path of the temporary folder, the session needs a
    // connection from the database, and the scope refers to the session, so it must end before the
    // session does.
    fw::teste::PastaTemporaria pasta;
    fw::teste::PastaDadosTeste pastaDados{pasta.Caminho()};
    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::ContextoMapa contexto{"dsEdit"};
};

// Rules name these functions in strings, so a name that is not registered cannot be caught by the
// compiler. This list catches it, and each missing name is reported in the same run.
TEST_F(VornFieldExpressionsTest, RegistraTodasAsFuncoesENaoAsInexistentes) {
    for (const char* nome : {"PEGARTEMLOTECTB",
                             "EMPRESAINFORMALOTECTB",
                             "EMPRESAINFORMAORIGEM",
                             "USACENTROCUSTO",
                             "USAPLANOPADRAO",
                             "INTERVALOPLANOPADRAOMAX",
                             "VALIDARMODULOATUAL",
                             "PEGARFORMAGERACAOPLANOCONTA",
                             "SUGERIRDATAINIFIMEXERC",
                             "TEMPLANOESPEC",
                             "TEMLCTOCTB",
                             "PEGARLCTOCTBNUREX",
                             "HABILITARMASCARAPLANOESPEC",
                             "HABILITARMASCARAPLANOPADRAO",
                             "CLASSIFICACAOUSACENTROCUSTO",
                             "PEGARMASCARACFGEMP",
                             "FORMATAMASKCLASSIF",
                             "PEGARMASCARAPLCONTASREF",
                             "PEGARMASCARADRE",
                             "PEGARMASCARACFGGRUPOEMPHOLD",
                             "USAPLANOCONTASHOLDING",
                             "PEGARCODIGOPLANOGRUPOEMP",
                             "PLESPREGRAAUDCTBTEMREGISTRO",
                             "PEGARDESCRICAOHISTORICO",
                             "INCREMENTARVALOR",
                             "PEGARTIPOCONTADRE",
                             "HABILITARDEMONSTCTBCONTAPLANOESPEC",
                             "HABILITARDEMONSTCTBCONTAPLANOPADRAO",
                             "UTILIZAMOEDAFUNC",
                             "VALIDAMOEDAFUNC",
                             "VALIDAMOEDAFUNCSEMDATA",
                             "DIFERENCAVLRCONTABILGERENCIAL",
                             "PEGARTIPOEXPLORACAO",
                             "PEGARTOTALPERCENTUALRATEADO",
                             "PEGARVALORELIMINACAO",
                             "PEGARRENEGOCIACAO",
                             "BUSCARTIPOPESQUISA",
                             "ATIVARNEXXERA",
                             "TESTECONFIG"})
        EXPECT_TRUE(fw::TnFieldExpressionFunctions::Existe(nome)) << nome;

    // The statement-plan screen provides the rule of its kind field: open while the plan has no line.
    EXPECT_TRUE(fw::TnFieldExpressionFunctions::Existe("PEGARTIPODEMONSTRACAODRE"));
    // Compiled once and evaluated twice: the field in brackets is read from the context at each
    // evaluation, so changing CODIGODRE is enough to change the answer.
    const auto semLinhas = fw::ExpressaoRegra::Compilar("EXTERNO(\"PEGARTIPODEMONSTRACAODRE\", [CODIGODRE])");
    // Statement 5 has accounts 100 and 101, so the rule must answer false.
    contexto.Set("CODIGODRE", 5);
    EXPECT_FALSE(semLinhas.Avaliar(contexto).AsBool());
    // Statement 6 has no account, so the field stays open.
    contexto.Set("CODIGODRE", 6);
    EXPECT_TRUE(semLinhas.Avaliar(contexto).AsBool());
}

// The rule is the negation of the function: a batch that already has entries must give false. This
// checks field reading and type conversion together, not just the query.
TEST_F(VornFieldExpressionsTest, RegraDaTelaDeLotesLeOsCamposPeloExterno) {
    const auto regra =
        fw::ExpressaoRegra::Compilar("NOT(EXTERNO(\"PEGARTEMLOTECTB\", [CODIGOEMPRESA, CODIGOLOTECTB]))");
    contexto.Set("CODIGOEMPRESA", 1);
    // The batch arrives as text, as a field may supply it, and must still match the integer 5
    // stored in entry 100.
    contexto.Set("CODIGOLOTECTB", "5");
    EXPECT_EQ(regra.Avaliar(contexto), false);
    contexto.Set("CODIGOLOTECTB", "6");
    EXPECT_EQ(regra.Avaliar(contexto), true);
    // A null batch must make the function answer false instead of failing, so the negated rule
    // becomes true.
    contexto.Set("CODIGOLOTECTB", Variant());
    EXPECT_EQ(regra.Avaliar(contexto), true);
}

TEST_F(VornFieldExpressionsTest, ConfiguracaoDaEmpresa) {
    // The suggested dates belong to the current year, so the expected ones are built from today's
    // year and not from a fixed one.
    const int ano = Data::Hoje().Ano();
    // Unusable input such as company 0 or the text "um" must give false, not an exception, because
    // a screen may evaluate a rule while a field is half filled. The field name for the suggested
    // dates is compared with exact case: "datainicial" gives null where "DATAINICIAL" gives
    // January 1.
    Conferir({
        {"PEGARTEMLOTECTB", {1, 5}, true},
        {"PEGARTEMLOTECTB", {"1", "6"}, false},
        {"PEGARTEMLOTECTB", {0, 5}, false},
        {"PEGARTEMLOTECTB", {1, 0}, false},
        {"PEGARTEMLOTECTB", {"um", 5}, false},
        {"EMPRESAINFORMALOTECTB", {1}, true},
        {"EMPRESAINFORMALOTECTB", {2}, false},
        {"EMPRESAINFORMALOTECTB", {3}, false}, // null flag
        {"EMPRESAINFORMALOTECTB", {0}, false},
        {"EMPRESAINFORMALOTECTB", {9}, false}, // no configuration
        {"EMPRESAINFORMAORIGEM", {2}, true},
        {"EMPRESAINFORMAORIGEM", {1}, false},
        {"EMPRESAINFORMAORIGEM", {9}, false},
        {"USAPLANOPADRAO", {1}, true},
        {"USAPLANOPADRAO", {2}, false},
        {"USAPLANOPADRAO", {3}, false}, // chart 0
        {"USAPLANOPADRAO", {9}, false},
        {"INTERVALOPLANOPADRAOMAX", {1}, 9999},
        {"INTERVALOPLANOPADRAOMAX", {2}, Variant()}, // no standard chart: empty
        {"INTERVALOPLANOPADRAOMAX", {4}, 0},         // a chart without range end
        {"PEGARFORMAGERACAOPLANOCONTA", {1}, true},
        {"PEGARFORMAGERACAOPLANOCONTA", {9}, false},
        {"SUGERIRDATAINIFIMEXERC", {"DATAINICIAL"}, Data(ano, 1, 1)},
        {"SUGERIRDATAINIFIMEXERC", {"DATAFINAL", "ignorado"}, Data(ano, 12, 31)},
        {"SUGERIRDATAINIFIMEXERC", {"datainicial"}, Variant()},
        {"SUGERIRDATAINIFIMEXERC", {"OUTRA"}, Variant()},
    });
}

TEST_F(VornFieldExpressionsTest, UsaCentroCustoResponderPelaEmpresaDadaOuPelaDaSessao) {
    // The session's company is the fallback when the argument is absent, 0 or empty. Company 1
    // uses cost centres and company 2 does not, so the two sources give opposite answers and
    // cannot be confused.
    fw::SetExternalVar("gCodigoEmpresa", "1");
    Conferir({
        {"USACENTROCUSTO", {1}, true},
        {"USACENTROCUSTO", {2}, false}, // the given company, not the session's
        {"USACENTROCUSTO", {}, true},
        {"USACENTROCUSTO", {0}, true},
        {"USACENTROCUSTO", {""}, true},
    });
    // Switching the session to company 2 reverses the fallback but must leave the answer for an
    // explicit company 1 unchanged.
    fw::SetExternalVar("gCodigoEmpresa", "2");
    Conferir({{"USACENTROCUSTO", {}, false}, {"USACENTROCUSTO", {1}, true}});
}

TEST_F(VornFieldExpressionsTest, ModulosDaInstalacao) {
    // By default the installation runs only this program.
    Conferir({
        {"VALIDARMODULOATUAL", {"npmVorn"}, true},
        {"VALIDARMODULOATUAL", {"npmvorn"}, true},
        {"VALIDARMODULOATUAL", {"npmTirun"}, false},
        {"VALIDARMODULOATUAL", {"Vorn"}, false},
        {"VALIDARMODULOATUAL", {Variant()}, false},
        {"VALIDARMODULOATUAL", {}, false},
    });
    // The list is replaced, not extended: after this call the module that answered true above must
    // answer false. Names need the "npm" prefix, and upper or lower case makes no difference.
    sessao.GetPersonalizacao().SetModulos({static_cast<int>(fw::ModuloSistema::Tirun)});
    Conferir({
        {"VALIDARMODULOATUAL", {"npmTirun"}, true},
        {"VALIDARMODULOATUAL", {"npmVorn"}, false},
        {"USAPLANOPADRAO", {1}, false}, // without this program no company follows a standard chart here
    });
}

TEST_F(VornFieldExpressionsTest, PlanosEMascaras) {
    // For the mask rules false means that the group is already in use: company 1 has an account in
    // group 1, so {1, 1} is false and {1, 2} is true. Lookups of masks and descriptions give an
    // empty string when there is nothing to return, while the plan code gives 0.
    Conferir({
        {"TEMPLANOESPEC", {1}, true},
        {"TEMPLANOESPEC", {2}, false},
        {"TEMLCTOCTB", {1}, true},
        {"TEMLCTOCTB", {2}, false},
        {"PEGARLCTOCTBNUREX", {"1"}, true},
        {"PEGARLCTOCTBNUREX", {"x"}, false},
        {"HABILITARMASCARAPLANOESPEC", {1, 1}, false},
        {"HABILITARMASCARAPLANOESPEC", {1, 2}, true},
        {"HABILITARMASCARAPLANOESPEC", {2, 1}, true},
        {"HABILITARMASCARAPLANOPADRAO", {0, 3}, true},
        {"HABILITARMASCARAPLANOPADRAO", {1, 3}, false}, // the chart's own group-3 account
        {"HABILITARMASCARAPLANOPADRAO", {1, 1}, false}, // company 1 on chart 1 has group 1
        {"HABILITARMASCARAPLANOPADRAO", {1, 2}, true},
        {"HABILITARMASCARAPLANOPADRAO", {2, 1}, true},
        {"CLASSIFICACAOUSACENTROCUSTO", {1, "1"}, false},
        {"CLASSIFICACAOUSACENTROCUSTO", {1, "2"}, true},
        {"CLASSIFICACAOUSACENTROCUSTO", {2, "1"}, true},
        {"PEGARMASCARAPLCONTASREF", {7}, "9.99.99"},
        {"PEGARMASCARAPLCONTASREF", {8}, ""},
        {"PEGARMASCARADRE", {5}, "9.9.99"},
        {"PEGARMASCARADRE", {6}, ""},
        {"PEGARMASCARACFGGRUPOEMPHOLD", {3}, "9.9.999"},
        {"PEGARMASCARACFGGRUPOEMPHOLD", {4}, ""},
        {"USAPLANOCONTASHOLDING", {""}, true},
        {"USAPLANOCONTASHOLDING", {}, true},
        {"USAPLANOCONTASHOLDING", {3}, false},
        {"USAPLANOCONTASHOLDING", {4}, true},
        {"PEGARCODIGOPLANOGRUPOEMP", {}, 0},
        {"PEGARCODIGOPLANOGRUPOEMP", {0}, 0},
        {"PEGARCODIGOPLANOGRUPOEMP", {1}, 3},
        {"PEGARCODIGOPLANOGRUPOEMP", {2}, 0},
        {"PEGARCODIGOPLANOGRUPOEMP", {9}, 0},
        {"PLESPREGRAAUDCTBTEMREGISTRO", {1}, true},
        {"PLESPREGRAAUDCTBTEMREGISTRO", {2}, false},
        {"PEGARDESCRICAOHISTORICO", {10}, "Pagamento de fornecedor"},
        {"PEGARDESCRICAOHISTORICO", {11}, ""},
    });
}

TEST_F(VornFieldExpressionsTest, MascaraEFormatoDoCentroDeCusto) {
    // The first character of the classification selects the mask. Formatting with 9.99.999 splits
    // "101001" into 1, 01 and 001, and pads "1.1.1" part by part to the same 1.01.001. A group
    // without a mask, such as 3, yields an empty mask but leaves the classification to be
    // formatted as it was.
    Conferir({
        {"PEGARMASCARACFGEMP", {"1.01.001", 1}, "9.99.999"},
        {"PEGARMASCARACFGEMP", {"2", "1"}, "9.9"},
        {"PEGARMASCARACFGEMP", {"X", 1}, "9.99.999"}, // not a digit: group 1
        {"PEGARMASCARACFGEMP", {"3", 1}, ""},         // group without mask
        {"PEGARMASCARACFGEMP", {"0.1", 1}, "0.1"},    // group 0 has no mask
        {"PEGARMASCARACFGEMP", {"1.01", 2}, "1.01"},  // company without cost centres
        {"PEGARMASCARACFGEMP", {"1.01", 9}, "1.01"},
        {"PEGARMASCARACFGEMP", {"1.01", "abc"}, "1.01"},
        {"FORMATAMASKCLASSIF", {1, "101001"}, "1.01.001"},
        {"FORMATAMASKCLASSIF", {"1", "1.1.1"}, "1.01.001"},
        {"FORMATAMASKCLASSIF", {2, "101001"}, "101001"}, // no mask to lay it out with
        {"FORMATAMASKCLASSIF", {1, "301"}, "301"},
    });
    // Formatting is stricter than the mask lookup, which hands the classification back for company
    // "abc". Here an invalid company must raise an error, and "1a" shows that the whole text has
    // to be numeric, not just its beginning.
    for (const Variant& empresa : {Variant("abc"), Variant("1a"), Variant(""), Variant()}) {
        // A try block is used instead of EXPECT_THROW because the message is checked too.
        // ADD_FAILURE records the missing exception and lets the loop continue with the next
        // company.
        try {
            Chamar("FORMATAMASKCLASSIF", {empresa, "101001"});
            ADD_FAILURE() << "company '" << empresa.AsString() << "' was accepted";
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find("Código da empresa inválido"), std::string::npos)
                << e.what();
        }
    }
    // A classification that does not fit its mask is the formatter's error.
    EXPECT_THROW(Chamar("FORMATAMASKCLASSIF", {1, "1.1.1.1"}), fw::ENError);
}

TEST_F(VornFieldExpressionsTest, IncrementarValorDentroDaEmpresa) {
    // The next value is the highest one of the company plus 1: company 1 has 10 and gets 11,
    // company 2 has no cost centre and gets 1. The first four characters, "Edit", are removed from
    // the control name to obtain the column.
    Conferir({
        {"INCREMENTARVALOR", {"CENTROCUSTO", "EditCODIGOCENTROCUSTO", 1}, 11},
        {"INCREMENTARVALOR", {"CENTROCUSTO", "EditCODIGOCENTROCUSTO", 2}, 1},
    });
    // Four characters or fewer leave no field name; names are never taken as SQL.
    EXPECT_THROW(Chamar("INCREMENTARVALOR", {"CENTROCUSTO", "Edit", 1}), fw::EValorSQLInvalido);
    // With fewer than four characters there is not even a whole prefix to remove; this must end in
    // the same error as an empty field name.
    EXPECT_THROW(Chamar("INCREMENTARVALOR", {"CENTROCUSTO", "Ed", 1}), fw::EValorSQLInvalido);
    // Table and column names cannot be bound as SQL parameters, so they have to be checked before
    // they enter the statement text. A name with spaces or punctuation must be refused.
    EXPECT_THROW(Chamar("INCREMENTARVALOR", {"CENTROCUSTO WHERE 1=1; --", "EditCODIGOCENTROCUSTO", 1}),
                 fw::EValorSQLInvalido);
    // After the prefix is removed the rest is still not a column name, so the check has to apply
    // to what remains and not to the control name.
    EXPECT_THROW(Chamar("INCREMENTARVALOR", {"CENTROCUSTO", "Edit1) FROM HISTORICOCTB --", 1}),
                 fw::EValorSQLInvalido);
}

TEST_F(VornFieldExpressionsTest, Demonstracoes) {
    // A true answer needs two things: the statement has a code in the configuration, and the type
    // of the account's group suits it. For "3.1.01" in company 1, group 3 has type 3 and the DRE
    // code is 5, so it is true; "1.1.01" finds the same code but type 1, so it is false.
    Conferir({
        {"PEGARTIPOCONTADRE", {5, 100}, 1},
        {"PEGARTIPOCONTADRE", {5, 101}, 0},
        {"PEGARTIPOCONTADRE", {5, 999}, 0},
        // Company 1 uses DRE (result groups), DOAR (every group) and DLPA (liability groups), not DVA.
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"3.1.01", 1, "DRE"}, true},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"1.1.01", 1, "DRE"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"2.1", 1, "DLPA"}, true},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"1.1", 1, "DOAR"}, true},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"9.1", 1, "DOAR"}, false}, // group without type
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"3.1", 1, "DVA"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"3.1", 1, "BALANCO"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"", 1, "DRE"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"3.1", "", "DRE"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"3.1", 1, ""}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOESPEC", {"3.1", 2, "DRE"}, false}, // no chart configuration
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"3.1", 1, "DRE"}, true},
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"1.1", 1, "DRE"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"2.1", 1, "DOAR"}, true},
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"2.1", 1, "DLPA"}, false}, // the chart does not use DLPA
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"3.1", 0, "DRE"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"3.1", 9, "DRE"}, false},
        {"HABILITARDEMONSTCTBCONTAPLANOPADRAO", {"X.1", 1, "DOAR"}, false},
    });
}

TEST_F(VornFieldExpressionsTest, MoedaFuncionalDosLancamentos) {
    // UTILIZAMOEDAFUNC receives the establishment, while VALIDAMOEDAFUNC has to take it from the
    // entry: 100 leads to establishment 1 and its option, 101 to establishment 2, which has none.
    // Dates may arrive as ISO text, as day/month/year or as a date value; text that is not a date
    // gives false.
    Conferir({
        {"UTILIZAMOEDAFUNC", {1, 1, "2024-05-01"}, true},
        {"UTILIZAMOEDAFUNC", {"1", "1", "01/05/2024"}, true},
        {"UTILIZAMOEDAFUNC", {1, 1, Data(2024, 5, 1)}, true},
        {"UTILIZAMOEDAFUNC", {1, 1, "2023-12-31"}, false},
        {"UTILIZAMOEDAFUNC", {1, 2, "2024-05-01"}, false},
        {"UTILIZAMOEDAFUNC", {1, 1, "amanhã"}, false},
        {"VALIDAMOEDAFUNC", {1, "2024-05-01", 100}, true},
        {"VALIDAMOEDAFUNC", {1, "2023-05-01", 100}, false},
        {"VALIDAMOEDAFUNC", {1, "2024-05-01", 101}, false}, // establishment 2
        {"VALIDAMOEDAFUNC", {1, "2024-05-01", 999}, false}, // no such entry
        {"VALIDAMOEDAFUNC", {"", "2024-05-01", 100}, false},
        {"VALIDAMOEDAFUNC", {1, "", 100}, false},
        {"VALIDAMOEDAFUNC", {1, "2024-05-01", ""}, false},
        {"VALIDAMOEDAFUNCSEMDATA", {1, 100}, true},
        {"VALIDAMOEDAFUNCSEMDATA", {1, 101}, false},
        {"VALIDAMOEDAFUNCSEMDATA", {1, 999}, false},
        {"VALIDAMOEDAFUNCSEMDATA", {1, ""}, false},
        {"VALIDAMOEDAFUNCSEMDATA", {Variant(), 100}, false},
    });
}

// The answers follow the options as they change: a company that kept no functional currency on a day
// reads its entries once an option covers that day.
TEST_F(VornFieldExpressionsTest, MoedaFuncionalDosLancamentosSegueAsOpcoes) {
    // Asking before the change matters: an answer kept from these calls would show up as a wrong
    // result after the options are edited.
    Conferir({{"VALIDAMOEDAFUNC", {1, "2024-05-01", 101}, false},
              {"VALIDAMOEDAFUNC", {1, "2023-05-01", 100}, false}});
    // A closed period for establishment 2, the opposite of the open option of establishment 1, so
    // each date is covered in one establishment and not in the other.
    Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOMOEDA) "
        "VALUES (1, 2, '2023-01-01', '2023-12-31', 3)");
    // The row was written with plain SQL, so the change for company 1 must be reported here,
    // before the questions are asked again.
    fw::TnUtilOpcaoMoedaFuncional::NotificarAlteracao(1);
    Conferir({
        {"VALIDAMOEDAFUNC", {1, "2023-05-01", 101}, true},
        {"VALIDAMOEDAFUNC", {1, "2023-05-01", 100}, false}, // establishment 1 starts in 2024
        {"VALIDAMOEDAFUNC", {1, "2024-05-01", 101}, false}, // establishment 2 ended in 2023
        {"VALIDAMOEDAFUNC", {1, "2024-05-01", 100}, true},
    });
    Sql("DELETE FROM OPCAOMOEDAFUNCIONAL WHERE CODIGOEMPRESA = 1");
    // The deletion needs the same notice. Both cases were true just before it and must now be
    // false.
    fw::TnUtilOpcaoMoedaFuncional::NotificarAlteracao(1);
    Conferir({{"VALIDAMOEDAFUNC", {1, "2023-05-01", 101}, false},
              {"VALIDAMOEDAFUNC", {1, "2024-05-01", 100}, false}});
}

TEST_F(VornFieldExpressionsTest, DiferencaEntreContabilEGerencial) {
    // Three outcomes must stay distinct: a missing company or entry number gives 0, while an
    // unknown entry or one with nothing left gives null. Entry 102 has no split rows at all, and
    // the absent sum must count as zero so that the full 80 is returned.
    Conferir({
        {"DIFERENCAVLRCONTABILGERENCIAL", {1, 100}, Variant()}, // fully split: empty, not 0
        {"DIFERENCAVLRCONTABILGERENCIAL", {1, 101}, D("300.05")},
        {"DIFERENCAVLRCONTABILGERENCIAL", {1, 102}, D("80")},
        {"DIFERENCAVLRCONTABILGERENCIAL", {0, 100}, 0},
        {"DIFERENCAVLRCONTABILGERENCIAL", {1, 0}, 0},
        {"DIFERENCAVLRCONTABILGERENCIAL", {1, 999}, Variant()},
    });
}

TEST_F(VornFieldExpressionsTest, ContratosDeExploracao) {
    // The new share is converted to a percentage of the counterparty part: 30 out of 60 is 50.
    // Contract 1 is a whole exploitation and gives 100 whatever 30 would amount to. An unreadable
    // share or an unknown contract gives 0.
    Conferir({
        {"PEGARTIPOEXPLORACAO", {10, 1}, 1},
        {"PEGARTIPOEXPLORACAO", {10, 2}, 2},
        {"PEGARTIPOEXPLORACAO", {10, 9}, Variant()},
        {"PEGARTOTALPERCENTUALRATEADO", {10, 1, 30}, 100},
        {"PEGARTOTALPERCENTUALRATEADO", {10, 3, 30}, 50},
        {"PEGARTOTALPERCENTUALRATEADO", {10, 4, "30"}, 50},
        {"PEGARTOTALPERCENTUALRATEADO", {10, 4, "abc"}, 0},
        {"PEGARTOTALPERCENTUALRATEADO", {10, 9, 30}, 0}, // no such contract
        {"PEGARTOTALPERCENTUALRATEADO", {11, 2, 30}, 0},
    });
    // The remainder of 0.03 goes to this counterparty, exactly.
    const Variant r = Chamar("PEGARTOTALPERCENTUALRATEADO", {10, 2, 30});
    // Get returns a null pointer when the variant holds another type, so this assertion proves
    // that the result is a decimal and also protects the dereference below.
    ASSERT_NE(r.Get<Decimal>(), nullptr) << r.AsString();
    // The shares already stored are 20.00 and 29.97, and the new 30 out of 60 is 50.00, which
    // makes 99.97. The last counterparty receives the missing 0.03, so that the total closes at
    // 100.
    EXPECT_EQ(*r.Get<Decimal>(), D("50.03"));
    EXPECT_EQ(r.AsString(), "50.03");
    // In a rule, with the numbers the expression writes.
    EXPECT_EQ(fw::ExpressaoRegra::Compilar("EXTERNO('PEGARTOTALPERCENTUALRATEADO', [10, 2, 30.00])")
                  .Avaliar(contexto),
              D("50.03"));
}

TEST_F(VornFieldExpressionsTest, OutrosCadastros) {
    // What "not found" means depends on the function: amounts and survey types give 0, and the
    // renegotiation text is empty. Agreement 20 exists in company 1 but must not be found from
    // company 2.
    Conferir({
        {"PEGARVALORELIMINACAO", {1, 2, 3000}, D("1250.35")},
        {"PEGARVALORELIMINACAO", {"1", "2", "3000"}, D("1250.35")},
        {"PEGARVALORELIMINACAO", {1, 2, 3001}, 0},
        {"PEGARVALORELIMINACAO", {"x", 2, 3000}, 0},
        {"PEGARRENEGOCIACAO", {1, 20}, "Renegociação em: 10/03/2024, Código: 7"},
        {"PEGARRENEGOCIACAO", {1, 21}, "Renegociação em: 15/01/2024, Código: 8"},
        {"PEGARRENEGOCIACAO", {1, 22}, ""},
        {"PEGARRENEGOCIACAO", {2, 20}, ""},
        {"BUSCARTIPOPESQUISA", {1}, 4},
        {"BUSCARTIPOPESQUISA", {2}, 0},
        {"ATIVARNEXXERA", {}, false},
    });
}

TEST_F(VornFieldExpressionsTest, AtivarNexxeraSegueAConfiguracaoDaInstalacao) {
    // The variable name comes from the configuration class, so the test follows its naming rule
    // without repeating it. The object has a name because a temporary would be destroyed before
    // the call on the next line.
    fw::teste::VariavelAmbiente nexxera(fw::TnConfig::NomeVariavelAmbiente("Vorn", "AtivarNexxera"), "1");
    EXPECT_EQ(Chamar("ATIVARNEXXERA", {}), true);
}

TEST_F(VornFieldExpressionsTest, TesteConfigResponeUmDocumento) {
    const Variant v = Chamar("TESTECONFIG", {"ignorado"});
    // Parsing before comparing makes spacing and key order irrelevant, and text that is not valid
    // JSON fails the test through the parser's exception. The values are strings, so a number 1
    // would not match "1".
    const auto doc = nlohmann::json::parse(v.AsString());
    EXPECT_EQ(doc, (nlohmann::json{{"campo1", "1"}, {"campo2", "2"}}));
}

} // namespace
} // namespace vorn
