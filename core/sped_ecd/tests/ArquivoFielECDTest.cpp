// An ECD file imported as it is: each of its transactions stays one, a period goes in once however many runs
// start, and a file whose counts, balances or references are wrong is refused by its line, leaving nothing.

#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"
#include "core/sped_ecd/tests/MutacaoArquivoECD.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <latch>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Data;
using fw::Variant;

const std::string kBloco0ArquivoFiel =
    "|0000|LECD|01012024|31122024|EMPRESA LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
    "|0990|2|\n";

// Four transactions over three days: the first of two double entries, the third of three sides.
const std::string kLancamentosArquivoFiel = "|I200|1|10032024|150,00|N|\n"
                                            "|I250|1.01||100,00|D|||Parte A||\n"
                                            "|I250|2.01||100,00|C|||Parte A||\n"
                                            "|I250|1.02||50,00|D|||Parte B||\n"
                                            "|I250|2.01||50,00|C|||Parte B||\n"
                                            "|I200|2|10032024|30,00|N|\n"
                                            "|I250|1.02||30,00|D|||||\n"
                                            "|I250|2.01||30,00|C|||||\n"
                                            "|I200|3|15042024|100,00|N|\n"
                                            "|I250|1.01||100,00|D|||||\n"
                                            "|I250|2.01||60,00|C|||||\n"
                                            "|I250|2.01||40,00|C|||||\n"
                                            "|I200|4|20052024|10,00|N|\n"
                                            "|I250|1.01||10,00|D|||||\n"
                                            "|I250|2.01||10,00|C|||||\n";

const std::string kArquivoFiel = CompletarArquivoECD(kBloco0ArquivoFiel + kLancamentosArquivoFiel);

// Company 1's chart: 11 "1.01" and 12 "1.02" under 10, 21 "2.01" under 20.
class ArquivoFielECDTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared first so that the exercise of 2024 inserted next is the only one in the table.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        // The account numbers 11, 12 and 21 are the ones Execucao links to the file's codes;
        // change them in both places.
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 1, "1"}, {11, 2, "1.01"}, {12, 2, "1.02"}, {20, 1, "2"}, {21, 2, "2.01"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')",
                                  {conta, tipo, classif});
        Preparar(sessao);
    }

    // Static and taking the session as a parameter because the concurrent test prepares a second
    // session per thread with it, not just the fixture's own.
    static void Preparar(fw::Sessao& s) {
        s.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        // The same first and last day as DataInicial and DataFinal in Execucao's config.
        s.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
        s.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 12, 31)));
    }

    // One run's own relation of the file's accounts, configuration and messages.
    struct Execucao {
        fw::TnClientDataSet relacao{"curRelacContas"};
        fw::TnControleMensagem mensagens;
        TnConfigImpECD config;

        explicit Execucao(const std::filesystem::path& arquivo) {
            relacao.AddField("COD_CTA", fw::TipoCampo::String, 100);
            relacao.AddField("CONTACTB", fw::TipoCampo::Float);
            relacao.AddField("COD_AGL", fw::TipoCampo::String, 100);
            relacao.AddField("CTA", fw::TipoCampo::String, 100);
            // The fields are declared before the dataset is created, and rows are appended only
            // after it.
            relacao.CreateDataSet();
            // Links the three codes the transactions use to accounts of the chart SetUp inserts.
            // COD_AGL and CTA stay unset in these rows.
            for (const auto& [codigo, conta] :
                 std::vector<std::pair<const char*, int>>{{"1.01", 11}, {"1.02", 12}, {"2.01", 21}}) {
                relacao.Append();
                relacao.FieldByName("COD_CTA").SetValue(Variant(codigo));
                relacao.FieldByName("CONTACTB").SetValue(Variant(conta));
                relacao.Post();
            }
            config.Arquivo = arquivo.string();
            config.CNPJEstab = "11222333000181";
            config.CodigoEmpresa = 1;
            config.CodigoEstab = 1;
            config.DataInicial = Data(2024, 1, 1);
            config.DataFinal = Data(2024, 12, 31);
            config.ImportarLancamentos = TTipoImpLancamentoECD::tecdIndividual;
            // config keeps plain pointers to this object's own members, so an Execucao has to stay
            // where it was built, and alive, until its run ends.
            config.curRelacContas = &relacao;
            config.mensagens = &mensagens;
        }

        // The error raised, empty when the run was confirmed; any other exception fails the test.
        std::string Importar(fw::Sessao& s) {
            try {
                TGravadorECD::ImportarArquivo(s, config);
            } catch (const fw::ENError& e) {
                return e.what();
            }
            return {};
        }
    };

    // Each call writes the content to a file and builds a new Execucao, so the messages handed
    // back are of this run alone. They are filled after a refused run as well, since the refusal
    // comes back as text; an exception that escapes leaves them untouched.
    std::string Importar(const std::string& conteudo, std::string* mensagens = nullptr) {
        Execucao e(pasta.Criar("ecd.txt", conteudo));
        auto erro = e.Importar(sessao);
        if (mensagens) *mensagens = e.mensagens.ParaTexto();
        return erro;
    }

    // Reads the first column of the first row, so the query must return one; a COUNT(*) without
    // grouping does, even over an empty table.
    std::int64_t Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }
    // Counts rows, not transactions: the four transactions of kArquivoFiel make seven.
    std::int64_t Lancamentos() { return Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"); }

    // Members are built in the order written and destroyed in reverse, and the later ones lean on
    // the earlier: the session connects through banco, while escopo and con refer to the session.
    // The module folder is found from the running executable, through Linux's /proc: a test at
    // /b/bin/t looks in /b/lib/modulos.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::teste::PastaTemporaria pasta;
};

// Each I200 is one transaction of the company, whatever its sides and its day; no two share a number.
TEST_F(ArquivoFielECDTest, CadaI200EhUmaTransacao) {
    ASSERT_EQ(Importar(kArquivoFiel), "");
    // Two transactions fall on 10/03/2024; were they to share a number, they would merge into one
    // row of 3 entries and 180.00. The descending count settles the order of that day's two rows.
    const auto rs = con.ExecuteQuery("SELECT TRANSCTB, DATALCTOCTB, COUNT(*), SUM(VALORLCTOCTB) FROM LCTOCTB "
                                     "WHERE CODIGOEMPRESA = 1 GROUP "
                                     "BY TRANSCTB, DATALCTOCTB ORDER BY DATALCTOCTB, COUNT(*) DESC");
    std::vector<std::string> lidas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        // Checked separately because GROUP BY gathers null numbers into a group like any other,
        // which the texts compared below would not show.
        EXPECT_FALSE(rs->Valor(i, 0).IsNull()) << "every entry of a transaction carries its number";
        // Brought to two decimals so that the text compared does not depend on the scale the
        // database gives the sum.
        lidas.push_back(fmt::format("{} {} {}", rs->Valor(i, 1).AsData().ToString(), rs->Valor(i, 2).AsInt(),
                                    rs->Valor(i, 3).AsDecimal().Rescale(2).ToString()));
    }
    // A double entry is one row with its value once: 100 + 50 gives 2 rows and 150.00. The
    // transaction with one debit of 100 and credits of 60 and 40 is stored side by side, so 3 rows
    // add up to 200.00.
    EXPECT_EQ(lidas, (std::vector<std::string>{"10/03/2024 2 150.00", "10/03/2024 1 30.00",
                                               "15/04/2024 3 200.00", "20/05/2024 1 10.00"}));
}

// A period goes in once: a second run, after the first or at the same time in another session, is refused
// and leaves the one copy.
TEST_F(ArquivoFielECDTest, MesmoPeriodoUmaVez) {
    ASSERT_EQ(Importar(kArquivoFiel), "");
    const auto copia = Lancamentos();
    // 2 + 1 + 3 + 1 rows, one term for each transaction.
    EXPECT_EQ(copia, 7);
    std::string mensagens;
    const auto erro = Importar(kArquivoFiel, &mensagens);
    EXPECT_NE(erro.find("já foi importado"), std::string::npos) << erro;
    EXPECT_EQ(mensagens.find("Arquivo processado com sucesso!"), std::string::npos) << mensagens;
    EXPECT_EQ(Lancamentos(), copia);

    // Frees the period again, so that one of the two concurrent runs can succeed.
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    const auto arquivo = pasta.Criar("junto.txt", kArquivoFiel);
    // Holds each thread until both have connected and prepared their run, so the imports start
    // together and not one after the other's setup.
    std::latch largada(2);
    // Sized before the threads start: each writes only its own element, so no lock is needed.
    std::vector<std::string> erros(2);
    std::vector<std::thread> execucoes;
    for (std::size_t i = 0; i < 2; ++i)
        execucoes.emplace_back([&, i] {
            // Each thread opens its own connection and session; the fixture's are not shared with
            // them.
            fw::Sessao outra{banco.Conectar()};
            fw::EscopoSessao e{outra};
            Preparar(outra);
            Execucao execucao(arquivo);
            largada.arrive_and_wait();
            // An exception leaving a thread's function would end the whole test program, so it is
            // turned into text here. The prefix keeps that text from being empty, which would
            // count as a confirmed run.
            try {
                erros[i] = execucao.Importar(outra);
            } catch (const std::exception& ex) {
                erros[i] = std::string("inesperado: ") + ex.what();
            }
        });
    // Both threads must have ended before erros is read, and before the locals they hold by
    // reference go away.
    for (auto& t : execucoes)
        t.join();
    // Exactly one run is confirmed; which of the two is left open.
    EXPECT_EQ(std::ranges::count(erros, std::string()), 1) << erros[0] << " / " << erros[1];
    EXPECT_EQ(Lancamentos(), copia);
}

// The file as other programs write it: line ends CRLF or LF, text in Windows-1252 or in UTF-8 with or
// without its byte-order mark. Each is the same company's four transactions, their texts as written.
TEST_F(ArquivoFielECDTest, ArquivoComoOutrosProgramasEscrevem) {
    const auto trocar = [](std::string texto, std::string_view de, std::string_view para) {
        // The search resumes after the text just put in. Both "\r\n" and "Parte Ação" contain what
        // they replace, so resuming at the same place would never end.
        for (auto p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
            texto.replace(p, de.size(), para);
        return texto;
    };
    // Changing a text within a line leaves the number of lines alone, so the totals of block 9
    // still hold.
    const auto utf8 = trocar(kArquivoFiel, "Parte A", "Parte Ação");
    const auto crlf = trocar(utf8, "\n", "\r\n");
    const struct {
        const char* nome;
        std::string conteudo;
    } casos[] = {
        {"LF em UTF-8", utf8},
        {"CRLF em UTF-8", crlf},
        {"UTF-8 com marca", "\xEF\xBB\xBF" + utf8},
        {"CRLF em UTF-8 com marca", "\xEF\xBB\xBF" + crlf},
        {"CRLF em Windows-1252", trocar(crlf, "Ação", "A\xE7\xE3o")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::string mensagens;
        ASSERT_EQ(Importar(caso.conteudo, &mensagens), "") << mensagens;
        EXPECT_EQ(Lancamentos(), 7);
        // One row, because the debit and the credit marked "Parte A" form a single entry. The text
        // must come out the same from each encoding.
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND TRIM(COMPLHIST) = 'Parte Ação'"),
            1);
        // The next case brings the same period, which would be refused while these rows remain.
        con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    }
}

// The cut, altered and malformed files: refused by the register and line at fault, nothing written.
TEST_F(ArquivoFielECDTest, ArquivoErradoRecusadoPelaLinha) {
    // Replaces the first occurrence only. That matters for "|I200|4|", found in the fourth
    // transaction and again in the 9900 line counting the I200. A text that is not found fails the
    // test, and the replace then throws, so these strings must follow any change to kArquivoFiel.
    const auto trocar = [](std::string texto, const std::string& de, const std::string& para) {
        const auto p = texto.find(de);
        EXPECT_NE(p, std::string::npos) << de;
        return texto.replace(p, de.size(), para);
    };
    // Cut at the line end after the second transaction: a file of half the year.
    const auto corte = kArquivoFiel.find("|I200|3|");
    const struct {
        const char* nome;
        std::string conteudo;
        std::vector<std::string> trechos;
    } casos[] = {
        {"cortado no fim de uma linha", kArquivoFiel.substr(0, corte), {"9999", "Última linha lida: 10"}},
        {"9900 do I200 errado",
         trocar(kArquivoFiel, "|9900|I200|4|", "|9900|I200|3|"),
         {"Registro 9900, linha", "I200", "informa 3", "tem 4"}},
        {"9999 errado", trocar(kArquivoFiel, "\n|9999|", "\n|9999|1"), {"Registro 9999, linha"}},
        {"I990 errado", trocar(kArquivoFiel, "|I990|16|", "|I990|15|"), {"Registro I990, linha 18"}},
        {"uma linha a mais",
         trocar(kArquivoFiel, "|I200|4|", "|I250|1.01||1,00|D|||||\n|I200|4|"),
         {"Registro I990"}},
        {"linha depois do 9999", kArquivoFiel + "|I200|9|01062024|1,00|N|\n", {"depois do registro 9999"}},
        {"registro sem 9900",
         trocar(kArquivoFiel, "|9900|I250|11|", "|9900|I300|0|"),
         {"registro I250 (registro 9900)"}},
        {"lançamento que não fecha",
         CompletarArquivoECD(kBloco0ArquivoFiel +
                             trocar(kLancamentosArquivoFiel, "|2.01||40,00|C|", "|2.01||45,00|C|")),
         {"Lançamento 3 de 15/04/2024", "linha 11", "linhas 11 a 14", "débitos 100,00, créditos 105,00"}},
        {"último lançamento não fecha",
         CompletarArquivoECD(kBloco0ArquivoFiel +
                             trocar(kLancamentosArquivoFiel, "|2.01||10,00|C|", "|2.01||9,00|C|")),
         {"Lançamento 4 de 20/05/2024", "linhas 15 a 17"}},
        {"valor do I200 diferente das partidas",
         CompletarArquivoECD(kBloco0ArquivoFiel + trocar(kLancamentosArquivoFiel, "|I200|2|10032024|30,00|",
                                                         "|I200|2|10032024|35,00|")),
         {"Lançamento 2 de 10/03/2024", "linhas 8 a 10", "o valor do lançamento é 35,00",
          "somam 30,00 a débito e a crédito"}},
        {"I200 fora do seu lugar",
         CompletarArquivoECD(kBloco0ArquivoFiel + "|I200|4|20052024|10,00|N|\n" +
                             trocar(kLancamentosArquivoFiel, "|I200|4|20052024|10,00|N|\n", "")),
         {"Registro I200, linha 3: o lançamento 4 de 20/05/2024 não tem partidas"}},
        {"lançamento sem partidas",
         CompletarArquivoECD(kBloco0ArquivoFiel + "|I200|9|05012024|10,00|N|\n" + kLancamentosArquivoFiel),
         {"Registro I200, linha 3: o lançamento 9 de 05/01/2024 não tem partidas (registros I250)."}},
        {"último lançamento sem partidas",
         CompletarArquivoECD(kBloco0ArquivoFiel + kLancamentosArquivoFiel + "|I200|9|25052024|10,00|N|\n"),
         {"Registro I200, linha 18: o lançamento 9 de 25/05/2024 não tem partidas"}},
        {"linha de lançamento sem o seu I200",
         CompletarArquivoECD(kBloco0ArquivoFiel + "|I250|1.01||10,00|D|||||\n" + kLancamentosArquivoFiel),
         {"Registro I250, linha 3: não pertence a um registro I200"}},
        {"saldo sem o seu período",
         CompletarArquivoECD(kBloco0ArquivoFiel + "|I155|1.01||0|D|10,00|0|10,00|D|\n" +
                             kLancamentosArquivoFiel),
         {"Registro I155, linha 3: não pertence a um registro I150"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::string mensagens;
        const auto erro = Importar(caso.conteudo, &mensagens);
        for (const auto& trecho : caso.trechos)
            EXPECT_NE(erro.find(trecho), std::string::npos) << trecho << "\n" << erro << "\n" << mensagens;
        EXPECT_EQ(mensagens.find("Arquivo processado com sucesso!"), std::string::npos) << mensagens;
        // The table stays empty from case to case, so nothing is deleted between them; rows left
        // by one case would make the following ones fail here too.
        EXPECT_EQ(Lancamentos(), 0);
    }
}

// Mutations of a valid file, from a fixed seed: each run either imports the whole file or leaves the
// company as it was, and ends with an answer.
TEST_F(ArquivoFielECDTest, ArquivosMutadosNuncaMeioGravados) {
    // Shows first that the unmutated file is accepted, so that later refusals come from the
    // mutations.
    ASSERT_EQ(Importar(kArquivoFiel), "");
    const auto inteiro = Lancamentos();
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    // The standard fixes the sequence std::mt19937 gives for a seed, so a failing run can be
    // repeated.
    std::mt19937 sorteio(20241225);
    std::size_t importados = 0;
    for (int n = 0; n < 300; ++n) {
        const auto texto = MutarArquivoECD(kArquivoFiel, sorteio, n);
        // A failure prints the mutation's number and the whole mutated file.
        SCOPED_TRACE(fmt::format("mutação {}:\n{}", n, texto));
        std::string erro;
        try {
            erro = Importar(texto);
        } catch (const fw::EAbort&) {
            // A file of another establishment ends silently, as the screens expect.
            erro = "abortado";
        }
        const auto depois = Lancamentos();
        if (erro.empty()) {
            ++importados;
            // Frees the period for the next mutation, which would otherwise be refused as already
            // imported whatever its content.
            con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
        } else {
            // Stops the test at the first refused file that left rows, since they would also
            // distort the answers to the mutations after it.
            ASSERT_EQ(depois, 0) << erro;
        }
    }
    // Without this the loop would pass even if every mutation were refused.
    EXPECT_GT(importados, 0u) << "some mutations (a text, a value in balance) still make a valid file";
    EXPECT_EQ(inteiro, 7);
}

} // namespace
} // namespace vorn::ecd
