// The chart swap from the command line as a script runs it: `vorn demo`, then `vorn run TVornDPTrocaPlano
// -p pArquivoRelacionamento=...` with the relation file the demo leaves in the data folder for its company on
// a chart of its own, over the module libraries of the build and the test's database (SQLite, or PostgreSQL
// with VORN_TEST_DB).

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosTrocaPlanoRun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// The demo company on its own chart: the standard's codes plus 500000.
constexpr int kEmpresaTrocaPlanoRun = 9;

// Each row as "value value ;", the company bound as :e.
std::string Consulta(const fw::teste::LinhaComandoTeste& linha, const std::string& sql,
                     const fw::Valores& valores = {fw::Variant(kEmpresaTrocaPlanoRun)}) {
    const auto rs = linha.Banco().Conectar()->ExecuteQuery(sql, valores);
    std::string t;
    for (const auto& l : rs->Linhas()) {
        for (const auto& v : l)
            t += (v.IsNull() ? std::string("-") : v.AsString()) + " ";
        t += ";";
    }
    return t;
}

// The movement per establishment and account, each old code read as the standard code it is related to.
std::string MovimentoNosCodigosPadrao(const fw::teste::LinhaComandoTeste& linha, bool antigo) {
    const std::string d = antigo ? " - 500000" : "";
    return Consulta(linha, "SELECT CODIGOESTAB, CONTA, SUM(VALOR) FROM (SELECT CODIGOESTAB, CONTACTBDEB" + d +
                               " AS CONTA, VALORLCTOCTB AS VALOR FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
                               "CONTACTBDEB IS NOT NULL UNION ALL SELECT CODIGOESTAB, CONTACTBCRED" +
                               d +
                               ", -VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CONTACTBCRED IS "
                               "NOT NULL) M GROUP BY CODIGOESTAB, CONTA ORDER BY CODIGOESTAB, CONTA");
}

TEST(TrocaPlanoRunTest, TrocaADemonstracaoPeloArquivoDeRelacionamento) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosTrocaPlanoRun, "npmVorn"};
    const auto demo = linha.Vorn({"demo", "--entries", "200"});
    ASSERT_EQ(demo.codigo, 0) << demo.erros << demo.saida;
    // The demo's standard chart, the one of the company whose accounts it copied.
    const auto padrao = Consulta(linha, "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 3", {});
    ASSERT_FALSE(padrao.empty());
    const auto codigoPadrao = padrao.substr(0, padrao.find(' '));
    const auto empresa = std::to_string(kEmpresaTrocaPlanoRun);
    // The relation is kept in the folder of the database it was made on, where the swap offers it.
    const auto pastaEmpresa = "temp/TrocaPlano/Empresa_" + empresa;
    std::vector<std::string> bancos;
    for (const auto& e : std::filesystem::directory_iterator(linha.Pasta().Caminho() / "data" / pastaEmpresa))
        if (e.path().filename().string().rfind("Banco_", 0) == 0)
            bancos.push_back(e.path().filename().string());
    ASSERT_EQ(bancos.size(), 1u);
    const auto arquivo = pastaEmpresa + "/" + bancos[0] + "/" + empresa + "_" + codigoPadrao + ".xml";
    ASSERT_TRUE(std::filesystem::exists(linha.Pasta().Caminho() / "data" / arquivo)) << arquivo;
    const auto entradas = Consulta(linha, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e");
    const auto antes = MovimentoNosCodigosPadrao(linha, true);
    ASSERT_NE(antes, "");

    const auto rodar = [&](const std::string& relacionamento) {
        return linha.Vorn({"run", "TVornDPTrocaPlano", "-p", "pCodigoEmpresa=" + empresa, "-p",
                           "pCodigoPadrao=" + codigoPadrao, "-p",
                           "pArquivoRelacionamento=" + relacionamento});
    };
    // A file outside the data folder is refused and nothing changes.
    const auto fora = rodar("../" + empresa + "_" + codigoPadrao + ".xml");
    EXPECT_NE(fora.codigo, 0) << fora.saida;
    EXPECT_EQ(MovimentoNosCodigosPadrao(linha, true), antes);

    const auto r = rodar(arquivo);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Troca de plano concluída: "), std::string::npos) << r.saida;
    EXPECT_EQ(Consulta(linha, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e"), entradas);
    EXPECT_EQ(MovimentoNosCodigosPadrao(linha, false), antes);
    EXPECT_EQ(Consulta(linha, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND (CONTACTBDEB >= "
                              "500000 OR CONTACTBCRED >= 500000)"),
              "0 ;");
    EXPECT_EQ(
        Consulta(linha, "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB >= 500000"),
        "0 ;");
    EXPECT_EQ(Consulta(linha, "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :e"), padrao);
}

} // namespace
