// Opening balances typed into the two trees over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: only the
// nature and the value take typing, each tree's save writes what was typed and the trees come back as stored,
// an amount is taken as typed or refused (never rounded) and a refused save writes nothing and leaves no
// mark behind, and the search runs on the tree it is asked from and answers the row it found.

#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

constexpr const char* kPerguntaPesquisaWeb = "TVornDPConfigImplantacaoSaldos.Pesquisar";

// Company 1's fiscal year starts on 2031-01-01, so the balances are of 2030-12-31. Accounts of their own:
// assets 97 (synthetic, "1.97") over cash 9701 (500.00 D stored) and banks 9702; liabilities 98 ("2.97")
// over suppliers 9801.
class ConfigImplantacaoSaldosWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql : {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
                                "DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1",
                                "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                                "VALUES (1, '2031-01-01', '2031-12-31')"})
            con->ExecuteDirect(sql);
        for (const auto& [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{
                 {97, 1, "1.97", "Ativo Web"},
                 {9701, 2, "1.97.01", "Caixa Web"},
                 {9702, 2, "1.97.02", "Bancos Web"},
                 {98, 1, "2.97", "Passivo Web"},
                 {9801, 2, "2.97.01", "Fornecedores Web"}})
            fw::ExecutarSQLDireto(*con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :k, :d)",
                                  {Variant(conta), Variant(tipo), Variant(classif), Variant(descr)});
        con->ExecuteDirect(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
            "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, 1, 0, "
            "'LN', 9701, '2030-12-31', 1, 500.00, 2)");
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                      .status,
                  200);
        job_ = cliente_.RodarAteConcluir("TVornDPConfigImplantacaoSaldos", {{"pCodigoEmpresa", "1"},
                                                                            {"pCodigoEstab", "1"},
                                                                            {"pCodigoMoeda", "0"},
                                                                            {"pTipoLancamento", "LN"}});
    }

    nlohmann::json Pagina(const std::string& arvore) {
        const auto r = cliente_.Get("/api/jobs/" + job_ + "/results/" + arvore + "?limit=1000");
        EXPECT_EQ(r.status, 200) << r.corpo;
        return r.json;
    }

    RespostaWebTeste Salvar(const std::string& arvore, nlohmann::json corpo) {
        return cliente_.Post("/api/jobs/" + job_ + "/results/" + arvore + "/save", corpo);
    }

    static std::size_t Coluna(const nlohmann::json& pagina, const std::string& nome) {
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
            if (pagina["campos"][i]["nome"] == nome) return i;
        ADD_FAILURE() << "sem a coluna " << nome;
        return 0;
    }

    // The row of an account in a page.
    static int Linha(const nlohmann::json& pagina, int conta) {
        const auto c = Coluna(pagina, "CONTACTB");
        for (std::size_t i = 0; i < pagina["linhas"].size(); ++i)
            if (pagina["linhas"][i][c].dump() == std::to_string(conta)) return static_cast<int>(i);
        ADD_FAILURE() << "sem a conta " << conta;
        return -1;
    }

    // "nature;value" of an account as a page shows it.
    static std::string Saldo(const nlohmann::json& pagina, int conta) {
        const auto& linha = pagina["linhas"][Linha(pagina, conta)];
        const auto valor = linha[Coluna(pagina, "VALORSALDO")];
        return fmt::format("{};{}", linha[Coluna(pagina, "NATUREZASALDO")].dump(),
                           fw::Decimal::Parse(valor.is_string() ? valor.get<std::string>() : valor.dump())
                               .Rescale(2)
                               .ToString());
    }

    // "account;nature;value;user" of the stored rows.
    std::vector<std::string> Gravados() {
        auto con = servidor_.Banco().Conectar();
        const auto rs =
            fw::ExecutarSQL(*con, "SELECT CONTACTB, NATUREZASALDO, VALORSALDO, CODIGOUSUARIO FROM "
                                  "IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND DATASALDO = '2030-12-31' "
                                  "AND TIPOLANCAMENTO = 'LN' ORDER BY CONTACTB");
        std::vector<std::string> linhas;
        for (const auto& l : rs->Linhas())
            linhas.push_back(fmt::format("{};{};{};{}", l[0].AsString(), l[1].AsString(),
                                         fw::RoundValor(l[2].AsDecimal(), 2).ToString(),
                                         l[3].IsNull() ? "" : "user"));
        return linhas;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    std::string job_;
};

TEST_F(ConfigImplantacaoSaldosWebTest, OnlyNatureAndValueAreTypedAndEachTreeSaves) {
    for (const char* arvore : {"MTEhAtivo", "MTEhPassivo"}) {
        SCOPED_TRACE(arvore);
        const auto pagina = Pagina(arvore);
        const auto& edicao = pagina["edicao"];
        EXPECT_EQ(edicao["editaveis"], nlohmann::json::array({"NATUREZASALDO", "VALORSALDO"}));
        EXPECT_EQ(edicao["escalas"], (nlohmann::json{{"VALORSALDO", 2}}));
        // The nature is offered by its captions, the code kept.
        EXPECT_EQ(pagina["campos"][Coluna(pagina, "NATUREZASALDO")]["opcoes"],
                  (nlohmann::json{{{"caption", "Débito"}, {"valor", "1"}},
                                  {{"caption", "Crédito"}, {"valor", "-1"}}}));
        EXPECT_EQ(edicao["perguntaFechar"], "Salvar alterações no registro atual antes de fechar?");
        std::vector<std::string> acoes;
        for (const auto& a : edicao["acoes"])
            acoes.push_back(a["nome"].get<std::string>() + ":" + a["tipo"].get<std::string>() + ":" +
                            a["caption"].get<std::string>());
        EXPECT_EQ(acoes, (std::vector<std::string>{"actSalvarConfiguracoes:salvar:Salvar configurações",
                                                   "actPesquisar:grade:Pesquisar",
                                                   "actPesquisarNext:grade:Pesquisar próxima"}));
    }

    auto ativo = Pagina("MTEhAtivo");
    EXPECT_EQ(Saldo(ativo, 97), "1;500.00");
    // The Brazilian form and the canonical one are both read as typed.
    auto r =
        Salvar("MTEhAtivo", {{"linhas",
                              {{{"linha", Linha(ativo, 9701)}, {"valores", {{"VALORSALDO", "1.234,56"}}}},
                               {{"linha", Linha(ativo, 9702)}, {"valores", {{"VALORSALDO", "20.5"}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Gravados(), (std::vector<std::string>{"9701;1;1234.56;user", "9702;1;20.50;user"}));
    // The tree comes back as stored, its total with it.
    EXPECT_EQ(Saldo(r.json["pagina"], 97), "1;1255.06");
    EXPECT_EQ(Saldo(r.json["pagina"], 9701), "1;1234.56");

    const auto passivo = Pagina("MTEhPassivo");
    r = Salvar(
        "MTEhPassivo",
        {{"linhas",
          {{{"linha", Linha(passivo, 9801)}, {"valores", {{"VALORSALDO", 800}, {"NATUREZASALDO", -1}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Saldo(r.json["pagina"], 9801), "-1;800.00");
    // Cleared: the account's row goes.
    ativo = Pagina("MTEhAtivo");
    r = Salvar("MTEhAtivo",
               {{"linhas", {{{"linha", Linha(ativo, 9702)}, {"valores", {{"VALORSALDO", "0"}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Gravados(), (std::vector<std::string>{"9701;1;1234.56;user", "9801;-1;800.00;user"}));
}

TEST_F(ConfigImplantacaoSaldosWebTest, RefusedRowsWriteNothingAndLeaveNoMark) {
    struct Caso {
        const char* nome;
        int conta;
        const char* campo;
        nlohmann::json valor;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"three places", 9702, "VALORSALDO", "10,005",
         "Valor Saldo: Informe no máximo 2 casa(s) decimal(is)"},
        {"thousands without a comma", 9702, "VALORSALDO", "1.234", "Informe no máximo 2 casa(s) decimal(is)"},
        {"a number with three places", 9702, "VALORSALDO", 10.125, "Informe no máximo 2 casa(s) decimal(is)"},
        {"not a number", 9702, "VALORSALDO", "dez", "\"dez\" não é um valor válido para Valor Saldo"},
        {"synthetic total", 97, "VALORSALDO", "10", "Esta linha não pode ser alterada"},
        {"nature", 9702, "NATUREZASALDO", 5, "Informe a natureza 1 (Débito) ou -1 (Crédito)"},
        {"account", 9702, "CONTACTB", 9701, "não pode ser alterado nesta tela"},
    };
    const auto ativo = Pagina("MTEhAtivo");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A good row first: the refusal of the other takes it back too.
        const auto r =
            Salvar("MTEhAtivo", {{"linhas",
                                  {{{"linha", Linha(ativo, 9701)}, {"valores", {{"VALORSALDO", "700"}}}},
                                   {{"linha", Linha(ativo, c.conta)}, {"valores", {{c.campo, c.valor}}}}}}});
        ASSERT_EQ(r.status, 422) << r.corpo;
        EXPECT_NE(r.json["message"].get<std::string>().find(c.mensagem), std::string::npos) << r.corpo;
        EXPECT_EQ(r.json["linha"], Linha(ativo, c.conta));
        EXPECT_EQ(r.json["field"], c.campo);
        EXPECT_EQ(Gravados(), (std::vector<std::string>{"9701;1;500.00;"}));
        EXPECT_EQ(Saldo(Pagina("MTEhAtivo"), 9701), "1;500.00");
    }
    // Nothing was left marked: a save of the other row alone writes only it.
    const auto r = Salvar(
        "MTEhAtivo", {{"linhas", {{{"linha", Linha(ativo, 9702)}, {"valores", {{"VALORSALDO", "3"}}}}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Gravados(), (std::vector<std::string>{"9701;1;500.00;", "9702;1;3.00;user"}));
}

TEST_F(ConfigImplantacaoSaldosWebTest, SearchRunsOnTheTreeItIsAskedFromAndAnswersTheRow) {
    const auto passivo = Pagina("MTEhPassivo");
    // The text is asked first.
    auto r = Salvar("MTEhPassivo", {{"acao", "actPesquisar"}});
    ASSERT_EQ(r.status, 409) << r.corpo;
    EXPECT_EQ(r.json["question"]["id"], kPerguntaPesquisaWeb);
    EXPECT_EQ(r.json["question"]["tipo"], "texto");
    r = Salvar("MTEhPassivo",
               {{"acao", "actPesquisar"}, {"respostas", {{kPerguntaPesquisaWeb, "fornecedores"}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["linhaAtual"], Linha(passivo, 9801));
    // The next one goes on after the row the browser is on; nothing more: the first row and the message.
    r = Salvar("MTEhPassivo", {{"acao", "actPesquisarNext"}, {"linhaAtual", Linha(passivo, 9801)}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["linhaAtual"], 0);
    EXPECT_EQ(r.json["mensagens"], nlohmann::json::array({"Texto não encontrado!!"}));
    // Asked from the asset grid, the search runs on that tree.
    const auto ativo = Pagina("MTEhAtivo");
    r = Salvar("MTEhAtivo", {{"acao", "actPesquisar"}, {"respostas", {{kPerguntaPesquisaWeb, "web"}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["linhaAtual"], Linha(ativo, 97));
    r = Salvar("MTEhAtivo", {{"acao", "actPesquisarNext"}, {"linhaAtual", Linha(ativo, 97)}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["linhaAtual"], Linha(ativo, 9701));
}

} // namespace
} // namespace vorn
