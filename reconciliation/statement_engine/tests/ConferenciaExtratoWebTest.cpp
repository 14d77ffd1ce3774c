// The bank conference over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the run fills both grids and
// their cards, a line's mark saved on the statement grid and the entries' marks sent with "Conciliar" on the
// entry grid reconcile them, the selection's totals follow, and "Desconciliar" opens them again.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Company 1: bank account 9100 on ledger account 9101, a line of 150.00 on 5 March 2031 and entries of
// 100.00 and 50.00 of that day against revenue 9102.
class ConferenciaExtratoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        const auto exec = [&](std::string_view sql) { con->ExecuteDirect(sql); };
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES "
             "(1, 9101, '1.1.91', 2, 'Banco Conferência', 1), (1, 9102, '3.1.91', 2, 'Receita Conferência', "
             "1)");
        exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (9100, 1)");
        exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (9100, 9100, "
             "1)");
        exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES "
             "(9100, 1, 1, "
             "9101)");
        exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
        exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
             "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, "
             "GERARCOMPLDESCCLIENT) "
             "VALUES (1, '0', '0', '0', '1', '1', '1', 0, '0', '0')");
        exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "VALORLCTO, "
             "NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (1, 1, 9101, '2031-03-05', 1, 150, 1, 'TED "
             "RECEBIDA', '0')");
        exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
             "CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED, COMPLHIST) VALUES (1, 9201, 1, "
             "'2031-03-05', 'LN', 9101, 9102, 100, '0', '0', 'A'), (1, 9202, 1, '2031-03-05', 'LN', 9101, "
             "9102, 50, "
             "'0', '0', 'B')");
    }

    std::string Rodar() {
        return cliente_.RodarAteConcluir("TVornDPConferenciaExtratoBancaria",
                                         {{"pCodigoEmpresa", "1"},
                                          {"pCodigoContaBancaria", "9100"},
                                          {"pDataInicial", "01/03/2031"},
                                          {"pDataFinal", "31/03/2031"},
                                          {"pExibirLctoConciliado", "1"}});
    }

    static std::map<std::string, std::string> Cartoes(const nlohmann::json& pagina) {
        std::map<std::string, std::string> r;
        for (const auto& c : pagina["cartoes"])
            r[c["nome"].get<std::string>()] = c["valor"].get<std::string>();
        return r;
    }

    fw::teste::RespostaWebTeste Salvar(const std::string& job, const char* resultado, nlohmann::json corpo) {
        return cliente_.Post("/api/jobs/" + job + "/results/" + resultado + "/save", corpo);
    }

    std::string Estado() {
        auto con = servidor_.Banco().Conectar();
        const auto rs = con->ExecuteQuery(
            "select (select CONCILLCTOCTB from CONCBANCLCTO where CONTACTB = 9101), (select count(*) from "
            "CONCBANCLCTOBANC where CONTACTB = 9101), (select LCTOCONCILDEB from LCTOCTB where CHAVELCTOCTB "
            "= 9201), "
            "(select LCTOCONCILDEB from LCTOCTB where CHAVELCTOCTB = 9202)");
        std::string t;
        for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
            t += (c ? "|" : "") + rs->Valor(0, c).AsString();
        return t;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ConferenciaExtratoWebTest, MarcarConciliarEDesconciliar) {
    const auto job = Rodar();
    const auto extrato = cliente_.Get("/api/jobs/" + job + "/results/CdsExtrato?limit=1000");
    ASSERT_EQ(extrato.status, 200) << extrato.corpo;
    EXPECT_EQ(extrato.json["total"], 1);
    auto cartoes = Cartoes(extrato.json);
    EXPECT_EQ(cartoes["ExtratoDebito"], "150.00");
    EXPECT_EQ(cartoes["ExtratoSaldoFinal"], "150.00");
    EXPECT_EQ(cartoes["TotalLancamentoExtratoCard"], "0.00");

    // The line marked on its grid; then the two entries marked and reconciled from theirs.
    auto r = Salvar(job, "CdsExtrato", {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Cartoes(r.json["pagina"])["TotalLancamentoExtratoCard"], "150.00");
    r = Salvar(job, "CdsLctosContabeis",
               {{"linhas",
                 {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}},
                  {{"linha", 1}, {"valores", {{"SELECIONADO", 1}}}}}},
                {"acao", "actConciliar"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Estado(), "1|2|2|2");
    EXPECT_EQ(Cartoes(r.json["pagina"])["TotalDiferencaCard"], "0.00");

    // A reconciled line is not selected beside an open entry being matched: the user is told, the line stays
    // unmarked.
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED, COMPLHIST) VALUES (1, "
        "9203, 1, '2031-03-07', 'LN', 9101, 9102, 7, '0', '0', 'C')");
    const auto job2 = Rodar();
    r = Salvar(job2, "CdsLctosContabeis", {{"linhas", {{{"linha", 2}, {"valores", {{"SELECIONADO", 1}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    r = Salvar(job2, "CdsExtrato", {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["mensagens"], nlohmann::json::array({"Item conciliado e existente na seleção"}));
    EXPECT_EQ(Cartoes(r.json["pagina"])["TotalLancamentoExtratoCard"], "0.00");
    r = Salvar(job2, "CdsLctosContabeis", {{"linhas", {{{"linha", 2}, {"valores", {{"SELECIONADO", 0}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;

    // A reconciled line marked: its entries come marked with it, and "Desconciliar" opens all three.
    r = Salvar(job2, "CdsExtrato", {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto lctos = cliente_.Get("/api/jobs/" + job2 + "/results/CdsLctosContabeis?limit=1000");
    EXPECT_EQ(Cartoes(lctos.json)["TotalLancamentoContabilCard"], "150.00");
    r = Salvar(job2, "CdsExtrato", {{"linhas", nlohmann::json::array()}, {"acao", "actDesconciliar"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Estado(), "0|0|0|0");

    // Reconciling with nothing marked is refused in the conference's words, nothing written.
    r = Salvar(job2, "CdsExtrato", {{"linhas", nlohmann::json::array()}, {"acao", "actConciliar"}});
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["message"], "Nenhum lançamento de extrato selecionado!");
    EXPECT_EQ(Estado(), "0|0|0|0");
}

// The entry grid's own actions: it shows the dates of the marked lines, a typed counterpart is checked in the
// company's chart, replicated to the rows shown, dropped by "Cancelar" or saved, and a row opens its entry.
TEST_F(ConferenciaExtratoWebTest, AcoesDaGradeDeLctos) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
        "NATURSALDO) VALUES (1, 9103, '3.1.92', 2, 'Outra Receita', 1)");
    // The entry module posts within the company's fiscal year.
    con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2031-01-01', '2031-12-31')");
    con->ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED, COMPLHIST) VALUES (1, "
        "9203, 1, '2031-03-07', 'LN', 9101, 9102, 7, '0', '0', 'C')");
    // The entries are saved within the session's selected period.
    ASSERT_EQ(cliente_
                  .Put("/api/selection",
                       {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-12-31"}})
                  .status,
              200);
    const auto job = Rodar();
    const auto lctos = [&] {
        const auto r = cliente_.Get("/api/jobs/" + job + "/results/CdsLctosContabeis?limit=1000");
        // The rows come as arrays in the order of "campos".
        std::map<std::string, std::size_t> coluna;
        for (std::size_t i = 0; i < r.json["campos"].size(); ++i)
            coluna[r.json["campos"][i]["nome"].get<std::string>()] = i;
        std::vector<std::string> linhas;
        for (const auto& l : r.json["linhas"])
            linhas.push_back(l[coluna["CODIGO"]].dump() + "|" + l[coluna["HISTORICO"]].get<std::string>() +
                             "|" + l[coluna["CONTACTBCPART"]].dump());
        return linhas;
    };
    const auto gravados = [&] {
        const auto rs =
            con->ExecuteQuery("select CHAVELCTOCTB, COMPLHIST, CONTACTBCRED from LCTOCTB order by 1");
        std::string t;
        for (const auto& l : rs->Linhas())
            t += (t.empty() ? "" : ";") + l[0].AsString() + "|" + l[1].AsString() + "|" + l[2].AsString();
        return t;
    };
    const auto antes = gravados();
    const std::vector<std::string> todos{"9201|A|9102", "9202|B|9102", "9203|C|9102"};
    EXPECT_EQ(lctos(), todos);

    // The line of 5 March marked: the entries of that day alone; unmarked: all of them again.
    auto r = Salvar(job, "CdsExtrato", {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(lctos(), (std::vector<std::string>{"9201|A|9102", "9202|B|9102"}));
    r = Salvar(job, "CdsExtrato", {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 0}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(lctos(), todos);

    // An account the company's chart lacks is refused on its row, nothing taken.
    r = Salvar(job, "CdsLctosContabeis",
               {{"linhas", {{{"linha", 1}, {"valores", {{"CONTACTBCPART", 999}}}}}}});
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["message"], "A conta contrapartida 999 não existe no plano de contas!");
    EXPECT_EQ(lctos(), todos);

    // Replicated from the row typed, then dropped by "Cancelar".
    const auto replicar = [&] {
        return Salvar(
            job, "CdsLctosContabeis",
            {{"linhas", {{{"linha", 1}, {"valores", {{"CONTACTBCPART", 9103}, {"HISTORICO", "B2"}}}}}},
             {"acao", "nActDatasetReplicar"},
             {"linhaAtual", 1}});
    };
    r = replicar();
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(lctos(), (std::vector<std::string>{"9201|A|9103", "9202|B2|9103", "9203|C|9103"}));
    r = Salvar(job, "CdsLctosContabeis", {{"linhas", nlohmann::json::array()}, {"acao", "actCancelar"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(lctos(), todos);
    EXPECT_EQ(gravados(), antes);
    // Replicated again and saved: every entry's counterpart written through the entry module.
    ASSERT_EQ(replicar().status, 200);
    r = Salvar(job, "CdsLctosContabeis", {{"linhas", nlohmann::json::array()}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(gravados(), "9201|A|9103;9202|B2|9103;9203|C|9103");

    // A row opens its entry in the entry register, in a screen of its own.
    const auto acao = cliente_.Post("/api/jobs/" + job + "/actions/actEditarLcto",
                                    {{"resultado", "CdsLctosContabeis"}, {"linha", 2}});
    ASSERT_EQ(acao.status, 200) << acao.corpo;
    ASSERT_EQ(acao.json["abrir"].size(), 1U) << acao.corpo;
    EXPECT_EQ(acao.json["abrir"][0]["tipo"], "tela");
    const auto tela = cliente_.Get("/api/openings/" + acao.json["abrir"][0]["id"].get<std::string>());
    ASSERT_EQ(tela.status, 200) << tela.corpo;
    EXPECT_EQ(tela.json["registro"]["CHAVELCTOCTB"], 9203);
    EXPECT_EQ(tela.json["caption"], "Lançamento 9203");
}

TEST_F(ConferenciaExtratoWebTest, ContaDeOutraEmpresaRecusada) {
    const auto r = cliente_.Post("/api/processes/TVornDPConferenciaExtratoBancaria/run",
                                 {{"params",
                                   {{"pCodigoEmpresa", "2"},
                                    {"pCodigoContaBancaria", "9100"},
                                    {"pDataInicial", "01/03/2031"},
                                    {"pDataFinal", "31/03/2031"},
                                    {"pExibirLctoConciliado", "1"}}}});
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["param"], "pCodigoContaBancaria");
}

// Both grids show whether each row is reconciled, and the marks, as "Sim"/"Não"; a line refused is told on
// its own row, not on the last one the marks were read from.
TEST_F(ConferenciaExtratoWebTest, ColunaConciliadoERecusaNaLinhaMarcada) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect(
        "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "VALORLCTO, "
        "NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (1, 1, 9101, '2031-03-09', 1, 20, -1, 'TARIFA', '0')");
    const auto job = Rodar();
    for (const char* resultado : {"CdsExtrato", "CdsLctosContabeis"}) {
        SCOPED_TRACE(resultado);
        const auto r = cliente_.Get("/api/jobs/" + job + "/results/" + resultado + "?limit=1000");
        ASSERT_EQ(r.status, 200) << r.corpo;
        for (const char* nome : {"SELECIONADO", "CONCILIADO"}) {
            SCOPED_TRACE(nome);
            const auto campo = std::find_if(r.json["campos"].begin(), r.json["campos"].end(),
                                            [&](const auto& c) { return c["nome"] == nome; });
            ASSERT_NE(campo, r.json["campos"].end());
            EXPECT_NE(campo->value("visivel", true), false);
            ASSERT_TRUE(campo->contains("opcoes")) << campo->dump();
            std::vector<std::string> opcoes;
            for (const auto& o : (*campo)["opcoes"])
                opcoes.push_back(o["caption"].get<std::string>() + "=" + o["valor"].get<std::string>());
            EXPECT_EQ(opcoes, (std::vector<std::string>{"Sim=1", "Não=0"}));
        }
    }
    // The first line, open, marked and unreconciled: refused on row 0.
    auto r = Salvar(
        job, "CdsExtrato",
        {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}, {"acao", "actDesconciliar"}});
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["message"],
              "Selecione um lançamento do extrato que já esteja conciliado para poder desconciliar!");
    EXPECT_EQ(r.json["linha"], 0) << r.corpo;
    EXPECT_EQ(con->ExecuteQuery("select count(*) from CONCBANCLCTO where CONCILLCTOCTB <> '0'")
                  ->Valor(0, 0)
                  .AsInt64(),
              0);
}

// "Gerar Lançamentos" from the statement grid: the marked line gets its entry from the description relation,
// reconciled with it; nothing marked is refused in the conference's words.
TEST_F(ConferenciaExtratoWebTest, GerarLancamentosDaLinhaMarcada) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2031-01-01', '2031-12-31')");
    con->ExecuteDirect(
        "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
        "AVALIARDESCR, CONTACTBCPART) VALUES (1, 9101, 1, 'TED', 2, 9102)");
    ASSERT_EQ(cliente_
                  .Put("/api/selection",
                       {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-12-31"}})
                  .status,
              200);
    const auto job = Rodar();
    auto r =
        Salvar(job, "CdsExtrato", {{"linhas", nlohmann::json::array()}, {"acao", "actGerarLctoContabil"}});
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["message"], "Nenhum lançamento de extrato selecionado!");
    r = Salvar(
        job, "CdsExtrato",
        {{"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}, {"acao", "actGerarLctoContabil"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto rs = con->ExecuteQuery(
        "select L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, L.LCTOCONCILDEB, C.CONCILLCTOCTB from LCTOCTB "
        "L "
        "join CONCBANCLCTOBANC R on R.CODIGOEMPRESA = L.CODIGOEMPRESA and R.CHAVELCTOCTB = L.CHAVELCTOCTB "
        "join "
        "CONCBANCLCTO C on C.CODIGOEMPRESA = R.CODIGOEMPRESA and C.CONTACTB = R.CONTACTB and C.DATALCTOBANC "
        "= "
        "R.DATALCTOBANC and C.SEQLCTOBANC = R.SEQLCTOBANC and C.CHAVELCTOCTB = L.CHAVELCTOCTB");
    ASSERT_EQ(rs->RecordCount(), 1U);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 9101);
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 9102);
    EXPECT_EQ(fw::RoundValor(rs->Valor(0, 2).AsDecimal(), 2).Rescale(2).ToString(), "150.00");
    EXPECT_EQ(rs->Valor(0, 3).AsString(), "2");
    EXPECT_EQ(rs->Valor(0, 4).AsString(), "1");

    // A line of 0,00 marked gets no entry, and the user is told.
    con->ExecuteDirect("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                       "SEQLCTOBANC, VALORLCTO, "
                       "NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (1, 1, 9101, '2031-03-08', 1, 0, 1, "
                       "'TED ZERADA', '0')");
    const auto job2 = Rodar();
    r = Salvar(
        job2, "CdsExtrato",
        {{"linhas", {{{"linha", 1}, {"valores", {{"SELECIONADO", 1}}}}}}, {"acao", "actGerarLctoContabil"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_NE(r.corpo.find("Lançamentos bancários de valor 0,00 sem lançamento contábil gerado: 1"),
              std::string::npos)
        << r.corpo;
    EXPECT_EQ(con->ExecuteQuery("select count(*) from LCTOCTB where VALORLCTOCTB = 0")->Valor(0, 0).AsInt64(),
              0);
}

} // namespace
} // namespace vorn
