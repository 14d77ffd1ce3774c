// The ECD import wizard's steps run one by one from the command line, as a script runs them: `vorn demo`,
// then `vorn run` of the parameters, relation and result steps for the demo's company without a chart and
// its ECD file, over the build's module libraries and the test's database (SQLite, or PostgreSQL with
// VORN_TEST_DB).

#include "core/sped_ecd/tests/ArquivoCompletoECD.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"
#include "tests/support/LinhaComandoTeste.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The program and the module libraries beside this binary, as the build lays them out.
const std::filesystem::path kBinImportacaoECDRun =
    std::filesystem::read_symlink("/proc/self/exe").parent_path();

// An amount of the file ("1234,56") or of the CSV ("1.234,56").
fw::Decimal ValorImportacaoECDRun(std::string texto) {
    std::erase(texto, '"');
    std::erase(texto, '.');
    std::ranges::replace(texto, ',', '.');
    return texto.empty() ? fw::Decimal() : fw::Variant(texto).AsDecimal();
}

// The fields of one CSV line, quotes removed.
std::vector<std::string> CamposCsvImportacaoECDRun(const std::string& linha) {
    std::vector<std::string> campos(1);
    bool aspas = false;
    for (const char c : linha) {
        if (c == '"') {
            aspas = !aspas;
        } else if (c == ',' && !aspas) {
            campos.emplace_back();
        } else if (c != '\r') {
            campos.back() += c;
        }
    }
    return campos;
}

class ImportacaoECDWizardRunTest : public ::testing::Test {
protected:
    void Demo() {
        const auto demo = linha_.Vorn({"demo", "--entries", "20"});
        ASSERT_EQ(demo.codigo, 0) << demo.erros << demo.saida;
        for (const auto& e : std::filesystem::recursive_directory_iterator(linha_.Pasta().Caminho()))
            if (e.path().filename() == "ECD_Novo_Rumo_2024.txt") arquivo_ = e.path();
        ASSERT_FALSE(arquivo_.empty()) << "the demo's ECD file";
    }

    fw::teste::ResultadoPrograma Run(const std::string& classe, std::vector<std::string> parametros,
                                     std::vector<std::string> depois = {},
                                     std::vector<std::string> antes = {"--empresa", "12"}) {
        antes.insert(antes.end(), {"run", classe});
        for (const auto& p : parametros)
            antes.insert(antes.end(), {"-p", p});
        antes.insert(antes.end(), depois.begin(), depois.end());
        return linha_.Vorn(antes);
    }

    std::vector<std::string> Parametros(const std::filesystem::path& arquivo) const {
        return {"pCodigoEmpresa=12",
                "pCodigoEstab=1",
                "pDataInicial=01/01/2024",
                "pDataFinal=31/12/2024",
                "pImportarLctos=0",
                "pImplantarSaldos=0",
                "pImportarPlanoEspec=1",
                "pImportarDadosPlanoAnterior=2",
                "pCaminhoArquivo=" + arquivo.string()};
    }

    // The import number the parameters step told.
    static std::string Numero(const std::string& saida) {
        const std::string marca = "pNumeroImportacao=";
        const auto inicio = saida.find(marca);
        if (inicio == std::string::npos) return {};
        const auto fim = saida.find_first_not_of("0123456789", inicio + marca.size());
        return saida.substr(inicio + marca.size(), fim - inicio - marca.size());
    }

    // The demo's file with an analytic account whose superior is not in the file.
    std::filesystem::path ArquivoComContaSemSuperior() const {
        const auto caminho = linha_.Pasta().Caminho() / "sem_superior.txt";
        std::ifstream entrada(arquivo_, std::ios::binary);
        std::ostringstream saida;
        std::string linha;
        bool posta = false;
        while (std::getline(entrada, linha)) {
            saida << linha << "\n";
            if (posta || !linha.starts_with("|I050|")) continue;
            saida << "|I050|01012024|01|A|3|9.01.0001|9.01|SEM SUPERIOR|"
                  << (linha.ends_with('\r') ? "\r\n" : "\n");
            posta = true;
        }
        std::ofstream(caminho, std::ios::binary) << vorn::ecd::CompletarArquivoECD(saida.str());
        return caminho;
    }

    std::int64_t Contar(const std::string& sql) const {
        return linha_.Banco().Conectar()->ExecuteQuery(sql)->Valor(0, 0).AsInt64();
    }

    // Debit and credit totals of the file's I155 lines.
    std::pair<fw::Decimal, fw::Decimal> TotaisI155() const {
        std::ifstream entrada(arquivo_);
        std::string linha;
        fw::Decimal debito, credito;
        while (std::getline(entrada, linha)) {
            if (!linha.starts_with("|I155|")) continue;
            const auto campos = fw::StrToStrArray(linha, "|");
            debito = debito + ValorImportacaoECDRun(campos[6]);
            credito = credito + ValorImportacaoECDRun(campos[7]);
        }
        return {debito, credito};
    }

    // Debit and credit totals of the analytic rows of the trial balance written as CSV.
    static std::pair<fw::Decimal, fw::Decimal> TotaisBalancete(const std::filesystem::path& csv) {
        std::ifstream entrada(csv);
        std::string linha;
        std::getline(entrada, linha);
        std::map<std::string, std::size_t> coluna;
        const auto cabecalho = CamposCsvImportacaoECDRun(linha);
        for (std::size_t i = 0; i < cabecalho.size(); ++i)
            coluna[cabecalho[i]] = i;
        fw::Decimal debito, credito;
        while (std::getline(entrada, linha)) {
            const auto campos = CamposCsvImportacaoECDRun(linha);
            if (campos.size() != cabecalho.size() || campos[coluna.at("TipoConta")] == "S") continue;
            debito = debito + ValorImportacaoECDRun(campos[coluna.at("Debito")]);
            credito = credito + ValorImportacaoECDRun(campos[coluna.at("Credito")]);
        }
        return {debito, credito};
    }

    // The result step run twice at once in the test's folder, each run with its own output: the exit codes
    // and what each wrote.
    std::vector<fw::teste::ResultadoPrograma>
    ResultadoDuasVezesAoMesmoTempo(const std::string& numero) const {
        std::vector<fw::teste::ResultadoPrograma> r(2);
        std::vector<std::thread> execucoes;
        for (std::size_t i = 0; i < r.size(); ++i)
            execucoes.emplace_back([&, i] {
                const auto pasta = linha_.Pasta().Caminho();
                const auto saida = pasta / fmt::format("junto-{}.txt", i);
                std::vector<std::string> argumentos{
                    (kBinImportacaoECDRun / "vorn").string(),
                    "--db",
                    linha_.Banco().Url(),
                    "--modulos",
                    (kBinImportacaoECDRun.parent_path() / "lib" / "modulos").string(),
                    "--empresa",
                    "12",
                    "run",
                    "TVornDPImportacaoECDResult",
                    "-p",
                    "pNumeroImportacao=" + numero};
                std::vector<char*> argv;
                for (auto& a : argumentos)
                    argv.push_back(a.data());
                argv.push_back(nullptr);
                const pid_t pid = ::fork();
                if (pid == 0) {
                    const int fd = ::open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    if (fd < 0 || ::chdir(pasta.c_str()) != 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0)
                        ::_exit(126);
                    ::execv(argv[0], argv.data());
                    ::_exit(127);
                }
                int estado = 0;
                if (pid > 0 && ::waitpid(pid, &estado, 0) == pid && WIFEXITED(estado))
                    r[i].codigo = WEXITSTATUS(estado);
                r[i].saida = fw::teste::PastaTemporaria::Ler(saida);
            });
        for (auto& t : execucoes)
            t.join();
        return r;
    }

    // The file's I200 lines of the year and the total of its debit lines.
    std::pair<std::int64_t, fw::Decimal> TransacoesEDebitosDoArquivo() const {
        std::ifstream entrada(arquivo_);
        std::string linha;
        std::int64_t transacoes = 0;
        fw::Decimal debitos;
        while (std::getline(entrada, linha)) {
            const auto campos = fw::StrToStrArray(linha, "|");
            if (linha.starts_with("|I200|")) ++transacoes;
            if (linha.starts_with("|I250|") && campos.size() > 5 && campos[5] == "D")
                debitos = debitos + ValorImportacaoECDRun(campos[4]);
        }
        return {transacoes, debitos};
    }

    fw::teste::LinhaComandoTeste linha_{kBinImportacaoECDRun / "vorn",
                                        kBinImportacaoECDRun.parent_path() / "lib" / "modulos", "npmVorn"};
    std::filesystem::path arquivo_;
};

TEST_F(ImportacaoECDWizardRunTest, CadaEtapaPelaLinhaDeComando) {
    ASSERT_NO_FATAL_FAILURE(Demo());
    // An account out of the chart stays unrelated: neither a later step nor skipping one imports the file.
    const auto semSuperior = Run("TVornDPImportacaoECDParams", Parametros(ArquivoComContaSemSuperior()));
    ASSERT_EQ(semSuperior.codigo, 0) << semSuperior.erros << semSuperior.saida;
    const auto numeroSemSuperior = Numero(semSuperior.saida);
    ASSERT_FALSE(numeroSemSuperior.empty()) << semSuperior.saida;
    for (const char* etapa : {"TVornDPImportacaoECDResult", "TVornDPImportacaoECDRelacConta"}) {
        SCOPED_TRACE(etapa);
        const auto r = Run(etapa, {"pNumeroImportacao=" + numeroSemSuperior});
        EXPECT_EQ(r.codigo, 1) << r.erros << r.saida;
        EXPECT_NE(r.erros.find("Existem contas contábeis sem relacionamento. Verifique!"), std::string::npos)
            << r.erros;
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 12"), 0);

    // The whole file: its chart replaces the one just built, after the question.
    const auto parcial =
        Run("TVornDPImportacaoECDParams", Parametros(arquivo_), {"--answer", "ImportacaoECDExcluirPlano=0"});
    ASSERT_EQ(parcial.codigo, 0) << parcial.erros << parcial.saida;
    EXPECT_NE(parcial.saida.find("Plano de contas do arquivo carregado: 24 contas."), std::string::npos)
        << parcial.saida;
    const std::string marca = "pNumeroImportacao=";
    const auto numero = Numero(parcial.saida);
    ASSERT_FALSE(numero.empty()) << parcial.saida;
    EXPECT_NE(numero, numeroSemSuperior);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 12"), 24)
        << "the chart of the file";

    const auto relacao =
        Run("TVornDPImportacaoECDRelacConta", {marca + numero}, {"--result", "cdsRelacionamento"});
    ASSERT_EQ(relacao.codigo, 0) << relacao.erros << relacao.saida;
    EXPECT_NE(relacao.saida.find("ATIVO OPERACIONAIS"), std::string::npos)
        << "the rows shown" << relacao.saida;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 12 AND CODIGOPADRAO = -1"),
              24);

    const auto csv = linha_.Pasta().Caminho() / "balancete.csv";
    const auto resultado = Run("TVornDPImportacaoECDResult", {marca + numero},
                               {"--result", "cdsBalanceteMovimento", "--csv", csv.string()});
    ASSERT_EQ(resultado.codigo, 0) << resultado.erros << resultado.saida;
    const auto lctos = Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 12");
    EXPECT_GT(lctos, 0);
    EXPECT_EQ(TotaisBalancete(csv), TotaisI155()) << "the trial balance is the file's I155 totals";

    // The same import again: nothing written twice, the trial balance of what is there.
    const auto deNovo = Run("TVornDPImportacaoECDResult", {marca + numero},
                            {"--result", "cdsBalanceteMovimento", "--csv", csv.string()});
    ASSERT_EQ(deNovo.codigo, 0) << deNovo.erros << deNovo.saida;
    EXPECT_NE(deNovo.saida.find("já foi importado nesta execução"), std::string::npos) << deNovo.saida;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 12"), lctos);
    EXPECT_EQ(TotaisBalancete(csv), TotaisI155());

    // The demo's accountant sees companies 1 and 2 only: the import's company is checked, not only the
    // selection's.
    const auto semAcesso = Run("TVornDPImportacaoECDResult", {marca + numero}, {}, {"--user", "contador"});
    EXPECT_NE(semAcesso.codigo, 0) << semAcesso.saida;
    EXPECT_NE((semAcesso.erros + semAcesso.saida).find("Sem acesso à empresa 12"), std::string::npos)
        << semAcesso.erros << semAcesso.saida;
}

// The later steps need the number the parameters step told; a wrong one is a wrong parameter (exit 2).
// The last step started twice at once on the same import: one run writes the file, each I200 one transaction
// of the company, the other is refused and adds nothing.
TEST_F(ImportacaoECDWizardRunTest, ResultadoAoMesmoTempoGravaUmaVez) {
    ASSERT_NO_FATAL_FAILURE(Demo());
    auto individuais = Parametros(arquivo_);
    std::ranges::replace(individuais, std::string("pImportarLctos=0"), std::string("pImportarLctos=1"));
    const auto parametros =
        Run("TVornDPImportacaoECDParams", individuais, {"--answer", "ImportacaoECDExcluirPlano=0"});
    ASSERT_EQ(parametros.codigo, 0) << parametros.erros << parametros.saida;
    const auto numero = Numero(parametros.saida);
    ASSERT_FALSE(numero.empty()) << parametros.saida;
    const auto relacao = Run("TVornDPImportacaoECDRelacConta", {"pNumeroImportacao=" + numero});
    ASSERT_EQ(relacao.codigo, 0) << relacao.erros << relacao.saida;

    const auto r = ResultadoDuasVezesAoMesmoTempo(numero);
    EXPECT_EQ((r[0].codigo == 0) + (r[1].codigo == 0), 1) << r[0].saida << "\n----\n" << r[1].saida;
    const auto& recusada = r[0].codigo == 0 ? r[1] : r[0];
    EXPECT_EQ(recusada.saida.find("Arquivo processado com sucesso!"), std::string::npos) << recusada.saida;
    const auto [transacoes, debitos] = TransacoesEDebitosDoArquivo();
    EXPECT_EQ(Contar("SELECT COUNT(DISTINCT TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 12"), transacoes);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 12 AND TRANSCTB IS NULL"), 0);
    const auto gravados = linha_.Banco().Conectar()->ExecuteQuery(
        "SELECT SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 12 AND CONTACTBDEB IS NOT NULL");
    EXPECT_EQ(gravados->Valor(0, 0).AsDecimal().Rescale(2), debitos.Rescale(2)) << "one copy of the file";
}

TEST_F(ImportacaoECDWizardRunTest, NumeroDaImportacaoRecusado) {
    struct Caso {
        const char* classe;
        std::vector<std::string> parametros;
        const char* mensagem;
    };
    const std::vector<Caso> casos{
        {"TVornDPImportacaoECDRelacConta", {}, "pNumeroImportacao: Informe o número da importação"},
        {"TVornDPImportacaoECDResult", {"pNumeroImportacao=0"}, "pNumeroImportacao: Informe o número"},
        {"TVornDPImportacaoECDResult",
         {"pNumeroImportacao=abc"},
         "pNumeroImportacao: Número da Importação: "},
        {"TVornDPImportacaoECDResult",
         {"pNumeroImportacao=987654"},
         "pNumeroImportacao: Importação número 987654 não encontrada"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        const auto r = Run(caso.classe, caso.parametros);
        EXPECT_EQ(r.codigo, 2) << r.erros << r.saida;
        EXPECT_NE(r.erros.find(caso.mensagem), std::string::npos) << r.erros;
    }
}

} // namespace
