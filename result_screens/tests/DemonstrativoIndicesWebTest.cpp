// The financial-indices screen over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: its declaration in the
// run's summary (cards three periods to a row, the export menu) and the exports read back equal to the grid.
//
// Company 1 of the demonstration installation gets a small chart and two ratios over it (accounts 11, 12,
// 13 against 21), monthly from January to July of 2024 (seven periods): 11 / 12 in reais and 13 / 12 as a
// percentage. Entries on 02/01/2024: 11 250.00, 12 200.00, 13 25.00.

#include "framework/base/Decimal.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Runs the ratio report as a browser would and holds its exports to the figures of its grid. The
// constructor writes the chart, the entries and the ratio definitions straight into the server's
// database, then logs the client in. The test starts a job, and the id it gets back leads to the
// summary, to the grid page and to the exports. The description and January result read from the
// grid are first checked against fixed values, then become the reference for the CSV, PDF and
// XLSX.
class DemonstrativoIndicesWebTest : public ::testing::Test {
protected:
    DemonstrativoIndicesWebTest() {
        auto con = servidor_.Banco().Conectar();
        // Cleared so that the row inserted next is the only plan configuration company 1 has.
        con->ExecuteDirect("DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
            "NATURGRUPO4, TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4) VALUES (1, 1, -1, -1, 1, "
            "1, 2, 3, 3)");
        // Each tuple is account, classification, type and balance nature. The parents "1" and "2"
        // have type 1; the accounts that ratios and entries use have type 2. The branch under "2"
        // carries nature -1, opposite to the branch under "1".
        for (const auto& [conta, classif, tipo, natureza] :
             std::vector<std::tuple<int, const char*, int, int>>{{1, "1", 1, 1},
                                                                 {11, "1.1", 2, 1},
                                                                 {12, "1.2", 2, 1},
                                                                 {13, "1.3", 2, 1},
                                                                 {2, "2", 1, -1},
                                                                 {21, "2.1", 2, -1}})
            con->ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                "DESCRCONTA, TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO) VALUES (1, :pConta, "
                ":pClassif, :pTipo, :pDescr, 0, 'LN', :pNatureza)",
                {conta, classif, tipo, fmt::format("Conta {}", conta), natureza});
        // The post-increment in the insert gives the three entries the keys 990001, 990002 and
        // 990003.
        int chave = 990001;
        // Each entry debits its own account and credits 21, so every entry balances by itself.
        for (const auto& [conta, valor] :
             std::vector<std::pair<int, const char*>>{{11, "250"}, {12, "200"}, {13, "25"}})
            con->ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, "
                ":pChave, 1, :pData, :pDeb, 21, :pValor, 'LN', 1)",
                {chave++, fw::Data(2024, 1, 2), conta, fw::Decimal::Parse(valor)});
        // The component rows go before the ratios they belong to, the order a foreign key between
        // the two tables would need.
        con->ExecuteDirect("DELETE FROM PLESPINDICESEQ WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect("DELETE FROM PLESPINDICE WHERE CODIGOEMPRESA = 1");
        // The fourth value, TIPORESULTADO, is what tells the two apart: with 1 'Cobertura' is
        // shown as a plain figure, with 2 'Margem' is shown as a percentage. NUMERODECIMAL is 2
        // for both, hence "12,50%" and not "12,5%".
        con->ExecuteDirect(
            "INSERT INTO PLESPINDICE (CODIGOEMPRESA, CODIGOINDICE, DESCRINDICE, TIPORESULTADO, "
            "NUMERODECIMAL, ORIGEMDADO) VALUES (1, 1, 'Cobertura', 1, 2, 2), (1, 2, 'Margem', 2, "
            "2, 2)");
        // Each tuple is ratio, sequence, component type and account. The dividends (11 and 13)
        // carry type 2 and the divisor (12, shared by both ratios) type 1.
        for (const auto& [indice, seq, tipo, conta] : std::vector<std::tuple<int, int, int, int>>{
                 {1, 1, 2, 11}, {1, 2, 1, 12}, {2, 1, 2, 13}, {2, 2, 1, 12}})
            con->ExecuteDirect(
                "INSERT INTO PLESPINDICESEQ (CODIGOEMPRESA, CODIGOINDICE, SEQ, TIPOINDICE, "
                "CONTACTB, TIPOSALDO, OPERACAO) VALUES (1, :pIndice, :pSeq, :pTipo, :pConta, 5, 1)",
                {indice, seq, tipo, conta});
        // A fatal ASSERT cannot be used in a constructor, so a failed login is only recorded here
        // and the test body still runs.
        EXPECT_EQ(contador_.Login("contador", servidor_.SenhaContador()).status, 200);
    }

    // Must stay declared before the client, whose initializer asks it for the port; in reverse
    // order the port would be read from a server not yet constructed.
    ServidorWebTeste servidor_;
    ClienteWeb contador_{servidor_.Porta()};
};

// Checks run from the outside in: the declared screen, the grid, then each export against the
// grid.
TEST_F(DemonstrativoIndicesWebTest, CartoesEExportacoesIguaisAGrade) {
    const auto job =
        contador_.RodarAteConcluir("TVornDPDemonstrativoIndices", {{"pCodigoEmpresa", "1"},
                                                                   {"pAgruparPeriodo", "2"},
                                                                   {"pDataInicial", "01/01/2024"},
                                                                   {"pDataFinal", "31/07/2024"}});
    const auto resumo = contador_.Get("/api/jobs/" + job);
    ASSERT_EQ(resumo.status, 200) << resumo.corpo;
    const auto& tela = resumo.json["tela"];
    ASSERT_EQ(tela.value("tipo", ""), "indices") << resumo.corpo;
    // Counts the cards in each row: seven periods at three to a row give 3, 3 and 1.
    std::vector<std::size_t> porLinha;
    for (const auto& linha : tela["cartoes"]["linhas"])
        porLinha.push_back(linha.size());
    EXPECT_EQ(porLinha, (std::vector<std::size_t>{3, 3, 1}));
    EXPECT_EQ(tela["exportacao"]["itens"][0]["arquivo"], "Morvane_Exportacao.csv");
    // The chart has one series for each period, not one for each ratio.
    EXPECT_EQ(tela["grafico"]["series"].size(), 7u);

    const auto pagina = contador_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=100");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    // The January result of each ratio as the grid shows it.
    std::size_t iDescr = 0, iJaneiro = 0;
    // A row is an array whose cells follow the order of "campos", so the columns are located by
    // name first. The January column's name starts with the first day of its period, 01/01/2024
    // written as 01012024.
    for (std::size_t i = 0; i < pagina.json["campos"].size(); ++i) {
        if (pagina.json["campos"][i]["nome"] == "DescrIndice") iDescr = i;
        if (pagina.json["campos"][i]["nome"] == "01012024Resultado") iJaneiro = i;
    }
    // Zero doubles as "not found", which works because the January result is not the first column.
    ASSERT_GT(iJaneiro, 0u) << pagina.corpo;
    std::vector<std::pair<std::string, std::string>> grade;
    for (const auto& l : pagina.json["linhas"])
        grade.emplace_back(l[iDescr].get<std::string>(), l[iJaneiro].get<std::string>());
    // Cobertura is 250 / 200 = 1.25 and Margem is 25 / 200 = 0.125, shown as 12,50%. This is fatal
    // because the later loops walk this list: were it empty, they would pass without checking
    // anything.
    ASSERT_EQ(grade,
              (std::vector<std::pair<std::string, std::string>>{{"Cobertura", "1,25"}, {"Margem", "12,50%"}}))
        << pagina.corpo.substr(0, 1500) << "\n"
        << resumo.corpo.substr(0, 3000);

    // The lambda returns a string, so it cannot use a fatal ASSERT; on a bad status the error body
    // is returned and the checks that read it fail in turn.
    const auto exportar = [&](const char* formato) {
        const auto r =
            contador_.Get(fmt::format("/api/jobs/{}/results/nClientDataSet/export?formato={}&titulo="
                                      "Morvane_Exportacao",
                                      job, formato));
        EXPECT_EQ(r.status, 200) << formato << ": " << r.corpo;
        return r.corpo;
    };
    const auto csv = exportar("csv");
    // The value must directly follow its description, as in "Margem;12,50%": the CSV keeps the
    // percent sign.
    for (const auto& [descricao, valor] : grade)
        EXPECT_NE(csv.find(descricao + ";" + valor), std::string::npos) << csv;
    fw::teste::PastaTemporaria pasta;
    const auto xlsx = fw::teste::CelulasXLSX(pasta.Criar("indices.xlsx", exportar("xlsx")));
    std::string celulas;
    // The separator keeps the texts of neighbouring cells from running together into a false
    // match.
    for (const auto& [celula, texto] : xlsx)
        celulas += texto + "|";
    std::string pdf;
    for (const auto& p : fw::teste::PaginasPDF(pasta.Criar("indices.pdf", exportar("pdf"))))
        pdf += p;
    for (const auto& [descricao, valor] : grade) {
        EXPECT_NE(celulas.find(descricao), std::string::npos) << celulas;
        EXPECT_NE(pdf.find(descricao), std::string::npos) << pdf;
        // The documents hold the figure without the unit the grid's text adds.
        const auto numero = valor.substr(0, valor.find('%'));
        // With no '%' in the text, find gives npos and substr keeps it whole: "1,25" stays as it
        // is, while "12,50%" becomes "12,50".
        EXPECT_NE(pdf.find(numero), std::string::npos) << numero << "\n" << pdf;
        const auto esperado = fw::Decimal::ParseBR(numero);
        // Cells are compared by value, so 12.5 in the sheet equals "12,50" in the grid. The grid's
        // text is parsed with a decimal comma, the cell's in the plain form; cells that do not
        // parse as numbers, such as descriptions, are passed over.
        EXPECT_TRUE(std::any_of(xlsx.begin(), xlsx.end(),
                                [&](const auto& celula) {
                                    const auto lido = fw::Decimal::TryParse(celula.second);
                                    return lido && *lido == esperado;
                                }))
            << numero << "\n"
            << celulas;
    }
}

} // namespace
} // namespace vorn
