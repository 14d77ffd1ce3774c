/*
 * Collects accounts by code and works out the tree above them only when values are added or the
 * roots are asked for. Adding an account marks the links as stale, and the next such call rebuilds
 * them. Totals are carried up at the moment values are added, and a rebuild does not redistribute
 * them, so all accounts must be in before the first values.
 */
#include "framework/accounting/TnPlanoSaldo.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <algorithm>
#include <fmt/format.h>
#include <tuple>
#include <unordered_map>

namespace fw {

Decimal TnPlanoSaldoItem::SaldoAtual() const {
    return (debito_ - credito_).Abs();
}

int TnPlanoSaldoItem::Natureza() const {
    const auto saldo = debito_ - credito_;
    // A zero balance has no side, even when equal debits and credits cancel out, so the stored
    // nature answers. Debits of 100 and credits of 130 give a balance of 30 and nature -1.
    if (saldo.Sign() == 0) return natureza_;
    return saldo.Sign() > 0 ? 1 : -1;
}

void TnPlanoSaldo::AdicionarConta(std::int64_t codigo, std::string classificacao, std::string descricao,
                                  int tipoConta) {
    auto item = std::make_unique<TnPlanoSaldoItem>();
    item->codigo_ = codigo;
    item->classificacao_ = std::move(classificacao);
    item->descricao_ = std::move(descricao);
    item->tipoConta_ = tipoConta;
    // A code added twice destroys the earlier item with its totals, and links to it stay invalid
    // until Montar runs again.
    itens_[codigo] = std::move(item);
    montado_ = false;
}

void TnPlanoSaldo::Montar() {
    if (montado_) return;
    // The index must be complete before any parent is searched, since a parent may have a higher
    // code than its child. When two synthetic accounts share a classification, emplace keeps the
    // one with the lower code.
    std::unordered_map<std::string, TnPlanoSaldoItem*> sinteticas;
    for (auto& [codigo, item] : itens_) {
        item->pai_ = nullptr;
        item->filhos_.clear();
        if (item->Sintetica()) sinteticas.emplace(item->classificacao_, item.get());
    }
    for (auto& [codigo, item] : itens_) {
        // Up one level at a time to the nearest synthetic account.
        for (auto c = RetirarUltimoNivelClassificacao(item->classificacao_); !c.empty();
             c = RetirarUltimoNivelClassificacao(c)) {
            const auto it = sinteticas.find(c);
            if (it != sinteticas.end() && it->second != item.get()) {
                item->pai_ = it->second;
                it->second->filhos_.push_back(item.get());
                break;
            }
        }
    }
    // The code comes last as the tie-breaker; being unique, it makes the order the same on every
    // build.
    const auto ordem = [](const TnPlanoSaldoItem* a, const TnPlanoSaldoItem* b) {
        return std::tie(a->classificacao_, a->tipoConta_, a->descricao_, a->codigo_) <
               std::tie(b->classificacao_, b->tipoConta_, b->descricao_, b->codigo_);
    };
    for (auto& [codigo, item] : itens_)
        std::sort(item->filhos_.begin(), item->filhos_.end(), ordem);
    montado_ = true;
}

void TnPlanoSaldo::AdicionarValores(const RecInfoValor& valores) {
    Montar();
    const auto it = itens_.find(valores.conta);
    if (it == itens_.end())
        throw ENError(fmt::format("Conta {} não pertence ao plano de contas", valores.conta));
    // Only the account itself takes the nature; the accounts above keep theirs, which matters only
    // while their balance is zero.
    it->second->natureza_ = valores.natureza < 0 ? -1 : 1;
    for (auto* item = it->second.get(); item; item = item->pai_) {
        item->debito_ += valores.debito;
        item->credito_ += valores.credito;
    }
}

std::vector<TnPlanoSaldoItem*> TnPlanoSaldo::Raizes() {
    Montar();
    std::vector<TnPlanoSaldoItem*> raizes;
    for (auto& [codigo, item] : itens_)
        if (!item->pai_) raizes.push_back(item.get());
    std::sort(raizes.begin(), raizes.end(), [](const TnPlanoSaldoItem* a, const TnPlanoSaldoItem* b) {
        return std::make_tuple(a->Classificacao(), a->TipoConta(), a->Descricao(), a->Codigo()) <
               std::make_tuple(b->Classificacao(), b->TipoConta(), b->Descricao(), b->Codigo());
    });
    return raizes;
}

// Does not build the links, so Pai() and Filhos() of the item are current only after
// AdicionarValores or Raizes.
const TnPlanoSaldoItem* TnPlanoSaldo::Item(std::int64_t codigo) const {
    const auto it = itens_.find(codigo);
    return it == itens_.end() ? nullptr : it->second.get();
}

std::unique_ptr<TnPlanoSaldo> TnPlanoSaldoRepositorio::NovoPlanoSaldo(Conexao& con, int empresa,
                                                                      std::string_view prefixo) {
    auto plano = std::make_unique<TnPlanoSaldo>();
    // The prefix is matched in C++: no LIKE pattern is built from it.
    auto rs = ExecutarSQL(con,
                          "SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA FROM PLANOESPEC WHERE "
                          "CODIGOEMPRESA = :pEmpresa",
                          {Variant(empresa)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto classif = rs->Valor(i, 1).IsNull() ? std::string() : rs->Valor(i, 1).AsString();
        // A null classification was read as empty, so it passes only when the prefix is empty too.
        // Accounts whose parent lies outside the prefix become roots.
        if (!classif.starts_with(prefixo)) continue;
        plano->AdicionarConta(rs->Valor(i, 0).AsInt64(), classif,
                              rs->Valor(i, 2).IsNull() ? std::string() : rs->Valor(i, 2).AsString(),
                              rs->Valor(i, 3).IsNull() ? 2 : rs->Valor(i, 3).AsInt());
    }
    return plano;
}

} // namespace fw
