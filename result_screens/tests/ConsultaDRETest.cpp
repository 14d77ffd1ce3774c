// The income-statement consultation on a small company with hand-computed values: the statement generator
// computes the plan, the consultation picks, signs and merges its lines and splits analytic lines by cost
// centre. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Company 1 (groups 3 credit, 4 debit), plan 1 (mask 9.99.99) of kind DRE, every line printed always but 50:
//   10 "1" Normal, nature -1, agglutination 5 "Receitas agrupadas": account 31 "3.1" (credit);
//   20 "2" Normal, nature 1: account 41 "4.1" (debit);
//   30 "3" Normal, nature -1: account 42 "4.2" (debit);
//   40 "4" Normal, nature 0: account 43 "4.3" (debit);
//   50 "5" Normal, nature -1, printed when not zero: account 32 "3.2" (credit).
// Consulted period 01/01/2024 to 31/03/2024 (establishment 1):
//   10/01 10/31 1000; 15/02 41/10 150 (cost centres 100: 100, 200: 50); 01/03 42/10 80 (100: 80);
//   05/03 43/10 80; 31/03 closing entry "ZZ" 10/41 150 (100: 150), left out everywhere.
// Comparative period 01/01/2023 to 31/12/2023: 10/06 10/31 500; 11/06 10/32 200; 12/06 41/10 70 (300: 70).
// Company 2 uses the same plan and has no entries; company 3 has no chart configuration.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Sessao.h"
#include "result_screens/VornDPConsultaNiveisDRE_U.h"
#include "result_screens/screens/TelaAbasEmpresa.h"
#include "result_screens/tests/RazaoDaLinhaTeste.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;
// As the consultations publish them to their result forms.
using ListaCds = std::vector<std::pair<int, fw::TnClientDataSet*>>;
using ParametrosConsultaDRE = std::vector<std::pair<std::string, std::string>>;

class ConsultaDRETest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Comércio'), "
                 "(2, 'Beta Serviços'), (3, 'Gama')");
        Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1), (1, 2), (2, 1), (3, 1)");
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
            "CODIGODRE) VALUES (1, 1, -1, -1, 1, 1), (2, 1, -1, -1, 1, 1)");
        Executar("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
                 "(1, 'DRE', '9.99.99', 1)");
        Executar("INSERT INTO CFGDESCAGLUTINACAO (CODIGOAGRUPADOR, DESCRICAOAGRUPADOR) VALUES "
                 "(5, 'Receitas agrupadas')");
        Executar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, DESCRCENTROCUSTO) VALUES "
                 "(1, 100, 'Loja'), (1, 200, 'Fábrica'), (1, 300, 'Escritório')");
        Conta(1, "1", 1, 1, 0);
        Conta(10, "1.1", 2, 1, 0);
        Conta(30, "3", 1, -1, 0);
        Conta(31, "3.1", 2, -1, 10);
        Conta(32, "3.2", 2, -1, 50);
        Conta(40, "4", 1, 1, 0);
        Conta(41, "4.1", 2, 1, 20);
        Conta(42, "4.2", 2, 1, 30);
        Conta(43, "4.3", 2, 1, 40);
        Linha(10, "1", -1, 1, "Vendas");
        Linha(20, "2", 1, 1, "Custos");
        Linha(30, "3", -1, 1, "Despesas");
        Linha(40, "4", 0, 1, "Outras");
        Linha(50, "5", -1, 2, "Receitas eventuais");
        Executar("UPDATE DRE SET CODIGOAGRUPADOR = 5 WHERE CONTADRE = 10");
        Lancamento(1, {2024, 1, 10}, 10, 31, "1000");
        Lancamento(2, {2024, 2, 15}, 41, 10, "150");
        CentroCusto(2, 1, 41, 100, "100", {2024, 2, 15});
        CentroCusto(2, 1, 41, 200, "50", {2024, 2, 15});
        Lancamento(3, {2024, 3, 1}, 42, 10, "80");
        CentroCusto(3, 1, 42, 100, "80", {2024, 3, 1});
        Lancamento(4, {2024, 3, 5}, 43, 10, "80");
        Lancamento(5, {2024, 3, 31}, 10, 41, "150", "ZZ");
        CentroCusto(5, -1, 41, 100, "150", {2024, 3, 31});
        Lancamento(6, {2023, 6, 10}, 10, 31, "500");
        Lancamento(7, {2023, 6, 11}, 10, 32, "200");
        Lancamento(8, {2023, 6, 12}, 41, 10, "70");
        CentroCusto(8, 1, 41, 300, "70", {2023, 6, 12});
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    void Conta(int conta, const char* classif, int tipo, int natureza, int linha) {
        Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO, CODIGODRE, CONTADRE) VALUES (1, :pConta, "
                 ":pClassif, :pTipo, :pDescr, 0, 'LN', :pNatureza, :pCodigoDRE, :pContaDRE)",
                 {conta, classif, tipo, fmt::format("Conta {}", conta), natureza,
                  linha ? fw::Variant(1) : fw::Variant(), linha ? fw::Variant(linha) : fw::Variant()});
    }

    void Linha(int conta, const char* classif, int natureza, int imprimir, const char* descr) {
        Executar(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE, FORMULACONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, "
            "CALCULARCONTADRE, IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, :pConta, 1, "
            ":pClassif, :pDescr, 1, '', :pNatureza, 2, :pImprimir, 1, 1, '0', '0')",
            {conta, classif, descr, natureza, imprimir});
    }

    void Lancamento(int chave, Data data, int deb, int cred, const char* valor,
                    const char* origem = nullptr) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, CODIGOORIGLCTOCTB) VALUES (1, "
                 ":pChave, 1, :pData, :pDeb, :pCred, :pValor, 'LN', 1, :pOrigem)",
                 {chave, data, deb, cred, fw::Decimal::Parse(valor),
                  origem ? fw::Variant(origem) : fw::Variant()});
    }

    void CentroCusto(int chave, int natureza, int conta, int centro, const char* valor, Data data) {
        Executar(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
            "DATALCTOCTB, VALORLCTOGER) VALUES (1, :pChave, :pNatureza, :pCentro, :pConta, :pData, :pValor)",
            {chave, natureza, centro, conta, data, fw::Decimal::Parse(valor)});
    }

    // With `tela`, the result screen the process names is prepared first, as a form or a web job does.
    fw::TnDMPowerParam& Consultar(ParametrosConsultaDRE extras = {}, bool tela = false) {
        dm = fw::CriarDMNovo("TVornDPConsultaDRE");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        if (tela) {
            EXPECT_NE(fw::PrepararTelaResultado(p), nullptr);
        }
        ParametrosConsultaDRE parametros{{"pCodigoEmpresa", "1"},
                                         {"pDataInicial", "01/01/2024"},
                                         {"pDataFinal", "31/03/2024"},
                                         {"pTipoSaldo", "0"}};
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    static ParametrosConsultaDRE Comparativo(ParametrosConsultaDRE extras = {}) {
        ParametrosConsultaDRE p{{"pIncluirPeriodoAnterior", "1"},
                                {"pDataInicialPeriodoAnterior", "01/01/2023"},
                                {"pDataFinalPeriodoAnterior", "31/12/2023"}};
        p.insert(p.end(), extras.begin(), extras.end());
        return p;
    }

    // "classification S/A code cost-centre description: current previous" per row, in the result's order.
    static Textos Linhas(fw::TnClientDataSet& ds) {
        const auto texto = [&](const char* campo) { return ds.FieldByName(campo).AsString(); };
        const auto valor = [&](const char* campo) {
            return ds.FieldByName(campo).IsNull() ? std::string("null")
                                                  : ds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        Textos linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(
                fmt::format("{} {} {} {} {}: {} {}", texto("CLASSIFCONTADRE"), texto("TIPOCLASSIFDREAS"),
                            texto("CONTADRE"), texto("CODIGOCENTROCUSTO"),
                            ds.FieldByName("CODIGOCENTROCUSTO").IsNull() ? texto("DESCRCONTADRE")
                                                                         : texto("DESCRCENTROCUSTO"),
                            valor("SALDOATUAL"), valor("SALDOANTERIOR")));
        return linhas;
    }

    static std::string Banda(const fw::TnGerentecxGrid& grid, const char* campo) {
        const auto* coluna = grid.Colunas().Achar(campo);
        return coluna == nullptr ? std::string("?") : coluna->banda;
    }

    static const ListaCds& LstCds(fw::TnDMPowerParam& p) { return p.GetObjeto<ListaCds>("LstCds"); }

    static const fw::TnGerentecxGrid* Grid(fw::TnDMPowerParam& p, int empresa) {
        const auto nome = fmt::format("Grid{}", empresa);
        return p.TemObjeto(nome) ? &p.GetObjeto<fw::TnGerentecxGrid>(nome) : nullptr;
    }

    static fw::TnClientDataSet& Cds(fw::TnDMPowerParam& p, int empresa) {
        for (const auto& [codigo, ds] : LstCds(p))
            if (codigo == empresa) return *ds;
        throw std::runtime_error(fmt::format("sem resultado da empresa {}", empresa));
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
};

TEST_F(ConsultaDRETest, SinaisPelaNaturezaEAglutinacao) {
    auto& p = Consultar();
    EXPECT_EQ(Linhas(Cds(p, 1)), (Textos{
                                     "1 S 10  Receitas agrupadas: 1000,00 0,00",
                                     // The account under it keeps its own description.
                                     "1.01 A 31  Conta 31: 1000,00 0,00",
                                     // Nature 1: the sign turns.
                                     "2 S 20  Custos: -150,00 0,00",
                                     "2.01 A 41  Conta 41: -150,00 0,00",
                                     // Nature -1 keeps a negative balance.
                                     "3 S 30  Despesas: -80,00 0,00",
                                     "3.01 A 42  Conta 42: -80,00 0,00",
                                     // No nature: the size.
                                     "4 S 40  Outras: 80,00 0,00",
                                     "4.01 A 43  Conta 43: 80,00 0,00",
                                 }))
        << "line 50 has no balance and prints only when it has one";
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
}

TEST_F(ConsultaDRETest, PeriodoComparativoUmaLinhaPorContaECentrosDeCusto) {
    auto& p = Consultar(Comparativo({{"pGerarCentroCusto", "1"}}));
    EXPECT_EQ(Linhas(Cds(p, 1)),
              (Textos{
                  // Shown under its agglutination description, still one row with both values.
                  "1 S 10  Receitas agrupadas: 1000,00 500,00",
                  "1.01 A 31  Conta 31: 1000,00 500,00",
                  "2 S 20  Custos: -150,00 -70,00",
                  "2.01 A 41  Conta 41: -150,00 -70,00",
                  // The closing entry's cost centre is left out as its entry is from the line.
                  "2.01  41 100 Loja: -100,00 0,00",
                  "2.01  41 200 Fábrica: -50,00 0,00",
                  // Moved only in the comparative period.
                  "2.01  41 300 Escritório: 0,00 -70,00",
                  "3 S 30  Despesas: -80,00 0,00",
                  "3.01 A 42  Conta 42: -80,00 0,00",
                  // The same cost centre under another analytic line is a row of its own.
                  "3.01  42 100 Loja: -80,00 0,00",
                  "4 S 40  Outras: 80,00 0,00",
                  "4.01 A 43  Conta 43: 80,00 0,00",
                  // A line that moved only in the comparative period: one row, current 0.
                  "5 S 50  Receitas eventuais: 0,00 200,00",
                  "5.01 A 32  Conta 32: 0,00 200,00",
              }));
    const auto* grid = Grid(p, 1);
    ASSERT_NE(grid, nullptr);
}

// Each account and centre is one row summing all its lines of both natures in each period, however many
// lines there are and wherever they come among the rest.
TEST_F(ConsultaDRETest, CentroDeCustoSomaTodasAsSuasLinhas) {
    constexpr int kCentros = 12'000;
    Lancamento(101, {2024, 1, 20}, 42, 10, "4");
    Lancamento(102, {2024, 2, 20}, 42, 10, "4");
    Lancamento(103, {2023, 5, 20}, 42, 10, "4");
    // Per entry and centre a debit of 3 and a credit of 1: 72,000 lines, two entries in 2024, one in 2023.
    Executar(
        fmt::format("WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < {}) INSERT "
                    "INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
                    "DATALCTOCTB, VALORLCTOGER) SELECT 1, LC.CHAVELCTOCTB, N.NATUR, 1000 + S.I, 42, "
                    "LC.DATALCTOCTB, CASE WHEN N.NATUR = 1 THEN 3 ELSE 1 END FROM S, LCTOCTB LC, (SELECT 1 "
                    "AS NATUR UNION ALL SELECT -1) N WHERE LC.CODIGOEMPRESA = 1 AND LC.CHAVELCTOCTB IN "
                    "(101, 102, 103)",
                    kCentros));
    auto& ds = Cds(Consultar(Comparativo({{"pGerarCentroCusto", "1"}})), 1);
    std::vector<std::int64_t> centros;
    int outros = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("CONTADRE").AsString() != "42" || ds.FieldByName("CODIGOCENTROCUSTO").IsNull())
            continue;
        const auto centro = ds.FieldByName("CODIGOCENTROCUSTO").AsInt64();
        if (centro <= 1000) {
            ++outros;
            continue;
        }
        centros.push_back(centro);
        const auto valores = ds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false) + " " +
                             ds.FieldByName("SALDOANTERIOR").AsDecimal().ToStringBR(2, false);
        ASSERT_EQ(valores, "-4,00 -2,00") << "centro " << centro;
    }
    // The row of centre 100 from the set-up stays one of its own.
    EXPECT_EQ(outros, 1);
    ASSERT_EQ(centros.size(), static_cast<std::size_t>(kCentros));
    for (std::size_t i = 0; i < centros.size(); ++i)
        ASSERT_EQ(centros[i], 1001 + static_cast<std::int64_t>(i));
}

// A synthetic account related to a line splits by the cost centres of every account under it: one row per
// centre summing them all, in centre order, beside an analytic account's own rows.
TEST_F(ConsultaDRETest, CentroDeCustoDeContaSinteticaSomaAsContasSobEla) {
    Executar("UPDATE PLANOESPEC SET CODIGODRE = 1, CONTADRE = 40 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 40");
    Lancamento(9, {2024, 3, 20}, 43, 10, "40");
    CentroCusto(9, 1, 43, 200, "40", {2024, 3, 20});
    auto& ds = Cds(Consultar(Comparativo({{"pGerarCentroCusto", "1"}})), 1);
    Textos linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto conta = ds.FieldByName("CONTADRE").AsString();
        if (ds.FieldByName("CODIGOCENTROCUSTO").IsNull() || (conta != "40" && conta != "43")) continue;
        linhas.push_back(fmt::format("{} {}: {} {}", conta, ds.FieldByName("CODIGOCENTROCUSTO").AsString(),
                                     ds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false),
                                     ds.FieldByName("SALDOANTERIOR").AsDecimal().ToStringBR(2, false)));
    }
    EXPECT_EQ(linhas, (Textos{
                          // 41's 100 and 42's 80 in centre 100; 41's 50 and 43's 40 in 200; 41's 70 in 2023.
                          "40 100: -180,00 0,00",
                          "40 200: -90,00 0,00",
                          "40 300: 0,00 -70,00",
                          "43 200: -40,00 0,00",
                      }));
}

// An account row opens the ledger of its account on the statement's company and period; statement lines and
// cost-centre rows offer no ledger.
TEST_F(ConsultaDRETest, LinhaDeContaAbreORazaoNoPeriodo) {
    auto& p = Consultar({{"pGerarCentroCusto", "1"}});
    auto& ds = p.Resultado("nClientDataSet");
    auto* razao = p.FindAction("nActConsultarRazao");
    ASSERT_NE(razao, nullptr);
    bool achou = false;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool conta = ds.FieldByName("TIPOCLASSIFDREAS").AsString() == "A";
        EXPECT_EQ(razao->Visible(), conta) << ds.FieldByName("CONTADRE").AsString();
        if (conta && ds.FieldByName("CONTADRE").AsString() == "41") {
            achou = true;
            break;
        }
    }
    ASSERT_TRUE(achou);
    ASSERT_TRUE(razao->Execute());
    // Account 41's entries of the period: the cost of 15/02 and the closing entry of 31/03.
    EXPECT_EQ(teste::ChavesDoRazaoAberto("1", "41", Data(2024, 1, 1), Data(2024, 3, 31)), (Textos{"2", "5"}));
}

// The double click on a company's tab opens the same ledger as the row's action; a synthetic line opens
// nothing.
TEST_F(ConsultaDRETest, AbaDaEmpresaAbreORazaoDaContaClicada) {
    auto& p = Consultar({{"pCodigoEmpresa", "1..2"}}, true);
    auto& tela = dynamic_cast<TnTelaAbasEmpresa&>(*fw::TelaResultadoDo(p));
    ASSERT_EQ(tela.AbasVisiveis().size(), 2U);
    EXPECT_EQ(tela.AbasVisiveis()[0]->caption.substr(0, 9), "Empresa 1");
    auto& ds = Cds(p, 1);
    int linhaConta = 0, linhaSintetica = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("CONTADRE").AsString() == "41" &&
            ds.FieldByName("TIPOCLASSIFDREAS").AsString() == "A")
            linhaConta = ds.RecNo();
        if (ds.FieldByName("TIPOCLASSIFDREAS").AsString() == "S") linhaSintetica = ds.RecNo();
    }
    ASSERT_GT(linhaConta, 0);
    ASSERT_GT(linhaSintetica, 0);
    EXPECT_FALSE(tela.DuploClique(1, linhaSintetica, "DESCRCONTADRE"));
    EXPECT_TRUE(tela.DuploClique(1, linhaConta, "SALDOATUAL"));
    EXPECT_TRUE(tela.AbaDaEmpresa(1)->grade->Enabled());
    EXPECT_EQ(teste::ChavesDoRazaoAberto("1", "41", Data(2024, 1, 1), Data(2024, 3, 31)), (Textos{"2", "5"}));
    fw::DestruirDM("TVornDPConsultaContaCtb", "nActConsultarRazao");
}

TEST_F(ConsultaDRETest, SomenteSinteticasNaoAbreORazao) {
    auto& p = Consultar({{"pGerarSomenteContasSinteticas", "1"}}, true);
    auto& tela = dynamic_cast<TnTelaAbasEmpresa&>(*fw::TelaResultadoDo(p));
    ASSERT_EQ(tela.AbasVisiveis().size(), 1U);
    for (int linha = 1; linha <= Cds(p, 1).RecordCount(); ++linha)
        EXPECT_FALSE(tela.DuploClique(1, linha, "SALDOATUAL")) << linha;
    EXPECT_TRUE(tela.AbaDaEmpresa(1)->grade->Enabled());
}

// Each column the grid shows has a caption of its own; the row's style only lays the statement out.
TEST_F(ConsultaDRETest, ColunasVisiveisComLegendasDistintas) {
    auto& ds = Cds(Consultar(Comparativo({{"pGerarCentroCusto", "1"}})), 1);
    std::set<std::string> legendas;
    for (const auto& f : ds.Fields()) {
        if (!f.Visible()) continue;
        EXPECT_TRUE(legendas.insert(f.DisplayLabel()).second) << f.Nome() << ": " << f.DisplayLabel();
    }
    EXPECT_FALSE(ds.FieldByName("STYLE").Visible());
}

TEST_F(ConsultaDRETest, SomenteSinteticasSemContasNemCentrosDeCusto) {
    auto& p = Consultar(Comparativo({{"pGerarSomenteContasSinteticas", "1"}, {"pGerarCentroCusto", "1"}}));
    auto& ds = Cds(p, 1);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        EXPECT_EQ(ds.FieldByName("TIPOCLASSIFDREAS").AsString(), "S");
        EXPECT_TRUE(ds.FieldByName("CODIGOCENTROCUSTO").IsNull());
    }
    EXPECT_EQ(ds.RecordCount(), 5);
    const auto* grid = Grid(p, 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Banda(*grid, "TIPOCLASSIFDREAS"), "") << "no S/A column under the statement band";
}

// The cost-centre rows count the entries the account row counts: a company without IFRS reads its normal and
// corporate entries, never its fiscal ones.
TEST_F(ConsultaDRETest, CentrosDeCustoComOsTiposDeLancamentoDaConta) {
    const struct {
        const char* tipo;
        const char* conta;
        const char* loja;
    } casos[] = {
        {"LS", "-190,00", "-140,00"},
        {"LF", "-150,00", "-100,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        Executar("DELETE FROM LCTOGER WHERE CHAVELCTOCTB = 9");
        Executar("DELETE FROM LCTOCTB WHERE CHAVELCTOCTB = 9");
        Lancamento(9, {2024, 3, 20}, 41, 10, "40");
        Executar("UPDATE LCTOCTB SET TIPOLANCAMENTO = :pTipo WHERE CHAVELCTOCTB = 9", {c.tipo});
        CentroCusto(9, 1, 41, 100, "40", {2024, 3, 20});
        auto& ds = Cds(Consultar({{"pGerarCentroCusto", "1"}}), 1);
        Textos linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CONTADRE").AsString() == "41")
                linhas.push_back(fmt::format("{} {}", ds.FieldByName("CODIGOCENTROCUSTO").AsString(),
                                             ds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false)));
        EXPECT_EQ(linhas, (Textos{fmt::format(" {}", c.conta), fmt::format("100 {}", c.loja), "200 -50,00"}));
    }
}

TEST_F(ConsultaDRETest, FiliaisSelecionadas) {
    const struct {
        const char* estab;
        const char* custos;
        bool aviso;
    } casos[] = {
        // Blanks select every establishment; the closing entry of establishment 1 counts.
        {"  ", "-150,00", false},
        {"1", "-150,00", false},
        {"2", "0,00", true},
    };
    for (const auto& c : casos) {
        auto& p = Consultar({{"pCodigoEstab", c.estab}, {"pGerarCentroCusto", "1"}});
        auto& ds = Cds(p, 1);
        ASSERT_TRUE(ds.Locate("CONTADRE;TIPOCLASSIFDREAS", {fw::Variant("41"), fw::Variant("A")})) << c.estab;
        EXPECT_EQ(ds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false), c.custos) << c.estab;
        fw::Decimal centros;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!ds.FieldByName("CODIGOCENTROCUSTO").IsNull() &&
                ds.FieldByName("CONTADRE").AsString() == "41")
                centros += ds.FieldByName("SALDOATUAL").AsDecimal();
        EXPECT_EQ(centros.ToStringBR(2, false), c.custos) << c.estab;
        EXPECT_EQ(p.ControleMensagem().ParaTexto().find("Não foi realizado o zeramento") != std::string::npos,
                  c.aviso)
            << c.estab << ": " << p.ControleMensagem().ParaTexto();
    }
}

TEST_F(ConsultaDRETest, VariasEmpresasComAvisosEErros) {
    auto& p = Consultar({{"pCodigoEmpresa", "1..3"}});
    ASSERT_EQ(LstCds(p).size(), 3U);
    EXPECT_EQ(LstCds(p)[0].second->Nome(), "Cds1");
    EXPECT_EQ(LstCds(p)[1].second->Nome(), "Cds2");
    EXPECT_EQ(LstCds(p)[2].second->Nome(), "Cds3");
    EXPECT_EQ(Cds(p, 2).RecordCount(), 4) << "the plan's lines at zero; line 50 is left out";
    for (const auto& [empresa, ds] : LstCds(p))
        EXPECT_EQ(ds->ChangeCount(), 0) << "a shown result holds no pending changes: company " << empresa;
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_EQ(mensagens.find("zeramento dos saldos no período informado para Empresa: 1 "), std::string::npos)
        << "company 1 has its closing entry";
    EXPECT_NE(mensagens.find("Atenção! Não foi realizado o zeramento dos saldos no período informado para "
                             "Empresa: 2 - Beta Serviços"),
              std::string::npos)
        << mensagens;
    EXPECT_NE(mensagens.find("Encontrado Problema a Executar a Consulta: Empresa não possuí código de "
                             "Demonstrações Contábeis"),
              std::string::npos)
        << mensagens;
    // The declared result holds the last company computed.
    EXPECT_EQ(p.Resultado("nClientDataSet").RecordCount(), 0);
}

TEST_F(ConsultaDRETest, NiveisEBandas) {
    sessao.GetUsuario().nome = "Ana";
    auto& p = Consultar(Comparativo({{"pGerarNiveisContas", "1"}, {"pDemonstrarUsuario", "1"}}));
    auto& ds = Cds(p, 1);
    ASSERT_TRUE(ds.Locate("CONTADRE;TIPOCLASSIFDREAS", {fw::Variant("20"), fw::Variant("S")}));
    const auto nivelLinha = ds.FieldByName("NIVEL").AsString();
    ASSERT_TRUE(ds.Locate("CONTADRE;TIPOCLASSIFDREAS", {fw::Variant("41"), fw::Variant("A")}));
    EXPECT_EQ(ds.FieldByName("NIVEL").AsString(), std::to_string(std::stoi(nivelLinha) + 1));
    EXPECT_EQ(ds.FieldByName("NIVELCONTASUPERIOR").AsString(), nivelLinha);
    EXPECT_EQ(ds.FieldByName("CLASSIFCONTAPAI").AsString(), "2");

    const auto* grid = Grid(p, 1);
    ASSERT_NE(grid, nullptr);
    Textos bandas;
    for (const auto& b : grid->Bandas())
        bandas.push_back(b.nome + "=" + b.caption);
    ASSERT_GE(bandas.size(), 5U);
    EXPECT_EQ(bandas[0], "Empresa=1 - Alfa Comércio");
    EXPECT_EQ(bandas[1], "Demonstracao=Demonstração Resultado Exercício");
    EXPECT_EQ(bandas[3], "Periodo=Período: 01/01/2024 a 31/03/2024");
    EXPECT_EQ(bandas[4], "Usuario=Ana");
    EXPECT_EQ(Banda(*grid, "SALDOANTERIOR"), "Usuario");
    EXPECT_EQ(Banda(*grid, "NIVEL"), "Demonstracao");
    EXPECT_EQ(ds.FieldByName("SALDOATUAL").DisplayLabel(), "Período de 01/01/2024 a 31/03/2024");
    EXPECT_EQ(ds.FieldByName("SALDOANTERIOR").DisplayLabel(), "Período de 01/01/2023 a 31/12/2023");
    EXPECT_EQ(ds.FieldByName("SALDOATUAL").DisplayFormat(), "#,##0.00;(#,##0.00);#,##0.00");
}

// Every row's levels, cost-centre rows included (they take their account's), and the declared result
// holding the same rows and levels as the company's dataset it is copied from.
TEST_F(ConsultaDRETest, NiveisDeCadaLinhaECopiaNoResultadoDeclarado) {
    auto& p = Consultar(Comparativo({{"pGerarNiveisContas", "1"}, {"pGerarCentroCusto", "1"}}));
    const auto niveis = [](fw::TnClientDataSet& ds) {
        Textos linhas;
        const auto texto = [&](const char* campo) { return ds.FieldByName(campo).AsString(); };
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(fmt::format("{} {} {}: {} {} {}", texto("TIPOCLASSIFDREAS"), texto("CONTADRE"),
                                         texto("CODIGOCENTROCUSTO"), texto("NIVEL"),
                                         texto("NIVELCONTASUPERIOR"), texto("CLASSIFCONTAPAI")));
        return linhas;
    };
    auto& ds = Cds(p, 1);
    EXPECT_EQ(niveis(ds), (Textos{
                              "S 10 : 1 0 ",
                              "A 31 : 2 1 1",
                              "S 20 : 1 0 ",
                              "A 41 : 2 1 2",
                              " 41 100: 2 1 2",
                              " 41 200: 2 1 2",
                              " 41 300: 2 1 2",
                              "S 30 : 1 0 ",
                              "A 42 : 2 1 3",
                              " 42 100: 2 1 3",
                              "S 40 : 1 0 ",
                              "A 43 : 2 1 4",
                              "S 50 : 1 0 ",
                              "A 32 : 2 1 5",
                          }));
    auto& declarado = p.Resultado("nClientDataSet");
    EXPECT_EQ(niveis(declarado), niveis(ds));
    EXPECT_EQ(Linhas(declarado), Linhas(ds));
}

// The levels process of a plan it cannot read: it fails as it runs.
class NiveisDREQueFalham : public TVornDPConsultaNiveisDRE {
public:
    using TVornDPConsultaNiveisDRE::TVornDPConsultaNiveisDRE;

protected:
    void ExecutarProcesso() override { throw fw::ENError("estrutura ilegível"); }
};

TEST_F(ConsultaDRETest, NiveisQueFalhamDeixamOResultadoSemNiveis) {
    {
        const fw::RegistrarClasse<NiveisDREQueFalham> falha{"TVornDPConsultaNiveisDRE", "TnDMPowerParam"};
        auto& p = Consultar(Comparativo({{"pGerarNiveisContas", "1"}}));
        const auto mensagens = p.ControleMensagem().ParaTexto();
        EXPECT_NE(mensagens.find("Encontrado Problema a Consultar os Níveis da DRE: estrutura ilegível"),
                  std::string::npos)
            << mensagens;
        // The statement is still shown, its figures whole and no level given.
        auto& ds = Cds(p, 1);
        ASSERT_TRUE(ds.Locate("CONTADRE;TIPOCLASSIFDREAS", {fw::Variant("20"), fw::Variant("S")}));
        EXPECT_EQ(ds.FieldByName("SALDOATUAL").AsDecimal(), fw::Decimal::Parse("-150.00"));
        EXPECT_EQ(ds.FieldByName("SALDOANTERIOR").AsDecimal(), fw::Decimal::Parse("-70.00"));
        // Account 41 keeps the generator's placeholder, not line 20 as its parent.
        ASSERT_TRUE(ds.Locate("CONTADRE;TIPOCLASSIFDREAS", {fw::Variant("41"), fw::Variant("A")}));
        EXPECT_EQ(ds.FieldByName("CLASSIFCONTAPAI").AsString(), "0");
        ASSERT_NE(Grid(p, 1), nullptr);
    }
    // The real process back for the other tests: the stand-in's registration took its place.
    static const fw::RegistrarClasse<TVornDPConsultaNiveisDRE> devolvida{"TVornDPConsultaNiveisDRE",
                                                                         "TnDMPowerParam"};
    auto& p = Consultar(Comparativo({{"pGerarNiveisContas", "1"}}));
    EXPECT_EQ(p.ControleMensagem().ParaTexto().find("Níveis da DRE"), std::string::npos);
}

TEST_F(ConsultaDRETest, ParametrosRecusados) {
    // A selection outside the grammar is refused before anything runs and never reaches a query.
    for (const char* estab : {"1; DROP TABLE LCTOCTB", "1 or 1=1"}) {
        dm = fw::CriarDMNovo("TVornDPConsultaDRE");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        try {
            p.AplicarTextos({{"pCodigoEmpresa", "1"},
                             {"pDataInicial", "01/01/2024"},
                             {"pDataFinal", "31/03/2024"},
                             {"pCodigoEstab", estab}});
            p.Executar();
            ADD_FAILURE() << estab;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("Filial: Intervalo inválido"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(p.TemObjeto("LstCds"));
    }
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOCTB")->Valor(0, 0).AsInt64(), 8);
}

// The document of the statement, rendered and read back: every row's figures as the consultation computed
// them, with the header, period and comparative caption.
TEST_F(ConsultaDRETest, DocumentoComPeriodoComparativoEmPDFEXLSX) {
    Executar("UPDATE ESTAB SET INSCRFEDERAL = '11222333000181' WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1");
    auto& p = Consultar(Comparativo({{"pGerarCentroCusto", "1"}}));
    const auto* documentos = fw::reports::DocumentosDoProcesso(p);
    ASSERT_NE(documentos, nullptr);
    ASSERT_EQ(documentos->size(), 1U);
    auto& ds = Cds(p, 1);
    fw::teste::PastaTemporaria pasta;
    const auto pdf = pasta.Criar("dre.pdf", fw::reports::DocumentosParaPDF(*documentos));
    const auto paginas = fw::teste::PaginasPDF(pdf);
    ASSERT_EQ(paginas.size(), 1U);
    for (const char* texto :
         {"1 - Alfa Comércio", "CNPJ: 11222333000181", "Demonstração do Resultado do Exercício",
          "Período: 01/01/2024 a 31/03/2024", "Período Comparativo: 01/01/2023 a 31/12/2023", "Página 1 de 1",
          "31/12/2023", "31/03/2024"})
        EXPECT_NE(paginas[0].find(texto), std::string::npos) << texto << "\n" << paginas[0];
    const auto linhas = fw::teste::LinhasDadosPDF(paginas);
    ASSERT_EQ(linhas.size(), static_cast<std::size_t>(ds.RecordCount())) << paginas[0];
    const auto texto = [&](const char* campo) { return ds.FieldByName(campo).AsString(); };
    const auto valor = [&](const char* campo) {
        return fw::reports::TextoValorDocumento(ds.FieldByName(campo).AsDecimal());
    };
    std::size_t i = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
        const bool centro = !ds.FieldByName("CODIGOCENTROCUSTO").IsNull();
        const Textos esperado =
            centro ? Textos{texto("CODIGOCENTROCUSTO"), texto("DESCRCENTROCUSTO"), valor("SALDOANTERIOR"),
                            valor("SALDOATUAL")}
                   : Textos{texto("CONTADRE"), texto("CLASSIFCONTADRE"), texto("DESCRCONTADRE"),
                            valor("SALDOANTERIOR"), valor("SALDOATUAL")};
        EXPECT_TRUE(fw::teste::ContemEmOrdem(linhas[i], esperado))
            << linhas[i] << " | " << ::testing::PrintToString(esperado);
    }
    // Negative figures in parentheses, as the statement shows them.
    EXPECT_NE(paginas[0].find("(150,00)"), std::string::npos);

    const auto xlsx = pasta.Criar("dre.xlsx", fw::reports::DocumentosParaXLSX(*documentos));
    const auto celulas = fw::teste::CelulasXLSX(xlsx);
    EXPECT_EQ(celulas.at("A1"), "1 - Alfa Comércio   CNPJ: 11222333000181");
    EXPECT_EQ(celulas.at("A2"), "Demonstração do Resultado do Exercício");
    EXPECT_EQ(celulas.at("A3"), "Período: 01/01/2024 a 31/03/2024");
    EXPECT_EQ(celulas.at("A4"), "Período Comparativo: 01/01/2023 a 31/12/2023");
    EXPECT_EQ(celulas.at("A7"), "Código");
    EXPECT_EQ(celulas.at("D7"), "31/12/2023");
    EXPECT_EQ(celulas.at("E7"), "31/03/2024");
    int linha = 8;
    for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
        const auto celula = [&](char coluna) {
            const auto it = celulas.find(fmt::format("{}{}", coluna, linha));
            return it == celulas.end() ? std::string() : it->second;
        };
        EXPECT_EQ(fw::Decimal::Parse(celula('D')), ds.FieldByName("SALDOANTERIOR").AsDecimal()) << linha;
        EXPECT_EQ(fw::Decimal::Parse(celula('E')), ds.FieldByName("SALDOATUAL").AsDecimal()) << linha;
    }
    EXPECT_NE(fw::teste::ArquivoDoXLSX(xlsx, "xl/styles.xml").find("#,##0.00;(#,##0.00)"), std::string::npos);
    EXPECT_NE(fw::teste::ArquivoDoXLSX(xlsx, "xl/worksheets/sheet1.xml").find("state=\"frozen\""),
              std::string::npos);
}

// Captions stored by older data with bytes that are not UTF-8 still give a readable PDF and a valid workbook:
// each such byte is written as the replacement character and the rest of the text stays.
TEST(DocumentoDemonstracaoTest, TextoQueNaoEUTF8SaiComSubstituto) {
    fw::reports::DocumentoDemonstracao doc;
    doc.codigoEmpresa = 3;
    doc.nomeEmpresa = "3 - Gama \xC7omércio";
    doc.titulo = "Demonstração do Resultado do Exercício";
    doc.colunas = {"31/12/2024 \xFF"};
    doc.linhas.push_back({.codigo = "10", .descricao = "Receita \xE9 bruta", .valores = {fw::Decimal(5)}});
    fw::teste::PastaTemporaria pasta;
    const auto pdf = pasta.Criar("invalido.pdf", fw::reports::DocumentosParaPDF({doc}));
    const auto paginas = fw::teste::PaginasPDF(pdf);
    ASSERT_EQ(paginas.size(), 1U);
    EXPECT_NE(paginas[0].find("Receita \uFFFD bruta"), std::string::npos) << paginas[0];
    EXPECT_NE(paginas[0].find("Gama \uFFFDomércio"), std::string::npos) << paginas[0];
    const auto xlsx = pasta.Criar("invalido.xlsx", fw::reports::DocumentosParaXLSX({doc}));
    for (const char* parte : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"})
        EXPECT_TRUE(fw::EhTextoValidoUTF8(fw::teste::ArquivoDoXLSX(xlsx, parte))) << parte;
    const auto celulas = fw::teste::CelulasXLSX(xlsx);
    EXPECT_EQ(celulas.at("A1"), "3 - Gama \uFFFDomércio");
    bool descricao = false;
    for (const auto& [ref, texto] : celulas)
        descricao = descricao || texto == "Receita \uFFFD bruta";
    EXPECT_TRUE(descricao);
}

// A long statement continues on further pages, each with the heading and the column captions.
TEST(DocumentoDemonstracaoTest, DocumentoLongoPaginaComCabecalhoEmCadaPagina) {
    fw::reports::DocumentoDemonstracao doc;
    doc.codigoEmpresa = 7;
    doc.nomeEmpresa = "7 - Delta";
    doc.titulo = "Demonstração do Valor Adicionado";
    doc.periodo = "Período: 01/01/2024 a 31/12/2024";
    doc.colunas = {"31/12/2024"};
    for (int i = 1; i <= 150; ++i)
        doc.linhas.push_back({.codigo = std::to_string(i),
                              .classificacao = fmt::format("1.{:02}", i),
                              .descricao = fmt::format("Linha {}", i),
                              .nivel = 1,
                              .valores = {fw::Decimal(i * 10)}});
    auto segunda = doc;
    segunda.codigoEmpresa = 8;
    segunda.linhas.resize(3);
    fw::teste::PastaTemporaria pasta;
    const auto paginas =
        fw::teste::PaginasPDF(pasta.Criar("dva.pdf", fw::reports::DocumentosParaPDF({doc, segunda})));
    ASSERT_GE(paginas.size(), 3U);
    const auto total = paginas.size() - 1;
    for (std::size_t i = 0; i < total; ++i) {
        EXPECT_NE(paginas[i].find("Demonstração do Valor Adicionado"), std::string::npos) << i;
        EXPECT_NE(paginas[i].find("Descrição"), std::string::npos) << i;
        EXPECT_NE(paginas[i].find(fmt::format("Página {} de {}", i + 1, total)), std::string::npos) << i;
    }
    // Every line once, in order; the second company starts on a page of its own.
    const auto linhas = fw::teste::LinhasDadosPDF(paginas);
    ASSERT_EQ(linhas.size(), 153U);
    EXPECT_TRUE(fw::teste::ContemEmOrdem(linhas[149], {"150", "1.150", "Linha 150", "1.500,00"}))
        << linhas[149];
    EXPECT_NE(paginas.back().find("Página 1 de 1"), std::string::npos);
    const auto xlsx = pasta.Criar("dva.xlsx", fw::reports::DocumentosParaXLSX({doc, segunda}));
    EXPECT_EQ(fw::teste::CelulasXLSX(xlsx, 1).at("D155"), "1500");
    EXPECT_EQ(fw::teste::CelulasXLSX(xlsx, 2).at("C6"), "Linha 1");
    EXPECT_THROW(fw::reports::DocumentosParaPDF({}), fw::ENError);
    EXPECT_THROW(fw::reports::FormatoDoArquivo("dre.txt"), fw::ENError);
}

} // namespace
} // namespace vorn
