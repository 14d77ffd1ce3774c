// Posting, paying, reversing and deleting loan entries on a real database: the standard table gives one
// two-sided entry per rule with a value, provisions need their date, markers fill the complement, a posted
// installment is never posted twice, a failure on one installment keeps nothing of it and leaves the others
// posted; payoff with and without provision, "Não" writing nothing, reversal; the deletion of payment and
// provision entries with their refusals. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ServicoExclusaoLctoEmprestimo.h"
#include "core/loans/ServicoLancamentosEmprestimo.h"
#include "core/loans/ServicoPagamentosEmprestimo.h"
#include "core/loans/TabelaContabilPadraoEmprestimo.h"
#include "core/loans/tests/BaseEmprestimoTeste.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/LancadorTabelaContabil.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>

#include <map>

namespace vorn {
namespace {

class LancamentosEmprestimoTest : public teste::BaseEmprestimoTeste {
protected:
    // The standard table of company 1 with accounts, history 30 and a complement with both markers.
    std::int64_t TabelaConfigurada() {
        const auto codigo = TabelaContabilPadraoEmprestimo::Criar(sessao, 1);
        const std::map<std::string, std::pair<int, int>> contas{{"vlrContabil", {11, 22}},
                                                                {"vlrProvJuroLongPrazo", {12, 22}},
                                                                {"vlrProvParcCurtoPrazo", {22, 21}},
                                                                {"vlrProvJuroCurtoPrazo", {41, 12}},
                                                                {"vlrEncargContrat", {42, 11}},
                                                                {"vlrIOF", {42, 11}},
                                                                {"vlrSeguro", {42, 11}},
                                                                {"vlrParcEmpFin", {21, 11}},
                                                                {"vlrJuros+vlrMulta-vlrDesc", {41, 11}},
                                                                {"vlrAproJuroEmp", {41, 12}}};
        for (const auto& [regra, par] : contas)
            for (const int natureza : {1, -1})
                Exec("UPDATE TABELACTBFISLCTOCTB SET CONTACTB = :c, CODIGOHISTCTB = 30, COMPLHISTCTB = "
                     "'[NUMACORDO] parcela [NUMPARCELAACORDO]' WHERE CODIGOEMPRESA = 1 AND CODIGOTABCTBFIS = "
                     ":t AND "
                     "REGRAVALORLCTOCTB = :r AND NATURLCTOCTB = :n",
                     {natureza == 1 ? par.first : par.second, codigo, regra, natureza});
        return codigo;
    }
    ParcelaSelecionada Parcela(const teste::AcordoTeste& a, int tipo, int numero, fw::Data provisao = {}) {
        return {.empresa = a.empresa,
                .estab = a.estab,
                .acordo = a.acordo,
                .tipoParcela = tipo,
                .numeroParcela = numero,
                .dataProvisao = provisao};
    }
    ResumoLancamentosEmprestimo Lancar(const std::vector<ParcelaSelecionada>& selecao) {
        return ServicoLancamentosEmprestimo(sessao, sessao.ControleMensagem(), fw::TnControleMensagem::Raiz)
            .Executar(selecao);
    }
    int Quitar(const std::vector<ParcelaSelecionada>& selecao) {
        dialogos->Responder("EmprestimoBaixaSimples", 0);
        return ServicoPagamentosEmprestimo(sessao, sessao.ControleMensagem()).Quitar(selecao);
    }
    int Lctos(std::string_view condicao = "1 = 1") {
        return Contar(std::string("SELECT COUNT(*) FROM LCTOCTB WHERE ") + std::string(condicao));
    }
    int Relacoes(std::string_view condicao = "1 = 1") {
        return Contar(std::string("SELECT COUNT(*) FROM PAGTOPARCELAEMPRESTIMOCTB WHERE ") +
                      std::string(condicao));
    }
    // The monthly balances are regrouped on read; then both stored tables must equal their rebuild.
    void ConferirSaldos() {
        GarantirSaldoCtbMensal(con, 1);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }
    std::string Mensagens() { return sessao.ControleMensagem().ParaTexto(); }
    bool TemMensagem(std::string_view texto) { return Mensagens().find(texto) != std::string::npos; }
};

// Two debits against one credit: the credit finds two partners and nobody is joined.
TEST_F(LancamentosEmprestimoTest, AgrupamentoDasLinhas) {
    const auto linha = [](std::int64_t d, std::int64_t c, const char* valor, const char* compl_ = "x") {
        return LinhaLancamento{.contaDebito = d,
                               .contaCredito = c,
                               .historico = fw::Variant(30),
                               .complemento = compl_,
                               .valor = fw::Decimal::Parse(valor)};
    };
    struct Caso {
        const char* nome;
        std::vector<LinhaLancamento> linhas;
        std::size_t esperadas;
        int dupla;
    };
    for (const auto& c : std::vector<Caso>{
             {"par", {linha(11, 0, "10"), linha(0, 22, "10")}, 1, 1},
             {"dois debitos", {linha(11, 0, "10"), linha(12, 0, "10"), linha(0, 22, "10")}, 3, 0},
             {"valores diferentes", {linha(11, 0, "10"), linha(0, 22, "11")}, 2, 0},
             {"complementos diferentes", {linha(11, 0, "10", "a"), linha(0, 22, "10", "b")}, 2, 0},
             {"barra ignorada no parceiro", {linha(11, 0, "10", "a|b"), linha(0, 22, "10", "ab")}, 1, 1},
             {"ja dupla", {linha(11, 22, "10"), linha(0, 21, "10")}, 2, 1},
         }) {
        const auto r = LancadorTabelaContabil::Agrupar(c.linhas);
        EXPECT_EQ(r.size(), c.esperadas) << c.nome;
        int duplas = 0;
        for (const auto& l : r)
            duplas += l.contaDebito != 0 && l.contaCredito != 0;
        EXPECT_EQ(duplas, c.dupla) << c.nome;
    }
    const std::map<std::string, fw::Decimal> variaveis{{"vlrJuros", fw::Decimal::Parse("5.5")},
                                                       {"vlrMulta", fw::Decimal::Parse("1")},
                                                       {"vlrDesc", fw::Decimal::Parse("0.25")}};
    EXPECT_EQ(LancadorTabelaContabil::CalcularRegra("vlrJuros+vlrMulta-vlrDesc", variaveis),
              fw::Decimal::Parse("6.25"));
    EXPECT_EQ(LancadorTabelaContabil::CalcularRegra("  ", variaveis), fw::Decimal{});
    EXPECT_THROW(LancadorTabelaContabil::CalcularRegra("vlrOutro", variaveis), fw::ENError);
}

TEST_F(LancamentosEmprestimoTest, TabelaPadraoCriadaComVinteLinhas) {
    const auto primeira = TabelaContabilPadraoEmprestimo::Criar(sessao, 1);
    EXPECT_EQ(primeira, 2);
    EXPECT_EQ(TabelaContabilPadraoEmprestimo::Criar(sessao, 1), 3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TABELACTBFIS WHERE CODIGOEMPRESA = 1 AND CODIGOTABCTBFIS = 2 AND "
                     "DESCRTABCTBFIS = 'Tabela Padrão Empréstimos e Financiamentos' AND FORMATABCTBFIS = 1"),
              1);
    const auto rs =
        Consultar("SELECT SEQ, NATURLCTOCTB, REGRAVALORLCTOCTB, CONTACTB, CODIGOHISTCTB FROM "
                  "TABELACTBFISLCTOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOTABCTBFIS = 2 ORDER BY SEQ");
    ASSERT_EQ(rs->RecordCount(), 20U);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(rs->Valor(i, 0).AsInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(rs->Valor(i, 1).AsInt(), i % 2 == 0 ? 1 : -1);
        EXPECT_TRUE(rs->Valor(i, 3).IsNull());
        EXPECT_EQ(rs->Valor(i, 4).AsInt(), 0);
    }
    EXPECT_EQ(rs->Valor(16, 2).AsString(), "vlrJuros+vlrMulta-vlrDesc");
    EXPECT_EQ(rs->Valor(17, 2).AsString(), "vlrJuros+vlrMulta-vlrDesc");

    // Through its process: the code in the message, the dialog answered.
    fw::PtrDM dono = fw::CriarDMNovo("TVornDPCriarTabelaContabilPadrao");
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dono);
    dialogos->Responder("EmprestimoTabelaPadraoCriada", 0);
    processo.Executar();
    EXPECT_FALSE(processo.ControleMensagem().TemErro());
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM TABELACTBFISLCTOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOTABCTBFIS = 4"),
        20);
}

TEST_F(LancamentosEmprestimoTest, ContratoProvisaoEPagamentoDaParcela) {
    const auto tabela = TabelaConfigurada();
    const teste::AcordoTeste a{.tabela = static_cast<int>(tabela)};
    AcordoComPlano(a);

    // No selection, and a provision without its date: refused before anything is written.
    EXPECT_THROW(Lancar({}), fw::ENError);
    EXPECT_THROW(Lancar({Parcela(a, 1, 1)}), fw::EnField);
    EXPECT_EQ(Lctos(), 0);

    // The open contract row has no payment yet.
    Lancar({Parcela(a, 0, 1)});
    EXPECT_TRUE(TemMensagem("parcela do tipo Contrato"));
    EXPECT_EQ(Lctos(), 0);

    // The contract booked: its own payoff, then one two-sided entry per rule with a value (the contract value
    // and the whole plan's interest; charges, IOF and insurance are 0).
    EXPECT_EQ(Quitar({Parcela(a, 0, 1)}), 1);
    auto resumo = Lancar({Parcela(a, 0, 1)});
    EXPECT_EQ(resumo.lancadas, 1);
    EXPECT_EQ(Lctos("CONTACTBDEB = 11 AND CONTACTBCRED = 22 AND VALORLCTOCTB = 1000"), 1);
    EXPECT_EQ(Lctos("CONTACTBDEB = 12 AND CONTACTBCRED = 22 AND VALORLCTOCTB = 20.07"), 1);
    EXPECT_EQ(Lctos(), 2);
    EXPECT_EQ(Lctos("CODIGOORIGLCTOCTB = 'CE' AND CHAVEORIGEM = 'EO1B0' AND TIPOLANCAMENTO = 'LN' AND "
                    "COMPLHIST = 'BANCO A-C-1 parcela 1' AND CODIGOHISTCTB = 30"),
              2);
    EXPECT_EQ(Relacoes("PROVISAO = '0' AND TIPOPARCELA = 0"), 2);

    // Installment 1: the provision on its date (principal and interest), then paid and booked.
    const fw::Data provisao(2026, 1, 31);
    resumo = Lancar({Parcela(a, 1, 1, provisao)});
    EXPECT_EQ(resumo.lancadas, 1);
    EXPECT_EQ(Lctos("CONTACTBDEB = 22 AND CONTACTBCRED = 21 AND VALORLCTOCTB = 340.02 AND DATALCTOCTB = "
                    "'2026-01-31'"),
              1);
    EXPECT_EQ(Lctos("CONTACTBDEB = 41 AND CONTACTBCRED = 12 AND VALORLCTOCTB = 10"), 1);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE NUMEROPARCELA = 1 AND TIPOPARCELA = 1 AND "
               "PROVISAO = 1 AND DATAPROVCURTO = '2026-01-31' AND LCTOCONTABIL = 0"),
        1);
    EXPECT_EQ(Quitar({Parcela(a, 1, 1)}), 1);
    sessao.ControleMensagem().Limpar();
    resumo = Lancar({Parcela(a, 1, 1)});
    EXPECT_EQ(resumo.lancadas, 1);
    EXPECT_EQ(Lctos("CONTACTBDEB = 21 AND CONTACTBCRED = 11 AND VALORLCTOCTB = 340.02 AND DATALCTOCTB = "
                    "'2026-02-10'"),
              1);
    // The table appropriates the interest at the provision and again at the payment, to the same accounts:
    // the payment posts only what the provision did not, the interest is an expense once, on 31/01.
    EXPECT_EQ(Lctos("CONTACTBDEB = 41 AND CONTACTBCRED = 12 AND VALORLCTOCTB = 10"), 1);
    EXPECT_TRUE(TemMensagem("Já lançado na provisão: Apropriação dos juros da parcela"));
    EXPECT_TRUE(TemMensagem("Valor pago da parcela"));
    EXPECT_FALSE(TemMensagem("vlr"));
    // Posting it again books nothing twice.
    sessao.ControleMensagem().Limpar();
    resumo = Lancar({Parcela(a, 1, 1)});
    EXPECT_EQ(resumo.lancadas, 0);
    EXPECT_EQ(resumo.ignoradas, 1);
    EXPECT_TRUE(TemMensagem("já possui lançamentos contábeis"));
    EXPECT_EQ(Lctos(), 5);
    EXPECT_EQ(Relacoes(), 5);
    ConferirSaldos();
}

// The payment of a provisioned installment posts its interest appropriation unless the provision posted the
// same debit and credit for the same value.
TEST_F(LancamentosEmprestimoTest, PagamentoLancaSoOQueAProvisaoNaoLancou) {
    struct Caso {
        const char* nome;
        int debitoJurosProvisao; // the provision's interest line, debit side
        int apropriacoesNoPagamento;
    };
    const Caso casos[] = {
        {"provisão lança a despesa de juros", 41, 0},
        {"provisão lança os juros em outra conta", 42, 1},
    };
    int acordo = 0;
    for (const auto& c : casos) {
        const auto codigo = TabelaConfigurada();
        Exec(
            "UPDATE TABELACTBFISLCTOCTB SET CONTACTB = :c WHERE CODIGOTABCTBFIS = :t AND REGRAVALORLCTOCTB = "
            "'vlrProvJuroCurtoPrazo' AND NATURLCTOCTB = 1",
            {c.debitoJurosProvisao, codigo});
        const teste::AcordoTeste a{.acordo = ++acordo, .tabela = static_cast<int>(codigo)};
        AcordoComPlano(a);
        Lancar({Parcela(a, 1, 1, fw::Data(2026, 1, 31))});
        ASSERT_EQ(Quitar({Parcela(a, 1, 1)}), 1) << c.nome;
        EXPECT_EQ(Lancar({Parcela(a, 1, 1)}).lancadas, 1) << c.nome;
        const auto daParcela = fmt::format("CHAVEORIGEM = 'EO{}B1' AND ", acordo);
        EXPECT_EQ(Lctos(daParcela + "CONTACTBDEB = 21 AND CONTACTBCRED = 11 AND DATALCTOCTB = '2026-02-10'"),
                  1)
            << c.nome;
        EXPECT_EQ(Lctos(daParcela + "CONTACTBDEB = 41 AND CONTACTBCRED = 12 AND DATALCTOCTB = '2026-02-10'"),
                  c.apropriacoesNoPagamento)
            << c.nome;
        // Interest goes to expense once, at the provision or at the payment.
        EXPECT_EQ(Lctos(daParcela + "CONTACTBDEB = 41"), 1) << c.nome;
    }
}

// The third of five provisions fails in the database after its entries were saved: it keeps nothing, the
// other four are posted and the stored balances equal their rebuild.
TEST_F(LancamentosEmprestimoTest, FalhaNaTerceiraParcelaNaoDeixaNada) {
    const auto tabela = TabelaConfigurada();
    const teste::AcordoTeste a{.parcelas = 5, .tabela = static_cast<int>(tabela)};
    AcordoComPlano(a);
    if (con.PegarTipoCon() == 3) {
        Exec("CREATE FUNCTION FN_TESTE_PARCELA() RETURNS trigger AS $$ BEGIN IF NEW.NUMEROPARCELA = 3 AND "
             "NEW.PROVISAO = 1 THEN RAISE EXCEPTION 'falha injetada'; END IF; RETURN NEW; END $$ LANGUAGE "
             "plpgsql");
        Exec("CREATE TRIGGER TG_TESTE_PARCELA BEFORE UPDATE ON PARCELAACORDOEMPRESTIMO FOR EACH ROW EXECUTE "
             "FUNCTION FN_TESTE_PARCELA()");
    } else {
        Exec("CREATE TRIGGER TG_TESTE_PARCELA BEFORE UPDATE ON PARCELAACORDOEMPRESTIMO WHEN "
             "NEW.NUMEROPARCELA = 3 "
             "AND NEW.PROVISAO = 1 BEGIN SELECT RAISE(ABORT, 'falha injetada'); END");
    }
    std::vector<ParcelaSelecionada> selecao;
    for (int n = 1; n <= 5; ++n)
        selecao.push_back(Parcela(a, 1, n, fw::Data(2026, 1, 31)));
    const auto resumo = Lancar(selecao);
    EXPECT_EQ(resumo.lancadas, 4);
    EXPECT_EQ(resumo.falhas, 1);
    EXPECT_TRUE(TemMensagem("Problema ao gerar lançamento"));
    EXPECT_EQ(Relacoes("NUMEROPARCELA = 3"), 0);
    EXPECT_EQ(Relacoes(), 8);
    EXPECT_EQ(Lctos(), 8);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE PROVISAO = 1"), 4);
    // Every entry is named by a relation row.
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM LCTOCTB L WHERE NOT EXISTS (SELECT 1 FROM PAGTOPARCELAEMPRESTIMOCTB R "
               "WHERE R.CODIGOEMPRESA = L.CODIGOEMPRESA AND R.CHAVELCTOCTB = L.CHAVELCTOCTB)"),
        0);
    ConferirSaldos();
}

// An entry written with its own key just ahead of the company's sequence: the run's keys go past it, every
// installment posts, and the run's stored balances, written once at its end, do not count that entry again.
TEST_F(LancamentosEmprestimoTest, LancamentoComChaveAFrenteNaoContaDuasVezes) {
    const auto tabela = TabelaConfigurada();
    const teste::AcordoTeste a{.parcelas = 5, .tabela = static_cast<int>(tabela)};
    AcordoComPlano(a);
    const auto ocupada = ProximaChaveLctoCtb(con, 1) + 3;
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (1, :k, 1, '2026-01-31', "
         "22, 21, "
         "77.70, 'LN', 'CE', 30)",
         {ocupada});
    std::vector<ParcelaSelecionada> selecao;
    for (int n = 1; n <= 5; ++n)
        selecao.push_back(Parcela(a, 1, n, fw::Data(2026, 1, 31)));
    const auto resumo = Lancar(selecao);
    EXPECT_EQ(resumo.lancadas, 5);
    EXPECT_EQ(resumo.falhas, 0);
    EXPECT_EQ(Lctos(), 11);
    EXPECT_EQ(Relacoes(fmt::format("CHAVELCTOCTB = {}", ocupada)), 0);
    ConferirSaldos();
}

TEST_F(LancamentosEmprestimoTest, ProvisaoSemJurosEMarcadores) {
    const auto tabela = TabelaConfigurada();
    Exec("UPDATE TABELACTBFISLCTOCTB SET COMPLHISTCTB = '|[NUMACORDO]| [NUMPARCELAACORDO] [numacordo]' WHERE "
         "REGRAVALORLCTOCTB = 'vlrProvParcCurtoPrazo'");
    const teste::AcordoTeste a{.taxa = "0", .tabela = static_cast<int>(tabela)};
    AcordoComPlano(a);
    const auto resumo = Lancar({Parcela(a, 1, 2, fw::Data(2026, 2, 28))});
    EXPECT_EQ(resumo.lancadas, 1);
    // The interest line has no value and books nothing; the markers are filled, the lower-case one kept.
    EXPECT_EQ(Lctos(), 1);
    EXPECT_EQ(Lctos("VALORLCTOCTB = 333.33 AND COMPLHIST = 'BANCO A-C-1 2 [numacordo]'"), 1);
}

TEST_F(LancamentosEmprestimoTest, QuitacaoEstornoEExclusaoDosLancamentos) {
    const auto tabela = TabelaConfigurada();
    const teste::AcordoTeste a{.tabela = static_cast<int>(tabela)};
    AcordoComPlano(a);
    ServicoPagamentosEmprestimo pagamentos(sessao, sessao.ControleMensagem());

    // Without provision only the contract row, alone, is paid off; refused before the question.
    for (const auto& selecao :
         {std::vector{Parcela(a, 1, 1)}, std::vector{Parcela(a, 0, 1), Parcela(a, 1, 2)}}) {
        EXPECT_THROW(pagamentos.Quitar(selecao), fw::ENError);
        EXPECT_TRUE(dialogos->Feitas().empty());
    }
    // "Não" writes nothing and says nothing.
    dialogos->Responder("EmprestimoBaixaSimples", 1);
    EXPECT_EQ(pagamentos.Quitar({Parcela(a, 0, 1)}), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO"), 0);
    EXPECT_TRUE(Mensagens().empty());

    // With its provision an installment is paid off at its due date with IOF, insurance and charges.
    Exec("UPDATE PARCELAACORDOEMPRESTIMO SET VALORIOF = 2.5, VALORSEGURO = 1.25 WHERE TIPOPARCELA = 1 AND "
         "NUMEROPARCELA = 1");
    Lancar({Parcela(a, 1, 1, fw::Data(2026, 1, 31))});
    EXPECT_EQ(Quitar({Parcela(a, 1, 1)}), 1);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO WHERE NUMEROPARCELA = 1 AND VALORPAGO = "
               "343.77 AND VALORJUROS = 0 AND DATAPGTO = '2026-02-10' AND OBSERVACAO = 'Baixa direta'"),
        1);
    EXPECT_TRUE(TemMensagem(msgEmprestimo::OperacaoConcluida));
    // A paid one is only warned about.
    sessao.ControleMensagem().Limpar();
    EXPECT_EQ(Quitar({Parcela(a, 1, 1)}), 0);
    EXPECT_TRUE(TemMensagem("QUITADA"));
    EXPECT_FALSE(TemMensagem(msgEmprestimo::OperacaoConcluida));

    // Its payment entries hold the reversal until they are deleted with their relation rows.
    Lancar({Parcela(a, 1, 1)});
    // IOF, insurance and the installment paid; the interest was appropriated by the provision.
    EXPECT_EQ(Relacoes("PROVISAO = '0'"), 3);
    sessao.ControleMensagem().Limpar();
    EXPECT_EQ(pagamentos.Estornar({Parcela(a, 1, 1)}), 0);
    EXPECT_TRUE(TemMensagem("há lançamentos contábeis vinculados"));

    ServicoExclusaoLctoEmprestimo exclusao(sessao, sessao.ControleMensagem());
    sessao.ControleMensagem().Limpar();
    // Provision of a paid installment and payment entries of an open one: refused; the paid one in the same
    // run still goes.
    EXPECT_EQ(exclusao.Excluir(ServicoExclusaoLctoEmprestimo::Tipo::Provisao, {Parcela(a, 1, 1)}), 0);
    EXPECT_TRUE(TemMensagem("já possui pagamentos realizados"));
    EXPECT_EQ(exclusao.Excluir(ServicoExclusaoLctoEmprestimo::Tipo::Pagamento,
                               {Parcela(a, 1, 2), Parcela(a, 1, 1)}),
              1);
    EXPECT_TRUE(TemMensagem("ABERTA"));
    EXPECT_EQ(Relacoes("PROVISAO = '0'"), 0);
    EXPECT_EQ(Relacoes("PROVISAO = '1'"), 2);
    EXPECT_EQ(Lctos(), 2);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE NUMEROPARCELA = 1 AND TIPOPARCELA = 1 AND "
               "LCTOCONTABIL = 0 AND SITUACAO = 2"),
        1);
    // Now the reversal goes: payments deleted, the installment open again.
    EXPECT_EQ(pagamentos.Estornar({Parcela(a, 1, 1), Parcela(a, 1, 2)}), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO"), 0);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE NUMEROPARCELA = 1 AND TIPOPARCELA = 1 AND "
               "SITUACAO = 0"),
        1);
    // The provision of an open installment goes too.
    EXPECT_EQ(exclusao.Excluir(ServicoExclusaoLctoEmprestimo::Tipo::Provisao, {Parcela(a, 1, 1)}), 1);
    EXPECT_EQ(Lctos(), 0);
    EXPECT_EQ(Relacoes(), 0);
    EXPECT_EQ(
        Contar(
            "SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE PROVISAO = 1 OR DATAPROVCURTO IS NOT NULL"),
        0);
    ConferirSaldos();
}

// Deleting one of two payments in the register leaves the installment partly paid; the last one opens it.
TEST_F(LancamentosEmprestimoTest, ExclusaoDePagamentoNoCadastro) {
    const teste::AcordoTeste a;
    AcordoComPlano(a);
    for (int seq : {1, 2})
        Exec("INSERT INTO PAGAMENTOPARCELAEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
             "CODIGORENEGOCIACAO, "
             "TIPOPARCELA, NUMEROPARCELA, SEQ, DATAPGTO, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO) "
             "VALUES "
             "(1, 1, 1, 0, 1, 2, :s, '2026-03-10', 170.01, 0, 0, 0)",
             {seq});
    MarcarParcela(a, 2, "SITUACAO", 2);
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMPagamentoParcelaEmprestimo");
    const auto situacao = [&] {
        return Contar(
            "SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND NUMEROPARCELA = 2");
    };
    ASSERT_EQ(dm.CDS().RecordCount(), 2);
    dm.CDS().First();
    dialogos->Responder("TVornDMPagamentoParcelaEmprestimo.ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    EXPECT_EQ(situacao(), 1);
    dm.CDS().First();
    dialogos->Responder("TVornDMPagamentoParcelaEmprestimo.ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    EXPECT_EQ(situacao(), 0);
}

} // namespace
} // namespace vorn
