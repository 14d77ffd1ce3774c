#pragma once
// Journal entries made from statement lines: each line's proposal (accounts, history, complement) comes from
// the company's description relations, for card lines first from the supplier account of the line's federal
// tax id, for investment movements from the investment account's configuration. The entries are posted
// through the journal-entry module in import mode (all its rules, the cost-centre split, a transaction number
// where the company keeps the SPED book), then each entry is reconciled with its line through the
// conference's service, all in one transaction. A key another session took meanwhile is drawn again from the
// company's sequence, and the relation rows and flags use the key the entry was stored with.

#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"
#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace vorn {

// What one line becomes; a side without an account holds 0.
struct PropostaLctoExtrato {
    std::int64_t contaDeb = 0;
    std::int64_t contaCred = 0;
    int codigoHistCtb = 0;
    std::string complHist;
};

struct LctoGeradoExtrato {
    // The key the entry was stored with.
    std::int64_t chave = 0;
    TRecLctoExtrato linha;
};

// A listed line as entry generation takes it, with the description to use.
TRecLctoExtrato RecLctoExtratoDe(const LinhaExtratoConferencia& linha, std::string descricao);

class ConciliacaoExtratoGerarLctoContabil {
public:
    ConciliacaoExtratoGerarLctoContabil(fw::Sessao& sessao, const VarianteConciliacaoExtrato& variante);

    // Kept by reference: the caller keeps the lines alive until Executar returns.
    ConciliacaoExtratoGerarLctoContabil& LstLctoExtrato(const std::vector<TRecLctoExtrato>& linhas) {
        linhas_ = &linhas;
        return *this;
    }
    // True: a line that finds no description relation (or investment configuration) gets no entry.
    ConciliacaoExtratoGerarLctoContabil& ValidarRelacionamento(bool v) {
        validarRelacionamento_ = v;
        return *this;
    }
    // False: the entries are made and counted, but the lines and entries stay open.
    ConciliacaoExtratoGerarLctoContabil& ConciliarLcto(bool v) {
        conciliarLcto_ = v;
        return *this;
    }
    // An empty list does nothing (no transaction). A failure undoes the whole run and raises in the user's
    // words.
    ConciliacaoExtratoGerarLctoContabil& Executar();

    int QtdLctosContabeisGerados() const { return static_cast<int>(gerados_.size()); }
    const std::vector<LctoGeradoExtrato>& LctosGerados() const { return gerados_; }
    // Lines of 0,00 passed over: an entry has a value, and one such line must not stop the others.
    int QtdLinhasSemValor() const { return semValor_; }

    // The entry a line would get; none when it gets none. Reads the company's rules once per run.
    std::optional<PropostaLctoExtrato> Propor(const TRecLctoExtrato& linha);

private:
    struct RelacaoGeracao {
        std::int64_t conta = 0;
        std::string descricao;
        int avaliar = 0;
        int historico = 0;
        std::int64_t contaCpart = 0;
        std::string digExibeInfo;
    };
    struct ConfigInvestimentoGeracao {
        int historico = 0;
        std::string complemento;
        std::int64_t contaCpart = 0;
    };

    std::optional<PropostaLctoExtrato> ProporPorRelacao(const TRecLctoExtrato& linha);
    std::optional<PropostaLctoExtrato> ProporPorFornecedor(const TRecLctoExtrato& linha);
    std::optional<PropostaLctoExtrato> ProporPorInvestimento(const TRecLctoExtrato& linha);
    const std::vector<RelacaoGeracao>& Relacoes(int empresa);
    std::int64_t PostarLcto(fw::TnDMClientDataSet& modulo, const TRecLctoExtrato& linha,
                            const PropostaLctoExtrato& proposta);
    void Conciliar(const std::vector<LctoGeradoExtrato>& gerados);
    void GuardarChaveNasLinhas(const std::vector<LctoGeradoExtrato>& gerados);

    fw::Sessao& sessao_;
    const VarianteConciliacaoExtrato& variante_;
    const std::vector<TRecLctoExtrato>* linhas_ = nullptr;
    bool validarRelacionamento_ = false;
    bool conciliarLcto_ = true;
    std::vector<LctoGeradoExtrato> gerados_;
    int semValor_ = 0;
    // Read once per run and company.
    std::map<int, std::vector<RelacaoGeracao>> relacoes_;
    std::map<int, std::map<std::string, std::int64_t>> fornecedores_;
    std::map<std::tuple<int, std::int64_t, int, int>, std::optional<ConfigInvestimentoGeracao>>
        investimentos_;
};

} // namespace vorn
