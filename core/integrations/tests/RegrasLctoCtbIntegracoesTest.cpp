// The entry rules against the integrations that write entries, each case on a fresh database (SQLite and,
// with VORN_TEST_DB, PostgreSQL): the small-business product's receiving (a new movement and a changed one
// received again) and the staging import of an outside accounting system (a new staging entry and a changed
// one imported again, and the managerial line of an entry imported before). A refusal names the movement or
// the staging row and the reason, and nothing of the run is written; an entry within every rule is written.

#include "core/integrations/FendoDPIntegracaoOlvarnCTB_U.h"
#include "core/integrations/TnGerenteLumo.h"

#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/base/Arquivos.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// The one movement (number 1) and staging entry (key 5001) of every case.
struct OrigemRegrasIntegracoes {
    // The account debited by both sources: MudarOrigens writes it to the product's movement and to
    // the staging entry. The three defaults equal what the constructor stores, so a rule with an
    // empty origin leaves the rows as they were.
    std::int64_t conta = 1101;
    // Reaches the staging entry only. The movement has no establishment column here; its
    // establishment comes from the company register row, which is why the unknown establishment
    // rule skips the receiving roads.
    int estab = 1;
    std::string valor = "100.00";
};

// Company 1 keeps its books in 2024 with document numbers; its chart has the title 11 over the cash 1101
// and the revenue 3101. The product's database is a second test database named in vorn.ini; the staging
// tables live in the company's database.
struct AmbienteRegrasIntegracoes {
    // The members are already built when this body runs, so both databases are connected. The body
    // then replaces what the prepared database holds for company 1 and writes one source row per
    // integration.
    AmbienteRegrasIntegracoes() {
        pastaAnterior = fw::PegarPastaDados();
        // The data folder is shared by the whole process, not held by this object, so the earlier
        // one is kept first and the destructor puts it back.
        fw::DefinirPastaDados(pasta.Caminho());
        pasta.Criar("vorn.ini", "[Lumo]\nBanco=" + lumoBanco.Url() + "\n");
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Integrador"};
        fw::teste::GarantirUsuarioTeste(con, 7);
        // Clears what company 1 may already have in these tables, so the inserts below do not meet
        // existing keys, and a period is closed only when a rule calls FecharAno.
        for (const char* tabela :
             {"CFGEMPRESACTB", "PLANOESPEC", "OPCAOIFRS", "OPCAOIFRSMODELO", "STATUSEXERCSOCIALCTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "NUMERODCTO, UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', '1')");
        con.ExecuteDirect("DELETE FROM CENTROCUSTO WHERE CODIGOEMPRESA = 1 AND CODIGOCENTROCUSTO = 10");
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 10, 2, '10', 'Loja')");
        // TIPOCONTA 1 marks the titles and 2 the accounts that take entries. Account 11 is type 1,
        // so a source row pointed at it is refused as synthetic, while 1101 and 3101 pass.
        for (const auto& [conta, tipo, classif] :
             std::vector<std::tuple<int, int, const char*>>{{1, 1, "1"},
                                                            {11, 1, "1.1"},
                                                            {1101, 2, "1.1.01"},
                                                            {3, 1, "3"},
                                                            {31, 1, "3.1"},
                                                            {3101, 2, "3.1.01"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')",
                                  {conta, tipo, classif});
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Caixa', 0)");
        fw::GarantirEsquema(*lumo, TnGerenteLumo::EsquemaLumo());
        // Maps the product's company 7 to company 1, establishment 1. The movement below carries
        // 7, while Receber asks for company 1 and establishment 1, so this row links the two.
        lumo->ExecuteDirect("INSERT INTO TBL_EMPRESAS (CD_EMPRESA, CD_EMPRESA_INTEGRACAO_CONTABIL, "
                            "CD_FILIAL_INTEGRACAO_CONTABIL) VALUES (7, 1, 1)");
        // The title 11 is registered in the product as well, so the synthetic account rule sends a
        // movement whose account exists on both sides and differs only in its type.
        for (const int conta : {11, 1101, 3101})
            lumo->ExecuteDirect("INSERT INTO TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA (CD_CONTA, DS_CONTA, "
                                "CD_MODALIDADE_CONTA) VALUES (:c, 'Conta', 0)",
                                {conta});
        // The date, 5 March 2024, is chosen for the rules: it falls within the March range of
        // Receber and the closed year of FecharAno, but before the April window of
        // LimitarUsuarioAbril. The staging rows use the same day.
        lumo->ExecuteDirect(
            "INSERT INTO TBL_FINANCEIRO_TRANSACAO_CAIXA (CD_CAIXA, CD_EMPRESA, DT_CAIXA, "
            "NR_TIPO_MOVIMENTO, CD_CONTA_CTB, CD_HISTORICO, DS_HISTORICO, VL_LANCAMENTO, "
            "CD_TRANSACAO, X_REGISTRO_EXCLUIDO) VALUES (1, 7, '2024-03-05', 1, 1101, 1, 'Mov', "
            "100, 1, 0)");
        fw::GarantirEsquema(con, TFendoDPIntegracaoOlvarnCTB::TabelasStaging());
        con.ExecuteDirect("INSERT INTO RES_CON_SPED_LANCAMENTOS (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
                          "DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) "
                          "VALUES (1, 5001, 1, '2024-03-05', 1101, 3101, 1, 'Migrado', 100)");
        // The managerial line of entry 5001, on cost centre 10 and for the entry's full 100. It is
        // imported by a run of its own, after the entry it belongs to has been written.
        con.ExecuteDirect(
            "INSERT INTO RES_CON_SPED_LANCTCENCUS (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, "
            "CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES (1, 5001, 1, 10, 1101, "
            "'2024-03-05', 100)");
    }
    ~AmbienteRegrasIntegracoes() { fw::DefinirPastaDados(pastaAnterior); }
    // A copy would restore the data folder a second time, and its reference to the connection
    // could not be carried over sensibly, since each environment owns its own session.
    AmbienteRegrasIntegracoes(const AmbienteRegrasIntegracoes&) = delete;
    AmbienteRegrasIntegracoes& operator=(const AmbienteRegrasIntegracoes&) = delete;

    // An IFRS adopter since 2024 that set the whole year to closed.
    void FecharAno() {
        con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
        con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                          "VALUES (1, '2024-01-01', '2024-12-31', 1)");
        // Two rows cover the calendar without a gap: 2024 with status 3, and 2025 onwards with
        // status 1 and no end date. The source rows of 5 March 2024 fall in the first.
        con.ExecuteDirect(
            "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
            "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-01-01', '2024-12-31', 3, 1, "
            "'2024-01-01 00:00:00'), (1, '2025-01-01', NULL, 1, 1, '2024-01-01 00:00:00')");
    }
    // Without the right that lifts it, the user is held to April.
    void LimitarUsuarioAbril() {
        // The window is stored with the company, whereas the rights below belong to the session in
        // memory. Both parts are needed for the user to be held to the window.
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-04-01', DATAFINALLCTOUSU = "
                          "'2024-04-30' WHERE CODIGOEMPRESA = 1");
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Revogar("DireitoLctoCtb");
    }

    // Updates both sources whichever integration the case runs; the one not run is simply never
    // read. The managerial staging line is left alone, so it keeps account 1101 and value 100.
    void MudarOrigens(const OrigemRegrasIntegracoes& o) {
        lumo->ExecuteDirect("UPDATE TBL_FINANCEIRO_TRANSACAO_CAIXA SET CD_CONTA_CTB = :c, VL_LANCAMENTO = :v "
                            "WHERE CD_CAIXA = 1",
                            {Variant(o.conta), Variant(fw::Decimal::Parse(o.valor))});
        con.ExecuteDirect("UPDATE RES_CON_SPED_LANCAMENTOS SET CONTACTBDEB = :c, CODIGOESTAB = :e, "
                          "VALORLCTOCTB = :v WHERE CHAVELCTOCTB = 5001",
                          {Variant(o.conta), Variant(o.estab), Variant(fw::Decimal::Parse(o.valor))});
    }

    // The process's messages; "" when nothing went wrong.
    std::string Rodar(const char* classe, const std::vector<std::pair<std::string, std::string>>& textos) {
        // A new module for each run keeps the messages of an earlier run out of this one. The cast
        // is outside the try block, so a class of the wrong kind fails the test instead of passing
        // for a refusal.
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::string erro;
        // A refusal may arrive as an exception or as an error in the message tree. Both are
        // gathered, so the cases need not know which way a process reports.
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        const auto& tree = p.GetMsgTreeLista();
        // Plain information is dropped when there was neither an exception nor an error. Otherwise
        // the whole tree is returned, not just its errors, which lets the test look for success
        // messages that a refused run must not contain.
        return erro.empty() && !tree.TemErro() ? std::string() : erro + "\n" + tree.ParaTexto();
    }
    std::string Receber() {
        return Rodar("TVornDPLumoReceberLctoCtb", {{"pCodigoEmpresa", "1"},
                                                   {"pCodigoEstab", "1"},
                                                   {"pDataInicial", "01/03/2024"},
                                                   {"pDataFinal", "31/03/2024"},
                                                   {"pConsiderarModalidade", "0"}});
    }
    // The test uses type "3" to import entries and "6" to import managerial lines. The range
    // covers the whole of 2024, so the date of the staging rows never leaves them out.
    std::string Importar(const std::string& tipo) {
        return Rodar("TFendoDPIntegracaoOlvarnCTB", {{"pVersaoPlano", "1"},
                                                     {"pDataInicial", "01/01/2024"},
                                                     {"pDataFinal", "31/12/2024"},
                                                     {"pTipo", tipo},
                                                     {"pCriarTemp", "0"}});
    }

    // Every stored value of the company's entries, to tell that a refusal wrote nothing.
    std::string Estado() {
        // The fixed order makes two snapshots comparable as text. A null is written as "-", so it
        // stays distinct from an empty value.
        const auto rs = con.ExecuteQuery("SELECT CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                                         "CONTACTBCRED, VALORLCTOCTB, CHAVEORIGEM "
                                         "FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        std::string texto;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                texto += (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString()) + " ";
            texto += "\n";
        }
        // Managerial lines have to be part of the snapshot: a type "6" run adds no row to LCTOCTB,
        // so its effect on an accepted case is visible here.
        const auto ger =
            con.ExecuteQuery("SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER "
                             "FROM LCTOGER WHERE CODIGOEMPRESA = 1 ORDER BY 1, 2, 3");
        for (std::size_t i = 0; i < ger->RecordCount(); ++i)
            texto += fmt::format("gerencial {} {} {} {}\n", ger->Valor(i, 0).AsString(),
                                 ger->Valor(i, 1).AsString(), ger->Valor(i, 2).AsString(),
                                 ger->Valor(i, 3).AsString());
        return texto;
    }
    std::int64_t Quantidade() {
        return con.ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64();
    }

    // The libraries are found relative to the running executable: for /x/bin/test the folder is
    // /x/lib/modulos. Being declared first, this member is destroyed last, so the module code
    // stays loaded while the sessions and connections are torn down.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    // The order of the members from here on matters: the session connects to this database, the
    // scope makes that session the current one, and con refers into it. Destruction runs in
    // reverse, so each goes before what it depends on.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Starts without the suite's schema; the constructor creates the product's tables in it. It is
    // declared before its connection so that the connection closes first.
    fw::teste::BancoTeste lumoBanco;
    std::unique_ptr<fw::Conexao> lumo = lumoBanco.Conectar();
    fw::teste::PastaTemporaria pasta;
    std::filesystem::path pastaAnterior;
};

enum class CaminhoIntegracao { LumoNovo, LumoAlterado, OlvarnNovo, OlvarnAlterado, OlvarnGerencial };

struct CaminhoRegrasIntegracoes {
    CaminhoIntegracao caminho;
    const char* nome;
    // How a refusal names the row (and, for a stored entry, the writer names the entry).
    const char* linha;
};

// The stored entry is called "Lançamento 1" because each case starts on a fresh database and the
// first run writes the company's first entry. Text added by preparation that created entries would
// shift this number.
const CaminhoRegrasIntegracoes kCaminhosRegrasIntegracoes[] = {
    {CaminhoIntegracao::LumoNovo, "Lumo receiving, new movement", "Movimento 1"},
    {CaminhoIntegracao::LumoAlterado, "Lumo receiving, movement changed since",
     "Movimento 1: Lançamento 1 da empresa 1"},
    {CaminhoIntegracao::OlvarnNovo, "staging import, new entry", "Lançamento de origem 5001 da empresa 1"},
    {CaminhoIntegracao::OlvarnAlterado, "staging import, entry changed since",
     "Lançamento de origem 5001 da empresa 1: Lançamento 1 da empresa 1"},
    {CaminhoIntegracao::OlvarnGerencial, "staging import, managerial line of an entry imported before",
     "Lançamento gerencial de origem 5001 da empresa 1, centro de custo 10: Lançamento 1 da empresa 1"},
};

struct RegraIntegracoes {
    const char* nome;
    // Runs after any first import and after the sources are changed, right before the run under
    // test, so it can act on the entry already stored, as the reconciliation rule does.
    std::function<void(AmbienteRegrasIntegracoes&)> preparar;
    // The value given here is replaced by 150.00 on the roads that receive a changed row; account
    // and establishment are used as they stand.
    OrigemRegrasIntegracoes origem;
    // Empty: every road takes the entry.
    std::string texto;
    // The refusal names the company, not a row: the run stops before any row.
    bool antesDasLinhas = false;
    // The writer's words for a stored entry, when they differ.
    std::string textoGravado = {};
    // Roads the rule does not reach, and why.
    std::vector<std::pair<CaminhoIntegracao, const char*>> naoSeAplica = {};
};

bool EhLumoRegrasIntegracoes(CaminhoIntegracao c) {
    return c == CaminhoIntegracao::LumoNovo || c == CaminhoIntegracao::LumoAlterado;
}

// Crosses each rule with each road and skips only the pairs listed in naoSeAplica. An accepted
// case must change the stored state, a refused one must leave it identical and name its cause.
TEST(RegrasLctoCtbIntegracoesTest, CadaRegraEmCadaIntegracao) {
    const auto nada = [](AmbienteRegrasIntegracoes&) {};
    const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
    const char* novo = "a new entry has no reconciliation";
    const char* linhaGerencial = "a managerial line carries no reconciliation of its own";
    const char* estabDoCadastro = "the establishments received are those of the suite's register";
    // Fields follow the order of RegraIntegracoes. Where textoGravado is empty, new and stored
    // entries share one text. With account 11, a new entry expects the sentence alone, while a
    // changed one expects it followed by "(conta 11)".
    const RegraIntegracoes regras[] = {
        {"within every rule", nada, {}},
        {"a period set to closed", [](AmbienteRegrasIntegracoes& a) { a.FecharAno(); }, {}, fechado},
        {"a synthetic account",
         nada,
         {.conta = 11},
         "A conta a débito é sintética: informe uma conta analítica!",
         false,
         "A conta a débito é sintética: informe uma conta analítica! (conta 11)",
         {{CaminhoIntegracao::OlvarnGerencial,
           "the managerial register asks only that the line's account exists"}}},
        {"an establishment that does not exist",
         nada,
         {.estab = 99},
         "Filial não cadastrada.",
         false,
         "A filial 99 não existe na empresa 1.",
         {{CaminhoIntegracao::LumoNovo, estabDoCadastro},
          {CaminhoIntegracao::LumoAlterado, estabDoCadastro},
          {CaminhoIntegracao::OlvarnGerencial, "a managerial line has no establishment"}}},
        {"a company the user may not see",
         [](AmbienteRegrasIntegracoes& a) { a.sessao.GetUsuario().empresas = {{2}}; },
         {},
         "Sem acesso à empresa 1",
         true},
        {"a reconciled entry",
         [](AmbienteRegrasIntegracoes& a) { a.con.ExecuteDirect("UPDATE LCTOCTB SET LCTOCONCILDEB = '1'"); },
         {},
         std::string(VornSLctoConciliadoNaoAltera),
         false,
         "",
         {{CaminhoIntegracao::LumoNovo, novo},
          {CaminhoIntegracao::OlvarnNovo, novo},
          {CaminhoIntegracao::OlvarnGerencial, linhaGerencial}}},
        {"outside a limited user's window",
         [](AmbienteRegrasIntegracoes& a) { a.LimitarUsuarioAbril(); },
         {},
         fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu), "01/04/2024", "30/04/2024")},
    };
    for (const auto& regra : regras) {
        for (const auto& caminho : kCaminhosRegrasIntegracoes) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", regra.nome, caminho.nome, fw::teste::NomeBancoTeste()));
            // The reasons in the list are there for the reader and are not printed. A skipped pair
            // never builds an environment.
            const auto fora = std::find_if(regra.naoSeAplica.begin(), regra.naoSeAplica.end(),
                                           [&](const auto& n) { return n.first == caminho.caminho; });
            if (fora != regra.naoSeAplica.end()) continue;
            // Built inside the loop, so each pair gets its own databases and the data folder is
            // restored before the next pair begins.
            AmbienteRegrasIntegracoes a;
            const bool lumo = EhLumoRegrasIntegracoes(caminho.caminho);
            const bool gerencial = caminho.caminho == CaminhoIntegracao::OlvarnGerencial;
            const auto rodar = [&] { return lumo ? a.Receber() : a.Importar(gerencial ? "6" : "3"); };
            // Roads on an entry written before.
            const bool alterado = caminho.caminho == CaminhoIntegracao::LumoAlterado ||
                                  caminho.caminho == CaminhoIntegracao::OlvarnAlterado || gerencial;
            // A changed row was taken once before, within every rule; then it changes its value too.
            auto origem = regra.origem;
            // The managerial road counts as changed because its line needs a stored entry to
            // attach to. The sources still hold the constructor's values here, so this first run
            // is expected to succeed.
            if (alterado) {
                // On a session of its own, so that what the rule sets afterwards is not hidden by what this
                // run kept of the company's configuration.
                fw::Sessao anterior{a.banco.Conectar()};
                // The processes work on the current session, so this scope redirects the first run
                // to the separate one. When the block ends, the environment's own session is
                // current again, before the rule is prepared.
                const fw::EscopoSessao escopoAnterior{anterior};
                // The managerial road also starts with type "3": it writes the entry and leaves
                // the line for the run under test. A failure here ends the whole test, since
                // nothing after it would mean anything.
                ASSERT_EQ(lumo ? a.Receber() : a.Importar("3"), "");
                // The stored entry has 100.00 and the source now says 150.00, so there is a real
                // change to accept or refuse. The managerial line is not altered, as it is being
                // imported for the first time.
                if (!gerencial) origem.valor = "150.00";
            }
            a.MudarOrigens(origem);
            regra.preparar(a);
            // Taken after the preparation, so that only the run under test can account for a
            // difference.
            const auto antes = a.Estado();
            const auto quantos = a.Quantidade();
            const auto obtido = rodar();
            if (regra.texto.empty()) {
                EXPECT_EQ(obtido, "");
                // A new entry adds one row. A changed one is rewritten in place and a managerial
                // line goes to another table, so their count stays equal and the state comparison
                // below is what proves the write.
                EXPECT_EQ(a.Quantidade(), alterado ? quantos : quantos + 1);
                EXPECT_NE(a.Estado(), antes);
            } else {
                std::string texto = regra.texto;
                // A stored entry's refusal is the writer's, a new one's the entry module's.
                if (alterado && !regra.textoGravado.empty()) texto = regra.textoGravado;
                // For establishment 99 on a changed staging entry this gives "Lançamento de origem
                // 5001 da empresa 1: Lançamento 1 da empresa 1: A filial 99 não existe na empresa
                // 1." A refusal before any row has no such prefix.
                const auto esperado =
                    regra.antesDasLinhas ? texto : std::string(caminho.linha) + ": " + texto;
                // Searched for rather than compared whole, because the result also carries the
                // other messages of the run.
                EXPECT_NE(obtido.find(esperado), std::string::npos) << esperado << "\n" << obtido;
                EXPECT_EQ(a.Estado(), antes);
                // A run that wrote nothing claims nothing.
                EXPECT_EQ(obtido.find("Foram recebidos"), std::string::npos) << obtido;
                EXPECT_EQ(obtido.find("Concluído"), std::string::npos) << obtido;
            }
        }
    }
}

} // namespace
} // namespace vorn
