// The older bank screens' rules on their three roads: created by name in this test's session, `vorn run`,
// and the web (the process run as a job). Each rule gives the same outcome on every road: the pair written
// with its three records, or a refusal naming the panel item with nothing written. SQLite, or PostgreSQL
// with VORN_TEST_DB.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// Sends one table of cases through three ways of starting a process and holds each run to the same
// expected outcome, message and stored rows. The fixture keeps two databases: one shared by the
// in-process and command-line runs, the other behind the web server, both given their master data
// in the constructor. For each run the test deletes the line, entry and relation, inserts them
// afresh, lets Rodar pick the runner and reads the state back on the connection it seeded with.
// The runners return one common structure, so the checks differ by road only where the web answers
// differently.
const std::filesystem::path kBinConciliacaoAntiga =
    std::filesystem::read_symlink("/proc/self/exe").parent_path();

// Company 1, establishment 1: ledger account 9401 of a bank account and 9402 its counterpart, history 901
// compared by date; a line of 150.00 on 10/03/2031 and its entry. Inserted only where the database lacks
// them (the web's holds the demonstration).
void PrepararConciliacaoAntiga(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) SELECT 1, 'Alfa' WHERE NOT EXISTS (SELECT 1 FROM "
         "EMPRESA WHERE CODIGOEMPRESA = 1)");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) SELECT 1, 1, 'Matriz', 'A' "
         "WHERE NOT EXISTS (SELECT 1 FROM ESTAB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1)");
    // The two accounts, like the CONCBANCDEF row further down, go in without an existence check,
    // so this function is for one call per database, which the fixture's constructor makes.
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 9401, '9.9.41', 2, 'Banco Antigo', 1), (1, 9402, '9.9.42', 2, 'Tarifas Antigas', 1)");
    exec(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) SELECT 901, 'Tarifa antiga' WHERE NOT EXISTS "
        "(SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 901)");
    exec("INSERT INTO CONCBANCDEF (CODIGOHISTCTB, CAMPOEXTRATO) VALUES (901, '1')");
}

// Line and entry agree in value and date, and account 9401 is on the entry's debit side to suit a
// line of nature 1. Both start open with flag '0' and the line names no entry, so a successful run
// has exactly one pair to write.
void LinhaELctoConciliacaoAntiga(fw::Conexao& con) {
    con.ExecuteDirect(
        "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 9401, :d, 1, 1, "
        "150, 'TARIFA', '0', 3)",
        {fw::Data(2031, 3, 10)});
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
        "CODIGOHISTCTB) VALUES (1, 990001, 1, :d, 9401, 9402, 150, 0, '0', '0', 'LN', 901)",
        {fw::Data(2031, 3, 10)});
}

// Relation rows go first, so that none is left pointing at a deleted line or entry. The entry is
// removed by its key and the rest by account 9401, which leaves other data in the web's database
// alone.
void LimparConciliacaoAntiga(fw::Conexao& con) {
    con.ExecuteDirect("DELETE FROM CONCBANCLCTOBANC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 9401");
    con.ExecuteDirect("DELETE FROM CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CONTACTB = 9401");
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 990001");
}

// The line's flag and entry, the entry's debit flag and the relation rows.
std::string EstadoConciliacaoAntiga(fw::Conexao& con) {
    std::string t;
    // Each value is followed by "|" and each query by a space, with "-" for null. Rows have no
    // separator of their own, which is enough while the seed holds a single line and a single
    // entry.
    for (const char* sql :
         {"SELECT CONCILLCTOCTB, CHAVELCTOCTB FROM CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CONTACTB = 9401",
          "SELECT LCTOCONCILDEB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 990001",
          "SELECT COUNT(*) FROM CONCBANCLCTOBANC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 9401"}) {
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas())
            for (const auto& v : l)
                t += (v.IsNull() ? std::string("-") : v.AsString()) + "|";
        t += " ";
    }
    return t;
}

// The numeric values show up in the trace text of a failure: "via 0" is the in-process run, "via
// 1" the command line and "via 2" the web.
enum class ViaConciliacaoAntiga { Processo, LinhaDeComando, Web };

// What every runner gives back. The item stays empty on success and also when a failure could not
// be tied to a parameter; the messages are whatever text the road produces, be it control
// messages, console output or a JSON body.
struct SaidaConciliacaoAntiga {
    bool falhou = false;
    std::string item;
    std::string mensagens;
};

using ParametrosConciliacaoAntiga = std::map<std::string, std::string>;

class ConciliacaoAntigaViasTest : public ::testing::Test {
protected:
    ConciliacaoAntigaViasTest() {
        // Each connection is a temporary released at the end of its statement; the ones used for
        // seeding and checking are opened later by Banco.
        PrepararConciliacaoAntiga(*linha_.Banco().Conectar());
        PrepararConciliacaoAntiga(*servidor_.Banco().Conectar());
    }

    // Connects on first use and keeps the connection for the rest of the test. The in-process and
    // command-line roads get the same one because both work on the database of linha_.
    fw::Conexao& Banco(ViaConciliacaoAntiga via) {
        auto& con = via == ViaConciliacaoAntiga::Web ? conWeb_ : conLinha_;
        if (!con)
            con = via == ViaConciliacaoAntiga::Web ? servidor_.Banco().Conectar() : linha_.Banco().Conectar();
        return *con;
    }

    SaidaConciliacaoAntiga NestaSessao(const std::string& classe,
                                       const ParametrosConciliacaoAntiga& parametros, bool comPeriodo) {
        // Every call builds a fresh session on its own connection, so globals and selection from
        // an earlier case cannot reach this one. The scope object lives until the return and
        // covers creation, parameters and execution.
        fw::Sessao sessao{linha_.Banco().Conectar()};
        fw::EscopoSessao escopo{sessao};
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        // Without a period the two globals are simply not written, and a new session has nothing
        // left over to clear.
        if (comPeriodo) {
            sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "2031-03-01");
            sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "2031-03-31");
        }
        auto dono = fw::CriarDMNovo(classe);
        // The cast is outside the try block on purpose of meaning: a class that is not a
        // TnDMPowerParam throws here and fails the test, instead of passing for a refusal.
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        SaidaConciliacaoAntiga saida;
        try {
            // Assignment is inside the try block together with Executar, so a value refused as it
            // is set counts the same as one refused when the process runs.
            for (const auto& [alias, valor] : parametros)
                processo.Param(alias).SetValue(valor);
            processo.Executar();
        } catch (const fw::EnParam& e) {
            // This handler precedes the general one because it is the one that can tell the panel
            // item; the other leaves the item empty.
            saida = {true, e.Item(), e.what()};
        } catch (const std::exception& e) {
            saida = {true, {}, e.what()};
        }
        // Appended after any error text, so the expected wording can be looked for in one string
        // whether the run ended well or was refused.
        saida.mensagens += "\n" + processo.ControleMensagem().ParaTexto();
        return saida;
    }

    SaidaConciliacaoAntiga PelaLinhaDeComando(const std::string& classe,
                                              const ParametrosConciliacaoAntiga& parametros,
                                              bool comPeriodo) {
        // Company and period come before "run", then the class, then one pair of arguments for
        // each parameter, such as "-p" and "pContaCtb=9401".
        std::vector<std::string> run{"--empresa", "1"};
        if (comPeriodo) run.insert(run.end(), {"--periodo", "01/03/2031:31/03/2031"});
        run.insert(run.end(), {"run", classe});
        for (const auto& [alias, valor] : parametros)
            run.insert(run.end(), {"-p", alias + "=" + valor});
        const auto r = linha_.Vorn(run);
        // The exit code alone decides failure. Both output streams are joined for the message
        // check, while the item is searched in the error stream only; if several aliases matched,
        // the last in alphabetical order would stay.
        SaidaConciliacaoAntiga saida{r.codigo != 0, {}, r.saida + r.erros};
        // A refusal is written "item: text".
        for (const auto& [alias, valor] : parametros)
            if (r.erros.find(alias + ":") != std::string::npos) saida.item = alias;
        return saida;
    }

    SaidaConciliacaoAntiga PelaWeb(const std::string& classe, const ParametrosConciliacaoAntiga& parametros,
                                   bool comPeriodo) {
        // Both globals are sent on every call, as empty strings when there is no period, because
        // one client serves all the cases and would otherwise keep the dates of the previous one.
        const auto globais =
            cliente_.Put("/api/globals", {{"gDataLctoBanc_MAIORIGUALAtiva", comPeriodo ? "2031-03-01" : ""},
                                          {"gDataLctoBanc_MENORIGUALAtiva", comPeriodo ? "2031-03-31" : ""}});
        EXPECT_EQ(globais.status, 200) << globais.corpo;
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [alias, valor] : parametros)
            params[alias] = valor;
        const auto inicio = cliente_.Post("/api/processes/" + classe + "/run", {{"params", params}});
        // Any status but 202 means no job was started; the body's "param", when present, is the
        // refused item.
        if (inicio.status != 202) return {true, inicio.json.value("param", std::string()), inicio.corpo};
        const auto id = inicio.json.value("job", std::string());
        // Up to 1500 polls with 20 ms between them give the job about 30 seconds, plus the time of
        // the requests.
        for (int i = 0; i < 1500; ++i) {
            const auto resumo = cliente_.Get("/api/jobs/" + id);
            const auto estado = resumo.json.value("estado", std::string());
            if (estado == "concluido") return {false, {}, resumo.corpo};
            if (estado == "falhou" || estado == "cancelado") return {true, {}, resumo.corpo};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The failure is recorded without stopping the test, so a failed result is still returned
        // and the remaining cases run.
        ADD_FAILURE() << "the job did not end";
        return {true, {}, {}};
    }

    SaidaConciliacaoAntiga Rodar(ViaConciliacaoAntiga via, const std::string& classe,
                                 const ParametrosConciliacaoAntiga& parametros, bool comPeriodo) {
        switch (via) {
        case ViaConciliacaoAntiga::Processo:
            return NestaSessao(classe, parametros, comPeriodo);
        case ViaConciliacaoAntiga::LinhaDeComando:
            return PelaLinhaDeComando(classe, parametros, comPeriodo);
        case ViaConciliacaoAntiga::Web:
            return PelaWeb(classe, parametros, comPeriodo);
        }
        return {};
    }

    // The program is expected beside the test executable and the modules in the sibling directory
    // lib/modulos.
    fw::teste::LinhaComandoTeste linha_{kBinConciliacaoAntiga / "vorn",
                                        kBinConciliacaoAntiga.parent_path() / "lib" / "modulos", "npmVorn"};
    fw::teste::ServidorWebTeste servidor_;
    // Initialised from servidor_, so it has to stay declared after it.
    fw::teste::ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    // Declared last so that both connections are destroyed before the helpers whose databases they
    // use.
    std::unique_ptr<fw::Conexao> conLinha_;
    std::unique_ptr<fw::Conexao> conWeb_;
};

TEST_F(ConciliacaoAntigaViasTest, RegrasEmTodasAsVias) {
    const ParametrosConciliacaoAntiga automatico{
        {"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pContaCtb", "9401"}, {"pDetalharProcura", "1"}};
    // The manual process takes its period from its own two dates, which is why its cases run with
    // comPeriodo false. The value "2" of pConciliar asks for the automatic pass by date and value.
    const ParametrosConciliacaoAntiga manual{{"pCodigoEmpresa", "1"},      {"pDataInicial", "01/03/2031"},
                                             {"pDataFinal", "31/03/2031"}, {"pCodigoEstab", "1"},
                                             {"pContaCtb", "9401"},        {"pConcPartAberta", "0"},
                                             {"pConciliar", "2"}};
    // Takes the base set by value, so a case changes its own copy: com(manual, {{"pDataInicial",
    // "01/04/2031"}}) puts the start after the end of 31/03/2031 and leaves manual as it was.
    const auto com = [](ParametrosConciliacaoAntiga p, const ParametrosConciliacaoAntiga& mudancas) {
        for (const auto& [alias, valor] : mudancas)
            p[alias] = valor;
        return p;
    };
    // An empty mensagem is found at position 0 of any text, so such a case checks the item and the
    // state but no wording.
    struct Caso {
        std::string nome;
        std::string classe;
        ParametrosConciliacaoAntiga parametros;
        bool comPeriodo;
        std::string item; // empty: run
        std::string estado;
        std::string mensagem;
    };
    // Reads as line flag 1 naming entry 990001, debit flag 2 and one relation row.
    const std::string conciliado = "1|990001| 2| 1| ";
    const std::string aberto = "0|-| 0| 0| ";
    const std::vector<Caso> casos{
        {"automático concilia", "TVornDPConciliarBancAuto", automatico, true, "", conciliado,
         "Quantidade de lançamentos conciliados: 1"},
        {"automático sem período", "TVornDPConciliarBancAuto", automatico, false, "pCodigoEstab", aberto,
         "O filtro do Período Contábil não está definido"},
        {"automático conta inexistente", "TVornDPConciliarBancAuto", com(automatico, {{"pContaCtb", "9499"}}),
         true, "pContaCtb", aberto, "9499"},
        {"manual, passo data e valor", "TVornDPConcBancLctoManual", manual, false, "", conciliado,
         "Os lançamentos foram conciliados!"},
        {"manual, período invertido", "TVornDPConcBancLctoManual",
         com(manual, {{"pDataInicial", "01/04/2031"}}), false, "pDataFinal", aberto, "data final"},
        {"manual, filiais inválidas", "TVornDPConcBancLctoManual", com(manual, {{"pCodigoEstab", "1;x"}}),
         false, "pCodigoEstab", aberto, ""},
    };
    for (const auto& c : casos) {
        for (const auto via : {ViaConciliacaoAntiga::Processo, ViaConciliacaoAntiga::LinhaDeComando,
                               ViaConciliacaoAntiga::Web}) {
            SCOPED_TRACE(c.nome + " via " + std::to_string(static_cast<int>(via)));
            auto& con = Banco(via);
            LimparConciliacaoAntiga(con);
            // Reseeded before every run, because a successful one leaves the line and the entry
            // reconciled and the next road would find nothing to do.
            LinhaELctoConciliacaoAntiga(con);
            const auto saida = Rodar(via, c.classe, c.parametros, c.comPeriodo);
            // A web session always has a working period, which is its bank-line period too: without the
            // period screen's values the run keeps to it (this session's year), where the line is not.
            const bool periodoDaSessao = via == ViaConciliacaoAntiga::Web && !c.comPeriodo &&
                                         c.classe == "TVornDPConciliarBancAuto" && c.item == "pCodigoEstab";
            // In this one combination the web run is expected to end normally with nothing found,
            // so the item and message are replaced; the expected state stays the open one.
            const auto item = periodoDaSessao ? std::string() : c.item;
            const auto mensagem =
                periodoDaSessao ? std::string("Quantidade de lançamentos não conciliados: 0") : c.mensagem;
            // The item doubles as the expected outcome: empty means the run must succeed, a name
            // means it must be refused.
            EXPECT_EQ(saida.falhou, !item.empty()) << saida.mensagens;
            // A web job that fails reports it without the item; a refused web panel names it.
            if (!item.empty() && (via != ViaConciliacaoAntiga::Web || !saida.item.empty())) {
                EXPECT_EQ(saida.item, item) << saida.mensagens;
            }
            EXPECT_NE(saida.mensagens.find(mensagem), std::string::npos) << saida.mensagens;
            EXPECT_EQ(EstadoConciliacaoAntiga(con), c.estado);
            // Raw database error text must not reach the user on any road, not even in a refusal.
            EXPECT_EQ(saida.mensagens.find("SQL"), std::string::npos) << saida.mensagens;
        }
    }
}

} // namespace
} // namespace vorn
