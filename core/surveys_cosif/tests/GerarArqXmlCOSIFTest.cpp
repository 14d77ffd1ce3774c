// The COSIF documents 4010 and 4016: periods, file names, the document's attributes and accounts compared
// with a golden text, the stand-in schema's verdict, a missing and a broken schema, a failed save, and the
// process's period refusals. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/surveys_cosif/VornGerarArqXmlCOSIF.h"

#include "framework/base/Arquivos.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;

// Gives each test its own database, session and folder, with one company, two establishments and a
// readable schema file. The tests change a copy of the default parameters for the case they need.
class GerarArqXmlCOSIFTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Banco Alfa')");
        // The two tax ids differ in their first eight digits, the part the document shows, so a
        // test can tell which establishment was used.
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
                          "(1, 1, 'Matriz', '12.345.678/0001-95'), (1, 2, 'Filial', '87.654.321/0002-00')");
        std::filesystem::create_directories(pasta);
        // The stream is a temporary, closed at the end of the statement, so the schema is complete
        // on disk before a test reads it.
        std::ofstream(pasta / "XSD_4010_v0.xsd") << XsdPadraoCOSIF();
    }
    void TearDown() override { std::filesystem::remove_all(pasta); }

    // Sets the fields of both documents at once: the 4010 takes its period from Competencia, the
    // 4016 from Ano and Semestre. CodigoEstab is left at its default. The folder "saida" is not
    // created by SetUp, so a successful save also shows that the generator can make it.
    TRecParametros Parametros(TnTipoArquivo tipo) {
        return {.CodigoEmpresa = 1,
                .CodigoPlanoReferencial = 3,
                .TipoArquivo = tipo,
                .Competencia = Data(2025, 3, 1),
                .Semestre = TnSemestre::ts2Semestre,
                .Ano = Data(2025, 1, 1),
                .TipoRemessa = TnTipoRemessa::trInclusao,
                .PastaDestino = pasta / "saida",
                .Schema = pasta / "XSD_4010_v0.xsd"};
    }
    // Chosen to exercise each rule once: the first two are out of order and one is negative with a
    // single decimal, the third has a zero balance and the fourth carries the flag that keeps it
    // out despite its 50.
    static std::vector<ContaCOSIF> Contas() {
        return {{"1.1.1.10.00-7", fw::Decimal::Parse("-1234.5")},
                {"1.1.1.00.00-2", fw::Decimal::Parse("1000000")},
                {"1.2.0.00.00-0", fw::Decimal()},
                {"1.3.0.00.00-3", fw::Decimal::Parse("50"), true}};
    }

    // Declaration order matters from here on: the session needs the database, the scope and the
    // connection need the session, and destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // The process id keeps test processes running at the same time out of each other's folder,
    // which TearDown deletes whole.
    std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("cosif-" + std::to_string(::getpid()));
};

// Runs the whole path for a month: parameters, accounts, validation, save. Competencia 2025-03-01
// gives the period March 1 to 31, the dataBase "2025-03" and the "03-2025" of the file name.
TEST_F(GerarArqXmlCOSIFTest, Documento4010ComparadoEValidado) {
    auto g = TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::ta4010);
    g->Parametros(Parametros(TnTipoArquivo::ta4010));
    EXPECT_EQ(g->InicioPeriodo(), Data(2025, 3, 1));
    EXPECT_EQ(g->FimPeriodo(), Data(2025, 3, 31));
    EXPECT_EQ(g->FiltroOrigem(), "ZZ");
    // The accounts are handed in directly, so the result does not depend on balances in the
    // database. Codes lose their punctuation: "1.1.1.10.00-7" becomes 11110007.
    g->GerarComContas(sessao, Contas()).Validar();
    // Zero and no-balance accounts left out, ordered by classification, two decimals with ".".
    EXPECT_EQ(g->XML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<documento codigoDocumento=\"4010\" cnpj=\"12345678\" dataBase=\"2025-03\" "
                        "tipoRemessa=\"I\">\n"
                        "  <contas>\n"
                        "    <conta codigoConta=\"11100002\" saldo=\"1000000.00\"/>\n"
                        "    <conta codigoConta=\"11110007\" saldo=\"-1234.50\"/>\n"
                        "  </contas>\n"
                        "</documento>\n");
    EXPECT_TRUE(g->Mensagens().empty());
    const auto arquivo = g->Salvar();
    ASSERT_TRUE(arquivo);
    EXPECT_EQ(arquivo->filename(), "BACEN-4010-03-2025.xml");
    EXPECT_TRUE(std::filesystem::exists(*arquivo));
}

// The same generator is given parameters twice, which shows that the second set replaces the
// period of the first: July to December, then January to June.
TEST_F(GerarArqXmlCOSIFTest, Documento4016SemestresEContasVazias) {
    auto p = Parametros(TnTipoArquivo::ta4016);
    auto g = TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::ta4016);
    g->Parametros(p);
    EXPECT_EQ(g->InicioPeriodo(), Data(2025, 7, 1));
    EXPECT_EQ(g->FimPeriodo(), Data(2025, 12, 31));
    EXPECT_EQ(g->FiltroOrigem(), "");
    p.Semestre = TnSemestre::ts1Semestre;
    // Establishment 2 must bring the root 87654321 into the document, where the 4010 test with no
    // establishment set gets 12345678.
    p.CodigoEstab = 2;
    p.TipoRemessa = TnTipoRemessa::trSubstituicao;
    g->Parametros(p).GerarComContas(sessao, {}).Validar();
    EXPECT_EQ(g->FimPeriodo(), Data(2025, 6, 30));
    // Without accounts the element is still written, as an empty one, and the document passes
    // validation. dataBase is the first month of the semester.
    EXPECT_NE(g->XML().find("<documento codigoDocumento=\"4016\" cnpj=\"87654321\" dataBase=\"2025-01\" "
                            "tipoRemessa=\"S\">\n  <contas/>"),
              std::string::npos)
        << g->XML();
    EXPECT_TRUE(g->Mensagens().empty());
    EXPECT_EQ(g->Salvar()->filename(), "BACEN-4016-01-2025.xml");
    // A type without a document gives a null pointer, so callers have to check before using the
    // result.
    EXPECT_EQ(TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::taNenhum), nullptr);
}

// Three ways for validation to fail, each ending in exactly one message and no exception: no
// schema file, a schema that cannot be parsed, and a document that breaks the schema.
TEST_F(GerarArqXmlCOSIFTest, SchemaAusenteQuebradoEViolado) {
    auto p = Parametros(TnTipoArquivo::ta4010);
    p.Schema = pasta / "nao-existe.xsd";
    auto g = TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::ta4010);
    g->Parametros(p).GerarComContas(sessao, Contas()).Validar();
    // ASSERT and not EXPECT, as the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(g->Mensagens().size(), 1u);
    EXPECT_EQ(g->Mensagens()[0].texto, "Atenção: Não foi possível validar a estrutura do arquivo XML, pois o "
                                       "schema (XSD) não está disponível.");
    // Still written.
    EXPECT_TRUE(g->Salvar());

    // Cut off inside a tag, so the file exists but is not well-formed XML; this separates the
    // unreadable schema from the absent one.
    std::ofstream(pasta / "quebrado.xsd")
        << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:elem";
    p.Schema = pasta / "quebrado.xsd";
    // A new generator, so that the count below covers this case alone.
    g = TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::ta4010);
    g->Parametros(p).GerarComContas(sessao, Contas()).Validar();
    ASSERT_EQ(g->Mensagens().size(), 1u);
    EXPECT_EQ(g->Mensagens()[0].texto,
              "Atenção: O schema (XSD) não pôde ser lido; o arquivo XML não foi validado.");

    // A company without a tax id breaks the stand-in schema's cnpj pattern.
    con.ExecuteDirect("UPDATE ESTAB SET INSCRFEDERAL = NULL");
    // Back to the valid schema, so the only thing left to object to is the tax id, cleared above
    // for both establishments.
    p.Schema = pasta / "XSD_4010_v0.xsd";
    g = TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::ta4010);
    g->Parametros(p).GerarComContas(sessao, Contas()).Validar();
    ASSERT_EQ(g->Mensagens().size(), 1u);
    EXPECT_EQ(g->Mensagens()[0].texto, "Atenção: Foram encontradas inconsistências na validação do arquivo:");
    // Only a lower bound, so the test does not depend on how many lines the validator reports for
    // one bad attribute.
    EXPECT_GE(g->Mensagens()[0].detalhes.size(), 2u);
}

TEST_F(GerarArqXmlCOSIFTest, FalhaAoSalvarNaoDevolveCaminho) {
    auto p = Parametros(TnTipoArquivo::ta4010);
    std::ofstream(pasta / "arquivo") << "x";
    // The target folder is an existing regular file, so nothing can be written below it, whatever
    // rights the user running the test has.
    p.PastaDestino = pasta / "arquivo";
    auto g = TVornGerarArqXmlCOSIFFactory::Gerador(TnTipoArquivo::ta4010);
    // Validar is not called, so the single message expected below can only come from the save.
    g->Parametros(p).GerarComContas(sessao, Contas());
    EXPECT_FALSE(g->Salvar());
    ASSERT_EQ(g->Mensagens().size(), 1u);
    // rfind with position 0 tests for a prefix; the detail after it is left open.
    EXPECT_EQ(g->Mensagens()[0].texto.rfind("Atenção: Ocorreram erros ao salvar o arquivo: ", 0), 0u);
}

// Drives the process by its parameter aliases, as text, and not through the generator. One case is
// just before the limit by month, December 2024, the other by semester, the second of 2024.
TEST_F(GerarArqXmlCOSIFTest, ProcessoRecusaPeriodosAnterioresA2025) {
    struct Caso {
        const char* tipo;
        const char* competencia;
        const char* semestre;
        const char* ano;
    };
    for (const auto& c : std::vector<Caso>{{"1", "2024-12-01", "", ""}, {"2", "", "2", "2024-01-01"}}) {
        auto dm = fw::CriarDMNovo("TVornDPGerarArqXmlCOSIF");
        // A cast to a reference throws std::bad_cast if the created object is of another kind, so
        // the test fails here and not on a null pointer later.
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        for (const auto& [alias, valor] :
             std::vector<std::pair<const char*, const char*>>{{"pCodigoEmpresa", "1"},
                                                              {"pCodigoPlanoReferencial", "3"},
                                                              {"pTipoArquivo", c.tipo},
                                                              {"pCompetencia", c.competencia},
                                                              {"pSemestre", c.semestre},
                                                              {"pAno", c.ano},
                                                              {"pTipoRemessa", "1"},
                                                              {"pPastaDestino", "cosif-teste"}})
            p.Param(alias).SetValue(valor);
        p.Executar();
        // The refusal shows in the file parameter staying blank, while the session's message
        // control records no error.
        EXPECT_EQ(p.Param("pArquivo").GetAsString(), "") << c.tipo;
        EXPECT_FALSE(sessao.ControleMensagem().TemErro());
    }
}

} // namespace
} // namespace vorn
