// The loan processes on a real database: "Parcelas" with its refusals, the renegotiation question, a plan
// generated, saved and edited; "Pagamentos" with its list, the loan balance after each row and an action over
// the selected rows. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/VornDPGerarPagamentosEmprestimos_U.h"
#include "core/loans/VornDPGerarParcelasFinanciamento_U.h"
#include "core/loans/tests/BaseEmprestimoTeste.h"
#include "framework/data/TnField.h"
#include "framework/dm/TnActAbrirCadastro.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace vorn {
namespace {

class ProcessosEmprestimoTest : public teste::BaseEmprestimoTeste {
protected:
    TVornDPGerarParcelasFinanciamento& ProcessoParcelas(const char* acordo, const char* renegociar = "0",
                                                        const char* renegociacao = "") {
        dono_ = fw::CriarDMNovo("TVornDPGerarParcelasFinanciamento");
        auto& p = dynamic_cast<TVornDPGerarParcelasFinanciamento&>(*dono_);
        p.Param("pCodigoAcordo").SetValue(acordo);
        p.Param("pRenegociar").SetValue(renegociar);
        p.Param("pCodigoRenegociacao").SetValue(renegociacao);
        return p;
    }
    std::string Recusa(fw::TnDMPowerParam& p) {
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    fw::PtrDM dono_;
};

TEST_F(ProcessosEmprestimoTest, ParcelasRecusas) {
    InserirAcordo({.acordo = 1});
    InserirAcordo({.acordo = 2});
    Exec("UPDATE ACORDOEMPRESTIMO SET CODIGOTABCTBFIS = NULL WHERE CODIGOACORDO = 2");
    Exec("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, CODIGOACORDO, "
         "DATARENEGOCIACAO, DATAVENCIMENTO, VALORRENEGOCIADO, PARCELAS, PERCENTUALJUROS, REINICIARPARCELAS) "
         "VALUES (1, 1, 1, 1, '2026-04-01', '2026-05-01', 500, 2, 1, '1')");
    EXPECT_EQ(
        Recusa(ProcessoParcelas("2")),
        "Informe a tabela contábil no Acordo Contratual e, em seguida, prossiga com a geração das parcelas!");
    EXPECT_EQ(Recusa(ProcessoParcelas("1", "1", "1")),
              "Não é possível renegociar um acordo, ao qual as parcelas ainda não foram geradas!");
    EXPECT_EQ(Recusa(ProcessoParcelas("99")), "Acordo Contratual: 99 não existe ou está inativo, verifique.");

    // The plan saved, the renegotiation asked about: "Não" cancels and loads nothing.
    auto& plano = ProcessoParcelas("1");
    plano.Executar();
    plano.Gravar();
    auto& reneg = ProcessoParcelas("1", "1", "1");
    dialogos->Responder("EmprestimoConfirmarRenegociacao", 1);
    EXPECT_EQ(Recusa(reneg), "Renegociação Cancelada!");
    EXPECT_EQ(reneg.Grade().RecordCount(), 0);
    // "Sim" shows the contract's rows and the new ones, marked as the renegotiation's.
    auto& sim = ProcessoParcelas("1", "1", "1");
    dialogos->Responder("EmprestimoConfirmarRenegociacao", 0);
    sim.Executar();
    EXPECT_EQ(sim.Grade().RecordCount(), 6);
    sim.Grade().Last();
    EXPECT_EQ(sim.Grade().FieldByName("CONTRATO").AsString(), "BANCO A-C-1 - R");
}

TEST_F(ProcessosEmprestimoTest, ParcelasGeradasGravadasEEditadas) {
    InserirAcordo({});
    auto& p = ProcessoParcelas("1");
    p.Executar();
    auto& grade = p.Grade();
    ASSERT_EQ(grade.RecordCount(), 4);
    grade.First();
    grade.Next();
    EXPECT_EQ(grade.FieldByName("PARCELAEMPRESTIMO").Value().AsDecimal(), fw::Decimal::Parse("340.02"));
    p.Gravar();
    EXPECT_TRUE(p.ControleMensagem().ParaTexto().find(msgEmprestimo::OperacaoConcluida) != std::string::npos);
    EXPECT_EQ(Parcelas(teste::AcordoTeste{}), 4);

    // A due date typed on row 2 is the only update; the computed fields are closed.
    grade.First();
    grade.MoveBy(2);
    grade.Edit();
    grade.FieldByName("DATAVENCIMENTO").SetValue(fw::Variant(fw::Data(2026, 3, 15)));
    grade.Post();
    EXPECT_EQ(grade.FieldByName("ALTERADO").AsInteger(), 1);
    EXPECT_TRUE(grade.FieldByName("VALORJUROS").ReadOnly());
    p.Gravar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE VENCIMENTO = '2026-03-15' AND "
                     "NUMEROPARCELA = 2 AND TIPOPARCELA = 1"),
              1);
    // A paid row typed on refuses the save, wherever the cursor stands.
    MarcarParcela({}, 3, "SITUACAO", 2);
    p.Executar();
    grade.Last();
    grade.Edit();
    grade.FieldByName("VALORSEGURO").SetValue(fw::Variant(fw::Decimal::Parse("4")));
    grade.Post();
    grade.First();
    EXPECT_THROW(p.Gravar(), fw::ENError);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE VALORSEGURO > 0"), 0);
}

// The grid keeps the contract's fields it was made from: a change of the contract saved after the run
// (before the first save, and after it, which drops the stored plan) refuses the save until it runs again.
TEST_F(ProcessosEmprestimoTest, ParcelasDeAcordoAlteradoDepoisDaExecucaoRecusadas) {
    InserirAcordo({});
    fw::PtrDM donoAcordo;
    auto& acordo = Abrir(donoAcordo, "TVornDMAcordoEmprestimo");
    const auto alterarTaxa = [&](const char* taxa) {
        ASSERT_TRUE(acordo.CDS().Locate("CODIGOACORDO", {fw::Variant(1)}));
        acordo.CDS().Edit();
        acordo.CDS().FieldByName("PERCENTUALJUROS").SetValue(fw::Variant(fw::Decimal::Parse(taxa)));
        acordo.CDS().Post();
        acordo.Salvar();
    };
    auto& p = ProcessoParcelas("1");
    for (const char* taxa : {"2", "3"}) {
        SCOPED_TRACE(taxa);
        p.Executar();
        alterarTaxa(taxa);
        try {
            p.Gravar();
            ADD_FAILURE() << "gravou";
        } catch (const fw::ENError& e) {
            EXPECT_STREQ(e.what(), msgEmprestimo::AcordoAlteradoOutroUsuario);
        }
        EXPECT_EQ(Parcelas(teste::AcordoTeste{}), 0);
        // Run again, the grid is made from the new rate and saves.
        p.Executar();
        p.Gravar();
        EXPECT_EQ(Parcelas(teste::AcordoTeste{}), 4);
        EXPECT_EQ(Consultar("SELECT VALORJUROS FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND "
                            "NUMEROPARCELA = 1")
                      ->Valor(0, 0)
                      .AsDecimal(),
                  fw::Decimal::Parse(taxa) * fw::Decimal::Parse("10"));
    }
    // A run that fails keeps the former grid on screen; it is not saved as the changed contract's plan.
    Exec("DELETE FROM PARCELAACORDOEMPRESTIMO");
    p.Executar();
    Exec("UPDATE ACORDOEMPRESTIMO SET PERCENTUALJUROS = 150");
    EXPECT_THROW(p.Executar(), fw::ENError);
    try {
        p.Gravar();
        ADD_FAILURE() << "gravou";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), msgEmprestimo::AcordoAlteradoOutroUsuario);
    }
    EXPECT_EQ(Parcelas(teste::AcordoTeste{}), 0);
}

TEST_F(ProcessosEmprestimoTest, PagamentosListaSaldoEQuitacao) {
    AcordoComPlano({});
    fw::PtrDM dono = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
    auto& p = dynamic_cast<TVornDPGerarPagamentosEmprestimos&>(*dono);
    p.Param("pDataIncio").SetValue("01/01/2026");
    p.Param("pDataFim").SetValue("31/12/2026");
    p.Executar();
    auto& grade = p.Grade();
    ASSERT_EQ(grade.RecordCount(), 4);
    const std::vector<const char*> saldos{"1020.06", "680.04", "340.02", "0"};
    int i = 0;
    for (grade.First(); !grade.Eof(); grade.Next(), ++i)
        EXPECT_EQ(grade.FieldByName("SALDOEMPRESTIMO").Value().AsDecimal(), fw::Decimal::Parse(saldos[i]))
            << i;
    // The situation filter, then the contract row paid off from the list.
    p.Param("pTipoParcela").SetValue("0");
    p.Executar();
    ASSERT_EQ(grade.RecordCount(), 1);
    grade.First();
    grade.Edit();
    grade.FieldByName("GRAVAR").SetValue(fw::Variant(1));
    grade.Post();
    dialogos->Responder("EmprestimoBaixaSimples", 0);
    p.QuitarParcelas();
    grade.First();
    EXPECT_EQ(grade.FieldByName("SITUACAO").AsInteger(), 2);
    EXPECT_EQ(grade.FieldByName("VALORPAGO").Value().AsDecimal(), fw::Decimal::Parse("1000"));
    EXPECT_EQ(grade.FieldByName("GRAVAR").AsInteger(), 0);
}

// A list longer than one block of its reading: 4,200 installments of 1.00 after the contract row, each with
// the balance left after it.
TEST_F(ProcessosEmprestimoTest, PagamentosListaLongaComSaldoEmCadaLinha) {
    AcordoComPlano({.valor = "4200.00", .taxa = "0", .parcelas = 4200});
    fw::PtrDM dono = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
    auto& p = dynamic_cast<TVornDPGerarPagamentosEmprestimos&>(*dono);
    p.Param("pDataIncio").SetValue("01/01/2026");
    p.Param("pDataFim").SetValue("31/12/2400");
    p.Executar();
    auto& grade = p.Grade();
    ASSERT_EQ(grade.RecordCount(), 4201);
    std::vector<std::string> erradas;
    int i = 0;
    for (grade.First(); !grade.Eof(); grade.Next(), ++i)
        if (grade.FieldByName("SALDOEMPRESTIMO").Value().AsDecimal() != fw::Decimal(4200 - i))
            erradas.push_back(std::to_string(i));
    EXPECT_EQ(i, 4201);
    EXPECT_TRUE(erradas.empty()) << erradas.front();
}

// The list's order is contract, type, number and renegotiation, whatever order the rows were written in: a
// renegotiation numbering its rows from 1 again sits beside the contract's own rows of the same numbers, and
// a contract longer than one block of the list's reading is followed by the next one in order. Each row keeps
// its contract's text (" - R" on a renegotiation's rows), its payments and the balance after its number.
TEST_F(ProcessosEmprestimoTest, PagamentosListaNaOrdemComRenegociacoes) {
    struct Linha {
        int acordo, tipo, numero, renegociacao;
        fw::Decimal valor;
    };
    std::vector<Linha> linhas;
    for (int n = 1; n <= 4100; ++n)
        linhas.push_back({1, 1, n, 0, fw::Decimal(1)});
    linhas.push_back({1, 0, 1, 0, fw::Decimal(0)});
    for (int n = 3; n >= 1; --n)
        linhas.push_back({2, 1, n, 0, fw::Decimal(1)});
    for (int n = 1; n <= 2; ++n)
        linhas.push_back({2, 1, n, 7, fw::Decimal(10)});
    linhas.push_back({2, 2, 1, 7, fw::Decimal(100)});
    linhas.push_back({2, 0, 1, 0, fw::Decimal(0)});
    for (int n = 1; n <= 2; ++n)
        linhas.push_back({3, 1, n, 0, fw::Decimal(1)});
    for (const int acordo : {3, 2, 1})
        InserirAcordo({.acordo = acordo});
    {
        fw::Transacao t(con);
        auto inserir = con.Preparar(
            "INSERT INTO PARCELAACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
            "CODIGORENEGOCIACAO, "
            "TIPOPARCELA, NUMEROPARCELA, VENCIMENTO, VALORPARCELA, VALOREMPRESTIMO, SITUACAO, PROVISAO, "
            "LCTOCONTABIL) VALUES (1, 1, :a, :r, :t, :n, '2026-03-10', :v, 0, 0, 0, 0)");
        for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
            inserir->BindTodos({it->acordo, it->renegociacao, it->tipo, it->numero, it->valor});
            inserir->Executar();
        }
        t.Confirmar();
    }
    Exec(
        "INSERT INTO PAGAMENTOPARCELAEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
        "CODIGORENEGOCIACAO, "
        "TIPOPARCELA, NUMEROPARCELA, SEQ, DATAPGTO, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO) VALUES "
        "(1, 1, 2, 7, 1, 2, 1, '2026-04-01', 10, 0.5, 0, 0)");
    fw::PtrDM dono = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
    auto& p = dynamic_cast<TVornDPGerarPagamentosEmprestimos&>(*dono);
    p.Param("pDataIncio").SetValue("01/01/2026");
    p.Param("pDataFim").SetValue("31/12/2026");
    p.Executar();

    // What each row should show, worked out from the rows written.
    const auto saldo = [&](const Linha& l) {
        fw::Decimal s;
        for (const auto& o : linhas)
            if (o.acordo == l.acordo && o.tipo != 0 && (l.tipo == 0 || o.numero > l.numero)) s += o.valor;
        return s;
    };
    auto esperadas = linhas;
    std::sort(esperadas.begin(), esperadas.end(), [](const Linha& a, const Linha& b) {
        return std::tuple(a.acordo, a.tipo, a.numero, a.renegociacao) <
               std::tuple(b.acordo, b.tipo, b.numero, b.renegociacao);
    });
    auto& grade = p.Grade();
    ASSERT_EQ(grade.RecordCount(), static_cast<int>(esperadas.size()));
    std::vector<std::string> erradas;
    std::size_t i = 0;
    for (grade.First(); !grade.Eof(); grade.Next(), ++i) {
        const auto& e = esperadas[i];
        const bool paga = e.acordo == 2 && e.renegociacao == 7 && e.tipo == 1 && e.numero == 2;
        const std::string contrato =
            "BANCO A-C-" + std::to_string(e.acordo) + (e.renegociacao > 0 ? " - R" : "");
        if (grade.FieldByName("CODIGOACORDO").AsInteger() != e.acordo ||
            grade.FieldByName("TIPOPARCELA").AsInteger() != e.tipo ||
            grade.FieldByName("NUMEROPARCELA").AsInteger() != e.numero ||
            grade.FieldByName("CODIGORENEGOCIACAO").AsInteger() != e.renegociacao ||
            grade.FieldByName("CONTRATO").AsString() != contrato ||
            grade.FieldByName("SALDOEMPRESTIMO").Value().AsDecimal() != saldo(e) ||
            grade.FieldByName("VALORPAGO").IsNull() == paga ||
            grade.FieldByName("DATALCTO").Value().AsData() !=
                (paga ? fw::Data(2026, 4, 1) : fw::Data(2026, 3, 10)))
            erradas.push_back(std::to_string(i));
    }
    EXPECT_TRUE(erradas.empty()) << erradas.size() << " rows wrong, the first " << erradas.front();
    // The paid row's sums.
    grade.First();
    grade.MoveBy(4101 + 4);
    EXPECT_EQ(grade.FieldByName("CODIGORENEGOCIACAO").AsInteger(), 7);
    EXPECT_EQ(grade.FieldByName("NUMEROPARCELA").AsInteger(), 2);
    EXPECT_EQ(grade.FieldByName("VALORPAGO").Value().AsDecimal(), fw::Decimal(10));
    EXPECT_EQ(grade.FieldByName("JUROSPGTO").Value().AsDecimal(), fw::Decimal::Parse("0.5"));
}

// The payment of one installment from the payment list, by "Baixa Parcela" (the payment register on the row,
// the payment proposed from it) and by "Quitar Parcelas": the same rules hold on both roads.
TEST_F(ProcessosEmprestimoTest, BaixaParcelaEQuitarSeguemAsRegrasDoPagamento) {
    struct Caso {
        const char* nome;
        int parcela;
        std::string baixa;
        std::string quitar;
        int pagamentos;
    };
    // A payoff of a paid installment is skipped with a warning; the register refuses it.
    const std::vector<Caso> casos{{"sem provisão", 1, msgEmprestimo::ParcelaSemProvisao,
                                   std::string("Parcela 1: ") + msgEmprestimo::ParcelaSemProvisao, 0},
                                  {"provisionada e aberta", 2, "aceito", "aceito", 1},
                                  {"já quitada", 3, msgEmprestimo::ParcelaJaQuitada, "nada pago", 0}};
    for (const bool pelaBaixa : {true, false}) {
        Exec("DELETE FROM PAGAMENTOPARCELAEMPRESTIMO");
        Exec("DELETE FROM PARCELAACORDOEMPRESTIMO");
        Exec("DELETE FROM ACORDOEMPRESTIMO");
        AcordoComPlano({});
        MarcarParcela({}, 2, "PROVISAO", 1);
        MarcarParcela({}, 3, "PROVISAO", 1);
        MarcarParcela({}, 3, "SITUACAO", 2);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(pelaBaixa ? "Baixa Parcela: " : "Quitar Parcelas: ") + c.nome);
            fw::PtrDM lista = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
            auto& p = dynamic_cast<TVornDPGerarPagamentosEmprestimos&>(*lista);
            p.Param("pDataIncio").SetValue("01/01/2026");
            p.Param("pDataFim").SetValue("31/12/2026");
            p.Executar();
            auto& grade = p.Grade();
            grade.First();
            while (!grade.Eof() && !(grade.FieldByName("TIPOPARCELA").AsInteger() == 1 &&
                                     grade.FieldByName("NUMEROPARCELA").AsInteger() == c.parcela))
                grade.Next();
            ASSERT_FALSE(grade.Eof());
            std::string resultado = "aceito";
            if (pelaBaixa) {
                auto* acao = dynamic_cast<fw::TnActAbrirCadastro*>(p.FindAction("nActAbrirCadastro"));
                ASSERT_NE(acao, nullptr);
                auto& tela = acao->AbrirCadastro();
                auto& cds = tela.CDS();
                // Proposed from the row: its due date and amount.
                EXPECT_EQ(cds.FieldByName("DATAPGTO").AsData(), grade.FieldByName("DATAVENCIMENTO").AsData());
                EXPECT_EQ(cds.FieldByName("VALORPARCELA").Value().AsDecimal(), fw::Decimal::Parse("340.02"));
                try {
                    cds.FieldByName("VALORPAGO").SetValue(fw::Variant(fw::Decimal::Parse("340.02")));
                    cds.Post();
                    tela.Salvar();
                } catch (const fw::ENError& e) {
                    resultado = e.what();
                    if (cds.EmEdicao()) cds.Cancel();
                    cds.CancelUpdates();
                }
            } else {
                grade.Edit();
                grade.FieldByName("GRAVAR").SetValue(fw::Variant(1));
                grade.Post();
                dialogos->Responder("EmprestimoBaixaSimples", 0);
                const auto antes = Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO");
                try {
                    p.QuitarParcelas();
                    if (Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO") == antes)
                        resultado = "nada pago";
                } catch (const fw::EnField& e) {
                    // On the provision date it asks for, the list standing on the marked row.
                    resultado = e.what();
                    EXPECT_EQ(e.Campo(), "DATAPROVCURTO");
                    EXPECT_EQ(grade.FieldByName("TIPOPARCELA").AsInteger(), 1);
                    EXPECT_EQ(grade.FieldByName("NUMEROPARCELA").AsInteger(), c.parcela);
                } catch (const fw::ENError& e) {
                    resultado = e.what();
                }
            }
            EXPECT_EQ(resultado, pelaBaixa ? c.baixa : c.quitar);
            const fw::Valores chave{fw::Variant(c.parcela)};
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO WHERE TIPOPARCELA = 1 AND "
                             "NUMEROPARCELA = :n",
                             chave),
                      c.pagamentos);
            EXPECT_EQ(
                Contar("SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND NUMEROPARCELA "
                       "= :n",
                       chave),
                c.parcela == 1 ? 0 : 2);
        }
    }
}

// Every field of the payment screens has a caption, the hidden ones too: the grid's column list shows them
// by it.
TEST_F(ProcessosEmprestimoTest, TelasDePagamentoNomeiamCadaCampo) {
    for (const char* classe : {"TVornDMPagamentoParcelaEmprestimo", "TVornDMPagtoParcelaEmprestimoCTB",
                               "TVornDCPagtoParcelaEmprestimoCTB"}) {
        fw::PtrDM dm = fw::CriarDMNovo(classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        for (const fw::TnField& campo : tela.CDS().Fields())
            EXPECT_NE(campo.DisplayLabel(), campo.Nome()) << classe;
    }
}

} // namespace
} // namespace vorn
