#pragma once
// The posting engine of the integrations: rows prepared by an integration (payroll, integration files, an
// outside ERP) become journal entries and cost-centre lines. The caller creates it with its constructor,
// fills cdsLctoCtb and cdsLctoGer and calls Contabilizar inside a transaction of its own: it commits when
// Contabilizar returns and rolls back when it raises. Every entry goes through the journal-entry module, so
// the entry rules hold for integrated entries as for typed ones.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDM.h"
#include "framework/messages/ControleMensagem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace fw {
class TnFraProgresso;
}

namespace vorn {

class TnDMContabilizaContabil : public fw::TnDM {
public:
    explicit TnDMContabilizaContabil(fw::Sessao& sessao);
    ~TnDMContabilizaContabil() override;

    // One row per entry: CodigoEmpresa, ChaveLctoCtb (the caller's provisional key: orders the rows and
    // links the managerial lines; never stored), CodigoEstab, CodigoLoteCtb (0: none), DataLctoCtb,
    // CodigoOrigLctoCtb, ContaCtbDeb and ContaCtbCred (0: no such side), CodigoHistCtb, ComplHist,
    // ValorLctoCtb, ChaveOrigem, TransCTB (given by the engine, or by the caller: SetTransacaoInformada),
    // AberturaExercicio (1: an opening entry, dated the day before the fiscal year's first month;
    // TnRegrasDataLctoCtb::DataRegrasAbertura) and NumeroDcto (the document number; empty: none). Published
    // as "cdsLctoCtb".
    fw::TnClientDataSet& cdsLctoCtb() { return cdsLctoCtb_; }
    // The cost-centre lines: CodigoEmpresa, ChaveLctoCtb (the provisional key of their entry),
    // CodigoCentroCusto, NaturLctoCtb (1 debit side, -1 credit side), ContaCtb, DataLctoCtb, ValorLctoGer.
    fw::TnClientDataSet& cdsLctoGer() { return cdsLctoGer_; }
    // The keys a write refused and the keys that replaced them: CodigoEmpresa, ChaveLctoCtb,
    // ChaveLctoCtbNovo.
    fw::TnClientDataSet& cdsLctoCtbErroPK() { return cdsLctoCtbErroPK_; }
    // After Contabilizar: the key stored for the row of cdsLctoCtb with that provisional key; none when it
    // was not written.
    std::optional<std::int64_t> ChaveGravada(int empresa, std::int64_t provisoria) const;

    // Posts every row of cdsLctoCtb with its managerial lines and writes them in the caller's transaction.
    // Raises "Problemas encontrados: n" when any row, line or write failed; nothing at all for no rows.
    void Contabilizar();
    // Empties the three datasets, before the rows of the next company or file.
    void LimparCDS();
    // Numbers the transactions of cdsLctoCtb from the companies' sequences: a complete double entry is a
    // transaction of its own; one-sided rows of one company, establishment and date, in key order, share a
    // number until their debits and credits balance.
    void ConfigurarTransacao();

    // The caller numbers the transactions itself (a file that brings its own): TransCTB is kept as each row
    // has it, empty or 0 for an entry of no transaction, and ConfigurarTransacao is not run.
    bool TransacaoInformada() const { return transacaoInformada_; }
    void SetTransacaoInformada(bool valor) { transacaoInformada_ = valor; }
    bool ConciliarAuto() const { return conciliarAuto_; }
    void SetConciliarAuto(bool valor) { conciliarAuto_ = valor; }
    bool MsgExibir() const { return msgExibir_; }
    void SetMsgExibir(bool valor) { msgExibir_ = valor; }
    // A flat list: messages at its root. Used when set.
    void SetMsgLista(fw::TnControleMensagem* lista) { msgLista_ = lista; }
    // A tree and the node the messages go under; used when no flat list is set.
    void SetMsgTreeLista(fw::TnControleMensagem* arvore) { msgTreeLista_ = arvore; }
    void SetMsgItem(int no) { msgItem_ = no; }
    void SetProgresso(fw::TnFraProgresso* progresso) { progresso_ = progresso; }
    // How a refusal names its row, from the caller's provisional key ("Movimento 12"); unset: the reason
    // only.
    void SetNomeLinha(std::function<std::string(std::int64_t)> nome) { nomeLinha_ = std::move(nome); }
    // One-sided entries whose days do not balance are taken, as from statement lines (cash movements whose
    // counterpart the office completes); every other entry rule still holds.
    void SetPermitirUnilaterais(bool valor) { permitirUnilaterais_ = valor; }

private:
    // (company, key).
    using ChaveEmpresa = std::pair<int, std::int64_t>;
    struct ContextoContabiliza;

    void Msg(fw::TipoMensagem tipo, const std::string& texto);
    void Erro(const std::string& texto);
    void Avancar();
    // The analytic accounts that take a managerial distribution: those under an account registered for it.
    const std::set<std::int64_t>& ContasRateio(int empresa);
    void PostarLancamentos(ContextoContabiliza& ctx);
    void GravarLancamentos(ContextoContabiliza& ctx);
    void PostarGerenciais(ContextoContabiliza& ctx);
    void GravarGerenciais(ContextoContabiliza& ctx);
    void RegistrarChaveTrocada(int empresa, std::int64_t recusada, std::int64_t nova);

    fw::TnClientDataSet cdsLctoCtb_{"cdsLctoCtb"};
    fw::TnClientDataSet cdsLctoGer_{"cdsLctoGer"};
    fw::TnClientDataSet cdsLctoCtbErroPK_{"cdsLctoCtbErroPK"};
    bool conciliarAuto_ = false;
    bool transacaoInformada_ = false;
    bool msgExibir_ = false;
    bool permitirUnilaterais_ = false;
    std::function<std::string(std::int64_t)> nomeLinha_;
    fw::TnControleMensagem* msgLista_ = nullptr;
    fw::TnControleMensagem* msgTreeLista_ = nullptr;
    int msgItem_ = fw::TnControleMensagem::Raiz;
    fw::TnFraProgresso* progresso_ = nullptr;
    int erros_ = 0;
    // (company, provisional key) to the key stored, by the last Contabilizar.
    std::map<ChaveEmpresa, std::int64_t> gravadas_;
    // Per company, built once per Contabilizar.
    std::map<int, std::set<std::int64_t>> contasRateio_;
};

} // namespace vorn
