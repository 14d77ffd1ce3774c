// Opening balances typed on the asset and liability trees: the trees with their synthetic totals, the change
// marks a post leaves (none when nothing changed), and the save of both trees in one transaction.

#include "entry_views/ledger_processes/VornDPConfigImplantacaoSaldos_U.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// Company 1's fiscal year starts on 2024-01-01, so the balances are of 2023-12-31. Assets: 1.01 (100) over
// cash 101 and banks 102, 1.02 (110) over buildings 111; liabilities: 2.01 (200) over suppliers 201. Normal
// balances: 101 1,000.00 D, 102 250.50 D, 201 800.00 C; corporate: 102 300.00 D.
class ConfigImplantacaoSaldosTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::GarantirEsquema(con);
        fw::PreencherDemoIrmaos(con);
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        for (const auto& [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{
                 {100, 1, "1.01", "Circulante"},
                 {101, 2, "1.01.01", "Caixa"},
                 {102, 2, "1.01.02", "Bancos"},
                 {110, 1, "1.02", "Não circulante"},
                 {111, 2, "1.02.01", "Imóveis"},
                 {200, 1, "2.01", "Passivo circulante"},
                 {201, 2, "2.01.01", "Fornecedores"},
                 {301, 2, "3.01.01", "Receitas"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, :d)",
                                  {conta, tipo, classif, descr});
        for (const auto& [tipo, conta, natureza, valor] :
             std::vector<std::tuple<const char*, int, int, const char*>>{{"LN", 101, 1, "1000.00"},
                                                                         {"LN", 102, 1, "250.50"},
                                                                         {"LN", 201, -1, "800.00"},
                                                                         {"LS", 102, 1, "300.00"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, 1, 0, :t, "
                ":c, '2023-12-31', :n, :v, 2)",
                {tipo, conta, natureza, Decimal::Parse(valor)});
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Contador"};
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.Selecao().SetParam("CodigoEstab", Variant(1));
    }

    TVornDPConfigImplantacaoSaldos& Abrir(const char* tipo) {
        auto& p =
            fw::CriarDMComo<TVornDPConfigImplantacaoSaldos>("TVornDPConfigImplantacaoSaldos", nullptr, tipo);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", "1"},
                         {"pCodigoMoeda", "0"},
                         {"pTipoLancamento", tipo}});
        p.Executar();
        return p;
    }

    // "id;parent;S/A;classification;nature;value;mark" per row, in tree order.
    static std::vector<std::string> Linhas(fw::TnClientDataSet& ds) {
        std::vector<std::string> linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(fmt::format(
                "{};{};{};{};{};{};{}", ds.FieldByName("ID").AsString(),
                ds.FieldByName("IDPARENT").AsString(), ds.FieldByName("TIPO").AsString(),
                ds.FieldByName("ClassificacaoConta").AsString(), ds.FieldByName("NATUREZASALDO").AsString(),
                fw::RoundValor(ds.FieldByName("VALORSALDO").AsDecimal(), 2).ToString(),
                ds.FieldByName("ALTERADO").AsString()));
        return linhas;
    }

    static void Digitar(fw::TnClientDataSet& ds, int conta, const char* valor, int natureza) {
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(conta)}));
        ds.Edit();
        ds.FieldByName("VALORSALDO").SetValue(Variant(Decimal::Parse(valor)));
        ds.FieldByName("NATUREZASALDO").SetValue(Variant(natureza));
        ds.Post();
    }

    // "type;account;date;nature;value;origin;user" of the stored rows.
    std::vector<std::string> Gravados() {
        std::vector<std::string> linhas;
        auto rs = fw::ExecutarSQL(
            con,
            "SELECT TIPOLANCAMENTO, CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, "
            "CODIGOUSUARIO FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :e ORDER BY TIPOLANCAMENTO, "
            "CONTACTB",
            {Variant(1)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas.push_back(fmt::format("{};{};{};{};{};{};{}", rs->Valor(i, 0).AsString(),
                                         rs->Valor(i, 1).AsString(), rs->Valor(i, 2).AsData().ToString(),
                                         rs->Valor(i, 3).AsString(),
                                         fw::RoundValor(rs->Valor(i, 4).AsDecimal(), 2).ToString(),
                                         rs->Valor(i, 5).IsNull() ? "" : rs->Valor(i, 5).AsString(),
                                         rs->Valor(i, 6).IsNull() ? "" : rs->Valor(i, 6).AsString()));
        return linhas;
    }

    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(ConfigImplantacaoSaldosTest, ArvoresComTotaisPorTipo) {
    auto& ln = Abrir("LN");
    EXPECT_EQ(ln.Param("pDataSaldo").GetAsDate(), fw::Data(2023, 12, 31));
    EXPECT_EQ(Linhas(ln.Ativo()), (std::vector<std::string>{"100;0;S;1.01  Circulante;1;1250.50;0",
                                                            "101;100;A;1.01.01  Caixa;1;1000.00;0",
                                                            "102;100;A;1.01.02  Bancos;1;250.50;0",
                                                            "110;0;S;1.02  Não circulante;1;0.00;0",
                                                            "111;110;A;1.02.01  Imóveis;1;0.00;0"}));
    EXPECT_EQ(Linhas(ln.Passivo()),
              (std::vector<std::string>{"200;0;S;2.01  Passivo circulante;-1;800.00;0",
                                        "201;200;A;2.01.01  Fornecedores;-1;800.00;0"}));
    // The corporate view adds its own rows; an account with only a normal row is marked 4.
    auto& ls = Abrir("LS");
    EXPECT_EQ(Linhas(ls.Ativo()), (std::vector<std::string>{"100;0;S;1.01  Circulante;1;1550.50;0",
                                                            "101;100;A;1.01.01  Caixa;1;1000.00;4",
                                                            "102;100;A;1.01.02  Bancos;1;550.50;0",
                                                            "110;0;S;1.02  Não circulante;1;0.00;0",
                                                            "111;110;A;1.02.01  Imóveis;1;0.00;0"}));
}

TEST_F(ConfigImplantacaoSaldosTest, MarcasDeAlteracao) {
    struct Caso {
        const char* nome;
        const char* tipo;
        int conta;
        const char* valor;
        int natureza;
        int marca;
    };
    const Caso casos[] = {
        {"nada mudou", "LN", 101, "1000.00", 1, 0},
        {"outro valor", "LN", 101, "900.00", 1, 2},
        {"zerado", "LN", 101, "0", 1, 3},
        {"de zero a um valor", "LN", 111, "50.00", 1, 1},
        {"só a natureza", "LN", 101, "1000.00", -1, 2},
        {"valor do normal, nada mudou", "LS", 101, "1000.00", 1, 4},
        {"valor do normal, outra natureza", "LS", 101, "1000.00", -1, 1},
        {"valor do normal, outro valor", "LS", 101, "10.00", 1, 1},
        {"valor do normal zerado", "LS", 101, "0", 1, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& p = Abrir(c.tipo);
        Digitar(p.Ativo(), c.conta, c.valor, c.natureza);
        EXPECT_EQ(p.Ativo().FieldByName("ALTERADO").AsInteger(), c.marca);
        EXPECT_EQ(p.pTeveAlteracao(), c.marca != 0 && c.marca != 4);
    }
    // A synthetic row is not edited.
    auto& p = Abrir("LN");
    ASSERT_TRUE(p.Ativo().Locate("CONTACTB", {Variant(100)}));
    EXPECT_THROW(p.Ativo().Edit(), fw::EAbort);
    EXPECT_FALSE(p.Ativo().EmEdicao());
}

TEST_F(ConfigImplantacaoSaldosTest, SalvarAsDuasArvoresNumaTransacao) {
    // Account 111 has a normal row of another date: the tree shows 0 and the save updates that row.
    con.ExecuteDirect(
        "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
        "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, 1, 0, 'LN', 111, '2023-06-30', 1, "
        "10, 3)");
    auto& ln = Abrir("LN");
    Digitar(ln.Ativo(), 101, "900.00", 1);
    Digitar(ln.Ativo(), 102, "0", 1);
    Digitar(ln.Ativo(), 111, "50.00", 1);
    Digitar(ln.Passivo(), 201, "700.00", -1);
    // Closing asks; "Sim" saves and reloads.
    dialogos->Responder("SalvarImplantacaoSaldos", 0);
    ln.VerificarAlteracaoPendente();
    EXPECT_FALSE(ln.pTeveAlteracao());
    EXPECT_EQ(Gravados(),
              (std::vector<std::string>{"LN;101;31/12/2023;1;900.00;2;7", "LN;111;31/12/2023;1;50.00;2;7",
                                        "LN;201;31/12/2023;-1;700.00;2;7", "LS;102;31/12/2023;1;300.00;2;"}));
    EXPECT_EQ(Linhas(ln.Passivo()),
              (std::vector<std::string>{"200;0;S;2.01  Passivo circulante;-1;700.00;0",
                                        "201;200;A;2.01.01  Fornecedores;-1;700.00;0"}));

    // Corporate view: 101 shows its normal value; typed, it gets a corporate row; cleared again, the save
    // deletes nothing and the normal value shows again.
    auto& ls = Abrir("LS");
    Digitar(ls.Ativo(), 101, "1200.00", 1);
    ls.Salvarconfiguraes1Click();
    EXPECT_EQ(Gravados().back(), "LS;102;31/12/2023;1;300.00;2;");
    EXPECT_EQ(Gravados()[Gravados().size() - 2], "LS;101;31/12/2023;1;1200.00;2;7");
    Digitar(ls.Ativo(), 101, "0", 1);
    ls.Salvarconfiguraes1Click();
    EXPECT_EQ(Gravados().size(), 4U);
    ASSERT_TRUE(ls.Ativo().Locate("CONTACTB", {Variant(101)}));
    EXPECT_EQ(fw::RoundValor(ls.Ativo().FieldByName("VALORSALDO").AsDecimal(), 2).ToString(), "900.00");
    EXPECT_EQ(ls.Ativo().FieldByName("ALTERADO").AsInteger(), 4);

    // "Não" leaves the changes unsaved.
    Digitar(ls.Ativo(), 111, "5.00", 1);
    dialogos->Responder("SalvarImplantacaoSaldos", 1);
    ls.VerificarAlteracaoPendente();
    EXPECT_TRUE(ls.pTeveAlteracao());
    EXPECT_EQ(Gravados().size(), 4U);
}

} // namespace
} // namespace vorn
