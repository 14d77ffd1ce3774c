#pragma once
// Automatic matching of one account's open statement lines of a period with its open entries, as the
// company's reconciliation settings say (date, value, description). A join, not a scan: the entries are
// indexed by (account, date, value without sign) as far as the settings compare them, and the description
// is measured only on a key's candidates. The pairs are recorded by the conference's service in one
// transaction, so the relation rows, the line flags and the entry flags agree as after a manual reconcile.

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <cstdint>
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

// What the matching compares of one open statement line (its list's row).
struct LinhaPareamentoAutomatico {
    ChaveLinhaExtrato chave;
    // The amount without sign, rounded to whole cents (as the matching compares it): `credito` tells the
    // line's side.
    std::int64_t centavos = 0;
    bool credito = false;
    // As stored, without the name some companies append.
    std::string descricao;
};

// What the matching compares of one entry on the statement's account (its list's row).
// Kept small: a run holds every open entry of the period (millions on a large account).
struct LctoPareamentoAutomatico {
    ChaveLctoConferencia chave;
    std::int64_t conta = 0;
    // The amount without sign, rounded to whole cents.
    std::int64_t centavos = 0;
    fw::Data data;
    // The account stands on the entry's credit side.
    bool credito = false;
    // That side is not reconciled in any way (its flag as stored is open).
    bool aberto = true;
    std::string historico;
};

// The open lines and the entries of the run, read in the conference lists' order with only the columns
// the matching compares; the texts only `comDescricao`. With `porValor` the lines and the entries come by
// account, amount without sign and date: only lines and entries of one amount can meet, and among them the
// list's order holds; on PostgreSQL only entries of an amount one of `linhas` has are read.
std::vector<LinhaPareamentoAutomatico> LinhasPareamentoAutomatico(fw::Conexao& con,
                                                                  const VarianteConciliacaoExtrato& variante,
                                                                  const TConciliacaoBancariaParams& params,
                                                                  bool comDescricao, bool porValor);
std::vector<LctoPareamentoAutomatico> LctosPareamentoAutomatico(
    fw::Conexao& con, const VarianteConciliacaoExtrato& variante, const TConciliacaoBancariaParams& params,
    const std::vector<LinhaPareamentoAutomatico>& linhas, bool comDescricao, bool porValor);

// The pairs of one run, lines in list order, each entry used once. Among a line's candidates one booked on
// the line's side (a debit line with an entry debiting the account) wins over one on the other side;
// within a side the first in the entry list's order.
std::vector<ParConciliacaoExtrato>
ParesConciliacaoAutomatica(const CfgConciliacaoAutomatica& cfg,
                           const std::vector<LinhaPareamentoAutomatico>& linhas,
                           const std::vector<LctoPareamentoAutomatico>& lctos);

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
    // The pairs the run would record, nothing written; none without settings.
    std::vector<ParConciliacaoExtrato> Pares() const;

    // Lines left without an entry: not matched and, with entry generation asked for, given none.
    int QtdLctosNaoConciliados() const { return naoConciliados_; }
    int QtdLctosCtbGerados() const { return gerados_; }
    int QtdLctosConciliados() const { return conciliados_; }
    // Lines of 0,00 the entry generation passed over (counted among the lines not reconciled).
    int QtdLinhasSemValor() const { return semValor_; }

private:
    TConciliacaoBancariaParams Params() const;
    std::vector<ParConciliacaoExtrato> Parear(const CfgConciliacaoAutomatica& cfg,
                                              const std::vector<LinhaPareamentoAutomatico>& linhas) const;

    fw::Sessao& sessao_;
    const VarianteConciliacaoExtrato& variante_;
    int empresa_ = 0;
    std::int64_t contaBancaria_ = 0;
    fw::Data inicio_;
    fw::Data fim_;
    int naoConciliados_ = 0;
    int gerados_ = 0;
    int conciliados_ = 0;
    int semValor_ = 0;
};

} // namespace vorn
