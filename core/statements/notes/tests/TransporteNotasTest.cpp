// Copying explanatory notes between companies and between periods of the active company.

#include "core/statements/notes/VornDPTransportarNotaExplicaPeriodo_U.h"
#include "core/statements/notes/VornDPTransportarNotaExplica_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Company 1 (active) has notes 1 and 2 and, in March 2026, period notes 1 and 2; company 2 has notes up to 7;
// company 3 has none.
class TransporteNotasTest : public ::testing::Test {
protected:
    // Inserts the companies before their notes, then makes company 1 current both in the session's
    // selection and in the globals. Company 2 has only note 7, so a copy numbered after the
    // highest code differs from one that fills the gaps.
    void SetUp() override {
        for (int empresa : {1, 2, 3})
            Sql(fmt::format("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES ({0}, 'Empresa {0}')",
                            empresa));
        Sql("INSERT INTO NOTAEXPLICA (CODIGOEMPRESA, CODIGONOTAEXPLICA, DESCRNOTAEXPLICA, SITUACNOTAEXPLICA, "
            "DETALHNOTAEXPLICA) VALUES (1, 1, 'Contexto', '1', '{\\rtf1 @var(ctbEMP;1)}'), (1, 2, "
            "'Políticas', '1', "
            "'{\\rtf1 b}'), (2, 7, 'Outra', '1', NULL)");
        Sql("INSERT INTO NOTAEXPLICAPERIODO (CODIGOEMPRESA, DATANOTAEXPLICA, SEQNOTAEXPLICA, "
            "DESCRNOTAEXPLICA, "
            "DETALHNOTAEXPLICA) VALUES (1, '2026-03-01', 1, 'Março 1', 'a'), (1, '2026-03-01', 2, 'Março 2', "
            "'b')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Joins the first column of the rows with commas, in the order of the query, so codes 7 and 8
    // give "7,8".
    std::string Codigos(const std::string& sql) {
        std::string texto;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& l : rs->Linhas())
            texto += (texto.empty() ? "" : ",") + l[0].AsString();
        return texto;
    }

    // The database is declared first and destroyed last, because the session, its scope and the
    // connection reference all depend on it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(TransporteNotasTest, EntreEmpresasNumeraDepoisDaUltimaEConta) {
    auto& p = fw::CriarDMComo<TVornDPTransportarNotaExplica>("TVornDPTransportarNotaExplica");
    // Both parameters take ranges: notes 1 to 2 go to companies 1 to 3. The active company is
    // among its own destinations.
    p.Param("pNotasOrigem").SetValue("1..2");
    p.Param("pCodigoEmpresaDest").SetValue("1..3");
    p.Executar();
    // Numbering goes on from each company's highest code: 7 leads to 8 and 9, an empty company
    // starts at 1, and company 1 gets 3 and 4.
    EXPECT_EQ(Codigos("SELECT CODIGONOTAEXPLICA FROM NOTAEXPLICA WHERE CODIGOEMPRESA = 2 ORDER BY 1"),
              "7,8,9");
    EXPECT_EQ(Codigos("SELECT CODIGONOTAEXPLICA FROM NOTAEXPLICA WHERE CODIGOEMPRESA = 3 ORDER BY 1"), "1,2");
    EXPECT_EQ(Codigos("SELECT CODIGONOTAEXPLICA FROM NOTAEXPLICA WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
              "1,2,3,4")
        << "a própria empresa recebe cópias com novos códigos";
    // The placeholder is copied as text and is not filled in with company data on the way.
    EXPECT_EQ(
        Codigos(
            "SELECT DETALHNOTAEXPLICA FROM NOTAEXPLICA WHERE CODIGOEMPRESA = 3 AND CODIGONOTAEXPLICA = 1"),
        "{\\rtf1 @var(ctbEMP;1)}");
    // Two notes for three companies make the six counted in the message.
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Foram alteradas 6 Notas Explicativas"),
              std::string::npos)
        << p.ControleMensagem().ParaTexto();

    // No note 99 exists, so this run of the same process must end with a single warning. The
    // destination companies stay as set before.
    p.Param("pNotasOrigem").SetValue("99");
    p.Executar();
    EXPECT_EQ(p.ControleMensagem().QuantidadeAvisos(), 1U);
}

TEST_F(TransporteNotasTest, EntrePeriodosTodasOuAsEscolhidasInclusiveNoMesmoPeriodo) {
    auto& p = fw::CriarDMComo<TVornDPTransportarNotaExplicaPeriodo>("TVornDPTransportarNotaExplicaPeriodo");
    // With pNotaDuplicar left unset, every note of the origin month is copied. A month such as
    // "04/2026" is stored as its first day, 2026-04-01.
    p.Param("pPeriodoOrigem").SetValue("03/2026");
    p.Param("pPeriodoDestino").SetValue("04/2026");
    p.Executar();
    EXPECT_EQ(
        Codigos(
            "SELECT SEQNOTAEXPLICA FROM NOTAEXPLICAPERIODO WHERE DATANOTAEXPLICA = '2026-04-01' ORDER BY 1"),
        "1,2");
    // The origin is still March, so note 2 is now copied into its own month. It takes a number
    // after the existing ones, which puts the second "Março 2" last.
    p.Param("pNotaDuplicar").SetValue("2");
    p.Param("pPeriodoDestino").SetValue("03/2026");
    p.Executar();
    EXPECT_EQ(
        Codigos(
            "SELECT DESCRNOTAEXPLICA FROM NOTAEXPLICAPERIODO WHERE DATANOTAEXPLICA = '2026-03-01' ORDER BY "
            "SEQNOTAEXPLICA"),
        "Março 1,Março 2,Março 2");
}

} // namespace
} // namespace vorn
