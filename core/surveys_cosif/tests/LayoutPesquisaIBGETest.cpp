// The six survey layouts: their field counts and positions, the positions always left empty, the computed
// and fixed positions, the answers they copy or leave out, a golden line of the simplified industry survey,
// and each survey's file written through the wizard. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"
#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Respostas = std::map<std::string, std::string, std::less<>>;

// Splits a rendered line so that layout field p sits at index p - 1, which the tests below rely
// on. std::getline yields no empty piece after a closing ";", so that last field has to be added
// by hand: "a;b;" gives three fields, "a;b" gives two and an empty line gives none.
std::vector<std::string> CamposLayoutTeste(const std::string& linha) {
    std::vector<std::string> campos;
    std::string campo;
    std::istringstream in(linha);
    while (std::getline(in, campo, ';'))
        campos.push_back(campo);
    // The layouts end in "Fim", an empty field that leaves only the closing ";" behind. Without
    // this step a 124-field line would split into 123 fields and the size comparisons would fail.
    if (!linha.empty() && linha.back() == ';') campos.emplace_back();
    return campos;
}

// Every column code a layout reads.
std::set<std::string> CodigosLayoutTeste(int tipo) {
    // A set, because one column can feed several positions: in survey 1 code 046 fills position
    // 104 and is also an operand of the computed position 117. Callers insert one row per code, so
    // a repeated code must not come out twice.
    std::set<std::string> codigos;
    // A column field names its code in the first key and a computed field names its three operands
    // in the first three. Fields from other sources, such as answers, add no code and so get no
    // row from the helpers that use this set.
    for (const auto& campo : ICtbPesquisaIBGEFactory::Criar(tipo)->Layout())
        if (campo.fonte == FonteCampoPesquisaIBGE::Coluna)
            codigos.insert(campo.chaves[0]);
        else if (campo.fonte == FonteCampoPesquisaIBGE::Calculado)
            codigos.insert(campo.chaves.begin(), campo.chaves.begin() + 3);
    return codigos;
}

// Reads the layouts straight from the factory, without a database. The counts include the closing
// "Fim" field, so the last position with content is at most the count minus one.
TEST(LayoutPesquisaIBGETest, ContagemEPosicoesDeCadaLayout) {
    const std::map<int, std::size_t> contagens{{1, 308}, {2, 148}, {3, 298}, {4, 265}, {5, 252}, {6, 124}};
    for (const auto& [tipo, contagem] : contagens) {
        // Held by value, so the fields outlive the temporary object that Criar returns.
        const auto layout = ICtbPesquisaIBGEFactory::Criar(tipo)->Layout();
        // A wrong count ends the test here, before back() could be called on an empty layout.
        ASSERT_EQ(layout.size(), contagem) << tipo;
        EXPECT_EQ(layout.back().nome, "Fim");
        EXPECT_EQ(layout.back().fonte, FonteCampoPesquisaIBGE::Vazio);
        std::set<std::string> nomes;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            EXPECT_TRUE(nomes.insert(layout[i].nome).second) << tipo << ": " << layout[i].nome << " repetido";
            // A "POS" name carries its own one-based position, so the field at index 149 may only
            // be "POS150". A field added or dropped in the middle of a layout shifts its
            // successors and shows up here. Fields with other names, such as MESCORRSIT, are
            // checked only for being unique.
            if (layout[i].nome.starts_with("POS"))
                EXPECT_EQ(layout[i].nome, "POS" + std::to_string(i + 1)) << tipo;
        }
    }
}

// A survey value is never cut at its position's width (a cut number is another number); any value, also a
// number field's answer, has its ";" and line breaks replaced; a value above -1 truncates to 0.
TEST(LayoutPesquisaIBGETest, ValoresNuncaCortadosNemDeslocados) {
    // A hand-made layout that puts each value next to a width too small for it, so that cutting
    // would be visible. It mixes the three sources that carry data: a column, a computed field and
    // typed answers, one of them marked as a number.
    const std::vector<CampoPesquisaIBGE> layout{
        {.nome = "POS1", .largura = 3, .fonte = FonteCampoPesquisaIBGE::Coluna, .chaves = {"041"}},
        {.nome = "POS2",
         .largura = 1,
         .fonte = FonteCampoPesquisaIBGE::Calculado,
         .chaves = {"041", "042", "043"}},
        {.nome = "MESCORRSIT",
         .largura = 2,
         .numero = true,
         .fonte = FonteCampoPesquisaIBGE::Resposta,
         .chaves = {"pMesOcorSitCad"}},
        {.nome = "POS4", .largura = 3, .fonte = FonteCampoPesquisaIBGE::Resposta, .chaves = {"pPOS150Dsc"}},
        {.nome = "POS5", .largura = 12, .fonte = FonteCampoPesquisaIBGE::Coluna, .chaves = {"043"}},
        {.nome = "Fim"}};
    DadosLinhaPesquisaIBGE dados;
    // The fractions are chosen to tell two ways of computing apart. Truncating each operand first
    // gives 123456 + 10 - 0 = 123466, while truncating only the total of 123456.7 + 10 + 0.4 would
    // give 123467.
    dados.valores = {{"041", fw::Decimal::Parse("123456.7")},
                     {"042", fw::Decimal::Parse("10")},
                     {"043", fw::Decimal::Parse("-0.4")}};
    dados.respostas = {{"pMesOcorSitCad", "1;2"}, {"pPOS150Dsc", "Ab\r\nCdef"}};
    // Field by field: 123456.7 keeps six digits in a width of 3; the computed field keeps 123466
    // in a width of 1; "1;2" becomes "1,2" and keeps three characters in a width of 2, being a
    // number field; the text answer is cut to three characters, "Ab "; -0.4 gives "0" and not
    // "-0"; "Fim" adds nothing after the last ";".
    EXPECT_EQ(RenderizarLinhaPesquisaIBGE(layout, dados), "123456;123466;1,2;Ab ;0;");
}

// A company with establishment 1 fully filled in and its responsible accountant.
class LayoutPesquisaIBGEBanco : public ::testing::Test {
protected:
    // Stores the values in their formatted form on purpose, because the expected lines hold them
    // reworked: the tax id 12.345.678/0001-95 is split into 12345678, 0001 and 95, the postal code
    // 80020-310 loses its hyphen, and the activity 1099-6/99 is written as 1099 and 6. The three
    // names of the establishment differ, so a line that takes the wrong one is noticed.
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        Executar(
            "INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC) VALUES ('PR', 690, 'Curitiba')");
        Executar("INSERT INTO TIPOLOGRADOURO (CODIGOTIPOLOGRAD, DESCRTIPOLOGRAD) VALUES (1, 'Rua')");
        Executar("INSERT INTO ATIVFEDERAL (CODIGOATIVFEDERAL, DESCRATIVFEDERAL) VALUES ('1099-6/99', "
                 "'Fabricação de outros produtos alimentícios')");
        Executar(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, NOMEFANTASIA, "
            "INSCRFEDERAL, PAGINAINTERNET, SIGLAESTADO, CODIGOMUNIC, CODIGOTIPOLOGRAD, ENDERECOESTAB, "
            "NUMENDERESTAB, COMPLENDERESTAB, BAIRROENDERESTAB, CEPENDERESTAB, DDDFONE, NUMEROFONE, EMAIL, "
            "CODIGOATIVFEDERAL) VALUES (1, 1, 'Matriz', 'Indústria São João Ltda', 'São João', "
            "'12.345.678/0001-95', 'www.sj.com.br', 'PR', 690, 1, 'das Flores', 100, 'Sala 2', 'Centro', "
            "'80020-310', 41, 32245500, 'sj@sj.com.br', '1099-6/99')");
        Executar(
            "INSERT INTO CONTADOR (CODIGOCONT, NOMECONT, TITULOPROFIS, DDDFONE, NUMEROFONE, RAMAL, EMAIL) "
            "VALUES (4, 'Maria Contadora', 'Contadora', 41, '999998888', '12', 'maria@x.com')");
        // The update and the conditional insert below work as a pair. If company 1 already has a
        // configuration row, the update sets the accountant and the insert adds nothing; if it has
        // none, the update touches no row and the insert creates it. Either way accountant 4 ends
        // up as the responsible one, which the contact fields of the lines depend on.
        Executar("UPDATE CFGEMPRESAGEM SET CONTADORRESPCNPJ = 4 WHERE CODIGOEMPRESA = 1");
        Executar("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ) SELECT 1, 4 WHERE NOT EXISTS "
                 "(SELECT 1 FROM CFGEMPRESAGEM WHERE CODIGOEMPRESA = 1)");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    // Values are listed in the order in which their placeholders appear in the SQL, as Configurar
    // and Valor do.
    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Registers one survey for company 1. Only the wizard test calls it; the other tests read and
    // render a survey directly through Linha.
    void Configurar(int tipo) {
        Executar("INSERT INTO CONFIGIBGE (CODIGOEMPRESA, TIPOPESQUISA) VALUES (1, :pTipo)", {tipo});
    }
    // Adds one result row for company 1. It takes the number as text and parses it as a decimal,
    // so values such as 1000.9 never pass through binary floating point. It only inserts, so a
    // test that gives the same code a new value must empty the table first.
    void Valor(int tipo, const std::string& codigo, const char* valor) {
        Executar(
            "INSERT INTO RESULTPESQIBGETEMP (CODIGOEMPRESA, TIPOPESQUISA, CODIGOCOLUNAIBGE, VALORFORMULA) "
            "VALUES (1, :pTipo, :pCodigo, :pValor)",
            {tipo, codigo, fw::Decimal::Parse(valor)});
    }
    // A row for every column the layout reads, each 7.9.
    void TodosOsValores(int tipo) {
        // 7.9 tells truncation from rounding: a correct position shows "7", a rounded one would
        // show "8".
        for (const auto& codigo : CodigosLayoutTeste(tipo))
            Valor(tipo, codigo, "7.9");
    }
    // Reads the company's stored data, puts the test's own answers in place of whatever the
    // reading returned, then renders and splits the line. This bypasses the wizard and the file.
    // Called without answers, it renders a line whose answer fields have nothing to copy.
    std::vector<std::string> Linha(int tipo, Respostas respostas = {}) {
        auto leitura = LerDadosPesquisaIBGE(con, 1, tipo);
        leitura.dados.respostas = std::move(respostas);
        return CamposLayoutTeste(
            RenderizarLinhaPesquisaIBGE(ICtbPesquisaIBGEFactory::Criar(tipo)->Layout(), leitura.dados));
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The session takes its connection from the test database, the scope needs the
    // session, and con is only a reference into the session, so the database has to come first and
    // go last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Positions whose columns take no formula for the survey, or that no source fills, stay empty even when the
// values hold a row for every column; the other survey positions carry their value.
TEST_F(LayoutPesquisaIBGEBanco, PosicoesSempreVaziasComTodosOsValores) {
    // Positions are one-based here, and each pair in vazias is an inclusive range, so {153, 153}
    // means a single position.
    struct Caso {
        int tipo;
        std::vector<std::pair<int, int>> vazias;
        std::vector<int> preenchidas;
    };
    // The filled positions mostly sit at the edges of the empty ranges, such as 82 and 83 after
    // {66, 81} in survey 1, so a range that is off by one fails on one side or the other.
    const std::vector<Caso> casos{
        {1,
         {{66, 81}, {100, 103}, {191, 306}, {115, 116}, {168, 169}},
         {82, 83, 99, 104, 114, 118, 126, 148, 149, 156, 170, 178, 179, 190}},
        {2, {{67, 78}, {114, 120}, {127, 146}, {121, 126}}, {79, 80, 83, 84, 94, 101, 104, 111, 113}},
        {3, {{71, 86}, {101, 104}, {189, 296}}, {87, 88, 100, 105, 148, 153, 175, 188}},
        {4, {{53, 69}, {147, 148}, {156, 263}}, {71, 72, 100, 117, 124, 145, 146, 149, 155}},
        {5, {{96, 97}, {119, 124}, {153, 153}, {162, 167}, {170, 250}}, {60, 70, 115, 118, 147, 148, 169}},
        {6, {{109, 113}, {117, 122}}, {53, 59, 63, 66, 90, 92, 99, 103, 107}}};
    for (const auto& caso : casos) {
        // Clears the rows of the previous survey, so each case starts from just the rows it
        // inserts itself.
        Executar("DELETE FROM RESULTPESQIBGETEMP");
        TodosOsValores(caso.tipo);
        const auto campos = Linha(caso.tipo);
        // at() throws when a line is shorter than expected, so a missing field fails the test
        // instead of reading past the end.
        for (const auto& [de, ate] : caso.vazias)
            for (int p = de; p <= ate; ++p)
                EXPECT_EQ(campos.at(p - 1), "") << "tipo " << caso.tipo << " POS" << p;
        for (const int p : caso.preenchidas)
            EXPECT_EQ(campos.at(p - 1), "7") << "tipo " << caso.tipo << " POS" << p;
    }
}

// The computed positions: the sum of the truncated values, always written; their plain positions stay empty
// without rows.
TEST_F(LayoutPesquisaIBGEBanco, PosicoesCalculadasDoComercio) {
    // valores holds code and number pairs to store, and esperado maps a one-based position to its
    // text. Positions left out of esperado are not checked.
    struct Caso {
        int tipo;
        std::vector<std::pair<const char*, const char*>> valores;
        std::map<int, std::string> esperado;
    };
    // The third operand is subtracted, and each operand is truncated first. Survey 1: 1000 + 200 -
    // 50 = 1150, while truncating the exact total 1151.2 would give 1151. Survey 2: 500 + 20 - 70
    // = 450, while the exact total 449.8 would give 449. The cases without rows show the
    // difference between the two kinds of position: a plain one stays empty and a computed one
    // writes "0".
    const std::vector<Caso> casos{{1,
                                   {{"046", "1000.9"}, {"050", "200.5"}, {"055", "50.2"}},
                                   {{104, "1000"}, {107, "200"}, {111, "50"}, {117, "1150"}}},
                                  {1, {}, {{104, ""}, {107, ""}, {111, ""}, {117, "0"}}},
                                  {2,
                                   {{"023", "500.7"}, {"024", "20"}, {"025", "70.9"}},
                                   {{84, "500"}, {85, "20"}, {86, "70"}, {87, "450"}}},
                                  {2, {}, {{84, ""}, {85, ""}, {86, ""}, {87, "0"}}}};
    for (const auto& caso : casos) {
        // Needed because each survey appears twice: the second case expects no rows, and leftovers
        // from the first would fill its positions.
        Executar("DELETE FROM RESULTPESQIBGETEMP");
        for (const auto& [codigo, valor] : caso.valores)
            Valor(caso.tipo, codigo, valor);
        const auto campos = Linha(caso.tipo);
        for (const auto& [p, valor] : caso.esperado)
            EXPECT_EQ(campos.at(p - 1), valor) << "tipo " << caso.tipo << " POS" << p;
    }
}

// Fixed answers: the tax-regime flags, the fixed positions over their columns, the answers copied as typed
// and those the layouts never write.
TEST_F(LayoutPesquisaIBGEBanco, RespostasEPosicoesFixas) {
    // These rows act as markers. A position that must hold a fixed or derived value would show "9"
    // if it copied its column instead. They stay in place for the whole test, since the cases
    // change only the answers.
    for (const char* codigo : {"236", "237E", "104", "065", "013"}) {
        Valor(4, codigo, "9");
        Valor(5, codigo, "9");
        Valor(6, codigo, "9");
    }
    struct Caso {
        int tipo;
        Respostas respostas;
        std::map<int, std::string> esperado;
    };
    // The ids are given both with punctuation and as bare digits, and both forms must split into
    // 8, 4 and 2 digits. The third id ends in 00, which is what survey 5 expects at position 53.
    const Respostas cnpjs{{"pCNPJPrimeiro", "11.222.333/0001-81"},
                          {"pCNPJSegundo", "44555666000102"},
                          {"pCNPJTerceiro", "77.888.999/0001-00"},
                          {"pMesOcorSitCad", "5"},
                          {"pAnoOcorSitCad", "2024"},
                          {"pPrincipaisProdutos01", "Pães"}};
    // Returns a merged copy, so cnpjs stays unchanged for the next case. map::insert keeps the
    // entry already present, so on a shared key the base would win; the cases here add only new
    // keys.
    auto com = [](Respostas base, Respostas mais) {
        base.insert(mais.begin(), mais.end());
        return base;
    };
    // The tax-regime answer is handled differently by survey. For "3", surveys 4, 5 and 6 write
    // "1". For "1" or "2", survey 4 writes "0" at position 70; survey 5 writes "2" at 63 for "1",
    // and survey 6 writes "2" at 62 for "2". Survey 3 copies the answer unchanged to position 54.
    const std::vector<Caso> casos{
        // PAIC: POS70 "1" only for the Simples Nacional; 118-123 as typed, also empty; linked tax ids and
        // the month and year never written.
        {4,
         com(cnpjs, {{"pFormaTributEmpresa", "3"}, {"pPOS150Dsc", "Obras; reformas"}, {"pPOS151Valor", ""}}),
         {{70, "1"},
          {118, "Obras, reformas"},
          {119, ""},
          {36, ""},
          {37, ""},
          {39, ""},
          {40, ""},
          {41, ""},
          {42, "00"},
          {1, "0"},
          {33, "2"},
          {34, "2"},
          {50, ""}}},
        {4, {{"pFormaTributEmpresa", "1"}}, {{70, "0"}, {118, ""}}},
        {4, {{"pFormaTributEmpresa", "2"}}, {{70, "0"}}},
        {4, {{"pFormaTributEmpresa", "4"}}, {{70, "0"}}},
        // PIA complete: POS63 "1"/"2"; 152, 158, 168 fixed over 236, 237E and 104; month and year empty.
        {5,
         com(cnpjs, {{"pFormaTributEmpresa", "3"}}),
         {{63, "1"},
          {152, "0"},
          {158, "1"},
          {168, "0"},
          {42, ""},
          {43, ""},
          {45, "11222333"},
          {46, "0001"},
          {47, "81"},
          {48, "44555666"},
          {53, "00"},
          {1, "0"},
          {159, "1099"},
          {160, "6"}}},
        {5, {{"pFormaTributEmpresa", "1"}}, {{63, "2"}, {45, ""}, {46, ""}, {47, ""}}},
        // PIA simplified: POS62 whatever code 013 holds, 108 "0", month and year as typed or empty.
        {6, com(cnpjs, {{"pFormaTributEmpresa", "3"}}), {{62, "1"}, {108, "0"}, {41, "5"}, {42, "2024"}}},
        {6, {{"pFormaTributEmpresa", "2"}}, {{62, "2"}, {41, ""}, {42, ""}}},
        // PAS: the service fields and RAZAODIFERENTE stay empty, the CNAE split 4 + 1.
        {3,
         com(cnpjs, {{"pFormaTributEmpresa", "1"}, {"pPOS307", "02"}}),
         {{46, ""},
          {47, ""},
          {48, ""},
          {49, ""},
          {50, ""},
          {51, ""},
          {60, ""},
          {68, ""},
          {69, ""},
          {70, ""},
          {52, "1099"},
          {53, "6"},
          {54, "1"},
          {55, "www.sj.com.br"},
          {62, "44555666"},
          {297, "02"}}},
        // PAC: the goods answers, the fixed "2"s, the trade class only in the simplified form.
        {1, cnpjs, {{56, "Pães"}, {60, "2"}, {61, "2"}, {62, "2"}, {63, ""}, {45, "5"}}},
        {2, com(cnpjs, {{"pClasseComercio", "2"}}), {{56, "2"}, {57, "Pães"}, {63, "2"}}}};
    // Only the listed positions are compared. The golden tests further down compare whole lines,
    // including the fields that must be empty.
    for (const auto& caso : casos) {
        const auto campos = Linha(caso.tipo, caso.respostas);
        for (const auto& [p, valor] : caso.esperado)
            EXPECT_EQ(campos.at(p - 1), valor) << "tipo " << caso.tipo << " campo " << p;
    }
}

// The simplified industry survey's line, written by hand from the questionnaire: code n holds n + 0.9,
// a lettered code its number * 10 (+ 1 for the second letter), code 089 has no row, codes 013 and 047
// are not in the questionnaire.
TEST_F(LayoutPesquisaIBGEBanco, LinhaDouradaPIASimplificado) {
    // Codes 013 and 047 are stored although no position should show them: if the layout took one
    // in, its number would appear in the line. Code 089 is left out on purpose and must give an
    // empty field at position 107. The value names its code, so 14.9 has to appear as "14" at the
    // position of code 014.
    for (int n :
         {1,  2,  3,  5,  6,  7,  9,  10, 11, 13, 14, 15, 16, 18, 19, 20, 24, 25, 26, 27, 28, 30, 31,
          32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 85, 86, 87, 88}) {
        char codigo[8];
        // Column codes are text with three digits, so 1 must be stored as "001" to match the
        // layout.
        std::snprintf(codigo, sizeof codigo, "%03d", n);
        Valor(6, codigo, (std::to_string(n) + ".9").c_str());
    }
    // Ten times the number keeps these apart from their plain neighbours: 016 gives "16" and 016A
    // gives "160", while 044, 044A and 044B give "44", "440" and "441".
    Valor(6, "016A", "160.5");
    Valor(6, "044A", "440.5");
    Valor(6, "044B", "441.5");
    // Some answers are left out on purpose. Without a second and third tax id, fields 47-52 are
    // empty, and without the third description and value pair so are 97 and 98.
    const Respostas respostas{{"pSituacaoCadastral3112", "03"},
                              {"pMesOcorSitCad", "5"},
                              {"pAnoOcorSitCad", "2024"},
                              {"pMudancasEstruturais", "01"},
                              {"pCNPJPrimeiro", "11.222.333/0001-81"},
                              {"pFormaTributEmpresa", "3"},
                              {"pPOS150Dsc", "Biscoitos"},
                              {"pPOS151Valor", "1500"},
                              {"pPOS152Dsc", "Massas"},
                              {"pPOS153Valor", "900"},
                              {"pPOS307", "00"}};
    // Written out field by field instead of being derived from the layout, so an error in the
    // layout cannot repeat itself in the expectation. A new or moved field must be entered here by
    // hand at the same place.
    const std::vector<std::string> esperado{
        // 1-17: head office
        "12345678", "0001", "95", "Indústria São João Ltda", "www.sj.com.br", "PR", "Curitiba", "", "Rua",
        "das Flores", "100", "Sala 2", "Centro", "80020310", "41", "32245500", "",
        // 18-25: responsible person, two excluded fields
        "Maria Contadora", "Contadora", "41", "999998888", "12", "maria@x.com", "", "",
        // 26-39: collection unit
        "0001", "95", "PR", "Curitiba", "", "Rua", "das Flores", "100", "Sala 2", "Centro", "80020310", "41",
        "32245500", "",
        // 40-52: situation, structural changes and linked tax ids
        "03", "5", "2024", "01", "11222333", "0001", "81", "", "", "", "", "", "",
        // 53-61: codes 001-003, 005-007, 009-011
        "1", "2", "3", "5", "6", "7", "9", "10", "11",
        // 62: Simples Nacional; 63-66: 014-016, 016A; 67-69: 018-020; 70-74: 024-028
        "1", "14", "15", "16", "160", "18", "19", "20", "24", "25", "26", "27", "28",
        // 75-89: 030-044
        "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44",
        // 90-92: 044A, 044B, 045; 93-98: description/value answers
        "440", "441", "45", "Biscoitos", "1500", "Massas", "900", "", "",
        // 99: 046; 100-102: 048-050; 103-107: 085-089 (089 without a row)
        "46", "48", "49", "50", "85", "86", "87", "88", "",
        // 108-113
        "0", "", "", "", "", "",
        // 114-116: activity; 117-122 empty; 123 links; Fim
        "1099", "6", "Fabricação de outros produtos alimentícios", "", "", "", "", "", "", "00", ""};
    const auto campos = Linha(6, respostas);
    // Stops on a different length, because the loop below indexes both vectors up to the expected
    // size.
    ASSERT_EQ(campos.size(), esperado.size());
    for (std::size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(campos[i], esperado[i]) << "campo " << i + 1;
}

// Expected fields of a line by position; a run "a-b" = "n+" holds n, n + 1, ... Every other field is empty.
using GabaritoLayoutTeste = std::vector<std::pair<std::string, std::string>>;

// Turns the short notation into one entry per position. {"84-91", "22+"} gives 84 = 22, 85 = 23
// and so on up to 91 = 29. A range without "+" repeats the same text, and a position named twice
// keeps the later value. A value that ends in "+" must begin with a number, because std::stoi
// reads the digits before the sign and throws if there are none.
std::map<int, std::string> ExpandirGabaritoLayoutTeste(const GabaritoLayoutTeste& gabarito) {
    std::map<int, std::string> campos;
    for (const auto& [posicoes, valor] : gabarito) {
        const auto traco = posicoes.find('-');
        const int de = std::stoi(posicoes.substr(0, traco));
        const int ate = traco == std::string::npos ? de : std::stoi(posicoes.substr(traco + 1));
        for (int p = de; p <= ate; ++p)
            campos[p] = valor.ends_with('+') ? std::to_string(std::stoi(valor) + (p - de)) : valor;
    }
    return campos;
}

// A value for each code that tells codes apart: n for code n, n * 100 + letter (A 1, B 2...) + 10 * digit
// for a lettered code ("021A" 2101, "076B1" 7612), plus 0.9 that the truncation drops.
std::string ValorCodigoLayoutTeste(const std::string& codigo) {
    // Expects three digits, then optionally a capital letter and one more digit. For "076B1": 76 *
    // 100 + 2 = 7602, then + 10 * 1 = 7612. Lettered codes from 010 up give at least 1001, so they
    // cannot be mistaken for a plain three-digit code.
    int valor = std::stoi(codigo.substr(0, 3));
    if (codigo.size() > 3) valor = valor * 100 + (codigo[3] - 'A' + 1);
    if (codigo.size() > 4) valor += 10 * (codigo[4] - '0');
    return std::to_string(valor) + ".9";
}

// The trade, services, construction and complete industry lines, written by hand from the questionnaires.
TEST_F(LayoutPesquisaIBGEBanco, LinhasDouradasDosQuestionarios) {
    // One set of answers serves all the surveys, so a survey that must ignore an answer is tested
    // as well: survey 5 gets a month and a year, yet its fields 42 and 43 are expected to be
    // empty.
    const Respostas respostas{{"pSituacaoCadastral3112", "03"},
                              {"pMudancasEstruturais", "01"},
                              {"pMesOcorSitCad", "5"},
                              {"pAnoOcorSitCad", "2024"},
                              {"pCNPJPrimeiro", "11.222.333/0001-81"},
                              {"pCNPJSegundo", "44555666000102"},
                              {"pClasseComercio", "2"},
                              {"pPrincipaisProdutos01", "Pães"},
                              {"pFormaTributEmpresa", "3"},
                              {"pPOS150Dsc", "D1"},
                              {"pPOS151Valor", "V1"},
                              {"pPOS152Dsc", "D2"},
                              {"pPOS153Valor", "V2"},
                              {"pPOS154Dsc", "D3"},
                              {"pPOS155Valor", "V3"},
                              {"pPOS307", "01"}};
    // Address block starting at position de. The step from de + 1 to de + 3 is deliberate: the
    // field between town and street type is left out and is therefore expected to be empty. For
    // sede(7) that is field 9.
    const auto sede = [](int de) {
        GabaritoLayoutTeste g{{std::to_string(de), "PR"},         {std::to_string(de + 1), "Curitiba"},
                              {std::to_string(de + 3), "Rua"},    {std::to_string(de + 4), "das Flores"},
                              {std::to_string(de + 5), "100"},    {std::to_string(de + 6), "Sala 2"},
                              {std::to_string(de + 7), "Centro"}, {std::to_string(de + 8), "80020310"},
                              {std::to_string(de + 9), "41"},     {std::to_string(de + 10), "32245500"}};
        return g;
    };
    // The collection unit puts the branch number and check digits of the tax id before the same
    // address block. unidade(23) therefore covers 23 and 24, then 25 to 35 through sede(25), with
    // 27 left empty.
    const auto unidade = [&](int de) {
        auto g = sede(de + 2);
        g.push_back({std::to_string(de), "0001"});
        g.push_back({std::to_string(de + 1), "95"});
        return g;
    };
    // Six consecutive fields with the accountant's data, so responsavel(37) fills 37 to 42.
    const auto responsavel = [](int de) {
        GabaritoLayoutTeste g;
        for (const char* v : {"Maria Contadora", "Contadora", "41", "999998888", "12", "maria@x.com"})
            g.push_back({std::to_string(de++), v});
        return g;
    };
    // Joins the blocks into one list. Their positions should not overlap, since the expansion
    // would silently keep the last value given for a position.
    const auto juntar = [](std::initializer_list<GabaritoLayoutTeste> partes) {
        GabaritoLayoutTeste g;
        for (const auto& p : partes)
            g.insert(g.end(), p.begin(), p.end());
        return g;
    };
    const std::string descricao = "Fabricação de outros produtos alimentícios";
    const std::string razao = "Indústria São João Ltda";
    // Entries that break the run of numbers are intended. Field 117 of survey 1 is computed: 46 +
    // 50 - 55 = 41. Field 87 of survey 2 is 23 + 24 - 25 = 22. Some lettered codes come before
    // their plain one, as in survey 4, where 145 is "8901" and 146 is "89". The links answer
    // always takes the field before "Fim": 307, 147, 297, 264 and 251 for surveys 1 to 5.
    const std::map<int, GabaritoLayoutTeste> gabaritos{
        {1, juntar({{{"1", "12345678"},
                     {"2", "0001"},
                     {"3", "95"},
                     {"4", razao},
                     {"5", "São João"},
                     {"6", "www.sj.com.br"},
                     {"19", "sj@sj.com.br"},
                     {"20", descricao},
                     {"21", "1099"},
                     {"22", "6"}},
                    sede(7),
                    unidade(23),
                    responsavel(37),
                    {{"43", "03"},
                     {"44", "01"},
                     {"45", "5"},
                     {"46", "2024"},
                     {"47", "11222333"},
                     {"48", "0001"},
                     {"49", "81"},
                     {"50", "44555666"},
                     {"51", "0001"},
                     {"52", "02"},
                     {"56", "Pães"},
                     {"59", "3"},
                     {"60", "2"},
                     {"61", "2"},
                     {"62", "2"}},
                    {{"82", "21"},        {"83", "2101"},      {"84-91", "22+"},    {"92-97", "31+"},
                     {"98-99", "38+"},    {"104-106", "46+"},  {"107-110", "50+"},  {"111-114", "55+"},
                     {"117", "41"},       {"118-125", "61+"},  {"126", "6801"},     {"127", "70"},
                     {"128", "7001"},     {"129-147", "71+"},  {"148", "8902"},     {"149", "90"},
                     {"150", "D1"},       {"151", "V1"},       {"152", "D2"},       {"153", "V2"},
                     {"154", "D3"},       {"155", "V3"},       {"156-160", "92+"},  {"161-164", "98+"},
                     {"165-167", "103+"}, {"170", "10601"},    {"171-172", "107+"}, {"173", "110"},
                     {"174", "11001"},    {"175", "111"},      {"176", "11101"},    {"177-178", "112+"},
                     {"179-182", "248+"}, {"183-188", "253+"}, {"189-190", "260+"}, {"307", "01"}}})},
        {2, juntar({{{"1", "12345678"},
                     {"2", "0001"},
                     {"3", "95"},
                     {"4", razao},
                     {"5", "São João"},
                     {"6", "www.sj.com.br"},
                     {"19", "sj@sj.com.br"},
                     {"20", descricao},
                     {"21", "1099"},
                     {"22", "6"}},
                    sede(7),
                    unidade(23),
                    responsavel(37),
                    {{"43", "03"},
                     {"44", "01"},
                     {"45", "5"},
                     {"46", "2024"},
                     {"47", "11222333"},
                     {"48", "0001"},
                     {"49", "81"},
                     {"50", "44555666"},
                     {"51", "0001"},
                     {"52", "02"},
                     {"56", "2"},
                     {"57", "Pães"},
                     {"60", "3"},
                     {"61", "2"},
                     {"62", "2"},
                     {"63", "2"}},
                    {{"79", "17"},    {"80", "1701"},   {"81-82", "18+"}, {"83", "21"},      {"84-86", "23+"},
                     {"87", "22"},    {"88-93", "26+"}, {"94", "3101"},   {"95-100", "33+"}, {"101", "3802"},
                     {"102", "3803"}, {"103", "3804"},  {"104", "39"},    {"105", "D1"},     {"106", "V1"},
                     {"107", "D2"},   {"108", "V2"},    {"109", "D3"},    {"110", "V3"},     {"111", "4001"},
                     {"112", "4002"}, {"113", "4003"},  {"147", "01"}}})},
        {3, juntar({{{"1", "12345678"},
                     {"2", "0001"},
                     {"3", "95"},
                     {"4", razao},
                     {"5", "São João"},
                     {"18", "sj@sj.com.br"}},
                    sede(6),
                    unidade(19),
                    responsavel(33),
                    {{"39", "03"},
                     {"40", "01"},
                     {"41", "5"},
                     {"42", "2024"},
                     {"43", "11222333"},
                     {"44", "0001"},
                     {"45", "81"},
                     {"52", "1099"},
                     {"53", "6"},
                     {"54", "3"},
                     {"55", "www.sj.com.br"},
                     {"56", "2"},
                     {"57", "2"},
                     {"62", "44555666"},
                     {"63", "0001"},
                     {"64", "02"}},
                    {{"87", "21"},        {"88", "2101"},      {"89-94", "22+"},    {"95-100", "29+"},
                     {"105-113", "39+"},  {"114", "4701"},     {"115", "49"},       {"116", "4901"},
                     {"117-121", "50+"},  {"122", "5401"},     {"123", "56"},       {"124", "5601"},
                     {"125-142", "57+"},  {"143", "7401"},     {"144", "7402"},     {"145", "75"},
                     {"146", "7502"},     {"147", "76"},       {"148", "7611"},     {"149", "7612"},
                     {"150", "7621"},     {"151", "7622"},     {"152", "7631"},     {"153", "7632"},
                     {"154-156", "78+"},  {"157", "8001"},     {"158", "81"},       {"159-162", "83+"},
                     {"163-165", "88+"},  {"166", "9001"},     {"167-168", "91+"},  {"169-171", "94+"},
                     {"172", "9601"},     {"173-174", "97+"},  {"175-176", "212+"}, {"177-180", "227+"},
                     {"181-186", "232+"}, {"187-188", "239+"}, {"297", "01"}}})},
        {4, juntar({{{"1", "0"},
                     {"2", "12345678"},
                     {"3", "0001"},
                     {"4", "95"},
                     {"5", razao},
                     {"17", "1099"},
                     {"18", "6"},
                     {"19", "www.sj.com.br"}},
                    sede(6),
                    unidade(20),
                    {{"33", "2"}, {"34", "2"}, {"35", "03"}, {"38", "01"}, {"42", "00"}},
                    responsavel(44),
                    {{"70", "1"},        {"71", "22"},       {"72", "2201"},     {"73-79", "23+"},
                     {"80", "2901"},     {"81-86", "31+"},   {"87-94", "38+"},   {"95-99", "47+"},
                     {"100", "5201"},    {"101", "5202"},    {"102", "5203"},    {"103", "5204"},
                     {"104-113", "53+"}, {"114", "6201"},    {"115", "63"},      {"116", "6301"},
                     {"117", "64"},      {"118", "D1"},      {"119", "V1"},      {"120", "D2"},
                     {"121", "V2"},      {"122", "D3"},      {"123", "V3"},      {"124", "66"},
                     {"125-127", "68+"}, {"128", "7001"},    {"129-131", "71+"}, {"132-134", "75+"},
                     {"135", "79"},      {"136", "7901"},    {"137-139", "80+"}, {"140", "84"},
                     {"141", "8401"},    {"142-144", "85+"}, {"145", "8901"},    {"146", "89"},
                     {"149-153", "92+"}, {"154-155", "98+"}, {"264", "01"}}})},
        {5, juntar({{{"1", "0"},
                     {"2", "12345678"},
                     {"3", "0001"},
                     {"4", "95"},
                     {"5", razao},
                     {"6", "www.sj.com.br"}},
                    sede(7),
                    responsavel(21),
                    unidade(27),
                    {{"41", "03"},
                     {"44", "01"},
                     {"45", "11222333"},
                     {"46", "0001"},
                     {"47", "81"},
                     {"48", "44555666"},
                     {"49", "0001"},
                     {"50", "02"}},
                    {{"54-56", "1+"},    {"57-59", "5+"},    {"60-62", "9+"},     {"63", "1"},
                     {"64-69", "14+"},   {"70", "1901"},     {"71-73", "22+"},    {"74-79", "26+"},
                     {"80-85", "33+"},   {"86-94", "40+"},   {"95", "49"},        {"98-102", "53+"},
                     {"103-114", "59+"}, {"115", "7001"},    {"116", "7002"},     {"117", "7003"},
                     {"118", "71"},      {"125", "72"},      {"126-128", "74+"},  {"129", "7601"},
                     {"130-132", "77+"}, {"133-136", "81+"}, {"137", "86"},       {"138", "8601"},
                     {"139-141", "87+"}, {"142", "91"},      {"143", "9101"},     {"144-146", "92+"},
                     {"147", "21001"},   {"148", "210"},     {"149-151", "233+"}, {"152", "0"},
                     {"154", "23701"},   {"155", "23702"},   {"156", "23703"},    {"157", "23704"},
                     {"158", "1"},       {"159", "1099"},    {"160", "6"},        {"161", descricao},
                     {"168", "0"},       {"169", "105"},     {"251", "01"}}})}};
    // For each survey, stores a distinct value for every code the layout reads, then compares the
    // whole line. Since the values identify their codes, two swapped columns fail even though both
    // positions are filled.
    for (const auto& [tipo, gabarito] : gabaritos) {
        Executar("DELETE FROM RESULTPESQIBGETEMP");
        for (const auto& codigo : CodigosLayoutTeste(tipo))
            Valor(tipo, codigo, ValorCodigoLayoutTeste(codigo).c_str());
        const auto esperado = ExpandirGabaritoLayoutTeste(gabarito);
        const auto campos = Linha(tipo, respostas);
        ASSERT_EQ(campos.size(), ICtbPesquisaIBGEFactory::Criar(tipo)->Layout().size()) << tipo;
        // The loop below runs over the rendered fields only, so an expected position beyond the
        // end would never be compared. The strict comparison also keeps the last field, "Fim", out
        // of the expected list.
        ASSERT_LT(esperado.rbegin()->first, static_cast<int>(campos.size())) << tipo;
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const auto it = esperado.find(static_cast<int>(i + 1));
            // A field missing from the expected list must be empty, so data written to a wrong
            // position fails there too.
            EXPECT_EQ(campos[i], it == esperado.end() ? "" : it->second)
                << "tipo " << tipo << " campo " << i + 1;
        }
    }
}

// Each survey's file through the wizard: its name, one UTF-8 line ended by CR LF with the layout's field
// count; a company without values still gets its identification and the links answer.
TEST_F(LayoutPesquisaIBGEBanco, ArquivoDeCadaPesquisaPeloAssistente) {
    // File name prefix and field count for each survey. The counts are repeated here to check what
    // reaches the disk, not just the layout in memory.
    const std::map<int, std::pair<std::string, std::size_t>> pesquisas{
        {1, {"PAC-Completo", 308}}, {2, {"PAC-Simplificado", 148}}, {3, {"PAS", 298}},
        {4, {"PAIC", 265}},         {5, {"PIA-Completo", 252}},     {6, {"PIA-Simplificado", 124}}};
    for (const auto& [tipo, pesquisa] : pesquisas) {
        // Leaves a single configured survey for the company, so each pass runs the wizard for that
        // survey alone.
        Executar("DELETE FROM CONFIGIBGE");
        Executar("DELETE FROM RESULTPESQIBGETEMP");
        Configurar(tipo);
        // Survey 3 is the one run without any result rows; the checks at the end of the loop
        // depend on it.
        if (tipo != 3) TodosOsValores(tipo);
        auto& w = fw::CriarDMComo<fw::TnDMPowerParamWizard>("TVornDPWizardGerarDadosPesquisaIBGE");
        // The parameters belong to the module of the wizard's active step, so they must be set
        // before the first Avancar. The cast to a reference throws if that module is of another
        // type.
        auto& params = dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo);
        for (const auto& [alias, valor] :
             std::vector<std::pair<const char*, const char*>>{{"pCodigoEmpresa", "1"},
                                                              {"pDataInicial", "2024-01-01"},
                                                              {"pDataFinal", "2024-12-31"},
                                                              {"pPastaDestino", "ibge-layouts"},
                                                              {"pSituacaoCadastral3112", "01"},
                                                              {"pMudancasEstruturais", "00"},
                                                              {"pFormaTributEmpresa", "3"},
                                                              {"pPOS307", "03"}})
            params.Param(alias).SetValue(valor);
        // Two steps forward are needed before the file is looked for. A step that is refused ends
        // the test here instead of showing up later as a missing file.
        ASSERT_TRUE(w.Avancar()) << tipo;
        ASSERT_TRUE(w.Avancar()) << tipo;
        // The relative folder given as pPastaDestino is expected under the data folder, and the
        // year in the name matches the 2024 period set above.
        const auto arquivo =
            fw::PegarPastaDados() / "ibge-layouts" / (pesquisa.first + "-Empresa-1-Ano-2024.CSV");
        ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
        // Binary mode keeps CR LF as written; text mode on Windows would turn it into a single LF
        // and the ending could not be checked.
        std::ifstream in(arquivo, std::ios::binary);
        const std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the removal, because Windows refuses to delete a file that is still open.
        // The content is already in memory, so the file is gone before the checks on it can fail.
        in.close();
        std::filesystem::remove(arquivo);
        // Destroys the wizard by its name, so that the next survey starts with a new one and its
        // own parameters.
        fw::DestruirDM("TVornDPWizardGerarDadosPesquisaIBGE");
        ASSERT_TRUE(conteudo.ends_with("\r\n")) << tipo;
        // The first LF must also be the last byte, which rules out a second line or a break inside
        // a field.
        EXPECT_EQ(conteudo.find('\n'), conteudo.size() - 1) << "uma linha só";
        // Drops the CR LF before splitting; otherwise it would end up as the content of the last,
        // empty field.
        const auto campos = CamposLayoutTeste(conteudo.substr(0, conteudo.size() - 2));
        ASSERT_EQ(campos.size(), pesquisa.second) << tipo;
        // The last index is count - 1 and belongs to "Fim", so the links answer is at count - 2.
        // For survey 1 that is index 306, position 307.
        EXPECT_EQ(campos[pesquisa.second - 2], "03") << "ligações, tipo " << tipo;
        EXPECT_NE(std::find(campos.begin(), campos.end(), "Indústria São João Ltda"), campos.end()) << tipo;
        if (tipo == 3) {
            // No values: identification filled, every survey position empty but the links answer.
            EXPECT_EQ(campos[0], "12345678");
            // Indexes 70 to 295 are positions 71 to 296. The loop stops just before index 296,
            // which holds the links answer checked above.
            for (std::size_t i = 70; i < 296; ++i)
                EXPECT_EQ(campos[i], "") << "POS" << i + 1;
        }
    }
}

} // namespace
} // namespace vorn
