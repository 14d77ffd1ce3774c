#pragma once
// One conference of an account and period: its checks, both lists with their balance panels, the
// selection with its rules and totals, and reconcile and unreconcile applied to the rows shown. The
// screens of the three kinds and every other road hold one of these.

#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"
#include "reconciliation/statement_engine/SelecaoConferencia.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

class ConferenciaExtrato {
public:
    ConferenciaExtrato(fw::Sessao& sessao, TnTipoMovimento tipo);

    // The panel's checks: company access, the bank account held by the company, the period and, for a bank
    // statement whose company asks for it, the implanted opening balance.
    void Validar(const TConciliacaoBancariaParams& params) const;
    // Validates, then loads both lists and both panels; the selection starts empty.
    void Carregar(const TConciliacaoBancariaParams& params);

    const std::vector<LinhaExtratoConferencia>& Linhas() const { return linhas_; }
    const std::vector<LinhaLctoConferencia>& Lctos() const { return lctos_; }
    const SaldosPainelExtrato& SaldosExtratoPainel() const { return saldosExtrato_; }
    const SaldosPainelLctos& SaldosLctosPainel() const { return saldosLctos_; }
    TotaisSelecaoConferencia Totais() const { return selecao_->Totais(); }
    std::set<fw::Data> DatasSelecionadas() const { return selecao_->DatasSelecionadas(); }

    std::optional<std::string> SelecionarLinha(std::size_t linha, bool selecionar) {
        return selecao_->SelecionarLinha(linha, selecionar);
    }
    void SelecionarLcto(std::size_t lcto, bool selecionar) { selecao_->SelecionarLcto(lcto, selecionar); }

    // The selected line with the selected entries; the rows then show them reconciled with one identifier
    // and the statement panel is computed again.
    void Conciliar();
    // The selected line and all its entries opened again.
    void Desconciliar();
    // Entries made for the selected lines still open and reconciled with them, in one transaction; then both
    // lists are read again and the first selected line is selected again, which marks its new entries.
    // Answers how many entries were made; lines of 0,00 get none (SemValorUltimaGeracao counts them).
    int GerarLctos();
    int SemValorUltimaGeracao() const { return semValorGerados_; }
    // The entries the entry grid shows: those dated on a date of the selected lines, all when no line is
    // selected; in list order.
    std::vector<std::size_t> LctosVisiveis() const;
    // A counterpart typed on an entry row must be an analytic account of the entry's company: raises EnField
    // on CONTACTBCPART otherwise. The account the row already holds or had when read is not read again.
    void ConferirContaCpart(std::size_t lcto, std::int64_t contaCpart) const;
    // The history and counterpart typed on an entry row (the account checked as above); written by
    // SalvarLctos.
    void AlterarLcto(std::size_t lcto, std::string historico, std::int64_t contaCpart);
    // The counterpart of entry `origem` given to every entry shown; written by SalvarLctos.
    void ReplicarContaContraparte(std::size_t origem);
    // The changed entry rows saved through the entry module; answers how many.
    int SalvarLctos();
    // Edits not saved are dropped: both lists read again for the same panel, the selection empty.
    void Cancelar();
    // The key of the entry to open in the entry register, once the user may see its company.
    ChaveLctoConferencia LctoParaAbrir(std::size_t lcto) const;

private:
    std::vector<ChaveLinhaExtrato> LinhasSelecionadas() const;
    void RecalcularSaldos();

    fw::Sessao& sessao_;
    ConciliacaoExtratoFactory fabrica_;
    TConciliacaoBancariaParams params_;
    std::vector<LinhaExtratoConferencia> linhas_;
    std::vector<LinhaLctoConferencia> lctos_;
    SaldosPainelExtrato saldosExtrato_;
    SaldosPainelLctos saldosLctos_;
    // Refers to the two lists above.
    std::unique_ptr<SelecaoConferencia> selecao_;
    int semValorGerados_ = 0;
};

} // namespace vorn
