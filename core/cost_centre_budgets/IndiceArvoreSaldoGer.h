#pragma once
// The managerial balances of one engine run kept for the balance tree: each node's rows are found through an
// index by (date, establishment, parent classification) and, for analytic nodes, by (date, establishment,
// row group), so opening a node, or the whole tree, never walks the whole result.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vorn {

struct SaldoArvoreGer {
    std::int64_t centro = 0;
    std::int64_t conta = 0;
    int id = 0;
    // 1 synthetic, 2 analytic.
    int tipo = 0;
    std::string classif;
    std::string descr;
    int estab = 0;
    fw::Data data;
    fw::Decimal anterior;
    fw::Decimal debito;
    fw::Decimal credito;
    fw::Decimal movimento;
    fw::Decimal atual;
};

class IndiceArvoreSaldoGer {
public:
    // `estrutura` 2: accounts on top and cost centres beneath; anything else: cost centres on top.
    // `ocultarSemMovimento`: a row without opening balance, debit or credit, and without such a row beneath
    // it, is never shown.
    IndiceArvoreSaldoGer(std::vector<SaldoArvoreGer> saldos, int estrutura, bool ocultarSemMovimento);

    const SaldoArvoreGer& operator[](std::size_t i) const { return saldos_[i]; }
    std::size_t Tamanho() const { return saldos_.size(); }

    // The shown rows of a top code (its own rows: the other code 0), by date and establishment.
    std::vector<std::size_t> Topo(std::int64_t codigo) const;
    // The shown rows directly beneath row `i`: under a synthetic node the rows one level below its
    // classification, under an analytic node the rows of the other kind in its group; same date and
    // establishment. Other kinds have none.
    std::vector<std::size_t> Filhos(std::size_t i) const;
    // The code the tree hangs by (the cost centre under structure 1) and the other one.
    std::int64_t CodigoTopo(const SaldoArvoreGer& s) const { return estrutura_ == 2 ? s.conta : s.centro; }
    std::int64_t OutroCodigo(const SaldoArvoreGer& s) const { return estrutura_ == 2 ? s.centro : s.conta; }
    bool Visivel(std::size_t i) const { return visivel_[i] != 0; }

private:
    using ChavePai = std::tuple<fw::Data, int, std::string>;
    using ChaveGrupo = std::tuple<fw::Data, int, int>;
    std::vector<std::size_t> FilhosTodos(std::size_t i) const;
    void MarcarVisiveis(bool ocultarSemMovimento);

    std::vector<SaldoArvoreGer> saldos_;
    int estrutura_ = 1;
    std::map<ChavePai, std::vector<std::size_t>> porPai_;
    std::map<ChaveGrupo, std::vector<std::size_t>> porGrupo_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> porTopo_;
    std::vector<char> visivel_;
};

} // namespace vorn
