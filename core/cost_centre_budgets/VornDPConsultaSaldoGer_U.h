#pragma once
// The managerial balances consultation ("Consulta dos Saldos Gerenciais"): the cost-centre balances of one
// company over a period as a tree, cost centres over accounts or accounts over cost centres, from one run
// of the managerial balance engine. Nodes open and close on the kept result; "Expandir Todos" opens the
// whole tree in one pass over its index.

#include "core/cost_centre_budgets/IndiceArvoreSaldoGer.h"
#include "framework/base/Formato.h"
#include "framework/data/LinhaAcrescida.h"
#include "framework/dm/TnDMPowerParamGrid.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaSaldoGer : public fw::TnDMPowerParamGrid {
public:
    explicit TVornDPConsultaSaldoGer(fw::Sessao& sessao);

    std::vector<std::string> PegarRelatorios() const override { return {"VornRRSaldoGer"}; }

    // The grid's commands on its current row ("Expandir Item", "Encolher Item", a double click) and on
    // every row ("Expandir Todos", "Encolher Todos").
    void ExpandirItem();
    void EncolherItem();
    void ExpandirTodos();
    void EncolherTodos();

protected:
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    void LerNaturezas(int estrutura);
    std::vector<std::int64_t> CodigosTopo(int estrutura);
    // The engine row a displayed row stands for.
    std::optional<std::size_t> SaldoDaLinha();
    // Room for a row's texts, kept from row to row: the description and a natured amount.
    struct TextosLinha {
        std::string descricao;
        std::string natureza;
    };
    // Row `saldo`'s values into `linha`.
    void PreencherLinha(std::size_t saldo, bool topo, bool aberta, fw::LinhaAcrescida& linha,
                        TextosLinha& textos) const;
    void Acrescentar(const std::vector<std::pair<std::size_t, bool>>& linhas, bool abertas);
    void ExcluirAbaixo(const std::string& classif, int tipo, int id, int estab, fw::Data data);
    void ImprimirConsulta();

    const fw::FormatoNumerico formatoValor_{"#,##0.00"};
    const std::string zeroValor_ = formatoValor_.Formatar(fw::Decimal());
    const std::string zeroDebito_ = zeroValor_ + 'D';
    const std::string zeroCredito_ = zeroValor_ + 'C';
    int codigoEmpresa_ = 0;
    int tipoCons_ = 0;
    bool relacionarFiliais_ = false;
    std::array<int, 9> naturezas_{};
    std::map<int, std::string> apelidos_;
    std::optional<IndiceArvoreSaldoGer> saldos_;
};

} // namespace vorn
