/*
 * Runs the ECD importer over small text files written to a temporary folder and checks how each
 * run ends: finished, aborted or failed with an error. The fixture turns one run into a plain
 * result that the table-driven tests compare case by case. The remaining tests go below the
 * importer: they check record layouts and field maps, drive the line engine with hand-built parent
 * and child records, and open zipped input.
 */
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/ArquivoECD.h"
#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDReg0000.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "framework/base/Erros.h"
#include "framework/base/Zip.h"
#include "framework/dm/TImporterFile.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::teste::PastaTemporaria;

// Digits only. The punctuated form in the first test has to match this same value.
constexpr const char* kCnpjEstab = "11222333000181";

std::string Linha0000(const std::string& cnpj) {
    // Fourteen values sit between the bars; with the empty text before the first bar they make the
    // 15 fields that the layout test expects of 0000.
    return "|0000|LECD|01012023|31122023|EMPRESA DEMONSTRACAO LTDA|" + cnpj +
           "|SP|123456789|3550308||0|0|1|0|\r\n";
}

// The outcome of one run. A run that finishes leaves abortou false and erro empty; the two catch
// branches of Importar each set one of them, so a test can tell an abort from an error.
struct Execucao {
    bool abortou = false;
    std::string erro;
    // Texts copied out of the message control, which is local to Importar and gone once it
    // returns.
    std::vector<std::string> mensagens;
};

class LeitorECDTest : public ::testing::Test {
protected:
    // Writes the content to disk, imports it and converts the two expected exception types into
    // fields. An exception of another type is not caught here and fails the test.
    Execucao Importar(const std::string& conteudo, bool wizard = false) {
        const auto arquivo = pasta.Criar("ecd.txt", conteudo);
        fw::TnControleMensagem mensagens;
        TnConfigImpECD config;
        config.Arquivo = arquivo.string();
        config.CNPJEstab = kCnpjEstab;
        config.ImportacaoWizard = wizard;
        // Block 0 alone: the chart's lines need no database.
        config.SomenteRegistroI050 = true;
        config.mensagens = &mensagens;
        // Set to a real function so that the check after the run has something to see cleared; an
        // empty hook would pass it without proving anything.
        config.ProcessarI075 = [](int) { return std::string("gancho"); };
        Execucao r;
        try {
            TImportadorECD(config, {}).Importar();
        } catch (const fw::EAbort&) {
            r.abortou = true;
        } catch (const fw::ENError& e) {
            r.erro = e.what();
        }
        // Reads the caller's own config after success, abort and error alike, so the hook must
        // also be released when the import throws.
        EXPECT_FALSE(config.ProcessarI075) << "the hooks end with the run";
        for (const int no : mensagens.Filhos())
            r.mensagens.push_back(mensagens.GetNo(no).texto);
        return r;
    }

    // GoogleTest builds a new fixture for each test, so files do not carry over from one test to
    // the next.
    PastaTemporaria pasta;
};

// The file is the establishment's by the CNPJ of 0000 or, in decentralised bookkeeping, of 0020; the check
// falls at 0990, before block I.
TEST_F(LeitorECDTest, DonoDoArquivo) {
    const std::string ok = "Arquivo processado com sucesso!";
    const struct {
        const char* nome;
        std::string cnpj0000;
        std::string cnpj0020;
        bool wizard;
        bool aceito;
    } casos[] = {
        {"0000 do estabelecimento", kCnpjEstab, "", false, true},
        {"0000 com pontuação", "11.222.333/0001-81", "", false, true},
        {"0000 de outro, 0020 do estabelecimento", "99888777000100", kCnpjEstab, false, true},
        {"outro estabelecimento", "99888777000100", "99888777000291", false, false},
        {"outro estabelecimento no assistente", "99888777000100", "", true, false},
        {"CNPJ vazio não casa com nada", "", "", false, false},
    };
    for (const auto& caso : casos) {
        std::string arquivo = Linha0000(caso.cnpj0000);
        // An empty cnpj0020 leaves the 0020 line out altogether, instead of writing one with a
        // blank CNPJ.
        if (!caso.cnpj0020.empty()) arquivo += "|0020|1|" + caso.cnpj0020 + "|SP|123||3550308||\r\n";
        arquivo += "|0990|3|\r\n|I001|0|\r\n|9999|5|\r\n";
        const auto r = Importar(CompletarArquivoECD(arquivo), caso.wizard);
        if (caso.aceito) {
            EXPECT_TRUE(r.erro.empty() && !r.abortou) << caso.nome << ": " << r.erro;
            // Must be an ASSERT: back() on an empty vector is undefined behaviour.
            ASSERT_FALSE(r.mensagens.empty()) << caso.nome;
            EXPECT_TRUE(r.mensagens.back().starts_with(ok)) << caso.nome;
        } else if (caso.wizard) {
            // In wizard mode the mismatch arrives as the text of the exception; otherwise it is
            // logged as a message, followed by the abort notice, and the run ends with EAbort.
            EXPECT_NE(r.erro.find(kMsgCnpjNaoCorresponde), std::string::npos) << caso.nome << ": " << r.erro;
        } else {
            EXPECT_TRUE(r.abortou) << caso.nome;
            EXPECT_EQ(r.mensagens, (std::vector<std::string>{kMsgCnpjNaoCorresponde, "Abortando"}))
                << caso.nome;
        }
    }
}

// Hostile files end with a clear error and no crash; none of them says it was processed.
TEST_F(LeitorECDTest, ArquivosForaDoLeiaute) {
    std::string binario;
    // Repeatable noise: 7919 leaves 239 modulo 256, an odd step, so the sequence 0, 239, 222...
    // passes through all 256 byte values, zero and line breaks included, before repeating.
    for (int i = 0; i < 5000; ++i)
        binario.push_back(static_cast<char>((i * 7919) % 256));
    // trecho is the part of the error that helps the user find the problem: a line number, a field
    // name or the code of a record.
    const struct {
        const char* nome;
        std::string conteudo;
        const char* trecho;
    } casos[] = {
        {"cortado no meio do 0000", CompletarArquivoECD("|0000|LECD|0101"), "Linha 1"},
        {"sem 0990", CompletarArquivoECD(Linha0000(kCnpjEstab) + "|I001|0|\r\n", false), "0990"},
        {"binário", binario, "9999"},
        {"vazio", "", "9999"},
        {"data impossível",
         CompletarArquivoECD("|0000|LECD|31022023|31122023|X|" + std::string(kCnpjEstab) +
                             "|SP|1|3550308||0|0|1|0|\n"),
         "DT_INI"},
        {"código de município com expoente",
         CompletarArquivoECD("|0000|LECD|01012023|31122023|X|" + std::string(kCnpjEstab) +
                             "|SP|1|1e5||0|0|1|0|\n"),
         "COD_MUN"},
        {"uma linha de 50 MB",
         CompletarArquivoECD(Linha0000(kCnpjEstab) + "|I050|" + std::string(50'000'000, 'x') + "|\n"),
         "Linha 3"},
    };
    for (const auto& caso : casos) {
        const auto r = Importar(caso.conteudo);
        EXPECT_NE(r.erro.find(caso.trecho), std::string::npos) << caso.nome << ": " << r.erro;
        // Two at least, so the closing summary cannot be the only message.
        ASSERT_GE(r.mensagens.size(), 2u) << caso.nome;
        EXPECT_TRUE(r.mensagens.back().starts_with("Ocorreram erros e alguns registros foram cancelados."))
            << caso.nome;
    }
}

TEST_F(LeitorECDTest, LeiautesDosDozeRegistros) {
    // Shared by all the rows and kept to the end, because the maps below look their records up in
    // it by code.
    fw::TRecords lista;
    const struct {
        fw::TRecord& (*criar)(fw::TRecords&);
        std::size_t campos;
    } registros[] = {
        {TVornRegIFactory::CriarRegistro0000, 15}, {TVornRegIFactory::CriarRegistro0020, 9},
        {TVornRegIFactory::CriarRegistro0990, 2},  {TVornRegIFactory::CriarRegistroI050, 9},
        {TVornRegIFactory::CriarRegistroI051, 5},  {TVornRegIFactory::CriarRegistroI052, 4},
        {TVornRegIFactory::CriarRegistroI075, 4},  {TVornRegIFactory::CriarRegistroI100, 5},
        {TVornRegIFactory::CriarRegistroI150, 4},  {TVornRegIFactory::CriarRegistroI155, 10},
        {TVornRegIFactory::CriarRegistroI200, 6},  {TVornRegIFactory::CriarRegistroI250, 10},
    };
    for (const auto& r : registros) {
        auto& registro = r.criar(lista);
        EXPECT_EQ(registro.QuantidadeCampos(), r.campos) << registro.Codigo();
        // Counted from zero: INI takes position 0, so the record code is at 1.
        EXPECT_EQ(registro.PosicaoIdentificador(), 1u) << registro.Codigo();
    }
    // The maps bind every field by name; a missing one would throw here.
    TMapRegistroI250 i250(*lista.Find("I250"));
    EXPECT_EQ(i250.HIST.Largura(), 300);
    EXPECT_EQ(i250.VL_DC.Decimais(), 2);
    // COD_CCUS is 30 wide in I051 but 10 in I100, so the two records cannot share one field
    // definition.
    EXPECT_EQ(TMapRegistroI051(*lista.Find("I051")).COD_CCUS.Largura(), 30);
    EXPECT_EQ(TMapRegistroI100(*lista.Find("I100")).COD_CCUS.Largura(), 10);
}

// The published layout's own lines, read through the engine: the empty field before the first "|" fills INI,
// an empty superior account stays empty, a decimal comma is a decimal point.
TEST_F(LeitorECDTest, LinhasDoLeiautePublicado) {
    fw::TImporterFile motor;
    auto& i050 = TVornRegIFactory::CriarRegistroI050(motor.GetRecords());
    // Created inside I050's own list, which makes I052 its child; I155 hangs from I150 in the same
    // way.
    auto& i052 = TVornRegIFactory::CriarRegistroI052(i050.GetRecords());
    auto& i150 = TVornRegIFactory::CriarRegistroI150(motor.GetRecords());
    auto& i155 = TVornRegIFactory::CriarRegistroI155(i150.GetRecords());
    TMapRegistroI050 m050(i050);
    TMapRegistroI052 m052(i052);
    TMapRegistroI155 m155(i155);
    std::vector<std::string> lido;
    // The hooks capture the maps and lido by reference, so these locals must outlive Execute. Each
    // hook reads the values of the line just loaded.
    i050.SetOnRead([&](fw::TImporterFile&, fw::TRecord&, bool&) {
        lido.push_back("I050 sup=[" + m050.COD_CTA_SUP.AsString() + "] cta=" + m050.CTA.AsString());
    });
    i052.SetOnRead([&](fw::TImporterFile&, fw::TRecord&, bool&) {
        lido.push_back("I052 ini=[" + m052.INI.AsString() + "] ccus=[" + m052.COD_CCUS.AsString() +
                       "] agl=" + m052.COD_AGL.AsString());
    });
    i155.SetOnRead([&](fw::TImporterFile&, fw::TRecord&, bool&) {
        lido.push_back("I155 deb=" + m155.VL_DEB.AsDecimal().ToString());
    });
    motor.SetDiretorio(pasta.Caminho());
    // The engine takes folder and name separately, hence filename() on the full path that Criar
    // returns.
    motor.SetNomeArquivo(pasta
                             .Criar("l.txt", "|I050|01012023|01|S|1|1||ATIVO|\n"
                                             "|I052||21|\n"
                                             "|I150|01012023|31012023|\n"
                                             "|I155|1.01.01|||D|15,50|0,00|15,5|D|\n"
                                             "|I052||22|\n")
                             .filename()
                             .string());
    motor.Execute();
    // Three entries from five lines: I150 has no hook, and the last I052 comes under I150, where
    // it is not a child, so its 22 is not delivered.
    EXPECT_EQ(lido, (std::vector<std::string>{"I050 sup=[] cta=ATIVO", "I052 ini=[] ccus=[] agl=21",
                                              "I155 deb=15.50"}));
}

TEST_F(LeitorECDTest, ZipDeUmArquivo) {
    const auto texto = pasta.Criar("ECD-2023.txt", Linha0000(kCnpjEstab) + "|0990|2|\n");
    // A plain text file comes back as the same path, with no copy in the work folder.
    EXPECT_EQ(ArquivoECDParaLeitura(texto, pasta.Caminho() / "trabalho"), texto);
    const auto zip = pasta.Caminho() / "ECD-2023.zip";
    fw::CompressLista(zip, {texto});
    const auto lido = ArquivoECDParaLeitura(zip, pasta.Caminho() / "trabalho");
    // Compares contents, since the path returned for a zip is not the original file's.
    EXPECT_EQ(PastaTemporaria::Ler(lido), PastaTemporaria::Ler(texto));
    const auto dois = pasta.Caminho() / "dois.zip";
    fw::CompressLista(dois, {texto, pasta.Criar("outro.txt", "x")});
    // Two entries are refused with an error instead of one being picked.
    EXPECT_THROW(ArquivoECDParaLeitura(dois, pasta.Caminho() / "trabalho"), fw::ENError);
}

} // namespace
} // namespace vorn::ecd
