#pragma once
// The ledger's lines, account by account: a header, the previous balance and one line per entry side with
// the running balance. The lines are handed one at a time to a destination (the result dataset, a CSV
// file), so a year of entries is never held in memory: the chart, the balances, users and histories are
// read once, and the entry sides come from one statement ordered as the ledger lists them.

#include "entries/managerial_balances/ParansSaldoCtb.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

// What the ledger is asked, read and checked from the panel.
struct ParametrosRazaoCtb {
    int CodigoEmpresa = 0;
    TnTipoSaldoCtb TipoSaldoCtb = TnTipoSaldoCtb::Societario;
    // The start may have been moved to the fiscal year's first day: balances and entries both start there.
    fw::Data DataInicial;
    fw::Data DataFinal;
    // Inclusion texts ("1;3..5"); empty: no condition.
    std::string ContaCtb;
    std::string CodigoEstab;
    std::string CodigoHist;
    std::string CodigoUsuario;
    std::string CodigoOrigLctoCtb;
    std::string CodigoLoteCtb;
    std::string FiltroOrigemLcto;
    // The user's active entry filter: when it names origins, their entries inside its dates are left out
    // (it stands in for FiltroOrigemLcto).
    std::optional<fw::FiltroLctoCtb> FiltroLctoCtbAtivo;
    std::optional<fw::Decimal> ValorMin;
    std::optional<fw::Decimal> ValorMax;
    std::string NumDocumento;
    std::string ComplementoHist;
    int CodigoMoeda = 0;
    int CodigoIdioma = 0;
    bool ContasSemMov = false;
    // 0 Movimento, 1 Débito e Crédito.
    int TipoConsulta = 0;
    // 0 none, 1 without balance, 2 without movement, 3 all client and supplier accounts hidden.
    int OcultarClienteFornecedor = 0;
    // "D", "C" or "A".
    std::string ListarDebCred = "A";
    // 1 debit/credit, 2 sequence, 3 date (latest first), 4 value.
    int Ordem = 1;
    bool TotalizarSaldoAnterior = false;
    // A report runs the ledger: no account headers.
    bool ImprimindoRelatorio = false;
};

// One line of the ledger; an empty optional is an empty field.
struct LinhaRazaoCtb {
    std::optional<int> CodigoEmpresa;
    std::optional<int> CodigoHistCtbCloud;
    std::optional<std::int64_t> ContaCtb;
    std::optional<int> ControlaStyle;
    std::string ClassifConta;
    std::string NaturConta;
    std::string ApelidoConta;
    std::optional<fw::Decimal> ValorSaldoAnt;
    std::string ValorSaldoDeb;
    std::string ValorSaldoCred;
    std::optional<fw::Data> DataLctoCtb;
    std::optional<std::int64_t> ChaveLctoCtb;
    std::string Historico;
    std::optional<std::int64_t> ContraPartida;
    std::string DescrContaContraPartida;
    std::string DescrConta;
    std::string ValorLctoCtb;
    std::string ValorLctoCtbCloud;
    std::optional<fw::Decimal> ValorLctoDeb;
    std::optional<fw::Decimal> ValorLctoCred;
    std::optional<int> CodigoPart;
    std::string DescrPart;
    std::string ValorSaldoCtb;
    std::optional<int> CodigoEstab;
    std::string ApelidoEstab;
    std::string NomeUsuario;
    std::string CodigoOrigLctoCtb;
    std::string OrigemLcto;
    std::string NumeroDcto;
};

// Where the lines go. The totalised previous balance is one line written once and updated as accounts
// add to it; a destination that has already let it go keeps the place and writes its final state.
class DestinoRazaoCtb {
public:
    virtual ~DestinoRazaoCtb() = default;
    virtual void Acrescentar(const LinhaRazaoCtb& linha) = 0;
    virtual void AtualizarSaldoTotalizado(const LinhaRazaoCtb& linha) = 0;
};

struct ResultadoRazaoCtb {
    std::int64_t linhas = 0;
    int contas = 0;
    fw::Decimal totalDebito;
    fw::Decimal totalCredito;
    // Entries of listed origins were left out.
    bool filtroOrigemAtivo = false;
    bool cancelado = false;
};

// The display mask of a balance by the account's nature: the suffix tells the side.
std::string MascaraSaldoRazaoCtb(int natureza);

// Runs the ledger into `destino`. `prosseguir` is asked before each account (accounts done, accounts in
// all); false stops the run and marks it cancelled. Reads only; the caller owns the transaction.
ResultadoRazaoCtb GerarRazaoContaCtb(fw::Conexao& con, const ParametrosRazaoCtb& p, DestinoRazaoCtb& destino,
                                     const std::function<bool(int, int)>& prosseguir = {});

} // namespace vorn
