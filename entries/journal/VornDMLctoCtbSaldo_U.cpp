// The balances shown beside the entry's accounts and the debit/credit difference panel of the journal-entry
// module: both follow every insert, change and delete posted on the screen.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbEstadoCampos_U.h"
#include "framework/accounting/TnDMValorSaldoDebCred.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <optional>
#include <string>
#include <utility>

namespace vorn {
namespace {

// The new half of the record is filled from depois and the Old half from antes; a null side leaves
// its half as the record was created. At least one side must be given, because the company is read
// through whichever exists. Changing an amount from 100 to 150 gives ValorLctoCtbOld 100 and
// ValorLctoCtb 150.
fw::TnDifLctoCtb DiferencaSaldo(fw::TnTipoOperacao operacao, const TnMapLctoCtb* antes,
                                const TnMapLctoCtb* depois) {
    fw::TnDifLctoCtb dif;
    dif.Operacao = operacao;
    const auto* qualquer = depois ? depois : antes;
    dif.CodigoEmpresa = static_cast<int>(qualquer->CODIGOEMPRESA);
    if (depois) {
        dif.DataLctoCtb = depois->DATALCTOCTB.value_or(fw::Data());
        dif.CodigoEstab = static_cast<int>(depois->CODIGOESTAB.value_or(0));
        dif.ContaCtbDeb = depois->CONTACTBDEB.value_or(0);
        dif.ContaCtbCred = depois->CONTACTBCRED.value_or(0);
        dif.ValorLctoCtb = depois->VALORLCTOCTB.value_or(fw::Decimal());
        dif.TipoLancamento = depois->TIPOLANCAMENTO;
    }
    if (antes) {
        dif.DataLctoCtbOld = antes->DATALCTOCTB.value_or(fw::Data());
        dif.CodigoEstabOld = static_cast<int>(antes->CODIGOESTAB.value_or(0));
        dif.ContaCtbDebOld = antes->CONTACTBDEB.value_or(0);
        dif.ContaCtbCredOld = antes->CONTACTBCRED.value_or(0);
        dif.ValorLctoCtbOld = antes->VALORLCTOCTB.value_or(fw::Decimal());
        dif.TipoLancamentoOld = antes->TIPOLANCAMENTO;
    }
    return dif;
}

// Enables the dataset's controls, leaves its range and goes to its first row at the end, also on failure.
class FaixaTransacaoSaldo {
public:
    // Both bounds are the same number, so only one transaction's rows stay in view. The range
    // works on the dataset's current index, which CheckDifSaldo sets to TRANSCTB.
    FaixaTransacaoSaldo(fw::TnClientDataSet& ds, std::int64_t transacao) : ds_(ds) {
        ds_.DisableControls();
        ds_.SetRange({transacao}, {transacao});
    }
    ~FaixaTransacaoSaldo() {
        // The range is left before First, or the cursor would land on the transaction's first row
        // instead of the dataset's; the controls come back last, when the cursor has settled.
        ds_.CancelRange();
        ds_.First();
        ds_.EnableControls();
    }
    FaixaTransacaoSaldo(const FaixaTransacaoSaldo&) = delete;
    FaixaTransacaoSaldo& operator=(const FaixaTransacaoSaldo&) = delete;

private:
    fw::TnClientDataSet& ds_;
};

} // namespace

TnCacheSaldoLctoCtb& TVornDMLctoCtb::CacheSaldo() {
    return EstadoCampos().Cache;
}

std::string TVornDMLctoCtb::BuscarSaldo(int empresa, int estab, std::int64_t conta, fw::Data data) {
    return EstadoCampos().Cache.BuscarSaldo(empresa, estab, conta, data);
}

bool TVornDMLctoCtb::GetControlarDiferenca() {
    return EstadoCampos().ControlarDiferenca;
}

// A false set here lasts only until the next posted change if the company's GetUsaDifLancamento is
// on, because AtualizarSaldosPosGravacao then turns the flag back to true.
void TVornDMLctoCtb::SetControlarDiferenca(bool valor) {
    EstadoCampos().ControlarDiferenca = valor;
}

fw::TnDM* TVornDMLctoCtb::DMDifSaldo() {
    return EstadoCampos().DMDifSaldo;
}

fw::TnClientDataSet* TVornDMLctoCtb::CDSDiferenca() {
    return EstadoCampos().CDSDiferenca;
}

// CheckDifSaldo assigns it only when the company controls transactions, so callers must expect
// null, as AtualizarCdsDifTransacao does.
fw::TnClientDataSet* TVornDMLctoCtb::CDSDifTransacao() {
    return EstadoCampos().CDSDifTransacao;
}

void TVornDMLctoCtb::CheckDifSaldo() {
    auto& estado = EstadoCampos();
    const bool inserindo = ControleEventosLctoCtb().EhClientDataSetInsert();
    const bool criado = !estado.DifSaldo;
    // The module is created once and reused by later calls. DMDifSaldo is a typed pointer to the
    // same object as DifSaldo, and the reference cast throws if the name produced another class.
    if (criado) {
        estado.DifSaldo = GetSessao().Servico<fw::Instancias>().CriarDMNovo("TnDMValorSaldoDebCred", this);
        estado.DMDifSaldo = &dynamic_cast<fw::TnDMValorSaldoDebCred&>(*estado.DifSaldo);
    }
    auto& dif = *estado.DMDifSaldo;
    dif.SetTipoDefirenca(0);
    dif.CarregarExternalVars(false);
    // A screen inserting (or the web) keeps a movement of its own; otherwise the module's per-day rows.
    if (criado) {
        // The dataset is chosen at creation and kept: a later call recalculates the differences
        // but does not look at inserindo again.
        if (inserindo || fw::EhWeb()) {
            estado.CDSDiferenca = &dif.CriarCDSMovimentacao();
            fw::TnDMValorSaldoDebCred::ConfigurarFields(*estado.CDSDiferenca);
        } else {
            estado.CDSDiferenca = &dif.CDS();
        }
    }
    dif.CalcularDiferencas();
    if (ControlaTransacaoLctoCtb()) {
        estado.CDSDifTransacao = &dif.AbrirDiferencaTransacao();
        estado.CDSDifTransacao->SetIndexFieldNames("TRANSCTB");
        // The panel goes on following the days.
        dif.SetTipoDefirenca(0);
    }
}

// Brings the transaction's rows in the panel in line with its totals: no difference removes them,
// a first difference adds a row, a later one rewrites what is there. Debit 100 and credit 80 add a
// row with 20; once the credit reaches 100 the difference is zero and the row goes.
void TVornDMLctoCtb::AtualizarCdsDifTransacao(std::int64_t transacao, const fw::Decimal& debito,
                                              const fw::Decimal& credito, const fw::Decimal& diferenca) {
    auto* ds = EstadoCampos().CDSDifTransacao;
    if (!ds) return;
    {
        // The inner block ends the range and enables the controls before MostrarDiferenca runs.
        FaixaTransacaoSaldo faixa(*ds, transacao);
        // Needs the dataset already in insert or edit state, since it fills the fields and posts.
        const auto preencher = [&] {
            ds->FieldByName("DATASALDO").SetValue(CDS().FieldByName("DATALCTOCTB").Value());
            ds->FieldByName("VALORDEB").SetValue(debito);
            ds->FieldByName("VALORCRED").SetValue(credito);
            ds->FieldByName("DIFERENCA").SetValue(diferenca);
            ds->Post();
        };
        if (diferenca.IsZero()) {
            while (!ds->IsEmpty())
                ds->Delete();
        } else if (ds->IsEmpty()) {
            ds->Append();
            ds->FieldByName("CODIGOEMPRESA").SetValue(CDS().FieldByName("CODIGOEMPRESA").Value());
            ds->FieldByName("TRANSCTB").SetValue(transacao);
            preencher();
        } else {
            // The loop leaves TRANSCTB untouched, so a posted row keeps its place in the range and
            // Next moves on to the following one.
            for (ds->First(); !ds->Eof(); ds->Next()) {
                ds->Edit();
                preencher();
            }
        }
    }
    ControleEventosLctoCtb().MostrarDiferenca();
}

void TVornDMLctoCtb::AtualizarSaldosPosGravacao() {
    auto& estado = EstadoCampos();
    // The pending operation is taken and cleared in one step, so a second call, or one after a
    // failure further down, does not apply the same change twice.
    const auto operacao = std::exchange(estado.Pendente, TnEstadoCamposLctoCtb::Operacao::Nenhuma);
    if (operacao == TnEstadoCamposLctoCtb::Operacao::Nenhuma) return;
    using Operacao = TnEstadoCamposLctoCtb::Operacao;
    // The difference panel absorbs the change when the company controls it.
    if (ConfigEmpresaLctoCtb().GetUsaDifLancamento()) estado.ControlarDiferenca = true;
    const bool diferenca = estado.ControlarDiferenca && estado.DMDifSaldo;
    // No balance kept and no panel: nothing reads the row (an import's rows, a screen showing no balance).
    if (estado.Cache.Quantidade() == 0 && !diferenca) return;
    std::optional<TnMapLctoCtb> depois;
    if (operacao != Operacao::Exclusao) depois = TnMapLctoCtb::Ler(CDS());
    // An insert has no earlier row and a delete has no later one; the switch below dereferences
    // only the side its operation has.
    const TnMapLctoCtb* antes = operacao == Operacao::Inclusao ? nullptr : &estado.Antes;

    switch (operacao) {
    case Operacao::Inclusao:
        estado.Cache.Incluir(*depois);
        break;
    case Operacao::Alteracao:
        estado.Cache.Alterar(*antes, *depois);
        break;
    case Operacao::Exclusao:
        estado.Cache.Excluir(*antes);
        break;
    case Operacao::Nenhuma:
        break;
    }

    // The balance cache has been updated by now in either case; only the panel's part is skipped.
    if (!diferenca) return;
    const auto tipoOperacao = operacao == Operacao::Inclusao    ? fw::TnTipoOperacao::Inclusao
                              : operacao == Operacao::Alteracao ? fw::TnTipoOperacao::Alteracao
                                                                : fw::TnTipoOperacao::Exclusao;
    auto dif = DiferencaSaldo(tipoOperacao, antes, depois ? &*depois : nullptr);
    auto& dm = *estado.DMDifSaldo;
    // An IFRS adopter's fiscal entries stay out of the panel: a fiscal side counts as no side.
    if (GetEhOptanteIFRS()) {
        // Account 0 is what DiferencaSaldo uses for a missing account. The two halves are tested
        // apart: an entry changed from "LF" to another type loses its old accounts here but keeps
        // the new ones.
        if (dif.TipoLancamento == "LF") dif.ContaCtbDeb = dif.ContaCtbCred = 0;
        if (dif.TipoLancamentoOld == "LF") dif.ContaCtbDebOld = dif.ContaCtbCredOld = 0;
    }
    dm.CalcularDiferencaRecord(dif);
    ControleEventosLctoCtb().MostrarDiferenca();
}

} // namespace vorn
