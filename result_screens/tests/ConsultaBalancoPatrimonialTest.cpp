// The balance sheet on a small company with hand-computed balances: the balance engine gives the balances,
// the consultation keeps the asset and liability accounts and lays them out in one or two columns. SQLite
// and, with VORN_TEST_DB, PostgreSQL.
//
// Company 1, groups 1 asset, 2 liability, 3 and 4 result; clients classified "1.1.03.001", suppliers
// "2.1.01.001". Accounts:
//   1 "1" S; 11 "1.1" S; 111 "1.1.01" cash; 112 "1.1.02" bank; 113 "1.1.03" S clients; 1131, 1132
//   "1.1.03.001" clients; 114 "1.1.04" stock and 115 "1.1.05" prepaid (never moved); 2 "2" S; 21 "2.1" S; 210
//   "2.1.01" S suppliers; 2101 "2.1.01.001" supplier; 22 "2.2" loans; 3 "3" S; 31 "3.1" revenue; 4 "4" S; 41
//   "4.1" costs.
// Entries: 10/01/2024 1131/31 1000; 20/01 111/1131 400; 05/02 41/2101 300; 10/02 1132/31 250;
//   15/02 112/22 500; 20/12/2023 111/31 50 (before the previous date 31/12/2023 only: cash 50).

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Sessao.h"
#include "result_screens/tests/RazaoDaLinhaTeste.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;
// As the consultations publish them to their result forms.
using ListaCds = std::vector<std::pair<int, fw::TnClientDataSet*>>;
using ParametrosBalanco = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own database with the company described at the top, runs the consultation
// through Consultar and reads its published objects with the helpers below.
class ConsultaBalancoPatrimonialTest : public ::testing::Test {
protected:
    // Rows go in from the company down to the entries, which name accounts that have to be there.
    // Company 3 gets no plan configuration on purpose; the test of several companies depends on
    // that.
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Comércio'), (2, 'Beta'), "
                 "(3, 'Gama')");
        Executar(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) VALUES (1, 1, '11222333000181'), "
            "(2, 1, NULL), (3, 1, NULL)");
        // Group types as the tests read them: 1 asset, 2 liability, 3 result. Company 1 has one
        // asset and one liability group; company 2 types groups 1 and 3 as assets and has no
        // liability.
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
            "TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4, CLASSIFCLIENTE, CLASSIFFORNEC) VALUES "
            "(1, 1, -1, -1, 1, 1, 2, 3, 3, '1.1.03.001', '2.1.01.001'), "
            "(2, 1, -1, -1, 1, 1, 3, 1, 3, NULL, NULL)");
        // Account, classification, kind (1 is shown as S, 2 as A) and nature (1 for assets and
        // costs, -1 for liabilities and revenue). Accounts 1131 and 1132 share a classification,
        // so rows have to be told apart by code.
        for (const auto& [conta, classif, tipo, natureza] :
             std::vector<std::tuple<int, const char*, int, int>>{{1, "1", 1, 1},
                                                                 {11, "1.1", 1, 1},
                                                                 {111, "1.1.01", 2, 1},
                                                                 {112, "1.1.02", 2, 1},
                                                                 {113, "1.1.03", 1, 1},
                                                                 {1131, "1.1.03.001", 2, 1},
                                                                 {1132, "1.1.03.001", 2, 1},
                                                                 {114, "1.1.04", 2, 1},
                                                                 {115, "1.1.05", 2, 1},
                                                                 {2, "2", 1, -1},
                                                                 {21, "2.1", 1, -1},
                                                                 {210, "2.1.01", 1, -1},
                                                                 {2101, "2.1.01.001", 2, -1},
                                                                 {22, "2.2", 2, -1},
                                                                 {3, "3", 1, -1},
                                                                 {31, "3.1", 2, -1},
                                                                 {4, "4", 1, 1},
                                                                 {41, "4.1", 2, 1}})
            Executar(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO) VALUES (1, :pConta, :pClassif, :pTipo, "
                ":pDescr, 0, 'LN', :pNatureza)",
                {conta, classif, tipo, fmt::format("Conta {}", conta), natureza});
        // Resulting balances on 31/03/2024: client 1131 has 1000 - 400 = 600 and client 1132 has
        // 250, so 113 has 850. With cash at 50 + 400 = 450 and bank at 500, the assets come to
        // 1800.
        Lancamento(1, {2024, 1, 10}, 1131, 31, "1000");
        Lancamento(2, {2024, 1, 20}, 111, 1131, "400");
        Lancamento(3, {2024, 2, 5}, 41, 2101, "300");
        // Supplier 300 and loans 500 give liabilities of 800. The 1000 missing to the assets is
        // the result not yet closed: revenue 1000 + 250 + 50 less costs 300.
        Lancamento(4, {2024, 2, 10}, 1132, 31, "250");
        Lancamento(5, {2024, 2, 15}, 112, 22, "500");
        Lancamento(6, {2023, 12, 20}, 111, 31, "50");
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Posts one entry for company 1, establishment 1. The value travels as text and is parsed into
    // a decimal, so no binary rounding gets into the sums the tests compare.
    void Lancamento(int chave, Data data, int deb, int cred, const char* valor) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, :pChave, 1, :pData, "
                 ":pDeb, :pCred, :pValor, 'LN', 1)",
                 {chave, data, deb, cred, fw::Decimal::Parse(valor)});
    }

    // Creates the consultation, fills it and runs it. The extras follow the defaults, and tests
    // that repeat a name, such as pDataBase, count on the later value winning. The module is held
    // in `dm`: a second call replaces it, so references taken from the first run must not be used
    // afterwards.
    fw::TnDMPowerParam& Consultar(ParametrosBalanco extras = {}) {
        dm = fw::CriarDMNovo("TVornDPConsultaBalancoPatrimonial");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        ParametrosBalanco parametros{{"pCodigoEmpresa", "1"}, {"pModelo", "0"}, {"pDataBase", "31/03/2024"}};
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // The list is fetched by name and by exact type, which is why ListaCds has to match the type
    // the consultation publishes.
    static const ListaCds& LstCds(fw::TnDMPowerParam& p) { return p.GetObjeto<ListaCds>("LstCds"); }

    // Null when the company has no grid, so a test can assert on it before reading.
    static const fw::TnGerentecxGrid* Grid(fw::TnDMPowerParam& p, int empresa) {
        const auto nome = fmt::format("Grid{}", empresa);
        return p.TemObjeto(nome) ? &p.GetObjeto<fw::TnGerentecxGrid>(nome) : nullptr;
    }

    // Searches by company code, not by position. A company without a result raises, which ends the
    // test with a message naming it.
    static fw::TnClientDataSet& Cds(fw::TnDMPowerParam& p, int empresa) {
        for (const auto& [codigo, ds] : LstCds(p))
            if (codigo == empresa) return *ds;
        throw std::runtime_error(fmt::format("sem resultado da empresa {}", empresa));
    }

    // A null reads as "-" and stays apart from a balance of zero, which reads as "0,00". The
    // thousands separator is off: 1800,00.
    static std::string Valor(const fw::TnClientDataSet& ds, const std::string& campo) {
        const auto& f = ds.FieldByName(campo);
        return f.IsNull() ? std::string("-") : f.AsDecimal().ToStringBR(2, false);
    }

    // "classification S/A code: previous current" per row.
    static Textos Linhas(fw::TnClientDataSet& ds, const std::string& prefixo = "") {
        // Moves the dataset's cursor and leaves it at the end, so a test that needs a certain row
        // has to locate it afterwards. In the two-column layout the prefix picks a side, and a
        // filler row with a null code becomes an empty text.
        Textos linhas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName(prefixo + "CodigoConta").IsNull()) {
                linhas.push_back("");
                continue;
            }
            linhas.push_back(
                fmt::format("{} {} {}: {} {}", ds.FieldByName(prefixo + "ClassifConta").AsString(),
                            ds.FieldByName(prefixo + "TipoConta").AsString(),
                            ds.FieldByName(prefixo + "CodigoConta").AsString(),
                            Valor(ds, prefixo + "SaldoAnterior"), Valor(ds, prefixo + "SaldoAtual")));
        }
        return linhas;
    }

    // `con` is a reference into the session and so comes after it; the module comes last and is
    // destroyed first.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
};

TEST_F(ConsultaBalancoPatrimonialTest, ContasDoBalancoPorOpcao) {
    // The same entries under four sets of options. By default the clients and suppliers are folded
    // into 113 (850) and 210 (300), and the zero accounts 114 and 115 are left out. The result
    // groups 3 and 4 appear in no case.
    const struct {
        const char* caso;
        ParametrosBalanco parametros;
        Textos linhas;
    } casos[] = {
        {"sem saldo zero, clientes e fornecedores nos seus grupos",
         {},
         {"1 S 1: 0,00 1800,00", "1.1 S 11: 0,00 1800,00", "1.1.01 A 111: 0,00 450,00",
          "1.1.02 A 112: 0,00 500,00", "1.1.03 S 113: 0,00 850,00", "2 S 2: 0,00 800,00",
          "2.1 S 21: 0,00 300,00", "2.1.01 S 210: 0,00 300,00", "2.2 A 22: 0,00 500,00"}},
        {"com saldo zero e clientes e fornecedores detalhados",
         {{"pImpSaldoZero", "1"}, {"pDetalharClienteFornecedor", "1"}},
         {"1 S 1: 0,00 1800,00", "1.1 S 11: 0,00 1800,00", "1.1.01 A 111: 0,00 450,00",
          "1.1.02 A 112: 0,00 500,00", "1.1.03 S 113: 0,00 850,00", "1.1.03.001 A 1131: 0,00 600,00",
          "1.1.03.001 A 1132: 0,00 250,00", "1.1.04 A 114: 0,00 0,00", "1.1.05 A 115: 0,00 0,00",
          "2 S 2: 0,00 800,00", "2.1 S 21: 0,00 300,00", "2.1.01 S 210: 0,00 300,00",
          "2.1.01.001 A 2101: 0,00 300,00", "2.2 A 22: 0,00 500,00"}},
        {"somente sintéticas",
         {{"pImprimirSomenteSintetica", "1"}},
         {"1 S 1: 0,00 1800,00", "1.1 S 11: 0,00 1800,00", "1.1.03 S 113: 0,00 850,00", "2 S 2: 0,00 800,00",
          "2.1 S 21: 0,00 300,00", "2.1.01 S 210: 0,00 300,00"}},
        {"saldo na data anterior",
         {{"pIncluirSaldoAnterior", "1"}, {"pDataBaseAnterior", "31/12/2023"}},
         {"1 S 1: 50,00 1800,00", "1.1 S 11: 50,00 1800,00", "1.1.01 A 111: 50,00 450,00",
          "1.1.02 A 112: 0,00 500,00", "1.1.03 S 113: 0,00 850,00", "2 S 2: 0,00 800,00",
          "2.1 S 21: 0,00 300,00", "2.1.01 S 210: 0,00 300,00", "2.2 A 22: 0,00 500,00"}},
    };
    for (const auto& c : casos) {
        // A new module per case, so options of one case do not leak into the next.
        auto& p = Consultar(c.parametros);
        EXPECT_EQ(Linhas(Cds(p, 1)), c.linhas) << c.caso;
        EXPECT_FALSE(p.ControleMensagem().TemErro()) << c.caso << ": " << p.ControleMensagem().ParaTexto();
    }
}

// The base date starts at the end of the working period (a date or the command line's text); a session
// without one leaves it to the user.
TEST_F(ConsultaBalancoPatrimonialTest, DataBaseDoPeriodoDeTrabalho) {
    // The empty case comes first and expects an empty base date; the other two give a date and a
    // text, both read back as day/month/year.
    const std::pair<fw::Variant, std::string> casos[] = {
        {fw::Variant(), ""},
        {fw::Variant(fw::Data(2024, 3, 31)), "31/03/2024"},
        {fw::Variant(std::string("30/06/2024")), "30/06/2024"},
    };
    // The session's selection is changed before the module is created, because the check reads the
    // parameter right after creation, with no run in between.
    for (const auto& [fim, base] : casos) {
        if (fim.IsNull())
            sessao.Selecao().DeletarParam("DataLctoCtb_MENORIGUAL");
        else
            sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fim);
        dm = fw::CriarDMNovo("TVornDPConsultaBalancoPatrimonial");
        EXPECT_EQ(dynamic_cast<fw::TnDMPowerParam&>(*dm).Param("pDataBase").GetAsString(), base) << base;
    }
}

TEST_F(ConsultaBalancoPatrimonialTest, DescricaoFiltrosEBandas) {
    // The name must be set before the run: with pDemonstrarUsuario on, it becomes the caption of a
    // band.
    sessao.GetUsuario().nome = "Ana";
    auto& p = Consultar(
        {{"pIncluirSaldoAnterior", "1"}, {"pDataBaseAnterior", "31/12/2023"}, {"pDemonstrarUsuario", "1"}});
    auto& ds = Cds(p, 1);
    // Puts the cursor on cash; the description and the filters below are read from that row.
    ASSERT_TRUE(ds.Locate("CodigoConta", {fw::Variant("111")}));
    EXPECT_EQ(ds.FieldByName("DescrConta").AsString(), "      Conta 111") << "six blanks for 1.1.01";
    // The filters are stored in the row itself: its company and account with the base date as the
    // final date. Establishment and balance type were not given and stay as empty texts.
    EXPECT_EQ(
        ds.FieldByName("Filtros").AsString(),
        R"({"pCodigoEmpresa":"1","pCodigoEstab":"","pContaCtb":"111","pDataFinal":"31/03/2024","pTipoSaldoCtb":""})");
    EXPECT_EQ(ds.FieldByName("SaldoAtual").DisplayLabel(), "Saldo em 31/03/2024");
    EXPECT_EQ(ds.FieldByName("SaldoAnterior").DisplayLabel(), "Saldo em 31/12/2023");
    const auto* grid = Grid(p, 1);
    ASSERT_NE(grid, nullptr);
    // The bands are checked by position, so their order counts.
    Textos bandas;
    for (const auto& b : grid->Bandas())
        bandas.push_back(b.nome + "=" + b.caption);
    EXPECT_EQ(bandas[0], "Empresa=1 - Alfa Comércio");
    EXPECT_EQ(bandas[1], "CNPJ=CNPJ: 11222333000181");
    EXPECT_EQ(bandas[2], "BalancoPatrimonial=BALANÇO PATRIMONIAL");
    EXPECT_EQ(bandas[4], "Periodo=Ano Base: 03/2024");
    EXPECT_EQ(bandas[5], "Usuario=Ana");
    // The balance column belongs to the last band checked, the user's.
    EXPECT_EQ(grid->Colunas().Achar("SaldoAnterior")->banda, "Usuario");
    // The declared result holds the same rows for the screens that show one result.
    EXPECT_EQ(p.Resultado("nClientDataSet").RecordCount(), ds.RecordCount());
}

// An analytic account's row opens its ledger from the first of the base date's year to the base date, on the
// row's company and account; synthetic rows offer none.
TEST_F(ConsultaBalancoPatrimonialTest, ContaAnaliticaAbreORazaoAteADataBase) {
    // Runs with the default parameters, so the base date is 31/03/2024 and the ledger opened below
    // has to start on 01/01/2024.
    auto& p = Consultar();
    auto& ds = p.Resultado("nClientDataSet");
    auto* razao = p.FindAction("nActConsultarRazao");
    ASSERT_NE(razao, nullptr);
    // The action must exist and also be on the list offered with the result; either one alone
    // would not bring it to the screen's rows.
    EXPECT_NE(std::find(p.AcoesResultado().begin(), p.AcoesResultado().end(), "nActConsultarRazao"),
              p.AcoesResultado().end());
    bool achou = false;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool analitica = ds.FieldByName("TipoConta").AsString() == "A";
        // Visibility is asked anew on each row: the same action object follows the dataset's
        // cursor.
        EXPECT_EQ(razao->Visible(), analitica) << ds.FieldByName("CodigoConta").AsString();
        if (ds.FieldByName("CodigoConta").AsString() == "111") {
            achou = true;
            // Leaving the loop here keeps the cursor on cash, and Execute below works on the
            // current row.
            break;
        }
    }
    ASSERT_TRUE(achou);
    ASSERT_TRUE(razao->Execute());
    // Cash's entries of the year up to the base date: the receipt of 20/01 (that of 20/12/2023 is before it).
    EXPECT_EQ(teste::ChavesDoRazaoAberto("1", "111", Data(2024, 1, 1), Data(2024, 3, 31)), (Textos{"2"}));
}

TEST_F(ConsultaBalancoPatrimonialTest, DuasColunasAtivoAoLadoDoPassivo) {
    auto& p = Consultar({{"pModelo", "1"}, {"pImpSaldoZero", "1"}});
    auto& ds = Cds(p, 1);
    // 7 assets beside 4 liabilities: the liability side of the last three rows is empty.
    EXPECT_EQ(Linhas(ds, "Ativo"),
              (Textos{"1 S 1: 0,00 1800,00", "1.1 S 11: 0,00 1800,00", "1.1.01 A 111: 0,00 450,00",
                      "1.1.02 A 112: 0,00 500,00", "1.1.03 S 113: 0,00 850,00", "1.1.04 A 114: 0,00 0,00",
                      "1.1.05 A 115: 0,00 0,00"}));
    EXPECT_EQ(Linhas(ds, "Passivo"),
              (Textos{"2 S 2: 0,00 800,00", "2.1 S 21: 0,00 300,00", "2.1.01 S 210: 0,00 300,00",
                      "2.2 A 22: 0,00 500,00", "", "", ""}));
    // In this layout the bands are the two sides, and the columns are looked up by side and field.
    const auto* grid = Grid(p, 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Colunas().Achar("AtivoSaldoAtual")->banda, "ATIVO");
    EXPECT_EQ(grid->Colunas().Achar("PassivoSaldoAtual")->banda, "PASSIVO");
    EXPECT_EQ(grid->Colunas().Achar("PassivoSaldoAnterior")->banda, "") << "no previous date asked for";
}

TEST_F(ConsultaBalancoPatrimonialTest, GruposDoPlanoPorEmpresa) {
    // Group 3 typed as an asset group: its accounts join the asset side.
    Executar("UPDATE CFGPLANOESPEC SET TIPOGRUPO3 = 1 WHERE CODIGOEMPRESA = 1");
    // The range takes in the three companies in one run; each gets a dataset of its own.
    auto& p = Consultar({{"pCodigoEmpresa", "1..3"}, {"pModelo", "1"}});
    ASSERT_EQ(LstCds(p).size(), 3U);
    // Results follow the order of the range: index 2 is company 3, and its dataset is named after
    // the code.
    EXPECT_EQ(LstCds(p)[2].second->Nome(), "Cds3");
    // Account 31 holds 50 + 1000 + 250 = 1300 up to the base date. It must appear exactly once on
    // the asset side, since its group is now typed as an asset.
    const auto ativos = Linhas(Cds(p, 1), "Ativo");
    EXPECT_EQ(std::count(ativos.begin(), ativos.end(), "3.1 A 31: 0,00 1300,00"), 1)
        << ::testing::PrintToString(ativos);
    // Messages of the three companies come together in one text, so the checks search in it and do
    // not compare it whole.
    const auto mensagens = p.ControleMensagem().ParaTexto();
    // Company 2 types no group as a liability; company 3 has no configuration and reads groups 1 and 2.
    EXPECT_NE(
        mensagens.find("Encontrado Problema a Executar a Consulta: A configuração do plano de contas da "
                       "empresa não tem nenhum grupo do tipo Passivo."),
        std::string::npos)
        << mensagens;
    // Searches again from the end of the message just found: a second one would mean that company
    // 1 or 3 had failed too.
    EXPECT_EQ(mensagens.find("Encontrado Problema a Executar a Consulta", mensagens.find("Passivo.")),
              std::string::npos)
        << mensagens;
}

// The balance sheet's document in both models, rendered and read back: each account's figures at both
// dates as the engine computed them, the asset and liability sides on the same rows in two columns.
TEST_F(ConsultaBalancoPatrimonialTest, DocumentoNosDoisModelosEmPDFEXLSX) {
    // Both models are asked for the previous date as well, so the two value columns of a side have
    // something to compare.
    const ParametrosBalanco anterior{{"pIncluirSaldoAnterior", "1"}, {"pDataBaseAnterior", "31/12/2023"}};
    for (const char* modelo : {"0", "1"}) {
        auto parametros = anterior;
        parametros.emplace_back("pModelo", modelo);
        auto& p = Consultar(parametros);
        // The documents belong to the process that has just run, so they are read while `p` is
        // still the current module.
        const auto* documentos = fw::reports::DocumentosDoProcesso(p);
        ASSERT_NE(documentos, nullptr);
        ASSERT_EQ(documentos->size(), 1U);
        const bool duasColunas = std::string(modelo) == "1";
        auto& ds = Cds(p, 1);
        // Made for each model, so the two runs can use the same file names.
        fw::teste::PastaTemporaria pasta;
        const auto paginas =
            fw::teste::PaginasPDF(pasta.Criar("bp.pdf", fw::reports::DocumentosParaPDF(*documentos)));
        ASSERT_EQ(paginas.size(), 1U) << modelo;
        for (const char* texto : {"1 - Alfa Comércio", "CNPJ: 11222333000181", "Balanço Patrimonial",
                                  "Data Base: 31/03/2024", "Data Anterior: 31/12/2023"})
            EXPECT_NE(paginas[0].find(texto), std::string::npos) << modelo << " " << texto << "\n"
                                                                 << paginas[0];
        // Keeps the data lines alone, without headings, so that line n of the document stands for
        // row n of the dataset.
        const auto linhasPdf = fw::teste::LinhasDadosPDF(paginas);
        const auto xlsx = pasta.Criar("bp.xlsx", fw::reports::DocumentosParaXLSX(*documentos));
        const auto celulas = fw::teste::CelulasXLSX(xlsx);
        // A cell that was not written reads as an empty text, so the comparison fails with a
        // message and does not raise.
        const auto celula = [&](char coluna, int linha) {
            const auto it = celulas.find(fmt::format("{}{}", coluna, linha));
            return it == celulas.end() ? std::string() : it->second;
        };
        // Columns of a side: code, classification (standard model), description, previous, current; the
        // liability side starts after one empty column.
        const auto conferir = [&](const std::string& prefixo, char colunaCodigo, std::size_t linha,
                                  int linhaXlsx) {
            // On a filler row the shorter side has no account and there is nothing to compare.
            if (ds.FieldByName(prefixo + "CodigoConta").AsString().empty()) return;
            const auto valor = [&](const char* campo) { return ds.FieldByName(prefixo + campo).AsDecimal(); };
            // The dataset indents the description with blanks by level; they are trimmed because
            // the document is searched for the words alone.
            const Textos esperado{ds.FieldByName(prefixo + "CodigoConta").AsString(),
                                  fw::Trim(ds.FieldByName(prefixo + "DescrConta").AsString()),
                                  fw::reports::TextoValorDocumento(valor("SaldoAnterior")),
                                  fw::reports::TextoValorDocumento(valor("SaldoAtual"))};
            // A fatal check inside a lambda leaves just the lambda: it prevents the index below
            // from running past the end, while the loop outside goes on.
            ASSERT_LT(linha, linhasPdf.size());
            EXPECT_TRUE(fw::teste::ContemEmOrdem(linhasPdf[linha], esperado))
                << modelo << ": " << linhasPdf[linha] << " | " << ::testing::PrintToString(esperado);
            // The standard model has the classification between code and description, so the
            // values start three columns after the code: A gives D and E. With two sides that
            // column is absent: A gives C and D, F gives H and I.
            const char colunaValor = static_cast<char>(colunaCodigo + (duasColunas ? 2 : 3));
            EXPECT_EQ(celula(colunaCodigo, linhaXlsx), esperado[0]) << modelo << " " << linhaXlsx;
            // Compared as decimals, since the sheet stores a number whose text need not carry two
            // decimals.
            EXPECT_EQ(fw::Decimal::Parse(celula(colunaValor, linhaXlsx)), valor("SaldoAnterior"));
            EXPECT_EQ(fw::Decimal::Parse(celula(static_cast<char>(colunaValor + 1), linhaXlsx)),
                      valor("SaldoAtual"));
        };
        // Counts dataset rows from 0; both sides of a row use the same count, which is what proves
        // they stand next to each other.
        std::size_t linha = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
            // The first data row of the sheet is row 8, so count 0 is checked there and count 3 in
            // row 11.
            conferir(duasColunas ? "Ativo" : "", 'A', linha, static_cast<int>(linha) + 8);
            if (duasColunas) conferir("Passivo", 'F', linha, static_cast<int>(linha) + 8);
        }
        // The loop would not notice extra lines in the PDF; equal counts rule them out.
        EXPECT_EQ(linhasPdf.size(), static_cast<std::size_t>(ds.RecordCount())) << modelo;
        if (duasColunas) {
            EXPECT_NE(paginas[0].find("ATIVO"), std::string::npos);
            EXPECT_NE(paginas[0].find("PASSIVO"), std::string::npos);
        }
    }
}

// After the result groups are closed at the base date, the profit sits in the liabilities: the asset total
// equals the liability total.
TEST_F(ConsultaBalancoPatrimonialTest, AtivoIgualAoPassivoAposZerarOsGruposDeResultado) {
    // The plan above has no equity accounts and no closing setup. The histories, the year, the
    // accounts and the configuration added here are what the closing reads.
    Executar("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (7, 'Zeramento', 0), "
             "(8, 'Encerramento', 0), (9, 'Transferência', 0)");
    Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
             "'2024-01-01', '2024-12-31')");
    // Group 2.3 lies under the liabilities, so the result moved there counts in the total of
    // account 2.
    for (const auto& [conta, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{
             {23, "2.3", 1}, {231, "2.3.01", 2}, {232, "2.3.02", 2}, {233, "2.3.03", 2}})
        Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO) VALUES (1, :pConta, :pClassif, :pTipo, "
                 ":pDescr, 0, 'LN', -1)",
                 {conta, classif, tipo, fmt::format("Conta {}", conta)});
    // Names 232 and 233 as the accounts of two kinds for the closing, both with history 9.
    Executar("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, TIPOCONTA, CONTACTB, CODIGOHISTCTBDEB, "
             "CODIGOHISTCTBCRED) VALUES (1, 1, 232, 9, 9), (1, 2, 233, 9, 9)");
    // Groups 3 and 4 are both marked to be zeroed, against account 231 with histories 7 and 8.
    Executar(
        "INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, TIPOLCTOCTB, CONTACTBCONPART, CODIGOHISTCTBCONPART, "
        "COMPLHISTCONPART, CODIGOHISTCTBCONREST, COMPLHISTCONREST, ZERAGRUPO3, ZERAGRUPO4, "
        "GERALCTOAUTO) VALUES (1, '2', 231, 7, 'Contrapartida', 8, 'Conta', '1', '1', '0')");
    // The entries above took keys 1 to 6 by hand: the closing's keys come after them.
    while (ProximaChaveLctoCtb(con, 1) < 6) {
    }
    // Runs the consultation again on each call, so the second reading sees the entries of the
    // closing. It uses the closing's own date as base date, since an earlier one would leave those
    // entries out.
    const auto totais = [this] {
        auto& ds = Cds(Consultar({{"pDataBase", "31/12/2024"}}), 1);
        fw::Decimal ativo, passivo;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto classif = ds.FieldByName("ClassifConta").AsString();
            // Takes the rows of the two top accounts, which already contain the sums of those
            // below.
            if (classif == "1") ativo = ds.FieldByName("SaldoAtual").AsDecimal();
            if (classif == "2") passivo = ds.FieldByName("SaldoAtual").AsDecimal();
        }
        // Absolute values, so the comparison does not depend on the sign a liability is given.
        return std::pair{ativo.Abs(), passivo.Abs()};
    };
    // Before: revenue 1,300 less costs 300 still in the result groups.
    EXPECT_EQ(totais(), std::pair(fw::Decimal::Parse("1800"), fw::Decimal::Parse("800")));

    // The closing asks for a confirmation; the scripted answer has to be in the session before it
    // runs. The session takes over ownership of the object.
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    dialogos->Responder("ZeramentoLctoCtbConfirmar", 0);
    sessao.SetDialogos(std::move(dialogos));
    // Kept in a variable of its own: the fixture's `dm` is replaced each time totais() runs, and
    // the closing's messages are still needed then.
    auto zeramento = fw::CriarDMNovo("TVornDPZeramentoLctoCtb");
    auto& z = dynamic_cast<fw::TnDMPowerParam&>(*zeramento);
    z.AplicarTextos({{"pDataBase", "31/12/2024"}, {"pCodigoEmpresa", "1"}, {"pComplHistCtb", "2024"}});
    z.Executar();
    // Taken before the totals so that a failed comparison shows what the closing reported.
    const auto mensagens = z.ControleMensagem().ParaTexto();
    const auto [ativo, passivo] = totais();
    // Closing moves the result and touches no asset: 1800 stays. The liabilities go from 800 to
    // 800 + 1300 - 300 = 1800.
    EXPECT_EQ(ativo, fw::Decimal::Parse("1800")) << mensagens;
    EXPECT_EQ(passivo, ativo) << mensagens;
}

} // namespace
} // namespace vorn
