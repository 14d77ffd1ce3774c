#pragma once
// Writes a dataset's change log to one table: INSERT, UPDATE of the changed fields and DELETE, each row in a
// savepoint of one transaction. Values are always bound as parameters.
//
// Only the dataset's fields that are columns of the table are written (a screen's query may join other
// tables); calculated fields never are. An UPDATE finds its row by the key and the old values of the fields
// it changes, a DELETE by the key and the old values of every written field; either fails when no row is
// found, saying whether another user deleted the row or changed it since it was read (reload and redo).

#include "framework/base/Variant.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class EBancoDados;

enum class TipoAtualizacao { Modificar, Inserir, Excluir };

// What to do with a row that failed.
enum class AcaoReconciliacao {
    Levantar,        // a failed row: counts against maxErros (the default)
    Pular,           // leave it pending without counting it
    CorrigirETentar, // the handler fixed the data: try the row once more
    Abortar,         // undo the whole apply and raise the row's error, whatever maxErros says
};

// Which changes one apply writes: a master and its details save their new and changed rows from the master
// down and their deleted rows from the details up, so that the links between them hold at every step.
enum class FaseAplicacao { Todas, SemExclusoes, SoExclusoes };

// Whether an apply opens a transaction of its own (a savepoint inside the caller's), or runs in the open
// transaction of a caller that undoes the whole of it on any failure (an all-or-nothing save).
enum class TransacaoAplicacao { Propria, DoChamador };

// What one apply did, for marking the applied rows once the caller's transaction commits.
struct ResultadoAplicacao {
    int erros = 0;
    std::vector<Bookmark> aplicados;
};

class TnDataSetProvider {
public:
    // The hook may write the row itself and set `aplicado`, which skips the provider's statement.
    using AntesAtualizarRegistro = std::function<void(TipoAtualizacao, const Alteracao&, bool& aplicado)>;
    using DepoisAtualizarRegistro = std::function<void(TipoAtualizacao, const Alteracao&)>;
    using DepoisAplicar = std::function<void(TnClientDataSet&)>;
    using ErroAtualizar = std::function<AcaoReconciliacao(const Alteracao&, const std::exception&)>;
    // Called with a clone of the dataset (its events are not there) on the row, in Edit: assigns a new key
    // and answers true to try the insert once more (Post is the provider's); false leaves the error as it is.
    using ChaveDuplicada = std::function<bool(TnClientDataSet&, const Alteracao&)>;

    // `chave`: the key fields, e.g. from "CODIGOEMPRESA;CODIGOHISTCTB". Raises ENError on a table or key name
    // that is not a plain SQL identifier, or on an empty key.
    TnDataSetProvider(Conexao& con, std::string tabela, std::vector<std::string> chave);

    // Hooks; each runs inside the row's savepoint, so what it writes goes or stays with the row.
    AntesAtualizarRegistro BeforeUpdateRecord;
    DepoisAtualizarRegistro AfterUpdateRecord;
    // At the end of each apply, still inside the transaction.
    DepoisAplicar AfterApplyUpdates;
    ErroAtualizar OnUpdateError;
    // Only for a row whose INSERT broke the primary key; once per row.
    ChaveDuplicada AoChaveDuplicada;
    // Called for every row of an apply before anything is written, and again for a row a hook changed
    // before it is tried again. What it raises undoes the apply and is raised, whatever maxErros and
    // OnUpdateError say: a row it refuses is never written.
    DepoisAtualizarRegistro ConferirAlteracao;

    // Applies the log in a transaction of its own (a savepoint inside the caller's) and answers how many rows
    // failed. maxErros 0: all or nothing, the first failure undoes everything and raises it. maxErros > 0:
    // failed rows stay pending and are counted, the others are written; more failures than maxErros undo
    // everything and raise the last one. maxErros < 0: no limit. Applied rows leave the log only after the
    // transaction commits; on a raise the log stays as it was. A pending edit is posted first.
    int ApplyUpdates(TnClientDataSet& ds, int maxErros = 0);

    // The same without touching the log, for a caller whose own transaction must commit first; it then calls
    // MarcarAplicados.
    ResultadoAplicacao Aplicar(TnClientDataSet& ds, int maxErros = 0,
                               FaseAplicacao fase = FaseAplicacao::Todas,
                               TransacaoAplicacao propria = TransacaoAplicacao::Propria);
    static void MarcarAplicados(TnClientDataSet& ds, const ResultadoAplicacao& resultado);

    // A field's value in a change: the old one (Null for an insert) or the new one (Null for a delete).
    // Raises ENError for a field the dataset being applied does not have.
    Variant PegarValorDelta(const Alteracao& alteracao, std::string_view campo, bool antigo) const;

    // For a bulk writer's module, whose chunks fail whole inside the run's one transaction: an apply with no
    // failure allowed, in the caller's transaction and with no handler of failed rows, reads the log's
    // changes one at a time and checks each as it is read. Its new rows are written a block per statement
    // once each is checked (hooks before the write as they are read, after it once the block is written); a
    // change of a row writes the new rows read before it first, then itself. A refused block goes again a
    // row at a time, so the first refused row raises as on the per-row path. Any other apply takes the
    // per-row path.
    void SetGravacaoEmLote(bool emLote);
    bool GravacaoEmLote() const { return emLote_; }
    // For a bulk apply on SQLite: true for a new row that every insert trigger of the table would leave alone
    // (its writer keeps what they would do, say a bulk write of stored balances over the row's key). Such
    // rows read one after another are written with the connection's triggers off (EscopoSemGatilhosSQLite),
    // each its own statement, which then keeps no statement journal; the row refused, if any, and the block's
    // rows after it go again row by row with the triggers on. Unset when the bulk mode ends.
    std::function<bool(const Alteracao&)> InsercaoSemGatilhos;

    const std::vector<std::string>& Chave() const { return chave_; }
    Conexao& GetConexao() const { return con_; }
    // The last row failure: the row's key and the error's text.
    const std::string& UltimoErro() const { return ultimoErro_; }

private:
    struct Coluna {
        std::string nome;
        std::size_t indice; // in the dataset's fields
    };

    void PrepararColunas(TnClientDataSet& ds);
    bool AplicaEmLote(int maxErros, TransacaoAplicacao propria) const;
    void AplicarEmLote(TnClientDataSet& ds, AlteracoesLidas quais, ResultadoAplicacao& resultado);
    void GravarLinhaEmLote(TnClientDataSet& ds, Alteracao& a, bool conferida);
    std::size_t LinhasPorBloco() const;
    void GravarBlocoEmLote(TnClientDataSet& ds, ResultadoAplicacao& resultado);
    bool InserirBloco();
    std::size_t InserirSemGatilhos();
    bool InsereSemGatilhos(const Alteracao& a) const;
    bool ChaveDuplicadaNaInsercao(const Alteracao& a, const std::exception& e) const;
    // True when the hook gave the row another key and it goes again (`a` read anew and checked).
    bool OutraChave(TnClientDataSet& ds, Alteracao& a);
    void AplicarLinha(const Alteracao& a);
    void Inserir(const Alteracao& a);
    const std::string& TextoInsercao();
    void Modificar(const Alteracao& a);
    void Excluir(const Alteracao& a);
    std::string CondicaoChave(const Alteracao& a, std::vector<Variant>& valores) const;
    // "COLUNA = :p" for an old value, NULL-safe and compared as the database keeps it.
    std::string CondicaoValorAntigo(const Coluna& c, const Variant& antigo,
                                    std::vector<Variant>& valores) const;
    [[noreturn]] void FalharSemLinha(const Alteracao& a, bool exclusao);
    std::string DescreverChave(const Alteracao& a) const;
    bool TrocarChave(TnClientDataSet& ds, Alteracao& a);
    // A refused constraint raised again in the words of the fields it names; anything else as it came.
    // Call only from the handler of `e`.
    [[noreturn]] void LevantarParaUsuario(TnClientDataSet& ds, const Alteracao& a,
                                          const std::exception& e) const;
    // The fields of the first declared reference whose value the referenced table does not hold.
    std::vector<std::size_t> ReferenciaNaoEncontrada(const Alteracao& a) const;
    std::vector<std::size_t> CamposDaRecusa(TnClientDataSet& ds, const EBancoDados& e,
                                            const Alteracao& a) const;

    Conexao& con_;
    std::string tabela_;
    std::vector<std::string> chave_;
    std::vector<std::string> campos_; // the names of the dataset being applied, by position
    std::vector<Coluna> colunas_;     // its fields that are columns of the table
    std::vector<std::size_t> indicesChave_;
    std::string textoInsercao_; // built on the first insert after the columns are prepared
    std::string ultimoErro_;
    bool emLote_ = false;
    // The insert of a bulk apply, prepared on its first row and kept until the apply ends.
    std::unique_ptr<Comando> insercaoMantida_;
    // The checked new rows of a bulk apply not yet written.
    std::vector<Alteracao> pendentesBloco_;
    // Changes written by earlier blocks, kept while the bulk mode lasts: a row read joins the block by
    // exchange with one of them, so the next read fills their vectors and values in place instead of the
    // block copying every row.
    std::vector<Alteracao> reservaBloco_;
    void AcrescentarAoBloco(Alteracao& a);
    void EsvaziarBloco();
    // Whether they go with the triggers off (InsercaoSemGatilhos).
    bool blocoSemGatilhos_ = false;
    // The insert of a whole block and the single row's text it was made for, kept while the bulk mode lasts.
    std::unique_ptr<Comando> blocoMantido_;
    std::string textoBlocoMantido_;
};

} // namespace fw
