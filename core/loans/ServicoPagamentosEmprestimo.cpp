/*
 * Keeps an installment's payment rows and its situation in step: it pays installments off, records
 * a payment, reverses payments, and offers checks and updates to callers that write or delete the
 * payment row themselves. The paths that pay or reverse lock the contract, then the installment,
 * read it again under the lock, decide and only then write. Ler supplies the snapshot behind those
 * decisions. An installment's provision is expected before its payment unless a direct payoff
 * waives it, and a payment with journal entries is not undone until they are gone.
 */
#include "core/loans/ServicoPagamentosEmprestimo.h"

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ParcelaEmprestimo.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <tuple>

namespace vorn {

// Snapshot of an installment and its contract. When existe is false the other fields hold defaults
// and mean nothing, so callers test it first. contrato is the loan amount of the row, parcela the
// installment amount, and base whichever of the two a payoff starts from.
struct ServicoPagamentosEmprestimo::Situacao {
    bool existe = false;
    int situacao = 0;
    bool provisao = false;
    fw::Data vencimento;
    fw::Decimal base, iof, seguro, tarifa, parcela, contrato;
    std::string nomeContrato;
};

namespace {

// Null amounts count as zero, so the payoff sum in Quitar works when a charge is absent.
fw::Decimal DecimalPagamento(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal{} : v.AsDecimal();
}

std::string TextoContratoPagamento(const std::string& contrato) {
    return "Contrato: " + contrato;
}

std::string TextoParcelaPagamento(int numero) {
    return "Parcela: " + std::to_string(numero);
}

} // namespace

// Checks company access on every call, so the methods that start with it need no check of their
// own. It takes no lock: a result read before TravarLinhas may be stale by the time something is
// written, which is why the paying methods read after locking.
ServicoPagamentosEmprestimo::Situacao ServicoPagamentosEmprestimo::Ler(const ParcelaSelecionada& p) {
    sessao_.ExigirEmpresa(p.empresa);
    const auto rs = fw::ExecutarSQL(
        sessao_.GetConexao(),
        std::string(
            "select P.SITUACAO, P.PROVISAO, P.VENCIMENTO, P.VALOREMPRESTIMO, P.VALORPARCELA, P.VALORIOF, "
            "P.VALORSEGURO, P.VALORTARIFA, A.NOMEBANCO, A.NUMEROCONTRATO from PARCELAACORDOEMPRESTIMO P "
            "join ACORDOEMPRESTIMO A on A.CODIGOEMPRESA = P.CODIGOEMPRESA and A.CODIGOESTAB = "
            "P.CODIGOESTAB and A.CODIGOACORDO = P.CODIGOACORDO where ") +
            ParcelaSelecionada::CondicaoChave("P"),
        p.ValoresChave());
    // A missing row is not an error here; each caller decides whether to refuse, skip or raise.
    if (rs->IsEmpty()) return {};
    const auto& l = rs->Linhas().front();
    // The indexes follow the select list, not the order of the fields: VALOREMPRESTIMO is 3 and
    // VALORPARCELA is 4.
    Situacao s{.existe = true,
               .situacao = l[0].IsNull() ? 0 : l[0].AsInt(),
               .provisao = !l[1].IsNull() && l[1].AsInt() == 1,
               .vencimento = l[2].IsNull() ? fw::Data{} : l[2].AsData(),
               .iof = DecimalPagamento(l[5]),
               .seguro = DecimalPagamento(l[6]),
               .tarifa = DecimalPagamento(l[7]),
               .parcela = DecimalPagamento(l[4]),
               .contrato = DecimalPagamento(l[3]),
               .nomeContrato = l[8].AsString() + "-" + l[9].AsString()};
    // A contract row is paid by its loan amount, another row by its installment amount.
    s.base = p.tipoParcela == 0 ? s.contrato : s.parcela;
    return s;
}

// Looks at payment entries only. Provision entries have PROVISAO '1' in the same table and do not
// stand in the way of undoing a payment.
bool ServicoPagamentosEmprestimo::TemLancamentoPagamento(const ParcelaSelecionada& p) {
    return !fw::ExecutarSQL(sessao_.GetConexao(),
                            "select 1 from PAGTOPARCELAEMPRESTIMOCTB where " +
                                ParcelaSelecionada::CondicaoChave() + " and PROVISAO = '0'",
                            p.ValoresChave())
                ->IsEmpty();
}

// The contract before its installments, in key order, as a plan or renegotiation save takes it: a save that
// reads the plan waits for a payment under way and then sees it, and neither holds what the other waits for.
// A key-share lock, so payments of one contract do not wait for each other.
void ServicoPagamentosEmprestimo::TravarAcordos(const std::vector<ParcelaSelecionada>& parcelas) {
    // The set both sorts and removes repeats: installments of agreements 7, 3 and 7 in one company
    // and branch lock 3 and then 7, once each.
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> acordos;
    for (const auto& p : parcelas)
        acordos.emplace(p.empresa, p.estab, p.acordo);
    for (const auto& [empresa, estab, acordo] : acordos)
        fw::TravarLinhasNomeadas(
            sessao_.GetConexao(), "ACORDOEMPRESTIMO",
            "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo",
            {fw::Variant(empresa), fw::Variant(estab), fw::Variant(acordo)});
}

// Raises on the first rule broken and writes nothing. baixaDireta waives the provision alone; a
// missing or already paid installment is refused either way. The answer holds only while the row
// is locked, so ConfirmarPagamento and RegistrarPagamento lock before calling it.
void ServicoPagamentosEmprestimo::ValidarPagamento(const ParcelaSelecionada& p, bool baixaDireta) {
    const auto s = Ler(p);
    if (!s.existe)
        throw fw::EnField("NUMEROPARCELA", fmt::format(fmt::runtime(msgEmprestimo::ParcelaNaoEncontradaLcto),
                                                       p.numeroParcela));
    // A paid installment is let through here so that it gets the already-paid message below
    // instead of being asked for a provision.
    if (!baixaDireta && p.tipoParcela != 0 && !s.provisao &&
        s.situacao != static_cast<int>(SituacaoParcela::Quitado))
        throw fw::EnField("NUMEROPARCELA", msgEmprestimo::ParcelaSemProvisao);
    if (s.situacao == static_cast<int>(SituacaoParcela::Quitado))
        throw fw::EnField("NUMEROPARCELA", msgEmprestimo::ParcelaJaQuitada);
}

// Changes the situation alone and checks nothing; the caller must hold the row's lock and have
// validated the payment. PROVISAO and LCTOCONTABIL stay as they are.
void ServicoPagamentosEmprestimo::MarcarPaga(const ParcelaSelecionada& p) {
    fw::ExecutarSQLDireto(sessao_.GetConexao(),
                          "update PARCELAACORDOEMPRESTIMO set SITUACAO = 2 where " +
                              ParcelaSelecionada::CondicaoChave(),
                          p.ValoresChave());
}

// For a caller that writes the payment row itself: it locks, validates and marks, but inserts
// nothing and opens no transaction. It has to run inside the caller's transaction, since the locks
// last only as long as that does.
void ServicoPagamentosEmprestimo::ConfirmarPagamento(const ParcelaSelecionada& p, bool baixaDireta) {
    TravarAcordos({p});
    fw::TravarLinhas(sessao_.GetConexao(), "PARCELAACORDOEMPRESTIMO", ParcelaSelecionada::CondicaoChave(),
                     p.ValoresChave());
    // Validated after the lock, so a second payment that waited here sees the first one's mark and
    // is refused.
    ValidarPagamento(p, baixaDireta);
    MarcarPaga(p);
}

// To be called after the payment row is deleted and in the same transaction, since it judges by
// the rows that remain: with one of two payments deleted the installment becomes partly paid, with
// the last one deleted it is open again.
void ServicoPagamentosEmprestimo::AtualizarAposExclusao(const ParcelaSelecionada& p) {
    auto& con = sessao_.GetConexao();
    TravarAcordos({p});
    const bool restam = !fw::ExecutarSQL(con,
                                         "select 1 from PAGAMENTOPARCELAEMPRESTIMO where " +
                                             ParcelaSelecionada::CondicaoChave(),
                                         p.ValoresChave())
                             ->IsEmpty();
    // The situation goes to the front because :pSituacao comes before the key's placeholders in
    // the update.
    auto valores = p.ValoresChave();
    valores.insert(valores.begin(), fw::Variant(static_cast<int>(restam ? SituacaoParcela::Parcial
                                                                        : SituacaoParcela::Aberto)));
    fw::ExecutarSQLDireto(con,
                          "update PARCELAACORDOEMPRESTIMO set SITUACAO = :pSituacao where " +
                              ParcelaSelecionada::CondicaoChave(),
                          valores);
}

// The check to make before a payment row is deleted. Company access is tested here because
// TemLancamentoPagamento does not do it.
void ServicoPagamentosEmprestimo::ValidarExclusaoPagamento(const ParcelaSelecionada& p) {
    sessao_.ExigirEmpresa(p.empresa);
    if (TemLancamentoPagamento(p))
        throw fw::EnField("NUMEROPARCELA", msgEmprestimo::PagamentoComLancamentosRegistro);
}

// Checks the selection, asks the user, and only then opens the transaction, so no lock is held
// while the dialog waits. What was read before the question is read again under the lock. Answers
// how many installments were paid; 0 also when the user declines.
int ServicoPagamentosEmprestimo::Quitar(const std::vector<ParcelaSelecionada>& selecao) {
    if (selecao.empty()) throw fw::ENError(msgEmprestimo::NenhumaParcelaSelecionada);
    // An open installment without provision is paid off only when it is the contract row, alone.
    // The refusal names the first installment that needs its provision, on the provision date it asks for.
    std::optional<std::size_t> primeiraSemProvisao;
    int semProvisao = 0;
    bool parcelaSemProvisao = false;
    for (std::size_t i = 0; i < selecao.size(); ++i) {
        const auto& p = selecao[i];
        const auto s = Ler(p);
        // A missing row is passed over here and raises later, inside the transaction.
        if (!s.existe || s.provisao || s.situacao != static_cast<int>(SituacaoParcela::Aberto)) continue;
        ++semProvisao;
        // Keeps the first open row without provision, then moves once to the first that is not a
        // contract row. For a contract row followed by installments 1 and 2, the position goes
        // from 0 to 1 and stays there. It must run before the flag below is updated, because it
        // relies on the flag's earlier value.
        if (!primeiraSemProvisao || (!parcelaSemProvisao && p.tipoParcela != 0)) primeiraSemProvisao = i;
        parcelaSemProvisao = parcelaSemProvisao || p.tipoParcela != 0;
    }
    // One contract row without provision passes. Two of them are refused on the first, and a
    // single ordinary installment is enough for a refusal.
    if (semProvisao > 1 || parcelaSemProvisao)
        throw EnParcelaRecusada(*primeiraSemProvisao, "DATAPROVCURTO",
                                fmt::format("Parcela {}: {}", selecao[*primeiraSemProvisao].numeroParcela,
                                            msgEmprestimo::ParcelaSemProvisao));
    // 0 is the first button, "Sim"; another answer leaves before anything is locked or written.
    if (fw::nMessageDlg(msgEmprestimo::PerguntaBaixaSimples, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "EmprestimoBaixaSimples") != 0)
        return 0;
    auto& con = sessao_.GetConexao();
    int pagas = 0;
    fw::Transacao transacao(con);
    TravarAcordos(selecao);
    for (const auto& p : selecao) {
        // Held until the end, so two payoffs of one installment never both pass.
        fw::TravarLinhas(con, "PARCELAACORDOEMPRESTIMO", ParcelaSelecionada::CondicaoChave(),
                         p.ValoresChave());
        const auto s = Ler(p);
        // Raised before Confirmar, so the payoffs already made in this loop are not committed
        // either.
        if (!s.existe)
            throw fw::ENError(
                fmt::format(fmt::runtime(msgEmprestimo::ParcelaNaoEncontradaLcto), p.numeroParcela));
        // Paid before the selection was made or while the dialog was open: it gets a warning and
        // the rest of the selection goes on.
        if (s.situacao == static_cast<int>(SituacaoParcela::Quitado)) {
            mensagens_.MsgTree(fw::TipoMensagem::Aviso,
                               fmt::format(fmt::runtime(msgEmprestimo::ParcelaQuitadaNaoPaga),
                                           TextoContratoPagamento(s.nomeContrato),
                                           TextoParcelaPagamento(p.numeroParcela)));
            continue;
        }
        // SEQ is numbered within the installment, as the key condition limits the search. The row
        // lock keeps two payments from drawing the same number.
        const auto seq = sessao_.SQL().PegarProximoCodigo(
            "PAGAMENTOPARCELAEMPRESTIMO", "SEQ", ParcelaSelecionada::CondicaoChave(), 0, 1, p.ValoresChave());
        auto valores = p.ValoresChave();
        // Values follow the order in which the placeholders first appear. :pData is used twice but
        // supplied once, so entry and payment date are both the due date. The contract amount is
        // null except on a contract row. The amount paid is base plus charges: 1000 + 5 + 10 + 2
        // gives 1017, with interest, fine and discount fixed at 0.
        for (const auto& v :
             {fw::Variant(seq), fw::Variant(p.renegociacao > 0 ? "1" : "0"), fw::Variant(s.vencimento),
              p.tipoParcela == 0 ? fw::Variant(s.contrato) : fw::Variant(), fw::Variant(s.parcela),
              fw::Variant(s.iof), fw::Variant(s.seguro), fw::Variant(s.tarifa),
              fw::Variant(s.base + s.iof + s.seguro + s.tarifa), fw::Variant(msgEmprestimo::BaixaDireta),
              fw::Variant(sessao_.GetUsuario().codigo), fw::Variant(fw::DataHora::Agora())})
            valores.push_back(v);
        fw::ExecutarSQLDireto(
            con,
            "insert into PAGAMENTOPARCELAEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
            "CODIGORENEGOCIACAO, "
            "TIPOPARCELA, NUMEROPARCELA, SEQ, RENEGOCIACAO, DATALCTO, DATAPGTO, VALORCONTRATO, VALORPARCELA, "
            "VALORIOF, VALORSEGURO, VALORTARIFA, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO, "
            "OBSERVACAO, "
            "CODIGOUSUARIO, DATAHORALCTO) values (:pEmpresa, :pEstab, :pAcordo, :pRenegociacao, :pTipo, "
            ":pNumero, "
            ":pSeq, :pRenegociada, :pData, :pData, :pContrato, :pParcela, :pIOF, :pSeguro, :pTarifa, :pPago, "
            "0, 0, "
            "0, :pObservacao, :pUsuario, :pAgora)",
            valores);
        MarcarPaga(p);
        ++pagas;
    }
    transacao.Confirmar();
    if (pagas > 0) mensagens_.MsgTree(fw::TipoMensagem::Sucesso, msgEmprestimo::OperacaoConcluida);
    return pagas;
}

// Records one payment with the caller's amounts, in its own transaction. An installment other than
// the contract row must have its provision, as the direct-payoff waiver is not given here.
void ServicoPagamentosEmprestimo::RegistrarPagamento(const ParcelaSelecionada& p,
                                                     const PagamentoParcela& pagamento) {
    auto& con = sessao_.GetConexao();
    fw::Transacao transacao(con);
    TravarAcordos({p});
    fw::TravarLinhas(con, "PARCELAACORDOEMPRESTIMO", ParcelaSelecionada::CondicaoChave(), p.ValoresChave());
    ValidarPagamento(p, false);
    // Read under the lock: the due date and the charges come from the plan, while the amounts and
    // the payment date come from pagamento. valorPago is stored as given, not recomputed from the
    // parts.
    const auto s = Ler(p);
    const auto seq = sessao_.SQL().PegarProximoCodigo(
        "PAGAMENTOPARCELAEMPRESTIMO", "SEQ", ParcelaSelecionada::CondicaoChave(), 0, 1, p.ValoresChave());
    auto valores = p.ValoresChave();
    for (const auto& v :
         {fw::Variant(seq), fw::Variant(p.renegociacao > 0 ? "1" : "0"), fw::Variant(s.vencimento),
          fw::Variant(pagamento.dataPagamento), fw::Variant(pagamento.valorParcela), fw::Variant(s.iof),
          fw::Variant(s.seguro), fw::Variant(s.tarifa), fw::Variant(pagamento.valorPago),
          fw::Variant(pagamento.valorJuros), fw::Variant(pagamento.valorMulta),
          fw::Variant(pagamento.valorDesconto), fw::Variant(pagamento.jurosParcela),
          fw::Variant(pagamento.observacao), fw::Variant(sessao_.GetUsuario().codigo),
          fw::Variant(fw::DataHora::Agora())})
        valores.push_back(v);
    // Unlike the payoff's insert, the entry date and the payment date have separate placeholders
    // here: the first is the due date, the second the date given. The value list above must keep
    // this order.
    fw::ExecutarSQLDireto(
        con,
        "insert into PAGAMENTOPARCELAEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
        "CODIGORENEGOCIACAO, "
        "TIPOPARCELA, NUMEROPARCELA, SEQ, RENEGOCIACAO, DATALCTO, DATAPGTO, VALORPARCELA, VALORIOF, "
        "VALORSEGURO, VALORTARIFA, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO, JUROSPARCELA, "
        "OBSERVACAO, CODIGOUSUARIO, DATAHORALCTO) values (:pEmpresa, :pEstab, :pAcordo, :pRenegociacao, "
        ":pTipo, :pNumero, :pSeq, :pRenegociada, :pData, :pDataPgto, :pParcela, :pIOF, :pSeguro, :pTarifa, "
        ":pPago, :pJuros, :pMulta, :pDesconto, :pJurosParcela, :pObservacao, :pUsuario, :pAgora)",
        valores);
    MarcarPaga(p);
    transacao.Confirmar();
}

// Reverses whole installments. A missing, open or posted one is passed over, the last two with a
// warning, and the others are still reversed. Answers how many were.
int ServicoPagamentosEmprestimo::Estornar(const std::vector<ParcelaSelecionada>& selecao) {
    if (selecao.empty()) throw fw::ENError(msgEmprestimo::NenhumaParcelaSelecionada);
    auto& con = sessao_.GetConexao();
    int estornadas = 0;
    fw::Transacao transacao(con);
    TravarAcordos(selecao);
    for (const auto& p : selecao) {
        fw::TravarLinhas(con, "PARCELAACORDOEMPRESTIMO", ParcelaSelecionada::CondicaoChave(),
                         p.ValoresChave());
        const auto s = Ler(p);
        if (!s.existe) continue;
        const auto textos =
            std::pair{TextoContratoPagamento(s.nomeContrato), TextoParcelaPagamento(p.numeroParcela)};
        if (s.situacao == static_cast<int>(SituacaoParcela::Aberto)) {
            mensagens_.MsgTree(fw::TipoMensagem::Aviso,
                               fmt::format(fmt::runtime(msgEmprestimo::ParcelaAbertaSemPagamentos),
                                           textos.first, textos.second));
            continue;
        }
        // Deleting the payment under its journal entries would leave them without the payment they
        // book, so the entries have to be deleted first.
        if (TemLancamentoPagamento(p)) {
            mensagens_.MsgTree(fw::TipoMensagem::Aviso,
                               fmt::format(fmt::runtime(msgEmprestimo::PagamentoComLancamentos), textos.first,
                                           textos.second));
            continue;
        }
        // Removes every payment of the installment, whatever its SEQ, which is why the situation
        // can go straight back to open.
        fw::ExecutarSQLDireto(
            con, "delete from PAGAMENTOPARCELAEMPRESTIMO where " + ParcelaSelecionada::CondicaoChave(),
            p.ValoresChave());
        // Clearing LCTOCONTABIL lets a new payment be posted later instead of being skipped as
        // already posted. PROVISAO is kept, so the installment can be paid again without a new
        // provision.
        fw::ExecutarSQLDireto(con,
                              "update PARCELAACORDOEMPRESTIMO set SITUACAO = 0, LCTOCONTABIL = 0 where " +
                                  ParcelaSelecionada::CondicaoChave(),
                              p.ValoresChave());
        ++estornadas;
    }
    transacao.Confirmar();
    // No success message when everything was skipped; the warnings already tell why.
    if (estornadas > 0) mensagens_.MsgTree(fw::TipoMensagem::Sucesso, msgEmprestimo::OperacaoConcluida);
    return estornadas;
}

} // namespace vorn
