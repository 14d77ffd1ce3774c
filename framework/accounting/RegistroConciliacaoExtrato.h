#pragma once
// The record of one reconciliation of a statement line with entries, kept alike by every road that
// reconciles (the conference and its matching in one library, the older bank screens in another): the
// relation row per entry, the line's flag and the flag of the entry's side on the line's account. Each
// write is conditional, so what another session took meanwhile is answered as not taken; the caller holds
// the transaction and undoes it on any refusal.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class Conexao;
class Comando;

// Where one kind of statement keeps its lines and their relation rows.
struct TabelasRegistroConciliacao {
    const char* tabelaLinha;
    const char* tabelaRelacao;
    const char* colunaData;
    const char* colunaSequencia;
    // The line's column that names its entry, where the kind keeps one; none otherwise.
    const char* colunaChaveLcto = nullptr;
};

inline constexpr TabelasRegistroConciliacao kTabelasConciliacaoBancaria{
    "CONCBANCLCTO", "CONCBANCLCTOBANC", "DATALCTOBANC", "SEQLCTOBANC", "CHAVELCTOCTB"};

struct LinhaRegistroConciliacao {
    int empresa = 0;
    int estab = 0;
    std::int64_t conta = 0;
    Data data;
    std::int64_t sequencia = 0;
};

struct LctoRegistroConciliacao {
    int empresa = 0;
    std::int64_t chave = 0;
};

struct ParRegistroConciliacao {
    LinhaRegistroConciliacao linha;
    LctoRegistroConciliacao lcto;
};

// The side of an entry that a reconciliation flags.
enum class LadoConciliacao : std::uint8_t {
    Debito,
    Credito,
    // The side on which the entry touches the line's account; the debit side when it is on both.
    PelaConta,
};

// An entry as stored, seen from the line's account.
struct LctoLidoConciliacao {
    bool tocaConta = false;
    bool debito = true;
    // The side's flag is "0" or was never set.
    bool aberto = false;
    // Unsigned as stored; signed by the side (a credit is negative).
    Decimal valor;
    Decimal valorAssinado;
};

// The entries' sum and the line's value agree once both are rounded to the cent.
bool ValoresConciliacaoConferem(const Decimal& somaLctos, const Decimal& valorExtrato);

class RegistroConciliacaoExtrato {
public:
    RegistroConciliacaoExtrato(Conexao& con, const TabelasRegistroConciliacao& tabelas);
    ~RegistroConciliacaoExtrato();
    RegistroConciliacaoExtrato(const RegistroConciliacaoExtrato&) = delete;
    RegistroConciliacaoExtrato& operator=(const RegistroConciliacaoExtrato&) = delete;

    // The entry as it touches the account; none when it does not exist.
    std::optional<LctoLidoConciliacao> LerLcto(const LctoRegistroConciliacao& lcto, std::int64_t conta);
    // The line becomes reconciled (naming the entry, where the kind keeps one), only while it is open.
    bool TomarLinha(const LinhaRegistroConciliacao& linha,
                    std::optional<std::int64_t> chaveLcto = std::nullopt);
    // The entry's side on the account becomes "2", only while it touches the account there and is open.
    bool TomarLcto(const LctoRegistroConciliacao& lcto, std::int64_t conta, LadoConciliacao lado);
    void Relacionar(const LinhaRegistroConciliacao& linha, const LctoRegistroConciliacao& lcto);
    // A block of pairs by one statement per table, for a database where each statement is a round trip:
    // each line taken as TomarLinha does (naming no entry), each entry's side as TomarLcto by the account
    // does, and the relation rows. False when a line or an entry was no longer open: what the block wrote
    // must then be undone, and the pairs taken one by one tell which.
    bool TomarPares(const std::vector<ParRegistroConciliacao>& pares);
    // The line open again; false when it was not reconciled. It keeps naming the entry made from or matched
    // with it, so that a run that makes entries for open lines does not make that one a second time.
    bool AbrirLinha(const LinhaRegistroConciliacao& linha);

private:
    Comando& Preparado(std::unique_ptr<Comando>& cmd, const std::string& sql);

    Conexao& con_;
    TabelasRegistroConciliacao tabelas_;
    std::unique_ptr<Comando> tomarLinha_;
    std::unique_ptr<Comando> tomarLinhaChave_;
    std::unique_ptr<Comando> debito_;
    std::unique_ptr<Comando> credito_;
    std::unique_ptr<Comando> creditoPelaConta_;
    std::unique_ptr<Comando> relacao_;
};

} // namespace fw
