// The demonstration's statement files go through the statement import as a user's would: the OFX of the
// first company's Banco do Brasil account and the CNAB 240 of its Bradesco account, each line stored once
// with the file's nature, amount, description and document. The demonstration is built once, with the
// program's module libraries loaded in this process; SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosDemoExtratos =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class DemoExtratosImportadosTest : public ::testing::Test {
protected:
    // "nature|amount|description|document" of the imported lines of the company's bank account.
    std::vector<std::string> Importadas(const char* banco) {
        const auto rs = sessao_.GetConexao().ExecuteQuery(
            "SELECT L.NATURLCTO, L.VALORLCTO, L.DESCRBANCO, L.NUMERODCTO FROM CONCBANCLCTO L JOIN PLANOESPEC "
            "P "
            "ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CONTACTB = L.CONTACTB WHERE L.CODIGOEMPRESA = 1 AND "
            "L.ORIGEMDADO = 3 AND P.DESCRCONTA = :banco ORDER BY L.DATALCTOBANC, L.SEQLCTOBANC",
            {fw::Variant(banco)});
        std::vector<std::string> linhas;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas.push_back(rs->Valor(i, 0).AsString() + "|" + rs->Valor(i, 1).AsString() + "|" +
                             rs->Valor(i, 2).AsString() + "|" +
                             (rs->Valor(i, 3).IsNull() ? std::string("-") : rs->Valor(i, 3).AsString()));
        return linhas;
    }

    // Members end in reverse: the sessions' modules before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosDemoExtratos, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(20)};
    fw::Sessao sessao_{banco_.Conectar()};
    fw::EscopoSessao escopo_{sessao_};
};

TEST_F(DemoExtratosImportadosTest, OfxECnab240DaDemonstracaoGravadosPelaImportacao) {
    EXPECT_EQ(Importadas("Banco do Brasil S.A."),
              (std::vector<std::string>{
                  "1|4850.00|TED RECEBIDA CLIENTE ALFA|884", "-1|45.90|TARIFA PACOTE SERVICOS|0",
                  "-1|1320.45|PAGTO BOLETO FORNECEDOR|1021", "-1|18.75|JUROS CHEQUE ESPECIAL|0"}));
    EXPECT_EQ(Importadas("Banco Bradesco S.A."),
              (std::vector<std::string>{"1|2750.00|PIX RECEBIDO CLIENTE BETA COMERCIO|PIX0231",
                                        "-1|38.50|TARIFA BANCARIA PACOTE EMPRESARIAL|TAR0104",
                                        "-1|1475.30|PAGTO TITULO FORNECEDOR GAMA LTDA|BOL0815",
                                        "1|980.00|TED RECEBIDA CLIENTE DELTA SERVICOS|TED1302",
                                        "-1|212.45|PIX ENVIADO MANUTENCAO PREDIAL|PIX1733"}));
}

} // namespace
} // namespace vorn
