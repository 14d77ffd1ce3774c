// The exchange variation over a real database: the rule of one account as a table, and the run of the
// process on companies whose establishments keep a functional currency.
//
// Company 1: establishment 1 keeps currency 47, establishment 2 currency 48. Chart groups 1 debit, 2 and 3
// credit; 10 "1.01" Caixa (buy rate), 11 "1.02" Estoque (rate not applicable), 20 "2.01" Fornecedores (sell
// rate), 30 "3.01" gain, 31 "3.02" loss. Every configured account posts its loss against 31 (history 5) and
// its gain against 30 (history 6).

#include "core/closing_groups/functional_currency/VornVariacaoCambialInterfaces_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Linhas = std::vector<std::string>;

TEST(VariacaoCambialConta, LadoContasEHistoricoPorNaturezaESinal) {
    const TCfgContaVariacao conta{.ContaCtb = 10,
                                  .TipoCotacao = 2,
                                  .ContaCtbDeb = 31,
                                  .CodigoHistDeb = 5,
                                  .ContaCtbCred = 30,
                                  .CodigoHistCred = 6};
    const struct {
        int natureza;
        const char *sf, *cotacao, *sn;
        const char* variacao;
        std::int64_t deb, cred;
        int hist;
    } casos[] = {
        {1, "200", "5.5", "1000", "100.00", 10, 30, 6},   // debit account gains
        {1, "200", "4.5", "1000", "-100.00", 31, 10, 5},  // debit account loses
        {-1, "200", "5.5", "1000", "100.00", 31, 10, 5},  // credit account: a larger debt is a loss
        {-1, "200", "4.75", "1000", "-50.00", 10, 30, 6}, // a smaller debt is a gain
        {1, "33.333", "3", "100", "0.00", 31, 10, 5},     // 0.001 rounds to nothing
        {1, "0", "5", "-20", "20.00", 10, 30, 6},         // no functional balance
    };
    for (const auto& c : casos) {
        const auto d = CalcularVariacaoConta(c.natureza, conta, Decimal::Parse(c.cotacao),
                                             Decimal::Parse(c.sf), Decimal::Parse(c.sn));
        EXPECT_EQ(d.VariacaoCambial, Decimal::Parse(c.variacao)) << c.sf << " " << c.cotacao;
        EXPECT_EQ(d.ContaDebito, c.deb) << c.sf << " " << c.cotacao;
        EXPECT_EQ(d.ContaCredito, c.cred) << c.sf << " " << c.cotacao;
        EXPECT_EQ(d.CodigoHistorico, c.hist) << c.sf << " " << c.cotacao;
    }
    TLctoConfig cfg{.CotacaoCompra = Decimal::Parse("5.1"), .CotacaoVenda = Decimal::Parse("5.2")};
    EXPECT_EQ(CotacaoDaConta(2, cfg), Decimal::Parse("5.1"));
    EXPECT_EQ(CotacaoDaConta(3, cfg), Decimal::Parse("5.2"));
    EXPECT_FALSE(CotacaoDaConta(1, cfg));
    EXPECT_FALSE(CotacaoDaConta(7, cfg));
}

class VariacaoCambialTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetUsuario().administrador = true;
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (5, 'Variação passiva'), (6, "
             "'Variação ativa')");
        for (int m : {47, 48})
            Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (:m, 'Moeda', 1)", {m});
        for (int e : {1, 2})
            CriarEmpresa(e);
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }

    void CriarEmpresa(int e) {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)", {e, fmt::format("E{}", e)});
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e, 2)", {e});
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
             "'2024-01-01', '2024-12-31')",
             {e});
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, MASCGRUPO1, "
             "MASCGRUPO2, MASCGRUPO3) VALUES (:e, 1, -1, -1, '9.99', '9.99', '9.99')",
             {e});
        for (const auto& [conta, classif, tipo, cotacao] :
             std::vector<std::tuple<int, const char*, int, int>>{{1, "1", 1, 1},
                                                                 {10, "1.01", 2, 2},
                                                                 {11, "1.02", 2, 1},
                                                                 {2, "2", 1, 1},
                                                                 {20, "2.01", 2, 3},
                                                                 {3, "3", 1, 1},
                                                                 {30, "3.01", 2, 1},
                                                                 {31, "3.02", 2, 1}})
            Exec(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "TIPOCONTROLECONTABIL, TIPOCOTACAO, COTACAO) VALUES (:e, :c, :k, :t, 'Conta', 'LN', :q, :q2)",
                {e, conta, classif, tipo, cotacao, cotacao == 1 ? 1 : 3});
        for (int conta : {10, 11, 20})
            Exec("INSERT INTO CFGVARIACAOCAMBIALESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, "
                 "CONTACTBCRED, CODIGOHISTCRED) VALUES (:e, :c, 31, 5, 30, 6)",
                 {e, conta});
        Exec("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, DATAINICIAL) VALUES "
             "(:e, 1, 47, '2024-01-01'), (:e, 2, 48, '2024-01-01')",
             {e});
    }

    void Lancar(int e, int chave, int estab, int deb, int cred, const char* valor, const char* moeda) {
        Exec(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, VALORLCTOMOEDA, CODIGOMOEDA, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) "
            "VALUES "
            "(:e, :k, :s, '2024-06-01', :d, :c, :v, :m, :cm, 'LN', '01')",
            {e, chave, estab, deb, cred, Decimal::Parse(valor), Decimal::Parse(moeda), estab == 1 ? 47 : 48});
    }

    // Its messages as "kind: text", children indented.
    Linhas Rodar(const std::string& empresas, const std::string& compra, const std::string& venda) {
        auto dm = fw::CriarDMNovo("TVornDPLancamentoVariacaoCambial");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", empresas},
                         {"pCodigoMoeda", "47"},
                         {"pDataBase", "31/12/2024"},
                         {"pCotacaoCompra", compra},
                         {"pCotacaoVenda", venda},
                         {"pComplemento", "Dezembro"}});
        p.Executar();
        Linhas r;
        const auto& m = p.ControleMensagem();
        for (const int no : m.Filhos()) {
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.GetNo(no).tipo), m.GetNo(no).texto));
            for (const int filho : m.Filhos(no))
                r.push_back(
                    fmt::format("  {}: {}", static_cast<int>(m.GetNo(filho).tipo), m.GetNo(filho).texto));
        }
        return r;
    }

    // "company/establishment: debit credit value history complement", the variation entries only.
    Linhas Lancamentos() {
        const auto rs = fw::ExecutarSQL(
            con, "select CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, "
                 "COMPLHIST, DATALCTOCTB from LCTOCTB where CODIGOORIGLCTOCTB = 'CB' order by CODIGOEMPRESA, "
                 "CODIGOESTAB, CONTACTBDEB, CONTACTBCRED");
        Linhas r;
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{}: {} {} {} {} {} {}", l[0].AsInt64(), l[1].AsInt64(),
                                    l[2].AsInt64(), l[3].AsInt64(), l[4].AsDecimal().ToString(),
                                    l[5].AsInt64(), l[6].AsString(), l[7].AsData().ToISO()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(VariacaoCambialTest, LancaAVariacaoDasContasDasFiliaisNaMoeda) {
    Lancar(1, 1, 1, 10, 20, "1000.00", "200.00");
    Lancar(1, 2, 2, 10, 20, "700.00", "100.00"); // establishment of currency 48: skipped
    const auto r = Rodar("1", "5.5", "4.75");
    EXPECT_EQ(Lancamentos(),
              (Linhas{"1/1: 10 30 100.00 6 Dezembro 2024-12-31", "1/1: 20 30 50.00 6 Dezembro 2024-12-31"}));
    ASSERT_EQ(r.size(), 3u) << fmt::format("{}", fmt::join(r, "\n"));
    EXPECT_EQ(r[1], "  1: Conta contábil: 11 não foi processada, pois possui a definição \"Tipo Cotação = "
                    "Não se Aplica\"! "
                    "Verifique o plano de contas.");
    EXPECT_EQ(r[2], "  3: Lançamentos contábeis gerados: 2");
}

// A buy rate of 0 gives no entry for the buy-rate account; a company without configuration or without an
// establishment in the currency is warned and the run goes on.
TEST_F(VariacaoCambialTest, AvisosECotacaoZero) {
    Lancar(1, 1, 1, 10, 20, "1000.00", "200.00");
    Exec("DELETE FROM CFGVARIACAOCAMBIALESPEC WHERE CODIGOEMPRESA = 2");
    CriarEmpresa(3);
    Exec("DELETE FROM OPCAOMOEDAFUNCIONAL WHERE CODIGOEMPRESA = 3");
    const auto r = Rodar("1..3", "0", "4.75");
    EXPECT_EQ(Lancamentos(), Linhas{"1/1: 20 30 50.00 6 Dezembro 2024-12-31"});
    const auto texto = fmt::format("{}", fmt::join(r, "\n"));
    EXPECT_NE(texto.find("  3: Lançamentos contábeis gerados: 1"), std::string::npos) << texto;
    EXPECT_NE(texto.find("  1: Não foi realizado a configuração da variação cambial!"), std::string::npos)
        << texto;
    EXPECT_NE(texto.find("  1: Nenhuma filial é optante pela moeda funcional no período!"), std::string::npos)
        << texto;
}

// A company that fails leaves nothing (no entry, nothing pending) and the next one is still posted.
TEST_F(VariacaoCambialTest, EmpresaComFalhaNaoDeixaNadaParaAProxima) {
    Lancar(1, 1, 1, 10, 20, "1000.00", "200.00");
    Lancar(2, 1, 1, 10, 20, "1000.00", "200.00");
    // Company 1's gain account is no longer analytic: its entries are refused when saved.
    Exec("UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 30");
    const auto r = Rodar("1..2", "5.5", "4.75");
    EXPECT_EQ(Lancamentos(),
              (Linhas{"2/1: 10 30 100.00 6 Dezembro 2024-12-31", "2/1: 20 30 50.00 6 Dezembro 2024-12-31"}));
    const auto texto = fmt::format("{}", fmt::join(r, "\n"));
    EXPECT_NE(texto.find("  0: Encontrado problema ao processar a variação cambial: "), std::string::npos)
        << texto;
    EXPECT_NE(texto.find("  3: Lançamentos contábeis gerados: 2"), std::string::npos) << texto;
}

// An account whose group is neither debit nor credit is reported, not posted; the other accounts are.
TEST_F(VariacaoCambialTest, GrupoSemNaturezaNaoLanca) {
    Lancar(1, 1, 1, 10, 20, "1000.00", "200.00");
    Exec("UPDATE CFGPLANOESPEC SET NATURGRUPO2 = 0 WHERE CODIGOEMPRESA = 1");
    const auto r = Rodar("1", "5.5", "4.75");
    EXPECT_EQ(Lancamentos(), Linhas{"1/1: 10 30 100.00 6 Dezembro 2024-12-31"});
    const auto texto = fmt::format("{}", fmt::join(r, "\n"));
    EXPECT_NE(texto.find("Conta contábil: 20 não foi processada, pois a natureza do seu grupo não é Devedora "
                         "nem Credora."),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("  3: Lançamentos contábeis gerados: 1"), std::string::npos) << texto;
}

} // namespace
} // namespace vorn
