/*
 * Deletes the journal entries of loan installments, either those of the provision or those of the
 * payment, and sets the installments back to the matching state. Preparar checks one installment,
 * gathers the keys of its entries, removes the links to them and clears its mark;
 * ExcluirLancamentos then deletes the gathered entries. Excluir does this for a selection and
 * reports refusals as warnings, while ExcluirDaParcela raises them. Each opens the transaction
 * before Preparar runs and commits after the entries are gone.
 */
#include "core/loans/ServicoExclusaoLctoEmprestimo.h"

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ParcelaEmprestimo.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

// The result has three cases: nullopt when the installment was prepared, an empty string when its
// row does not exist, and otherwise the reason for refusing.
std::optional<std::string> ServicoExclusaoLctoEmprestimo::Preparar(Tipo tipo, const ParcelaSelecionada& p,
                                                                   TConjuntoChavesLctoCtb& chaves) {
    auto& con = sessao_.GetConexao();
    const bool provisao = tipo == Tipo::Provisao;
    sessao_.ExigirEmpresa(p.empresa);
    // Locked before SITUACAO is read, so that a payment made meanwhile cannot invalidate the tests
    // below. This needs the caller's transaction to be open.
    fw::TravarLinhas(con, "PARCELAACORDOEMPRESTIMO", ParcelaSelecionada::CondicaoChave(), p.ValoresChave());
    const auto rs = fw::ExecutarSQL(
        con,
        std::string("select P.SITUACAO, A.NOMEBANCO, A.NUMEROCONTRATO from PARCELAACORDOEMPRESTIMO P join "
                    "ACORDOEMPRESTIMO A on A.CODIGOEMPRESA = P.CODIGOEMPRESA and A.CODIGOESTAB = "
                    "P.CODIGOESTAB and A.CODIGOACORDO = P.CODIGOACORDO where ") +
            ParcelaSelecionada::CondicaoChave("P"),
        p.ValoresChave());
    if (rs->IsEmpty()) return std::string();
    // A null SITUACAO counts as open.
    const int situacao = rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt();
    const auto contrato = "Contrato: " + rs->Valor(0, 1).AsString() + "-" + rs->Valor(0, 2).AsString();
    const auto parcela = "Parcela: " + std::to_string(p.numeroParcela);
    const bool aberta = situacao == static_cast<int>(SituacaoParcela::Aberto);
    if (!provisao && aberta)
        return fmt::format(fmt::runtime(msgEmprestimo::ParcelaAbertaSemLancamentos), contrato, parcela);
    // With a partial payment (1) the provision can no longer be deleted, but the payment's entries
    // can.
    if (provisao && !aberta)
        return fmt::format(fmt::runtime(msgEmprestimo::ParcelaComPagamentosProvisao), contrato, parcela);
    auto valores = p.ValoresChave();
    // Appended last because :pMarca comes after the six key parameters in both statements.
    valores.emplace_back(provisao ? "1" : "0");
    // The keys must be read before the delete below, which removes the rows they come from.
    chaves.AcrescentarConsulta("select CODIGOEMPRESA, CHAVELCTOCTB from PAGTOPARCELAEMPRESTIMOCTB where " +
                                   ParcelaSelecionada::CondicaoChave() + " and PROVISAO = :pMarca",
                               valores);
    fw::ExecutarSQLDireto(con,
                          "delete from PAGTOPARCELAEMPRESTIMOCTB where " +
                              ParcelaSelecionada::CondicaoChave() + " and PROVISAO = :pMarca",
                          valores);
    // The original key values are bound here, without the mark, as this condition has no :pMarca.
    fw::ExecutarSQLDireto(
        con,
        std::string(provisao ? "update PARCELAACORDOEMPRESTIMO set PROVISAO = 0, DATAPROVCURTO = "
                               "null where "
                             : "update PARCELAACORDOEMPRESTIMO set LCTOCONTABIL = 0 where ") +
            ParcelaSelecionada::CondicaoChave(),
        p.ValoresChave());
    return std::nullopt;
}

void ServicoExclusaoLctoEmprestimo::ExcluirLancamentos(TConjuntoChavesLctoCtb& chaves) {
    if (chaves.Quantidade() == 0) return;
    TnServicoLctoCtbExcluido excluidos{sessao_};
    TnServicoExclusaoLctoCtb servico{sessao_, excluidos};
    // The loans' own entries: the other-module rule is theirs, not the user's question.
    servico.ExcluirConjunto(chaves, {.outroModuloDoChamador = true});
}

int ServicoExclusaoLctoEmprestimo::Excluir(Tipo tipo, const std::vector<ParcelaSelecionada>& selecao) {
    if (selecao.empty()) throw fw::ENError(msgEmprestimo::NenhumaParcelaSelecionada);
    auto& con = sessao_.GetConexao();
    int excluidas = 0;
    fw::Transacao transacao(con);
    // One set gathers the keys of the whole selection, so the entries are deleted in a single call
    // after the loop.
    TConjuntoChavesLctoCtb chaves{con};
    for (const auto& p : selecao) {
        // A refusal skips its own installment and leaves the others to go on; an exception ends
        // the loop before the commit.
        if (const auto recusa = Preparar(tipo, p, chaves)) {
            // A row gone since the list was read is passed over.
            if (!recusa->empty()) mensagens_.MsgTree(fw::TipoMensagem::Aviso, *recusa);
            continue;
        }
        ++excluidas;
    }
    ExcluirLancamentos(chaves);
    transacao.Confirmar();
    if (excluidas > 0) mensagens_.MsgTree(fw::TipoMensagem::Sucesso, msgEmprestimo::OperacaoConcluida);
    return excluidas;
}

void ServicoExclusaoLctoEmprestimo::ExcluirDaParcela(Tipo tipo, const ParcelaSelecionada& parcela) {
    auto& con = sessao_.GetConexao();
    fw::Transacao transacao(con);
    TConjuntoChavesLctoCtb chaves{con};
    // With a single installment nothing can be skipped, so a missing row becomes an error too.
    if (const auto recusa = Preparar(tipo, parcela, chaves))
        throw fw::EnField("NUMEROPARCELA",
                          recusa->empty() ? fmt::format(fmt::runtime(msgEmprestimo::ParcelaNaoEncontradaLcto),
                                                        parcela.numeroParcela)
                                          : *recusa);
    ExcluirLancamentos(chaves);
    transacao.Confirmar();
}

} // namespace vorn
