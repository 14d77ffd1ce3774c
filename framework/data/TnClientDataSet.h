#pragma once
// The in-memory dataset every screen works on: fields, a cursor over an ordered and filtered view of the
// rows, editing with events, a change log to apply to the database, indexes, ranges, filters and clones.
//
// The rows live in a columnar storage shared with the dataset's clones; each dataset is one cursor on it
// with its own order, filter, range and position. Rows are addressed by an id that never changes, which
// is what a Bookmark holds.

#include "framework/base/Variant.h"
#include "framework/data/ArmazenamentoDados.h"
#include "framework/data/ExpressaoFiltro.h"
#include "framework/data/IndiceDados.h"
#include "framework/data/IndiceIgualdades.h"
#include "framework/data/TnField.h"
#include "framework/db/TipoCampo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

class Conexao;
class Comando;
class LinhaAcrescida;

enum class EstadoDataSet { Inactive, Browse, Edit, Insert };

enum class Evento {
    BeforeOpen,
    AfterOpen,
    BeforeInsert,
    OnNewRecord,
    AfterInsert,
    BeforeEdit,
    AfterEdit,
    BeforePost,
    AfterPost,
    BeforeCancel,
    AfterCancel,
    BeforeDelete,
    AfterDelete,
    BeforeScroll,
    AfterScroll,
    OnCalcFields,
};

// A row of the storage, valid for every dataset that shares it (clones).
struct Bookmark {
    LinhaId linha = kSemLinha;
    bool Valido() const { return linha != kSemLinha; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// One unapplied change. Values are positional, one per field of Fields() (calculated fields Null):
// `antigos` as loaded or last merged (empty for an insert), `novos` as they are now (empty for a delete).
struct Alteracao {
    enum class Tipo { Inserido, Alterado, Excluido } tipo = Tipo::Inserido;
    std::vector<Variant> antigos;
    std::vector<Variant> novos;
    Bookmark bookmark;
};

// Which changes of the log a read takes.
enum class AlteracoesLidas { Todas, SemExclusoes, SoExclusoes };

struct OpcoesLocate {
    bool caseInsensitive = false; // texts compared upper-cased (accented letters too)
    bool partialKey = false;      // texts match by prefix
};

// The fields of a dataset, iterated as TnField&.
class ListaCampos {
public:
    using Lista = std::vector<std::unique_ptr<TnField>>;
    class Iterador {
    public:
        explicit Iterador(Lista::const_iterator it) : it_(it) {}
        TnField& operator*() const { return **it_; }
        TnField* operator->() const { return it_->get(); }
        Iterador& operator++() {
            ++it_;
            return *this;
        }
        friend bool operator==(const Iterador&, const Iterador&) = default;

    private:
        Lista::const_iterator it_;
    };

    explicit ListaCampos(const Lista& campos) : campos_(&campos) {}
    Iterador begin() const { return Iterador(campos_->begin()); }
    Iterador end() const { return Iterador(campos_->end()); }
    std::size_t size() const { return campos_->size(); }
    TnField& operator[](std::size_t i) const { return *campos_->at(i); }

private:
    const Lista* campos_;
};

class TnClientDataSet : private ObservadorDados {
public:
    using EventoDataSet = std::function<void(TnClientDataSet&)>;
    using FiltroRegistro = std::function<bool(TnClientDataSet&)>;

    explicit TnClientDataSet(std::string nome = "TnClientDataSet");
    ~TnClientDataSet() override;
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    const std::string& Nome() const { return nome_; }
    void SetNome(std::string nome) { nome_ = std::move(nome); }

    // ---- Structure and opening ----
    // Fields are added while the dataset is closed; names are unique ignoring ASCII case.
    TnField& AddField(std::string nome, TipoCampo tipo, int tamanho = 0, int escala = -1);
    TnField& AddCalcField(std::string nome, TipoCampo tipo, int tamanho = 0, int escala = -1);
    // Drops every field, for a dataset whose columns are rebuilt (one per language, say). Raises ENError
    // while it is open.
    void RemoverCampos();
    // Opens empty with the fields added.
    void CreateDataSet();
    // Opens with the rows of a query. Without data fields of its own the dataset takes the query's columns
    // (dropped again on Close); with them, each is filled from the column of its name and other columns
    // are ignored. Rows are loaded without Append/Post events and without entering the change log.
    void Abrir(Conexao& con, std::string_view sql, const std::vector<Variant>& valores = {});
    // The same from a query already opened.
    void Carregar(Comando& cmdAberto);
    // Drops the rows (and a pending edit) and the fields taken from a query.
    void Close();
    bool Active() const { return estado_ != EstadoDataSet::Inactive; }
    EstadoDataSet State() const { return estado_; }
    // A record being edited or inserted.
    bool EmEdicao() const { return estado_ == EstadoDataSet::Edit || estado_ == EstadoDataSet::Insert; }

    // ---- Fields ----
    // Raises ENError naming the field and the dataset when there is no such field.
    TnField& FieldByName(std::string_view nome);
    const TnField& FieldByName(std::string_view nome) const;
    TnField* FindField(std::string_view nome);
    const TnField* FindField(std::string_view nome) const;
    ListaCampos Fields() { return ListaCampos(campos_); }
    int FieldCount() const { return static_cast<int>(campos_.size()); }

    // ---- Cursor over the visible rows ----
    void First();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    void Last();
    // Rows actually moved (negative backwards).
    int MoveBy(int n);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // 1-based position in the view; 0 when empty.
    int RecNo() const;
    int RecordCount() const { return static_cast<int>(visao_.size()); }
    bool IsEmpty() const { return visao_.empty(); }
    // Inside a filter's handler, the row the filter is testing.
    Bookmark GetBookmark() const { return {candidata_ != kSemLinha ? candidata_ : LinhaAtual()}; }
    // Raises ENError when the row is gone or hidden.
    void GotoBookmark(const Bookmark& bm);
    // Remembers the current row; RestoreSavePoint goes back to it (edits made meanwhile stay). Nest.
    void SetSavePoint();
    void RestoreSavePoint();

    // ---- Editing ----
    // A new row at the end / before the current one in the current order; it joins the rows on Post.
    void Append();
    void Insert();
    void Edit();
    // Raises EnField naming the first required field that is empty (Null, or a blank text).
    void Post();
    void Cancel();
    void Delete();
    // Bulk append: `qtd` rows after the existing ones, `preencher(i, valores)` setting row i's values of the
    // data fields (Fields() order, calculated fields left out; each starts Null), converted as SetValue
    // converts them. Like a load: no Append/Post or field events, no defaults or required checks, and the
    // view (with its index) is rebuilt once instead of per row. The rows enter the change log when it is
    // on. When `preencher` raises, the rows filled before stay.
    void AcrescentarLinhas(std::size_t qtd,
                           const std::function<void(std::size_t, std::vector<Variant>&)>& preencher);
    // The same for a source whose rows are not counted before (a cursor): `preencher(i, valores)` answers
    // whether it filled row i. The first false ends the append, and what that call set is dropped.
    void AcrescentarLinhas(const std::function<bool(std::size_t, std::vector<Variant>&)>& preencher);
    // The same, typed: `preencher(i, linha)` writes row i's values straight into the columns through
    // `linha` (LinhaAcrescida.h), with no row of values in between, and answers whether it filled the row.
    // A field it leaves unset is null. A row that raises or answers false half-way is taken back whole.
    void AcrescentarLinhasTipadas(const std::function<bool(std::size_t, LinhaAcrescida&)>& preencher);
    // Sets fields of one row straight in the storage, as the row's stored state: no edit, no events or
    // field handlers, no read-only or required checks, no change-log entry (a logged row's old values take
    // them too) and nothing VoltarAoPonto undoes. Every cursor on the rows keeps its order, filter and
    // position. For marks that follow a save. Raises ENError for a calculated field or one of another
    // dataset, and for a row that is gone or being edited here.
    void GravarNaBase(const Bookmark& linha, std::initializer_list<std::pair<TnField*, Variant>> valores);
    // The same for `qtd` rows at once: `linha(i, valores)` puts the value of each of `campos`, in their
    // order, into `valores` and answers the i-th row. Each cursor on the rows is told once, after the last.
    void GravarNaBase(std::size_t qtd, std::span<TnField* const> campos,
                      const std::function<Bookmark(std::size_t, std::span<Variant>)>& linha);
    // The row being edited had a field set.
    bool Modified() const { return modificado_; }
    void SetModified(bool v) { modificado_ = v; }

    // ---- Events ----
    // Each setter returns the previous handler so that a screen can chain it. Before* handlers raise to
    // stop the operation.
    EventoDataSet SetEvento(Evento evento, EventoDataSet fn);
    FiltroRegistro SetOnFilterRecord(FiltroRegistro fn);
    // Called whenever what a view shows may have changed; held back while controls are disabled.
    EventoDataSet SetOnNotificarVisao(EventoDataSet fn) {
        return std::exchange(onNotificarVisao_, std::move(fn));
    }
    void DisableControls() { ++controlesDesabilitados_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlesDesabilitados_ > 0; }

    // ---- Change log ----
    void LogChanges(bool v);
    bool LogChanges() const;
    int ChangeCount() const;
    std::vector<Alteracao> Delta() const;
    std::vector<Alteracao> Delta(AlteracoesLidas quais) const;
    // The same changes one at a time, each read into `alteracao` (its room for values kept from one change
    // to the next) before `fn` runs, until `fn` answers false: for a writer that applies each change as it
    // reads it, with no copy of the whole log. `fn` may change its row and `alteracao`; changes it adds to
    // the log are not read, those it drops are skipped.
    void LerAlteracoes(AlteracoesLidas quais, Alteracao& alteracao, const std::function<bool()>& fn) const;
    // The same, reading only the fields at the positions in `campos`: every other value is Null. For a
    // reader of a few fields of each change, which need not copy the whole row.
    void LerAlteracoes(AlteracoesLidas quais, const std::vector<std::size_t>& campos, Alteracao& alteracao,
                       const std::function<bool()>& fn) const;
    // The current values become the base; the log empties.
    void MergeChangeLog();
    // Back to the base: deleted rows come back, inserted ones go, edits revert.
    void CancelUpdates();
    // Accepts one change of Delta() (by its index there) into the base.
    void MarcarAplicado(std::size_t indiceNoDelta);
    // Accepts the changes of these rows (rows without one are skipped).
    void MarcarAplicadas(const std::vector<LinhaId>& linhas);
    // The rows and their change log as they are now; VoltarAoPonto drops a pending edit and undoes every
    // change made since (rows appended since go), firing no row events.
    ArmazenamentoDados::PontoAlteracoes MarcarPonto() const;
    void VoltarAoPonto(const ArmazenamentoDados::PontoAlteracoes& ponto);
    // Changes in the log, or an edit with changes not yet posted.
    bool HouveAlteracoes() const { return ChangeCount() > 0 || (EmEdicao() && modificado_); }

    // ---- Order and search ----
    // "A;B": the view ordered by those fields; "" for the natural order. Rows with equal keys keep their
    // natural order; Null sorts first; texts by their bytes (UTF-8 order).
    void SetIndexFieldNames(std::string_view campos);
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    // A named index; `descendentes` lists the fields ordered from the greatest.
    void AddIndex(std::string nome, std::string_view campos, std::string_view descendentes = {});
    bool TemIndice(std::string_view nome) const;
    void SetIndexName(std::string_view nome);
    const std::string& IndexName() const { return indexName_; }
    // Exact match of the first chave.size() fields of the current index; moves there.
    bool FindKey(const std::vector<Variant>& chave);
    // The first row whose key is not less than chave (the last row when all are less).
    void FindNearest(const std::vector<Variant>& chave);
    // Only rows whose key (or its first fields) lies between de and ate, both included.
    void SetRange(const std::vector<Variant>& de, const std::vector<Variant>& ate);
    void CancelRange();
    // The first visible row, in the current order, whose fields equal the values. Uses the current index
    // when its first fields are the ones searched.
    bool Locate(const std::string& campos, const std::vector<Variant>& valores, OpcoesLocate opcoes = {});

    // ---- Filter ----
    // Compiled at once (EFiltroInvalido on bad text); applies while Filtered, together with OnFilterRecord.
    void SetFilter(std::string texto);
    const std::string& Filter() const { return filtroTexto_; }
    void SetFiltered(bool v);
    bool Filtered() const { return filtrado_; }

    // ---- Clones and copies ----
    // A second cursor on the same rows: edits through either are seen by both. No event handlers; its own
    // order, filter and position; `filtrado` starts it with the origin's filter text and index.
    static std::unique_ptr<TnClientDataSet> CloneCDS(TnClientDataSet& origem, bool filtrado = false);
    // Every row goes (not through the change log, which empties too); the fields stay.
    void EmptyDataSet();
    void LimparCDS() { EmptyDataSet(); }
    // Calls fn on each visible row (or on `quantidade` of them from the 0-based `inicio`, for a page), then
    // returns to the row it started on.
    void ForEach(const std::function<void(TnClientDataSet&)>& fn, std::size_t inicio = 0,
                 std::size_t quantidade = SIZE_MAX);
    // The visible rows in order, each as the values of Fields().
    std::vector<std::vector<Variant>> GetFieldRecordValues();

    // ---- Aggregates over the visible rows (stored fields; nulls skipped) ----
    Decimal SumFloatValue(std::string_view campo) const;
    int Contar(std::string_view campo) const;
    // Null when every value is null.
    Variant Maximo(std::string_view campo) const;
    Variant Minimo(std::string_view campo) const;

private:
    friend class TnField;
    friend void CopyDataCDS(TnClientDataSet& origem, TnClientDataSet& destino);
    class LeituraCandidata;
    class AcessoLinha;

    struct HashNome {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept;
    };
    struct IgualNome {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    struct DefIndice {
        std::string nome;
        std::vector<std::string> campos;
        std::vector<std::string> descendentes;
    };
    struct Faixa {
        std::vector<Variant> de;
        std::vector<Variant> ate;
    };
    struct PontoSalvo {
        Bookmark bookmark;
        std::size_t pos = 0;
        bool bof = false;
        bool eof = false;
    };
    // A row whose values are changing: where it was in this view.
    struct LinhaEmAlteracao {
        LinhaId linha = kSemLinha;
        bool eraAtual = false;
        std::size_t pos = 0;
    };

    // ObservadorDados
    void AntesAlterarLinha(LinhaId r) override;
    void DepoisAlterarLinha(LinhaId r) override;
    void LinhaInserida(LinhaId r) override;
    void LinhaExcluida(LinhaId r) override;
    void DadosRecarregados() override;
    void ValoresGravados() override;

    // Fields
    TnField& NovoCampo(std::string nome, TipoCampo tipo, int tamanho, int escala, bool calculado);
    // The definition and display settings of f, without its events.
    TnField& CopiarCampo(const TnField& f);
    void IndexarNomes();
    void RemoverCamposDinamicos();
    Variant ValorCampo(const TnField& f) const;
    // The value the edit holds for f, when the row itself is being edited (not a candidate row read).
    const Variant* ValorEditado(const TnField& f) const;
    Variant ValorAntigo(const TnField& f) const;
    void EscreverCampo(TnField& f, const Variant& v);
    std::vector<ArmazenamentoDados::DefColuna> NumerarColunas();
    std::vector<Variant> ValoresDaLinha(LinhaId r, bool calculadosNulos) const;
    void LerAlteracao(const ArmazenamentoDados::EntradaLog& e, Alteracao& a) const;
    void LerAlteracaoDosCampos(const ArmazenamentoDados::EntradaLog& e,
                               const std::vector<std::size_t>& campos, Alteracao& a) const;
    std::vector<LinhaId> LinhasAlteradas(AlteracoesLidas quais) const;
    // Each change of the kinds asked for, read by `ler` before `fn` sees it.
    template <class Ler>
    void PercorrerAlteracoes(AlteracoesLidas quais, Ler&& ler, const std::function<bool()>& fn) const;

    // Opening
    void Anexar(std::shared_ptr<ArmazenamentoDados> dados);
    void ConcluirAbertura();

    // Cursor
    void ExigirAtivo() const;
    LinhaId LinhaAtual() const { return pos_ < visao_.size() ? visao_[pos_] : kSemLinha; }
    void CheckBrowseMode();
    void IrPara(std::size_t pos);
    void AposMover();
    void AjustarLimites();
    void Disparar(Evento e);
    void NotificarVisao();
    void CalcularCampos();
    void NovaLinha(bool noFim);
    void DescartarEdicao();
    void AplicarPadroes();
    void VerificarObrigatorios() const;

    // View
    void AplicarOrdem();
    void Reconstruir(bool manterAtual);
    // The rows a rebuilt view can hold, for a filter that starts with `field = value` conditions: those the
    // index of the fields holds for the values. nullopt: every row is tested.
    std::optional<std::span<const LinhaId>> LinhasDoFiltro();
    // GravarNaBase's checks of a row and a field, and a value put in its field's form into `saida`.
    void ExigirLinhaGravavelNaBase(LinhaId r) const;
    void ExigirCampoGravavelNaBase(const TnField& f) const;
    static void ValorParaBase(const TnField& f, const Variant& v, std::pair<std::size_t, Variant>& saida);
    bool Visivel(LinhaId r);
    bool NaFaixa(LinhaId r) const;
    void ValidarCamposFiltro() const;
    std::vector<Variant> ConverterChave(const std::vector<Variant>& chave) const;
    void ExigirIndice() const;
    const Coluna& ColunaDe(std::string_view campo) const;

    std::string nome_;
    ListaCampos::Lista campos_;
    std::unordered_map<std::string, std::size_t, HashNome, IgualNome> porNome_;
    std::size_t qtdCalculados_ = 0;

    std::shared_ptr<ArmazenamentoDados> dados_;
    EstadoDataSet estado_ = EstadoDataSet::Inactive;
    bool logChanges_ = true;

    std::vector<LinhaId> visao_;
    OrdemLinhas ordem_;
    std::size_t pos_ = 0;
    bool bof_ = true;
    bool eof_ = true;

    std::string indexFieldNames_;
    std::string indexName_;
    std::vector<DefIndice> indices_;
    std::optional<Faixa> faixa_;

    std::string filtroTexto_;
    ExpressaoFiltro filtro_;
    bool filtrado_ = false;
    FiltroRegistro onFilterRecord_;
    // Built by LinhasDoFiltro and kept while the rows stay as they are: a detail moves to each master row.
    std::optional<IndiceIgualdades> indiceFiltro_;

    std::vector<std::optional<Variant>> buffer_; // the edit, by storage column
    bool modificado_ = false;
    LinhaId linhaEditada_ = kSemLinha;
    LinhaId inserirAntesDe_ = kSemLinha;
    bool inserindoNoFim_ = false;
    std::optional<LinhaEmAlteracao> emAlteracao_;

    std::vector<Variant> calculados_;
    bool calculando_ = false;
    LinhaId candidata_ = kSemLinha; // a row read by a filter, outside the cursor

    std::array<EventoDataSet, static_cast<std::size_t>(Evento::OnCalcFields) + 1> eventos_;
    EventoDataSet onNotificarVisao_;
    int controlesDesabilitados_ = 0;
    std::vector<PontoSalvo> pontosSalvos_;
};

// For a scope that walks the rows: the controls stay quiet and the current row is back where it was at the
// end; when that row is gone (the scope deleted it, emptied the dataset, or left it editing after a
// failure), the first row instead. Never raises: it runs while an error unwinds the scope.
class PosicaoPreservada {
public:
    explicit PosicaoPreservada(TnClientDataSet& ds) : ds_(ds), posicao_(ds.GetBookmark()) {
        ds_.DisableControls();
    }
    ~PosicaoPreservada() {
        try {
            ds_.GotoBookmark(posicao_);
        } catch (...) {
            try {
                if (ds_.Active() && !ds_.EmEdicao()) ds_.First();
            } catch (...) {
                // The rows stay where the failure left them.
            }
        }
        try {
            ds_.EnableControls();
        } catch (...) {
            // A view's refresh that fails now fails again at the next change it sees.
        }
    }
    PosicaoPreservada(const PosicaoPreservada&) = delete;
    PosicaoPreservada& operator=(const PosicaoPreservada&) = delete;

private:
    TnClientDataSet& ds_;
    Bookmark posicao_;
};

// Copies the fields (without events) and the visible rows of origem, in its order, into new rows of
// destino, which is reopened with them.
void CopyDataCDS(TnClientDataSet& origem, TnClientDataSet& destino);
// A new dataset with a copy of origem's fields and visible rows.
std::unique_ptr<TnClientDataSet> ClonarCDS(TnClientDataSet& origem);

// Runs `fn` after the handler the event or the field's change already has, if any.
void DepoisDoEvento(TnClientDataSet& ds, Evento evento, std::function<void()> fn);
void DepoisDaAlteracao(TnField& campo, std::function<void()> fn);

} // namespace fw
