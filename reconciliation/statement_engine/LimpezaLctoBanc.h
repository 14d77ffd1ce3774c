#pragma once
// Clean-up of a period's statement data (bank, card and investment lines): the selected lines go with their
// relation rows, and unless the user keeps them reconciled, the entries related to them (by relation row or
// directly) get the flag of their side on the line's account cleared, of any establishment. One bound
// statement per table over the selection, in the caller's transaction.

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// The clean-up's own kinds, as its panel numbers them.
enum class TnTipoMovimentoLimpeza : int {
    Nenhum = 0,
    ExtratoBancario = 1,
    CartaoCredito = 2,
    Investimentos = 3,
    Todos = 4
};

enum class TnTipoLancamentoLimpeza : int { Nenhum = 0, ManterConciliados = 1, DesmarcarConciliados = 2 };

struct ParametrosLimpezaLctoBanc {
    int CodigoEmpresa = 0;
    // Interval texts of the panel ("1;3..5"); empty: all.
    std::string CodigoEstab;
    fw::Data DataInicial;
    fw::Data DataFinal;
    std::string ContaCtb;
    // Neither ticked is as both: every line of the period.
    bool Conciliados = false;
    bool NaoConciliados = false;
    TnTipoLancamentoLimpeza TipoLancamento = TnTipoLancamentoLimpeza::Nenhum;
};

// The engine's kinds a clean-up kind stands for, in running order; none for an unknown kind.
std::vector<TnTipoMovimento> TiposDaLimpeza(TnTipoMovimentoLimpeza tipo);

class TVornLimpezaLctoBanc {
public:
    TVornLimpezaLctoBanc(const VarianteConciliacaoExtrato& variante, ParametrosLimpezaLctoBanc parametros)
        : variante_(variante), parametros_(std::move(parametros)) {}

    // The lines deleted, on the session's connection. EnParam on an establishment or account text outside
    // the interval grammar; ESemAcessoEmpresa for a company the user may not see.
    std::int64_t Executar(fw::Sessao& sessao) const;

    // The entries keep their flags when the user said so, or when only open lines go.
    bool PodeExcluirDireto() const;

private:
    const VarianteConciliacaoExtrato& variante_;
    ParametrosLimpezaLctoBanc parametros_;
};

} // namespace vorn
