// The rural cash book's result screens over their processes: each process finds its screen by name, the
// screen lays out its grid (read-only and hidden columns, grouping, bands, the detail level, the tab's
// caption, the double-click action) and paints rows by their state; the consultation's heading goes above
// its grid in the browser. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;

class TelasLCDPRTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Fazenda Alfa')");
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Sede')");
    }

    fw::TnDMPowerParam& Processo(const std::string& classe) {
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(classe, nullptr, "Tela");
        EXPECT_NE(fw::PrepararTelaResultado(p), nullptr) << p.GetFormClass();
        return p;
    }

    static const fw::TnGerentecxGrid& Grade(const fw::TnDMPowerParam& p, const std::string& resultado) {
        const auto* grade = fw::TelaResultadoDo(p)->Grade(resultado);
        if (grade == nullptr) throw std::runtime_error("sem grade para " + resultado);
        return *grade;
    }

    static Textos Colunas(const fw::TnGerentecxGrid& grade, bool (*filtro)(const fw::TnGerenteColuna&)) {
        Textos r;
        for (const auto& c : grade.Colunas().Todas())
            if (filtro(c)) r.push_back(c.campo);
        return r;
    }

    // The style the screen names for each row, in order ("" for none).
    static Textos Estilos(const fw::TnGerentecxGrid& grade) {
        Textos r;
        const auto json = grade.LinhasJson(0, 100);
        for (const auto& linha : json["linhas"])
            r.push_back(linha.value("estilo", std::string()));
        return r;
    }

    using Linha = std::vector<std::pair<const char*, int>>;
    // Appends the rows, each with the integer fields it names, as the process's own load leaves them (its
    // checks and marks of a typed row left out).
    static void Linhas(fw::TnClientDataSet& ds, const std::vector<Linha>& linhas) {
        ds.SetEvento(fw::Evento::BeforePost, {});
        for (const auto& linha : linhas) {
            ds.Append();
            for (const auto& [nome, valor] : linha)
                fw::GravarAutomatico(ds.FieldByName(nome), fw::Variant(valor));
            ds.Post();
        }
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

bool Editavel(const fw::TnGerenteColuna& c) {
    return c.visivel && !c.somenteLeitura;
}
bool Oculta(const fw::TnGerenteColuna& c) {
    return !c.visivel;
}

// Each process names its screen; the screen's grid, its options and the actions it hands the process.
TEST_F(TelasLCDPRTest, CadaProcessoComSuaTela) {
    struct Caso {
        const char* processo;
        const char* tela;
        const char* resultado;
        Textos acoes;
        const char* captionAba;
        const char* duploClique;
    };
    const std::vector<Caso> casos{
        {"TVornDPConsultaLCDPR",
         "TVornFMConsultaLCDPR",
         "nClientDataSet",
         {"ActMostrarGrid", "ActSetarTabSheet", "ActReconfigurarBandas"},
         "",
         ""},
        {"TVornDPImportacaoNFeLCDPR",
         "TVornFMImportacaoNFeLCDPR",
         "nClientDataSet",
         {"ActMostrarGrid", "ActGetFieldReplicar", "ActExpandirGridDetalhe", "ActRecolherGridDetalhe",
          "ActFiltro"},
         "",
         ""},
        {"TVornDPGerarLancamentosQ100",
         "TVornFPGerarLancamentosQ100",
         "cdsQ100",
         {},
         "",
         "nActAbrirCadastro"},
        {"TVornDPRelacionamentoContasLCDPR",
         "TVornFMRelacionamentoContasLCDPR",
         "cdsRelacionamento",
         {"ActReconfigurarBandas"},
         "",
         ""},
        {"TVornDPLancamentoManualLCDPR",
         "TVornFMLancamentoManualLCDPR",
         "nClientDataSet",
         {"ActMostrarGrid", "ActSetarTabSheet"},
         "",
         ""},
        {"TVornDPManutencaoContraparteLCDPR",
         "TVornFPManutencaoContraparteLCDPR",
         "nClientDataSet",
         {"ActConfigurarCxGrid"},
         "Dados Contraparte",
         "ActcxGridDblClick"},
        {"TVornDPManutencaoImoveisDuplicadosLCDPR",
         "TVornFPManutencaoImoveisDuplicadosLCDPR",
         "nClientDataSet",
         {"ActConfigurarCxGrid"},
         "Imoveis Duplicados",
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.processo);
        auto& p = Processo(c.processo);
        EXPECT_EQ(p.GetFormClass(), c.tela);
        const auto declaracao = fw::TelaResultadoDo(p)->Declaracao();
        EXPECT_EQ(declaracao.value("resultado", std::string()), c.resultado);
        EXPECT_EQ(declaracao.value("duploClique", std::string()), c.duploClique);
        EXPECT_EQ(declaracao.value("opcoes", nlohmann::json::object()).value("captionAba", std::string()),
                  c.captionAba);
        // Run by the process by name, never offered as buttons of their own.
        for (const auto& acao : c.acoes) {
            const auto* a = p.FindAction(acao);
            ASSERT_NE(a, nullptr) << acao;
            EXPECT_FALSE(a->Visible()) << acao;
        }
        fw::DestruirDM(c.processo, "Tela");
    }
    // The yearly result adds nothing to what its process declares.
    auto& apuracao = Processo("TVornDPApuracaoResultadoLCDPR");
    EXPECT_EQ(fw::TelaResultadoDo(apuracao)->Declaracao(), nlohmann::json::object());
}

// Which columns take input: the person alone in the counterparty screen, the tick alone in the duplicate
// properties, and in the NF-e lines neither the counterparty, share, value, type nor property.
TEST_F(TelasLCDPRTest, ColunasQueAceitamEntrada) {
    auto& contraparte = Processo("TVornDPManutencaoContraparteLCDPR");
    EXPECT_EQ(Colunas(Grade(contraparte, "nClientDataSet"), Editavel), (Textos{"CODIGOPESSOA"}));
    EXPECT_EQ(Colunas(Grade(contraparte, "nClientDataSet"), Oculta),
              (Textos{"SEQCONTRATOEXPLORACAO", "TEMALTERACAO"}));
    auto& duplicados = Processo("TVornDPManutencaoImoveisDuplicadosLCDPR");
    EXPECT_EQ(Colunas(Grade(duplicados, "nClientDataSet"), Editavel), (Textos{"AGRUPAR"}));

    auto& nfe = Processo("TVornDPImportacaoNFeLCDPR");
    const auto& notas = Grade(nfe, "nClientDataSet");
    ASSERT_EQ(notas.GetDetalhes().size(), 1u);
    const auto& linhas = *notas.GetDetalhes().front();
    EXPECT_EQ(&linhas.DataSet(), &nfe.Resultado("nClientDataSetDet"));
    EXPECT_EQ(linhas.ParaJson()["ligacao"], (nlohmann::json{{"mestre", {"SEQ"}}, {"detalhe", {"SEQ"}}}));
    const auto editaveis = Colunas(linhas, Editavel);
    for (const char* fixo : {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOPESSOA", "PERCENTUAL", "VALOR",
                             "TIPOLANCAMENTOLCDPR", "NOMEIMOVEL", "SEQ", "TEMALTERACAO"})
        EXPECT_EQ(std::count(editaveis.begin(), editaveis.end(), fixo), 0) << fixo;
    for (const char* livre :
         {"CONTACTBDEB", "CONTACTBCRED", "TIPODOCUMENTO", "ORIGEMRECURSO", "CODIGOCONTABANCARIA"})
        EXPECT_EQ(std::count(editaveis.begin(), editaveis.end(), livre), 1) << livre;
    EXPECT_TRUE(linhas.EstilizaLinhas());

    auto& relacoes = Processo("TVornDPRelacionamentoContasLCDPR");
    const auto relacao = Colunas(Grade(relacoes, "cdsRelacionamento"), Editavel);
    for (const char* fixo : {"CODIGOEMPRESA", "CONTACTB"})
        EXPECT_EQ(std::count(relacao.begin(), relacao.end(), fixo), 0) << fixo;

    // The manual entries: one group per property.
    auto& manual = Processo("TVornDPLancamentoManualLCDPR");
    EXPECT_EQ(Grade(manual, "nClientDataSet").Agrupamento(), (Textos{"NOMEIMOVEL"}));
    // Q100: company and entry key first.
    auto& q100 = Processo("TVornDPGerarLancamentosQ100");
    const auto& colunasQ100 = Grade(q100, "cdsQ100").Colunas().Todas();
    ASSERT_GE(colunasQ100.size(), 2u);
    EXPECT_EQ(colunasQ100[0].campo, "CODIGOEMPRESA");
    EXPECT_EQ(colunasQ100[1].campo, "CHAVELCTOCTB");
}

// Rows by their state: a synthetic account in the total style whatever its origin; an invoice changed (1) in
// the emphasis style and one to delete (2) in the alert style; a counterparty changed in the changed style.
TEST_F(TelasLCDPRTest, EstilosDasLinhas) {
    struct Caso {
        const char* processo;
        const char* resultado;
        std::vector<Linha> linhas;
        Textos estilos;
    };
    for (const auto& c : std::vector<Caso>{
             {"TVornDPRelacionamentoContasLCDPR",
              "cdsRelacionamento",
              {{{"TIPOCONTA", 1}, {"ORIGEMRECURSO", 1}}, {{"TIPOCONTA", 2}, {"ORIGEMRECURSO", 1}}, {}},
              {"Total", "", ""}},
             {"TVornDPImportacaoNFeLCDPR",
              "nClientDataSetDet",
              {{{"TEMALTERACAO", 0}}, {{"TEMALTERACAO", 1}}, {{"TEMALTERACAO", 2}}, {}},
              {}},
             {"TVornDPManutencaoContraparteLCDPR",
              "nClientDataSet",
              {{{"TEMALTERACAO", 0}}, {{"TEMALTERACAO", 1}}, {{"TEMALTERACAO", 2}}},
              {"", "Alterado", ""}},
         }) {
        SCOPED_TRACE(c.processo);
        auto& p = Processo(c.processo);
        Linhas(p.Resultado(c.resultado), c.linhas);
        if (c.estilos.empty()) {
            // The invoice lines: the level under the invoices paints them.
            EXPECT_EQ(Estilos(*Grade(p, "nClientDataSet").GetDetalhes().front()),
                      (Textos{"", "Enfase", "Alerta", ""}));
            continue;
        }
        EXPECT_EQ(Estilos(Grade(p, c.resultado)), c.estilos);
    }
}

// The consultation's heading: the book's title over the identifying columns, the company with its name and
// establishment, the issue date and the period; the amounts always under the last band.
TEST_F(TelasLCDPRTest, CabecalhoDaConsulta) {
    struct Caso {
        const char* empresa;
        const char* estab;
        const char* inicio;
        Textos cabecalho;
    };
    const auto emissao = "Emissão: " + fw::Data::Hoje().ToString();
    for (const auto& c : std::vector<Caso>{
             {"1",
              "1",
              "01/01/2025",
              {"Empresa: 1 - Fazenda Alfa   Filial: 1", "Livro Caixa do Produtor Rural", emissao,
               "Período: 01/01/2025 a 31/12/2025"}},
             // An establishment not typed is the first; a date not typed reads as none.
             {"1",
              "",
              "",
              {"Empresa: 1 - Fazenda Alfa   Filial: 1", "Livro Caixa do Produtor Rural", emissao,
               "Período: 00/00/0000 a 31/12/2025"}},
         }) {
        SCOPED_TRACE(c.inicio);
        auto& p = Processo("TVornDPConsultaLCDPR");
        p.AplicarTextos({{"pCodigoEmpresa", c.empresa},
                         {"pCodigoEstab", c.estab},
                         {"pDataInicial", c.inicio},
                         {"pDataFinal", "31/12/2025"}});
        EXPECT_EQ(fw::TelaResultadoDo(p)->Cabecalho("nClientDataSet"), c.cabecalho);
        EXPECT_TRUE(fw::TelaResultadoDo(p)->Cabecalho("outro").empty());
        const auto& grade = Grade(p, "nClientDataSet");
        const auto ultima = grade.Bandas().back().nome;
        for (const auto& coluna : grade.Colunas().Todas()) {
            const bool valor =
                coluna.campo == "VALORENTRADA" || coluna.campo == "VALORSAIDA" || coluna.campo == "SALDO";
            EXPECT_EQ(coluna.banda == ultima, valor) << coluna.campo;
            if (!valor) EXPECT_EQ(coluna.banda, "Titulo") << coluna.campo;
        }
        EXPECT_TRUE(grade.ReadOnly());
        fw::DestruirDM("TVornDPConsultaLCDPR", "Tela");
    }
}

// In the browser the heading stands above the book's rows.
TEST(TelasLCDPRWebTest, CabecalhoDaConsultaNaPagina) {
    fw::teste::ServidorWebTeste servidor;
    {
        auto con = servidor.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (78, 'Sítio Beta')");
        con->ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (78, 1, 'Sede')");
    }
    auto cliente = servidor.ClienteAdministrador();
    const auto job = cliente.RodarAteConcluir("TVornDPConsultaLCDPR", {{"pCodigoEmpresa", "78"},
                                                                       {"pCodigoEstab", "1"},
                                                                       {"pDataInicial", "01/01/2025"},
                                                                       {"pDataFinal", "31/12/2025"}});
    const auto pagina = cliente.Get("/api/jobs/" + job + "/results/nClientDataSet");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    ASSERT_TRUE(pagina.json.contains("bandas")) << pagina.corpo;
    const auto& bandas = pagina.json["bandas"];
    ASSERT_EQ(bandas.size(), 4u) << pagina.corpo;
    EXPECT_EQ(bandas[0], "Empresa: 78 - Sítio Beta   Filial: 1");
    EXPECT_EQ(bandas[1], "Livro Caixa do Produtor Rural");
    EXPECT_EQ(bandas[3], "Período: 01/01/2025 a 31/12/2025");
}

} // namespace
} // namespace vorn
