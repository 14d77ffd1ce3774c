#pragma once
// Deleting a journal entry with everything that goes with it: the other entries of its rural cash-book
// (LCDPR) group or of its transaction when asked, the bank, card and investment reconciliation of each
// entry undone over every relation row, their cost-centre and activity lines, participants and Q100 data,
// and the copy into the deleted-entry log. The entry modules' delete hooks and every other caller go
// through here, so that an entry never leaves dangling links behind.
//
// Before anything goes, the checks that hold an entry as they hold its change: a reconciliation holds it,
// another module made it (the user needs the right, and is asked), its date is outside the limited user's
// posting window, its fiscal-year period is closed (or reworked, for another origin than "AA"), or its
// batch is closed. Every delete here runs them; the entry modules run them in their
// before-delete, where the user can still be asked, and their provider hook only prepares the delete.
//
// Nothing opens a transaction of its own: all of one call runs in a savepoint of the caller's
// transaction, and a failing statement raises with nothing of the call left written.

#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

class TnServicoLctoCtbExcluido;

// What goes with the entry besides its own links.
struct TOpcoesExclusaoLctoCtb {
    // The other entries of its LCDPR group and the group's relation rows (when it is in one).
    bool grupoLCDPR = false;
    // The other entries of its transaction, each copied into the log, with an operation-log record
    // (when it is not in an LCDPR group that goes with it; never for an entry without a transaction).
    bool transacao = false;
};

// How the checks of a delete run.
struct TChecagemExclusaoLctoCtb {
    // Someone can answer whether another module's entry goes; without that such an entry is refused as if
    // the user had said no.
    bool perguntar = true;
    // Entries reconciled with this flag are taken, their reconciliation undone (the clean-up's "2"): they
    // and their relation rows and statement lines do not hold them. Empty: every reconciled entry is held.
    std::string flagConciliacao;
    // The caller keeps its own rule for other modules' entries (the clean-up leaves them out without the
    // right and takes them under its own confirmation with it): that check is left to it.
    bool outroModuloDoChamador = false;
};

// What a set's delete does beyond the entries' own links.
struct TOpcoesExclusaoConjuntoLctoCtb {
    // The whole LCDPR group of every entry of the set (other companies' entries too, when the user may see
    // them); without it only the groups whose main entry is in the set lose their relation rows.
    bool grupoLCDPR = false;
    // Only the entries with this flag on a side are taken reconciled, their reconciliation undone; empty:
    // a reconciled entry holds the delete.
    std::string flagConciliacao;
    // See TChecagemExclusaoLctoCtb.
    bool outroModuloDoChamador = false;
};

class TnServicoExclusaoLctoCtb {
public:
    // The log service is the caller's (the entry module keeps one); it is not owned.
    TnServicoExclusaoLctoCtb(fw::Sessao& sessao, TnServicoLctoCtbExcluido& servicoExcluido);

    // Whether the entry is the main or a detail entry of an LCDPR group.
    bool PertenceGrupoLCDPR(TChaveLctoCtb lcto) const;
    // The other entries of its LCDPR group (its main entry and the other details), in key order.
    std::vector<TChaveLctoCtb> OutrosGrupoLCDPR(TChaveLctoCtb lcto) const;
    // The other entries of its transaction (none when its TRANSCTB is empty or 0), in key order.
    std::vector<TChaveLctoCtb> OutrosDaTransacao(TChaveLctoCtb lcto) const;

    // The checks of the entry's delete, in this order: reconciled, another module's (without the right
    // refused; with it, asked), outside the limited user's posting window (on DATALCTOCTB), in a closed
    // fiscal-year period of an IFRS adopter (on DATALCTOCTB; a reworked one takes only origin "AA"), in a
    // closed batch (on CODIGOLOTECTB). Raises the first refusal; writes nothing.
    void ChecarExclusao(TChaveLctoCtb lcto, const TChecagemExclusaoLctoCtb& checagem = {});
    // The same checks over the other entries the delete takes (its LCDPR group or its transaction, as
    // `opcoes` say); the refusal names the entry: "Lançamento <key>: <reason>".
    void ChecarExclusaoAcompanhantes(TChaveLctoCtb lcto, const TOpcoesExclusaoLctoCtb& opcoes,
                                     const TChecagemExclusaoLctoCtb& checagem = {});
    // The same checks over a set, a few statements over the whole set; the refusal names the first entry
    // held, as above. Another module's entries are asked about once per origin.
    void ChecarExclusaoConjunto(const TConjuntoChavesLctoCtb& chaves,
                                const TChecagemExclusaoLctoCtb& checagem = {});

    // Everything the entry's delete takes with it, leaving only its own row, which the caller deletes next
    // in the same transaction (a dataset's provider, with its check that nobody changed the row). The caller
    // has run the checks above, where the user could be asked. The entry goes to the log when the user holds
    // the right "DireitoControlaLancamentoExcluido". An entry no longer there is left to the caller, who
    // finds it gone.
    void PrepararExclusao(TChaveLctoCtb lcto, const TOpcoesExclusaoLctoCtb& opcoes = {});
    // The checks of the entry and of what goes with it, then the same as PrepararExclusao and the entry's row
    // too; answers whether it was there.
    bool Excluir(TChaveLctoCtb lcto, const TOpcoesExclusaoLctoCtb& opcoes = {});

    // Deletes every entry of the set with what goes with it, one statement per table over the set, in a
    // savepoint of the caller's transaction: the checks over the whole set (groups included) first, then
    // reconciliation undone, the log copy (under the same right as one entry), cost-centre and activity
    // lines, participants, Q100 records, LCDPR relations and the entries. Every company of the set must be
    // one the user may see. Answers how many entries went; a refusal leaves everything as it was.
    std::int64_t ExcluirConjunto(TConjuntoChavesLctoCtb& chaves,
                                 const TOpcoesExclusaoConjuntoLctoCtb& opcoes = {});

    // Whether the user holds the right to keep deleted entries in the log.
    bool ArquivaExcluidos() const;

private:
    // Why the first entry of the set may not go: the entry, the field the refusal is on (empty: none) and
    // the system's text.
    struct Recusa {
        TChaveLctoCtb lcto;
        std::string campo;
        std::string motivo;
    };
    std::optional<Recusa> RecusarExclusao(const TConjuntoChavesLctoCtb& chaves,
                                          const TChecagemExclusaoLctoCtb& checagem);
    std::optional<Recusa> RecusarConciliado(const TConjuntoChavesLctoCtb& chaves, const std::string& flag);
    std::optional<Recusa> RecusarOutroModulo(const TConjuntoChavesLctoCtb& chaves, bool perguntar);
    std::optional<Recusa> RecusarLimiteUsuario(const TConjuntoChavesLctoCtb& chaves);
    std::optional<Recusa> RecusarSituacaoExercicio(const TConjuntoChavesLctoCtb& chaves);
    std::optional<Recusa> RecusarLoteFechado(const TConjuntoChavesLctoCtb& chaves);

    // One entry's links (and its log copy when asked); false when the entry is not there.
    bool LiberarLctoCtb(TChaveLctoCtb lcto, bool arquivar);
    void DesfazerConciliacao(TChaveLctoCtb lcto);
    void ExcluirLinhaLctoCtb(TChaveLctoCtb lcto);
    void ExcluirGrupoLCDPR(TChaveLctoCtb lcto);
    void ExcluirTransacao(TChaveLctoCtb lcto);
    void AcrescentarGruposLCDPR(TConjuntoChavesLctoCtb& chaves);
    void DesfazerConciliacaoConjunto(const TConjuntoChavesLctoCtb& chaves, const std::string& flag);

    fw::Sessao& sessao_;
    TnServicoLctoCtbExcluido& servicoExcluido_;
};

} // namespace vorn
