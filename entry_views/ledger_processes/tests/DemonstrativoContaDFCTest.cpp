// The statement rule configurator over the statement generator (registered in this library): a plan's lines
// with the balance each shows for the period, the period and establishment taken from the selection when
// the panel leaves them empty, and the formula action only on formula lines. SQLite and, with VORN_TEST_DB,
// PostgreSQL.
//
// Company 1 (Simples Nacional since 2019), plan 1 (mask 9): line 1 credit (account 31 credited 1000); line
// 2 debit (account 41 debited 300); line 3 a title; line 4 debit printed only when negative and not under
// the Simples (account 42 debited 50); line 5 the same printed under every regime (account 43 debited 50);
// line 6 a formula, twice account 31.

#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnUtilTributacao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;

// Builds one small plan whose lines differ in nature, printing and regime settings. Abrir runs the
// configurator on it, the action nActCalcularSaldo computes, and Saldos turns the list into text
// for comparison.
class DemonstrativoContaDFCTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // Establishment 2 exists to prove the establishment filter; a single entry of 7 is posted
        // to it.
        Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1), (1, 2)");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO3, NATURGRUPO4, CODIGODRE) "
            "VALUES (1, 1, -1, 1, 1)");
        // The plan is of kind 1, which is also Abrir's default. Opening the panel with another
        // kind must list nothing unless a test changes this row.
        Sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (1, 'DFC', "
            "'9', 1)");
        // The regime starts in 2019, before both the 2024 period and the 2023 comparative one, so
        // it applies to either.
        con.ExecuteDirect(
            "INSERT INTO REGIMETRIBUTARIOEMPRESA (CODIGOEMPRESA, DATAINICIAL, REGIMETRIBUTARIO) "
            "VALUES (1, :pData, :pRegime)",
            {Data(2019, 1, 1), fw::kRegimeSimplesNacional});
        for (const auto& [conta, classif, tipo, natureza, linha] :
             std::vector<std::tuple<int, const char*, int, int, int>>{{1, "1", 1, 1, 0},
                                                                      {10, "1.1", 2, 1, 0},
                                                                      {30, "3", 1, -1, 0},
                                                                      {31, "3.1", 2, -1, 1},
                                                                      {40, "4", 1, 1, 0},
                                                                      {41, "4.1", 2, 1, 2},
                                                                      {42, "4.2", 2, 1, 4},
                                                                      {43, "4.3", 2, 1, 5}})
            con.ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO, CODIGODRE, CONTADRE) VALUES (1, :pConta, "
                ":pClassif, :pTipo, 'Conta', 0, 'LN', :pNatureza, :pPlano, :pLinha)",
                {conta, classif, tipo, natureza, linha ? fw::Variant(1) : fw::Variant(),
                 linha ? fw::Variant(linha) : fw::Variant()});
        for (const auto& [linha, tipo, natureza, imprimir, regime, formula] :
             std::vector<std::tuple<int, int, int, int, int, const char*>>{
                 {1, 1, -1, 1, 1, ""},
                 {2, 1, 1, 1, 1, ""},
                 {3, 1, 1, 7, 1, ""},
                 {4, 1, 1, 5, 2, ""},
                 {5, 1, 1, 5, 1, ""},
                 {6, 3, -1, 1, 1, "SALDOATUAL(31) * 2"}})
            con.ExecuteDirect(
                "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
                "TIPOCONTADRE, FORMULACONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, "
                "CALCULARCONTADRE, IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, :pLinha, "
                "1, :pClassif, :pDescr, :pTipo, :pFormula, :pNatureza, 2, :pImprimir, 1, :pRegime, '0', '0')",
                {linha, std::to_string(linha), fmt::format("Linha {}", linha), tipo, formula, natureza,
                 imprimir, regime});
        // Keys run from 1 to 5 and the entries share the date 10 March 2024. Account 10 is the
        // counterpart throughout and belongs to no plan line, so each entry moves exactly one line
        // directly.
        int chave = 0;
        for (const auto& [estab, deb, cred, valor] : std::vector<std::tuple<int, int, int, int>>{
                 {1, 10, 31, 1000}, {1, 41, 10, 300}, {1, 42, 10, 50}, {1, 43, 10, 50}, {2, 41, 10, 7}})
            con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                              "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, :pChave, "
                              ":pEstab, :pData, :pDeb, :pCred, :pValor, 'LN')",
                              {++chave, estab, Data(2024, 3, 10), deb, cred, valor});
        // The selection is kept as text, dates day first. Abrir passes neither period nor
        // establishment, so the computation has to take them from here.
        auto& globais = sessao.GetGlobais();
        globais.Gravar("gCodigoEstab", "1");
        globais.Gravar("gDATALCTOCTB_MAIORIGUAL", "01/03/2024");
        globais.Gravar("gDATALCTOCTB_MENORIGUAL", "31/03/2024");
    }

    void Sql(const char* sql) { con.ExecuteDirect(sql); }

    // Creates a new module, applies the panel's texts and runs it, which fills the list but
    // computes no balances yet. Assigning dm replaces the module of an earlier call, so a
    // reference returned by that call must not be used afterwards.
    fw::TnDMPowerParam& Abrir(const char* tipo = "1") {
        dm = fw::CriarDMNovo("TVornDPDemonstrativoContaDFC");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoDRE", "1"}, {"pTipoDemonstracao", tipo}, {"pCodigoEmpresa", "1"}});
        p.Executar();
        return p;
    }

    // "line: balance" in the list's order; an empty balance as "-".
    static Textos Saldos(fw::TnDMPowerParam& p, const char* campo = "SALDO") {
        // Walks the whole list and leaves the cursor at its end. Amounts have two decimals and no
        // thousands separator, for example 1000,00; the campo argument lets the comparative column
        // be read the same way.
        auto& ds = p.Resultado("curContaDemonstracao");
        Textos linhas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto& saldo = ds.FieldByName(campo);
            linhas.push_back(fmt::format("{}: {}", ds.FieldByName("CONTADRE").AsInt64(),
                                         saldo.IsNull() ? "-" : saldo.AsDecimal().ToStringBR(2, false)));
        }
        return linhas;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Declared last so that the module is destroyed before the scope, session and database it
    // works with.
    fw::PtrDM dm;
};

TEST_F(DemonstrativoContaDFCTest, SaldosPelaNaturezaTituloERegime) {
    auto& p = Abrir();
    // Before the action runs, the lines are listed with zero, the title included; the title turns
    // to "-" only once the balances are computed.
    EXPECT_EQ(Saldos(p), (Textos{"1: 0,00", "2: 0,00", "3: 0,00", "4: 0,00", "5: 0,00", "6: 0,00"}));
    p.ExecutarAction("nActCalcularSaldo");
    EXPECT_EQ(Saldos(p), (Textos{// A credit line shows its balance as it is, a debit line negated.
                                 "1: 1000,00", "2: -300,00",
                                 // A title shows no balance.
                                 "3: -",
                                 // Refused by its balance and by the regime; only by its balance.
                                 "4: 0,00", "5: -50,00", "6: 2000,00"}));
}

TEST_F(DemonstrativoContaDFCTest, PainelVazioUsaASelecaoEEstabelecimento) {
    auto& globais = sessao.GetGlobais();
    globais.Gravar("gCodigoEstab", "2");
    auto& p = Abrir();
    p.ExecutarAction("nActCalcularSaldo");
    EXPECT_EQ(Saldos(p)[1], "2: -7,00") << "only establishment 2";
    // The period changes while the module is already open and its panel is still empty, so the
    // selection must be read again at each computation and not kept from the opening.
    globais.Gravar("gDATALCTOCTB_MAIORIGUAL", "01/04/2024");
    globais.Gravar("gDATALCTOCTB_MENORIGUAL", "30/04/2024");
    p.ExecutarAction("nActCalcularSaldo");
    EXPECT_EQ(Saldos(p)[1], "2: 0,00") << "April has no entries";
}

TEST_F(DemonstrativoContaDFCTest, OutroTipoNaoListaEFormulaSoNasLinhasDeFormula) {
    // The plan is of kind 1, so asking for kind 4 finds no lines. The action must then run on the
    // empty list without an error.
    auto& vazio = Abrir("4");
    EXPECT_TRUE(Saldos(vazio).empty());
    vazio.ExecutarAction("nActCalcularSaldo");
    EXPECT_TRUE(Saldos(vazio).empty()) << "nothing to compute";

    auto& p = Abrir();
    auto& ds = p.Resultado("curContaDemonstracao");
    auto* formula = p.FindAction("actConfiguradorFormula");
    ASSERT_NE(formula, nullptr);
    for (ds.First(); !ds.Eof(); ds.Next())
        EXPECT_EQ(formula->Visible(), ds.FieldByName("TIPOCONTADRE").AsInteger() == 3)
            << ds.FieldByName("CONTADRE").AsInt64();
    ASSERT_NE(p.FindAction("nActCalcularSaldo"), nullptr);
    EXPECT_FALSE(p.FindAction("nActCalcularSaldo")->ControlaDireito());
}

// A DVA and a direct cash-flow plan, each beside a comparative period (2023: account 31 credited 400,
// account 41 debited 120): the list's two columns, and the plan's document with the same figures read back
// from its PDF and its workbook.
TEST_F(DemonstrativoContaDFCTest, OutrosTiposComPeriodoComparativoEDocumento) {
    // Starts well above the five keys used in SetUp, so the two new entries become 101 and 102
    // without a clash.
    int chave = 100;
    for (const auto& [deb, cred, valor] :
         std::vector<std::tuple<int, int, int>>{{10, 31, 400}, {41, 10, 120}})
        con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, :pChave, 1, "
                          ":pData, :pDeb, :pCred, :pValor, 'LN')",
                          {++chave, Data(2023, 6, 10), deb, cred, valor});
    // The document's heading prints the establishment's CNPJ, which SetUp leaves out.
    Sql("UPDATE ESTAB SET INSCRFEDERAL = '11222333000181' WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1");
    // The formula doubles account 31's balance to date: 400 from 2023 and 1000 in March 2024.
    const Textos atuais{"1: 1000,00", "2: -300,00", "3: -", "4: 0,00", "5: -50,00", "6: 2800,00"};
    const Textos anteriores{"1: 400,00", "2: -120,00", "3: -", "4: 0,00", "5: 0,00", "6: 800,00"};
    // The chart names the plan and relates the accounts to its lines in the kind's own columns.
    for (const auto& [tipo, colunas, titulo] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"3", "CODIGODVA = 1, CONTADVA", "Demonstração do Valor Adicionado"},
             {"4", "CODIGODFCD = 1, CONTADFCD", "Demonstração dos Fluxos de Caixa - Método Direto"}}) {
        SCOPED_TRACE(titulo);
        // The same plan is turned into each kind in turn. This must come before Abrir, which lists
        // a plan only under its own kind.
        con.ExecuteDirect(
            "UPDATE CFGDRE SET TIPODEMONSTRACAO = :pTipo, DESCRDRE = :pDescr WHERE CODIGODRE = 1",
            {std::stoi(tipo), titulo});
        // One text serves two updates. Up to the comma it is "CODIGODVA = 1", which names the plan
        // in the configuration; whole and followed by " = CONTADRE" it becomes "CODIGODVA = 1,
        // CONTADVA = CONTADRE", which copies each account's line number into the kind's own
        // column. Accounts without a line are left alone.
        const std::string plano = colunas;
        con.ExecuteDirect("UPDATE CFGPLANOESPEC SET " + plano.substr(0, plano.find(',')));
        con.ExecuteDirect("UPDATE PLANOESPEC SET " + plano + " = CONTADRE WHERE CONTADRE IS NOT NULL");
        auto& p = Abrir(tipo);
        // The comparative column stays hidden until a computation with a comparative period has
        // run; the same check after the action expects it to be visible.
        EXPECT_FALSE(p.Resultado("curContaDemonstracao").FieldByName("SALDOANTERIOR").Visible());
        p.AplicarTextos(
            {{"pDataInicialPeriodoAnterior", "01/01/2023"}, {"pDataFinalPeriodoAnterior", "31/12/2023"}});
        p.ExecutarAction("nActCalcularSaldo");
        EXPECT_EQ(Saldos(p), atuais);
        EXPECT_EQ(Saldos(p, "SALDOANTERIOR"), anteriores);
        EXPECT_TRUE(p.Resultado("curContaDemonstracao").FieldByName("SALDOANTERIOR").Visible());

        const auto* documentos = fw::reports::DocumentosDoProcesso(p);
        // Both assertions stop the test here, since the pointer is dereferenced and the document
        // is rendered just below.
        ASSERT_NE(documentos, nullptr);
        ASSERT_EQ(documentos->size(), 1U);
        fw::teste::PastaTemporaria pasta;
        const auto paginas =
            fw::teste::PaginasPDF(pasta.Criar("plano.pdf", fw::reports::DocumentosParaPDF(*documentos)));
        ASSERT_EQ(paginas.size(), 1U);
        for (const char* texto :
             {"1 - Empresa", "CNPJ: 11222333000181", titulo, "Período: 01/03/2024 a 31/03/2024",
              "Período Comparativo: 01/01/2023 a 31/12/2023", "31/12/2023", "31/03/2024"})
            EXPECT_NE(paginas[0].find(texto), std::string::npos) << texto << "\n" << paginas[0];
        const auto linhas = fw::teste::LinhasDadosPDF(paginas);
        // The comparative amount comes before the current one. The document writes negatives in
        // parentheses and uses a thousands point, so the list's -300,00 reads (300,00) and 2800,00
        // reads 2.800,00.
        const std::vector<Textos> esperadas{{"1", "Linha 1", "400,00", "1.000,00"},
                                            {"2", "Linha 2", "(120,00)", "(300,00)"},
                                            {"3", "Linha 3"},
                                            {"4", "Linha 4", "0,00", "0,00"},
                                            {"5", "Linha 5", "0,00", "(50,00)"},
                                            {"6", "Linha 6", "800,00", "2.800,00"}};
        // The loop indexes both lists by the same position, so their sizes must agree first.
        ASSERT_EQ(linhas.size(), esperadas.size()) << paginas[0];
        for (std::size_t i = 0; i < linhas.size(); ++i)
            EXPECT_TRUE(fw::teste::ContemEmOrdem(linhas[i], esperadas[i])) << linhas[i];
        // The ordered search above only asks that the expected texts occur, so an amount printed
        // on the title line would pass it; the absence of a comma rules that out.
        EXPECT_EQ(linhas[2].find(','), std::string::npos) << "a title shows no amount: " << linhas[2];

        const auto celulas =
            fw::teste::CelulasXLSX(pasta.Criar("plano.xlsx", fw::reports::DocumentosParaXLSX(*documentos)));
        EXPECT_EQ(celulas.at("A2"), titulo);
        EXPECT_EQ(celulas.at("A4"), "Período Comparativo: 01/01/2023 a 31/12/2023");
        // Row 7 carries the closing dates of the two periods: D for the comparative one, E for the
        // current one. The plan lines follow from row 8.
        EXPECT_EQ(celulas.at("D7"), "31/12/2023");
        EXPECT_EQ(celulas.at("E7"), "31/03/2024");
        // Cells hold plain numbers, without separators or parentheses, so -120 appears here where
        // the PDF shows (120,00).
        const std::vector<std::pair<const char*, const char*>> valores{
            {"400", "1000"}, {"-120", "-300"}, {"", ""}, {"0", "0"}, {"0", "-50"}, {"800", "2800"}};
        for (std::size_t i = 0; i < valores.size(); ++i) {
            // Line i is in row 8 + i, so the title, at i = 2, is read from D10 and E10. A cell
            // missing from the workbook reads as empty text, which lets the title match whether
            // its cells are blank or absent.
            const auto celula = [&](char coluna) {
                const auto it = celulas.find(fmt::format("{}{}", coluna, 8 + i));
                return it == celulas.end() ? std::string() : it->second;
            };
            EXPECT_EQ(celula('D'), valores[i].first) << i;
            EXPECT_EQ(celula('E'), valores[i].second) << i;
        }
    }
}

// A comparative period must be whole and in order; a refused one computes nothing and keeps the list.
TEST_F(DemonstrativoContaDFCTest, PeriodoComparativoRecusado) {
    // One module serves the three cases. Each case sets both dates again, and the empty text
    // clears what the previous case left.
    auto& p = Abrir();
    for (const auto& [inicial, final, item] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"01/01/2023", "", "pDataFinalPeriodoAnterior"},
             {"", "31/12/2023", "pDataInicialPeriodoAnterior"},
             {"31/12/2023", "01/01/2023", "pDataFinalPeriodoAnterior"},
         }) {
        SCOPED_TRACE(fmt::format("{} a {}", inicial, final));
        p.AplicarTextos({{"pDataInicialPeriodoAnterior", inicial}, {"pDataFinalPeriodoAnterior", final}});
        // The error must name the field to correct: the missing date when one is absent, and the
        // end when the two are in the wrong order.
        try {
            p.ExecutarAction("nActCalcularSaldo");
            ADD_FAILURE() << "accepted";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), item);
        }
        // The title still shows 0,00 and not "-", so the list is exactly as Abrir left it and no
        // balance was computed before the refusal.
        EXPECT_EQ(Saldos(p), (Textos{"1: 0,00", "2: 0,00", "3: 0,00", "4: 0,00", "5: 0,00", "6: 0,00"}));
        EXPECT_EQ(fw::reports::DocumentosDoProcesso(p)->size(), 0U) << "no document of a refused computation";
    }
}

} // namespace
} // namespace vorn
