#pragma once
// Automatic matching of one account's open statement lines of a period with its open entries, as the
// company's reconciliation settings say (date, value, description). A join, not a scan: the entries are
// indexed by (account, date, value without sign) as far as the settings compare them, and the description
// is measured only on a key's candidates. The pairs are recorded by the conference's service in one
// transaction, so the relation rows, the line flags and the entry flags agree as after a manual reconcile.

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class Conexao;
} // namespace fw

namespace vorn {

// The company's matching settings (`CFGCONCILIACAOBANCARIA`); a setting other than the known values makes
// its criterion fail.
struct CfgConciliacaoAutomatica {
    std::string data;
    std::string valor;
    int descricao = 0;
    bool gerarLctoAuto = false;
    bool gerarApenasComRelacao = false;
    bool gerarComplDescClient = false;

    // None when the company has no settings row.
    static std::optional<CfgConciliacaoAutomatica> Ler(fw::Conexao& con, int empresa);
};

// The pairs of one run, lines in list order, each entry used once. Among a line's candidates one booked on
// the line's side (a debit line with an entry debiting the account) wins over one on the other side;
// within a side the first in the entry list's order.
std::vector<ParConciliacaoExtrato>
ParesConciliacaoAutomatica(const CfgConciliacaoAutomatica& cfg,
                           const std::vector<LinhaExtratoConferencia>& linhas,
                           const std::vector<LinhaLctoConferencia>& lctos);

class ConciliacaoExtratoAutomatica {
public:
    ConciliacaoExtratoAutomatica(fw::Sessao& sessao, const VarianteConciliacaoExtrato& variante)
        : sessao_(sessao), variante_(variante) {}

    ConciliacaoExtratoAutomatica& CodigoEmpresa(int v) {
        empresa_ = v;
        return *this;
    }
    ConciliacaoExtratoAutomatica& CodigoContaBancaria(std::int64_t v) {
        contaBancaria_ = v;
        return *this;
    }
    ConciliacaoExtratoAutomatica& DataInicial(const fw::Data& v) {
        inicio_ = v;
        return *this;
    }
    ConciliacaoExtratoAutomatica& DataFinal(const fw::Data& v) {
        fim_ = v;
        return *this;
    }
    ConciliacaoExtratoAutomatica& Executar();

    // Lines left without an entry: not matched and, with entry generation asked for, given none.
    int QtdLctosNaoConciliados() const { return naoConciliados_; }
    int QtdLctosCtbGerados() const { return gerados_; }
    int QtdLctosConciliados() const { return conciliados_; }

private:
    fw::Sessao& sessao_;
    const VarianteConciliacaoExtrato& variante_;
    int empresa_ = 0;
    std::int64_t contaBancaria_ = 0;
    fw::Data inicio_;
    fw::Data fim_;
    int naoConciliados_ = 0;
    int gerados_ = 0;
    int conciliados_ = 0;
};

} // namespace vorn
