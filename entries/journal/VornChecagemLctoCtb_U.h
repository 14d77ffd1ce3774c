#pragma once
// The checks of one journal-entry row that the entry module's validation calls, each answering one question
// about the row being posted: the user posting window, a reconciled entry, the IFRS adoption model, taking
// over another module's entry, the accounts' history group, the active history, double-entry accounts, the
// cost-centre split of an account; and the day totals of an import.

#include "entries/journal/RegrasDataLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {
class Sessao;
class TnClientDataSet;
} // namespace fw

namespace vorn {

class TVornConfigEmpresaLctoCtb;

// The refusal of a change or delete of an entry a reconciliation holds.
inline constexpr std::string_view VornSLctoConciliadoNaoAltera =
    "Atenção: Esse lançamento já está conciliado! Para prosseguir realize a desconciliação acessando a "
    "rotina: Conciliar Lançamentos Contábeis!";
// The refusal of a change or delete of another module's entry to a user without the right.
inline constexpr std::string_view VornSLctoOutroModuloSemDireito =
    "Usuário não autorizado a alterar lançamentos oriundos de outros módulos!";

class TnChecagemLctoCtb {
public:
    // The row is the current record of `ds`; the configuration is the module's reader.
    TnChecagemLctoCtb(fw::Sessao& sessao, TVornConfigEmpresaLctoCtb& config, fw::TnClientDataSet& ds);
    ~TnChecagemLctoCtb();
    TnChecagemLctoCtb(const TnChecagemLctoCtb&) = delete;
    TnChecagemLctoCtb& operator=(const TnChecagemLctoCtb&) = delete;

    // Rows come from an import or an automatic poster: nobody answers questions.
    void SetImportacao(bool valor) { importacao_ = valor; }
    // Someone looks at the screen and may be asked.
    void SetTelaConfiguravel(bool valor) { telaConfiguravel_ = valor; }

    // Raises when a bank reconciliation holds the entry.
    void ValidarAlteracaoLctoCtb();
    // For an IFRS adopter, raises EnField on DATALCTOCTB when no adoption model covers the date.
    void ValidarModeloIFRS();
    // For a limited user, raises when the date (or, for a re-dated entry, its stored date) is outside the
    // company's user window.
    void VerificarLimiteUsuario();
    // The stored date of the row being changed; none for a new row.
    std::optional<fw::Data> DataAnterior() const;
    // Whether the row was made by another module: it names that module's document (CHAVEORIGEM), or came
    // from the asset control (origin "IM"), which names none.
    bool EhLctoOutroModulo() const;
    // The same condition on a stored row of `alias`.
    static std::string CondicaoLctoOutroModulo(std::string_view alias);
    // Whether the entry of another module may become an entry of this one; raises without the right.
    bool AlterarChaveOrigem();
    // Whether the user holds the right to change other modules' entries.
    static bool DireitoAlterarLctoOutroModulo(fw::Sessao& sessao);
    // For a user with that right: whether an entry of `origem` may become an entry of this module. "CE" needs
    // no question; the others are asked when someone can answer, and are refused when nobody can.
    static bool PerguntarAlterarChaveOrigem(fw::Sessao& sessao, const std::string& origem,
                                            bool telaConfiguravel);
    // Whether the account must be posted in double entry; never in import mode.
    bool ContaDePartidaDobrada(std::int64_t conta);
    static std::string GetDescricaoTipoLancamentoConta(std::string_view tipoControle);
    // False when the accounts are linked to history groups and the history's group is none of them.
    bool ValidarContaVinculadaGrupoHisLcto();
    // An unchanged history is accepted; another must exist and be active.
    bool HistoricoAtivo();
    // Raises EnField on the side's field (CONTACTBDEB or CONTACTBCRED) unless the account is an analytic
    // account of the company's chart. Read once in the open writing transaction; an import posting outside
    // one keeps what it read until its next save, whose own check (ConferirContasGravadas) decides; one
    // posting inside a caller's transaction keeps it for the run, and each save reads again, in one
    // statement, the accounts its posts named.
    void ExigirContaAnalitica(std::string_view campo, int empresa, std::int64_t conta);
    // An import's save, for each row it writes, inside its transaction: the same check of the row's sides
    // (0: none), with nothing kept from the posts (those outside a transaction read afresh after it). The
    // save's first row reads at once the accounts its posts named; on SQLite, those an earlier save of the
    // same transaction read are not read again while no statement since may have changed them.
    void ConferirContasGravadas(int empresa, std::int64_t contaDeb, std::int64_t contaCred);
    // Whether the account needs a cost-centre split on the date.
    bool VerificarContaRateio(int empresa, std::int64_t conta, fw::Data data);
    // The distributed percentage of the account, summed in decimal on every call.
    fw::Decimal VerificarPorcentContaRateio(int empresa, std::int64_t conta);
    // Whether the company has an IFRS option.
    bool EhOptanteIFRS(int empresa);
    // Whether the company keeps SPED books as of the date.
    bool PossuiSPED(int empresa, fw::Data referencia);
    // Whether the company has an FCONT option in the date's year.
    bool EhOptanteFCONT(int empresa, fw::Data data);
    TnLoteLctoCtb PegarConfigLote();

    std::int64_t ContaDeb() const;
    std::int64_t ContaCred() const;
    int Empresa() const;

private:
    // An account of a company.
    using ContaEmpresa = std::pair<int, std::int64_t>;
    struct HashContaEmpresa {
        std::size_t operator()(const ContaEmpresa& c) const noexcept {
            return std::hash<std::int64_t>{}(c.second) ^
                   (static_cast<std::size_t>(c.first) * 0x9E3779B97F4A7C15u);
        }
    };
    template <class Valor> using PorContaEmpresa = std::unordered_map<ContaEmpresa, Valor, HashContaEmpresa>;

    bool ProcurarClassifRateio(int empresa, const std::string& classificacao);
    // TIPOCONTA of the account, Null when the chart has none; `postagem`: an import's post may answer from
    // what the posts since the last save read.
    fw::Variant TipoConta(int empresa, std::int64_t conta, bool postagem);
    // The types of the accounts the posts named since the last save, read in one statement per company
    // (a few hundred accounts at a time) into the save's own answers.
    void LerTiposAConferir();
    // The type a save's row checks: the save's reading while the connection's reads hold, else read again.
    fw::Variant TipoContaGravada(int empresa, std::int64_t conta);

    fw::Sessao& sessao_;
    TVornConfigEmpresaLctoCtb& config_;
    fw::TnClientDataSet& ds_;
    bool importacao_ = false;
    bool telaConfiguravel_ = true;
    // The accounts' types an import's posts read outside a transaction, until its next save.
    PorContaEmpresa<fw::Variant> tiposPostados_;
    // Inside a caller's transaction: the analytic accounts' types the run's posts read, and the accounts
    // the posts named since the last save, which that save reads again.
    struct TipoRodada {
        fw::Variant tipo;
        // The save (gravacaoAtual_) the account was last named for.
        std::uint64_t gravacao = 0;
    };
    PorContaEmpresa<TipoRodada> tiposRodada_;
    std::vector<ContaEmpresa> contasAConferir_;
    std::uint64_t gravacaoAtual_ = 1;
    // What the saves' readings found of those accounts (Null: not in the chart), while the connection's
    // mark of its reads stays `marcaGravadas_` (on SQLite across saves, elsewhere for one save).
    PorContaEmpresa<fw::Variant> tiposGravadas_;
    std::uint64_t marcaGravadas_ = 0;
};

// The day totals of an import: each posted row adds its value to its day's debit and credit; a day whose
// sides differ refuses the import as a whole.
class TnTotaisDiaImportacaoLctoCtb {
public:
    void Somar(int empresa, int estab, fw::Data data, bool temDebito, bool temCredito,
               const fw::Decimal& valor);
    // The text of each day whose sides differ, in date order.
    std::vector<std::string> Diferencas() const;
    // Raises ENError with every difference, one a line, when any day differs; forgets the totals.
    void Conferir();
    void Limpar() { dias_.clear(); }
    bool Vazio() const { return dias_.empty(); }

private:
    struct Totais {
        fw::Decimal debito;
        fw::Decimal credito;
    };
    std::map<std::tuple<fw::Data, int, int>, Totais> dias_;
};

} // namespace vorn
