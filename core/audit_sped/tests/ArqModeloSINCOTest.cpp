// The SINCO files of a company's period compared byte for byte with files written by hand from the published
// layout (Windows-1252, CR LF), with and without cost centres, over a real database. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/LeiauteSINCO.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Zip.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/TnJob.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using ValoresPainelSINCO = std::vector<std::pair<std::string, std::string>>;

std::string LerBytesSINCO(const std::filesystem::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string EsperadoSINCO(const char* nome) {
    return LerBytesSINCO(std::filesystem::path(__FILE__).parent_path() / "sinco" / nome);
}

// Company 1, establishments 1 and 2; groups 1 and 4 of debit nature, 2 and 3 of credit nature. Entries of
// establishment 1 from February to April 2024, one of establishment 2 in March.
class ArqModeloSINCOTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        for (int estab : {1, 2})
            Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :pEstab)", {Variant(estab)});
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
            "VALUES (1, 1, -1, -1, 1)");
        Conta(1, "1", 1, "Ativo", "2020-01-15 10:30:00");
        Conta(2, "1.1", 1, "Ativo Circulante", "2020-01-15 10:30:00");
        Conta(10, "1.1.01", 2, "Caixa", nullptr);
        Conta(11, "1.1.02", 2, "Bancos Conta Movimento", "2021-06-30 08:00:00");
        Conta(20, "2", 1, "Passivo", "2020-01-15 10:30:00");
        Conta(21, "2.1", 2, "Fornecedores", "2020-01-15 10:30:00");
        Conta(30, "3", 1, "Resultado", "2020-01-15 10:30:00");
        Conta(31, "3.1", 2, "Receita de Serviços Prestados a Terceiros Ltda ME", "2020-01-15 10:30:00");
        Conta(34, "3.2", 1, "Despesas", "2020-01-15 10:30:00");
        Conta(35, "3.2", 2, "Despesas Gerais", "2020-01-15 10:30:00");
        Conta(41, "4.1", 2, "Conta sem superior", "2022-03-01 00:00:00");
        Executar("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda de serviços "
                 "conforme'), (2, 'Depósito em conta')");
        Lancar(100, 1, "2024-02-20", 10, 31, "100.00", 0, nullptr);
        Lancar(1, 1, "2024-03-05", 10, 31, "1000.00", 1, "NF 123");
        Lancar(2, 1, "2024-03-10", 35, 10, "250.50", 0, nullptr);
        Lancar(3, 1, "2024-03-15", 11, 0, "300.00", 2, nullptr);
        Lancar(4, 1, "2024-03-15", 0, 31, "300.00", 2, "ref. março");
        Lancar(5, 2, "2024-03-20", 10, 31, "77.00", 1, "outra filial");
        Lancar(6, 1, "2024-03-25", 35, 11, "400.00", 1, "NF 124");
        Lancar(7, 1, "2024-04-02", 10, 31, "5.00", 0, "Ajuste\r\nfinal");
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) {
        fw::ExecutarSQLDireto(con, sql, valores);
    }

    void Conta(int conta, const char* classif, int tipo, const char* descr, const char* cadastro) {
        Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "DATAHORACADAST) VALUES (1, :pConta, :pClassif, :pTipo, :pDescr, :pCadastro)",
                 {Variant(conta), Variant(classif), Variant(tipo), Variant(descr),
                  cadastro ? Variant(fw::DataHora::Parse(cadastro)) : Variant()});
    }

    void Lancar(int chave, int estab, const char* data, int deb, int cred, const char* valor, int hist,
                const char* complemento) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST) "
                 "VALUES (1, :pChave, :pEstab, :pData, :pDeb, :pCred, :pValor, 'LN', 'LC', :pHist, :pCompl)",
                 {Variant(chave), Variant(estab), Variant(fw::Data::Parse(data)),
                  deb ? Variant(deb) : Variant(), cred ? Variant(cred) : Variant(),
                  Variant(fw::Decimal::Parse(valor)), hist ? Variant(hist) : Variant(),
                  complemento ? Variant(complemento) : Variant()});
    }

    // Cost centres from January 2024; the March entries 1 and 2 split, and the other establishment's entry
    // on a cost centre of its own.
    void CentrosCusto() {
        Executar(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO, INICIOUTILCENTROCUSTO) VALUES (1, "
            "'1', '2024-01-01')");
        Executar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, "
                 "TIPOCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 5, '01.001', 2, 'Administração'), (1, 6, "
                 "'01.002', 2, 'Comercial e Vendas'), (1, 7, '01.003', 2, 'Filial')");
        for (const auto& [chave, natureza, centro, conta, data, valor] :
             std::vector<std::tuple<int, int, int, int, const char*, const char*>>{
                 {1, -1, 5, 31, "2024-03-05", "600.00"},
                 {1, -1, 6, 31, "2024-03-05", "400.00"},
                 {2, 1, 5, 35, "2024-03-10", "250.50"},
                 {2, -1, 6, 10, "2024-03-10", "250.50"},
                 {5, 1, 7, 10, "2024-03-20", "77.00"}})
            Executar(
                "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                "CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES (1, :pChave, :pNatureza, :pCentro, :pConta, "
                ":pData, :pValor)",
                {Variant(chave), Variant(natureza), Variant(centro), Variant(conta),
                 Variant(fw::Data::Parse(data)), Variant(fw::Decimal::Parse(valor))});
    }

    // Runs the process over March and April on establishment 1, with the panel's values changed as given;
    // answers the run's top messages.
    std::vector<std::string> Rodar(const ValoresPainelSINCO& extra = {}) {
        auto dm = fw::CriarDMNovo("TVornDPArqModeloSINCO");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", "1"},
                         {"pDataInicial", "01/03/2024"},
                         {"pDataFinal", "30/04/2024"},
                         {"pCaminhoDestino", "saida/sinco"}});
        p.AplicarTextos(extra);
        p.Executar();
        std::vector<std::string> linhas;
        const auto& m = p.ControleMensagem();
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz))
            linhas.push_back(m.GetNo(no).texto);
        return linhas;
    }

    std::filesystem::path Saida() const { return banco.Pasta() / "saida" / "sinco"; }
    std::string Arquivo(const char* nome) const { return LerBytesSINCO(Saida() / nome); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Without cost centres: no CENTROCUSTO.TXT (an earlier run's is removed, with the no longer written
// HISTO.TXT), blank cost-centre fields, a two-sided entry as a credit line and a debit line, a one-sided
// entry as one line, history "0" for an entry without history text, a line break of a complement as blanks,
// a debit-nature account with a negative balance written with "C", an account without registration date
// with 30/12/1899, an analytic account under the synthetic account of its own classification.
TEST_F(ArqModeloSINCOTest, ArquivosSemCentroDeCusto) {
    std::filesystem::create_directories(Saida());
    for (const char* antigo : {"CENTROCUSTO.TXT", "HISTO.TXT"})
        std::ofstream(Saida() / antigo) << "antigo";
    const auto mensagens = Rodar();
    ASSERT_FALSE(mensagens.empty());
    EXPECT_TRUE(mensagens.back().starts_with("Arquivos do SINCO gerados em ")) << mensagens.back();
    EXPECT_EQ(Arquivo("PLANO.TXT"), EsperadoSINCO("PLANO.TXT"));
    EXPECT_EQ(Arquivo("LANCA.TXT"), EsperadoSINCO("LANCA.TXT"));
    EXPECT_EQ(Arquivo("SALDO.TXT"), EsperadoSINCO("SALDO.TXT"));
    EXPECT_FALSE(std::filesystem::exists(Saida() / "CENTROCUSTO.TXT"));
    EXPECT_FALSE(std::filesystem::exists(Saida() / "HISTO.TXT"));

    Rodar({{"pIncluirChave", "1"}});
    EXPECT_EQ(Arquivo("LANCA.TXT"), EsperadoSINCO("LANCA_CHAVE.TXT"));
}

// With cost centres: the centres of the period's splits of the chosen establishments; a side split into
// cost centres one line per centre with the split value, the other side of the entry one line with the full
// value; an entry split on both sides only its split lines.
TEST_F(ArqModeloSINCOTest, ArquivosComCentroDeCusto) {
    CentrosCusto();
    Rodar();
    EXPECT_EQ(Arquivo("CENTROCUSTO.TXT"), EsperadoSINCO("CENTROCUSTO.TXT"));
    EXPECT_EQ(Arquivo("LANCA.TXT"), EsperadoSINCO("LANCA_CC.TXT"));
    EXPECT_EQ(Arquivo("PLANO.TXT"), EsperadoSINCO("PLANO.TXT"));
    EXPECT_EQ(Arquivo("SALDO.TXT"), EsperadoSINCO("SALDO.TXT"));
}

// A period without entries (January, before any) still writes every file, the chart full and the others
// empty.
TEST_F(ArqModeloSINCOTest, PeriodoSemLancamentos) {
    CentrosCusto();
    Rodar({{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}});
    EXPECT_EQ(Arquivo("PLANO.TXT"), EsperadoSINCO("PLANO.TXT"));
    for (const char* nome : {"CENTROCUSTO.TXT", "LANCA.TXT", "SALDO.TXT"}) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(std::filesystem::exists(Saida() / nome));
        EXPECT_EQ(Arquivo(nome), "");
    }
}

// The reduced code alone: the parent's reduced code, or its classification with dots when the chart has no
// account of it.
TEST_F(ArqModeloSINCOTest, CodigoReduzido) {
    Rodar({{"pContaContabil", "2"}});
    const auto plano = Arquivo("PLANO.TXT");
    const auto linha = [&](std::size_t n) { return plano.substr(n * 112, 110); };
    EXPECT_EQ(linha(2).substr(8, 57), fmt::format("{:<28}A{:<28}", "10", "2"));
    EXPECT_EQ(linha(9).substr(8, 57), fmt::format("{:<28}A{:<28}", "35", "34"));
    EXPECT_EQ(linha(10).substr(8, 57), fmt::format("{:<28}A{:<28}", "41", "4"));
    EXPECT_EQ(Arquivo("LANCA.TXT").substr(8, 84), fmt::format("{:<28}{:<28}{:<28}", "31", "", "10"));
    EXPECT_EQ(Arquivo("SALDO.TXT").substr(8, 28), fmt::format("{:<28}", "10"));
}

// Panel refusals come before any file is touched; the periods on either side of 31/12/2001 are accepted.
TEST_F(ArqModeloSINCOTest, ParametrosRecusados) {
    const struct {
        const char* nome;
        ValoresPainelSINCO textos;
        const char* item; // empty: accepted
    } casos[] = {
        {"período atravessando 2001",
         {{"pDataInicial", "01/06/2001"}, {"pDataFinal", "31/05/2002"}},
         "pDataInicial"},
        {"2002 inteiro", {{"pDataInicial", "01/01/2002"}, {"pDataFinal", "31/12/2002"}}, ""},
        {"2001 inteiro", {{"pDataInicial", "01/01/2001"}, {"pDataFinal", "31/12/2001"}}, ""},
        {"data final antes da inicial",
         {{"pDataInicial", "01/05/2024"}, {"pDataFinal", "30/04/2024"}},
         "pDataInicial"},
        {"pasta fora da pasta de dados", {{"pCaminhoDestino", "../fora"}}, "pCaminhoDestino"},
        {"pasta absoluta", {{"pCaminhoDestino", "/tmp"}}, "pCaminhoDestino"},
        // The data folder named by its own name, as typed from the installation's folder.
        {"a pasta de dados pelo nome",
         {{"pCaminhoDestino", banco.Pasta().filename().string() + "/saida/sinco"}},
         ""},
        {"sem filial", {{"pCodigoEstab", ""}}, "pCodigoEstab"},
        {"sem empresa", {{"pCodigoEmpresa", ""}}, "pCodigoEmpresa"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::filesystem::remove_all(Saida());
        if (*caso.item == '\0') {
            EXPECT_NO_THROW(Rodar(caso.textos));
            EXPECT_TRUE(std::filesystem::exists(Saida() / "PLANO.TXT"));
            continue;
        }
        try {
            Rodar(caso.textos);
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), caso.item);
            // A folder outside is named as typed.
            if (std::string_view(caso.item) == "pCaminhoDestino")
                EXPECT_EQ(std::string(e.what()), "O caminho \"" + caso.textos.front().second +
                                                     "\" está fora da pasta de dados da instalação: informe "
                                                     "um caminho dentro dela.");
        }
        EXPECT_FALSE(std::filesystem::exists(Saida() / "PLANO.TXT"));
        EXPECT_FALSE(std::filesystem::exists(banco.Pasta().parent_path() / "fora"));
    }
}

// A negative entry value has no place in the layout: the entry is named, and no incomplete files are left.
TEST_F(ArqModeloSINCOTest, ValorNegativoNomeiaOLancamento) {
    Lancar(8, 1, "2024-04-10", 10, 31, "-12.34", 0, nullptr);
    const auto mensagens = Rodar();
    EXPECT_EQ(mensagens,
              (std::vector<std::string>{
                  "O lançamento 8 de 10/04/2024 tem valor negativo (-12,34) e não foi gravado no LANCA.TXT.",
                  "Os arquivos do SINCO não foram gerados: corrija os lançamentos acima."}));
    for (const char* nome : {"PLANO.TXT", "LANCA.TXT", "SALDO.TXT"})
        EXPECT_FALSE(std::filesystem::exists(Saida() / nome)) << nome;
}

// In a web job the files go to the job's folder and are offered as one zip of the four.
TEST_F(ArqModeloSINCOTest, NoJobUmZipDosArquivos) {
    CentrosCusto();
    fw::TnJob job("TVornDPArqModeloSINCO", 1);
    const auto pastaJob = banco.Pasta() / "job";
    std::filesystem::create_directories(pastaJob);
    auto& atual = sessao.Servico<fw::JobAtual>();
    atual.job = &job;
    atual.pasta = pastaJob;
    Rodar({{"pCaminhoDestino", "../ignorado"}});
    atual.job = nullptr;
    const auto arquivos = job.Arquivos();
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0].nome, "SINCO.zip");
    EXPECT_EQ(arquivos[0].caminho, pastaJob / "SINCO.zip");
    auto membros = fw::ListarMembros(arquivos[0].caminho);
    std::sort(membros.begin(), membros.end());
    EXPECT_EQ(membros, (std::vector<std::string>{"CENTROCUSTO.TXT", "LANCA.TXT", "PLANO.TXT", "SALDO.TXT"}));
    EXPECT_EQ(LerBytesSINCO(pastaJob / "LANCA.TXT"), EsperadoSINCO("LANCA_CC.TXT"));
    EXPECT_FALSE(std::filesystem::exists(Saida()));
}

// The layout's rules on their own: amounts in cents whatever their scale, codes and amounts that do not fit
// refused rather than cut, texts cut, control characters blanked.
TEST(LeiauteSINCOTest, Campos) {
    EXPECT_EQ(ValorSINCO(fw::Decimal::Parse("3.5")), "350");
    EXPECT_EQ(ValorSINCO(fw::Decimal::Parse("-1234.567")), "123457");
    EXPECT_EQ(ValorSINCO(fw::Decimal()), "0");
    EXPECT_EQ(DataSINCO(fw::Data()), "30121899");
    EXPECT_EQ(CodigoSINCO(FormaCodigoSINCO::ClassificacaoECodigo, "3.1", 7), "317");
    EXPECT_EQ(CodigoSINCO(FormaCodigoSINCODe(2), "3.1", 7), "7");
    EXPECT_EQ(FormaCodigoSINCODe(9), FormaCodigoSINCO::ClassificacaoECodigo);
    const std::vector<std::string> centro{"01032024", "1",
                                          "Descrição\tcom tabulação e mais texto que cabe no campo"};
    const auto linha = MontarLinhaSINCO(kLeiauteCentroCustoSINCO, centro);
    EXPECT_EQ(linha,
              "01032024" + fmt::format("{:<28}", "1") + "Descrição com tabulação e mais texto que cabe");
    auto longo = centro;
    longo[1] = std::string(29, '9');
    EXPECT_THROW(MontarLinhaSINCO(kLeiauteCentroCustoSINCO, longo), fw::ENError);
    const std::vector<std::string> saldo{"31032024", "1", std::string(18, '9'), "D", "0", "0", "0", "D"};
    EXPECT_THROW(MontarLinhaSINCO(kLeiauteSaldoSINCO, saldo), fw::ENError);
}

} // namespace
} // namespace vorn
