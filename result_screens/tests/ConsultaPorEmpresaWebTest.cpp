// The per-company consultations over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: each company's rows
// listed with the job and read, exported and downloaded by their own id, only for companies the user may see.
//
// Companies 1 and 2 of the demonstration installation (the accountant sees both) get the same small chart
// (1 assets, 2 liabilities, 3 revenue, 4 costs) and income-statement plan 901 (line 10 "Vendas" on account
// 31, line 20 "Custos" on account 41), with entries in January of the current year:
//   company 1: 10/31 1000, 41/10 150, 10/21 300;  company 2: 10/31 700, 41/10 90, 10/21 200.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

class ConsultaPorEmpresaWebTest : public ::testing::Test {
protected:
    ConsultaPorEmpresaWebTest() {
        auto con = servidor_.Banco().Conectar();
        for (const int empresa : {1, 2})
            PrepararEmpresa(*con, empresa);
        con->ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
            "(901, 'DRE Web', '9', 1)");
        for (const auto& [linha, classif, natureza, descr] :
             std::vector<std::tuple<int, const char*, int, const char*>>{{10, "1", -1, "Vendas"},
                                                                         {20, "2", 1, "Custos"}})
            con->ExecuteDirect(
                "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
                "TIPOCONTADRE, FORMULACONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, "
                "CALCULARCONTADRE, IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (901, "
                ":pLinha, 1, "
                ":pClassif, :pDescr, 1, '', :pNatureza, 2, 1, 1, 1, '0', '0')",
                {linha, classif, descr, natureza});
        EXPECT_EQ(contador_.Login("contador", servidor_.SenhaContador()).status, 200);
    }

    void PrepararEmpresa(fw::Conexao& con, int empresa) {
        con.ExecuteDirect("DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
        con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                          "NATURGRUPO4, TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4, CODIGODRE) VALUES "
                          "(:pEmpresa, 1, -1, -1, 1, 1, 2, 3, 3, 901)",
                          {empresa});
        for (const auto& [conta, classif, tipo, natureza, linha] :
             std::vector<std::tuple<int, const char*, int, int, int>>{{1, "1", 1, 1, 0},
                                                                      {10, "1.1", 2, 1, 0},
                                                                      {2, "2", 1, -1, 0},
                                                                      {21, "2.1", 2, -1, 0},
                                                                      {3, "3", 1, -1, 0},
                                                                      {31, "3.1", 2, -1, 10},
                                                                      {4, "4", 1, 1, 0},
                                                                      {41, "4.1", 2, 1, 20}})
            con.ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO, CODIGODRE, CONTADRE) VALUES (:pEmpresa, "
                ":pConta, :pClassif, :pTipo, :pDescr, 0, 'LN', :pNatureza, :pCodigoDRE, :pContaDRE)",
                {empresa, conta, classif, tipo, fmt::format("Conta {}", conta), natureza,
                 linha ? fw::Variant(901) : fw::Variant(), linha ? fw::Variant(linha) : fw::Variant()});
        const std::vector<std::tuple<int, int, int, const char*>> lancamentos =
            empresa == 1 ? std::vector<std::tuple<int, int, int, const char*>>{{1, 10, 31, "1000"},
                                                                               {2, 41, 10, "150"},
                                                                               {3, 10, 21, "300"}}
                         : std::vector<std::tuple<int, int, int, const char*>>{
                               {1, 10, 31, "700"}, {2, 41, 10, "90"}, {3, 10, 21, "200"}};
        for (const auto& [chave, deb, cred, valor] : lancamentos)
            con.ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (:pEmpresa, :pChave, 1, "
                ":pData, :pDeb, :pCred, :pValor, 'LN', 1)",
                {empresa, chave, fw::Data(fw::Data::Hoje().Ano(), 1, 15), deb, cred,
                 fw::Decimal::Parse(valor)});
    }

    std::string NomeEmpresa(int empresa) {
        auto con = servidor_.Banco().Conectar();
        return fw::TnDMSQLDataSet(*con)
            .PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa", {empresa})
            .AsString();
    }

    nlohmann::json Publicados(const std::string& job) {
        const auto r = contador_.Get("/api/jobs/" + job);
        EXPECT_EQ(r.status, 200) << r.corpo;
        return r.json.value("resultadosPublicados", nlohmann::json::array());
    }

    nlohmann::json Pagina(const std::string& job, const std::string& resultado, int offset, int limite) {
        const auto r = contador_.Get(
            fmt::format("/api/jobs/{}/results/{}?offset={}&limit={}", job, resultado, offset, limite));
        EXPECT_EQ(r.status, 200) << r.corpo;
        return r.json;
    }

    // The income statement of the year for the companies named, with the options given.
    std::string RodarDRE(const std::string& empresas, nlohmann::json opcoes = nlohmann::json::object()) {
        opcoes.update({{"pCodigoEmpresa", empresas},
                       {"pDataInicial", "01/01/" + ano_},
                       {"pDataFinal", "31/12/" + ano_}});
        return contador_.RodarAteConcluir("TVornDPConsultaDRE", opcoes);
    }

    ServidorWebTeste servidor_;
    ClienteWeb contador_{servidor_.Porta()};
    const std::string ano_ = std::to_string(fw::Data::Hoje().Ano());
};

// The value of the column named `campo` in the page's row whose `chave` column holds `valor`; "" when none.
std::string ValorPorEmpresaWeb(const nlohmann::json& pagina, const std::string& chave,
                               const std::string& valor, const std::string& campo) {
    std::size_t iChave = 0, iCampo = 0;
    for (std::size_t i = 0; i < pagina["campos"].size(); ++i) {
        if (pagina["campos"][i]["nome"] == chave) iChave = i;
        if (pagina["campos"][i]["nome"] == campo) iCampo = i;
    }
    for (const auto& linha : pagina["linhas"])
        if (linha[iChave] == valor)
            return linha[iCampo].is_string() ? linha[iCampo].get<std::string>() : linha[iCampo].dump();
    return {};
}

// The captions of a page's columns.
std::vector<std::string> CaptionsPorEmpresaWeb(const nlohmann::json& pagina) {
    std::vector<std::string> captions;
    for (const auto& c : pagina["campos"])
        captions.push_back(c.value("caption", std::string()));
    return captions;
}

// The caption of the page's visible column named `campo`; "" when it is not shown.
std::string CaptionColunaPorEmpresaWeb(const nlohmann::json& pagina, const std::string& campo) {
    for (const auto& c : pagina["campos"])
        if (c["nome"] == campo && c.value("visivel", true)) return c.value("caption", std::string());
    return {};
}

// Both companies listed with their captions, each paged on its own with the figures a run of that company
// alone gives; the documents and exports of each are its own; once the user loses a company, its result is
// neither listed nor served.
TEST_F(ConsultaPorEmpresaWebTest, CadaEmpresaListadaEPaginada) {
    const auto job = RodarDRE("1..2");
    const auto publicados = Publicados(job);
    ASSERT_EQ(publicados.size(), 2u) << publicados.dump();
    for (const int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        const auto& p = publicados[empresa - 1];
        const auto id = fmt::format("Cds{}", empresa);
        EXPECT_EQ(p["id"], id);
        EXPECT_EQ(p["caption"], fmt::format("Empresa {} - {}", empresa, NomeEmpresa(empresa)));
        ASSERT_GT(p["linhas"].get<int>(), 2);

        // The same rows as the declared result of a run of this company alone, page by page.
        const auto sozinha = RodarDRE(std::to_string(empresa));
        const auto total = p["linhas"].get<int>();
        for (const int offset : {0, 2, total - 1}) {
            const auto pagina = Pagina(job, id, offset, 2);
            EXPECT_EQ(pagina["total"], total);
            EXPECT_EQ(pagina["offset"], offset);
            EXPECT_EQ(pagina["linhas"], Pagina(sozinha, "nClientDataSet", offset, 2)["linhas"]);
        }
        // Its own figures: sales and costs of this company, whatever their sign on the statement.
        const auto pagina = Pagina(job, id, 0, 100);
        for (const auto& [descricao, valor] :
             empresa == 1 ? std::vector<std::pair<std::string, std::string>>{{"Vendas", "1000.00"},
                                                                             {"Custos", "150.00"}}
                          : std::vector<std::pair<std::string, std::string>>{{"Vendas", "700.00"},
                                                                             {"Custos", "90.00"}}) {
            auto texto = ValorPorEmpresaWeb(pagina, "DESCRCONTADRE", descricao, "SALDOATUAL");
            if (texto.starts_with('-')) texto.erase(0, 1);
            EXPECT_EQ(texto, valor) << descricao;
        }
        const auto captions = CaptionsPorEmpresaWeb(pagina);
        for (const auto& caption : {std::string("Conta"), std::string("Descrição"),
                                    fmt::format("Período de 01/01/{0} a 31/12/{0}", ano_)})
            EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end()) << caption;
        for (const auto& c : pagina["campos"])
            EXPECT_NE(c["caption"], c["nome"]);
        // The heading bands are this company's document's.
        const auto& bandas = pagina["documento"]["bandas"];
        ASSERT_TRUE(bandas.is_array()) << pagina.dump();
        EXPECT_NE(bandas[0].get<std::string>().find(NomeEmpresa(empresa)), std::string::npos) << bandas;

        const auto exportar = [&](const std::string& formato) {
            return contador_.Get(fmt::format("/api/jobs/{}/results/{}/export?formato={}&titulo=DRE%20{}", job,
                                             id, formato, id));
        };
        const auto csv = exportar("csv");
        ASSERT_EQ(csv.status, 200) << csv.corpo;
        EXPECT_NE(csv.corpo.find("Descrição"), std::string::npos);
        EXPECT_EQ(csv.corpo.find("DESCRCONTADRE"), std::string::npos);
        fw::teste::PastaTemporaria pasta;
        const auto pdf = exportar("pdf");
        ASSERT_EQ(pdf.status, 200) << pdf.corpo;
        const auto paginas = fw::teste::PaginasPDF(pasta.Criar("dre.pdf", pdf.corpo));
        ASSERT_FALSE(paginas.empty());
        EXPECT_NE(paginas[0].find(NomeEmpresa(empresa)), std::string::npos) << paginas[0];
        EXPECT_EQ(exportar("xlsx").status, 200);
    }
    EXPECT_EQ(contador_.Get("/api/jobs/" + job + "/results/Cds9").status, 404);

    {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect("DELETE FROM USUARIOEMPRESA WHERE CODIGOEMPRESA = 2 AND CODIGOUSUARIO = "
                           "(SELECT CODIGOUSUARIO FROM USUARIO WHERE NOMEUSUARIO = 'contador')");
    }
    const auto restantes = Publicados(job);
    ASSERT_EQ(restantes.size(), 1u) << restantes.dump();
    EXPECT_EQ(restantes[0]["id"], "Cds1");
    EXPECT_EQ(contador_.Get("/api/jobs/" + job + "/results/Cds1").status, 200);
    for (const auto* rota : {"", "/export?formato=csv", "/export?formato=xlsx", "/export?formato=pdf"})
        EXPECT_EQ(contador_.Get("/api/jobs/" + job + "/results/Cds2" + rota).status, 403) << rota;
    // The declared result's document keeps only the company still allowed.
    const auto pdf = contador_.Get("/api/jobs/" + job + "/results/nClientDataSet/export?formato=pdf");
    ASSERT_EQ(pdf.status, 200) << pdf.corpo;
    fw::teste::PastaTemporaria pasta;
    std::string texto;
    for (const auto& pagina : fw::teste::PaginasPDF(pasta.Criar("todas.pdf", pdf.corpo)))
        texto += pagina;
    EXPECT_NE(texto.find(NomeEmpresa(1)), std::string::npos);
    EXPECT_EQ(texto.find(NomeEmpresa(2)), std::string::npos) << texto;
}

// The two-column balance sheet's rows, which its declared one-column result cannot hold, and the trial
// balance's (no document: its grid's bands), reach the browser as published results.
TEST_F(ConsultaPorEmpresaWebTest, BalancoDuasColunasEBalanceteListados) {
    const auto balanco = contador_.RodarAteConcluir(
        "TVornDPConsultaBalancoPatrimonial",
        {{"pCodigoEmpresa", "1"}, {"pModelo", "1"}, {"pDataBase", "31/12/" + ano_}});
    EXPECT_EQ(Pagina(balanco, "nClientDataSet", 0, 10)["total"], 0);
    auto publicados = Publicados(balanco);
    ASSERT_EQ(publicados.size(), 1u) << publicados.dump();
    ASSERT_GT(publicados[0]["linhas"].get<int>(), 0);
    const auto pagina = Pagina(balanco, "Cds1", 0, 10);
    EXPECT_FALSE(pagina["linhas"].empty());
    EXPECT_TRUE(pagina["documento"]["bandas"].is_array()) << pagina.dump();

    const auto balancete = contador_.RodarAteConcluir(
        "TVornDPConsultaBalanceteMovimento",
        {{"pCodigoEmpresa", "1;2"}, {"pDataInicial", "01/01/" + ano_}, {"pDataFinal", "31/12/" + ano_}});
    publicados = Publicados(balancete);
    ASSERT_EQ(publicados.size(), 2u) << publicados.dump();
    for (const int empresa : {1, 2}) {
        const auto p = Pagina(balancete, fmt::format("Cds{}", empresa), 0, 5);
        EXPECT_FALSE(p.contains("documento"));
        ASSERT_TRUE(p["bandas"].is_array()) << p.dump();
        EXPECT_EQ(p["bandas"][0], fmt::format("{} - {}", empresa, NomeEmpresa(empresa)));
        // Cost centres were not asked for: no company's block shows their columns.
        for (const auto& campo : p["campos"])
            if (campo["caption"] == "Centro de Custo") {
                EXPECT_EQ(campo.value("visivel", true), false) << empresa;
            }
    }
}

// The columns the browser shows of each company's income statement, and of the declared result, are those of
// the options asked for, each under a caption: no blank one, no column name, no period without its dates.
TEST_F(ConsultaPorEmpresaWebTest, DRESoComColunasPedidasELegendas) {
    const auto anterior = std::to_string(std::stoi(ano_) - 1);
    struct Caso {
        const char* nome;
        nlohmann::json opcoes;
        std::set<std::string> mostradas;
    };
    const std::set<std::string> opcionais = {
        "TIPOCLASSIFDREAS",   "CODIGOCENTROCUSTO", "DESCRCENTROCUSTO", "NIVEL",
        "NIVELCONTASUPERIOR", "CLASSIFCONTAPAI",   "SALDOANTERIOR"};
    const auto nao = [] {
        return nlohmann::json{{"pGerarCentroCusto", "0"},
                              {"pGerarNiveisContas", "0"},
                              {"pGerarSomenteContasSinteticas", "0"},
                              {"pIncluirPeriodoAnterior", "0"}};
    };
    const auto com = [&](nlohmann::json opcoes) {
        auto todas = nao();
        todas.update(opcoes);
        return todas;
    };
    const Caso casos[] = {
        {"sem opções", nao(), {"TIPOCLASSIFDREAS"}},
        {"centros de custo",
         com({{"pGerarCentroCusto", "1"}}),
         {"TIPOCLASSIFDREAS", "CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"}},
        {"níveis e período comparativo",
         com({{"pGerarNiveisContas", "1"},
              {"pIncluirPeriodoAnterior", "1"},
              {"pDataInicialPeriodoAnterior", "01/01/" + anterior},
              {"pDataFinalPeriodoAnterior", "31/12/" + anterior}}),
         {"TIPOCLASSIFDREAS", "NIVEL", "NIVELCONTASUPERIOR", "CLASSIFCONTAPAI", "SALDOANTERIOR"}},
        {"somente sintéticas", com({{"pGerarSomenteContasSinteticas", "1"}}), {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto job = RodarDRE("1..2", caso.opcoes);
        for (const auto* resultado : {"nClientDataSet", "Cds1", "Cds2"}) {
            SCOPED_TRACE(resultado);
            const auto pagina = Pagina(job, resultado, 0, 1);
            std::set<std::string> mostradas;
            for (const auto& c : pagina["campos"]) {
                if (!c.value("visivel", true)) continue;
                const auto nome = c["nome"].get<std::string>();
                const auto caption = c.value("caption", std::string());
                EXPECT_NE(caption.find_first_not_of(' '), std::string::npos) << nome;
                EXPECT_NE(caption, nome);
                EXPECT_EQ(caption.find("Período de  a"), std::string::npos) << nome;
                if (opcionais.contains(nome)) mostradas.insert(nome);
            }
            EXPECT_EQ(mostradas, caso.mostradas);
            // What is shown always.
            for (const auto* campo : {"CONTADRE", "CLASSIFCONTADRE", "DESCRCONTADRE", "SALDOATUAL"})
                EXPECT_NE(CaptionColunaPorEmpresaWeb(pagina, campo), "") << campo;
            // The row's kind is read by its captions, in every company's block too.
            nlohmann::json tipos;
            for (const auto& c : pagina["campos"])
                if (c["nome"] == "TIPOCLASSIFDRE") tipos = c.value("opcoes", nlohmann::json::array());
            EXPECT_EQ(tipos, (nlohmann::json{{{"caption", "Linha da Demonstração"}, {"valor", "1"}},
                                             {{"caption", "Conta Contábil"}, {"valor", "2"}}}));
            if (caso.mostradas.contains("SALDOANTERIOR")) {
                EXPECT_EQ(CaptionColunaPorEmpresaWeb(pagina, "SALDOANTERIOR"),
                          fmt::format("Período de 01/01/{0} a 31/12/{0}", anterior));
            }
        }
    }
}

// The number of the page's row whose `campo` column reads `valor` (as text or number); -1 when none.
int LinhaPorEmpresaWeb(const nlohmann::json& pagina, const std::string& campo, const std::string& valor) {
    std::size_t coluna = 0;
    for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
        if (pagina["campos"][i]["nome"] == campo) coluna = i;
    for (std::size_t i = 0; i < pagina["linhas"].size(); ++i) {
        const auto& celula = pagina["linhas"][i][coluna];
        if ((celula.is_string() ? celula.get<std::string>() : celula.dump()) == valor)
            return static_cast<int>(i);
    }
    return -1;
}

// Each company's block takes the statement's row actions: "Consultar Razão" on an account row of company 2's
// block opens company 2's ledger, of company 1's block company 1's; a company the user lost is refused.
TEST_F(ConsultaPorEmpresaWebTest, AcaoDeLinhaNoBlocoDeCadaEmpresa) {
    const auto job = RodarDRE("1..2");
    const auto publicados = Publicados(job);
    ASSERT_EQ(publicados.size(), 2u) << publicados.dump();
    for (const int empresa : {2, 1}) {
        const auto id = fmt::format("Cds{}", empresa);
        const auto& publicado = publicados[empresa - 1];
        ASSERT_EQ(publicado["id"], id);
        EXPECT_EQ(publicado["acoesDe"], "nClientDataSet");
        const auto linha = LinhaPorEmpresaWeb(Pagina(job, id, 0, 100), "CONTADRE", "41");
        ASSERT_GE(linha, 0) << empresa;
        auto r = contador_.Post(fmt::format("/api/jobs/{}/actions/nActConsultarRazao", job),
                                {{"resultado", id}, {"linha", linha}});
        ASSERT_EQ(r.status, 200) << r.corpo;
        ASSERT_EQ(r.json["abrir"].size(), 1u) << r.corpo;
        r = contador_.Get("/api/openings/" + r.json["abrir"][0]["id"].get<std::string>());
        ASSERT_EQ(r.status, 200) << r.corpo;
        std::map<std::string, std::string> itens;
        for (const auto& item : r.json["itens"])
            itens[item["alias"].get<std::string>()] = item.value("valor", std::string());
        EXPECT_EQ(itens["pCodigoEmpresa"], std::to_string(empresa));
        EXPECT_EQ(itens["pContaCtb"], "41") << empresa;
    }
    // A row past the block's end is refused.
    EXPECT_EQ(contador_
                  .Post(fmt::format("/api/jobs/{}/actions/nActConsultarRazao", job),
                        {{"resultado", "Cds1"}, {"linha", 99}})
                  .status,
              400);
    {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect("DELETE FROM USUARIOEMPRESA WHERE CODIGOEMPRESA = 2 AND CODIGOUSUARIO = "
                           "(SELECT CODIGOUSUARIO FROM USUARIO WHERE NOMEUSUARIO = 'contador')");
    }
    EXPECT_EQ(contador_
                  .Post(fmt::format("/api/jobs/{}/actions/nActConsultarRazao", job),
                        {{"resultado", "Cds2"}, {"linha", 0}})
                  .status,
              403);
}

// The run's summary carries the screen: one tab per company in code order, each naming its rows and the
// action a double click runs; the ledger it opens carries its own screen, its rows without account styled as
// totals.
TEST_F(ConsultaPorEmpresaWebTest, TelaDasAbasNoResumoEORazaoAberto) {
    const auto job = RodarDRE("1..2");
    const auto r = contador_.Get("/api/jobs/" + job);
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto& tela = r.json["tela"];
    ASSERT_EQ(tela.value("tipo", ""), "abasEmpresa") << r.corpo;
    ASSERT_EQ(tela["abas"].size(), 2u);
    for (const int empresa : {1, 2}) {
        const auto& aba = tela["abas"][empresa - 1];
        EXPECT_EQ(aba["empresa"], empresa);
        EXPECT_EQ(aba["resultado"], fmt::format("Cds{}", empresa));
        EXPECT_EQ(aba["duploClique"], "nActConsultarRazao");
        EXPECT_TRUE(aba["caption"].get<std::string>().starts_with(fmt::format("Empresa {}", empresa)));
    }
    const auto linha = LinhaPorEmpresaWeb(Pagina(job, "Cds1", 0, 100), "CONTADRE", "41");
    ASSERT_GE(linha, 0);
    const auto saldoDRE = ValorPorEmpresaWeb(Pagina(job, "Cds1", 0, 100), "CONTADRE", "41", "SALDOATUAL");
    auto acao = contador_.Post(
        fmt::format("/api/jobs/{}/actions/{}", job, tela["abas"][0]["duploClique"].get<std::string>()),
        {{"resultado", "Cds1"}, {"linha", linha}});
    ASSERT_EQ(acao.status, 200) << acao.corpo;
    const auto razao = contador_.Get("/api/openings/" + acao.json["abrir"][0]["id"].get<std::string>());
    ASSERT_EQ(razao.status, 200) << razao.corpo;
    EXPECT_EQ(razao.json["tela"].value("tipo", ""), "grade") << razao.corpo;
    const auto& pagina = razao.json["resultados"][0]["pagina"];
    ASSERT_TRUE(pagina.contains("estilos")) << pagina.dump();
    // The ledger's movement of account 41 in the year is the statement's line; its total lines (no
    // account) are styled as totals and are no entries.
    std::size_t iDeb = 0, iCred = 0, iChave = 0;
    for (std::size_t i = 0; i < pagina["campos"].size(); ++i) {
        if (pagina["campos"][i]["nome"] == "VALORLCTODEB") iDeb = i;
        if (pagina["campos"][i]["nome"] == "VALORLCTOCRED") iCred = i;
        if (pagina["campos"][i]["nome"] == "CHAVELCTOCTB") iChave = i;
    }
    ASSERT_TRUE(iDeb > 0 && iCred > 0 && iChave > 0) << pagina["campos"].dump();
    fw::Decimal movimento;
    int totais = 0;
    for (std::size_t i = 0; i < pagina["linhas"].size(); ++i) {
        const auto& l = pagina["linhas"][i];
        if (pagina["estilos"][i] == "Total") {
            ++totais;
            EXPECT_TRUE(l[iChave].is_null()) << l.dump();
        }
        if (l[iChave].is_null()) continue;
        const auto valor = [&](std::size_t j) {
            return l[j].is_null() ? fw::Decimal() : fw::Decimal::Parse(l[j].get<std::string>());
        };
        movimento = movimento + valor(iDeb) - valor(iCred);
    }
    EXPECT_GT(totais, 0);
    EXPECT_EQ(fw::Decimal::Parse(saldoDRE).Abs(), movimento.Abs()) << saldoDRE;
}

} // namespace
} // namespace vorn
