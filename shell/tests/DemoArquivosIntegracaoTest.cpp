// The demonstration's integration files go through their imports: the payroll file posts its first company
// and cancels the second's unbalanced day; the outside ERP's pair posts one entry with its history. A
// demonstration month exported in the integration layout (layout 0, without keys) and imported into an
// empty company gives the same entries and cost-centre lines. Company 2 splits its entries over cost
// centres; its month with the most cost-centre lines goes to company 20, a copy of its configuration, chart
// and cost centres without entries. The layout has no accents and writes a missing history as 0: the copy
// differs from the originals in that alone. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosDemoArquivosIntegracao =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

constexpr int kEmpresaOrigemArquivosIntegracao = 2;
constexpr int kEmpresaVaziaArquivosIntegracao = 20;

class DemoArquivosIntegracaoTest : public ::testing::Test {
protected:
    fw::Conexao& Con() { return sessao_.GetConexao(); }

    // Company 20 with company 2's name row, establishments, options, chart and cost centres.
    void CopiarEmpresaVazia() {
        for (const char* tabela : {"EMPRESA", "ESTAB", "CFGEMPRESACTB", "CFGPLANOESPEC", "PLANOESPEC",
                                   "CFGCENTROCUSTO", "CENTROCUSTO", "PLESPECCENCUS", "RATCENTROCUSTO"}) {
            std::string colunas;
            for (const auto& c : fw::ColunasNoBanco(Con(), tabela))
                if (fw::MaiusculaASCII(c) != "CODIGOEMPRESA") colunas += ", " + c;
            fw::ExecutarSQLDireto(
                Con(),
                fmt::format("INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT :e{1} FROM {0} WHERE "
                            "CODIGOEMPRESA = :m",
                            tabela, colunas),
                {kEmpresaVaziaArquivosIntegracao, kEmpresaOrigemArquivosIntegracao});
        }
    }

    struct MesExportado {
        fw::Data inicio, fim;
        int linhasGerenciais = 0;
    };

    // Company 2's month with the most cost-centre lines.
    MesExportado MesComMaisRateios() {
        const auto rs =
            fw::ExecutarSQL(Con(),
                            "SELECT L.DATALCTOCTB FROM LCTOGER G JOIN LCTOCTB L ON L.CODIGOEMPRESA = "
                            "G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB WHERE "
                            "G.CODIGOEMPRESA = :e",
                            {kEmpresaOrigemArquivosIntegracao});
        std::map<std::pair<int, int>, int> porMes;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto d = rs->Valor(i, 0).AsData();
            ++porMes[{d.Ano(), d.Mes()}];
        }
        std::pair<int, int> mes{0, 0};
        int mais = 0;
        for (const auto& [m, n] : porMes)
            if (n > mais) std::tie(mes, mais) = std::pair{m, n};
        const fw::Data inicio(mes.first, mes.second, 1);
        return {inicio, inicio.UltimoDiaMes(), mais};
    }

    // Runs `classe` with the panel's items; answers the run's messages.
    std::string Executar(const char* classe, const std::vector<std::pair<std::string, std::string>>& itens) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        for (const auto& [alias, valor] : itens)
            p.Param(alias).SetValue(valor);
        p.Executar();
        return p.GetMsgTreeLista().ParaTexto();
    }

    // The company's entries of the period, in key order: establishment, date, accounts, value, history and
    // complement, then its cost-centre lines.
    std::vector<std::string> Lancamentos(int empresa, const fw::Data& inicio, const fw::Data& fim) {
        const auto rs = fw::ExecutarSQL(
            Con(),
            "SELECT L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, "
            "L.CODIGOHISTCTB, L.COMPLHIST, G.CODIGOCENTROCUSTO, G.NATURLCTOCTB, G.CONTACTB, G.VALORLCTOGER "
            "FROM "
            "LCTOCTB L LEFT JOIN LCTOGER G ON G.CODIGOEMPRESA = L.CODIGOEMPRESA AND G.CHAVELCTOCTB = "
            "L.CHAVELCTOCTB WHERE L.CODIGOEMPRESA = :e AND L.DATALCTOCTB BETWEEN :i AND :f ORDER BY "
            "L.CHAVELCTOCTB, G.CODIGOCENTROCUSTO, G.NATURLCTOCTB",
            {empresa, inicio, fim});
        const auto texto = [&](std::size_t i, std::size_t c) {
            const auto& v = rs->Valor(i, c);
            return v.IsNull() ? std::string{} : v.AsString();
        };
        const auto valor = [&](std::size_t i, std::size_t c) {
            return rs->Valor(i, c).IsNull() ? std::string{}
                                            : rs->Valor(i, c).AsDecimal().Rescale(2).ToString();
        };
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto historico = texto(i, 5).empty() ? std::string("0") : texto(i, 5);
            r.push_back(fmt::format("{} {} {}/{} {} h{} [{}] cc {} {} {} {}", texto(i, 0),
                                    rs->Valor(i, 1).AsData().ToString(), texto(i, 2), texto(i, 3),
                                    valor(i, 4), historico, fw::ExcluiAcentos(texto(i, 6)), texto(i, 7),
                                    texto(i, 8), texto(i, 9), valor(i, 10)));
        }
        return r;
    }

    // Members end in reverse: the sessions' modules before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ =
        fw::CarregarBibliotecas(kPastaModulosDemoArquivosIntegracao, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(2000)};
    fw::Sessao sessao_{banco_.Conectar()};
    fw::EscopoSessao escopo_{sessao_};
};

TEST_F(DemoArquivosIntegracaoTest, MesExportadoEImportadoNumaEmpresaVazia) {
    const auto [inicio, fim, linhasGerenciais] = MesComMaisRateios();
    ASSERT_GE(linhasGerenciais, 3);
    const auto origem = Lancamentos(kEmpresaOrigemArquivosIntegracao, inicio, fim);
    ASSERT_GT(origem.size(), 10u);
    const auto mensagensExportar = Executar("TVornDPExportaLctoCtb", {{"pCodigoEmpresa", "2"},
                                                                      {"pCodigoEstab", "1..99"},
                                                                      {"pLayout", "0"},
                                                                      {"pDataInicial", inicio.ToString()},
                                                                      {"pDataFinal", fim.ToString()},
                                                                      {"pArquivoDestino", "mes.ctb"},
                                                                      {"pIncluirChaveLcto", "0"}});
    CopiarEmpresaVazia();
    const auto mensagensImportar = Executar("TVornDPIntegracaoFPA", {{"pArquivo", "mes.ctb"},
                                                                     {"pFormatoArquivo", "1"},
                                                                     {"pCodigoEmpresa", "20"},
                                                                     {"pCodigoEstab", "1"},
                                                                     {"pCodigoOrigLctoCtb", "FP"}});
    EXPECT_EQ(Lancamentos(kEmpresaVaziaArquivosIntegracao, inicio, fim), origem)
        << mensagensExportar << mensagensImportar;
}

TEST_F(DemoArquivosIntegracaoTest, ArquivosDaDemonstracaoImportados) {
    const auto antes = Con()
                           .ExecuteQuery("SELECT MAX(CHAVELCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
                           ->Valor(0, 0)
                           .AsInt64();
    const auto folha = Executar("TVornDPIntegracaoFPA", {{"pArquivo", "Integracao_Folha_Demo.fpa"},
                                                         {"pFormatoArquivo", "2"},
                                                         {"pCodigoEmpresa", "1"},
                                                         {"pCodigoOrigLctoCtb", "FP"}});
    EXPECT_NE(folha.find("3 lançamento(s) integrado(s)."), std::string::npos) << folha;
    EXPECT_NE(folha.find("Existe uma diferença de 9.150,00 D - 9.105,00 C = 45,00"), std::string::npos)
        << folha;
    EXPECT_NE(folha.find("Operação Cancelada!"), std::string::npos) << folha;
    const auto logix = Executar("TVornDPIntegracaoLogix", {{"pArquivo", "Logix_Lancamentos_Demo.txt"},
                                                           {"pArquivoHist", "Logix_Historicos_Demo.txt"},
                                                           {"pCodigoEmpresa", "1"},
                                                           {"pCodigoEstab", "1"}});
    const auto novos = fw::ExecutarSQL(Con(),
                                       "SELECT CODIGOORIGLCTOCTB, VALORLCTOCTB, COMPLHIST FROM LCTOCTB WHERE "
                                       "CODIGOEMPRESA = 1 AND CHAVELCTOCTB > :k ORDER BY CHAVELCTOCTB",
                                       {antes});
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < novos->RecordCount(); ++i)
        linhas.push_back(fmt::format(
            "{} {} [{}]", novos->Valor(i, 0).AsString(), novos->Valor(i, 1).AsDecimal().Rescale(2).ToString(),
            novos->Valor(i, 2).IsNull() ? std::string{} : novos->Valor(i, 2).AsString()));
    EXPECT_EQ(linhas, (std::vector<std::string>{"FP 3500.00 [Salários do mês]", "FP 420.00 [INSS do mês]",
                                                "FP 420.00 [INSS a recolher]",
                                                "IP 1250.00 [Provisão de férias do mês]", "IP 1250.00 []"}))
        << folha << logix;
}

} // namespace
} // namespace vorn
