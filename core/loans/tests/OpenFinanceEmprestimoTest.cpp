// Loan contracts and installment payments the finance service reported, stored on a real database: what
// is stored, passed over or told of each contract, contract codes with their gaps, payments split into
// principal, interest and fine, the provision a payment needs, the entries posted after it, and a second
// run that stores nothing. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/TabelaContabilPadraoEmprestimo.h"
#include "core/loans/VornOpenFinanceBaixarPagtoEmprestimo_U.h"
#include "core/loans/VornOpenFinanceGravarAcordoEmprestimo_U.h"
#include "core/loans/tests/BaseEmprestimoTeste.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/TravaLinhas.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/AcessoEmpresas.h"

#include <map>
#include <set>

namespace vorn {
namespace {

TRecordAcordo ContratoOpenFinance(std::string numero, fw::Data data, std::string periodicidade = "MONTHLY",
                                  int amortizacao = 1) {
    return {.NomeBanco = "Banco Cooperativo do Brasil S.A. Sicoob",
            .NumeroContrato = std::move(numero),
            .ValorContrato = fw::Decimal::Parse("12000.00"),
            .DataContrato = data,
            .OpcaoAmortizacao = amortizacao,
            .Parcelas = 12,
            .DataVencimento = data.AddDias(30),
            .PercentualJuros = fw::Decimal::Parse("1.75"),
            .Complemento = "Parcelas fixas",
            .Periodicidade = std::move(periodicidade),
            .Observacao = "Capital de giro",
            .Tipo = "EMPRESTIMO"};
}

class OpenFinanceEmprestimoTest : public teste::BaseEmprestimoTeste {
protected:
    ResultadoGravarAcordoOpenFinance Gravar(const std::vector<TRecordAcordo>& contratos, int estab = 1) {
        DicContratosOpenFinance dic;
        for (const auto& c : contratos)
            dic.AdicionarOuSubstituir(c.NumeroContrato + "-id", c);
        return TVornOpenFinanceGravarAcordoEmprestimo(sessao, sessao.ControleMensagem())
            .SetarParams(
                {.empresa = 1, .estab = estab, .dataInicial = {2026, 3, 1}, .dataFinal = {2026, 3, 31}})
            .SetarDicAcordo(dic)
            .Executar();
    }
    int Baixar(const std::vector<TRecordAcordo>& pagamentos) {
        DicPagamentosOpenFinance dic;
        for (const auto& p : pagamentos)
            dic.AdicionarOuSubstituir({p.NumeroContrato, p.Parcelas}, p);
        return TVornOpenFinanceBaixarPagtoEmprestimo(sessao, sessao.ControleMensagem())
            .SetarParams({.empresa = 1, .estab = 1, .dataInicial = {2026, 2, 1}, .dataFinal = {2026, 2, 28}})
            .SetarDicAcordo(dic)
            .SetarTreeNode(fw::TnControleMensagem::Raiz)
            .Executar();
    }
    std::string Mensagens() { return sessao.ControleMensagem().ParaTexto(); }
    bool TemMensagem(std::string_view texto) { return Mensagens().find(texto) != std::string::npos; }
    // The standard table of company 1 with accounts and history 30.
    std::int64_t TabelaConfigurada() {
        const auto codigo = TabelaContabilPadraoEmprestimo::Criar(sessao, 1);
        const std::map<std::string, std::pair<int, int>> contas{{"vlrParcEmpFin", {21, 11}},
                                                                {"vlrJuros+vlrMulta-vlrDesc", {41, 11}},
                                                                {"vlrAproJuroEmp", {41, 12}}};
        for (const auto& [regra, par] : contas)
            for (const int natureza : {1, -1})
                Exec("UPDATE TABELACTBFISLCTOCTB SET CONTACTB = :c, CODIGOHISTCTB = 30 WHERE CODIGOEMPRESA = "
                     "1 "
                     "AND CODIGOTABCTBFIS = :t AND REGRAVALORLCTOCTB = :r AND NATURLCTOCTB = :n",
                     {natureza == 1 ? par.first : par.second, codigo, regra, natureza});
        return codigo;
    }
};

// Overdrafts and stored numbers are passed over before a code is drawn; every other contract draws one,
// also when it is then left out, so the codes keep the gaps of the ones refused.
TEST_F(OpenFinanceEmprestimoTest, ContratosGravadosIgnoradosERecusados) {
    Exec("INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, NUMEROCONTRATO) VALUES (1, "
         "1, 7, 'JA-EXISTE'), (1, 2, 3, 'OUTRA-FILIAL')");
    auto cheque = ContratoOpenFinance("CHEQUE", {2026, 3, 5});
    cheque.Tipo = "CHEQUE_ESPECIAL";
    const auto r =
        Gravar({cheque, ContratoOpenFinance("JA-EXISTE", {2026, 3, 2}),
                ContratoOpenFinance("A-1", {2026, 3, 1}), ContratoOpenFinance("FORA", {2026, 4, 1}),
                ContratoOpenFinance("A-2", {2026, 3, 31}), ContratoOpenFinance("OUTRA-FILIAL", {2026, 3, 9}),
                ContratoOpenFinance("SAM-1", {2026, 3, 10}, "MONTHLY", 3),
                ContratoOpenFinance("SAM-FORA", {2026, 2, 10}, "MONTHLY", 3),
                ContratoOpenFinance("ANUAL", {2026, 3, 12}, "YEARLY")});
    EXPECT_EQ(r.importados, 3);
    EXPECT_EQ(r.existentes, 1);
    const auto rs =
        Consultar("SELECT NUMEROCONTRATO, CODIGOACORDO, ORIGEM, NOMEBANCO, MODALIDADE, TIPOIOF, "
                  "TIPOSEGURO, VALORENCARGOS, PERIODPARCOPENFINANCE, PERCENTUALJUROS, PARCELAS, "
                  "DATAVENCIMENTO, OBSERVACAO, COMPLEMENTO FROM ACORDOEMPRESTIMO WHERE CODIGOEMPRESA = 1 "
                  "AND CODIGOESTAB = 1 AND ORIGEM = 1 ORDER BY CODIGOACORDO");
    ASSERT_EQ(rs->RecordCount(), 3u);
    // 8 A-1, 9 FORA (out of the period), 10 A-2, 11 OUTRA-FILIAL (another branch's number), 12 SAM-1,
    // 13 SAM-FORA, 14 ANUAL.
    const std::vector<std::pair<std::string, int>> esperados{{"A-1", 8}, {"A-2", 10}, {"OUTRA-FILIAL", 11}};
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(rs->Valor(i, 0).AsString(), esperados[i].first);
        EXPECT_EQ(rs->Valor(i, 1).AsInt(), esperados[i].second);
    }
    // The bank's name cut to 20 characters, in upper case as the register keeps it; the fixed values.
    EXPECT_EQ(rs->Valor(0, 3).AsString(), "BANCO COOPERATIVO DO");
    for (const auto& [coluna, valor] :
         std::vector<std::pair<int, int>>{{2, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 4}, {10, 12}})
        EXPECT_EQ(rs->Valor(0, coluna).AsInt(), valor) << coluna;
    EXPECT_EQ(rs->Valor(0, 7).AsDecimal(), fw::Decimal::Parse("0"));
    EXPECT_EQ(rs->Valor(0, 9).AsDecimal(), fw::Decimal::Parse("1.75"));
    EXPECT_EQ(rs->Valor(0, 11).AsData(), fw::Data(2026, 3, 31));
    EXPECT_EQ(rs->Valor(0, 12).AsString(), "Capital de giro");
    EXPECT_EQ(rs->Valor(0, 13).AsString(), "Parcelas fixas");
    // SAM inside the period told; outside it nothing; the periodicity refusal replaces the count.
    EXPECT_TRUE(TemMensagem("O contrato nº SAM-1 utiliza o sistema de amortização (SAM)"));
    EXPECT_FALSE(TemMensagem("SAM-FORA"));
    EXPECT_FALSE(TemMensagem("CHEQUE"));
    EXPECT_TRUE(TemMensagem("Não foi possível integrar o(s) contrato(s) nº ANUAL devido a inconsistências"));
    EXPECT_FALSE(TemMensagem("Foram importados"));
    EXPECT_TRUE(TemMensagem("Acordos Open Finance Emprestimos"));
    EXPECT_TRUE(TemMensagem("1 - Alfa"));

    // A second run stores nothing and says so.
    sessao.ControleMensagem().Limpar();
    const auto segunda =
        Gravar({ContratoOpenFinance("A-1", {2026, 3, 1}), ContratoOpenFinance("A-2", {2026, 3, 31})});
    EXPECT_EQ(segunda.importados, 0);
    EXPECT_EQ(segunda.existentes, 2);
    EXPECT_TRUE(TemMensagem("Não há novos contratos registrados na data selecionada!"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ACORDOEMPRESTIMO WHERE ORIGEM = 1"), 3);

    // The same number in the other branch is that branch's contract.
    sessao.ControleMensagem().Limpar();
    EXPECT_EQ(Gravar({ContratoOpenFinance("A-1", {2026, 3, 1})}, 2).importados, 1);
    EXPECT_TRUE(TemMensagem("Foram importados: 1 novos Acordos"));
    EXPECT_EQ(
        Contar("SELECT CODIGOACORDO FROM ACORDOEMPRESTIMO WHERE CODIGOESTAB = 2 AND NUMEROCONTRATO = 'A-1'"),
        4);
}

// Two runs of one establishment: the second waits for the first (here it gives up after a short lock wait),
// and once the first committed it finds the contract stored and stores nothing.
TEST_F(OpenFinanceEmprestimoTest, DuasExecucoesNaoGravamOMesmoContrato) {
    fw::Sessao outra{banco.Conectar()};
    outra.GetUsuario().administrador = true;
    outra.GetConexao().DefinirEsperaBloqueio(100);
    const auto gravarNaOutra = [&]() -> std::string {
        fw::EscopoSessao escopoOutra{outra};
        fw::TnControleMensagem mensagens;
        DicContratosOpenFinance dic;
        dic.AdicionarOuSubstituir("p1", ContratoOpenFinance("A-1", {2026, 3, 2}));
        try {
            const auto r =
                TVornOpenFinanceGravarAcordoEmprestimo(outra, mensagens)
                    .SetarParams(
                        {.empresa = 1, .estab = 1, .dataInicial = {2026, 3, 1}, .dataFinal = {2026, 3, 31}})
                    .SetarDicAcordo(dic)
                    .Executar();
            return r.importados == 1 ? "gravou" : "nada novo";
        } catch (const fw::EBancoDados& e) {
            return e.Tipo() == fw::TipoErroBanco::Bloqueio ? "esperou" : "outro erro do banco";
        }
    };
    {
        // This session's run holds the establishment while it stores A-1.
        fw::Transacao transacao(con);
        fw::TravarLinhas(con, "ESTAB", "CODIGOEMPRESA = 1 and CODIGOESTAB = 1", {});
        Exec(
            "INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, ORIGEM, NUMEROCONTRATO) "
            "VALUES (1, 1, 1, 1, 'A-1')");
        EXPECT_EQ(gravarNaOutra(), "esperou");
        transacao.Confirmar();
    }
    EXPECT_EQ(gravarNaOutra(), "nada novo");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ACORDOEMPRESTIMO WHERE NUMEROCONTRATO = 'A-1'"), 1);
}

// A company the user may not reach stores and settles nothing.
TEST_F(OpenFinanceEmprestimoTest, EmpresaSemAcessoRecusada) {
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_THROW(Gravar({ContratoOpenFinance("A-1", {2026, 3, 1})}), fw::ESemAcessoEmpresa);
    EXPECT_THROW(Baixar({}), fw::ESemAcessoEmpresa);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ACORDOEMPRESTIMO"), 0);
}

// 1,050.00 paid with 30.00 interest and 20.00 fine on an installment of 900.00 amortisation: 1,000.00 of
// principal and 100.00 of the installment's interest; the installment paid and its entries posted. An
// installment without provision is told and left open; a payment of no open installment is passed over; a
// second run records nothing.
TEST_F(OpenFinanceEmprestimoTest, PagamentosRegistradosComLancamentos) {
    const auto tabela = TabelaConfigurada();
    const teste::AcordoTeste a{.tabela = static_cast<int>(tabela)};
    AcordoComPlano(a);
    MarcarParcela(a, 1, "PROVISAO", 1);
    Exec("UPDATE PARCELAACORDOEMPRESTIMO SET VALORAMORTIZACAO = 900, VALORPARCELA = 1000 WHERE TIPOPARCELA = "
         "1 "
         "AND NUMEROPARCELA = 1");
    const auto pagamento = [](int parcela, const char* pago, const char* juros, const char* multa) {
        return TRecordAcordo{.NumeroContrato = "C-1",
                             .Parcelas = parcela,
                             .ValorPago = fw::Decimal::Parse(pago),
                             .DataPagamento = {2026, 2, 11},
                             .JurosPagamento = fw::Decimal::Parse(juros),
                             .MultaPagamento = fw::Decimal::Parse(multa)};
    };
    auto outro = pagamento(1, "10.00", "0", "0");
    outro.NumeroContrato = "C-9";
    EXPECT_EQ(Baixar({pagamento(1, "1050.00", "30.00", "20.00"), pagamento(2, "340.02", "0", "0"), outro}),
              1);
    const auto rs =
        Consultar("SELECT VALORPARCELA, JUROSPARCELA, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO, "
                  "DATAPGTO, DATALCTO, OBSERVACAO, SEQ FROM PAGAMENTOPARCELAEMPRESTIMO");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsDecimal(), fw::Decimal::Parse("1000"));
    EXPECT_EQ(rs->Valor(0, 1).AsDecimal(), fw::Decimal::Parse("100"));
    EXPECT_EQ(rs->Valor(0, 2).AsDecimal(), fw::Decimal::Parse("1050"));
    EXPECT_EQ(rs->Valor(0, 3).AsDecimal(), fw::Decimal::Parse("30"));
    EXPECT_EQ(rs->Valor(0, 4).AsDecimal(), fw::Decimal::Parse("20"));
    EXPECT_EQ(rs->Valor(0, 5).AsDecimal(), fw::Decimal::Parse("0"));
    EXPECT_EQ(rs->Valor(0, 6).AsData(), fw::Data(2026, 2, 11));
    EXPECT_EQ(rs->Valor(0, 7).AsData(), a.vencimento);
    EXPECT_EQ(rs->Valor(0, 8).AsString(), "Baixa via Open Finance : com Valores diferente do provisionado");
    EXPECT_EQ(rs->Valor(0, 9).AsInt(), 1);
    EXPECT_EQ(
        Contar("SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND NUMEROPARCELA = 1"),
        2);
    EXPECT_EQ(
        Contar("SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND NUMEROPARCELA = 2"),
        0);
    EXPECT_EQ(
        Contar(
            "SELECT LCTOCONTABIL FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND NUMEROPARCELA = 1"),
        1);
    EXPECT_GT(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOORIGLCTOCTB = 'CE'"), 0);
    EXPECT_TRUE(TemMensagem("Contrato C-1 possui Parcela sem provisão para curto prazo."));
    EXPECT_TRUE(TemMensagem("Foram realizadas 1 novas baixas"));
    EXPECT_TRUE(TemMensagem("Foi realizado a baixa para o(s) contrato(s) nº C-1 nas parcelas"));

    sessao.ControleMensagem().Limpar();
    EXPECT_EQ(Baixar({pagamento(1, "1050.00", "30.00", "20.00")}), 0);
    EXPECT_TRUE(TemMensagem("Não foram encontrados novas baixas para os Acordos de Empréstimo."));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO"), 1);
}

// The amount the installment was planned at reads as a plain settlement.
TEST_F(OpenFinanceEmprestimoTest, PagamentoDoValorPrevistoSemObservacaoDeDiferenca) {
    const teste::AcordoTeste a;
    AcordoComPlano(a);
    MarcarParcela(a, 1, "PROVISAO", 1);
    Exec("UPDATE PARCELAACORDOEMPRESTIMO SET VALORPARCELA = 340.02 WHERE TIPOPARCELA = 1 AND NUMEROPARCELA = "
         "1");
    EXPECT_EQ(Baixar({TRecordAcordo{.NumeroContrato = "C-1",
                                    .Parcelas = 1,
                                    .ValorPago = fw::Decimal::Parse("340.02"),
                                    .DataPagamento = {2026, 2, 10}}}),
              1);
    EXPECT_EQ(Consultar("SELECT OBSERVACAO FROM PAGAMENTOPARCELAEMPRESTIMO")->Valor(0, 0).AsString(),
              "Baixa via Open Finance ");
}

} // namespace
} // namespace vorn
