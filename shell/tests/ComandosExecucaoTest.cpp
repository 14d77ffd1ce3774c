// `vorn run` and `vorn screen` as the program parses and runs them, in this process so that the process
// registered here can be run by name, against a fresh database of the test.

#include "shell/ComandosExecucao.h"
#include "shell/ComandoDb.h"
#include "shell/ExecutarProjeto.h"
#include "shell/tests/ExecutarPrograma.h"

#include "framework/base/Codificacao.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace vorn {
namespace {

// The defaults decide what a plain run does: without -p pQuantidade the process writes two rows,
// and with pPerguntar left at 0 it asks nothing. The captions matter too, since a value that
// cannot be converted is reported under the caption, as in Quantidade: "abc". The order of the
// fields in cdsResultado is the column order the CSV and table tests expect.
const fw::DeclaracaoProcesso kDeclTeste{
    .caption = "Teste da linha de comando",
    .itens =
        {{.alias = "pQuantidade",
          .caption = "Quantidade",
          .tipo = fw::TipoItemParam::Inteiro,
          .padrao = "2",
          .requerido = true},
         {.alias = "pDescricao", .caption = "Descrição", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pPerguntar", .caption = "Perguntar", .tipo = fw::TipoItemParam::Inteiro, .padrao = "0"}},
    .resultados = {{.nome = "cdsResultado",
                    .campos = {{.nome = "ITEM", .tipo = fw::TipoCampo::Integer},
                               {.nome = "DESCRICAO", .tipo = fw::TipoCampo::String, .tamanho = 60}}}},
};

// Writes one row per item and tells in its messages what it saw of the session; may ask two questions, and
// reports an error for a quantity of 99.
class TVornDPTesteLinhaComando : public fw::TnDMPowerParam {
public:
    explicit TVornDPTesteLinhaComando(fw::Sessao& s) : TnDMPowerParam(s, kDeclTeste) {}

protected:
    // The base validation runs first and the process's own rule after it. Raising EnParam with the
    // alias is what lets the command line print "pQuantidade: A quantidade deve ser maior que
    // zero" and leave with code 2. The smallest quantity accepted is 1.
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        if (Param("pQuantidade").GetAsInteger() <= 0)
            throw fw::EnParam("pQuantidade", "A quantidade deve ser maior que zero");
    }

    // The tests cannot look inside a run, so whatever they check has to leave through a message,
    // the progress text or the result rows. Changing the wording here breaks the texts searched
    // for below.
    void ExecutarProcesso() override {
        auto& sessao = GetSessao();
        const auto& selecao = sessao.Selecao();
        Msg(fw::TipoMensagem::Informacao,
            "Usuário: " + sessao.GetUsuario().nome + " (" + std::to_string(sessao.GetUsuario().codigo) + ")");
        Msg(fw::TipoMensagem::Informacao, "Empresa: " + selecao.GetParam("CodigoEmpresa").AsString() + "/" +
                                              selecao.GetParam("CodigoEstab").AsString());
        // This reads the company and establishment from the globals, a different place from the
        // selection read just above. A run that filled only one of the two would print two lines
        // that disagree.
        Msg(fw::TipoMensagem::Informacao, "Empresa ativa: " + sessao.GetGlobais().Ler("gCodigoEmpresaAtiva") +
                                              "/" + sessao.GetGlobais().Ler("gCodigoEstabAtiva"));
        Msg(fw::TipoMensagem::Informacao,
            "Período: " + selecao.GetParam("DataLctoCtb_MAIORIGUAL").AsData().ToString() + " a " +
                selecao.GetParam("DataLctoCtb_MENORIGUAL").AsData().ToString());
        // Both questions are asked whatever the first answer is, so a run needs two answers.
        // nMessageDlg gives the position of the chosen button counted from 0: Sim is 0 and Não is
        // 1. The last argument is the id that --answer can name.
        if (Param("pPerguntar").GetAsInteger() == 1) {
            const int primeira =
                fw::nMessageDlg("Continuar?", fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "Teste.Primeira");
            // The third button makes 2 a valid answer here but not in the first question, so a
            // test can tell which question received which answer.
            const int segunda = fw::nMessageDlg("Gravar?", fw::TipoDialogo::Confirmacao,
                                                {"Sim", "Não", "Talvez"}, "Teste.Segunda");
            Msg(fw::TipoMensagem::Informacao,
                "Respostas: " + std::to_string(primeira) + " " + std::to_string(segunda));
        }
        const auto quantidade = Param("pQuantidade").GetAsInteger();
        // Quantity 99 records an error message and throws nothing, so the process runs to its end.
        // The loop condition below then keeps the result empty.
        if (quantidade == 99) Msg(fw::TipoMensagem::Erro, "Quantidade recusada");
        auto& ds = Resultado("cdsResultado");
        // The progress text must differ from the messages above, because a test looks for it in
        // the error stream and checks that it is absent from the output.
        Progresso().Iniciar(quantidade, "Gerando os itens");
        // With a quantity of 2 and the description x, the rows are (1, "x 1") and (2, "x 2"). The
        // number at the end of the description ties each text to its ITEM.
        for (int i = 1; i <= quantidade && quantidade != 99; ++i) {
            ds.Append();
            ds.FieldByName("ITEM").SetValue(fw::Variant(i));
            ds.FieldByName("DESCRICAO")
                .SetValue(fw::Variant(Param("pDescricao").GetAsString() + " " + std::to_string(i)));
            ds.Post();
        }
    }
};

// Constructing this object at namespace scope registers the class before main starts the tests.
// The module folder given to the program is empty, so this registration is what lets "vorn run
// TVornDPTesteLinhaComando" find the class by name.
const fw::RegistrarClasse<TVornDPTesteLinhaComando> regTeste{"TVornDPTesteLinhaComando", "TnDMPowerParam"};

using Resultado = teste::ResultadoPrograma;

// Points the standard streams at strings for the scope.
class CapturaSaida {
public:
    // rdbuf with an argument installs the new buffer and returns the previous one, so a single
    // call both redirects the stream and saves what the destructor must put back.
    CapturaSaida()
        : saida_(std::cout.rdbuf(saidaTexto_.rdbuf())), erros_(std::cerr.rdbuf(errosTexto_.rdbuf())) {}
    // The old buffers go back in the destructor's body, before the string streams are destroyed as
    // members. Otherwise std::cout and std::cerr would keep pointing at buffers that no longer
    // exist, including when a test leaves the scope through an exception.
    ~CapturaSaida() {
        std::cout.rdbuf(saida_);
        std::cerr.rdbuf(erros_);
    }
    // Two objects holding the same saved buffers would each restore them, and the first to die
    // would end the other's capture early.
    CapturaSaida(const CapturaSaida&) = delete;
    CapturaSaida& operator=(const CapturaSaida&) = delete;
    // The text is returned as a copy, so it can be read while the capture is still active and kept
    // after it ends.
    std::string Saida() const { return saidaTexto_.str(); }
    std::string Erros() const { return errosTexto_.str(); }

private:
    // The string streams must stay declared before the saved pointers. Members are initialised in
    // declaration order, and the initialisers of saida_ and erros_ already use the buffers of
    // these two.
    std::ostringstream saidaTexto_;
    std::ostringstream errosTexto_;
    std::streambuf* saida_;
    std::streambuf* erros_;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own database and
// folder. The expected keys that start at 1 depend on this.
class ComandosExecucaoTest : public ::testing::Test {
protected:
    // The tables must exist before the inserts, so the database is initialised first. A fatal
    // failure here makes GoogleTest skip the test body. User ana with code 7 and company 3 are the
    // ones the tests name in --user and --empresa.
    void SetUp() override {
        std::ostringstream descarte;
        ASSERT_EQ(IniciarBanco(banco_.Url(), descarte), 0);
        auto con = banco_.Conectar();
        fw::ExecutarSQLDireto(*con,
                              "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, ADMINISTRADOR, ISENTO) "
                              "VALUES (7, 'ana', :pAdm, :pIsento)",
                              {fw::Variant(true), fw::Variant(false)});
        fw::ExecutarSQLDireto(*con,
                              "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (3, 'Empresa 3')");
        std::filesystem::create_directories(pasta_.Caminho() / "modulos");
    }

    // The program with the database and an empty module folder, then the arguments.
    Resultado Vorn(std::vector<std::string> argumentos) {
        // The global options go in front, so that the command and its own arguments follow them:
        // vorn --db URL --modulos FOLDER run CLASS. The list is taken by value, which leaves the
        // caller's vector unchanged.
        argumentos.insert(argumentos.begin(), {"vorn", "--db", banco_.Url(), "--modulos",
                                               (pasta_.Caminho() / "modulos").string()});
        // The pointers refer to the strings inside argumentos, so that vector must not be changed
        // after this loop and has to outlive the call to ExecutarProjeto.
        std::vector<const char*> argv;
        for (const auto& a : argumentos)
            argv.push_back(a.c_str());
        // The capture begins just before the program runs and lasts until the function returns, so
        // the failure texts of the assertions in the tests reach the real streams.
        CapturaSaida captura;
        Resultado r;
        r.codigo = ExecutarProjeto({.titulo = "Teste"}, static_cast<int>(argv.size()), argv.data());
        r.saida = captura.Saida();
        r.erros = captura.Erros();
        return r;
    }

    std::string Arquivo(const std::string& nome) const { return (pasta_.Caminho() / nome).string(); }

    fw::teste::BancoTeste banco_;
    fw::teste::PastaTemporaria pasta_;
};

bool Contem(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

TEST_F(ComandosExecucaoTest, RunComSessaoParametrosEResultadoEmCSV) {
    const auto csv = Arquivo("resultado.csv");
    // One -p takes both assignments, up to the next option. The description holds quotes and a
    // comma on purpose, to exercise the CSV quoting checked at the end.
    const auto r = Vorn({"--user", "ana", "--empresa", "3", "--estab", "2", "--periodo",
                         "01/01/2024:31/03/2024", "run", "TVornDPTesteLinhaComando", "-p", "pQuantidade=2",
                         "pDescricao=Linha \"a\", b", "--result", "cdsResultado", "--csv", csv});
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_TRUE(Contem(r.saida, "Usuário: ana (7)")) << r.saida;
    EXPECT_TRUE(Contem(r.saida, "Empresa: 3/2")) << r.saida;
    // The processes that read the active company's globals see the chosen one.
    EXPECT_TRUE(Contem(r.saida, "Empresa ativa: 3/2")) << r.saida;
    EXPECT_TRUE(Contem(r.saida, "Período: 01/01/2024 a 31/03/2024")) << r.saida;
    // Progress goes to stderr, out of the way of the output.
    EXPECT_TRUE(Contem(r.erros, "Gerando os itens")) << r.erros;
    EXPECT_FALSE(Contem(r.saida, "Gerando os itens")) << r.saida;
    // A field with a quote or a comma is enclosed in quotes and its inner quotes are doubled:
    // Linha "a", b 1 becomes "Linha ""a"", b 1". The item number needs no quotes, and lines end in
    // CR LF.
    EXPECT_EQ(fw::LerArquivo(csv), "ITEM,DESCRICAO\r\n"
                                   "1,\"Linha \"\"a\"\", b 1\"\r\n"
                                   "2,\"Linha \"\"a\"\", b 2\"\r\n");
}

// No quantity is given, so the default of 2 applies, and without --csv the result is printed as a
// table. ITEM is four characters wide plus two of spacing, which puts five spaces after the 1.
TEST_F(ComandosExecucaoTest, RunMostraOResultadoSemArquivo) {
    const auto r =
        Vorn({"run", "TVornDPTesteLinhaComando", "-p", "pDescricao=x", "--result", "cdsResultado"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_TRUE(Contem(r.saida, "ITEM  DESCRICAO\n1     x 1\n2     x 2\n")) << r.saida;
}

// Code 2 covers three kinds of mistake: a value the process refuses, a value or name that does not
// fit the declaration, and a bad option or class name. 31/02/2024 fails because the day does not
// exist, while the other period has valid dates in the wrong order.
TEST_F(ComandosExecucaoTest, ErrosDeParametroEOpcaoSaemCom2) {
    const struct {
        std::vector<std::string> argumentos;
        std::string erro;
    } casos[] = {
        {{"run", "TVornDPTesteLinhaComando", "-p", "pQuantidade=0"},
         "pQuantidade: A quantidade deve ser maior que zero\n"},
        {{"run", "TVornDPTesteLinhaComando", "-p", "pNada=1"},
         "pNada: Parâmetro inexistente neste processo\n"},
        {{"run", "TVornDPTesteLinhaComando", "-p", "pQuantidade=abc"}, "pQuantidade: Quantidade: \"abc\""},
        {{"run", "TVornDPTesteLinhaComando", "-p", "pQuantidade=2,5x"}, "Quantidade: \"2,5x\""},
        {{"run", "TVornDPTesteLinhaComando", "-p", "pPerguntar=sim"}, "Perguntar: \"sim\""},
        {{"run", "TVornDPTesteLinhaComando", "-p", "semIgual"}, "semIgual"},
        {{"--user", "bruno", "run", "TVornDPTesteLinhaComando"}, "Usuário não encontrado: bruno"},
        {{"--periodo", "31/02/2024:01/03/2024", "run", "TVornDPTesteLinhaComando"}, "Período inválido"},
        {{"--periodo", "01/03/2024:01/02/2024", "run", "TVornDPTesteLinhaComando"}, "anterior à inicial"},
        {{"run", "TVornDPNaoExiste"}, "TVornDPNaoExiste"},
    };
    for (const auto& caso : casos) {
        const auto r = Vorn(caso.argumentos);
        EXPECT_EQ(r.codigo, 2) << caso.argumentos.back() << r.erros;
        EXPECT_TRUE(Contem(r.erros, caso.erro)) << r.erros;
    }
}

// The process ends without an exception, yet an error among its messages is enough for code 1.
// Code 2 stays for wrong arguments.
TEST_F(ComandosExecucaoTest, ArvoreComErroSaiCom1) {
    const auto r = Vorn({"run", "TVornDPTesteLinhaComando", "-p", "pQuantidade=99"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(Contem(r.saida, "Quantidade recusada")) << r.saida;
}

// An answer may name its question or be bare, and may give a button's caption or its position. In
// the first case Talvez goes to the second question by id, which leaves the bare 1 for the first:
// "1 2". Ids match regardless of case. --yes picks button 0, but only where no explicit answer
// applies, so the last case gives "0 2".
TEST_F(ComandosExecucaoTest, PerguntasRespondidasPorIdEmOrdemEPeloPadrao) {
    const struct {
        std::vector<std::string> respostas;
        std::string esperado;
    } casos[] = {
        {{"--answer", "Teste.Segunda=Talvez", "--answer", "1"}, "Respostas: 1 2"},
        {{"--answer", "teste.primeira=0", "--answer", "teste.segunda=1"}, "Respostas: 0 1"},
        {{"--answer", "1", "--answer", "0"}, "Respostas: 1 0"},
        {{"--yes"}, "Respostas: 0 0"},
        {{"--answer", "Teste.Segunda=2", "--yes"}, "Respostas: 0 2"},
    };
    for (const auto& caso : casos) {
        std::vector<std::string> argumentos{"run", "TVornDPTesteLinhaComando", "-p", "pPerguntar=1"};
        argumentos.insert(argumentos.end(), caso.respostas.begin(), caso.respostas.end());
        const auto r = Vorn(argumentos);
        EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
        EXPECT_TRUE(Contem(r.saida, caso.esperado)) << r.saida;
    }
}

TEST_F(ComandosExecucaoTest, PerguntaSemRespostaFalhaDandoOId) {
    // The single bare answer is used up by the first question, so the second has none and the run
    // fails naming it.
    const auto r = Vorn({"run", "TVornDPTesteLinhaComando", "-p", "pPerguntar=1", "--answer", "0"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(Contem(r.saida, "Teste.Segunda")) << r.saida;
    EXPECT_TRUE(Contem(r.erros, "Teste.Segunda")) << r.erros;
    // A button out of the question's range is no answer either.
    const auto fora = Vorn({"run", "TVornDPTesteLinhaComando", "-p", "pPerguntar=1", "--answer", "5"});
    EXPECT_EQ(fora.codigo, 1);
    EXPECT_TRUE(Contem(fora.erros, "Teste.Primeira")) << fora.erros;
}

class TelaTest : public ComandosExecucaoTest {
protected:
    // The screen command and its class go in front here, and Vorn then puts the global options
    // before them. Each call is a separate run of the command, so a test sees the effect of one
    // call by listing in the next.
    Resultado Tela(std::vector<std::string> argumentos) {
        argumentos.insert(argumentos.begin(), {"screen", "TVornDMHistoricoCtb"});
        return Vorn(std::move(argumentos));
    }
};

// The steps build on each other: the keys 1, 2 and 3 come from the three inserts in order, and the
// later update, filter and delete refer to them.
TEST_F(TelaTest, IncluiListaAlteraEExclui) {
    auto r = Tela({"insert", "DESCRHISTCTB=Pagamento"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida, "Incluído: CODIGOHISTCTB=1\n");
    ASSERT_EQ(Tela({"insert", "DESCRHISTCTB=Recebimento de D'Ávila", "STATUS=1"}).codigo, 0);
    ASSERT_EQ(Tela({"insert", "DESCRHISTCTB=D'Ávila"}).codigo, 0);

    r = Tela({"list", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    // STATUS is 0 where the insert gave none, and the group without a value is an empty field,
    // hence the comma at the end of each row.
    EXPECT_EQ(r.saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n"
                       "1,Pagamento,0,\r\n"
                       "2,Recebimento de D'Ávila,1,\r\n"
                       "3,D'Ávila,0,\r\n");

    // What comes before --set locates the record, and what follows it gives the new values.
    r = Tela({"update", "CODIGOHISTCTB=1", "--set", "DESCRHISTCTB=Pagamento a fornecedor", "STATUS=1"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida, "Alterado: CODIGOHISTCTB=1\n");

    r = Tela({"list", "--where", "STATUS=1"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    // Record 1 appears because the update above set its STATUS to 1, and record 3 is left out with
    // 0. The empty group at the end leaves no trailing spaces.
    EXPECT_EQ(r.saida, "CODIGOHISTCTB  DESCRHISTCTB            STATUS  CODIGOGRUPOHISTCTB\n"
                       "1              Pagamento a fornecedor  1\n"
                       "2              Recebimento de D'Ávila  1\n");

    r = Tela({"delete", "CODIGOHISTCTB=2", "--yes"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida, "Excluído: CODIGOHISTCTB=2\n");
    r = Tela({"list", "--csv"});
    EXPECT_EQ(r.saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n"
                       "1,Pagamento a fornecedor,1,\r\n"
                       "3,D'Ávila,0,\r\n");
}

// The value is bound, never written into the query: the quote is part of the text looked for.
TEST_F(TelaTest, FiltroComAspasNoValor) {
    for (const auto* descricao : {"D'Ávila", "D'Ávila' OR '1'='1", "Outro"})
        ASSERT_EQ(Tela({"insert", std::string("DESCRHISTCTB=") + descricao}).codigo, 0);

    auto r = Tela({"list", "--where", "DESCRHISTCTB=D'Ávila", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n1,D'Ávila,0,\r\n");
    // Only record 2 holds this whole phrase as its description. STATUS=0 is true of the three
    // records, so getting a single row also shows that repeated --where conditions must hold
    // together.
    r = Tela({"list", "--where", "DESCRHISTCTB=D'Ávila' OR '1'='1", "--where", "STATUS=0", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n2,D'Ávila' OR '1'='1,0,\r\n");
}

// Code 3 means that a field is unknown, missing or has a bad value, and code 2 that the criteria
// did not lead to exactly one record. The two equal descriptions are there for the last case,
// where --yes does not make an ambiguous delete go through.
TEST_F(TelaTest, ErrosDeCampoSaemCom3EOsDeLocalizacaoCom2) {
    ASSERT_EQ(Tela({"insert", "DESCRHISTCTB=Pagamento"}).codigo, 0);
    ASSERT_EQ(Tela({"insert", "DESCRHISTCTB=Pagamento"}).codigo, 0);
    const struct {
        std::vector<std::string> argumentos;
        int codigo;
        std::string erro;
    } casos[] = {
        {{"insert", "DESCRHISTCTB=X", "STATUS=abc"}, 3, "STATUS: "},
        {{"insert", "STATUS=1"}, 3, "DESCRHISTCTB: "},
        {{"insert", "NAOEXISTE=1"}, 3, "NAOEXISTE: Campo inexistente"},
        {{"list", "--where", "NAOEXISTE=1"}, 3, "NAOEXISTE: Campo inexistente"},
        {{"list", "--where", "STATUS=x"}, 3, "STATUS: "},
        {{"update", "CODIGOHISTCTB=1", "--set", "STATUS=abc"}, 3, "STATUS: "},
        {{"update", "CODIGOHISTCTB=9", "--set", "STATUS=1"}, 2, "Nenhum registro encontrado"},
        {{"delete", "DESCRHISTCTB=Pagamento", "--yes"}, 2, "2 registros encontrados"},
    };
    for (const auto& caso : casos) {
        const auto r = Tela(caso.argumentos);
        EXPECT_EQ(r.codigo, caso.codigo) << caso.argumentos[1] << r.erros;
        EXPECT_TRUE(Contem(r.erros, caso.erro)) << r.erros;
    }
    // Nothing changed.
    EXPECT_EQ(Tela({"list", "--csv"}).saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n"
                                             "1,Pagamento,0,\r\n2,Pagamento,0,\r\n");
}

// The three attempts run on the same record: no answer fails and names the question, Não cancels
// with code 1, and button 0 deletes. The listing between them proves that the first two left the
// record in place.
TEST_F(TelaTest, ExclusaoPedeConfirmacao) {
    ASSERT_EQ(Tela({"insert", "DESCRHISTCTB=Pagamento"}).codigo, 0);
    auto r = Tela({"delete", "CODIGOHISTCTB=1"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(Contem(r.erros, "TVornDMHistoricoCtb.ConfirmarExclusao")) << r.erros;
    r = Tela({"delete", "CODIGOHISTCTB=1", "--answer", "TVornDMHistoricoCtb.ConfirmarExclusao=Não"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(Contem(r.erros, "cancelada")) << r.erros;
    EXPECT_EQ(Tela({"list", "--csv"}).saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n"
                                             "1,Pagamento,0,\r\n");
    r = Tela({"delete", "CODIGOHISTCTB=1", "--answer", "0"});
    EXPECT_EQ(r.codigo, 0) << r.erros;
    // A list without records still prints its header line.
    EXPECT_EQ(Tela({"list", "--csv"}).saida, "CODIGOHISTCTB,DESCRHISTCTB,STATUS,CODIGOGRUPOHISTCTB\r\n");
}

} // namespace
} // namespace vorn
