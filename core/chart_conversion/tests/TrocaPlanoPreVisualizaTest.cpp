// The preview of a chart swap: the trial balance regrouped by the relation file under the standard chart.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/EntradaMenu.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;
using Linhas = std::vector<std::string>;

// Checks the trial balance that TVornDPTrocaPlanoPreVisualiza regroups from a company's own
// accounts to those of a standard chart. SetUp stores both charts and two entries; Relacao writes
// the file pairing old accounts with new ones, and Rodar runs the module and flattens its result
// dataset into texts. The file has to be in the data folder before Rodar is called, because the
// module reads it during the run. A separate test without the fixture walks the joined menu tree
// and needs no database.
class TrocaPlanoPreVisualizaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Relation files are written and looked up under this folder, so it is set before a test
        // calls Relacao or runs the module.
        fw::DefinirPastaDados(banco.Pasta() / "dados");
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        // The digits of this registration name the default folder of the relation file:
        // 12.345.678/0001-90 gives Empresa_12345678000190.
        Exec(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES (1, 1, 'Matriz', "
            "'12.345.678/0001-90')");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL) VALUES (5, 'Padrão', 99999)");
        // Ancestry follows the classification: 40000 (1.1.01) lies under 110 (1.1) and 100 (1).
        // The code 40000 does not fit a signed 16-bit field, whose limit is 32767. Account 220
        // gets no pair and must not appear in the preview.
        for (const auto& [c, t, k, d] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{100, 1, "1", "ATIVO"},
                                                                         {110, 1, "1.1", "CIRCULANTE"},
                                                                         {40000, 2, "1.1.01", "DISPONIVEL"},
                                                                         {200, 1, "2", "PASSIVO"},
                                                                         {210, 2, "2.1", "CAPITAL"},
                                                                         {220, 1, "2.2", "SEM USO"}})
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (5, "
                 ":c, :t, :k, :d)",
                 {c, t, k, d});
        // Account 13 is analytic and is paired in the main test, but has no entry, so it shows
        // that a pair alone does not produce a row.
        for (const auto& [c, t, k, d] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "Ativo"},
                                                                         {11, 2, "1.1", "Caixa"},
                                                                         {12, 2, "1.2", "Banco"},
                                                                         {13, 2, "1.3", "Parado"},
                                                                         {2, 1, "2", "Passivo"},
                                                                         {21, 2, "2.1", "Capital"}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :c, :t, :k, :d, 0, 'LN')",
                 {c, t, k, d});
        // Accounts 11 and 12 are debited 100 and 50, and 21 is credited both times, which gives
        // 150 on each side of the balance.
        Lcto(1, 11, 21, "100");
        Lcto(2, 12, 21, "50");
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // The date is fixed at 5 March 2024: a 2024 period includes the entry and a 2023 period leaves
    // it out. The amount is parsed from text into a decimal, without passing through floating
    // point.
    void Lcto(int chave, int deb, int cred, const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB, CODIGOHISTCTB) VALUES (1, :a, 1, :d, :e, :f, 'LN', "
             ":v, 1)",
             {chave, fw::Data{2024, 3, 5}, deb, cred, fw::Decimal::Parse(valor)});
    }

    // The relation file as the swap writes it (its first, second and sixth fields are read).
    void Relacao(const std::filesystem::path& arquivo, const std::vector<std::tuple<int, int, int>>& pares) {
        // Fields are read by position, so the order of these AddField calls is part of the file
        // format: TipoConta has to stay sixth.
        fw::TnClientDataSet ds("cdsRelacionamento");
        ds.AddField("ContaCtb", TipoCampo::Largeint);
        ds.AddField("NovaContaCtb", TipoCampo::Largeint);
        ds.AddField("CodigoEstab", TipoCampo::Smallint);
        ds.AddField("CodigoEmpresa", TipoCampo::Smallint);
        ds.AddField("CodigoPadrao", TipoCampo::Smallint);
        ds.AddField("TipoConta", TipoCampo::Smallint);
        ds.CreateDataSet();
        // CodigoEstab is not filled in, so the pairs name no target establishment.
        for (const auto& [conta, nova, tipo] : pares) {
            ds.Append();
            ds.FieldByName("ContaCtb").SetValue(Variant(conta));
            ds.FieldByName("NovaContaCtb").SetValue(Variant(nova));
            ds.FieldByName("CodigoEmpresa").SetValue(Variant(1));
            ds.FieldByName("CodigoPadrao").SetValue(Variant(5));
            ds.FieldByName("TipoConta").SetValue(Variant(tipo));
            ds.Post();
        }
        // The path is relative to the data folder and may name several levels that do not exist
        // yet, so they are made before the file is saved.
        std::filesystem::create_directories((fw::PegarPastaDados() / arquivo).parent_path());
        fw::SalvarXML(ds, fw::PegarPastaDados() / arquivo);
    }

    // Starts from a new module instance on each call, so dates or a file path from an earlier run
    // do not linger. Company 1 and chart 5 are applied first and extra afterwards. A row reads old
    // account, new account, type, description in brackets, debit and credit.
    Linhas Rodar(std::vector<std::pair<std::string, std::string>> extra) {
        fw::DestruirDM("TVornDPTrocaPlanoPreVisualiza", "Teste");
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTrocaPlanoPreVisualiza", nullptr, "Teste");
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pCodigoPadrao", "5"}});
        p.AplicarTextos(extra);
        p.Executar();
        // This check does not stop the helper; a failed run prints its messages and the rows are
        // still read.
        EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
        Linhas r;
        auto& ds = p.Resultado("cdsPreVisualiza");
        // Rows are taken in dataset order, without sorting, so the expected lists check the order
        // as well.
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("ContaCtb").AsString() + " " +
                        ds.FieldByName("NovaContaCtb").AsString() + " " +
                        ds.FieldByName("TipoContaDes").AsString() + " [" +
                        ds.FieldByName("DescrConta").AsString() + "] " +
                        ds.FieldByName("Debito").AsDecimal().ToString() + " " +
                        ds.FieldByName("Credito").AsDecimal().ToString());
        return r;
    }

    // Declaration order matters here: the session needs the database, and escopo and con need the
    // session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Two accounts into one standard account above 32767 (the later one's code kept), the account without
// movement left out, the synthetic ancestors added once with their subtree's totals, descriptions indented
// by the classification's length; a blank period takes every date. The default file is the one the swap
// writes for the company.
TEST_F(TrocaPlanoPreVisualizaTest, ContasAgrupadasEAncestrais) {
    // The 100 of account 11 and the 50 of account 12 meet in 40000 as 150.00, shown with old code
    // 12, and the same total climbs to 110 and 100, which carry their own code in both columns.
    // The indent equals the classification's length: 1 space for "1", 3 for "1.1" and 6 for
    // "1.1.01".
    const Linhas esperado{"100 100 S [ ATIVO] 150.00 0.00", "110 110 S [   CIRCULANTE] 150.00 0.00",
                          "12 40000 A [      DISPONIVEL] 150.00 0.00", "200 200 S [ PASSIVO] 0.00 150.00",
                          "21 210 A [   CAPITAL] 0.00 150.00"};
    Relacao("temp/TrocaPlano/Empresa_12345678000190/PreVisualiza/PreVisualiza_5.xml",
            {{11, 40000, 2}, {12, 40000, 2}, {13, 40000, 2}, {21, 210, 2}});
    // No path is given, so the module has to find the file by itself in the company's default
    // folder.
    EXPECT_EQ(Rodar({{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}}), esperado);
    EXPECT_EQ(Rodar({}), esperado);
    // Only account 21 is paired here. The movement of 11 and 12 then has no target, and the whole
    // asset branch disappears, ancestors included.
    Relacao("outro/rel.xml", {{21, 210, 2}});
    EXPECT_EQ(Rodar({{"pDiretorioTemp", "outro/rel.xml"}}),
              (Linhas{"200 200 S [ PASSIVO] 0.00 150.00", "21 210 A [   CAPITAL] 0.00 150.00"}));
    // Without movement in the period no ancestor is added either, so the result is empty rather
    // than a list of zero titles.
    EXPECT_TRUE(Rodar({{"pDataInicial", "01/01/2023"}, {"pDataFinal", "31/12/2023"}}).empty());
    // The swap's own short file (no account type): the type comes from the company's chart.
    fw::TnClientDataSet curto("cdsRelacionamento");
    // With three fields there is no sixth one to read; account 21 is type 2 in PLANOESPEC, which
    // gives the same "A" row as the full file.
    curto.AddField("ContaCtb", TipoCampo::Largeint);
    curto.AddField("NovaContaCtb", TipoCampo::Largeint);
    curto.AddField("CodigoEstab", TipoCampo::Smallint);
    curto.CreateDataSet();
    curto.Append();
    curto.FieldByName("ContaCtb").SetValue(Variant(21));
    curto.FieldByName("NovaContaCtb").SetValue(Variant(210));
    curto.Post();
    // The folder "outro" already exists, because Relacao created it for rel.xml above; this direct
    // save does not create folders.
    fw::SalvarXML(curto, fw::PegarPastaDados() / "outro" / "curto.xml");
    EXPECT_EQ(Rodar({{"pDiretorioTemp", "outro/curto.xml"}}),
              (Linhas{"200 200 S [ PASSIVO] 0.00 150.00", "21 210 A [   CAPITAL] 0.00 150.00"}));
}

// A path outside the data folder is refused.
TEST_F(TrocaPlanoPreVisualizaTest, ArquivoForaDaPastaRecusado) {
    // Built by hand because Rodar expects a run without errors and goes on to read the result.
    auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTrocaPlanoPreVisualiza", nullptr, "Teste");
    p.AplicarTextos(
        {{"pCodigoEmpresa", "1"}, {"pCodigoPadrao", "5"}, {"pDiretorioTemp", "../../etc/passwd"}});
    // Any exception type satisfies this check; the test does not fix which one is raised.
    EXPECT_ANY_THROW(p.Executar());
}

// The preview and the swap share their menu caption; the joined menu keeps one entry of a caption, and that
// entry opens the swap (the preview is opened from it).
TEST(TrocaPlanoPreVisualizaMenuTest, MenuUnidoAbreATroca) {
    // Collects names instead of counting, so a failure shows which actions carry the caption.
    std::vector<std::string> nomes;
    // A lambda declared with auto cannot call itself by name; the std::function variable, captured
    // by reference, makes the recursion possible.
    const std::function<void(const fw::NoMenu&)> procurar = [&](const fw::NoMenu& no) {
        const auto ver = [&](const fw::AcaoMenu& a) {
            if (a.caption == "Converter Plano Específico para Padrão") nomes.push_back(a.nome);
        };
        for (const auto& a : no.acoes)
            ver(a);
        // Actions nested under another action are kept apart from acoes, so an entry placed there
        // would be missed without this second pass.
        for (const auto& [pai, filhas] : no.subAcoes)
            for (const auto& a : filhas)
                ver(a);
        for (const auto& f : no.filhos)
            procurar(f);
    };
    procurar(fw::MontarMenuUnido({static_cast<int>(fw::ModuloSistema::Vorn)}));
    // Comparing the whole list demands exactly one match: a second entry with this caption fails
    // the test just as a missing one does.
    EXPECT_EQ(nomes, (std::vector<std::string>{"actTVornDPTrocaPlano"}));
}

} // namespace
} // namespace vorn
