#pragma once
// The balances of chosen accounts of one company over a period as an expandable list: one row per account
// and balance date (per account, per day or per month); synthetic accounts open into their direct
// sub-accounts and, in the daily grouping, analytic accounts open into the day's journal entries with a
// running balance. The balances come from one run of the balance engine, kept for expanding and
// collapsing; the entries are read when a day opens, without the entries the user's filter hides.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/base/Variant.h"
#include "framework/dm/TnDMPowerParamGrid.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {

class TVornDPConsultaSaldoCtb : public fw::TnDMPowerParamGrid {
public:
    explicit TVornDPConsultaSaldoCtb(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;
    std::vector<std::string> PegarRelatorios() const override;

    // The grid's commands on its current row ("Expandir Item", "Encolher Item", a double click) and on
    // every row ("Expandir Todos", "Encolher Todos").
    void ExpandirItem();
    void EncolherItem();
    void ExpandirTodos();
    void EncolherTodos();
    // The entry of the current entry row on the journal-entry screen ("Exibir Cadastro do Lançamento").
    void ExibirCadastroLcto();
    // The visible balance rows as the report "VornRRSaldoCtb" ("actExibirRelatorioSaldoCtb", F6); nothing
    // when no row is a balance row or the user cancels. Answers the file written.
    std::optional<std::filesystem::path> ImprimirSaldos();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    // One row of the engine's result.
    struct Saldo {
        std::int64_t conta = 0;
        std::string classif;
        int tipoConta = 0;
        std::string descr;
        int estab = 0;
        fw::Data data;
        fw::Decimal anterior;
        fw::Decimal debito;
        fw::Decimal credito;
        fw::Decimal movimento;
        fw::Decimal atual;
        bool semSaldoMov = false;
    };

    // One side of an entry under a day's balance row.
    struct LctoDia {
        std::int64_t conta = 0;
        std::int64_t chave = 0;
        int estab = 0;
        fw::Data data;
        bool debito = true;
        fw::Decimal valor;
        std::string historico;
    };

    // The condition on the entries of the dates and establishment (0: all), without what the user's filter
    // hides; its values are added to `valores`.
    std::string CondicaoLctos(fw::Data inicio, fw::Data fim, int estab, std::vector<fw::Variant>& valores);
    // The entry sides of the account on the day in the establishment (0: all); debits before credits, each
    // in key order.
    std::vector<LctoDia> LerLctos(std::int64_t conta, fw::Data data, int estab);
    // The key a day's entries are kept by while "Expandir Todos" runs.
    std::tuple<std::int64_t, fw::Data, int> ChaveDia(const LctoDia& l) const;
    void CarregarLctosPeriodo();
    std::string Apelido(int estab);
    // A grid row as the values of its fields, in their order.
    using LinhaGrade = std::vector<fw::Variant>;
    // A row still to be made, made only as it enters the grid: a balance of dados_, or an entry side under
    // a day's balance (`dia`, when the engine gave one) with the running balance before and after it.
    struct LinhaPendente {
        std::size_t saldo = 0;
        const LctoDia* lcto = nullptr;
        const Saldo* dia = nullptr;
        fw::Decimal anterior;
        fw::Decimal atual;
        int natureza = 0;
        int seq = 0;
        // A balance row opened with the others: "-" instead of "+".
        bool aberta = false;
    };
    // Whether a balance is listed under the options; `primeiro` tells whether it would be the first listed
    // for its account.
    bool SaldoListado(const Saldo& s, bool primeiro) const;
    // Whether a row of that account type opens (synthetic, or analytic in the daily grouping).
    bool Abre(int tipoConta) const;
    fw::Data DataGrade(const Saldo& s) const;
    void PreencherLinha(const LinhaPendente& p, LinhaGrade& v);
    // The rows under a synthetic balance row (its sub-accounts) and under an analytic one of a day (the
    // day's entries with a running balance), appended to `saida`.
    void PendentesSubConta(const std::string& classif, fw::Data data, int estab, int seq,
                           std::vector<LinhaPendente>& saida);
    void PendentesLcto(std::span<const LctoDia> lctos, std::int64_t conta, fw::Data data, int estab,
                       const std::string& classif, int seq, std::vector<LinhaPendente>& saida);
    // The day's entry sides: those read for "Expandir Todos", or read now into `lidos`.
    std::span<const LctoDia> LctosDoDia(std::int64_t conta, fw::Data data, int estab,
                                        std::vector<LctoDia>& lidos);
    void InserirPendentes(const std::vector<LinhaPendente>& pendentes);
    void ExpandirTodosDeUmaVez();
    // A row's place in the grid's index (IndiceGradeConsultaSaldoCtb): rows without a date first, then
    // date, branch when branches are related, classification, account type, number, branch otherwise.
    template <class Texto>
    std::tuple<bool, fw::Data, int, Texto, int, int, int>
    ChaveGrade(std::optional<fw::Data> data, int estab, Texto classif, int tipoConta, int seq) const {
        return {data.has_value(),
                data.value_or(fw::Data()),
                relacionarFiliais_ ? estab : 0,
                std::move(classif),
                tipoConta,
                seq,
                relacionarFiliais_ ? 0 : estab};
    }
    std::vector<std::size_t> OrdemDaGrade(const std::vector<LinhaPendente>& novas) const;
    void InserirContaCtb(std::int64_t conta);
    void InserirSubContaCtb(const std::string& classif, fw::Data data, int estab, int seq);
    void InserirLctoContaCtb(std::int64_t conta, fw::Data data, int estab, const std::string& classif,
                             int seq);
    void ExcluirSubContaCtb(const std::string& classif, fw::Data data, int estab);
    void ExcluirLctoContaCtb(int seq);
    int Natureza(const std::string& classif) const;
    std::string Formatado(const fw::Decimal& valor, int natureza) const;

    // Read once: the tree formats four amounts on each of its rows.
    const fw::FormatoNumerico formatoValor_{"#,##0.00"};
    const fw::FormatoNumerico formatoDevedora_{"#,##0.00D;#,##0.00C"};
    const fw::FormatoNumerico formatoCredora_{"#,##0.00C;#,##0.00D"};
    const fw::FormatoNumerico formatoDebito_{"#,##0.00D"};
    const fw::FormatoNumerico formatoCredito_{"#,##0.00C"};
    int seq_ = 0;
    fw::Data inicio_;
    fw::Data fim_;
    std::map<int, std::string> apelidos_;
    // While "Expandir Todos" runs in the daily grouping: the period's entry sides in ChaveDia order.
    std::optional<std::vector<LctoDia>> lctosPeriodo_;
    int tipoCons_ = 1;
    // The balance type of the last run (corporate before the first): the account lookup of an IFRS company
    // lists that book's accounts.
    int tipoSaldoUltimo_ = 0;
    std::string FiltroContasDoTipoSaldo() const;
    int codigoEmpresa_ = 0;
    bool impSaldoZero_ = false;
    bool relacionarFiliais_ = false;
    std::array<int, 9> naturezas_{};
    std::vector<Saldo> dados_;
    // Rows of dados_ by (account, date, establishment), sorted once (ties in row order): a lookup is a binary
    // search.
    using ChaveConta = std::tuple<std::int64_t, fw::Data, int>;
    std::vector<std::pair<ChaveConta, std::size_t>> porConta_;
    // Rows of dados_ by a classification, date and establishment, chained in row order under a hashed key.
    // The texts in the keys are views of dados_, which stays as it is while the indexes live.
    using ChaveClassif = std::tuple<std::string_view, fw::Data, int>;
    struct HashChaveClassif {
        std::size_t operator()(const ChaveClassif& c) const;
    };
    struct PorClassif {
        static constexpr std::size_t kFim = static_cast<std::size_t>(-1);
        // The first and last row of each key; the row after each row under its key.
        std::unordered_map<ChaveClassif, std::pair<std::size_t, std::size_t>, HashChaveClassif> pontas;
        std::vector<std::size_t> proxima;
        void Acrescentar(const ChaveClassif& chave, std::size_t linha);
        void Limpar();
        template <class F> void ParaCada(const ChaveClassif& chave, F&& f) const {
            const auto it = pontas.find(chave);
            for (auto i = it == pontas.end() ? kFim : it->second.first; i != kFim; i = proxima[i])
                f(i);
        }
    };
    // Under the classification of the parent; analytic rows under their own classification.
    PorClassif porPai_;
    PorClassif analiticaPorClassif_;
    void IndexarSaldos();
    // The first row of that account, date and establishment.
    const Saldo* SaldoDaChave(const ChaveConta& chave) const;
};

} // namespace vorn
