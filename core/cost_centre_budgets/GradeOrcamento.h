#pragma once
// The budget of one year as the month grid shows it: one row per account of the company chart (or of the
// chosen accounts or groups) with twelve month cells of the accounting budget, and one row per account and
// cost centre with twelve cells of the managerial budget. Loading reads three grouped queries; synthetic rows
// show their own value plus everything below them by classification; saving compares every cell with what
// was loaded and writes only the differences, in one transaction. The screen and the browser share it.

#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

inline constexpr int kMesesOrcamento = 12;
using ValoresMesOrcamento = std::array<fw::Decimal, kMesesOrcamento>;

// "SALDO_JANEIRO" ... "SALDO_DEZEMBRO" (month 1..12), the month written without accents.
const std::string& CampoMesOrcamento(int mes);

// Which budget: company, establishment, budget type, currency and year.
struct ChaveOrcamento {
    int empresa = 0;
    int estab = 0;
    int tipo = 0;
    int moeda = 0;
    int ano = 0;
};

struct ContaOrcamento {
    std::int64_t conta = 0;
    std::string classif;
    std::string descr;
    bool sintetica = false;
    // The values stored on the account itself.
    ValoresMesOrcamento valores{};
};

struct CentroOrcamento {
    std::int64_t conta = 0;
    std::int64_t centro = 0;
    ValoresMesOrcamento valores{};
};

// How a month of one cell is stored: how many rows, and whether the only one is dated the first day.
struct MesGravado {
    int linhas = 0;
    bool primeiroDia = false;
};

class GradeOrcamento {
public:
    // Refuses a chosen code 0, a code not in the company chart, and groups chosen with analytic accounts, in
    // the grid's own words. `contas` is the panel's selection: codes and ranges separated by ';'.
    static GradeOrcamento Carregar(fw::Conexao& con, const ChaveOrcamento& chave, std::string_view contas);

    const ChaveOrcamento& Chave() const { return chave_; }
    const std::vector<ContaOrcamento>& Contas() const { return contas_; }
    const std::vector<CentroOrcamento>& Centros() const { return centros_; }
    // The account's row; -1 when it is not in the grid.
    int LinhaDaConta(std::int64_t conta) const;
    // The row of the account's nearest ancestor in the grid, the row its values are totalled into; -1 for
    // none.
    int LinhaPai(int linha) const { return pai_.at(static_cast<std::size_t>(linha)); }

    // The month column as shown: analytic rows their own value; synthetic rows their own value plus the
    // values of every row below them by classification, whatever the order of the codes. `valores` holds each
    // row's own value of that month, in the order of Contas().
    std::vector<fw::Decimal> TotalizarColuna(const std::vector<fw::Decimal>& valores) const;

    struct Gravacao {
        int inseridas = 0;
        int alteradas = 0;
        int excluidas = 0;
    };
    // Writes the differences between what was loaded and `contas` / `centros` (the grid as the user left it,
    // analytic account rows and cost-centre rows; a cost-centre row missing from `centros` was deleted). Each
    // changed row is checked against the database first: the account in the company chart and analytic, the
    // cost centre of the company and analytic, the company keeping cost centres. A refusal names the field;
    // a database failure rolls everything back and says "Erro ao gravar os lançamentos!". Nothing is written
    // unless everything is.
    Gravacao Gravar(fw::Conexao& con, const std::vector<ContaOrcamento>& contas,
                    const std::vector<CentroOrcamento>& centros) const;

private:
    ChaveOrcamento chave_;
    std::vector<ContaOrcamento> contas_;
    std::vector<CentroOrcamento> centros_;
    std::unordered_map<std::int64_t, int> porConta_;
    // How each month of each row is stored, by row of contas_ and of centros_.
    std::vector<std::array<MesGravado, kMesesOrcamento>> gravadosCtb_;
    std::vector<std::array<MesGravado, kMesesOrcamento>> gravadosGer_;
    // Row of each account's nearest ancestor in the grid; -1 for none.
    std::vector<int> pai_;
    // Rows from the deepest classification level up: the order in which the totals are passed on.
    std::vector<int> ordemTotalizacao_;

    void PrepararTotalizacao();
    // The loaded row of an account and cost centre (centros_ is in that order); -1 when none.
    int LinhaDoCentro(std::int64_t conta, std::int64_t centro) const;
};

} // namespace vorn
