// The demonstration's credit cooperative writes its COSIF documents as the command line's run does: the
// monthly 4010 of March and the first-semester 4016 over its COSIF chart, valid against the stand-in schema
// the demonstration installs (no warning), with the cooperative's CNPJ root and only accounts with a balance,
// in classification order. The demonstration is built once, with the program's module libraries loaded in
// this process; SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Arquivos.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosDemoPlanoCOSIF =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class DemoPlanoCOSIFTest : public ::testing::Test {
protected:
    // Runs the document process on the cooperative with the given parameters; gives the file's text.
    std::string Gerar(const std::vector<std::pair<std::string, std::string>>& textos) {
        auto dm = sessao_.Servico<fw::Instancias>().CriarDMNovo("TVornDPGerarArqXmlCOSIF");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::pair<std::string, std::string>> todos{{"pCodigoEmpresa", "13"},
                                                               {"pCodigoPlanoReferencial", "2"},
                                                               {"pTipoRemessa", "1"},
                                                               {"pPastaDestino", "cosif"}};
        todos.insert(todos.end(), textos.begin(), textos.end());
        p.AplicarTextos(todos);
        p.Executar();
        const auto& mensagens = p.ControleMensagem();
        EXPECT_FALSE(mensagens.TemErro());
        EXPECT_EQ(mensagens.Quantidade(fw::TipoMensagem::Aviso), 0u);
        const std::filesystem::path arquivo = p.Param("pArquivo").GetAsString();
        EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
        std::ostringstream texto;
        texto << std::ifstream(arquivo).rdbuf();
        return texto.str();
    }

    // The accounts of a document: "code=balance".
    static std::vector<std::string> Contas(const std::string& xml) {
        static const std::regex conta(R"re(<conta codigoConta="(\d+)" saldo="(-?\d+\.\d\d)"/>)re");
        std::vector<std::string> contas;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), conta); it != std::sregex_iterator();
             ++it)
            contas.push_back((*it)[1].str() + "=" + (*it)[2].str());
        return contas;
    }

    // Members end in reverse: the sessions' modules before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosDemoPlanoCOSIF, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(20)};
    fw::Sessao sessao_{banco_.Conectar()};
    fw::EscopoSessao escopo_{sessao_};
};

TEST_F(DemoPlanoCOSIFTest, DocumentosDaCooperativaValidosComAsContasDoPlano) {
    sessao_.GetUsuario().administrador = true;
    struct Caso {
        std::vector<std::pair<std::string, std::string>> textos;
        const char* cabecalho;
    };
    for (const auto& caso : std::vector<Caso>{
             {{{"pTipoArquivo", "1"}, {"pCompetencia", "2026-03-01"}},
              R"(<documento codigoDocumento="4010" cnpj="26418753" dataBase="2026-03" tipoRemessa="I">)"},
             {{{"pTipoArquivo", "2"}, {"pSemestre", "1"}, {"pAno", "2026-01-01"}},
              R"(<documento codigoDocumento="4016" cnpj="26418753" dataBase="2026-01" tipoRemessa="I">)"}}) {
        const auto xml = Gerar(caso.textos);
        EXPECT_NE(xml.find(caso.cabecalho), std::string::npos) << xml.substr(0, 300);
        const auto contas = Contas(xml);
        ASSERT_FALSE(contas.empty()) << xml.substr(0, 300);
        auto ordenadas = contas;
        std::sort(ordenadas.begin(), ordenadas.end());
        EXPECT_EQ(contas, ordenadas);
        for (const auto& c : contas) {
            EXPECT_EQ(c.find('='), 8u) << c;
            EXPECT_EQ(c.find("=0.00"), std::string::npos) << c;
        }
        // The cash account of the chart, 1.1.1.10.00-6, has its balance in both.
        EXPECT_TRUE(std::any_of(contas.begin(), contas.end(), [](const std::string& c) {
            return c.starts_with("11110006=");
        })) << xml.substr(0, 600);
    }
}

} // namespace
} // namespace vorn
