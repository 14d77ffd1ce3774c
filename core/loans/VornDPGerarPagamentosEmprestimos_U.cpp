/*
 * Lists the loan installments due in a period, with their balances and payments, and runs actions
 * on the marked rows. Carregar reads plan values, contracts, payments and installments separately,
 * joins them in memory by key and fills the grid in blocks. The settling, posting and deleting
 * actions pass through Acao, which gathers the marked rows from the grid, hands them to a service
 * and loads the list again. "Baixa Parcela" instead opens the payment register from the current
 * row, and the Open Finance action opens a process of its own.
 */
#include "core/loans/VornDPGerarPagamentosEmprestimos_U.h"

#include "core/loans/CamposEmprestimo.h"
#include "core/loans/ServicoExclusaoLctoEmprestimo.h"
#include "core/loans/ServicoLancamentosEmprestimo.h"
#include "core/loans/ServicoPagamentosEmprestimo.h"
#include "framework/base/Texto.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnActAbrirCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarPagamentosEmprestimos = "TVornDPGerarPagamentosEmprestimos";

// The value "99" in the combos means no filter, and Carregar tests for that very text. The
// aliases, "pDataIncio" included, are used again in ValidarDado and in the queries, so a change of
// spelling must be made in all of them. The result's column names are likewise repeated in
// kNomesGradePagamentos.
const fw::DeclaracaoProcesso kDeclDPGerarPagamentosEmprestimos{
    .caption = "Pagamentos",
    .itens = {fw::ItemDataConsulta("pDataIncio", "Data Inicial"),
              fw::ItemDataConsulta("pDataFim", "Data Final"),
              {.alias = "pSituacao",
               .caption = "Situação da Parcelas",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "99",
               .listaValores = "Todas=99;Aberto=0;Parcial=1;Quitado=2"},
              {.alias = "pTipoParcela",
               .caption = "Tipo Parcela",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "99",
               .listaValores = "Todas=99;Contratação=0;Empréstimo=1;Financiamento=2"},
              {.alias = "pLancContabil",
               .caption = "Lançamento Contábil Gerado",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "99",
               .listaValores = "Todas=99;Não=0;Sim=1"},
              {.alias = "pProvisao",
               .caption = "Provisão Parcela Curto Prazo",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "99",
               .listaValores = "Todas=99;Não=0;Sim=1"},
              {.alias = "pCodigoAcordo", .dicionario = "CODIGOACORDO"}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "GRAVAR",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Selecionado",
                .dicionario = "DICSELECIONADO"},
               {.nome = "CONTRATO", .tipo = fw::TipoCampo::String, .tamanho = 75, .caption = "Contrato"},
               {.nome = "TIPOPARCELA",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Tipo de Parcela",
                .dicionario = "DICTIPOPARCELAEMPRESTIMO"},
               {.nome = "NUMEROPARCELA", .tipo = fw::TipoCampo::Smallint, .caption = "Número"},
               {.nome = "DATAVENCIMENTO", .tipo = fw::TipoCampo::Date, .caption = "Vencimento"},
               CampoDinheiroEmprestimo("VALORTARIFA", "Tarifas Contratuais"),
               CampoDinheiroEmprestimo("VALORSEGURO", "Parcela Seguro"),
               CampoDinheiroEmprestimo("VALORIOF", "Parcela IOF"),
               CampoDinheiroEmprestimo("VALORAMORTIZACAO", "Amortização do Contrato"),
               CampoDinheiroEmprestimo("VALORJUROS", "Juros"),
               CampoDinheiroEmprestimo("PARCELAEMPRESTIMO", "Parcela Empréstimo"),
               CampoDinheiroEmprestimo("SALDOAMORTIZACAO", "Saldo Amortização"),
               CampoDinheiroEmprestimo("SALDOEMPRESTIMO", "Saldo Empréstimo"),
               {.nome = "SITUACAO",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Situação",
                .dicionario = "DICSITUACAOPARCELAEMPRESTIMO"},
               {.nome = "LCTOCONTABIL",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Lançamento Contábil",
                .dicionario = "DICSIMNAOINT"},
               {.nome = "DATAPROVCURTO", .tipo = fw::TipoCampo::Date, .caption = "Data Provisão Curto Prazo"},
               {.nome = "PROVISAO",
                .tipo = fw::TipoCampo::Smallint,
                .caption = "Provisão Gerada",
                .dicionario = "DICSIMNAOINT"},
               CampoDinheiroEmprestimo("VALORPAGO", "Valor Pago"),
               CampoDinheiroEmprestimo("JUROSPGTO", "Juros Pagos"),
               CampoDinheiroEmprestimo("VALORMULTA", "Multa"),
               CampoDinheiroEmprestimo("VALORDESCONTO", "Desconto"),
               {.nome = "DATAPGTO", .tipo = fw::TipoCampo::Date, .caption = "Data Pagamento"},
               {.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Smallint},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint},
               {.nome = "CODIGOACORDO", .tipo = fw::TipoCampo::Integer},
               {.nome = "CODIGORENEGOCIACAO", .tipo = fw::TipoCampo::Integer},
               // What "Baixa Parcela" proposes: the payment date and the amount.
               {.nome = "DATALCTO", .tipo = fw::TipoCampo::Date, .caption = "Data Lançamento"},
               CampoDinheiroEmprestimo("VALORTOTAL", "Valor Total")},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "ActSalvarProcesso"}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos",
               .caption = "Pagamentos",
               .ordem = 3,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoEmprestimos"}},
};

// Only the mark and the provision date are typed.
void PrepararGradePagamentos(fw::TnClientDataSet& grade) {
    // Names the editable fields rather than the locked ones, so a column added later is read-only
    // unless it is listed here.
    for (auto& campo : grade.Fields())
        if (campo.Nome() != "GRAVAR" && campo.Nome() != "DATAPROVCURTO") campo.SetReadOnly(true);
    // Hidden but still filled: Selecionadas takes the installment's key from them, and "Baixa
    // Parcela" its proposed date and amount.
    for (const char* oculto :
         {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO", "CODIGORENEGOCIACAO", "DATALCTO", "VALORTOTAL"})
        grade.FieldByName(oculto).SetVisible(false);
}

// The payment register opened on the list's row with a new payment proposed from it; the proposed fields are
// read-only there (the user types only what was paid), so they are written as the program's own values.
class AcaoBaixaParcela : public fw::TnActAbrirCadastro {
public:
    using TnActAbrirCadastro::TnActAbrirCadastro;

protected:
    // The row is appended before the values are written, so they land in a new payment and not in
    // a stored one. It is left unposted, for the user to complete and save.
    void Preparar(fw::TnDMClientDataSet& tela, const ParesLigacao& pares) override {
        tela.Abrir();
        auto& cds = tela.CDS();
        cds.Append();
        for (const auto& [campo, valor] : pares)
            fw::GravarAutomatico(cds.FieldByName(campo), valor);
    }
};

// Gives a null when the condition fails, so the cell is blank instead of showing a zero amount.
fw::Variant ValorSePagamentos(fw::Variant v, bool condicao) {
    return condicao ? std::move(v) : fw::Variant();
}

// The grid's columns the list fills, and where each sits among the grid's data fields.
enum ColunaGradePagamentos {
    // These values index kNomesGradePagamentos, so both lists must keep the same order:
    // kGradeContrato is 7, and "CONTRATO" stands at position 7 there.
    kGradeGravar,
    kGradeEmpresa,
    kGradeEstab,
    kGradeAcordo,
    kGradeRenegociacao,
    kGradeTipo,
    kGradeNumero,
    kGradeContrato,
    kGradeVencimento,
    kGradeTarifa,
    kGradeSeguro,
    kGradeIOF,
    kGradeAmortizacao,
    kGradeJuros,
    kGradeParcela,
    kGradeSaldoAmortizacao,
    kGradeSaldoEmprestimo,
    kGradeSituacao,
    kGradeLctoContabil,
    kGradeProvisao,
    kGradeDataProvisao,
    kGradeValorPago,
    kGradeJurosPagos,
    kGradeMulta,
    kGradeDesconto,
    kGradeDataPagamento,
    kGradeDataLancamento,
    kGradeValorTotal,
    // Must stay last, because its value is the number of columns and sizes the arrays.
    kQtdColunasGradePagamentos
};

// A name missing at the end would still compile and leave a null pointer in the last place, so a
// new column goes into the enum and into this list together.
constexpr std::array<const char*, kQtdColunasGradePagamentos> kNomesGradePagamentos{
    "GRAVAR",           "CODIGOEMPRESA",   "CODIGOESTAB",      "CODIGOACORDO",   "CODIGORENEGOCIACAO",
    "TIPOPARCELA",      "NUMEROPARCELA",   "CONTRATO",         "DATAVENCIMENTO", "VALORTARIFA",
    "VALORSEGURO",      "VALORIOF",        "VALORAMORTIZACAO", "VALORJUROS",     "PARCELAEMPRESTIMO",
    "SALDOAMORTIZACAO", "SALDOEMPRESTIMO", "SITUACAO",         "LCTOCONTABIL",   "PROVISAO",
    "DATAPROVCURTO",    "VALORPAGO",       "JUROSPGTO",        "VALORMULTA",     "VALORDESCONTO",
    "DATAPGTO",         "DATALCTO",        "VALORTOTAL"};

// Contract, renegotiation, installment type and number.
using ChavePagamentosLista = std::tuple<std::int64_t, std::int64_t, int, int>;

// Looks up the positions once for a load, so the cells can then be written by index with no search
// by name for each row.
std::array<std::size_t, kQtdColunasGradePagamentos> PosicoesGradePagamentos(fw::TnClientDataSet& grade) {
    const auto porNome = fw::PosicoesDados(grade);
    std::array<std::size_t, kQtdColunasGradePagamentos> posicoes{};
    for (std::size_t c = 0; c < posicoes.size(); ++c)
        posicoes[c] = fw::PosicaoDados(porNome, grade, kNomesGradePagamentos[c]);
    return posicoes;
}

// A contract's loan balance: the whole plan's installments (the contract row's), and after each installment
// number those of the later numbers.
struct SaldosAcordoPagamentos {
    // The sum of the installments other than type 0, which the query feeding it leaves out.
    fw::Decimal total;
    // Keyed by number alone: installments with the same number, whatever their type or
    // renegotiation, share one balance.
    std::map<int, fw::Decimal> depoisDe;
};

// Goes from the last number to the first, so one pass is enough. With installments 1, 2 and 3
// worth 100, 100 and 50, the balance after 3 is 0, after 2 it is 50, after 1 it is 150, and the
// total ends at 250.
std::map<std::int64_t, SaldosAcordoPagamentos>
SaldosAposParcela(const std::map<std::int64_t, std::map<int, fw::Decimal>>& parcelasPorNumero) {
    std::map<std::int64_t, SaldosAcordoPagamentos> saldos;
    for (const auto& [acordo, parcelas] : parcelasPorNumero) {
        auto& s = saldos[acordo];
        for (auto it = parcelas.rbegin(); it != parcelas.rend(); ++it) {
            // Stored before the addition, so an installment's own value is not part of the balance
            // left after it.
            s.depoisDe[it->first] = s.total;
            s.total += it->second;
        }
    }
    return saldos;
}

fw::Decimal SaldoAposParcela(const SaldosAcordoPagamentos* s, int tipo, int numero) {
    // A contract whose rows are all of type 0 has no entry in the balances, so the caller passes
    // null and the balance is zero.
    if (!s) return {};
    // Type 0 is the contracting row, before the first installment, so the whole plan is still
    // owed: 250 in the example above.
    if (tipo == 0) return s->total;
    const auto depois = s->depoisDe.find(numero);
    return depois == s->depoisDe.end() ? fw::Decimal{} : depois->second;
}

// The grid's text of a contract: bank and number, marked when the row is of a renegotiation.
struct ContratoPagamentos {
    // Both texts are built once per contract, as in "X-123" and "X-123 - R", and the rows pick one
    // of them.
    fw::Variant texto;
    fw::Variant textoRenegociacao;
};

} // namespace

// The two field lists of "Baixa Parcela" pair up by position, the grid's field first and the
// register's second: DATALCTO goes to DATAPGTO and VALORTOTAL to VALORPARCELA. A field added to
// one list needs its partner at the same place in the other.
TVornDPGerarPagamentosEmprestimos::TVornDPGerarPagamentosEmprestimos(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarPagamentosEmprestimos) {
    PrepararGradePagamentos(Grade());
    // The payment register on the current row, the new payment proposed from it; the register's rules (the
    // payment service) decide.
    auto baixa = std::make_unique<AcaoBaixaParcela>(
        "nActAbrirCadastro", "Baixa Parcela", Grade(), "TVornDMPagamentoParcelaEmprestimo",
        "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA;CODIGORENEGOCIACAO;DATALCTO;"
        "VALORTOTAL;"
        "VALORIOF;VALORSEGURO;VALORTARIFA",
        "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA;CODIGORENEGOCIACAO;DATAPGTO;"
        "VALORPARCELA;"
        "VALORIOF;VALORSEGURO;VALORTARIFA");
    baixa->SetHint("Baixa Parcela");
    baixa->SetControlaDireito(false);
    AddAction(std::move(baixa));
    PublicarAcaoResultado("nActAbrirCadastro");
    // Adds an action that calls a method of this object and publishes it under the same name. The
    // inner lambda copies the member pointer, because a reference to the parameter would dangle
    // once this helper returns.
    const auto acao = [this](const char* nome, const char* caption,
                             void (TVornDPGerarPagamentosEmprestimos::*metodo)()) {
        AddAction(nome, caption, [this, metodo](fw::TnAction&) { (this->*metodo)(); });
        PublicarAcaoResultado(nome);
    };
    // Payments read from the finance service, settled by their own process on its panel.
    auto openFinance = std::make_unique<fw::TnActAbrirProcesso>(
        "nActBaixarOpenFinance", "Baixar via Open Finance", "TVornDPEmprestimosPagamentosOpenFinance");
    openFinance->SetHint("Baixar via Open Finance");
    openFinance->SetControlaDireito(false);
    AddAction(std::move(openFinance));
    PublicarAcaoResultado("nActBaixarOpenFinance");
    acao("nActQuitarParcelas", "Quitar Parcelas", &TVornDPGerarPagamentosEmprestimos::QuitarParcelas);
    acao("nActGerarLctoContabil", "Gerar Lançamentos Contábeis",
         &TVornDPGerarPagamentosEmprestimos::GerarLancamentos);
    acao("nActExcluirPagamentos", "Excluir Pagamento Parcelas",
         &TVornDPGerarPagamentosEmprestimos::ExcluirPagamentos);
    acao("nActExcluirLctoCtbPagamento", "Excluir Lançamento Contábil - Pagamento",
         &TVornDPGerarPagamentosEmprestimos::ExcluirLctoPagamento);
    acao("nActExcluirLctoCtbProvisao", "Excluir Lançamento Contábil - Provisão",
         &TVornDPGerarPagamentosEmprestimos::ExcluirLctoProvisao);
}

void TVornDPGerarPagamentosEmprestimos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // A date that cannot be read becomes fw::Data{}, as it does in Carregar, so the check and the
    // query work on the same values. Equal dates are accepted and list a single day.
    const auto inicio = Param("pDataIncio").TentarData().value_or(fw::Data{});
    const auto fim = Param("pDataFim").TentarData().value_or(fw::Data{});
    if (inicio > fim) throw fw::EnParam("pDataFim", "A data final deve ser maior ou igual à data inicial.");
}

void TVornDPGerarPagamentosEmprestimos::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Carregar();
}

void TVornDPGerarPagamentosEmprestimos::Carregar() {
    auto& sessao = GetSessao();
    const auto selecao = [&](const char* nome) -> std::int64_t {
        const auto v = sessao.Selecao().GetParam(nome);
        return v.IsNull() ? 0 : fw::InteiroOuZero(v.AsString());
    };
    const auto empresa = selecao("CodigoEmpresa");
    const auto estab = selecao("CodigoEstab");
    // Asked before the first query; if it throws, the grid keeps the list it had, since it is
    // emptied much later.
    sessao.ExigirEmpresa(empresa);
    const auto acordo = fw::InteiroOuZero(fw::Trim(Param("pCodigoAcordo").GetAsString()));
    // Values are matched to the parameters by position. The queries below therefore name company,
    // establishment and the optional contract first and in this order, and anything more comes
    // after them.
    fw::Valores valores{fw::Variant(empresa), fw::Variant(estab)};
    std::string filtroAcordo;
    // A blank or zero contract means all contracts of the establishment.
    if (acordo > 0) {
        filtroAcordo = " and P.CODIGOACORDO = :pAcordo";
        valores.emplace_back(acordo);
    }
    // The balance after each installment: the contract's later installments, summed here by number (read in
    // the key's order, so the database sorts nothing) and then once from the last number down.
    std::map<std::int64_t, std::map<int, fw::Decimal>> parcelasPorNumero;
    {
        // The period and the combo filters are left out on purpose: a balance must count the whole
        // plan even when the list shows one month of it. Type 0 is excluded because it is the
        // contract's row, not an installment.
        const auto parcelas = fw::ExecutarSQLCursor(
            sessao.GetConexao(),
            "select P.CODIGOACORDO, P.NUMEROPARCELA, P.VALORPARCELA from PARCELAACORDOEMPRESTIMO P where "
            "P.CODIGOEMPRESA = :pEmpresa and P.CODIGOESTAB = :pEstab and P.TIPOPARCELA <> 0" +
                filtroAcordo +
                " order by P.CODIGOACORDO, P.CODIGORENEGOCIACAO, P.TIPOPARCELA, P.NUMEROPARCELA",
            valores);
        std::int64_t atual = 0;
        std::map<int, fw::Decimal>* doAcordo = nullptr;
        while (parcelas->Proximo()) {
            const auto codigo = parcelas->GetInt64(0);
            // The rows come grouped by contract, so the map is searched once per contract. The
            // pointer stays valid because a std::map does not move its elements on insertion, and
            // the null test covers the first row, whatever its code.
            if (!doAcordo || codigo != atual) {
                atual = codigo;
                doAcordo = &parcelasPorNumero[codigo];
            }
            // The number is entered even when its value is null, and then counts as zero. Two
            // installments numbered 3, from the plan and from a renegotiation, add up in the same
            // place.
            auto& soma = (*doAcordo)[static_cast<int>(parcelas->GetInt64(1))];
            if (!parcelas->IsNull(2)) soma += parcelas->GetDecimal(2);
        }
        parcelas->Fechar();
    }
    const auto saldos = SaldosAposParcela(parcelasPorNumero);
    // Each contract's text, read once: the installments' read joins nothing.
    std::map<std::int64_t, ContratoPagamentos> contratos;
    {
        const auto acordos = fw::ExecutarSQLCursor(
            sessao.GetConexao(),
            "select P.CODIGOACORDO, P.NOMEBANCO, P.NUMEROCONTRATO from ACORDOEMPRESTIMO P where "
            "P.CODIGOEMPRESA = :pEmpresa and P.CODIGOESTAB = :pEstab" +
                filtroAcordo,
            valores);
        while (acordos->Proximo()) {
            const auto texto = acordos->Valor(1).AsString() + "-" + acordos->Valor(2).AsString();
            // The second text is the one shown on rows whose renegotiation is above 0.
            contratos.emplace(acordos->GetInt64(0),
                              ContratoPagamentos{fw::Variant(texto), fw::Variant(texto + " - R")});
        }
        acordos->Fechar();
    }
    // A copy, because the payments query below still binds the short list, without dates or
    // filters.
    auto valoresLista = valores;
    valoresLista.emplace_back(Param("pDataIncio").TentarData().value_or(fw::Data{}));
    valoresLista.emplace_back(Param("pDataFim").TentarData().value_or(fw::Data{}));
    std::string filtros;
    // The column names come from this fixed list and the user's choice goes in as a bound value.
    // Choosing "1" for pSituacao adds " and P.SITUACAO = :pSituacao" and the value 1, so text and
    // value are appended in step and the positions keep matching.
    for (const auto& [alias, coluna] :
         {std::pair{"pSituacao", "P.SITUACAO"}, std::pair{"pTipoParcela", "P.TIPOPARCELA"},
          std::pair{"pLancContabil", "P.LCTOCONTABIL"}, std::pair{"pProvisao", "P.PROVISAO"}}) {
        const auto texto = fw::Trim(Param(alias).GetAsString());
        if (texto.empty() || texto == "99") continue;
        filtros += std::string(" and ") + coluna + " = :" + alias;
        valoresLista.emplace_back(fw::InteiroOuZero(texto));
    }
    // The payments of each installment, from one grouped query: joined to the installments, a planner
    // that counts the tables as nearly empty (just filled, not yet analysed) runs the grouping again for
    // every installment.
    std::map<ChavePagamentosLista, std::array<fw::Variant, 5>> pagamentos;
    const auto somas = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select P.CODIGOACORDO, P.CODIGORENEGOCIACAO, P.TIPOPARCELA, P.NUMEROPARCELA, sum(P.VALORPAGO), "
        "sum(P.VALORJUROS), sum(P.VALORMULTA), sum(P.VALORDESCONTO), max(P.DATAPGTO) from "
        "PAGAMENTOPARCELAEMPRESTIMO P where P.CODIGOEMPRESA = :pEmpresa and P.CODIGOESTAB = :pEstab" +
            filtroAcordo + " group by P.CODIGOACORDO, P.CODIGORENEGOCIACAO, P.TIPOPARCELA, P.NUMEROPARCELA",
        valores);
    // The first four columns are the key, the other five the sums and the latest payment date.
    // Their order is relied on when the grid is filled. Payments are counted whatever their date,
    // since the period applies to the due date.
    for (const auto& g : somas->Linhas())
        pagamentos[{g[0].AsInt64(), g[1].AsInt64(), g[2].AsInt(), g[3].AsInt()}] = {g[4], g[5], g[6], g[7],
                                                                                    g[8]};
    // Read as a stream in the key's order (contract, renegotiation, type, number), which the database gives
    // without sorting; each contract's rows are put in the list's order (type, number, renegotiation) here
    // before they go into the grid, in blocks of rows reused from one bulk append to the next.
    const auto cursor = fw::ExecutarSQLCursor(
        sessao.GetConexao(),
        "select P.CODIGOEMPRESA, P.CODIGOESTAB, P.CODIGOACORDO, P.CODIGORENEGOCIACAO, P.TIPOPARCELA, "
        "P.NUMEROPARCELA, P.VENCIMENTO, P.VALORTARIFA, P.VALORSEGURO, P.VALORIOF, P.VALORAMORTIZACAO, "
        "P.VALORJUROS, P.VALORPARCELA, P.VALOREMPRESTIMO, P.SITUACAO, P.LCTOCONTABIL, P.PROVISAO, "
        "P.DATAPROVCURTO from PARCELAACORDOEMPRESTIMO P "
        "where P.CODIGOEMPRESA = :pEmpresa and P.CODIGOESTAB = :pEstab" +
            filtroAcordo + " and P.VENCIMENTO between :pDataIncio and :pDataFim" + filtros +
            " order by P.CODIGOACORDO, P.CODIGORENEGOCIACAO, P.TIPOPARCELA, P.NUMEROPARCELA",
        valoresLista);
    auto& grade = Grade();
    // Emptied after the queries have been issued, so an error in one of them leaves the previous
    // list on the screen.
    grade.EmptyDataSet();
    const auto pos = PosicoesGradePagamentos(grade);
    // A threshold and not a limit: blocks are cut where the contract changes. With 4000 rows held,
    // a contract of 360 more is still read whole, and 4360 rows are then appended.
    constexpr std::size_t kLoteGradePagamentos = 4096;
    // The query's columns, then the installment's payments.
    const std::size_t colunas = cursor->QtdColunas();
    // The 18 columns of the query take places 0 to 17 and the five payment values 18 to 22, so the
    // payment date is at colunas + 4.
    const std::size_t largura = colunas + 5;
    struct LinhaLida {
        std::vector<fw::Variant> valores;
        // Points into the map of contracts, which is not changed while the rows are read. It is
        // set for each row kept, as rows without a contract are skipped.
        const ContratoPagamentos* contrato = nullptr;
        // Null when the contract has no balances; SaldoAposParcela accepts that.
        const SaldosAcordoPagamentos* saldos = nullptr;
    };
    // Grows to the largest block and is then reused; `lidas` tells how many of its rows are in
    // use.
    std::vector<LinhaLida> linhas;
    // Indices into `linhas` in the order of the list, so that sorting moves numbers and not whole
    // rows.
    std::vector<std::size_t> ordem;
    // Writes the rows named in `ordem` to the grid in one append. Values are moved out of the
    // buffer, so a row can be written once; the caller then resets the counters before the buffer
    // is filled again.
    const auto acrescentar = [&] {
        grade.AcrescentarLinhas(ordem.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
            auto& linha = linhas[ordem[i]];
            auto& l = linha.valores;
            const int tipo = l[4].AsInt();
            const auto positivo = [](const fw::Variant& x) {
                return !x.IsNull() && x.AsDecimal() > fw::Decimal{};
            };
            const auto definir = [&](ColunaGradePagamentos coluna, fw::Variant valor) {
                v[pos[coluna]] = std::move(valor);
            };
            definir(kGradeGravar, fw::Variant(0));
            definir(kGradeContrato,
                    l[3].AsInt64() > 0 ? linha.contrato->textoRenegociacao : linha.contrato->texto);
            definir(kGradeSaldoEmprestimo, fw::Variant(SaldoAposParcela(linha.saldos, tipo, l[5].AsInt())));
            // The proposed payment date is that of the latest payment or, when there is none, the
            // due date. This and the next line copy their values, and must stay above the moves
            // that empty the same cells.
            definir(kGradeDataLancamento, l[colunas + 4].IsNull() ? l[6] : l[colunas + 4]);
            // The contract's row proposes the loan amount, an installment its own value.
            definir(kGradeValorTotal, tipo == 0 ? l[13] : l[12]);
            // Tested in statements of their own: as an argument beside std::move of the same cell,
            // the test could run after the value was gone, since the order of arguments is not
            // fixed.
            const bool comSeguro = positivo(l[8]);
            const bool comIOF = positivo(l[9]);
            // The fee is shown on the contract's row alone, while insurance and IOF are shown
            // wherever they are above zero.
            definir(kGradeTarifa, ValorSePagamentos(std::move(l[7]), tipo == 0));
            definir(kGradeSeguro, ValorSePagamentos(std::move(l[8]), comSeguro));
            definir(kGradeIOF, ValorSePagamentos(std::move(l[9]), comIOF));
            // Each number is the column's place in the query's select list, so a change there must
            // be carried over here. Places 7 to 9 are absent because they were moved just above.
            for (const auto& [coluna, indice] :
                 {std::pair{kGradeEmpresa, 0}, std::pair{kGradeEstab, 1}, std::pair{kGradeAcordo, 2},
                  std::pair{kGradeRenegociacao, 3}, std::pair{kGradeTipo, 4}, std::pair{kGradeNumero, 5},
                  std::pair{kGradeVencimento, 6}, std::pair{kGradeAmortizacao, 10},
                  std::pair{kGradeJuros, 11}, std::pair{kGradeParcela, 12},
                  std::pair{kGradeSaldoAmortizacao, 13}, std::pair{kGradeSituacao, 14},
                  std::pair{kGradeLctoContabil, 15}, std::pair{kGradeProvisao, 16},
                  std::pair{kGradeDataProvisao, 17}})
                definir(coluna, std::move(l[static_cast<std::size_t>(indice)]));
            // Here the numbers follow the order in which the payment sums were stored, counted
            // from the end of the query's columns.
            for (const auto& [coluna, indice] :
                 {std::pair{kGradeValorPago, 0}, std::pair{kGradeJurosPagos, 1}, std::pair{kGradeMulta, 2},
                  std::pair{kGradeDesconto, 3}, std::pair{kGradeDataPagamento, 4}})
                definir(coluna, std::move(l[colunas + static_cast<std::size_t>(indice)]));
        });
        // The indices are dropped but the rows of the buffer remain, with their memory, for the
        // next block.
        ordem.clear();
    };
    // The rows of the contract being read, from `inicio` on, in the list's order.
    std::size_t lidas = 0;
    // Rows before this one are already in `ordem`; those from here to `lidas` belong to the
    // contract being read.
    std::size_t inicio = 0;
    const auto ordenarAcordo = [&] {
        for (std::size_t i = inicio; i < lidas; ++i)
            ordem.push_back(i);
        // Sorts just the part added for this contract. If its rows are 6 to 9 of the buffer, four
        // indices are pushed and the last four are sorted, leaving earlier contracts in place.
        std::sort(ordem.end() - static_cast<std::ptrdiff_t>(lidas - inicio), ordem.end(),
                  [&](std::size_t a, std::size_t b) {
                      const auto& x = linhas[a].valores;
                      const auto& y = linhas[b].valores;
                      // With installments 1 and 2 of one type in the plan (0) and in renegotiation
                      // 7, the rows arrive as 1, 2, 1, 2 and leave as 1 of 0, 1 of 7, 2 of 0, 2 of
                      // 7.
                      return std::tuple(x[4].AsInt(), x[5].AsInt(), x[3].AsInt64()) <
                             std::tuple(y[4].AsInt(), y[5].AsInt(), y[3].AsInt64());
                  });
        inicio = lidas;
    };
    std::int64_t acordoAtual = 0;
    while (cursor->Proximo()) {
        const auto codigo = cursor->GetInt64(2);
        const auto contrato = contratos.find(codigo);
        // A row whose contract was not among those read is left out of the list, as an inner join
        // would do.
        if (contrato == contratos.end()) continue;
        // The first test is false while no row is waiting, so the starting value of acordoAtual
        // cannot trigger a sort of nothing.
        if (lidas > inicio && codigo != acordoAtual) {
            ordenarAcordo();
            if (lidas >= kLoteGradePagamentos) {
                acrescentar();
                // Both go back to 0 together; otherwise rows already written, now emptied by the
                // moves, would be taken for the next contract's.
                lidas = inicio = 0;
            }
        }
        acordoAtual = codigo;
        // Growing the vector may move its rows, which does no harm because `ordem` holds indices
        // and the reference to the row is taken afterwards.
        if (lidas == linhas.size()) linhas.push_back({std::vector<fw::Variant>(largura), nullptr, nullptr});
        auto& linha = linhas[lidas++];
        auto& l = linha.valores;
        for (std::size_t c = 0; c < colunas; ++c)
            l[c] = cursor->Valor(c);
        const auto pago = pagamentos.find({codigo, l[3].AsInt64(), l[4].AsInt(), l[5].AsInt()});
        // Nulls are written when there is no payment, because a reused row may still hold values
        // from the block before.
        for (std::size_t c = 0; c < 5; ++c)
            l[colunas + c] = pago == pagamentos.end() ? fw::Variant() : pago->second[c];
        linha.contrato = &contrato->second;
        const auto s = saldos.find(codigo);
        linha.saldos = s == saldos.end() ? nullptr : &s->second;
    }
    cursor->Fechar();
    // The loop sorts a contract when the next one begins, so the last one is still waiting here.
    if (lidas > inicio) ordenarAcordo();
    // When nothing was found the grid simply stays empty.
    if (!ordem.empty()) acrescentar();
    grade.First();
}

// Collects the marked rows in grid order, with the data the services need. When `linhas` is given
// it receives the record number of each one, so both lists share their indices. The walk leaves
// the grid's cursor at the end, and callers have to place it again.
std::vector<ParcelaSelecionada> TVornDPGerarPagamentosEmprestimos::Selecionadas(std::vector<int>* linhas) {
    auto& grade = Grade();
    // A mark or date still being typed is posted first, so that it counts in the selection.
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    std::vector<ParcelaSelecionada> selecao;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("GRAVAR").AsInteger() != 1) continue;
        if (linhas) linhas->push_back(grade.RecNo());
        const auto& data = grade.FieldByName("DATAPROVCURTO");
        // A blank provision date goes to the services as fw::Data{}.
        selecao.push_back({.empresa = grade.FieldByName("CODIGOEMPRESA").AsInt64(),
                           .estab = grade.FieldByName("CODIGOESTAB").AsInt64(),
                           .acordo = grade.FieldByName("CODIGOACORDO").AsInt64(),
                           .renegociacao = grade.FieldByName("CODIGORENEGOCIACAO").AsInt64(),
                           .tipoParcela = grade.FieldByName("TIPOPARCELA").AsInteger(),
                           .numeroParcela = grade.FieldByName("NUMEROPARCELA").AsInteger(),
                           .dataProvisao = data.IsNull() ? fw::Data{} : data.Value().AsData()});
    }
    return selecao;
}

// Runs one piece of work on the marked rows and reloads the list. An exception skips the reload,
// so the marks and typed dates remain for another try; after success the reloaded rows come back
// unmarked.
void TVornDPGerarPagamentosEmprestimos::Acao(
    const std::function<void(const std::vector<ParcelaSelecionada>&)>& trabalho) {
    auto& grade = Grade();
    // Noted before Selecionadas moves the cursor.
    const auto posicao = grade.RecNo();
    std::vector<int> linhas;
    const auto selecao = Selecionadas(&linhas);
    try {
        trabalho(selecao);
    } catch (const EnParcelaRecusada& e) {
        // The refusal stands on the row it names, not where reading the marks left the cursor.
        grade.First();
        // Record numbers count from 1, hence the minus one. With marks on rows 2, 5 and 9, a
        // refusal at index 1 names row 5, reached by moving 4 from the first. An index outside the
        // selection leaves the cursor on the first row.
        if (e.Indice() < linhas.size()) grade.MoveBy(linhas[e.Indice()] - 1);
        throw;
    }
    Carregar();
    // The position is kept by number, not by installment: a settled row may have left a list
    // filtered by open ones. If the list is now shorter than that, the cursor stays on the first
    // row, where Carregar put it.
    if (posicao > 0 && posicao <= grade.RecordCount()) {
        grade.First();
        grade.MoveBy(posicao - 1);
    }
}

// The selection is passed on even when empty, so what to do with no marked row is the service's
// decision, as in the other actions.
void TVornDPGerarPagamentosEmprestimos::QuitarParcelas() {
    Acao([this](const auto& selecao) {
        ServicoPagamentosEmprestimo(GetSessao(), ControleMensagem()).Quitar(selecao);
    });
}

void TVornDPGerarPagamentosEmprestimos::GerarLancamentos() {
    Acao([this](const auto& selecao) {
        // The number of this message node goes to the service and to the closing message, which
        // groups them under one heading.
        const int no = MsgTree(fw::TipoMensagem::Informacao2, "Gerando Lançamentos: ");
        const auto resumo =
            ServicoLancamentosEmprestimo(GetSessao(), ControleMensagem(), no).Executar(selecao);
        // Success is announced when at least one installment was posted and none failed; a run
        // with nothing posted or with a failure ends without this line.
        if (resumo.lancadas > 0 && resumo.falhas == 0)
            MsgTree(fw::TipoMensagem::Sucesso, "Operação Concluída!", no);
    });
}

void TVornDPGerarPagamentosEmprestimos::ExcluirPagamentos() {
    Acao([this](const auto& selecao) {
        ServicoPagamentosEmprestimo(GetSessao(), ControleMensagem()).Estornar(selecao);
    });
}

// Differs from ExcluirLctoProvisao in the kind passed alone; the same marked rows can go through
// both, one kind of entry at a time.
void TVornDPGerarPagamentosEmprestimos::ExcluirLctoPagamento() {
    Acao([this](const auto& selecao) {
        ServicoExclusaoLctoEmprestimo(GetSessao(), ControleMensagem())
            .Excluir(ServicoExclusaoLctoEmprestimo::Tipo::Pagamento, selecao);
    });
}

void TVornDPGerarPagamentosEmprestimos::ExcluirLctoProvisao() {
    Acao([this](const auto& selecao) {
        ServicoExclusaoLctoEmprestimo(GetSessao(), ControleMensagem())
            .Excluir(ServicoExclusaoLctoEmprestimo::Tipo::Provisao, selecao);
    });
}

// Has to stay below the declaration and the class name it uses, since static objects of a file are
// initialised from top to bottom.
static const fw::RegistrarClasse<TVornDPGerarPagamentosEmprestimos> regDPGerarPagamentosEmprestimos{
    kClasseDPGerarPagamentosEmprestimos, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarPagamentosEmprestimos, kClasseDPGerarPagamentosEmprestimos)};

} // namespace vorn
