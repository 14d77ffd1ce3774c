#pragma once
// The managerial ledger of one company and period: the cost-centre lines (LCTOGER) in two nested groups,
// cost centre then account (order 1) or account then cost centre (order 2), each group with its opening
// balance, its running balance and its closing balance, and the managerial closings of each pair. The lines
// come from one bound query (the period's lines and the implanted pairs), ordered in SQL and read once; the
// opening balances from one grouped query per part. Lines are handed to a destination as they are made,
// each in its final state, so a destination that writes them away keeps memory flat.

#include "core/cost_centre_budgets/FiltroLinhasGer.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

// The shared line filters (codes, complement, the user's entry filter) and the ledger's own settings.
struct ParametrosRazaoGer : FiltroLinhasGer {
    int CodigoEmpresa = 0;
    fw::Data DataInicial;
    fw::Data DataFinal;
    // 2: account, then cost centre; anything else: cost centre, then account.
    int TipoMescla = 1;
    // 0 adds no condition.
    fw::Decimal ValorMin;
    fw::Decimal ValorMax;
    std::string NumeroDoc;
    // A synthetic code in the filter brings every analytic code under it.
    bool ListarContSint = false;
    bool ListarCentroSint = false;
    // 2: by entry key alone within a group; anything else: by date, then key.
    int Ordem = 1;
    int CodigoIdioma = 0;
    int CodigoMoeda = 0;
};

// Line kinds (field Ordem); entry and closing lines have none.
enum class OrdemLinhaRazaoGer : int {
    CabecalhoExterno = 1,
    CabecalhoInterno = 2,
    SaldoAnterior = 3,
    Separador = 4,
    SaldoAtual = 5,
};

// One line of the result; an empty optional is an empty field.
struct LinhaRazaoGer {
    std::optional<fw::Data> Data;
    std::optional<std::int64_t> Sequencia;
    std::string Historico;
    std::optional<std::int64_t> Contrapartida;
    std::string Valor;
    std::string Saldo;
    std::string Filial;
    std::string Usuario;
    std::string Origem;
    std::optional<OrdemLinhaRazaoGer> Ordem;
    std::optional<int> CodigoEmpresa;
    std::optional<int> CodigoEstab;
    std::optional<std::int64_t> ContaCtb;
    std::string ClassifConta;
    std::string DescrConta;
    std::optional<std::int64_t> CodigoCentroCusto;
    std::string ClassifCentroCusto;
    std::string DescrCentroCusto;
    std::optional<fw::Decimal> ValorLctoCtb;
    std::optional<fw::Decimal> ValorLctoGer;
    std::optional<int> NaturezaLctoGer;
};

class DestinoRazaoGer {
public:
    virtual ~DestinoRazaoGer() = default;
    // The line is handed over: its texts may be moved out.
    virtual void Acrescentar(LinhaRazaoGer&& linha) = 0;
};

struct ResultadoRazaoGer {
    std::int64_t linhas = 0;
    bool filtroAtivo = false;
    // Some amount had no quotation for the currency asked.
    bool cotacaoInvalida = false;
};

// The group nature a run cannot do without is missing: the text names the configuration and the group.
class ENaturezaRazaoGer : public fw::ENError {
public:
    using fw::ENError::ENError;
};

// Runs the ledger into `destino`. `prosseguir` is asked after every line of the query; false stops.
ResultadoRazaoGer GerarRazaoGer(fw::Conexao& con, const ParametrosRazaoGer& p, DestinoRazaoGer& destino,
                                const std::function<bool()>& prosseguir = {});

// The analytic codes a filter text covers, synthetic ones expanded to the analytic codes under their
// classification, in classification order, each once, joined with ";". Empty when the text is empty.
std::string AgruparContaCtbRazaoGer(fw::Conexao& con, int empresa, const std::string& filtro);
std::string AgruparCentroCustoRazaoGer(fw::Conexao& con, int empresa, const std::string& filtro);

} // namespace vorn
