#pragma once
// Entries made, without a screen, for the open statement lines of one account and period, as the company's
// reconciliation settings say: only lines with a description relation when it asks for that, reconciled
// with their lines when it matches automatically. Lines that already name an entry made from them are left
// out, so that running again (a second import over the same days) makes no second entry.

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"

#include <cstdint>

namespace fw {
class Sessao;
}

namespace vorn {

class ConciliacaoExtratoGerarLctoContabilAuto {
public:
    explicit ConciliacaoExtratoGerarLctoContabilAuto(fw::Sessao& sessao) : sessao_(sessao) {}

    ConciliacaoExtratoGerarLctoContabilAuto& CodigoEmpresa(int v) {
        empresa_ = v;
        return *this;
    }
    ConciliacaoExtratoGerarLctoContabilAuto& CodigoContaBancaria(std::int64_t v) {
        contaBancaria_ = v;
        return *this;
    }
    ConciliacaoExtratoGerarLctoContabilAuto& DataInicial(const fw::Data& v) {
        inicio_ = v;
        return *this;
    }
    ConciliacaoExtratoGerarLctoContabilAuto& DataFinal(const fw::Data& v) {
        fim_ = v;
        return *this;
    }
    // Append the client's or supplier's name to the description.
    ConciliacaoExtratoGerarLctoContabilAuto& GerarComplDescClient(bool v) {
        complDescClient_ = v;
        return *this;
    }
    ConciliacaoExtratoGerarLctoContabilAuto& TipoMovimento(TnTipoMovimento v) {
        tipo_ = v;
        return *this;
    }
    ConciliacaoExtratoGerarLctoContabilAuto& Executar();
    int QtdLctosContabeisGerados() const { return gerados_; }
    int QtdLinhasSemValor() const { return semValor_; }

private:
    fw::Sessao& sessao_;
    int empresa_ = 0;
    std::int64_t contaBancaria_ = 0;
    fw::Data inicio_;
    fw::Data fim_;
    bool complDescClient_ = false;
    TnTipoMovimento tipo_ = TnTipoMovimento::ExtratoBancario;
    int gerados_ = 0;
    int semValor_ = 0;
};

} // namespace vorn
