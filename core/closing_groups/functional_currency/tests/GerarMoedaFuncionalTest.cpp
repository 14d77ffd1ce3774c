// The functional-currency conversion over a real database: the rate of each method as a table, and the run
// of the process on entries and cost-centre lines.
//
// Currency 47 quotations (buy / sell): 15/12/2023 4.00/4.10, 10/09/2024 5.00/5.10, 05/10/2024 5.40/5.50,
// 31/12/2024 6.00/6.10.

#include "core/closing_groups/functional_currency/VornGerarMoedaFuncional_U.h"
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
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Linhas = std::vector<std::string>;

const std::vector<std::tuple<Data, const char*, const char*>> kCotacoesMoedaFuncionalTest{
    {{2023, 12, 15}, "4.00", "4.10"},
    {{2024, 9, 10}, "5.00", "5.10"},
    {{2024, 10, 5}, "5.40", "5.50"},
    {{2024, 12, 31}, "6.00", "6.10"}};

TEST(CotacoesMoedaFuncional, CotacaoPorMetodo) {
    std::vector<TCotacaoDia> dias;
    for (const auto& [data, compra, venda] : kCotacoesMoedaFuncionalTest)
        dias.push_back({data, Decimal::Parse(compra), Decimal::Parse(venda)});
    TCotacoesMoedaFuncional cotacoes(dias, Data(2024, 1, 1), Data(2024, 12, 31));
    const struct {
        int tipo, metodo;
        Data data;
        const char* esperado;
    } casos[] = {
        {2, 2, {2024, 10, 5}, "5.40"},       // the day
        {2, 2, {2024, 10, 4}, "5.00"},       // the last earlier quotation
        {2, 2, {2024, 1, 2}, "4.00"},        // from December of the year before
        {3, 2, {2024, 10, 4}, "5.10"},       // sell
        {2, 3, {2024, 10, 20}, "5.40"},      // the month
        {2, 3, {2024, 3, 15}, "0"},          // a month without quotations
        {2, 4, {2024, 3, 15}, "5.46666667"}, // the period
        {2, 5, {2024, 10, 20}, "5.20"},      // September-October
        {2, 5, {2024, 9, 1}, "5.20"},        // the same window
        {2, 6, {2024, 10, 20}, "5.70"},      // October-December
        {2, 7, {2024, 5, 10}, "0"},          // May-August
        {2, 8, {2024, 8, 1}, "5.46666667"},  // July-December
        {3, 9, {2024, 2, 1}, "5.56666667"},  // the year, sell
        {2, 10, {2024, 2, 1}, "6.00"},       // the period's last day
        {2, 1, {2024, 10, 5}, "0"},          // not applicable
    };
    for (const auto& c : casos)
        EXPECT_EQ(cotacoes.Cotacao({.TipoCotao = c.tipo, .Cotacao = c.metodo}, c.data),
                  Decimal::Parse(c.esperado))
            << c.tipo << "/" << c.metodo << " " << c.data.ToString();
}

// Company 1 (cost centres) and 2: establishment 1 keeps currency 47, establishment 2 none. Accounts 10 and
// 11 take the buy rate of the day, 20 the sell rate over two months, 30 has no rate.
class GerarMoedaFuncionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetUsuario().administrador = true;
        Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (47, 'Dólar', 1)");
        for (const auto& [data, compra, venda] : kCotacoesMoedaFuncionalTest)
            Exec("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO, VALORCOTACAOVENDA) VALUES "
                 "(47, :d, "
                 ":c, :v)",
                 {data, Decimal::Parse(compra), Decimal::Parse(venda)});
        for (int e : {1, 2}) {
            Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                 {e, fmt::format("Empresa {}", e)});
            Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e, 2)", {e});
            Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                 "UTILCENTROCUSTO) "
                 "VALUES (:e, '2024-01-01', '2024-12-31', :u)",
                 {e, e == 1 ? "1" : "0"});
            for (const auto& [conta, tipo, metodo] :
                 std::vector<std::tuple<int, int, int>>{{10, 2, 2}, {11, 2, 2}, {20, 3, 5}, {30, 1, 1}})
                Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                     "TIPOCONTROLECONTABIL, TIPOCOTACAO, COTACAO) VALUES (:e, :c, :k, 2, 'Conta', 'LN', :t, "
                     ":m)",
                     {e, conta, fmt::format("1.{:02}", conta), tipo, metodo});
            Exec("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, DATAINICIAL) "
                 "VALUES "
                 "(:e, 1, 47, '2024-01-01')",
                 {e});
        }
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }

    void Lancar(int e, int chave, int estab, Data data, int deb, int cred, const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (:e, :k, :s, :d, :db, "
             ":cr, :v, "
             "'LN', '01')",
             {e, chave, estab, data, deb == 0 ? fw::Variant() : fw::Variant(deb),
              cred == 0 ? fw::Variant() : fw::Variant(cred), Decimal::Parse(valor)});
    }

    void Linha(int chave, int natureza, int conta, const char* valor) {
        Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
             "VALORLCTOGER) VALUES (1, :k, :n, 101, :c, :v)",
             {chave, natureza, conta, Decimal::Parse(valor)});
    }

    // Entries 1-7 of company 1 and entry 1 of company 2.
    void Semear() {
        Lancar(1, 1, 1, {2024, 10, 5}, 10, 11, "540.00");
        Linha(1, 1, 10, "540.00");
        Linha(1, -1, 11, "54.00");
        Lancar(1, 2, 1, {2024, 10, 4}, 10, 20, "10.00"); // differing settings
        Lancar(1, 3, 1, {2024, 10, 4}, 0, 11, "100.00"); // credit only
        Lancar(1, 4, 2, {2024, 10, 5}, 10, 11, "10.00"); // establishment without the currency
        Lancar(1, 5, 1, {2024, 10, 5}, 10, 11, "0.01");  // converts to 0.00
        Lancar(1, 6, 1, {2024, 10, 5}, 30, 0, "10.00");  // no rate: skipped without a line
        Lancar(1, 7, 1, {2024, 10, 5}, 10, 11, "54.00");
        Exec("UPDATE LCTOCTB SET VALORLCTOMOEDA = 1, COTACAOMOEDA = 1 WHERE CHAVELCTOCTB = 7");
        Lancar(2, 1, 1, {2024, 10, 20}, 20, 20, "110.00");
    }

    Linhas Rodar(const std::string& alterar) {
        auto dm = fw::CriarDMNovo("TVornDPGerarMoedaFuncional");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1..2"},
                         {"pDataInicial", "01/01/2024"},
                         {"pDataFinal", "31/12/2024"},
                         {"pAlterarExistentes", alterar}});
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

    // "company/key value rate" of the converted entries, then "key/nature value" of the lines.
    Linhas Convertidos() {
        Linhas r;
        const auto l =
            fw::ExecutarSQL(con, "select CODIGOEMPRESA, CHAVELCTOCTB, VALORLCTOMOEDA, COTACAOMOEDA from "
                                 "LCTOCTB where VALORLCTOMOEDA is not null order by 1, 2");
        for (const auto& v : l->Linhas())
            r.push_back(fmt::format("{}/{} {} {}", v[0].AsInt64(), v[1].AsInt64(),
                                    v[2].AsDecimal().ToString(), v[3].AsDecimal().Normalized().ToString()));
        const auto g =
            fw::ExecutarSQL(con, "select CHAVELCTOCTB, NATURLCTOCTB, VALORLCTOGERMOEDA from LCTOGER "
                                 "where VALORLCTOGERMOEDA is not null order by 1, 2");
        for (const auto& v : g->Linhas())
            r.push_back(fmt::format("{}/{} {}", v[0].AsInt64(), v[1].AsInt64(), v[2].AsDecimal().ToString()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(GerarMoedaFuncionalTest, ConverteLancamentosELinhasComTotaisPorEmpresa) {
    Semear();
    const Linhas erros{
        "  0: O lançamento deve possuir as contas a débito e a crédito no plano de contas com as mesmas "
        "configurações nos campos \"Tipo Cotação\" e \"Cotação\"! O lançamento será ignorado: 2",
        "  0: Estabelecimento: 2 não é optante pela moeda funcional no período! O lançamento será "
        "ignorado: 4"};
    auto esperado = Linhas{"5: Empresa 1"};
    esperado.insert(esperado.end(), erros.begin(), erros.end());
    for (const char* l : {"  5: Total de lançamentos contábeis atualizados: 3",
                          "  5: Total de lançamentos gerenciais atualizados: 2", "5: Empresa 2",
                          "  5: Total de lançamentos contábeis atualizados: 1"})
        esperado.emplace_back(l);
    EXPECT_EQ(Rodar("0"), esperado);
    EXPECT_EQ(Convertidos(), (Linhas{"1/1 100.00 5.4", "1/3 20.00 5", "1/5 0.00 5.4", "1/7 1.00 1",
                                     "2/1 20.75 5.3", "1/-1 10.00", "1/1 100.00"}));

    // Converted again, the entry already converted included; the totals count each company's own rows.
    esperado[3] = "  5: Total de lançamentos contábeis atualizados: 4";
    EXPECT_EQ(Rodar("1"), esperado);
    EXPECT_EQ(Convertidos(), (Linhas{"1/1 100.00 5.4", "1/3 20.00 5", "1/5 0.00 5.4", "1/7 10.00 5.4",
                                     "2/1 20.75 5.3", "1/-1 10.00", "1/1 100.00"}));
}

// More entries than one written block holds, keys running against their dates: every entry and line
// converted at its own day's rate, none twice.
TEST_F(GerarMoedaFuncionalTest, MuitosLancamentosForaDaOrdemDasDatas) {
    constexpr int kQuantos = 401;
    for (int k = 1; k <= kQuantos; ++k) {
        // 31/12 takes that day's quotation, earlier December days the one of 05/10.
        Lancar(1, k, 1, Data(2024, 12, 31).AddDias(-(k % 30)), 10, 11, fmt::format("{}.00", k).c_str());
        Linha(k, 1, 10, fmt::format("{}.00", k).c_str());
        Linha(k, -1, 11, fmt::format("{}.37", k).c_str());
    }
    const auto r = Rodar("0");
    EXPECT_EQ(r, (Linhas{"5: Empresa 1", "  5: Total de lançamentos contábeis atualizados: 401",
                         "  5: Total de lançamentos gerenciais atualizados: 802", "5: Empresa 2",
                         "  5: Total de lançamentos contábeis atualizados: 0"}));
    const auto taxa = [](std::int64_t k) { return Decimal::Parse(k % 30 == 0 ? "6.00" : "5.40"); };
    const auto l = fw::ExecutarSQL(con, "select CHAVELCTOCTB, VALORLCTOMOEDA, COTACAOMOEDA, CODIGOMOEDA from "
                                        "LCTOCTB where CODIGOEMPRESA = 1 order by 1");
    ASSERT_EQ(l->Linhas().size(), static_cast<std::size_t>(kQuantos));
    for (const auto& v : l->Linhas()) {
        const auto k = v[0].AsInt64();
        ASSERT_FALSE(v[1].IsNull()) << k;
        EXPECT_EQ(v[2].AsDecimal(), taxa(k)) << k;
        EXPECT_EQ(v[1].AsDecimal(), Decimal(static_cast<long long>(k)).Divide(taxa(k), 2)) << k;
        EXPECT_EQ(v[3].AsInt64(), 47) << k;
    }
    const auto g = fw::ExecutarSQL(con, "select CHAVELCTOCTB, VALORLCTOGER, VALORLCTOGERMOEDA from LCTOGER "
                                        "where CODIGOEMPRESA = 1 order by 1, NATURLCTOCTB");
    ASSERT_EQ(g->Linhas().size(), static_cast<std::size_t>(2 * kQuantos));
    for (const auto& v : g->Linhas()) {
        ASSERT_FALSE(v[2].IsNull()) << v[0].AsInt64();
        EXPECT_EQ(v[2].AsDecimal(), v[1].AsDecimal().Divide(taxa(v[0].AsInt64()), 2)) << v[0].AsInt64();
    }
}

TEST_F(GerarMoedaFuncionalTest, SemCotacaoNoPeriodo) {
    Lancar(1, 1, 1, {2024, 10, 5}, 10, 11, "540.00");
    Exec("DELETE FROM COTACAO");
    const auto r = Rodar("0");
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[1], "  0: Não foi encontrada cotações no período para a Moeda código: 47! O lançamento será "
                    "ignorado: 1");
    EXPECT_EQ(Convertidos(), Linhas{});
}

TEST_F(GerarMoedaFuncionalTest, DatasRecusadas) {
    const struct {
        const char *inicio, *fim, *esperado;
    } casos[] = {{"xx", "31/12/2024", "pDataInicial: "},
                 {"01/01/2024", "", "pDataFinal: "},
                 {"02/01/2024", "01/01/2024",
                  "pDataFinal: A data inicial informada não pode ser maior que da data "
                  "final!"}};
    for (const auto& c : casos) {
        auto dm = fw::CriarDMNovo("TVornDPGerarMoedaFuncional");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        try {
            p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", c.inicio}, {"pDataFinal", c.fim}});
            p.Executar();
            ADD_FAILURE() << c.esperado;
        } catch (const fw::EnParam& e) {
            EXPECT_TRUE((e.Item() + ": " + e.what()).starts_with(c.esperado)) << e.what();
        }
    }
}

} // namespace
} // namespace vorn
