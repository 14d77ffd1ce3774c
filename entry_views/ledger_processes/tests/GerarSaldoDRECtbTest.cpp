// The statement generator on a small company with hand-computed values, created by class name and driven by
// alias as its callers do; the balances come from entries through the balance engine. SQLite and, with
// VORN_TEST_DB, PostgreSQL.
//
// Chart of company 1 (groups: 1 debit, 3 credit, 4 debit), plan 1 (mask 9.99.99) of kind DRE:
//   accounts 10 "1.1" cash; 31 "3.1", 32 "3.2" revenue (credit) on line 10; 44 "4.4" (debit) on line 10;
//   41 "4.1" (debit) on line 20; 42 "4.2" (debit) and 43 "4.3" (credit, in a debit group) on line 21.
//   lines: 1 "1" Normal C; 10 "1.01" Normal C movement; 11 "1.02" Formula C SALDOATUAL(32)*0,1;
//          2 "2" Normal D; 20 "2.01" Normal D movement; 21 "2.02" Normal D debits;
//          3 "3" Result: +1 -2; 4 "4" Net result: +3 -5 +99 (no such line); 5 "5" Result: +6;
//          6 "6" Formula LINHA(11)*2; 7 "7" Formula DEBITOHIST(42;7).
// Entries (establishment 1): 15/12/2023 41/31 100 (before the period); 10/01/2024 10/31 1000;
//   10/02 10/32 200; 15/02 41/10 300; 01/03 42/10 150 (history 7); 05/03 10/42 20; 10/03 43/10 50;
//   12/03 44/10 30. IFRS: line 20 is 500 on 29/02/2024 (and 900 on 01/04/2024, outside the period).

#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "entry_views/ledger_processes/VornDPGerarSaldoDRECtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using Textos = std::vector<std::string>;
using ParametrosDRE = std::vector<std::pair<std::string, std::string>>;

class GerarSaldoDRECtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
            "CODIGODRE) VALUES (1, 1, -1, -1, 1, 1)");
        Executar("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
                 "(1, 'DRE', '9.99.99', 1)");
        Conta(1, "1", 1, 1, 0);
        Conta(10, "1.1", 2, 1, 0);
        Conta(30, "3", 1, -1, 0);
        Conta(31, "3.1", 2, -1, 10);
        Conta(32, "3.2", 2, -1, 10);
        Conta(40, "4", 1, 1, 0);
        Conta(41, "4.1", 2, 1, 20);
        Conta(42, "4.2", 2, 1, 21);
        Conta(43, "4.3", 2, -1, 21);
        Conta(44, "4.4", 2, 1, 10);
        Linha(1, "1", 1, -1, 2, "Receita");
        Linha(10, "1.01", 1, -1, 2, "Vendas");
        Linha(11, "1.02", 3, -1, 2, "Ajuste", "SALDOATUAL(32) * 0,1");
        Linha(2, "2", 1, 1, 2, "Custos e despesas");
        Linha(20, "2.01", 1, 1, 2, "CMV");
        Linha(21, "2.02", 1, 1, 3, "Despesas");
        Linha(3, "3", 2, -1, 2, "Resultado bruto");
        Linha(4, "4", 4, -1, 2, "Lucro líquido");
        Linha(5, "5", 2, -1, 2, "Provisão");
        Linha(6, "6", 3, -1, 2, "Dobro do ajuste", "LINHA(11) * 2");
        Linha(7, "7", 3, 1, 2, "Despesas do histórico", "DEBITOHIST(42;7)");
        Detalhe(3, 1, 1);
        Detalhe(3, 2, 2);
        Detalhe(4, 3, 1);
        Detalhe(4, 5, 2);
        Detalhe(4, 99, 1);
        Detalhe(5, 6, 1);
        Lancamento(1, {2023, 12, 15}, 41, 31, "100");
        Lancamento(2, {2024, 1, 10}, 10, 31, "1000");
        Lancamento(3, {2024, 2, 10}, 10, 32, "200");
        Lancamento(4, {2024, 2, 15}, 41, 10, "300");
        Lancamento(5, {2024, 3, 1}, 42, 10, "150", 7);
        Lancamento(6, {2024, 3, 5}, 10, 42, "20");
        Lancamento(7, {2024, 3, 10}, 43, 10, "50");
        Lancamento(8, {2024, 3, 12}, 44, 10, "30");
        Executar("INSERT INTO DREIFRSVALOR (CODIGOEMPRESA, CODIGODRE, CONTADRE, DATA, VALOR) VALUES "
                 "(1, 1, 20, :pData1, 500), (1, 1, 20, :pData2, 900)",
                 {Data(2024, 2, 29), Data(2024, 4, 1)});
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    void Conta(int conta, const char* classif, int tipo, int natureza, int linha) {
        Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO, CODIGODRE, CONTADRE) VALUES (1, :pConta, "
                 ":pClassif, :pTipo, :pDescr, 0, 'LN', :pNatureza, :pCodigoDRE, :pContaDRE)",
                 {conta, classif, tipo, fmt::format("Conta {}", conta), natureza,
                  linha ? fw::Variant(1) : fw::Variant(), linha ? fw::Variant(linha) : fw::Variant()});
    }

    void Linha(int conta, const char* classif, int tipo, int natureza, int tipoSaldo, const char* descr,
               const char* formula = "") {
        Executar(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE, FORMULACONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, "
            "CALCULARCONTADRE, IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (1, :pConta, 1, "
            ":pClassif, :pDescr, :pTipo, :pFormula, :pNatureza, :pTipoSaldo, 1, 1, 1, '0', '0')",
            {conta, classif, descr, tipo, formula, natureza, tipoSaldo});
    }

    void Detalhe(int conta, int calc, int operacao) {
        Executar("INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (1, :pConta, "
                 ":pCalc, :pOperacao)",
                 {conta, calc, operacao});
    }

    void Lancamento(int chave, Data data, int deb, int cred, const char* valor, int hist = 1) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, :pChave, 1, :pData, "
                 ":pDeb, :pCred, :pValor, 'LN', :pHist)",
                 {chave, data, deb, cred, fw::Decimal::Parse(valor), hist});
    }

    fw::TnDMPowerParam& Gerar(ParametrosDRE extras = {}) {
        dm = fw::CriarDMNovo("TVornDPGerarSaldoDRECtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        ParametrosDRE parametros{{"pCodigoEmpresa", "1"},
                                 {"pTipoProcesso", "1"},
                                 {"pDataInicial", "01/01/2024"},
                                 {"pDataFinal", "31/03/2024"}};
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // "classification type code: value movement" per row, in the result's order.
    static Textos Linhas(fw::TnDMPowerParam& p) {
        auto& cds = p.Componente<fw::TnClientDataSet>("cdsDRE");
        Textos linhas;
        for (cds.First(); !cds.Eof(); cds.Next())
            linhas.push_back(fmt::format("{} {} {}: {} {}", cds.FieldByName("CLASSIFCONTADRE").AsString(),
                                         cds.FieldByName("TIPOCLASSIFDRE").AsInteger(),
                                         cds.FieldByName("CONTADRE").AsInt64(),
                                         cds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false),
                                         cds.FieldByName("MOVIMENTO").AsString()));
        return linhas;
    }

    static std::string Erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
};

TEST_F(GerarSaldoDRECtbTest, ContasFormulasTotaisResultadosEIFRS) {
    auto& p = Gerar();
    EXPECT_EQ(Linhas(p), (Textos{
                             "1 1 1: 1190,00 1",
                             "1.01 1 10: 1170,00 1",
                             // Credit accounts on a credit line; a debit account on it changes sign.
                             "1.01.01 2 31: 1000,00 1",
                             "1.01.01 2 32: 200,00 1",
                             "1.01.01 2 44: -30,00 1",
                             "1.02 1 11: 20,00 0",
                             // Line 20 stated 500 under IFRS: line 2 adds the 500 instead of its 300.
                             "2 1 2: 700,00 1",
                             "2.01 1 20: 500,00 1",
                             "2.01.01 2 41: 300,00 1",
                             "2.02 1 21: 200,00 1",
                             "2.02.01 2 42: 150,00 1",
                             // A credit account in a debit group on a debit line: two inversions.
                             "2.02.01 2 43: 50,00 1",
                             // Results add up with the stated value: 1190 - 700.
                             "3 1 3: 490,00 0",
                             "4 1 4: 450,00 0",
                             "5 1 5: 40,00 0",
                             "6 1 6: 40,00 0",
                             "7 1 7: 150,00 0",
                         }));
    // The item naming a line the plan lacks counted 0 and said so.
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("a conta 99, que não existe"), std::string::npos)
        << p.ControleMensagem().ParaTexto();
    auto& cds = p.Componente<fw::TnClientDataSet>("cdsDRE");
    ASSERT_TRUE(cds.Locate("CONTADRE;TIPOCLASSIFDRE", {fw::Variant(31), fw::Variant(2)}));
    EXPECT_EQ(cds.FieldByName("CLASSIFCONTA").AsString(), "3.1");
    EXPECT_EQ(cds.FieldByName("CLASSIFDESCRICAO").AsString(), "1.01-Vendas");
    EXPECT_EQ(cds.FieldByName("ORIGEMCONTA").AsInteger(), 2);
}

// A line stated under IFRS stands for its line everywhere: in the Normal lines above it, in the formulas
// that name it and in the results that list it, so the statement adds up.
TEST_F(GerarSaldoDRECtbTest, ValoresIFRSEntramNosTotaisFormulasEResultados) {
    const struct {
        const char* caso;
        std::vector<std::pair<int, const char*>> ifrs;
        Textos linhas;
    } casos[] = {
        {"linha Normal (só a do cenário)",
         {},
         {"1: 1190,00", "2: 700,00", "3: 490,00", "4: 450,00", "6: 40,00"}},
        // 1 = 1170 + 50; 6 = LINHA(11) * 2; 3 = 1220 - 700; 4 = 520 - 100.
        {"linha de fórmula",
         {{11, "50"}},
         {"1: 1220,00", "11: 50,00", "6: 100,00", "5: 100,00", "3: 520,00", "4: 420,00"}},
        // Line 2 above the stated line 20: its own value stands, nothing below it is added.
        {"linha Normal acima de outra declarada",
         {{2, "1000"}},
         {"2: 1000,00", "20: 500,00", "3: 190,00", "4: 150,00"}},
        {"linha de resultado", {{3, "10"}}, {"3: 10,00", "4: -30,00"}},
        {"valor declarado zero", {{21, "0"}}, {"21: 0,00", "2: 500,00", "3: 690,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Executar("DELETE FROM DREIFRSVALOR WHERE CONTADRE <> 20");
        for (const auto& [linha, valor] : c.ifrs)
            Executar(
                "INSERT INTO DREIFRSVALOR (CODIGOEMPRESA, CODIGODRE, CONTADRE, DATA, VALOR) VALUES (1, 1, "
                ":pLinha, :pData, :pValor)",
                {linha, Data(2024, 3, 31), fw::Decimal::Parse(valor)});
        auto& p = Gerar();
        auto& cds = p.Componente<fw::TnClientDataSet>("cdsDRE");
        Textos linhas;
        for (const auto& esperada : c.linhas) {
            const auto conta = std::stoi(esperada.substr(0, esperada.find(':')));
            ASSERT_TRUE(cds.Locate("CONTADRE;TIPOCLASSIFDRE", {fw::Variant(conta), fw::Variant(1)})) << conta;
            linhas.push_back(
                fmt::format("{}: {}", conta, cds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false)));
        }
        EXPECT_EQ(linhas, c.linhas);
    }
}

// A division by zero leaves the division at zero and says on which line it happened.
TEST_F(GerarSaldoDRECtbTest, DivisaoPorZeroAvisadaNaLinha) {
    Executar("UPDATE DRE SET FORMULACONTADRE = 'DEBITOHIST(42;7) / 2' WHERE CONTADRE = 7");
    Executar("UPDATE DRE SET FORMULACONTADRE = 'SALDOATUAL(32) / (SALDOATUAL(10) - SALDOATUAL(10))' WHERE "
             "CONTADRE = 11");
    auto& p = Gerar();
    auto& cds = p.Componente<fw::TnClientDataSet>("cdsDRE");
    ASSERT_TRUE(cds.Locate("CONTADRE;TIPOCLASSIFDRE", {fw::Variant(11), fw::Variant(1)}));
    EXPECT_EQ(cds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false), "0,00");
    ASSERT_TRUE(cds.Locate("CONTADRE;TIPOCLASSIFDRE", {fw::Variant(7), fw::Variant(1)}));
    EXPECT_EQ(cds.FieldByName("SALDOATUAL").AsDecimal().ToStringBR(2, false), "75,00");
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_NE(mensagens.find("A fórmula da conta DRE: 11 - 1.02   Ajuste divide por zero; a divisão foi "
                             "considerada zero."),
              std::string::npos)
        << mensagens;
    EXPECT_EQ(mensagens.find("conta DRE: 7 "), std::string::npos) << mensagens;
}

TEST_F(GerarSaldoDRECtbTest, RelatorioEmAndamentoAvancaUmPasso) {
    std::vector<std::pair<int, int>> passos;
    dm = fw::CriarDMNovo("TVornDPGerarSaldoDRECtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.SetObjeto(kObjReferReport, std::make_shared<TnReferReport>([&](int i, int n) {
                    passos.emplace_back(i, n);
                    return false;
                }));
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/03/2024"},
                     {"pReferReport", ""}});
    p.Executar();
    EXPECT_EQ(passos, (std::vector<std::pair<int, int>>{{1, 8}}));
}

TEST_F(GerarSaldoDRECtbTest, SemSaldosTudoFicaZero) {
    // A start after the end gives the balance engine nothing to return: formulas stay 0 too.
    auto& p = Gerar({{"pDataInicial", "01/04/2024"}, {"pDataFinal", "31/03/2024"}});
    for (const auto& linha : Linhas(p))
        EXPECT_TRUE(linha.ends_with(": 0,00 0")) << linha;
}

// Without formulas, the balances before the period are read only for a line that takes the opening or the
// closing balance; a period without movement still has its statement (an IFRS value stands for its line).
TEST_F(GerarSaldoDRECtbTest, SaldoAnteriorSoQuandoUmaLinhaPrecisa) {
    Executar("DELETE FROM DRE WHERE TIPOCONTADRE = 3");
    const struct {
        int tipoSaldo;
        const char* inicio;
        const char* fim;
        const char* conta41;
        const char* linha20;
    } casos[] = {
        {2, "01/01/2024", "31/03/2024", "2.01.01 2 41: 300,00 1", "2.01 1 20: 500,00 1"},
        {1, "01/01/2024", "31/03/2024", "2.01.01 2 41: 100,00 1", "2.01 1 20: 500,00 1"},
        {5, "01/01/2024", "31/03/2024", "2.01.01 2 41: 400,00 1", "2.01 1 20: 500,00 1"},
        {2, "01/04/2024", "30/04/2024", "2.01.01 2 41: 0,00 0", "2.01 1 20: 900,00 1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.tipoSaldo, c.inicio));
        Executar("UPDATE DRE SET TIPOSALDOCONTACTB = :pTipo WHERE CONTADRE = 20", {c.tipoSaldo});
        Textos achadas;
        for (const auto& linha : Linhas(Gerar({{"pDataInicial", c.inicio}, {"pDataFinal", c.fim}})))
            if (linha.starts_with("2.01.01 2 41:") || linha.starts_with("2.01 1 20:"))
                achadas.push_back(linha);
        EXPECT_EQ(achadas, (Textos{c.linha20, c.conta41}));
    }
}

TEST_F(GerarSaldoDRECtbTest, PlanosMalConfiguradosSaoRecusados) {
    const struct {
        const char* caso;
        std::vector<std::string> sql;
        ParametrosDRE parametros;
        const char* erro;
    } casos[] = {
        {"sem plano do tipo",
         {},
         {{"pTipoProcesso", "2"}},
         "Empresa não possuí código de Demonstrações Contábeis vinculado no campo DRE da configuração do "
         "plano "
         "específico. Favor Verifique."},
        {"resultado que soma a si mesmo",
         {"INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (1, 5, 5, 1)"},
         {},
         "A conta 5 tem configurada na sua Fórmula de Cálculo ela mesma. Por favor ajustar, para que possa "
         "dar "
         "andamento no processo."},
        {"ciclo entre resultados",
         {"INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (1, 5, 4, 1)"},
         {},
         "As contas de resultado 4 -> 5 -> 4 formam um ciclo na sua Fórmula de Cálculo. Por favor ajustar, "
         "para "
         "que possa dar andamento no processo."},
        {"fórmula inválida",
         {"UPDATE DRE SET FORMULACONTADRE = 'SALDOATUAL(32) +' WHERE CONTADRE = 11"},
         {},
         "Problema de sintaxe na fórmula! Conta DRE: 11 - 1.02   Ajuste\r\nErro: Fórmula inválida na posição "
         "17: falta um valor no fim."},
        {"ciclo entre fórmulas",
         {"UPDATE DRE SET FORMULACONTADRE = 'LINHA(6)' WHERE CONTADRE = 11"},
         {},
         "Problema na fórmula! Conta DRE: 11 - 1.02   Ajuste\r\nErro: Referência circular entre linhas de "
         "fórmula: 11 -> 6 -> 11."},
        {"fórmula que cita uma linha que não é de fórmula",
         {"UPDATE DRE SET FORMULACONTADRE = 'LINHA(20) + 1' WHERE CONTADRE = 11"},
         {},
         "Problema na fórmula! Conta DRE: 11 - 1.02   Ajuste\r\nErro: A linha 20 não é uma linha de fórmula "
         "do "
         "plano."},
        {"conta ligada a uma linha de resultado",
         {"UPDATE PLANOESPEC SET CONTADRE = 3 WHERE CONTACTB = 41"},
         {},
         "Problema com a conta 41. A conta totalizadora com classificação (3) é do tipo FÓRMULA/RESULTADO e "
         "está relacionada a contas contábeis."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const auto& sql : c.sql)
            Executar(sql);
        EXPECT_EQ(Erro([&] { Gerar(c.parametros); }), c.erro);
        // Back to the fixture for the next case.
        Executar("DELETE FROM DREDETALHE WHERE CODIGODRE = 1 AND CONTADRE = 5 AND CONTADRECALC <> 6");
        Executar("UPDATE DRE SET FORMULACONTADRE = 'SALDOATUAL(32) * 0,1' WHERE CONTADRE = 11");
        Executar("UPDATE PLANOESPEC SET CONTADRE = 20 WHERE CONTACTB = 41");
    }
}

TEST_F(GerarSaldoDRECtbTest, UmaUnicaEmpresa) {
    for (const char* empresas : {"1;2", "1..3"}) {
        dm = fw::CriarDMNovo("TVornDPGerarSaldoDRECtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        EXPECT_THROW(p.Param("pCodigoEmpresa").SetValue(empresas), fw::EnParam) << empresas;
    }
    EXPECT_EQ(Erro([&] { Gerar({{"pCodigoEmpresa", "0"}}); }), "Informe uma única empresa.");
}

} // namespace
} // namespace vorn
