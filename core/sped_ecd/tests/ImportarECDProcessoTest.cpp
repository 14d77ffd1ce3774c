// The one-screen ECD import run as a process in this test's session and through `vorn run` with the file's
// path, over the build's module libraries and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB):
// both roads give the same messages and write the same entries, or nothing.

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "core/sped_ecd/VornImpECDReg0000.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"
#include "core/sped_ecd/tests/MutacaoArquivoECD.h"

#include "framework/base/Erros.h"
#include "framework/base/Zip.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Data;
using fw::Variant;

// The program and the module libraries beside this binary, as the build lays them out.
const std::filesystem::path kBinImportarECD = std::filesystem::read_symlink("/proc/self/exe").parent_path();

// The CNPJ and the period are the ones SetUp registers for company 1, so the untouched file is
// accepted. SetUp's account loop also reads contas, which keeps the file and the registered
// accounts in step when the number changes.
const OpcoesArquivoECD kOpcoesImportarECD{.cnpj = "11222333000181",
                                          .nome = "EMPRESA LTDA",
                                          .inicio = Data(2024, 1, 1),
                                          .fim = Data(2024, 12, 31),
                                          .contas = 8,
                                          .centrosCusto = 2,
                                          .linhasI250 = 60,
                                          .semente = 11};

// The previous chart holds numbers: the generated file's account codes "g.01.nnnn" are written "g01nnnn".
std::string SemPontosNasContasImportarECD(const std::string& texto) {
    // Lines are split on '\n' alone, so a '\r' stays inside the last field and goes back out with
    // it. The line end is written again for each line, even when the last one of the input had
    // none.
    std::istringstream entrada(texto);
    std::string saida, linha;
    while (std::getline(entrada, linha)) {
        std::string nova;
        std::size_t inicio = 0;
        while (inicio <= linha.size()) {
            // On the last field find gives npos, and min turns it into the line's length, so the
            // same substr call serves every field.
            const auto fim = std::min(linha.find('|', inicio), linha.size());
            auto campo = linha.substr(inicio, fim - inicio);
            // A field counts as an account when it is one digit and ".01", alone or followed by
            // another dot: "2.01.0003" becomes "2010003" and "1.01" becomes "101", while "1.010"
            // stays as it is. The size test comes first because the others read characters 0 to 3.
            // The cast is needed because isdigit is undefined for negative char values, which
            // accented bytes can be.
            const bool conta = campo.size() >= 4 && std::isdigit(static_cast<unsigned char>(campo[0])) &&
                               campo.substr(1, 3) == ".01" && (campo.size() == 4 || campo[4] == '.');
            if (conta) std::erase(campo, '.');
            nova += campo;
            // Leaving before the separator is added keeps the number of bars. A line that ends in
            // '|' takes one more round with an empty field and stops here; without the break each
            // line would gain a bar.
            if (fim == linha.size()) break;
            nova += '|';
            inicio = fim + 1;
        }
        saida += nova + "\n";
    }
    return saida;
}

// Fixture for importing one generated file into a database prepared for it. SetUp registers the
// company and keeps the file's text in arquivo_; a test writes that text or a changed copy to the
// temporary folder, runs it by NestaSessao or PelaLinhaDeComando, and judges the result by the
// messages and by the rows Contar finds. The runs and the counts open their own connections to the
// same database.
class ImportarECDProcessoTest : public ::testing::Test {
protected:
    // Runs before each test, so rows a test deletes or changes here do not reach the next one.
    void SetUp() override {
        auto con = linha_.Banco().Conectar();
        const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) {
            con->ExecuteDirect(sql, v);
        };
        exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // The same 14 digits as the file's CNPJ, here with punctuation: the good file must match
        // in spite of the different writing.
        exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) "
             "VALUES (1, 1, 'Matriz', '11.222.333/0001-81')");
        exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO) "
             "VALUES (1, '2024-01-01', '2024-12-31', '0')");
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        // Both lists grow in the same pass, so each column keeps its value: n = 1 adds MASCGRUPO1
        // and NATURGRUPO1 with the mask and 1, n = 2 adds the second pair with the mask and -1.
        // Odd groups get 1 and even ones -1.
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
            valores += fmt::format(", '9.99.9999', {}", n % 2 == 1 ? 1 : -1);
        }
        exec(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        // The imported entries carry no history code of their own: the company's history 0.
        exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (0, 'Histórico geral')");
        // Each analytic account of the file has its company account and its previous-chart row.
        for (int c = 0; c < kOpcoesImportarECD.contas; ++c) {
            // Integer division spreads the accounts over groups 1 to 4 in equal blocks: with 8
            // accounts, c = 0 and 1 fall in group 1, c = 2 and 3 in group 2, and c = 7 gives 28 /
            // 8 + 1 = 4.
            const int grupo = c * 4 / kOpcoesImportarECD.contas + 1;
            // The code as the file holds it once its dots are removed. For c = 2 it is "2010003",
            // while the company account is 103 with classification "2.01.0003".
            const auto codigo = fmt::format("{}01{:04}", grupo, c + 1);
            exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (1, :c, 2, :cl, 'Conta')",
                 {100 + c + 1, fmt::format("{}.01.{:04}", grupo, c + 1)});
            // This row ties the file's code to the company's account, for example 2010003 to 103.
            // The code is bound as a number, which is why the file's text has to lose its dots.
            exec("INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
                 "CONTACTBANTERIOR) VALUES (1, 1, :c, 1, :a)",
                 {100 + c + 1, std::stoll(codigo)});
        }
        // The generated file is only a source: it is read back in binary, so its bytes stay as
        // written, and the tests work on copies of arquivo_.
        const auto gerado = pasta_.Caminho() / "gerado.txt";
        EscreverArquivoECD(gerado, kOpcoesImportarECD);
        std::ifstream entrada(gerado, std::ios::binary);
        std::stringstream texto;
        texto << entrada.rdbuf();
        arquivo_ = SemPontosNasContasImportarECD(texto.str());
    }

    std::string Escrever(const std::string& nome, const std::string& conteudo) const {
        const auto caminho = pasta_.Caminho() / nome;
        // The stream is a temporary, closed at the end of this statement, so the whole content is
        // on disk before the path is returned.
        std::ofstream(caminho, std::ios::binary) << CompletarArquivoECD(conteudo);
        return caminho.string();
    }

    // One list of "name=value" texts serves both roads, so they run with equal parameters:
    // NestaSessao splits each text, and the command line passes it whole after "-p". Dates are
    // written day first.
    std::vector<std::string> Parametros(const std::string& caminho) const {
        return {"pCodigoEmpresa=1",      "pCodigoEstab=1",         "pDataInicial=01/01/2024",
                "pDataFinal=31/12/2024", "pImportarLancamentos=1", "pImportarSaldoInicial=0",
                "pAtualizarHistorico=0", "pArquivo=" + caminho};
    }

    // Common result of the two roads. A failure is an exception in this session or an exit code
    // other than 0 from the program; the messages are the process's own text or everything the
    // program printed.
    struct Saida {
        bool falhou = false;
        std::string mensagens;
    };

    Saida NestaSessao(const std::string& caminho) const { return NestaSessao(Parametros(caminho)); }

    // Each call has its own session and connection, as a separate run would. The scope is declared
    // after the session and therefore ends before it.
    Saida NestaSessao(const std::vector<std::string>& parametros) const {
        fw::Sessao sessao{linha_.Banco().Conectar()};
        fw::EscopoSessao escopo{sessao};
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        // The selected period, which the command line gets from --periodo. Both roads must name
        // the same dates or their results could not be compared.
        sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
        sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 12, 31)));
        auto& processo = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPImportarECD", nullptr, "Teste");
        Saida saida;
        // Setting the parameters is inside the try as well, so a value refused on assignment
        // counts as a failed run just like an error in Executar.
        try {
            for (const auto& p : parametros) {
                // Only the first '=' separates name and value, so a path that contains one arrives
                // whole.
                const auto igual = p.find('=');
                processo.Param(p.substr(0, igual)).SetValue(p.substr(igual + 1));
            }
            processo.Executar();
        } catch (const std::exception&) {
            // The exception's text is not kept: a test that needs it has to catch the exception
            // itself or read the program's output.
            saida.falhou = true;
        }
        // The messages belong to the process, so they are copied before DestruirDM ends it. The
        // destruction comes after the catch and so also happens on a failed run, leaving the name
        // "Teste" free for the next one.
        saida.mensagens = processo.ControleMensagem().ParaTexto();
        fw::DestruirDM("TVornDPImportarECD", "Teste");
        return saida;
    }

    Saida PelaLinhaDeComando(const std::string& caminho) const {
        std::vector<std::string> run{"--periodo", "01/01/2024:31/12/2024", "run", "TVornDPImportarECD"};
        for (const auto& p : Parametros(caminho))
            run.insert(run.end(), {"-p", p});
        const auto r = linha_.Vorn(run);
        // Standard output and error are joined, so a text expected to be absent is looked for in
        // both.
        return {r.codigo != 0, r.saida + r.erros};
    }

    // The table name is joined into the SQL, so callers pass literals. The new connection reads
    // what is in the database, not the state of the session that imported.
    std::int64_t Contar(const char* tabela) const {
        auto con = linha_.Banco().Conectar();
        return con->ExecuteQuery(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64();
    }

    // Removes the entries and balances but keeps the registrations made by SetUp. Without it a
    // second import of the same file would be refused as already imported.
    void Limpar() const {
        auto con = linha_.Banco().Conectar();
        for (const char* tabela : {"LCTOGER", "LCTOCTB", "SALDOCTB", "SALDOCTBMENSAL"})
            con->ExecuteDirect(std::string("DELETE FROM ") + tabela + " WHERE CODIGOEMPRESA = 1");
    }

    // Must stay declared before pasta_, which is a reference to the folder this object holds;
    // members are initialized in declaration order.
    fw::teste::LinhaComandoTeste linha_{kBinImportarECD / "vorn",
                                        kBinImportarECD.parent_path() / "lib" / "modulos", "npmVorn"};
    const fw::teste::PastaTemporaria& pasta_ = linha_.Pasta();
    std::string arquivo_;
};

TEST_F(ImportarECDProcessoTest, PeloProcessoEPelaLinhaDeComando) {
    std::string outraEmpresa = arquivo_;
    // The replacement also has 14 digits, so only the first CNPJ in the file changes and the rest
    // keeps its place and length.
    outraEmpresa.replace(outraEmpresa.find("11222333000181"), 14, "99888777000166");
    std::string linhaRuim = arquivo_;
    const auto i250 = linhaRuim.find("|I250|");
    // The search for "|D|" starts at the first I250, so an earlier record cannot match. In
    // "|I250|1010001|5|150,00|D|" valor is 22 and the bar before the amount is at 15, so the
    // replacement starts at 16 and covers 22 - 15 - 1 = 6 characters, exactly "150,00".
    const auto valor = linhaRuim.find("|D|", i250);
    // The amount before the first debit nature, written with digit grouping.
    linhaRuim.replace(linhaRuim.rfind('|', valor - 1) + 1, valor - linhaRuim.rfind('|', valor - 1) - 1,
                      "1.234,56");

    // One file and what both roads must do with it: zip packs it first, importa says whether
    // entries are expected, and the two lists hold texts that must and must not appear in the
    // messages.
    struct Caso {
        std::string nome;
        std::string conteudo;
        bool zip;
        bool importa;
        std::vector<std::string> presentes;
        std::vector<std::string> ausentes;
    };
    const std::vector<Caso> casos{
        {"bom.txt",
         arquivo_,
         false,
         true,
         {"Arquivo processado com sucesso!", "Importação finalizada."},
         {"Ocorreram erros"}},
        {"zipado.txt",
         arquivo_,
         true,
         true,
         {"Arquivo processado com sucesso!", "Importação finalizada."},
         {"Ocorreram erros"}},
        {"outra.txt",
         outraEmpresa,
         false,
         false,
         {kMsgCnpjNaoCorresponde},
         {"Importação finalizada.", "sucesso"}},
        {"ruim.txt",
         linhaRuim,
         false,
         false,
         {"Ocorreram erros e alguns registros foram cancelados."},
         {"Importação finalizada.", "sucesso"}},
    };
    for (const auto& c : casos) {
        auto caminho = Escrever(c.nome, c.conteudo);
        // The path now points to the archive, zipado.zip, so the import itself has to find the
        // text file inside.
        if (c.zip) {
            const auto zip = std::filesystem::path(caminho).replace_extension(".zip");
            fw::CompressLista(zip, {caminho});
            caminho = zip.string();
        }
        // Holds the first road's count for comparison with the second. It starts at -1 because 0
        // is a real result, that of a refused file.
        std::int64_t importados = -1;
        for (const bool linhaDeComando : {false, true}) {
            SCOPED_TRACE(c.nome + (linhaDeComando ? " vorn run" : " processo"));
            // Each road starts without entries; otherwise the second would meet the first one's
            // copy and the counts would say nothing.
            Limpar();
            const auto saida = linhaDeComando ? PelaLinhaDeComando(caminho) : NestaSessao(caminho);
            EXPECT_EQ(saida.falhou, !c.importa) << saida.mensagens;
            for (const auto& texto : c.presentes)
                EXPECT_NE(saida.mensagens.find(texto), std::string::npos) << texto << "\n" << saida.mensagens;
            for (const auto& texto : c.ausentes)
                EXPECT_EQ(saida.mensagens.find(texto), std::string::npos) << texto << "\n" << saida.mensagens;
            EXPECT_EQ(saida.mensagens.find(pasta_.Caminho().string()), std::string::npos)
                << "the file named as the user knows it, not by the server's folder\n"
                << saida.mensagens;
            const auto lctos = Contar("LCTOCTB");
            if (c.importa) {
                EXPECT_GT(lctos, 0);
            } else {
                EXPECT_EQ(lctos, 0) << "a refused file keeps nothing";
            }
            if (importados >= 0) {
                EXPECT_EQ(lctos, importados) << "both roads write the same";
            }
            importados = lctos;
        }
    }
}

// Each I200 of the file is one transaction of the company; the same file again, by the process or by
// `vorn run`, is refused and leaves the one copy.
TEST_F(ImportarECDProcessoTest, UmaTransacaoPorI200EUmaSoCopia) {
    const auto caminho = Escrever("bom.txt", arquivo_);
    const auto primeira = NestaSessao(caminho);
    ASSERT_FALSE(primeira.falhou) << primeira.mensagens;
    std::int64_t i200 = 0;
    // The line break in the search ties the match to the start of a line, so a record that only
    // mentions the type in a later field, such as "|9900|I200|3|", is not counted.
    for (auto p = arquivo_.find("\n|I200|"); p != std::string::npos; p = arquivo_.find("\n|I200|", p + 1))
        ++i200;
    auto con = linha_.Banco().Conectar();
    // COUNT of a column skips nulls, so the second value is the number of entries with no
    // transaction. Rows with 7, 7 and null would give 1 and 1; the test wants the number of I200
    // records and 0.
    const auto transacoes = [&] {
        return con->ExecuteQuery(
            "SELECT COUNT(DISTINCT TRANSCTB), COUNT(*) - COUNT(TRANSCTB) FROM LCTOCTB WHERE "
            "CODIGOEMPRESA = 1");
    };
    EXPECT_EQ(transacoes()->Valor(0, 0).AsInt64(), i200);
    EXPECT_EQ(transacoes()->Valor(0, 1).AsInt64(), 0) << "no entry of a transaction without its number";
    // Taken after the first import and compared at the end, so that two refused attempts must
    // neither add entries nor remove any.
    const auto lctos = Contar("LCTOCTB");
    const auto deNovo = NestaSessao(caminho);
    EXPECT_TRUE(deNovo.falhou) << deNovo.mensagens;
    EXPECT_EQ(deNovo.mensagens.find("Arquivo processado com sucesso!"), std::string::npos)
        << deNovo.mensagens;
    const auto pelaLinha = PelaLinhaDeComando(caminho);
    EXPECT_TRUE(pelaLinha.falhou) << pelaLinha.mensagens;
    EXPECT_NE(pelaLinha.mensagens.find("já foi importado"), std::string::npos) << pelaLinha.mensagens;
    EXPECT_EQ(Contar("LCTOCTB"), lctos);
}

// Mutations of the file from a fixed seed through the screen's process: a run imports the whole file or
// leaves the company without an entry, and always ends with an answer.
TEST_F(ImportarECDProcessoTest, ArquivosMutadosPeloProcesso) {
    // The standard fixes the sequence mt19937 gives for a seed, so the mutation number in a
    // failure's trace can be found again by repeating the run.
    std::mt19937 sorteio(20241226);
    const auto caminho = pasta_.Caminho() / "mutado.txt";
    for (int n = 0; n < 60; ++n) {
        const auto texto = MutarArquivoECD(arquivo_, sorteio, n);
        // Written directly and not by Escrever, whose CompletarArquivoECD step would work on the
        // mutated text. Opening the file truncates it, so nothing of the previous mutation
        // remains.
        std::ofstream(caminho, std::ios::binary) << texto;
        SCOPED_TRACE(fmt::format("mutação {}", n));
        const auto saida = NestaSessao(caminho.string());
        const bool importou =
            !saida.falhou && saida.mensagens.find("Arquivo processado com sucesso!") != std::string::npos;
        // A run that ends without an exception but also without the success message counts as not
        // imported, so it too must leave no entry.
        if (!importou) ASSERT_EQ(Contar("LCTOCTB"), 0) << saida.mensagens << "\n" << texto;
        // A mutation that still imports leaves entries behind; they are removed here so that the
        // next round's count of 0 speaks only of its own file.
        Limpar();
    }
}

// A file that is not an ECD is refused on the file item; nothing is written.
TEST_F(ImportarECDProcessoTest, ArquivoQueNaoEhECDRecusadoNoCampo) {
    // An empty file, a plain table with semicolons, and a file that opens with a 0000 record but
    // names another bookkeeping type, so the first record's code alone is not enough.
    for (const char* conteudo :
         {"", "Conta;Valor\r\n1.01;100,00\r\n", "|0000|LECF|0009|11222333000181|\r\n"}) {
        SCOPED_TRACE(conteudo);
        const auto caminho = pasta_.Caminho() / "outro.txt";
        std::ofstream(caminho, std::ios::binary) << conteudo;
        // The steps of NestaSessao are repeated because that method reduces an exception to a
        // flag, and here the refused item and its text are checked.
        fw::Sessao sessao{linha_.Banco().Conectar()};
        fw::EscopoSessao escopo{sessao};
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& processo = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPImportarECD", nullptr, "Teste");
        // The parameters are set outside the try: giving the path must be accepted, and the
        // refusal has to come from Executar.
        for (const auto& p : Parametros(caminho.string())) {
            const auto igual = p.find('=');
            processo.Param(p.substr(0, igual)).SetValue(p.substr(igual + 1));
        }
        try {
            processo.Executar();
            // Records the failure without leaving the test, so the process is still destroyed
            // below and the next content can create it under the same name.
            ADD_FAILURE() << "imported";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pArquivo");
            EXPECT_NE(std::string(e.what()).find("não é um arquivo da ECD"), std::string::npos) << e.what();
        }
        fw::DestruirDM("TVornDPImportarECD", "Teste");
        EXPECT_EQ(Contar("LCTOCTB"), 0);
    }
}

// Refused on the parameter before the file is read, on both roads: without the chart's configuration nothing
// can be classified, and an establishment must be one of the company's.
TEST_F(ImportarECDProcessoTest, ParametrosRecusados) {
    // sql runs before the case and parametro is added to the usual ones; either may be empty.
    // mensagem is looked for in the program's error output.
    struct Caso {
        std::string sql;
        std::string parametro;
        std::string mensagem;
        int codigo = 2; // a refused panel; a run that fails exits 1
    };
    // The order matters, because a deletion is not undone between cases. The second runs without
    // history 0 and the third also without the chart's configuration, yet each expects its own
    // message, so the later cases also check which refusal comes first.
    const std::vector<Caso> casos{
        {"DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0", "",
         "O Histórico Zero não existe, inclua-o em Cadastros\\Históricos Contábeis!", 1},
        {"DELETE FROM CFGPLANOESPEC", "", "pCodigoEmpresa: Configuração do Plano específico não encontrada."},
        {"", "pCodigoEstab=9", "pCodigoEstab: "},
    };
    const auto caminho = Escrever("bom.txt", arquivo_);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        if (!c.sql.empty()) linha_.Banco().Conectar()->ExecuteDirect(c.sql);
        auto parametros = Parametros(caminho);
        // Added at the end of the list, after the usual pCodigoEstab=1, so that the later value
        // replaces the earlier one.
        if (!c.parametro.empty()) parametros.push_back(c.parametro);
        // This road is checked for failure only; the message and the exit code are checked on the
        // command line below.
        EXPECT_TRUE(NestaSessao(parametros).falhou);
        std::vector<std::string> run{"--periodo", "01/01/2024:31/12/2024", "run", "TVornDPImportarECD"};
        for (const auto& p : parametros)
            run.insert(run.end(), {"-p", p});
        const auto r = linha_.Vorn(run);
        EXPECT_EQ(r.codigo, c.codigo) << r.saida << r.erros;
        EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
        EXPECT_EQ(Contar("LCTOCTB"), 0);
    }
}

} // namespace
} // namespace vorn::ecd
