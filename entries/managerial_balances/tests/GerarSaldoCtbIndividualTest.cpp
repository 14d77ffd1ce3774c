// The balance of each account of one company and establishment over a period, created by class name and
// driven through its panel as its callers do. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;

// The opening balances as this test needs them; their own library declares the table.
fw::TabelaDef ImplSaldoCtb() {
    using fw::TipoColuna;
    return {.nome = "IMPLSALDOCTB",
            .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CODIGOESTAB", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CODIGOMOEDA", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "TIPOLANCAMENTO", .tipo = TipoColuna::Texto, .tamanho = 2, .notNull = true},
                        {.nome = "CONTACTB", .tipo = TipoColuna::Bigint, .notNull = true},
                        {.nome = "DATASALDO", .tipo = TipoColuna::Date},
                        {.nome = "NATUREZASALDO", .tipo = TipoColuna::Smallint},
                        {.nome = "VALORSALDO", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 2}},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB"}};
}

class GerarSaldoCtbIndividualTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::GarantirEsquema(con, {*fw::RegistroEsquema::Instancia().Achar("LCTOCTB"), ImplSaldoCtb()});
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    void Lancamento(int empresa, int estab, int chave, Data data, int deb, int cred, const char* valor) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB) VALUES (:pEmpresa, :pChave, :pEstab, :pData, :pDeb, :pCred, "
                 ":pValor)",
                 {empresa, chave, estab, data, deb, cred, fw::Decimal::Parse(valor)});
    }

    void Implantacao(int empresa, int estab, int moeda, const char* tipo, int conta, Data data, int natureza,
                     const char* valor) {
        Executar(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (:pEmpresa, :pEstab, :pMoeda, :pTipo, :pConta, "
            ":pData, :pNatureza, :pValor)",
            {empresa, estab, moeda, tipo, conta, data, natureza, fw::Decimal::Parse(valor)});
    }

    // "account D debit C credit" per row of the result.
    Textos Gerar(const std::string& empresa, const std::string& estab, const std::string& inicio,
                 const std::string& fim) {
        auto dm = fw::CriarDMNovo("VornDPGerarSaldoCtbIndividual");
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        processo.LimparParamsINI();
        processo.AplicarTextos({{"pCodigoEmpresa", empresa},
                                {"pCodigoEstab", estab},
                                {"pDataInicial", inicio},
                                {"pDataFinal", fim},
                                {"pConsiderarFiltroLctoCtb", "1"},
                                {"pValidarPeriodoIFRS", "0"}});
        processo.Executar();
        auto& cds = processo.Componente<fw::TnClientDataSet>("nClientDataSet");
        Textos linhas;
        for (cds.First(); !cds.Eof(); cds.Next())
            linhas.push_back(fmt::format("{} D {} C {}", cds.FieldByName("CONTACTB").AsInt64(),
                                         cds.FieldByName("DEBITO").AsDecimal().ToStringBR(2, false),
                                         cds.FieldByName("CREDITO").AsDecimal().ToStringBR(2, false)));
        return linhas;
    }

    fw::teste::BancoTeste banco;
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(GerarSaldoCtbIndividualTest, SomaLancamentosEImplantacaoDoPeriodo) {
    const Data inicio{2024, 1, 1}, fim{2024, 3, 31};
    // Both ends of the period count; a day outside, another establishment or company does not.
    Lancamento(2, 1, 1, inicio, 10, 20, "0.1");
    Lancamento(2, 1, 2, fim, 10, 20, "0.2");
    Lancamento(2, 1, 3, Data{2024, 2, 10}, 20, 30, "50");
    Lancamento(2, 1, 4, inicio.AddDias(-1), 10, 20, "1000");
    Lancamento(2, 1, 5, fim.AddDias(1), 10, 20, "1000");
    Lancamento(2, 2, 6, fim, 10, 20, "1000");
    Lancamento(3, 1, 1, fim, 10, 20, "1000");
    // National currency only, on the side of its nature; dated within the period.
    Implantacao(2, 1, 0, "LN", 30, inicio, -1, "12.5");
    Implantacao(2, 1, 0, "LN", 40, fim, 1, "8");
    Implantacao(2, 1, 1, "LN", 40, fim, 1, "1000");
    Implantacao(2, 1, 0, "LN", 50, fim.AddDias(1), 1, "1000");

    EXPECT_EQ(Gerar("2", "1", "01/01/2024", "31/03/2024"),
              (Textos{"10 D 0,30 C 0,00", "20 D 50,00 C 0,30", "30 D 0,00 C 62,50", "40 D 8,00 C 0,00"}));
    EXPECT_EQ(Gerar("2", "1", "01/04/2024", "30/04/2024"),
              (Textos{"10 D 1000,00 C 0,00", "20 D 0,00 C 1000,00", "50 D 1000,00 C 0,00"}));
    EXPECT_EQ(Gerar("5", "1", "01/01/2024", "31/12/2024"), Textos{});
}

TEST_F(GerarSaldoCtbIndividualTest, ParametrosObrigatorios) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
    ASSERT_NE(dynamic_cast<TVornDPGerarSaldoCtbIndividual*>(dm.get()), nullptr);
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    EXPECT_EQ(processo.Param("pConsiderarFiltroLctoCtb").GetAsString(), "1");
    EXPECT_EQ(processo.Param("pValidarPeriodoIFRS").GetAsString(), "0");
    processo.AplicarTextos({{"pCodigoEmpresa", "2"}, {"pCodigoEstab", "1"}, {"pDataInicial", "01/01/2024"}});
    try {
        processo.Executar();
        ADD_FAILURE() << "sem a data final não gera";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pDataFinal");
    }
}

} // namespace
} // namespace vorn
