// The plan service and the contract and renegotiation registers on a real database: the first save inserts
// every row, a changed due date updates one row, a paid row refuses the whole save, a renegotiation replaces
// the open installments; the registers' date rules, their freeze rules and the plan dropped only when the
// plan changes. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/tests/BaseEmprestimoTeste.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/AcessoEmpresas.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace vorn {
namespace {

// Drives the plan service directly and the contract and renegotiation registers through their
// datasets, then checks the outcome by counting rows with SQL, so a wrong return value and a wrong
// write fail separately. The register helpers turn each save or deletion into a pair of refused
// field and text, which lets tables of cases compare refusals and acceptances alike. In a loaded
// contract plan index 0 is the contract row and index n is installment n, which is why a
// three-installment contract counts 4 rows. Several tests build on the state left by their earlier
// steps, so the order of steps inside a test matters.
constexpr const char* kAceitoEmprestimo = "aceito";

// The fixture adds saving and deleting through a register, plus a renegotiation written straight
// to the table. That direct insert does not pass through the renegotiation register, so a test can
// set one up without meeting the register's own date rules.
class PlanoEmprestimoTest : public teste::BaseEmprestimoTeste {
protected:
    // Changes the fields on the current row (or appends one) and saves; the refused field and text, or
    // "aceito".
    std::pair<std::string, std::string> Gravar(fw::TnDMClientDataSet& dm,
                                               const std::vector<std::pair<const char*, fw::Variant>>& campos,
                                               bool novo) {
        auto& cds = dm.CDS();
        // The refusal may come from a field, from Post or from Salvar, so one try covers the whole
        // sequence. EnField must be caught before ENError, its base, or the refused field's name
        // would be lost.
        try {
            if (novo)
                cds.Append();
            else
                cds.Edit();
            for (const auto& [nome, valor] : campos)
                cds.FieldByName(nome).SetValue(valor);
            cds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            // A refusal before Post completes leaves the row in edit, while one from Salvar finds
            // it already posted. Cancel handles the first and CancelUpdates drops what is still
            // pending, so the next case on the same dataset does not save this one's values.
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
            return {e.Campo(), e.what()};
        } catch (const fw::ENError& e) {
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
            return {"", e.what()};
        }
        return {"", kAceitoEmprestimo};
    }
    std::pair<std::string, std::string> Excluir(fw::TnDMClientDataSet& dm) {
        auto& cds = dm.CDS();
        // The confirmation is answered before Delete asks for it. Answer 0 lets the deletion go
        // on.
        dialogos->Responder(dm.NomeClasse() + ".ConfirmarExclusao", 0);
        try {
            cds.Delete();
            dm.Salvar();
        } catch (const fw::ENError& e) {
            cds.CancelUpdates();
            // An ENError without a field gives an empty field name, the same shape Gravar returns,
            // so both helpers can be compared in the same way.
            const auto* campo = dynamic_cast<const fw::EnField*>(&e);
            return {campo ? campo->Campo() : "", e.what()};
        }
        return {"", kAceitoEmprestimo};
    }
    // A complete contract row in which only the code and the two dates vary, so a refusal in the
    // date test can be traced to the dates. The bank name is in lower case on purpose for the
    // check that it is stored as BANCO B.
    std::vector<std::pair<const char*, fw::Variant>> NovoAcordo(int codigo, fw::Data contrato,
                                                                fw::Data vencimento) {
        return {{"CODIGOEMPRESA", fw::Variant(1)},
                {"CODIGOESTAB", fw::Variant(1)},
                {"CODIGOACORDO", fw::Variant(codigo)},
                {"NOMEBANCO", fw::Variant("banco b")},
                {"NUMEROCONTRATO", fw::Variant("X-" + std::to_string(codigo))},
                {"VALORCONTRATO", fw::Variant(fw::Decimal::Parse("5000"))},
                {"DATACONTRATO", fw::Variant(contrato)},
                {"PARCELAS", fw::Variant(5)},
                {"DATAVENCIMENTO", fw::Variant(vencimento)},
                {"PERCENTUALJUROS", fw::Variant(fw::Decimal::Parse("1.2"))},
                {"VALORENCARGOS", fw::Variant(fw::Decimal::Parse("50"))},
                {"CODIGOTABCTBFIS", fw::Variant(1)}};
    }
    // The first due date falls one month after the renegotiation, and 600 is split into 2
    // installments. With reiniciar "0" the numbers go on after the paid installments; with "1"
    // they start again from 1.
    void InserirRenegociacao(const teste::AcordoTeste& a, int codigo, fw::Data data, const char* reiniciar) {
        Exec("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
             "CODIGOACORDO, "
             "DATARENEGOCIACAO, DATAVENCIMENTO, VALORRENEGOCIADO, PARCELAS, PERCENTUALJUROS, "
             "REINICIARPARCELAS) "
             "VALUES (:e, :s, :r, :a, :d, :v, 600, 2, 1, :re)",
             {a.empresa, a.estab, codigo, a.acordo, data, data.IncMonth(1), reiniciar});
    }
};

// Follows one plan from generation to its first save and then to a single update. Gravar returns
// the number of rows written, so the results 4, 0 and 1 show that it compares the plan with the
// stored rows instead of rewriting everything.
TEST_F(PlanoEmprestimoTest, PrimeiraGravacaoInsereTudoEAlteracaoAtualizaUmaLinha) {
    const teste::AcordoTeste a;
    InserirAcordo(a);
    ServicoPlanoEmprestimo servico(sessao);
    EXPECT_FALSE(servico.PossuiParcelas(Chave(a)));
    // With nothing stored yet, Carregar still returns a plan, generated from the contract: the
    // contract row and three installments.
    auto plano = servico.Carregar(Chave(a));
    ASSERT_EQ(plano.size(), 4U);
    // A charge typed on an installment stays on the contract row only.
    plano[2].valorTarifa = fw::Decimal::Parse("9.99");
    EXPECT_EQ(servico.Gravar(Chave(a), servico.DadosDoPlano(Chave(a)), plano), 4);
    EXPECT_EQ(Parcelas(a), 4);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE VALORTARIFA > 0"), 0);
    const auto rs = Consultar("SELECT VALORPARCELA, VALORJUROS, VALOREMPRESTIMO FROM PARCELAACORDOEMPRESTIMO "
                              "WHERE TIPOPARCELA = 1 ORDER BY NUMEROPARCELA");
    ASSERT_EQ(rs->RecordCount(), 3U);
    // Valor takes row, then column, and the rows are in installment order, so (1, 1) is the
    // interest of installment 2. Its 340.02 less 6.70 of interest gives the 333.32 of amortization
    // checked further down. The last row must end at exactly zero, with no cent left over from
    // rounding.
    EXPECT_EQ(rs->Valor(0, 0).AsDecimal(), fw::Decimal::Parse("340.02"));
    EXPECT_EQ(rs->Valor(1, 1).AsDecimal(), fw::Decimal::Parse("6.70"));
    EXPECT_EQ(rs->Valor(2, 2).AsDecimal(), fw::Decimal{});

    // The stored plan comes back; an unchanged save writes nothing, one new due date one row.
    auto gravado = servico.Carregar(Chave(a));
    ASSERT_EQ(gravado.size(), 4U);
    EXPECT_EQ(servico.Gravar(Chave(a), servico.DadosDoPlano(Chave(a)), gravado), 0);
    // The due date and the amortization change on the same row, so the save still counts 1. Only
    // the date may reach the table.
    gravado[2].vencimento = fw::Data(2026, 3, 20);
    gravado[2].valorAmortizacao = fw::Decimal::Parse("1");
    EXPECT_EQ(servico.Gravar(Chave(a), servico.DadosDoPlano(Chave(a)), gravado), 1);
    const auto linha = Consultar("SELECT VENCIMENTO, VALORAMORTIZACAO FROM PARCELAACORDOEMPRESTIMO WHERE "
                                 "TIPOPARCELA = 1 AND NUMEROPARCELA = 2");
    EXPECT_EQ(linha->Valor(0, 0).AsData(), fw::Data(2026, 3, 20));
    // The computed values never change through the plan's save.
    EXPECT_EQ(linha->Valor(0, 1).AsDecimal(), fw::Decimal::Parse("333.32"));
}

// Any changed row that is paid refuses the save, wherever it stands; nothing is written.
TEST_F(PlanoEmprestimoTest, LinhaPagaAlteradaRecusaTudo) {
    const teste::AcordoTeste a;
    AcordoComPlano(a);
    MarcarParcela(a, 3, "SITUACAO", 2);
    ServicoPlanoEmprestimo servico(sessao);
    auto plano = servico.Carregar(Chave(a));
    // The change to open installment 1 would be accepted by itself and comes before the paid
    // installment 3 in the plan. A save that wrote row by row would have stored this date before
    // reaching the refusal.
    plano[1].vencimento = fw::Data(2026, 2, 12);
    plano[3].valorSeguro = fw::Decimal::Parse("5");
    try {
        servico.Gravar(Chave(a), servico.DadosDoPlano(Chave(a)), plano);
        FAIL() << "gravou";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), msgEmprestimo::ParcelaComPagamento);
    }
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE VENCIMENTO = :d", {fw::Data(2026, 2, 12)}),
        0);
    // A paid row left as it was does not hold the others.
    plano[3].valorSeguro = fw::Decimal{};
    // The new date on installment 1 is still in the plan, so the count of 1 is that row. The paid
    // row now equals its stored one and is not treated as changed.
    EXPECT_EQ(servico.Gravar(Chave(a), servico.DadosDoPlano(Chave(a)), plano), 1);
}

// Six installments with 1 to 4 paid leave 5 and 6 open. Each renegotiation saved afterwards
// removes the open rows before it, whether they belong to the contract or to an earlier
// renegotiation, and the paid ones stay.
TEST_F(PlanoEmprestimoTest, RenegociacaoSubstituiParcelasAbertas) {
    const teste::AcordoTeste a{.parcelas = 6};
    AcordoComPlano(a);
    for (int n = 1; n <= 4; ++n)
        MarcarParcela(a, n, "SITUACAO", 2);
    InserirRenegociacao(a, 1, fw::Data(2026, 7, 1), "0");
    ServicoPlanoEmprestimo servico(sessao);
    const auto chave = Chave(a, 1);
    // The key carries the renegotiation's code, so the contract's own rows do not count as this
    // renegotiation's plan.
    EXPECT_FALSE(servico.PossuiParcelas(chave));
    const auto novas = servico.GerarParcelas(chave);
    ASSERT_EQ(novas.size(), 2U);
    EXPECT_EQ(novas[0].numeroParcela, 5);
    // The loaded grid holds the contract's rows and the new ones; only the new ones are inserted.
    auto grade = servico.ParcelasGravadas(chave);
    grade.insert(grade.end(), novas.begin(), novas.end());
    // The result counts the two rows inserted. The four paid rows in the grid are unchanged, and
    // the removal of installments 5 and 6 is not part of the count.
    EXPECT_EQ(servico.Gravar(chave, servico.DadosDoPlano(chave), grade), 2);
    EXPECT_EQ(
        Contar(
            "SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 0 AND TIPOPARCELA <> 0"),
        4);
    EXPECT_EQ(
        Contar(
            "SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 1 AND RENEGOCIACAO = 1"),
        2);

    // A second renegotiation numbering from 1 fits beside the first: the key carries the renegotiation.
    InserirRenegociacao(a, 2, fw::Data(2026, 8, 1), "1");
    const auto chave2 = Chave(a, 2);
    // Numbers 1 and 2 already belong to paid rows of the contract, so these inserts succeed only
    // while the renegotiation's code is part of the key. The first renegotiation's two open rows
    // go in the same save.
    EXPECT_EQ(servico.Gravar(chave2, servico.DadosDoPlano(chave2), servico.GerarParcelas(chave2)), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 1"), 0);
    EXPECT_EQ(Contar("SELECT MIN(NUMEROPARCELA) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 2"),
              1);

    // An open installment with entries would be left naming nothing: the renegotiation is refused.
    InserirRenegociacao(a, 3, fw::Data(2026, 9, 1), "1");
    MarcarParcela(a, 1, "LCTOCONTABIL", 1);
    // Installment 2 of the second renegotiation is open but now has an accounting entry, so
    // replacing it would delete a row that the entry refers to.
    Exec("UPDATE PARCELAACORDOEMPRESTIMO SET LCTOCONTABIL = 1 WHERE CODIGORENEGOCIACAO = 2 AND NUMEROPARCELA "
         "= 2");
    EXPECT_THROW(
        servico.Gravar(Chave(a, 3), servico.DadosDoPlano(Chave(a, 3)), servico.GerarParcelas(Chave(a, 3))),
        fw::ENError);
    // Both rows of the second renegotiation are still there, including the one without an entry:
    // the refusal leaves no partial replacement.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 2"), 2);
}

// The contract belongs to company 2 while the user may reach only company 1. Loading and saving
// must each make the check, since a caller can save without having loaded first.
TEST_F(PlanoEmprestimoTest, EmpresaSemAcessoRecusada) {
    const teste::AcordoTeste a{.empresa = 2};
    InserirAcordo(a);
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    ServicoPlanoEmprestimo servico(sessao);
    EXPECT_THROW(servico.Carregar(Chave(a)), fw::ESemAcessoEmpresa);
    // The plan data and the rows are empty, yet the access error is the one raised, so the company
    // is checked before the arguments are used.
    EXPECT_THROW(servico.Gravar(Chave(a), {}, {}), fw::ESemAcessoEmpresa);
    EXPECT_EQ(Parcelas(a), 0);
}

// Both registers accept a date equal to the contract's and refuse the day before. For a contract
// of 10/05/2026, 09/05 is refused and 10/05 is accepted.
TEST_F(PlanoEmprestimoTest, DatasDoAcordoEDaRenegociacao) {
    // dono holds the data module and dm only refers to it, so dono has to live as long as dm is
    // used.
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMAcordoEmprestimo");
    const fw::Data contrato(2026, 5, 10);
    const auto recusa = fmt::format(fmt::runtime(msgEmprestimo::VencimentoAntesContrato), "10/05/2026");
    auto [campo, texto] = Gravar(dm, NovoAcordo(10, contrato, contrato.AddDias(-1)), true);
    EXPECT_EQ(campo, "DATAVENCIMENTO");
    EXPECT_EQ(texto, recusa);
    // Code 10 is used again after its refusal, which works only if the refused attempt left
    // nothing behind in the dataset or the table.
    EXPECT_EQ(Gravar(dm, NovoAcordo(10, contrato, contrato), true).second, kAceitoEmprestimo);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ACORDOEMPRESTIMO WHERE NOMEBANCO = 'BANCO B'"), 1);

    fw::PtrDM donoR;
    auto& reneg = Abrir(donoR, "TVornDMRenegociacaoEmprestimo");
    // REINICIARPARCELAS is left out so that the register's own default can be checked at the end.
    // The due date follows the renegotiation date, so when both fall before the contract, the case
    // also shows that DATARENEGOCIACAO is the field named.
    const auto renegociacao = [&](int codigo, int acordo, fw::Data data) {
        return std::vector<std::pair<const char*, fw::Variant>>{
            {"CODIGOEMPRESA", fw::Variant(1)},           {"CODIGOESTAB", fw::Variant(1)},
            {"CODIGORENEGOCIACAO", fw::Variant(codigo)}, {"CODIGOACORDO", fw::Variant(acordo)},
            {"DATARENEGOCIACAO", fw::Variant(data)},     {"DATAVENCIMENTO", fw::Variant(data)},
            {"VALORRENEGOCIADO", fw::Variant(100)},      {"PARCELAS", fw::Variant(2)},
            {"PERCENTUALJUROS", fw::Variant(1)}};
    };
    struct Caso {
        int acordo;
        fw::Data data;
        std::string campo;
        std::string texto;
    };
    // All cases use renegotiation code 1, so the accepted one has to come last. It is also the row
    // whose default is read after the loop.
    for (const auto& c :
         {Caso{10, contrato.AddDias(-1), "DATARENEGOCIACAO",
               fmt::format(fmt::runtime(msgEmprestimo::RenegociacaoAntesContrato), "10/05/2026")},
          Caso{99, contrato, "CODIGOACORDO", msgEmprestimo::AcordoNaoEncontrado},
          Caso{10, contrato, "", kAceitoEmprestimo}}) {
        const auto [c2, t2] = Gravar(reneg, renegociacao(1, c.acordo, c.data), true);
        EXPECT_EQ(c2, c.campo) << c.acordo;
        EXPECT_EQ(t2, c.texto) << c.acordo;
    }
    EXPECT_EQ(reneg.CDS().FieldByName("REINICIARPARCELAS").AsString(), "1");
}

// What a change of the contract does to its plan, and what freezes it.
TEST_F(PlanoEmprestimoTest, AlteracaoDoAcordoEPlano) {
    const teste::AcordoTeste a;
    AcordoComPlano(a);
    // The same codes under another establishment and another company, with a paid row and a renegotiation.
    AcordoComPlano({.estab = 2});
    // A paid row here and a renegotiation in company 2 would each freeze the contract under test
    // if the register looked for them by contract code alone, without the establishment or the
    // company.
    MarcarParcela({.estab = 2}, 1, "SITUACAO", 2);
    AcordoComPlano({.empresa = 2});
    InserirRenegociacao({.empresa = 2}, 1, fw::Data(2026, 6, 1), "1");

    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMAcordoEmprestimo");
    ASSERT_TRUE(dm.CDS().Locate("CODIGOACORDO", {fw::Variant(1)}));
    // preparar sets the state of the plan before the change is tried. parcelasDepois counts the
    // contract row too, so 4 means the plan is intact and 0 means it was dropped whole.
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* campoAlterado;
        fw::Variant valor;
        std::string campo;
        std::string texto;
        int parcelasDepois;
    };
    // The order is part of the test. Each preparar first clears the mark set by the case before
    // it, so only one reason for refusal stands at a time, and the case that drops the plan comes
    // last because the others need its rows.
    const std::vector<Caso> casos{
        {"observação", [] {}, "OBSERVACAO", fw::Variant("nota"), "", kAceitoEmprestimo, 4},
        {"com lançamento", [&] { MarcarParcela(a, 2, "LCTOCONTABIL", 1); }, "PARCELAS", fw::Variant(4),
         "CODIGOACORDO", msgEmprestimo::AcordoComLancamentos, 4},
        {"com provisão",
         [&] {
             MarcarParcela(a, 2, "LCTOCONTABIL", 0);
             MarcarParcela(a, 1, "PROVISAO", 1);
         },
         "VALORCONTRATO", fw::Variant(900), "CODIGOACORDO", msgEmprestimo::AcordoComLancamentos, 4},
        {"paga",
         [&] {
             MarcarParcela(a, 1, "PROVISAO", 0);
             MarcarParcela(a, 3, "SITUACAO", 2);
         },
         "PARCELAS", fw::Variant(4), "CODIGOACORDO", msgEmprestimo::AcordoComPagamentos, 4},
        {"plano muda", [&] { MarcarParcela(a, 3, "SITUACAO", 0); }, "PERCENTUALJUROS", fw::Variant(2), "",
         kAceitoEmprestimo, 0},
    };
    for (const auto& c : casos) {
        c.preparar();
        // The dataset stays on the contract located above, so every case edits the same row.
        const auto [campo, texto] = Gravar(dm, {{c.campoAlterado, c.valor}}, false);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
        EXPECT_EQ(Parcelas(a), c.parcelasDepois) << c.nome;
    }
    // The other establishment's and company's plans are untouched.
    EXPECT_EQ(Parcelas({.estab = 2}), 4);
    EXPECT_EQ(Parcelas({.empresa = 2}), 4);

    // A renegotiation freezes its contract, for a change and for a delete.
    InserirRenegociacao(a, 1, fw::Data(2026, 6, 1), "1");
    // The same kind of change to OBSERVACAO was accepted earlier, when only a plan existed. With a
    // renegotiation, even a field that does not affect the plan is refused.
    EXPECT_EQ(Gravar(dm, {{"OBSERVACAO", fw::Variant("outra")}}, false).second,
              msgEmprestimo::AcordoComRenegociacaoAlterar);
    EXPECT_EQ(Excluir(dm).second, msgEmprestimo::AcordoComRenegociacaoExcluir);
    // Only company 1's renegotiation is removed. The one in company 2 remains and must not hold
    // the deletion below.
    Exec("DELETE FROM RENEGOCIACAOEMPRESTIMO WHERE CODIGOEMPRESA = 1");
    ServicoPlanoEmprestimo servico(sessao);
    // The change of rate dropped the plan, so it is generated and stored again here. Without these
    // rows, the count of 0 after the deletion would prove nothing.
    servico.Gravar(Chave(a), servico.DadosDoPlano(Chave(a)), servico.Carregar(Chave(a)));
    EXPECT_EQ(Excluir(dm).second, kAceitoEmprestimo);
    EXPECT_EQ(Parcelas(a), 0);
}

// A change is refused as soon as the renegotiation has rows, even open ones, while a deletion is
// refused here once one of them is paid. With installment 1 paid and the numbering continued, the
// new rows are 2 and 3.
TEST_F(PlanoEmprestimoTest, RenegociacaoComParcelasCongeladaEExclusaoLevaAsLinhas) {
    const teste::AcordoTeste a{.parcelas = 4};
    AcordoComPlano(a);
    MarcarParcela(a, 1, "SITUACAO", 2);
    InserirRenegociacao(a, 1, fw::Data(2026, 6, 1), "0");
    ServicoPlanoEmprestimo servico(sessao);
    servico.Gravar(Chave(a, 1), servico.DadosDoPlano(Chave(a, 1)), servico.GerarParcelas(Chave(a, 1)));
    EXPECT_EQ(Parcelas(a), 4); // contract row, one paid, two new

    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMRenegociacaoEmprestimo");
    ASSERT_TRUE(dm.CDS().Locate("CODIGORENEGOCIACAO", {fw::Variant(1)}));
    EXPECT_EQ(Gravar(dm, {{"PARCELAS", fw::Variant(3)}}, false).second,
              fmt::format(fmt::runtime(msgEmprestimo::RenegociacaoComParcelas), "alterar"));
    // Number 2 is the renegotiation's first row. The filter on its code keeps the update away from
    // the contract's own rows.
    Exec(
        "UPDATE PARCELAACORDOEMPRESTIMO SET SITUACAO = 2 WHERE CODIGORENEGOCIACAO = 1 AND NUMEROPARCELA = 2");
    EXPECT_EQ(Excluir(dm).second,
              fmt::format(fmt::runtime(msgEmprestimo::RenegociacaoComParcelas), "excluir"));
    Exec("UPDATE PARCELAACORDOEMPRESTIMO SET SITUACAO = 0 WHERE CODIGORENEGOCIACAO = 1");
    EXPECT_EQ(Excluir(dm).second, kAceitoEmprestimo);
    // What remains is the contract row and the paid installment. Deleting the renegotiation does
    // not bring back the open installments 2 to 4 that it replaced.
    EXPECT_EQ(Parcelas(a), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RENEGOCIACAOEMPRESTIMO"), 0);
}

// The contract register's "Tabela Contábil Padrão" opens the process that creates the selected company's
// standard table under its next code.
TEST_F(PlanoEmprestimoTest, AcaoTabelaContabilPadraoDoAcordo) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMAcordoEmprestimo");
    auto* acao =
        dynamic_cast<fw::TnActAbrirProcesso*>(dm.Acoes().FindAction("nActCriarTabelaContabilPadrao"));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->Caption(), "Tabela Contábil Padrão");
    // The cast to a reference throws if the action opens another kind of module, so the test stops
    // here instead of running the wrong process.
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(acao->AbrirProcesso());
    EXPECT_EQ(processo.NomeClasse(), "TVornDPCriarTabelaContabilPadrao");
    // The closing message is answered in advance, because the process shows it during Executar.
    dialogos->Responder("EmprestimoTabelaPadraoCriada", 0);
    processo.Executar();
    // Table 1 is the one the contracts in these tests already use, so the next code for company 1
    // is 2.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TABELACTBFIS WHERE CODIGOEMPRESA = 1 AND CODIGOTABCTBFIS = 2"), 1);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM TABELACTBFISLCTOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOTABCTBFIS = 2"),
        20);
}

// "Parcelas Acordo" shows the plan the process generated and refuses a change, a new row and a deletion,
// which only the plan process makes; it and the payment lookup are registered and reached by the menu.
TEST_F(PlanoEmprestimoTest, TelaParcelasAcordoMostraOPlanoESoOProcessoOAltera) {
    const teste::AcordoTeste a{};
    AcordoComPlano(a);
    // The refusals are measured against this count, and requiring more than one row keeps the
    // later comparisons from passing on an empty table.
    const auto antes = Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO");
    ASSERT_GT(antes, 1);
    for (const char* classe : {"TVornDMParcelaAcordoEmprestimo", "TVornDCParcelaAcordoEmprestimo",
                               "TVornDCPagamentoParcelaEmprestimo"})
        EXPECT_NE(fw::AcharClasse(classe), nullptr) << classe;
    const auto menu = fw::MontarMenuUnido({1});
    // A std::function is used because the search calls itself, which a lambda held in auto cannot
    // do by capturing its own name. It looks at the node's actions first and then goes down
    // through its children.
    std::function<bool(const fw::NoMenu&)> contem = [&contem](const fw::NoMenu& no) {
        return std::any_of(
                   no.acoes.begin(), no.acoes.end(),
                   [](const auto& acao) { return acao.nome == "actTVornDMParcelaAcordoEmprestimo"; }) ||
               std::any_of(no.filhos.begin(), no.filhos.end(), contem);
    };
    EXPECT_TRUE(contem(menu));

    auto dono = fw::CriarDMNovo("TVornDMParcelaAcordoEmprestimo");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    tela.Abrir();
    auto& cds = tela.CDS();
    EXPECT_EQ(cds.RecordCount(), antes);
    EXPECT_TRUE(cds.FieldByName("VALORPARCELA").ReadOnly());
    const std::string recusa =
        "As parcelas do acordo são geradas e alteradas pelo Plano de Parcelas do contrato.";
    struct Caso {
        const char* nome;
        std::function<void()> editar;
    };
    // The new row has to be refused by Post at the latest, since that case never calls Salvar. The
    // deletion is confirmed in advance, so the error that follows is the screen's rule and not an
    // unanswered question.
    const std::vector<Caso> casos{
        {"nova linha",
         [&] {
             cds.Append();
             cds.Post();
         }},
        {"exclusão",
         [&] {
             dialogos->Responder("TVornDMParcelaAcordoEmprestimo.ConfirmarExclusao", 0);
             cds.First();
             cds.Delete();
             tela.Salvar();
         }},
    };
    for (const auto& c : casos) {
        try {
            c.editar();
            // ADD_FAILURE records the failure and goes on, so the cleanup below still runs and the
            // next case is tried.
            ADD_FAILURE() << c.nome << ": no refusal";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()), recusa) << c.nome;
        }
        // The two cases stop at different steps, so the edit is cancelled only if one is open, and
        // pending changes are dropped in both. Otherwise the appended row could be carried into
        // the deletion case.
        if (cds.EmEdicao()) cds.Cancel();
        cds.CancelUpdates();
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO"), antes) << c.nome;
    }
}

} // namespace
} // namespace vorn
