// The result form of the budget month grid: a band per month over the account rows and over the level of
// cost-centre rows beneath them (with "Totais" and the month totals in its footer), synthetic rows drawn as
// totals, which rows are edited and open their cost-centre level, and the double clicks and
// "ActTipoLancamento" opening the fill dialog of the grid being worked on. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Json.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// Company 1 keeps cost centres: accounts 1 "1" (synthetic), 3 "1.01" and 6 "1.02"; cost centre 101. March
// 2026 holds 100 on account 3 and 40 on account 3 with cost centre 101.
class LctoOrcamentoFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetUsuario().administrador = true;
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (0, 'Real', 0)");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES (1, 1, '1', 1, 'Ativo', 1), (1, 3, '1.01', 2, 'Caixa', 1), "
             "(1, 6, '1.02', 2, 'Bancos', 1)");
        Exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (1, 101, 2, '1.01', 'Vendas')");
        Exec("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) "
             "VALUES (1, 1, 'Anual')");
        Exec("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
             "DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 0, 3, :d, 100)",
             {Data(2026, 3, 1)});
        Exec("INSERT INTO ORCAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
             "CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER) VALUES (1, 1, 1, 0, 3, 101, :d, 40)",
             {Data(2026, 3, 1)});
    }
    void Exec(std::string_view sql, const fw::Valores& v = {}) { sessao.GetConexao().ExecuteDirect(sql, v); }

    fw::TnFrmPowerParam& Abrir() {
        dono = fw::CriarDMNovo("TVornDPOrcamentoCtbGer");
        return dynamic_cast<fw::TnFrmPowerParam&>(
            sessao.Servico<fw::FormulariosAbertos>().ShowForm(Processo()));
    }
    fw::TnFrmPowerParam& Carregar() {
        auto& form = Abrir();
        for (const auto& [alias, valor] :
             std::vector<std::pair<std::string, std::string>>{{"pCodigoEmpresa", "1"},
                                                              {"pCodigoEstab", "1"},
                                                              {"pMoeda", "0"},
                                                              {"pCompet", "2026"},
                                                              {"pCodigoTipoOrca", "1"}})
            form.SetValorItem(alias, valor);
        form.Executar();
        return form;
    }
    fw::TnDMPowerParam& Processo() { return dynamic_cast<fw::TnDMPowerParam&>(*dono); }
    static std::vector<std::string> Bandas(const fw::TnGerentecxGrid& grade) {
        std::vector<std::string> bandas;
        for (const auto& b : grade.Bandas())
            bandas.push_back(b.nome + ":" + b.caption);
        return bandas;
    }
    // The 1-based row of an account in the account grid.
    int LinhaDaConta(long long conta) {
        auto& ds = Processo().Resultado("CDSLctoCtb");
        int linha = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ++linha;
            if (ds.FieldByName("CONTACTB").AsInt64() == conta) return linha;
        }
        return -1;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dono;
};

TEST_F(LctoOrcamentoFormTest, UmaBandaPorMesNasContasENosCentros) {
    auto& form = Abrir();
    auto* contas = form.GridResultado("CDSLctoCtb");
    ASSERT_NE(contas, nullptr);
    // The cost-centre rows live under their account, not in a tab of their own.
    EXPECT_EQ(form.Achar("tsCDSLctoGer"), nullptr);
    std::vector<std::string> meses{"bndJaneiro:Janeiro", "bndFevereiro:Fevereiro", "bndMarco:Março",
                                   "bndAbril:Abril",     "bndMaio:Maio",           "bndJunho:Junho",
                                   "bndJulho:Julho",     "bndAgosto:Agosto",       "bndSetembro:Setembro",
                                   "bndOutubro:Outubro", "bndNovembro:Novembro",   "bndDezembro:Dezembro"};
    auto esperadas = meses;
    esperadas.insert(esperadas.begin(), "bndConta:");
    EXPECT_EQ(Bandas(*contas), esperadas);
    EXPECT_EQ(contas->Colunas().Coluna("CLASSDESCR").banda, "bndConta");
    EXPECT_EQ(contas->Colunas().Coluna("SALDO_MARCO").banda, "bndMarco");
    EXPECT_EQ(contas->Colunas().Coluna("SALDO_MARCO").caption, "Valor Saldo R$");

    const auto niveis = contas->GetDetalhes();
    ASSERT_EQ(niveis.size(), 1u);
    auto& centros = *niveis.front();
    EXPECT_EQ(centros.Nome(), "ORCAMENTOGER");
    EXPECT_EQ(&centros.DataSet(), &Processo().Resultado("CDSLctoGer"));
    const auto ligacao = centros.ParaJson()["ligacao"];
    EXPECT_EQ(ligacao["mestre"], (nlohmann::json{"CODIGOEMPRESA", "CONTACTB", "TIPOCONTA"}));
    EXPECT_EQ(ligacao["detalhe"], ligacao["mestre"]);
    esperadas = meses;
    esperadas.insert(esperadas.begin(), "bndCentro:");
    EXPECT_EQ(Bandas(centros), esperadas);
    EXPECT_EQ(centros.Colunas().Coluna("CODIGOCENTROCUSTO").banda, "bndCentro");
    EXPECT_TRUE(centros.RodapeVisivel());
    EXPECT_NE(form.Achar("btnLancamentoOrcamento"), nullptr);

    Carregar();
    EXPECT_EQ(fw::JsonParaVariant(centros.RodapeJson()["SALDO_MARCO"]).AsDecimal(), Decimal::Parse("40"))
        << centros.RodapeJson().dump();
    EXPECT_EQ(centros.RodapeJson()["CODIGOCENTROCUSTO"], "Totais") << centros.RodapeJson().dump();
    // Synthetic rows are drawn as totals; analytic ones plainly.
    const auto linhas = contas->LinhasJson(0, 10)["linhas"];
    ASSERT_EQ(linhas.size(), 3u);
    for (const auto& linha : linhas) {
        const bool sintetica = linha["valores"]["TIPOCONTA"] == "S";
        EXPECT_EQ(linha.value("estilo", ""), sintetica ? "Total" : "") << linha.dump();
    }
}

// A synthetic account is neither edited nor opens its cost centres; an analytic one is edited, and opens
// them only while its company keeps cost centres ("1"; "0" or empty does not).
TEST_F(LctoOrcamentoFormTest, SoAnaliticasEditamEAbremCentrosDeEmpresaComCentro) {
    auto& form = Carregar();
    auto& contas = *form.GridResultado("CDSLctoCtb");
    struct Caso {
        std::optional<std::string> utilCentroCusto;
        // "conta:editável:expansível" per row.
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos{
        {"1", {"1:nao:nao", "3:sim:sim", "6:sim:sim"}},
        {"0", {"1:nao:nao", "3:sim:nao", "6:sim:nao"}},
        {std::nullopt, {"1:nao:nao", "3:sim:nao", "6:sim:nao"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.utilCentroCusto.value_or("vazio"));
        Exec("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = :u WHERE CODIGOEMPRESA = 1",
             {caso.utilCentroCusto ? Variant(*caso.utilCentroCusto) : Variant()});
        fw::TnUtilCtb::NotificarAlteracao(1);
        std::vector<std::string> linhas;
        const auto json = contas.LinhasJson(0, 10);
        for (const auto& linha : json["linhas"]) {
            const auto marca = [&](const char* regra) { return linha.value(regra, true) ? "sim" : "nao"; };
            linhas.push_back(linha["valores"]["CONTACTB"].dump() + ":" + marca("editavel") + ":" +
                             marca("expandivel"));
        }
        EXPECT_EQ(linhas, caso.linhas);
    }
}

// Which of the process's two fill actions each gesture runs: the account grid's, unless a cost-centre row is
// being typed or clicked.
TEST_F(LctoOrcamentoFormTest, CliquesEAtalhoAbremOLancamentoDaGradeEmUso) {
    auto& form = Carregar();
    auto& p = Processo();
    std::vector<std::string> executadas;
    for (const char* acao : {"ActLctoCtb", "ActLctoGer"})
        p.FindAction(acao)->SetOnExecute(
            [&executadas, acao](fw::TnAction&) { executadas.emplace_back(acao); });
    auto& contas = *form.GridResultado("CDSLctoCtb");
    auto& centros = *contas.GetDetalhes().front();
    struct Caso {
        const char* gesto;
        std::function<void()> fazer;
        const char* acao;
    };
    const std::vector<Caso> casos{
        {"duplo clique nas contas", [&] { contas.DuploCliqueCelula(LinhaDaConta(6), "SALDO_MARCO"); },
         "ActLctoCtb"},
        {"duplo clique nos centros", [&] { centros.DuploCliqueCelula(1, "SALDO_MARCO"); }, "ActLctoGer"},
        {"atalho sem centro em digitação", [&] { p.ExecutarAction("ActTipoLancamento"); }, "ActLctoCtb"},
        {"atalho com centro em digitação",
         [&] {
             p.ExecutarAction("ActAppendDetail");
             p.ExecutarAction("ActTipoLancamento");
             p.Resultado("CDSLctoGer").Cancel();
         },
         "ActLctoGer"},
    };
    for (const auto& c : casos) {
        executadas.clear();
        c.fazer();
        EXPECT_EQ(executadas, std::vector<std::string>{c.acao}) << c.gesto;
    }
}

// The whole road from the form: a double click on an analytic account opens the fill dialog, whose months
// and value land on that row.
TEST_F(LctoOrcamentoFormTest, DuploCliquePreencheOsMesesDaConta) {
    auto& form = Carregar();
    auto& abertos = sessao.Servico<fw::FormulariosAbertos>();
    abertos.SetRoteiroModal([](fw::TnFrmVisual& dialogo) {
        auto& painel = dynamic_cast<fw::TnFrmPowerParam&>(dialogo);
        painel.SetValorItem("pDataIni", "03/2026");
        painel.SetValorItem("pDataFim", "04/2026");
        painel.SetValorItem("pValorLcto", "25,50");
        painel.Executar();
    });
    const int linha = LinhaDaConta(6);
    ASSERT_TRUE(form.GridResultado("CDSLctoCtb")->DuploCliqueCelula(linha, "SALDO_JANEIRO"));
    auto& ds = Processo().Resultado("CDSLctoCtb");
    ds.First();
    ds.MoveBy(linha - 1);
    ASSERT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 6);
    EXPECT_TRUE(ds.FieldByName("SALDO_FEVEREIRO").IsNull());
    for (const char* mes : {"SALDO_MARCO", "SALDO_ABRIL"})
        EXPECT_EQ(ds.FieldByName(mes).Value().AsDecimal(), Decimal::Parse("25.50")) << mes;
    EXPECT_TRUE(ds.FieldByName("SALDO_MAIO").IsNull());
}

} // namespace
} // namespace vorn
