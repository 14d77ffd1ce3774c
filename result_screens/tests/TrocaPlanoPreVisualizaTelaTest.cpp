// The chart swap preview's result screen over the preview process: a tab per company captioned by its code,
// reused by a later run and bound to its new rows, hidden while a run finds nothing; the account type's
// code hidden. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/TelaAbasEmpresa.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

// Runs the swap preview twice over a period with movement and once over one without, then compares
// the result screen, the published results and the process messages. The setup seeds company 1,
// its own four-account chart, standard chart 5, one entry and a relation file on disk. A run takes
// its company, chart, period and file name as text parameters, and the same process object serves
// all runs, so what a run leaves on the screen is what the next one meets. The screen must be
// prepared before the first run.
class TrocaPlanoPreVisualizaTelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DefinirPastaDados(banco.Pasta() / "dados");
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL) VALUES (5, 'Padrão', 99999)");
        for (const auto& [c, t, k, d] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{100, 1, "1", "ATIVO"},
                                                                         {110, 2, "1.1", "CAIXA"},
                                                                         {200, 1, "2", "PASSIVO"},
                                                                         {210, 2, "2.1", "CAPITAL"}})
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES "
                 "(5, :c, :t, :k, :d)",
                 {c, t, k, d});
        for (const auto& [c, t, k, d] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "Ativo"},
                                                                         {11, 2, "1.1", "Caixa"},
                                                                         {2, 1, "2", "Passivo"},
                                                                         {21, 2, "2.1", "Capital"}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :c, :t, :k, :d, 0, 'LN')",
                 {c, t, k, d});
        // The only movement: 100 from account 21 to account 11 on 5 March 2024. Both accounts are
        // in the relation file, so a run over 2024 has balances to show and a run over 2023 has
        // none.
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB, CODIGOHISTCTB) VALUES (1, 1, 1, :d, 11, 21, 'LN', "
             "100, 1)",
             {fw::Data{2024, 3, 5}});
        // The relation file as the swap hands it to its preview (the short form: the type from the chart).
        fw::TnClientDataSet ds("cdsRelacionamento");
        ds.AddField("ContaCtb", TipoCampo::Largeint);
        ds.AddField("NovaContaCtb", TipoCampo::Largeint);
        // The rows below leave this field unset; it is present only in the structure of the file.
        ds.AddField("CodigoEstab", TipoCampo::Smallint);
        // The fields have to be defined before this call, which builds the dataset from them, and
        // rows can only be appended after it.
        ds.CreateDataSet();
        // Each pair joins accounts of equal classification: 11 and 110 are both 1.1, 21 and 210
        // both 2.1. The titles 1 and 2 are not listed.
        for (const auto& [conta, nova] : std::vector<std::pair<int, int>>{{11, 110}, {21, 210}}) {
            ds.Append();
            ds.FieldByName("ContaCtb").SetValue(Variant(conta));
            ds.FieldByName("NovaContaCtb").SetValue(Variant(nova));
            ds.Post();
        }
        std::filesystem::create_directories(fw::PegarPastaDados());
        // The name must match the pDiretorioTemp value that Rodar passes.
        fw::SalvarXML(ds, fw::PegarPastaDados() / "rel.xml");
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Runs one whole calendar year: 2024 gives 01/01/2024 to 31/12/2024, day first. A failed
    // assertion here leaves only this helper, and the test body goes on.
    void Rodar(int ano) {
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoPadrao", "5"},
                         {"pDiretorioTemp", "rel.xml"},
                         {"pDataInicial", fmt::format("01/01/{}", ano)},
                         {"pDataFinal", fmt::format("31/12/{}", ano)}});
        p.Executar();
        ASSERT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    }

    // Valid only once the screen has been prepared; a screen of another type makes the reference
    // cast throw std::bad_cast.
    TnTelaAbasEmpresa& Tela() { return dynamic_cast<TnTelaAbasEmpresa&>(*fw::TelaResultadoDo(p)); }

    // The order of these members matters: the session connects through the database, the scope
    // needs the session, and the process is created last, still before SetUp sets the data folder.
    // Destruction goes the other way, so the database outlives its session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::TnDMPowerParam& p =
        fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTrocaPlanoPreVisualiza", nullptr, "Tela");
};

// The tab of the company, "Empresa 1", with its own result; run again it is the same tab on the new rows; a
// period without movement shows no tab and says why; the account type's code is never shown.
TEST_F(TrocaPlanoPreVisualizaTelaTest, TwoRunsReuseTheTabAndAnEmptyOneShowsNone) {
    ASSERT_NE(fw::PrepararTelaResultado(p), nullptr);
    Rodar(2024);
    ASSERT_EQ(Tela().AbasVisiveis().size(), 1u);
    // This pointer is kept across the later runs and read again after the third, so those checks
    // rely on the screen keeping the tab object alive.
    const auto* aba = Tela().AbasVisiveis().front();
    EXPECT_EQ(aba->caption, "Empresa 1");
    EXPECT_EQ(aba->resultado, "Cds1");
    // Four rows although the relation file names two accounts, so the result holds more than the
    // listed pairs.
    EXPECT_EQ(aba->dados->RecordCount(), 4);
    const auto& colunas = aba->grade->Colunas();
    EXPECT_FALSE(colunas.Achar("TIPOCONTA")->visivel);
    for (const char* campo : {"CONTACTB", "NOVACONTACTB", "TIPOCONTADES", "SALDOATUAL"})
        EXPECT_TRUE(colunas.Achar(campo)->visivel) << campo;
    const auto& publicados = fw::ResultadosPublicadosDo(p);
    ASSERT_EQ(publicados.size(), 1u);
    // The published result carries the company's name as well, while the tab and the screen's
    // declaration keep the short caption.
    EXPECT_EQ(publicados[0].caption, "Empresa 1 - Alfa");
    EXPECT_EQ(Tela().Declaracao()["abas"][0]["caption"], "Empresa 1");

    Rodar(2023);
    EXPECT_TRUE(Tela().AbasVisiveis().empty());
    EXPECT_TRUE(fw::ResultadosPublicadosDo(p).empty());
    // Rodar has already required a run without errors, so this text must arrive as a message that
    // does not count as one.
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Nenhuma conta relacionada tem saldo"),
              std::string::npos);

    Rodar(2024);
    ASSERT_EQ(Tela().AbasVisiveis().size(), 1u);
    EXPECT_EQ(Tela().AbasVisiveis().front(), aba) << "the tab of the first run";
    // Compares addresses, not contents: the 2024 rows are the same in both runs, so a count alone
    // could not tell a tab still bound to the first run's dataset.
    EXPECT_EQ(aba->dados, fw::ResultadosPublicadosDo(p).front().dados.get()) << "bound to the new rows";
    // The grid holds its own link to a dataset, which has to move together with the tab's.
    EXPECT_EQ(&aba->grade->DataSet(), aba->dados);
    EXPECT_EQ(aba->dados->RecordCount(), 4);
}

} // namespace
} // namespace vorn
