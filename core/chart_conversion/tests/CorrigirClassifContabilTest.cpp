// The non-current group reclassification of a company chart and of a standard chart with its company charts.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/VornDPCorrigirClassifContabil_U.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

// 1 ATIVO, 1.1 circulante, 1.2 long-term with one account, 1.3 permanent with two sub-groups and a child
// each, 2 PASSIVO with 2.2 long-term.
const std::vector<std::tuple<int, int, const char*>> kPlanoCCT{
    {1, 1, "1"},        {11, 1, "1.1"},         {12, 1, "1.2"},     {121, 2, "1.2.01"},     {13, 1, "1.3"},
    {131, 1, "1.3.01"}, {1311, 2, "1.3.01.01"}, {132, 1, "1.3.02"}, {1321, 2, "1.3.02.01"}, {2, 1, "2"},
    {22, 1, "2.2"},     {221, 2, "2.2.01"},     {15, 1, "1.10"}};

// Runs the reclassification for one company or for a standard chart with its companies, and
// compares the resulting account and classification pairs. The tests seed a chart, often through
// Empresa, and then add the configuration row that ties the company to a standard chart or leaves
// it on its own. The company process finds its company in the global gCodigoEmpresaAtiva, which
// must be set first, while the standard process gets its chart as a parameter. Rodar replaces the
// previous instance, confirms and executes. Classif and the message text then show what moved,
// what was deleted and what was rolled back.
class CorrigirClassifContabilTest : public ::testing::Test {
protected:
    // Only the dialogs are set up here; each test inserts the charts it needs.
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // The offset changes the account codes and not the classifications: with 5000, account 12
    // becomes 5012 and is still "1.2". No CFGEMPRESACTB row is inserted, because the tests differ
    // on whether the company has one and which standard chart it names.
    void Empresa(int e, std::int64_t deslocamento = 0) {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
             {e, "Empresa " + std::to_string(e)});
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2) VALUES (:e, '9.9.9.99.99', "
             "'9.9.9.99.99')",
             {e});
        for (const auto& [c, t, k] : kPlanoCCT)
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES "
                 "(:e, :c, :t, :k, :d)",
                 {e, c + deslocamento, t, k, std::string("CONTA ") + k});
    }

    // One string per row, values parted by spaces and nulls as "-", so that expected results can
    // be written as plain text.
    Linhas Consulta(const std::string& sql) {
        auto rs = con.ExecuteQuery(sql);
        Linhas r;
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // Destroys the earlier instance first, so a test can call this repeatedly; a reference from an
    // earlier call must not be used after that. "Sim" is queued for every run, also for one that
    // is refused before it asks.
    fw::TnDMPowerParam& Rodar(const char* classe, std::vector<std::pair<std::string, std::string>> valores) {
        fw::DestruirDM(classe, "Teste");
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>(classe, nullptr, "Teste");
        p.AplicarTextos(valores);
        dialogos->Responder("CorrigirClassifContabilConfirma", 0);
        p.Executar();
        return p;
    }

    // Serves company charts and standard charts alike, through the table and key column given. The
    // order is by account code as a number, so 9 would come before 10, and expected lists must
    // follow it.
    Linhas Classif(const std::string& tabela, const std::string& chave, int valor) {
        return Consulta(fmt::format("SELECT CONTACTB, CLASSIFCONTA FROM {} WHERE {} = {} ORDER BY 1", tabela,
                                    chave, valor));
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    // Database, session, scope and connection build on one another in this order, so it must be
    // kept.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

const Linhas kEsperadoCCT{"1 1",          "2 2",      "11 1.1",       "12 1.2.2",      "13 1.2.3",
                          "15 1.10",      "22 2.2.2", "121 1.2.2.01", "131 1.2.4",     "132 1.2.5",
                          "221 2.2.2.01", "900 1.2",  "901 2.2",      "1311 1.2.4.01", "1321 1.2.5.01"};

// The company chart: long-term under 1.2.2, the permanent group at 1.2.3, its sub-groups renumbered from 4
// with their children, 1.10 untouched, the liability side likewise, the new accounts at their groups.
TEST_F(CorrigirClassifContabilTest, PlanoDaEmpresa) {
    Empresa(1);
    // Without a standard chart in this row, the whole chart is the company's own and may move.
    Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    // Groups are given as account codes parted by semicolons, and 13 is named both as a group to
    // move and as the permanent group. Codes 998 and 999 are not in the chart, so nothing is
    // deleted.
    auto& p = Rodar("TVornDPCorrigirClassifContabilEspec", {{"pCodigoContabilAtivoNReali", "900"},
                                                            {"pClassifGrupoAtivoNReali", "1.2"},
                                                            {"pGruposAtivo", "12;13"},
                                                            {"pCodigoContabilPassivoNReali", "901"},
                                                            {"pClassifGrupoPassivoNReali", "2.2"},
                                                            {"pGruposPassivo", "22"},
                                                            {"pCoigoContGrupoAtivoPerm", "13"},
                                                            {"pContasAtivoExcluir", "999"},
                                                            {"pContasPassivoExcluir", "998"}});
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(Classif("PLANOESPEC", "CODIGOEMPRESA", 1), kEsperadoCCT);
    // The two new accounts share description and type; only the nature of the balance tells the
    // asset one (1) from the liability one (-1).
    EXPECT_EQ(
        Consulta(
            "SELECT DESCRCONTA, TIPOCONTA, NATURSALDO FROM PLANOESPEC WHERE CONTACTB IN (900, 901) ORDER BY "
            "CONTACTB"),
        (Linhas{"NÃO CIRCULANTE 1 1", "NÃO CIRCULANTE 1 -1"}));
}

// Refusals before the confirmation; a company on a standard chart moves only its own accounts.
TEST_F(CorrigirClassifContabilTest, RecusasELimiteDoPadrao) {
    // The offset puts all the seeded codes above 5000, the last account of the standard chart
    // below, so they count as the company's own.
    Empresa(1, 5000);
    // Account 40 is within the standard's range and lies under the long-term group 1.2, so it
    // would move if only the classification decided.
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
         "40, 2, "
         "'1.2.02', 'DO PADRAO')");
    Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL) VALUES (3, 'Padrão', 5000)");
    Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 3)");
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    // These values are common to all runs of this test; each case adds its own to them.
    const auto base = std::vector<std::pair<std::string, std::string>>{{"pCoigoContGrupoAtivoPerm", "5013"},
                                                                       {"pContasAtivoExcluir", "999"},
                                                                       {"pContasPassivoExcluir", "998"}};
    struct Caso {
        std::vector<std::pair<std::string, std::string>> valores;
        const char* mensagem;
    };
    // Each case fills in one more value and so reaches the next check: first the two account
    // codes, then the classification of the asset group, then the groups to change.
    for (const auto& c : std::vector<Caso>{
             {{}, "As contas contábeis do ativo e do passivo não podem possuir o mesmo código!"},
             {{{"pCodigoContabilAtivoNReali", "900"}},
              "Classificação para grupo Ativo Não Circulante é obrigatório ao inserir a conta para Ativo"},
             {{{"pCodigoContabilAtivoNReali", "900"}, {"pClassifGrupoAtivoNReali", "1.2"}},
              "Grupos a alterar do Ativo é obrigatório ao inserir a conta para Ativo"}}) {
        auto v = base;
        v.insert(v.end(), c.valores.begin(), c.valores.end());
        // Stays empty when nothing is thrown, so a run that is wrongly accepted fails the
        // comparison below.
        std::string erro;
        try {
            Rodar("TVornDPCorrigirClassifContabilEspec", v);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        EXPECT_EQ(erro, c.mensagem);
    }
    auto v = base;
    v.insert(v.end(), {{"pCodigoContabilAtivoNReali", "900"},
                       {"pClassifGrupoAtivoNReali", "1.2"},
                       {"pGruposAtivo", "5012;5013"}});
    auto& p = Rodar("TVornDPCorrigirClassifContabilEspec", v);
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    const auto plano = Classif("PLANOESPEC", "CODIGOEMPRESA", 1);
    // Account 40 keeps 1.2.02 while its neighbour 5121 moves from 1.2.01 to 1.2.2.01.
    EXPECT_NE(std::find(plano.begin(), plano.end(), "40 1.2.02"), plano.end());
    EXPECT_NE(std::find(plano.begin(), plano.end(), "5121 1.2.2.01"), plano.end());
    EXPECT_NE(std::find(plano.begin(), plano.end(), "5015 1.10"), plano.end());
    EXPECT_NE(std::find(plano.begin(), plano.end(), "900 1.2"), plano.end());
}

// A chart in the old layout (mask 9.9.9.99.999) with the permanent group three levels deep: its descendants
// pass through a classification one level deeper than the mask and end within it. A side that cannot move
// (a long-term account that would not fit) leaves the whole chart as it was, new account included, and the
// run says it failed.
TEST_F(CorrigirClassifContabilTest, LayoutAntigoEUmaExecucaoQueFalhaNaoMudaNada) {
    const std::vector<std::tuple<int, int, const char*>> plano{
        {1, 1, "1"},       {11, 1, "1.1"},        {12, 1, "1.2"},        {121, 2, "1.2.01"},
        {13, 1, "1.3"},    {131, 1, "1.3.1"},     {1311, 1, "1.3.1.01"}, {13111, 2, "1.3.1.01.001"},
        {132, 1, "1.3.2"}, {1321, 2, "1.3.2.01"}, {133, 1, "1.3.3"},     {13311, 2, "1.3.3.01.001"},
        {60, 2, "1.9"}};
    struct Caso {
        const char* nome;
        std::vector<std::tuple<int, int, const char*>> extras;
        bool falha;
        Linhas esperado; // empty: the chart as it was
    };
    // In the failing case 1.2.01.01.001 would become 1.2.2.01.01.001, six levels, and no later
    // step shortens a long-term account. In the main case 60 is gone and 9001 is new.
    const std::vector<Caso> casos{
        {"caso principal",
         {},
         false,
         {"1 1", "11 1.1", "12 1.2.2", "13 1.2.3", "121 1.2.2.01", "131 1.2.4", "132 1.2.5", "133 1.2.6",
          "1311 1.2.4.01", "1321 1.2.5.01", "9001 1.2", "13111 1.2.4.01.001", "13311 1.2.6.01.001"}},
        {"longo prazo que não cabe", {{1211, 2, "1.2.01.01.001"}}, true, {}},
    };
    // Raised before use, so the cases run on companies 5 and 6 and the second does not meet the
    // rows of the first.
    int empresa = 4;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++empresa;
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Antiga')", {empresa});
        // Seeded by hand because Empresa writes another mask and another chart.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2) VALUES (:e, '9.9.9.99.999', "
             "'9.9.9.99.999')",
             {empresa});
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (:e)", {empresa});
        auto contas = plano;
        contas.insert(contas.end(), c.extras.begin(), c.extras.end());
        for (const auto& [conta, tipo, classif] : contas)
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (:e, :c, :t, :k, :d)",
                 {empresa, conta, tipo, classif, std::string("CONTA ") + classif});
        // Taken after the extra accounts are in, so on failure it is the exact state the chart
        // must return to, account 60 included.
        const auto antes = Classif("PLANOESPEC", "CODIGOEMPRESA", empresa);
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", std::to_string(empresa));
        auto& p = Rodar("TVornDPCorrigirClassifContabilEspec", {{"pCodigoContabilAtivoNReali", "9001"},
                                                                {"pClassifGrupoAtivoNReali", "1.2"},
                                                                {"pGruposAtivo", "12;13"},
                                                                {"pCoigoContGrupoAtivoPerm", "13"},
                                                                {"pContasAtivoExcluir", "60"},
                                                                {"pContasPassivoExcluir", "998"}});
        const auto texto = p.ControleMensagem().ParaTexto();
        EXPECT_EQ(p.ControleMensagem().TemErro(), c.falha) << texto;
        // The search is case-sensitive: "Processo não concluído" does not contain "Concluído" with
        // a capital, so this check and the next one cannot both match the same failure line.
        EXPECT_EQ(texto.find("Processo não concluído") != std::string::npos, c.falha) << texto;
        EXPECT_EQ(texto.find("Concluído") != std::string::npos, !c.falha) << texto;
        EXPECT_EQ(Classif("PLANOESPEC", "CODIGOEMPRESA", empresa), c.falha ? antes : c.esperado) << texto;
        // The log pads account codes to six digits, so 13111 appears as 013111, with the
        // classification it had before the run.
        if (!c.falha)
            EXPECT_NE(texto.find("Conta 013111  Classificação antiga: 1.3.1.01.001"), std::string::npos)
                << texto;
    }
}

// A shifted classification that another account already uses refuses that side: nothing of it moves.
TEST_F(CorrigirClassifContabilTest, ClassificacaoJaUsadaRecusada) {
    Empresa(1);
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
         "50, 2, '1.4.2.01', 'OCUPA')");
    Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    auto& p = Rodar("TVornDPCorrigirClassifContabilEspec", {{"pCodigoContabilAtivoNReali", "900"},
                                                            {"pClassifGrupoAtivoNReali", "1.4"},
                                                            {"pGruposAtivo", "12"},
                                                            {"pCoigoContGrupoAtivoPerm", "13"},
                                                            {"pContasAtivoExcluir", "999"},
                                                            {"pContasPassivoExcluir", "998"}});
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Alterações canceladas"), std::string::npos);
    // Account 12 stays at 1.2 as well, although its own target 1.4.2 was free: the side moves as a
    // whole or not at all.
    EXPECT_EQ(Consulta("SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CONTACTB IN (12, 121) ORDER BY CONTACTB"),
              (Linhas{"1.2", "1.2.01"}));
}

// The standard chart and its two companies: the standard first, then each company in its own transaction;
// the second company, whose shifted classification does not fit the mask, is rolled back alone and listed. A
// deletion takes the standard's accounts from the companies, never a company's own account, and is refused
// where a company has entries on the account.
TEST_F(CorrigirClassifContabilTest, PlanoPadraoEEmpresas) {
    Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL, MASCGRUPO1, MASCGRUPO2) VALUES "
         "(3, "
         "'Padrão', 5000, '9.9.9.99.99', '9.9.9.99.99')");
    for (const auto& [c, t, k] : kPlanoCCT)
        Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(3, :c, "
             ":t, :k, :d)",
             {c, t, k, std::string("CONTA ") + k});
    // Two groups for the deletion list: 16, which can be deleted, and 17, which an entry of
    // company 2 will hold back.
    Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (3, "
         "16, 1, "
         "'1.4', 'OUTRO'), (3, 17, 1, '1.5', 'MAIS UM')");
    // No offset here, so the companies' accounts have the same codes as the standard's and count
    // as copies of them.
    Empresa(1);
    Empresa(2);
    // Account 6001 is above the standard's last account, 5000, so it is the company's own,
    // although it lies under 16 by classification.
    for (int e : {1, 2}) {
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:e, 3)", {e});
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(:e, 16, "
             "1, '1.4', 'OUTRO'), (:e, 17, 1, '1.5', 'MAIS UM'), (:e, 6001, 2, '1.4.01', 'PROPRIA')",
             {e});
    }
    // Company 2 has a long-term level too deep for the standard's mask once shifted (a permanent one that
    // deep would be lifted again by the second pass and fit).
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (2, "
         "50, 2, "
         "'1.2.01.01.01', 'FUNDO')");
    // One entry in one company is enough to keep 17 in the standard chart and in company 1 too.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "TIPOLANCAMENTO, "
         "VALORLCTOCTB) VALUES (2, 1, 1, :d, 17, 'LN', 5)",
         {fw::Data{2024, 1, 2}});
    // The standard chart comes in as a parameter, so no active company is set for this run.
    auto& p = Rodar("TVornDPCorrigirClassifContabilPadrao", {{"pCodigoPlanoPadrao", "3"},
                                                             {"pCodigoContabilAtivoNReali", "900"},
                                                             {"pClassifGrupoAtivoNReali", "1.2"},
                                                             {"pGruposAtivo", "12;13"},
                                                             {"pCodigoContabilPassivoNReali", "901"},
                                                             {"pClassifGrupoPassivoNReali", "2.2"},
                                                             {"pGruposPassivo", "22"},
                                                             {"pCoigoContGrupoAtivoPerm", "13"},
                                                             {"pContasAtivoExcluir", "16;17"},
                                                             {"pContasPassivoExcluir", "999"}});
    const auto texto = p.ControleMensagem().ParaTexto();
    // Starts from the common result and adds 17, which could not be deleted; 16 is missing because
    // it was.
    auto padrao = kEsperadoCCT;
    padrao.push_back("17 1.5");
    // The added row is at the end, while Classif orders by account code. stoll reads the digits up
    // to the space, so "17 1.5" sorts as 17, between 15 and 22.
    std::sort(padrao.begin(), padrao.end(),
              [](const std::string& a, const std::string& b) { return std::stoll(a) < std::stoll(b); });
    EXPECT_EQ(Classif("PLANOPADRAO", "CODIGOPADRAO", 3), padrao) << texto;
    // Company 1: its sub-groups numbered after the standard's (6 and 7), its own account kept; 16 deleted.
    EXPECT_EQ(
        Consulta("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN (12, "
                 "131, 1311, 132, 16, 17, 6001) ORDER BY 1"),
        (Linhas{"12 1.2.2", "17 1.5", "131 1.2.6", "132 1.2.7", "1311 1.2.6.01", "6001 1.4.01"}))
        << texto;
    // Company 2 rolled back on the asset side; its liability side moved.
    EXPECT_EQ(
        Consulta("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB IN (12, "
                 "121, 221) ORDER BY 1"),
        (Linhas{"12 1.2", "121 1.2.01", "221 2.2.2.01"}));
    // This is account 50 of company 2: 1.2.01.01.01 with the extra level has six levels, and the
    // mask has five.
    EXPECT_NE(texto.find("Alterações canceladas: A classificação \"1.2.2.01.01.01\""), std::string::npos)
        << texto;
    EXPECT_NE(texto.find("Processo concluído com alterações canceladas"), std::string::npos) << texto;
    // The refusal names the account and the company whose entries hold it, both padded to six
    // digits.
    EXPECT_NE(texto.find("000017: Exclusão cancelada, existem lançamentos referenciados na Empresa 000002 - "
                         "Empresa 2"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("000016: Excluída com sucesso"), std::string::npos) << texto;
}

// A standard chart that no company uses: only the standard chart changes; a company without an accounting
// configuration keeps every item of its panel required.
TEST_F(CorrigirClassifContabilTest, PadraoSemEmpresasEEmpresaSemConfiguracao) {
    Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL, MASCGRUPO1, MASCGRUPO2) VALUES "
         "(4, "
         "'Sozinho', 5000, '9.9.9.99.99', '9.9.9.99.99')");
    for (const auto& [c, t, k] : kPlanoCCT)
        Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(4, :c, "
             ":t, :k, 'X')",
             {c, t, k});
    // Without a CFGEMPRESACTB row this company is tied to no standard chart, so the run on chart 4
    // must leave it alone.
    Empresa(1);
    auto& p = Rodar("TVornDPCorrigirClassifContabilPadrao", {{"pCodigoPlanoPadrao", "4"},
                                                             {"pCodigoContabilAtivoNReali", "900"},
                                                             {"pClassifGrupoAtivoNReali", "1.2"},
                                                             {"pGruposAtivo", "12;13"},
                                                             {"pCodigoContabilPassivoNReali", "901"},
                                                             {"pClassifGrupoPassivoNReali", "2.2"},
                                                             {"pGruposPassivo", "22"},
                                                             {"pCoigoContGrupoAtivoPerm", "13"},
                                                             {"pContasAtivoExcluir", "15"},
                                                             {"pContasPassivoExcluir", "998"}});
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    auto padrao = kEsperadoCCT;
    // Account 15 is on the deletion list, and with no company using the chart nothing holds it
    // back.
    padrao.erase(std::find(padrao.begin(), padrao.end(), "15 1.10"));
    EXPECT_EQ(Classif("PLANOPADRAO", "CODIGOPADRAO", 4), padrao);
    // Codes 12 and 15 exist in the company too, yet they neither move nor disappear.
    EXPECT_EQ(
        Consulta("SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN (12, 15) ORDER "
                 "BY CONTACTB"),
        (Linhas{"1.2", "1.10"}));
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    // Another instance name, so this object does not take the place of the "Teste" one. It is only
    // created, not run, as the check is on the state of its parameters.
    auto& espec =
        fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPCorrigirClassifContabilEspec", nullptr, "Config");
    // The sample covers both sides: an account code and the groups of the asset side, and the
    // classification of the liability side.
    for (const char* alias : {"pCodigoContabilAtivoNReali", "pGruposAtivo", "pClassifGrupoPassivoNReali"})
        EXPECT_TRUE(espec.Param(alias).Requerido()) << alias;
}

// Checks the level helpers without a database. Levels are the parts between the dots, counted from
// 1.
TEST(NiveisCCCTest, RemoverTrocarESubArvore) {
    using B = TVornDPCorrigirClassifContabil;
    // Drops the third part, "3", and closes the gap, which is how a sub-group's descendants lose
    // the level of the permanent group.
    EXPECT_EQ(B::RemoverNivel("1.2.3.01.001", 3), "1.2.01.001");
    // A classification with fewer levels than the one to remove comes back unchanged.
    EXPECT_EQ(B::RemoverNivel("1.2", 3), "1.2");
    // Replaces the third part and keeps the rest, so children follow the new number of their
    // sub-group.
    EXPECT_EQ(B::TrocarNivel("1.2.01.001", 3, "4"), "1.2.4.001");
    // A group belongs to its own subtree, so moving a subtree includes the group itself.
    EXPECT_TRUE(NaSubArvoreCCC("1.1", "1.1"));
    EXPECT_TRUE(NaSubArvoreCCC("1.1.01", "1.1"));
    // The test is by whole levels and not by leading text: "1.10" starts with "1.1" but is another
    // group, which is why account 15 stays put in the charts above.
    EXPECT_FALSE(NaSubArvoreCCC("1.10", "1.1"));
}

} // namespace
} // namespace vorn
