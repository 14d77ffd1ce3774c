// A statement's document written from the command line: `vorn run TVornDPConsultaBalancoPatrimonial -p ...
// --documento FILE.pdf|.xlsx`, over the module libraries of the build and a SQLite file made by `vorn db
// init`.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosDocumentoRun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

TEST(DocumentoRunTest, BalancoEmPDFEXLSXDaLinhaDeComando) {
    fw::teste::PastaTemporaria pasta;
    const auto banco = "sqlite:" + (pasta.Caminho() / "vorn.db").string();
    const auto base = std::vector<std::string>{"--db", banco, "--modulos", kModulosDocumentoRun.string()};
    auto init = base;
    init.insert(init.end(), {"db", "init"});
    const auto criado = vorn::teste::ExecutarPrograma(pasta, init);
    ASSERT_EQ(criado.codigo, 0) << criado.erros << criado.saida;
    {
        auto con = fw::Conexao::Abrir(banco);
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa Linha')");
        con->ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
        con->ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, TIPOGRUPO1, "
                           "TIPOGRUPO2) VALUES "
                           "(1, 1, -1, 1, 2)");
        con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                           "DESCRCONTA, TIPOCONTACALC, "
                           "TIPOCONTROLECONTABIL, NATURSALDO) VALUES (1, 1, '1', 1, 'Ativo', 0, 'LN', 1), "
                           "(1, 10, '1.1', 2, 'Caixa', 0, 'LN', 1), (1, 2, '2', 1, 'Passivo', 0, 'LN', -1), "
                           "(1, 21, '2.1', 2, 'Fornecedores', 0, 'LN', -1)");
        con->ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, 1, 1, :pData, 10, 21, "
            ":pValor, "
            "'LN', 1)",
            {fw::Data(2024, 2, 10), fw::Decimal::Parse("1234.56")});
    }
    const auto executar = [&](const std::string& arquivo) {
        auto run = base;
        run.insert(run.end(),
                   {"run", "TVornDPConsultaBalancoPatrimonial", "-p", "pCodigoEmpresa=1", "-p", "pModelo=0",
                    "-p", "pDataBase=31/03/2024", "--documento", (pasta.Caminho() / arquivo).string()});
        return vorn::teste::ExecutarPrograma(pasta, run);
    };
    const auto pdf = executar("balanco.pdf");
    ASSERT_EQ(pdf.codigo, 0) << pdf.erros << pdf.saida;
    const auto paginas = fw::teste::PaginasPDF(pasta.Caminho() / "balanco.pdf");
    ASSERT_EQ(paginas.size(), 1U);
    EXPECT_NE(paginas[0].find("Balanço Patrimonial"), std::string::npos) << paginas[0];
    EXPECT_NE(paginas[0].find("1 - Empresa Linha"), std::string::npos) << paginas[0];
    const auto linhas = fw::teste::LinhasDadosPDF(paginas);
    ASSERT_EQ(linhas.size(), 4U) << paginas[0];
    EXPECT_TRUE(fw::teste::ContemEmOrdem(linhas[1], {"10", "1.1", "Caixa", "1.234,56"})) << linhas[1];

    const auto xlsx = executar("balanco.xlsx");
    ASSERT_EQ(xlsx.codigo, 0) << xlsx.erros << xlsx.saida;
    EXPECT_EQ(fw::teste::CelulasXLSX(pasta.Caminho() / "balanco.xlsx").at("C7"), "Ativo");

    // Another extension is refused before the process runs, and no file is left.
    const auto errado = executar("balanco.txt");
    EXPECT_NE(errado.codigo, 0);
    EXPECT_NE(errado.erros.find(".pdf ou .xlsx"), std::string::npos) << errado.erros;
    EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() / "balanco.txt"));
}

} // namespace
