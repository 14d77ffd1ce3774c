// The group balance sheet on the hand-written three-company group of GrupoConsolidadoTeste.h. SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornDPGrupoEmpresaConsultaBalanco_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoConfig_U.h"
#include "entry_views/consolidation/tests/GrupoConsolidadoTeste.h"
#include "framework/base/Erros.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "tests/support/DocumentosLidos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn::teste {
namespace {

using consulta_balanco_grupo::TResultadoBalanco;
using Parametros = std::vector<std::pair<std::string, std::string>>;

class GrupoEmpresaConsultaBalancoTest : public GrupoConsolidadoTeste {
protected:
    fw::TnDMPowerParam& Processo() {
        if (!dm_) dm_ = fw::CriarDMNovo("TVornDPGrupoEmpresaConsultaBalanco");
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    }
    std::string Rodar(const Parametros& extras) {
        auto& p = Processo();
        p.LimparParamsINI();
        p.AplicarTextos({{"pGrupoEmpresarial", "1"}, {"pDataBalanco", "29/02/2024"}});
        p.AplicarTextos(extras);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    TResultadoBalanco& Saldos() { return Processo().GetObjeto<TResultadoBalanco>(kObjLstDataSetBalanco); }
    static std::vector<std::string> Campos(fw::TnClientDataSet& ds) {
        std::vector<std::string> nomes;
        for (const auto& f : ds.Fields())
            nomes.push_back(f.Nome());
        return nomes;
    }
    // The classifications of the rows, in order, with one value column's figures: "1.1=770".
    static std::vector<std::string> Linhas(fw::TnClientDataSet& ds, const char* classif, const char* valor) {
        std::vector<std::string> linhas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto& v = ds.FieldByName(valor);
            linhas.push_back(ds.FieldByName(classif).AsString() + "=" +
                             (v.IsNull() ? std::string("-") : v.AsDecimal().Normalized().ToString()));
        }
        return linhas;
    }
    // The consolidation's closing balance of an account at a date, for a key.
    std::string Referencia(int chave, std::int64_t conta, const char* data) {
        auto ref = GerarSaldoPlanoConsolidadoPrivado({{"pGrupoEmpresarial", "1"},
                                                      {"pDataInicial", data},
                                                      {"pDataFinal", data},
                                                      {"pDetalharPorEmpresa", "1"}});
        auto& ds = *SaldosPlanoConsolidado(*ref).at(chave);
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CodigoConta").AsInt64() == conta)
                return ds.FieldByName("SaldoAtual").AsDecimal().Normalized().ToString();
        return "-";
    }

    fw::PtrDM dm_;
};

// The panel starts on what the session knows: the base date at the end of the working period, the group when
// there is only one; what the user typed stays.
TEST_F(GrupoEmpresaConsultaBalancoTest, PainelIniciaNoFimDoPeriodoENoGrupoUnico) {
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 3, 31)));
    struct Caso {
        const char* nome;
        bool soUmGrupo;
        const char* grupo;
    };
    for (const auto& c : {Caso{"dois grupos", false, ""}, Caso{"um grupo", true, "1"}}) {
        SCOPED_TRACE(c.nome);
        if (c.soUmGrupo)
            fw::ExecutarSQLDireto(con, "DELETE FROM RELACAOEMPCONSOLIDADAS WHERE CODIGORELACAOEMP = 2");
        dm_.reset();
        auto& p = Processo();
        EXPECT_EQ(p.Param("pDataBalanco").GetAsString(), "31/03/2024");
        EXPECT_EQ(p.Param("pGrupoEmpresarial").GetAsString(), c.grupo);
        EXPECT_EQ(p.Param("pDataBalancoAnterior").GetAsString(), "");
    }
    EXPECT_EQ(Rodar({{"pDataBalanco", "29/02/2024"}}), "");
}

TEST_F(GrupoEmpresaConsultaBalancoTest, UmaEDuasDatas) {
    struct Caso {
        const char* nome;
        Parametros extras;
        std::vector<std::string> colunas; // after the account columns
    };
    const Caso casos[] = {
        {"uma data", {}, {"Saldo29022024"}},
        {"anterior igual à base", {{"pDataBalancoAnterior", "29/02/2024"}}, {"Saldo29022024"}},
        {"anterior antes: depois da base",
         {{"pDataBalancoAnterior", "31/01/2024"}},
         {"Saldo29022024", "Saldo31012024"}},
        {"anterior depois: antes da base",
         {{"pDataBalancoAnterior", "31/03/2024"}},
         {"Saldo31032024", "Saldo29022024"}},
        {"eliminações só na data base",
         {{"pDataBalancoAnterior", "31/01/2024"}, {"pExibirValoresEliminacao", "1"}},
         {"Saldo29022024", "ValoresEliminacaoD29022024", "ValoresEliminacaoC29022024",
          "SaldoAjustado29022024", "Saldo31012024", "SaldoAjustado31012024"}},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(Rodar(c.extras), "") << c.nome;
        auto campos = Campos(*Saldos().at(0));
        ASSERT_GE(campos.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(campos.begin(), campos.begin() + 4),
                  (std::vector<std::string>{"TipoConta", "ClassifConta", "CodigoConta", "DescrConta"}));
        EXPECT_EQ(std::vector<std::string>(campos.begin() + 4, campos.end()), c.colunas) << c.nome;
    }
    // Only assets and liabilities, the figures the consolidation's at each date.
    ASSERT_EQ(Rodar({{"pDataBalancoAnterior", "31/01/2024"}}), "");
    auto& grupo = *Saldos().at(0);
    for (grupo.First(); !grupo.Eof(); grupo.Next()) {
        const auto classif = grupo.FieldByName("ClassifConta").AsString();
        EXPECT_TRUE(classif[0] == '1' || classif[0] == '2') << classif;
    }
    for (grupo.First(); !grupo.Eof(); grupo.Next())
        if (grupo.FieldByName("CodigoConta").AsInt64() == 101) break;
    ASSERT_FALSE(grupo.Eof());
    EXPECT_EQ(grupo.FieldByName("Saldo29022024").AsDecimal().Normalized().ToString(),
              Referencia(0, 101, "29/02/2024"));
    EXPECT_EQ(grupo.FieldByName("Saldo31012024").AsDecimal().Normalized().ToString(),
              Referencia(0, 101, "31/01/2024"));
    // "1.1": indented by three blanks, the classification's length.
    const auto descricao = grupo.FieldByName("DescrConta").AsString();
    EXPECT_TRUE(descricao.starts_with("   ") && descricao[3] != ' ') << descricao;
}

// Company 2 is a member on 31/01 only (it comes back in March): its dataset has no figures for 29/02.
TEST_F(GrupoEmpresaConsultaBalancoTest, EmpresaEmUmaDataSo) {
    ASSERT_EQ(Rodar({{"pDataBalancoAnterior", "31/01/2024"}, {"pDetalharPorEmpresa", "1"}}), "");
    std::vector<int> chaves;
    for (const auto& [k, ds] : Saldos())
        chaves.push_back(k);
    EXPECT_EQ(chaves, (std::vector<int>{0, 1, 2, 3}));
    auto& empresa = *Saldos().at(2);
    ASSERT_GT(empresa.RecordCount(), 0);
    for (empresa.First(); !empresa.Eof(); empresa.Next()) {
        EXPECT_TRUE(empresa.FieldByName("Saldo29022024").IsNull());
        EXPECT_FALSE(empresa.FieldByName("Saldo31012024").IsNull());
    }
    // The members' datasets have no elimination columns.
    ASSERT_EQ(Rodar({{"pDetalharPorEmpresa", "1"}, {"pExibirValoresEliminacao", "1"}}), "");
    EXPECT_EQ(Saldos().at(1)->FindField("ValoresEliminacaoD29022024"), nullptr);
    EXPECT_NE(Saldos().at(0)->FindField("ValoresEliminacaoD29022024"), nullptr);
    const auto& publicados = fw::ResultadosPublicadosDo(Processo());
    ASSERT_FALSE(publicados.empty());
    EXPECT_EQ(publicados[0].caption, "Saldo Consolidado");
}

TEST_F(GrupoEmpresaConsultaBalancoTest, FiltrosEModeloDuasColunas) {
    // Every asset and liability account, those without balance too: four assets, two liabilities.
    ASSERT_EQ(Rodar({{"pImprimirContaSemSaldo", "1"}}), "");
    EXPECT_EQ(Linhas(*Saldos().at(0), "ClassifConta", "Saldo29022024").size(), 6u);
    ASSERT_EQ(Rodar({{"pImprimirContaSemSaldo", "1"}, {"pModeloBalanco", "1"}}), "");
    auto& duas = *Saldos().at(0);
    EXPECT_EQ(Linhas(duas, "AtivoClassifConta", "AtivoSaldo29022024").size(), 4u);
    std::vector<std::string> passivo;
    for (duas.First(); !duas.Eof(); duas.Next())
        passivo.push_back(duas.FieldByName("PassivoClassifConta").AsString());
    EXPECT_EQ(passivo, (std::vector<std::string>{"2", "2.1", "", ""}));
    duas.First();
    EXPECT_EQ(duas.FieldByName("AtivoClassifConta").AsString(), "1");
    // Include 1 and omit 1.2, level by level; only synthetic accounts.
    ASSERT_EQ(Rodar({{"pImprimirContaSemSaldo", "1"}, {"pIncluirGrupo", "'1'"}, {"pOmitirGrupo", "'1.2'"}}),
              "");
    EXPECT_EQ(Linhas(*Saldos().at(0), "ClassifConta", "Saldo29022024").size(), 3u);
    ASSERT_EQ(Rodar({{"pImprimirContaSemSaldo", "1"}, {"pImprimirSomenteSintetica", "1"}}), "");
    auto& sinteticas = *Saldos().at(0);
    for (sinteticas.First(); !sinteticas.Eof(); sinteticas.Next())
        EXPECT_EQ(sinteticas.FieldByName("TipoConta").AsString(), "S");
    EXPECT_EQ(sinteticas.RecordCount(), 2);
}

// The two-column document, read back from its PDF and its workbook: the group in the heading, both sides, the
// engine's figures.
TEST_F(GrupoEmpresaConsultaBalancoTest, DocumentoDuasColunasLidoDeVolta) {
    ASSERT_EQ(Rodar({{"pImprimirContaSemSaldo", "1"},
                     {"pModeloBalanco", "1"},
                     {"pDataBalancoAnterior", "31/01/2024"}}),
              "");
    const auto* docs = fw::reports::DocumentosDoProcesso(Processo());
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->size(), 1u);
    const auto& doc = docs->front();
    EXPECT_EQ(doc.colunas, (std::vector<std::string>{"Saldo em 29/02/2024", "Saldo em 31/01/2024"}));
    ASSERT_EQ(doc.linhas.size(), 4u);
    ASSERT_EQ(doc.linhasDireita.size(), 2u);
    const auto saldo101 = fw::Decimal::Parse(Referencia(0, 101, "29/02/2024"));
    ASSERT_FALSE(saldo101.IsZero());
    const auto dir = std::filesystem::temp_directory_path() / ("balanco-grupo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto gravar = [&](const char* nome, const std::string& bytes) {
        std::ofstream(dir / nome, std::ios::binary) << bytes;
        return dir / nome;
    };
    const auto pdf = gravar("b.pdf", fw::reports::DocumentosParaPDF(*docs));
    std::string texto;
    for (const auto& pagina : fw::teste::PaginasPDF(pdf))
        texto += pagina;
    const std::vector<std::string> esperados{"Grupo 1 - Grupo Um - Saldo Consolidado",
                                             "Balanço Patrimonial Consolidado",
                                             "ATIVO",
                                             "PASSIVO",
                                             "Data Base: 29/02/2024",
                                             fw::reports::TextoValorDocumento(saldo101)};
    for (const auto& esperado : esperados)
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    const auto xlsx = gravar("b.xlsx", fw::reports::DocumentosParaXLSX(*docs));
    bool achou = false;
    for (const auto& [celula, valor] : fw::teste::CelulasXLSX(xlsx))
        if (const auto d = fw::Decimal::TryParseAny(valor); d && *d == saldo101) achou = true;
    EXPECT_TRUE(achou) << "the workbook holds the figure of 1.1";
    std::filesystem::remove_all(dir);
}

// The heading names the dates as the columns show them, latest first, each with what it is.
TEST_F(GrupoEmpresaConsultaBalancoTest, CabecalhoNaOrdemDasColunas) {
    struct Caso {
        const char* anterior;
        const char* periodo;
        const char* legenda;
        std::vector<std::string> colunas;
    };
    const Caso casos[] = {
        {"", "Data Base: 29/02/2024", "", {"Saldo em 29/02/2024"}},
        {"31/01/2024",
         "Data Base: 29/02/2024",
         "Data Anterior: 31/01/2024",
         {"Saldo em 29/02/2024", "Saldo em 31/01/2024"}},
        {"31/03/2024",
         "Data Comparativa: 31/03/2024",
         "Data Base: 29/02/2024",
         {"Saldo em 31/03/2024", "Saldo em 29/02/2024"}},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(Rodar({{"pDataBalancoAnterior", c.anterior}}), "") << c.anterior;
        const auto* docs = fw::reports::DocumentosDoProcesso(Processo());
        ASSERT_NE(docs, nullptr);
        ASSERT_FALSE(docs->empty());
        EXPECT_EQ(docs->front().periodo, c.periodo) << c.anterior;
        EXPECT_EQ(docs->front().legendaComparativo, c.legenda) << c.anterior;
        EXPECT_EQ(docs->front().colunas, c.colunas) << c.anterior;
    }
}

TEST_F(GrupoEmpresaConsultaBalancoTest, FalhasEDataInvalida) {
    EXPECT_EQ(Rodar({{"pDataBalanco", ""}}).empty(), false);
    ASSERT_EQ(Rodar({}), "");
    const auto erro = Rodar({{"pDataBalanco", "31/12/2020"}});
    EXPECT_EQ(erro.rfind("Encontrado Problema a Executar a Consulta: ", 0), 0u) << erro;
    EXPECT_TRUE(Processo().ControleMensagem().TemErro());
    EXPECT_TRUE(Saldos().empty());
    EXPECT_TRUE(fw::ResultadosPublicadosDo(Processo()).empty());
}

} // namespace
} // namespace vorn::teste
