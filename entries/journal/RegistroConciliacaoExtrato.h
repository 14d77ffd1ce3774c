#pragma once
// The record of one reconciliation of a statement line with entries, kept alike by every road that
// reconciles (the conference and its matching in one library, the older bank screens in another): the
// relation row per entry, the line's flag and the flag of the entry's side on the line's account. Each
// write is conditional, so what another session took meanwhile is answered as not taken; the caller holds
// the transaction and undoes it on any refusal.
//
// It is also the road of an entry side's reconciliation flag for every other one (the entry reconciliation
// screen, the customer and supplier matching, the closing of earlier entries, the clean-up of statement
// data): the flag's column follows from the side the code names, and the flag is written by the writer of
// stored entries (its reconciliation operation). A flag is not a figure of the books, so the period rules do
// not hold for it (a past period's statement is still reconciled); the company access does.

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class Conexao;
class Comando;
class Sessao;
} // namespace fw

namespace vorn {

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
    fw::Data data;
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

// The values a side's flag takes.
enum class FlagConciliacao : char {
    Aberta = '0',
    // Reconciled by the user on the entry screens or by a matching of entries among themselves.
    Conciliada = '1',
    // Reconciled with a statement line.
    ComExtrato = '2',
};

// A side's flag is open when it holds "0" or nothing: older entries and other programs' entries leave it
// empty. Every reader of open sides asks this, in SQL or on a value read.
std::string CondicaoFlagAbertaConciliacao(std::string_view coluna);
bool FlagAbertaConciliacao(std::string_view flag);

// What a side's flag must hold for a write to take it.
struct FlagLidaConciliacao {
    enum class Tipo : std::uint8_t {
        // Whatever it holds: a release that does not look.
        Qualquer,
        // Never set.
        Nula,
        // This value, as the caller read it.
        Igual,
        // Open (CondicaoFlagAbertaConciliacao).
        Aberta,
    };
    Tipo tipo = Tipo::Qualquer;
    std::string valor;

    static FlagLidaConciliacao Qualquer() { return {}; }
    static FlagLidaConciliacao Nula() { return {Tipo::Nula, {}}; }
    static FlagLidaConciliacao Igual(std::string v) { return {Tipo::Igual, std::move(v)}; }
    static FlagLidaConciliacao Aberta() { return {Tipo::Aberta, {}}; }
};

// Entries of one company chosen by a condition on LCTOCTB (a constant of the caller's code, its values
// bound in the order in which their names first appear in it; names ending in "RegConcil" are the record's
// own).
struct SelecaoLctosConciliacao {
    int empresa = 0;
    std::string condicao;
    std::vector<fw::Variant> valores;
};

// Pairs of an entry of one company and an account, as a query of the caller's code that answers
// CHAVELCTOCTB and CONTACTB (a pair may come twice), its values bound as for SelecaoLctosConciliacao.
struct ParesLctoContaConciliacao {
    int empresa = 0;
    std::string consulta;
    std::vector<fw::Variant> valores;
};

// An entry as stored, seen from the line's account.
struct LctoLidoConciliacao {
    bool tocaConta = false;
    bool debito = true;
    // The side's flag is open (FlagAbertaConciliacao).
    bool aberto = false;
    // Unsigned as stored; signed by the side (a credit is negative).
    fw::Decimal valor;
    fw::Decimal valorAssinado;
};

// The entries' sum and the line's value agree once both are rounded to the cent.
bool ValoresConciliacaoConferem(const fw::Decimal& somaLctos, const fw::Decimal& valorExtrato);

class RegistroConciliacaoExtrato {
public:
    // Each write first requires the user may see the company it touches.
    explicit RegistroConciliacaoExtrato(
        fw::Sessao& sessao, const TabelasRegistroConciliacao& tabelas = kTabelasConciliacaoBancaria);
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

    // The flag of the entry's side (debit or credit) becomes `flag`, only while it holds what `lida` says;
    // false when it no longer does or the entry is gone.
    bool MarcarLcto(const LctoRegistroConciliacao& lcto, LadoConciliacao lado, FlagConciliacao flag,
                    const FlagLidaConciliacao& lida = FlagLidaConciliacao::Qualquer());
    // The same for the company's entries of the keys, by blocks of keys per statement in the order given;
    // answers the sides written.
    std::int64_t MarcarLctos(int empresa, LadoConciliacao lado, const std::vector<std::int64_t>& chaves,
                             FlagConciliacao flag, const FlagLidaConciliacao& lida);
    // The same for the entries of the selection, in one statement.
    std::int64_t MarcarSelecao(const SelecaoLctosConciliacao& selecao, LadoConciliacao lado,
                               FlagConciliacao flag, const FlagLidaConciliacao& lida);
    // Each pair's entry open again on its side on the pair's account (the debit side where the account is
    // the debit one, else the credit side where it is the credit one), in one statement; the pairs are
    // grouped by entry, so an entry between two of the accounts is opened on both sides by one write, and
    // an entry already open there is not written. Answers the entries written.
    std::int64_t AbrirPelaConta(const ParesLctoContaConciliacao& pares);

private:
    fw::Comando& Preparado(std::unique_ptr<fw::Comando>& cmd, const std::string& sql);
    // The flag's change through the writer of stored entries, for the company's entries of the condition.
    std::int64_t AlterarFlags(int empresa, std::string condicao,
                              std::vector<std::pair<std::string, fw::Variant>> valores,
                              std::vector<AtribuicaoLctoCtb> atribuicoes, std::string de = {});
    // The entries' sides of a block's pairs, by the account; answers the sides written.
    std::int64_t TomarLctosDosPares(const std::vector<ParRegistroConciliacao>& pares);
    TnAlteracaoPreparadaLctoCtb& TomarLado(std::unique_ptr<TnAlteracaoPreparadaLctoCtb>& lado,
                                           const char* flag, const char* contaLado, bool foraDoDebito);

    fw::Sessao& sessao_;
    fw::Conexao& con_;
    TnEscritorLctoCtb escritor_;
    TabelasRegistroConciliacao tabelas_;
    std::unique_ptr<fw::Comando> tomarLinha_;
    std::unique_ptr<fw::Comando> tomarLinhaChave_;
    std::unique_ptr<TnAlteracaoPreparadaLctoCtb> debito_;
    std::unique_ptr<TnAlteracaoPreparadaLctoCtb> credito_;
    std::unique_ptr<TnAlteracaoPreparadaLctoCtb> creditoPelaConta_;
    std::unique_ptr<fw::Comando> relacao_;
};

} // namespace vorn
