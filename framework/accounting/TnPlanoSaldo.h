#pragma once
// A company's chart with balances: one item per account of a classification branch ("1." the assets), each
// hung under the nearest synthetic account above it, and values added to an analytic account carried up to
// every synthetic one above, exactly. Screens build their account trees from it.
//
//   auto plano = TnPlanoSaldoRepositorio::NovoPlanoSaldo(con, 1, "1.");
//   plano->AdicionarValores({.conta = 11, .natureza = 1, .debito = Decimal::Parse("100")});
//   for (auto* item : plano->Raizes()) ... item->Filhos() ...

#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;

// What one row adds to an account: its nature (1 debit, -1 credit) and its value on that side.
struct RecInfoValor {
    std::int64_t conta = 0;
    int natureza = 1;
    Decimal debito;
    Decimal credito;
};

class TnPlanoSaldoItem {
public:
    std::int64_t Codigo() const { return codigo_; }
    const std::string& Classificacao() const { return classificacao_; }
    const std::string& Descricao() const { return descricao_; }
    // 1 synthetic, 2 analytic.
    int TipoConta() const { return tipoConta_; }
    bool Sintetica() const { return tipoConta_ == 1; }
    const Decimal& Debito() const { return debito_; }
    const Decimal& Credito() const { return credito_; }
    // The balance without sign and its nature: 1 when debits are not below credits, else -1. An account
    // without values keeps the nature last given to it (1 when none).
    Decimal SaldoAtual() const;
    int Natureza() const;
    // The nearest synthetic account above; nullptr at the top.
    const TnPlanoSaldoItem* Pai() const { return pai_; }
    const std::vector<TnPlanoSaldoItem*>& Filhos() const { return filhos_; }

private:
    friend class TnPlanoSaldo;
    std::int64_t codigo_ = 0;
    std::string classificacao_;
    std::string descricao_;
    int tipoConta_ = 2;
    Decimal debito_;
    Decimal credito_;
    int natureza_ = 1;
    TnPlanoSaldoItem* pai_ = nullptr;
    std::vector<TnPlanoSaldoItem*> filhos_;
};

class TnPlanoSaldo {
public:
    // Adds the account; a synthetic one becomes the parent of the accounts below it added before or after.
    void AdicionarConta(std::int64_t codigo, std::string classificacao, std::string descricao, int tipoConta);
    // Adds the values to the account and to every synthetic account above it; raises ENError for an
    // account not in the chart.
    void AdicionarValores(const RecInfoValor& valores);
    // The top items, each level ordered by classification, kind, description and code.
    std::vector<TnPlanoSaldoItem*> Raizes();
    // nullptr when the account is not in the chart.
    const TnPlanoSaldoItem* Item(std::int64_t codigo) const;

private:
    void Montar();
    std::map<std::int64_t, std::unique_ptr<TnPlanoSaldoItem>> itens_;
    bool montado_ = false;
};

class TnPlanoSaldoRepositorio {
public:
    // The accounts of the company whose classification begins with `prefixo`, without values.
    static std::unique_ptr<TnPlanoSaldo> NovoPlanoSaldo(Conexao& con, int empresa, std::string_view prefixo);
};

} // namespace fw
