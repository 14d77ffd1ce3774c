// A statement's document written from the command line: `vorn run TVornDPConsultaBalancoPatrimonial -p ...
// --documento FILE.pdf|.xlsx`, over the module libraries of the build and the test's database (SQLite, or
// PostgreSQL with VORN_TEST_DB) as `vorn db init` leaves it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Replaces the last component of the test module folder with "modulos", so these runs load the
// program's own libraries from the folder beside the test ones.
const std::filesystem::path kModulosDocumentoRun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// The test's database with company 1, a two-group chart and an entry of 1,234.56 in February 2024 from
// supplier account 21 to cash account 10; the program's options for it.
std::vector<std::string> BancoComUmLancamento(const fw::teste::LinhaComandoTeste& linha) {
    // These options stand before the "run" word, so every caller copies this vector and appends
    // its command to the copy.
    const auto base =
        std::vector<std::string>{"--db", linha.Banco().Url(), "--modulos", kModulosDocumentoRun.string()};
    // The connection lives only in this function, so it is closed before a caller starts the
    // program on the same database.
    auto con = linha.Banco().Conectar();
    con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa Linha')");
    con->ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
    // The signs 1 and -1 of the two groups agree with the NATURSALDO of the accounts inserted
    // next: 1 under classification 1, -1 under classification 2.
    con->ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, TIPOGRUPO1, "
                       "TIPOGRUPO2) VALUES "
                       "(1, 1, -1, 1, 2)");
    // Two groups, '1' and '2', with one account under each. The balance sheet test counts on these
    // being four accounts, and the DMPL test adds a fifth, 23, under group '2'.
    con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                       "DESCRCONTA, TIPOCONTACALC, "
                       "TIPOCONTROLECONTABIL, NATURSALDO) VALUES (1, 1, '1', 1, 'Ativo', 0, 'LN', 1), "
                       "(1, 10, '1.1', 2, 'Caixa', 0, 'LN', 1), (1, 2, '2', 1, 'Passivo', 0, 'LN', -1), "
                       "(1, 21, '2.1', 2, 'Fornecedores', 0, 'LN', -1)");
    // The date and the amount are bound in the order in which their placeholders appear in the
    // text. The entry debits 10 and credits 21, so both sides of the balance sheet come to
    // 1,234.56. It takes key 1, and a test that adds entries has to start at 2.
    con->ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, 1, 1, :pData, 10, 21, "
        ":pValor, "
        "'LN', 1)",
        {fw::Data(2024, 2, 10), fw::Decimal::Parse("1234.56")});
    return base;
}

// Runs the same balance sheet three times, changing only the extension of the file name, which is
// what selects the format or the refusal.
TEST(DocumentoRunTest, BalancoEmPDFEXLSXDaLinhaDeComando) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosDocumentoRun, "npmVorn"};
    const auto& pasta = linha.Pasta();
    const auto banco = linha.Banco().Url();
    const auto base = BancoComUmLancamento(linha);
    // Works on a copy of the base options, so the arguments of one run do not pile up in the next.
    const auto executar = [&](const std::string& arquivo) {
        auto run = base;
        // The base date, written day/month/year, falls after the entry of 10/02/2024, so that
        // entry is part of the balance.
        run.insert(run.end(),
                   {"run", "TVornDPConsultaBalancoPatrimonial", "-p", "pCodigoEmpresa=1", "-p", "pModelo=0",
                    "-p", "pDataBase=31/03/2024", "--documento", (pasta.Caminho() / arquivo).string()});
        return vorn::teste::ExecutarPrograma(pasta, run);
    };
    const auto pdf = executar("balanco.pdf");
    // Stops the test here on a failed run, since the checks below read the file it should have
    // written; the program's own output is shown as the reason.
    ASSERT_EQ(pdf.codigo, 0) << pdf.erros << pdf.saida;
    const auto paginas = fw::teste::PaginasPDF(pasta.Caminho() / "balanco.pdf");
    // Has to be fatal, because paginas[0] is read right after it and would be out of range with no
    // pages.
    ASSERT_EQ(paginas.size(), 1U);
    EXPECT_NE(paginas[0].find("Balanço Patrimonial"), std::string::npos) << paginas[0];
    EXPECT_NE(paginas[0].find("1 - Empresa Linha"), std::string::npos) << paginas[0];
    const auto linhas = fw::teste::LinhasDadosPDF(paginas);
    // One line for each account of the chart: 1, 10, 2 and 21. The fatal check also keeps
    // linhas[1] within range.
    ASSERT_EQ(linhas.size(), 4U) << paginas[0];
    // Index 1 is the second line, account 10 just below its group '1'. The amount is looked for as
    // printed, with a point for thousands and a comma for decimals.
    EXPECT_TRUE(fw::teste::ContemEmOrdem(linhas[1], {"10", "1.1", "Caixa", "1.234,56"})) << linhas[1];

    const auto xlsx = executar("balanco.xlsx");
    ASSERT_EQ(xlsx.codigo, 0) << xlsx.erros << xlsx.saida;
    // "Ativo" is the first account of the chart, so this fixes both its row and the description's
    // column; a heading row added or removed in the workbook moves it. A missing cell makes at()
    // throw, which also fails the test.
    EXPECT_EQ(fw::teste::CelulasXLSX(pasta.Caminho() / "balanco.xlsx").at("C7"), "Ativo");

    // Another extension is refused before the process runs, and no file is left.
    const auto errado = executar("balanco.txt");
    // Only a nonzero exit is asked for; the reason is checked through the message, which has to
    // name both accepted extensions.
    EXPECT_NE(errado.codigo, 0);
    EXPECT_NE(errado.erros.find(".pdf ou .xlsx"), std::string::npos) << errado.erros;
    EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() / "balanco.txt"));
}

// The DMPL by name: one column on the capital account, its opening, the paid-in capital and its closing in
// the PDF and the workbook; a previous period asked for without its dates is refused and writes no file.
TEST(DocumentoRunTest, DMPLEmPDFEXLSXDaLinhaDeComando) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosDocumentoRun, "npmVorn"};
    const auto& pasta = linha.Pasta();
    const auto banco = linha.Banco().Url();
    const auto base = BancoComUmLancamento(linha);
    {
        // Adds to what BancoComUmLancamento left. The block closes this connection before the
        // program is started.
        auto con = fw::Conexao::Abrir(banco);
        // The capital account sits under group '2' with the same -1 sign as the suppliers, so
        // credits raise its balance.
        con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                           "DESCRCONTA, TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO) VALUES "
                           "(1, 23, '2.3', 2, 'Capital Social', 0, 'LN', -1)");
        // This description is the label that the movement's row carries in the PDF and the
        // workbook, because the entries below use history 7.
        con->ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (7, 'Integralização')");
        // Item 10 becomes the statement's column, and the next insert ties account 23 to it
        // through the same company, type and item codes. If these codes differ between the two
        // rows, the column has no account to draw from.
        con->ExecuteDirect("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, "
                           "ORDEM) VALUES (1, 1, 10, 1, 1)");
        con->ExecuteDirect("INSERT INTO CFGDMPLCONTA (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, "
                           "CONTACTB, DETALHARHISTORICO) VALUES (1, 1, 10, 23, '0')");
        // Two credits to account 23 on either side of 01/01/2024: 1,000 in June 2023 can only
        // reach the opening balance, and 500 in March 2024 is the movement of the period. The four
        // values are bound in placeholder order, date and amount for each entry.
        con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                           "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES "
                           "(1, 2, 1, :pAntes, 10, 23, :pAntigo, 'LN', 7), "
                           "(1, 3, 1, :pData, 10, 23, :pValor, 'LN', 7)",
                           {fw::Data(2023, 6, 1), fw::Decimal::Parse("1000"), fw::Data(2024, 3, 1),
                            fw::Decimal::Parse("500")});
    }
    // The optional extras let the last run of this test add a parameter while keeping the rest of
    // the command equal.
    const auto executar = [&](const std::string& arquivo, std::vector<std::string> extras = {}) {
        auto run = base;
        run.insert(run.end(), {"run", "TVornDPConsultaDMPL", "-p", "pCodigoEmpresa=1", "-p",
                               "pDataInicial=01/01/2024", "-p", "pDataFinal=31/12/2024"});
        // Extra parameters go in before --documento, next to the other -p pairs.
        run.insert(run.end(), extras.begin(), extras.end());
        run.insert(run.end(), {"--documento", (pasta.Caminho() / arquivo).string()});
        return vorn::teste::ExecutarPrograma(pasta, run);
    };
    const auto pdf = executar("dmpl.pdf");
    ASSERT_EQ(pdf.codigo, 0) << pdf.erros << pdf.saida;
    const auto paginas = fw::teste::PaginasPDF(pasta.Caminho() / "dmpl.pdf");
    ASSERT_EQ(paginas.size(), 1U);
    // The title, the company, the column's heading and the period, each searched for anywhere on
    // the page, so their order is not checked.
    for (const char* texto : {"Demonstração das Mutações do Patrimônio Líquido", "1 - Empresa Linha",
                              "Capital - Capital Social", "Período: 01/01/2024 a 31/12/2024"})
        EXPECT_NE(paginas[0].find(texto), std::string::npos) << texto << "\n" << paginas[0];
    const auto linhas = fw::teste::LinhasDadosPDF(paginas);
    // Accepts a match on any data line, so the checks below do not depend on how many lines the
    // statement has or where they stand.
    const auto temLinha = [&](std::vector<std::string> esperado) {
        for (const auto& l : linhas)
            if (fw::teste::ContemEmOrdem(l, esperado)) return true;
        return false;
    };
    // The opening is dated the day before pDataInicial. Each amount is expected twice on its line,
    // and with a single capital column both figures are equal. The helper's entry of 1,234.56
    // moves accounts 10 and 21 only, so it must not show up here.
    EXPECT_TRUE(temLinha({"Saldo em 31/12/2023", "1.000,00", "1.000,00"})) << paginas[0];
    EXPECT_TRUE(temLinha({"Integralização", "500,00", "500,00"})) << paginas[0];
    // Closing balance: 1.000,00 of opening plus 500,00 paid in gives 1.500,00.
    EXPECT_TRUE(temLinha({"Saldo em 31/12/2024", "1.500,00", "1.500,00"})) << paginas[0];

    const auto xlsx = executar("dmpl.xlsx");
    ASSERT_EQ(xlsx.codigo, 0) << xlsx.erros << xlsx.saida;
    const auto celulas = fw::teste::CelulasXLSX(pasta.Caminho() / "dmpl.xlsx");
    // Collects the amounts on the row of the history's label. From the label's cell the loop steps
    // the column letter up to Z and keeps the row number: a label in B9 leads to C9, D9 and so on.
    // Cells absent from the map are skipped. This relies on references with a single column
    // letter.
    std::vector<fw::Decimal> linhaIntegralizacao;
    for (const auto& [ref, texto] : celulas)
        if (texto == "Integralização")
            for (char col = static_cast<char>(ref[0] + 1); col <= 'Z'; ++col)
                if (const auto it = celulas.find(col + ref.substr(1)); it != celulas.end())
                    linhaIntegralizacao.push_back(fw::Decimal::Parse(it->second));
    // Compares the whole list, so a missing figure, a further one or a second row with the same
    // label fails the test.
    EXPECT_EQ(linhaIntegralizacao,
              (std::vector<fw::Decimal>{fw::Decimal::Parse("500"), fw::Decimal::Parse("500")}));

    // Asks for the previous period but gives no dates for it, so the run has to stop with the
    // message that names the missing date.
    const auto semDatas = executar("anterior.pdf", {"-p", "pIncluirPeriodoAnterior=1"});
    EXPECT_NE(semDatas.codigo, 0);
    EXPECT_NE(semDatas.erros.find("Informe Data Inicial Período Anterior"), std::string::npos)
        << semDatas.erros;
    EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() / "anterior.pdf"));
}

// `--result NAME --csv FILE` writes the result's rows: the ratio statement's declared result, and a
// two-column balance sheet's company result ("Cds1"), whose rows its declared one-column result cannot hold;
// asking for that declared result is no empty success but a failure naming where the rows are.
TEST(DocumentoRunTest, ResultadosEmCsvDaLinhaDeComando) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosDocumentoRun, "npmVorn"};
    const auto& pasta = linha.Pasta();
    const auto banco = linha.Banco().Url();
    const auto base = BancoComUmLancamento(linha);
    {
        auto con = fw::Conexao::Abrir(banco);
        // The ratio's caption, "Caixa sobre fornecedores", is the text the first case looks for in
        // the CSV.
        con->ExecuteDirect(
            "INSERT INTO PLESPINDICE (CODIGOEMPRESA, CODIGOINDICE, DESCRINDICE, TIPORESULTADO, "
            "NUMERODECIMAL, ORIGEMDADO) VALUES (1, 1, 'Caixa sobre fornecedores', 1, 2, 2)");
        // The two steps of ratio 1, account 10 and then account 21, both of which have a balance
        // of 1,234.56 from the helper's entry.
        con->ExecuteDirect(
            "INSERT INTO PLESPINDICESEQ (CODIGOEMPRESA, CODIGOINDICE, SEQ, TIPOINDICE, CONTACTB, "
            "TIPOSALDO, OPERACAO) VALUES (1, 1, 1, 2, 10, 5, 1), (1, 1, 2, 1, 21, 5, 1)");
    }
    // The defaults describe a successful run, exit 0 and no error text, so only the failing case
    // fills in the last two fields.
    struct Caso {
        std::vector<std::string> processo;
        std::string resultado;
        std::vector<std::string> textos;
        int codigo = 0;
        std::string erro;
    };
    // The second and third cases run the same process. The second asks for "Cds1" and finds the
    // rows there; the third asks for the declared result and has to fail with a message pointing
    // to "Cds1". The expected message stops after "Empresa 1 - ", leaving what follows unchecked.
    // Amounts in the CSV have no thousands point: 1234,56 here, against 1.234,56 in the PDF.
    const Caso casos[] = {
        {{"TVornDPDemonstrativoIndices", "-p", "pCodigoEmpresa=1", "-p", "pAgruparPeriodo=5", "-p",
          "pDataInicial=01/01/2024", "-p", "pDataFinal=31/12/2024"},
         "nClientDataSet",
         {"Caixa sobre fornecedores"}},
        {{"TVornDPConsultaBalancoPatrimonial", "-p", "pCodigoEmpresa=1", "-p", "pModelo=1", "-p",
          "pDataBase=31/03/2024"},
         "Cds1",
         {"Caixa", "Fornecedores", "1234,56"}},
        {{"TVornDPConsultaBalancoPatrimonial", "-p", "pCodigoEmpresa=1", "-p", "pDataBase=31/03/2024"},
         "nClientDataSet",
         {},
         1,
         "Erro: O resultado nClientDataSet não recebeu as linhas desta execução; use --result com um destes: "
         "Cds1 (Empresa 1 - "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.processo.front());
        const auto arquivo = pasta.Caminho() / "resultado.csv";
        auto run = base;
        run.push_back("run");
        run.insert(run.end(), caso.processo.begin(), caso.processo.end());
        run.insert(run.end(), {"--result", caso.resultado, "--csv", arquivo.string()});
        // All cases write to the same path. Without this, the file of an earlier case would still
        // be there and break the failing case's check that none was written. Removing a file that
        // does not exist is no error, which covers the first case.
        std::filesystem::remove(arquivo);
        const auto r = vorn::teste::ExecutarPrograma(pasta, run);
        ASSERT_EQ(r.codigo, caso.codigo) << r.erros << r.saida;
        // A case that expects failure ends here, since there is no CSV to read.
        if (caso.codigo != 0) {
            EXPECT_NE(r.erros.find(caso.erro), std::string::npos) << r.erros;
            EXPECT_FALSE(std::filesystem::exists(arquivo));
            continue;
        }
        const auto csv = fw::teste::PastaTemporaria::Ler(arquivo);
        // More than one line break means the header and at least one row; a header alone would not
        // pass.
        EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 1) << csv;
        for (const auto& texto : caso.textos)
            EXPECT_NE(csv.find(texto), std::string::npos) << texto << "\n" << csv;
    }
}

// The group DRE by name, on a group of company 1 alone whose one statement line takes the cash account's
// movement: the group in the heading, the plan's title and the line's figure in the PDF and the workbook.
TEST(DocumentoRunTest, DREDoGrupoEmPDFEXLSXDaLinhaDeComando) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosDocumentoRun, "npmVorn"};
    const auto& pasta = linha.Pasta();
    const auto base = BancoComUmLancamento(linha);
    {
        auto con = linha.Banco().Conectar();
        for (const char* sql :
             {"INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (9, 'Caixa "
              "do "
              "Grupo', '9', 1)",
              "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
              "TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
              "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (9, 10, 1, '1', 'Caixa Gerado', "
              "1, 1, "
              "2, 1, 1, 1, '0', '0')",
              "INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO, "
              "CODIGODRE) VALUES (1, 'Plano do grupo', '9.9', 9)",
              "INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
              "DESCRCONTA, TIPOCONTA) VALUES (1, 100, '1', 'Ativo', 1), (1, 101, '1.1', 'Disponível', 2)",
              "INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
              "CODIGOCONTAGRUPOEMP) VALUES (1, 10, 1, 101)",
              "INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
              "CODIGODEMONSTRACAO, CONTADEMONSTRACAO) VALUES (1, 101, 9, 10)",
              "INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, CODIGOPLANOGRUPOEMP) "
              "VALUES (1, 'Grupo Linha', 1)",
              "INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, "
              "TIPOEMPRESA, PERCENTPARTICIPACAO) VALUES (1, 1, '2024-01-01', 0, 100)"})
            con->ExecuteDirect(sql);
    }
    const auto executar = [&](const std::string& arquivo) {
        auto run = base;
        // The first quarter of 2024 holds the entry of 10/02/2024.
        run.insert(run.end(), {"run", "TVornDPGerarSaldoDREPlanoConsolidado", "-p", "pGrupoEmpresarial=1",
                               "-p", "pDataInicial=01/01/2024", "-p", "pDataFinal=31/03/2024", "--documento",
                               (pasta.Caminho() / arquivo).string()});
        return vorn::teste::ExecutarPrograma(pasta, run);
    };
    const auto pdf = executar("dre-grupo.pdf");
    ASSERT_EQ(pdf.codigo, 0) << pdf.erros << pdf.saida;
    const auto paginas = fw::teste::PaginasPDF(pasta.Caminho() / "dre-grupo.pdf");
    ASSERT_EQ(paginas.size(), 1U);
    // The heading joins the group's code and name; the title is the description given to DRE 9
    // above.
    for (const char* texto : {"Grupo 1 - Grupo Linha - Saldo Consolidado", "Caixa do Grupo - Consolidada",
                              "Período: 01/01/2024 a 31/03/2024"})
        EXPECT_NE(paginas[0].find(texto), std::string::npos) << texto << "\n" << paginas[0];
    const auto linhas = fw::teste::LinhasDadosPDF(paginas);
    // Here "10" is the statement line's number and "1" its classification, both from the DRE
    // insert, not the company's cash account.
    EXPECT_TRUE(std::ranges::any_of(linhas, [](const std::string& l) {
        return fw::teste::ContemEmOrdem(l, {"10", "1", "Caixa Gerado", "1.234,56"});
    })) << paginas[0];

    const auto xlsx = executar("dre-grupo.xlsx");
    ASSERT_EQ(xlsx.codigo, 0) << xlsx.erros << xlsx.saida;
    const auto celulas = fw::teste::CelulasXLSX(pasta.Caminho() / "dre-grupo.xlsx");
    // Searches the cells to the right of the line's label, up to column Z, for the exact amount.
    // Cells that do not parse as a number are passed over, so other text on the row does no harm,
    // and one matching cell is enough.
    bool achou = false;
    for (const auto& [ref, texto] : celulas)
        if (texto == "Caixa Gerado")
            for (char col = static_cast<char>(ref[0] + 1); col <= 'Z'; ++col)
                if (const auto it = celulas.find(col + ref.substr(1)); it != celulas.end())
                    if (const auto d = fw::Decimal::TryParseAny(it->second);
                        d && *d == fw::Decimal::Parse("1234.56"))
                        achou = true;
    EXPECT_TRUE(achou) << "the workbook's line holds 1,234.56";

    // The consolidation asked for no result names the results that hold rows; reversed dates are refused.
    struct Caso {
        const char* nome;
        const char* dataInicial;
        int codigo;
        const char* erro;
    };
    // The first case succeeds and still expects text in the error output, the hint on which
    // results can be asked for. In the second, 01/04/2024 comes after the final date of
    // 31/03/2024.
    const Caso casos[] = {
        {"sem --result", "01/01/2024", 0, "nClientDataSet ("},
        {"datas invertidas", "01/04/2024", 1, "Data inicial maior que data final!"},
    };
    for (const auto& c : casos) {
        auto run = base;
        run.insert(run.end(), {"run", "TVornDPGerarSaldoPlanoConsolidado", "-p", "pGrupoEmpresarial=1", "-p",
                               std::string("pDataInicial=") + c.dataInicial, "-p", "pDataFinal=31/03/2024"});
        const auto r = vorn::teste::ExecutarPrograma(pasta, run);
        // Compares only success with failure, so the 1 in the table stands for any nonzero exit
        // code.
        EXPECT_EQ(r.codigo == 0, c.codigo == 0) << c.nome << r.erros << r.saida;
        EXPECT_NE(r.erros.find(c.erro), std::string::npos) << c.nome << "\n" << r.erros;
        // The hint has to name the option too, so that the user knows how to ask for the rows.
        if (c.codigo == 0) EXPECT_NE(r.erros.find("--result"), std::string::npos) << r.erros;
    }
}

} // namespace
