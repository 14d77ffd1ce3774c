#pragma once
// The rows of an in-memory dataset, shared by a dataset and its clones. Columnar: one typed column per
// stored field (integers, dates and flags as int64, decimals as an int64 mantissa with a side table for
// what does not fit, texts packed in blocks), a null bitmap per column, rows addressed by a stable id that
// never changes, a deleted flag per row and the change log. The cursors that read the rows register here
// and are told of every change so that their ordered views stay current without a full re-sort.

#include "framework/base/Variant.h"
#include "framework/db/TipoCampo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

using LinhaId = std::uint32_t;
inline constexpr LinhaId kSemLinha = UINT32_MAX;

// One bit per row, grown on demand.
class Bits {
public:
    bool Get(std::size_t i) const {
        std::size_t w = i >> 6;
        return w < palavras_.size() && ((palavras_[w] >> (i & 63)) & 1U);
    }
    void Set(std::size_t i, bool v);
    bool Vazio() const { return qtdLigados_ == 0; }
    void Limpar() {
        palavras_.clear();
        qtdLigados_ = 0;
    }
    std::size_t BytesUsados() const { return palavras_.capacity() * sizeof(std::uint64_t); }

private:
    std::vector<std::uint64_t> palavras_;
    std::size_t qtdLigados_ = 0;
};

// A growable array kept in blocks of 4096 elements: growing never moves what is there and the slack is at
// most one block.
template <class T> class Blocos {
public:
    static constexpr unsigned kBits = 12;
    static constexpr std::size_t kTamanho = std::size_t{1} << kBits;

    T& operator[](std::size_t i) { return blocos_[i >> kBits][i & (kTamanho - 1)]; }
    const T& operator[](std::size_t i) const { return blocos_[i >> kBits][i & (kTamanho - 1)]; }
    std::size_t size() const {
        return blocos_.empty() ? 0 : (blocos_.size() - 1) * kTamanho + blocos_.back().size();
    }
    void push_back(T v) {
        if (blocos_.empty() || blocos_.back().size() == kTamanho) {
            blocos_.emplace_back();
            // Past the first block the data is large: take whole blocks at once.
            if (blocos_.size() > 1) blocos_.back().reserve(kTamanho);
        }
        blocos_.back().push_back(std::move(v));
    }
    // Drops the elements from `n` on.
    void Reduzir(std::size_t n) {
        while (size() > n) {
            blocos_.back().pop_back();
            if (blocos_.back().empty()) blocos_.pop_back();
        }
    }
    std::size_t BytesUsados() const {
        std::size_t n = blocos_.capacity() * sizeof(std::vector<T>);
        for (const auto& b : blocos_)
            n += b.capacity() * sizeof(T);
        return n;
    }

private:
    std::vector<std::vector<T>> blocos_;
};

// How a column keeps its values.
enum class FormaColuna {
    Inteiro,  // Smallint, Integer, Largeint, Boolean (0/1), Date (day serial), DateTime (ms from serial 0)
    Real,     // Float, the double's bits
    Decimal,  // Currency, BCD, FMTBcd
    Texto,    // String, Memo, Time ("hh:mm:ss" as the drivers give it)
    Blob,     // Blob
    Generico, // Desconhecido: whatever value the query gave
};

FormaColuna FormaDoTipo(TipoCampo tipo);

// The int64 a value of an Inteiro column is kept as (the value must already be of the column's type).
std::int64_t CodificarInteiro(const Variant& v);

// Orders any two values: null first, numbers by value, dates and date-times by instant, the rest by text.
int CompararVariants(const Variant& a, const Variant& b);

// One stored field.
class Coluna {
public:
    Coluna(TipoCampo tipo, int escala);

    TipoCampo Tipo() const { return tipo_; }
    FormaColuna Forma() const { return forma_; }
    std::size_t Tamanho() const { return qtd_; }

    // Appending: the loader's typed paths and the general one (a value already converted to the column's
    // type, or Null).
    void AcrescentarNulo();
    void AcrescentarInteiro(std::int64_t codificado) { AcrescentarNumero(codificado, false); }
    void AcrescentarReal(double v);
    void AcrescentarDecimal(const Decimal& v);
    void AcrescentarTexto(std::string_view v);
    void Acrescentar(const Variant& v);
    // Drops the values appended from row `qtd` on (a bulk append's row that failed half-way).
    void Reduzir(std::size_t qtd);
    void Gravar(LinhaId r, const Variant& v);

    bool Nulo(LinhaId r) const { return nulos_.Get(r); }
    // The value typed by the field: int for Integer and Smallint, int64 for Largeint, Data, DataHora ...
    Variant Ler(LinhaId r) const;
    // The same value written into `destino` in place, its room kept (a change log read row after row).
    void LerEm(LinhaId r, Variant& destino) const;
    // For sums: the exact decimal of a numeric column (0 when null).
    Decimal LerDecimal(LinhaId r) const;
    std::string_view LerTexto(LinhaId r) const;

    // Null first.
    int Comparar(LinhaId a, LinhaId b) const;
    // v already converted to the column's type.
    int Comparar(LinhaId a, const Variant& v) const;

    // For sorting: whether each value orders as one int64 (integers, dates, decimals at a fixed scale that
    // all fit), and that int64 (undefined for nulls).
    bool OrdemInteira() const {
        return forma_ == FormaColuna::Inteiro ||
               (forma_ == FormaColuna::Decimal && escala_ >= 0 && fora_.Vazio());
    }
    std::int64_t ValorOrdem(LinhaId r) const { return numeros_[r]; }

    std::size_t BytesUsados() const;

private:
    struct BlocoTexto {
        std::string bytes;
        std::vector<std::uint32_t> fins; // end of each row's text in bytes
    };

    void AcrescentarNumero(std::int64_t v, bool nulo) {
        if (nulo) nulos_.Set(qtd_, true);
        numeros_.push_back(v);
        ++qtd_;
    }
    // A decimal column keeps the mantissa at the field's scale; without a fixed scale, the mantissa shifted
    // left five bits with the scale in them. nullopt when it does not fit.
    std::optional<std::int64_t> DecimalEmLinha(const Decimal& v) const;
    Decimal DecimalDeLinha(std::int64_t v) const;
    void GravarDecimal(LinhaId r, const Decimal& v);
    void GravarTexto(LinhaId r, std::string_view v);
    std::string_view TextoEmBloco(LinhaId r) const;

    TipoCampo tipo_;
    FormaColuna forma_;
    int escala_; // fixed scale of a decimal column, -1 when each value keeps its own
    std::size_t qtd_ = 0;
    Bits nulos_;
    Bits fora_; // the value lives in the side table (a decimal too large, a text rewritten)
    Blocos<std::int64_t> numeros_;
    std::vector<BlocoTexto> textos_;
    std::unordered_map<LinhaId, Decimal> decimaisFora_;
    std::unordered_map<LinhaId, std::string> textosFora_;
    Blocos<Bytes> blobs_;
    Blocos<Variant> genericos_;
};

enum class TipoAlteracaoLinha { Inserida, Alterada, Excluida };

// Told of every change to the rows, by whichever cursor made it.
class ObservadorDados {
public:
    virtual ~ObservadorDados() = default;
    // Before and after the values of a row change (its position in an ordered view may change).
    virtual void AntesAlterarLinha(LinhaId r) = 0;
    virtual void DepoisAlterarLinha(LinhaId r) = 0;
    virtual void LinhaInserida(LinhaId r) = 0;
    virtual void LinhaExcluida(LinhaId r) = 0;
    // Many rows changed at once (emptied, updates cancelled): rebuild the view.
    virtual void DadosRecarregados() = 0;
    // Values of many rows written in place at once; no row was added or removed.
    virtual void ValoresGravados() = 0;
};

class ArmazenamentoDados {
public:
    struct DefColuna {
        TipoCampo tipo = TipoCampo::String;
        int escala = -1;
    };

    // Unapplied change of one row. Only the columns written since the entry was made keep their values as
    // loaded or last merged, in the order they were first written; every other column still holds its own
    // (none for an insert).
    struct EntradaLog {
        LinhaId linha = kSemLinha;
        TipoAlteracaoLinha tipo = TipoAlteracaoLinha::Inserida;
        std::vector<std::pair<std::size_t, Variant>> antigos;

        const Variant* AntigoGuardado(std::size_t c) const;
    };

    explicit ArmazenamentoDados(std::vector<DefColuna> colunas);
    ArmazenamentoDados(const ArmazenamentoDados&) = delete;
    ArmazenamentoDados& operator=(const ArmazenamentoDados&) = delete;

    std::size_t QtdColunas() const { return colunas_.size(); }
    Coluna& GetColuna(std::size_t c) { return colunas_[c]; }
    const Coluna& GetColuna(std::size_t c) const { return colunas_[c]; }

    // Row ids handed out so far (deleted rows included).
    LinhaId QtdLinhas() const { return qtdLinhas_; }
    // The loader appends whole rows to every column, then registers them here: no log, no notice.
    void ConcluirCarga(LinhaId qtd);
    // The same for `qtd` whole rows appended after the existing ones of an open storage: logged as inserts
    // when the log is on, then every cursor rebuilds its view once.
    void ConcluirAcrescimo(LinhaId qtd);

    bool Excluida(LinhaId r) const { return excluidas_.Get(r); }
    std::vector<Variant> LerLinha(LinhaId r) const;

    // Natural order (the order rows were loaded, appended or inserted in): an ordinal per row.
    std::int64_t Ordinal(LinhaId r) const;
    // True while the ordinals follow the row ids (nothing was inserted between rows).
    bool OrdemNaturalPorId() const { return !ordinaisProprios_; }
    // An ordinal between the row before (none: the start) and the row `proxima`.
    std::int64_t OrdinalEntre(LinhaId anterior, LinhaId proxima);

    // Values by column, already converted; without an ordinal the row goes to the end.
    LinhaId Inserir(const std::vector<Variant>& valores, std::optional<std::int64_t> ordinal = std::nullopt);
    // The same from an edit's values, where a column without one is null.
    LinhaId Inserir(const std::vector<std::optional<Variant>>& valores,
                    std::optional<std::int64_t> ordinal = std::nullopt);
    // Only the columns with a value change; `registrar` logs the row even when nothing changed.
    void Alterar(LinhaId r, const std::vector<std::optional<Variant>>& novos, bool registrar);
    void Excluir(LinhaId r);
    // Values (already converted) written in place as the row's stored state: no log entry, and a logged
    // row's old values take them too. Cursors are told as for any change.
    void GravarComoBase(LinhaId r, std::span<const std::pair<std::size_t, Variant>> valores);
    // The same for `qtd` rows, `linha(i)` giving the i-th; every cursor is told once, after the last row
    // (also when a write raises).
    struct LinhaBase {
        LinhaId linha = kSemLinha;
        std::span<const std::pair<std::size_t, Variant>> valores;
    };
    void GravarComoBase(std::size_t qtd, const std::function<LinhaBase(std::size_t)>& linha);
    // Every row and the log go; the columns stay.
    void Esvaziar();

    // Change log.
    void SetLogChanges(bool v) { logChanges_ = v; }
    bool GetLogChanges() const { return logChanges_; }
    std::size_t ChangeCount() const { return qtdLog_; }
    std::vector<const EntradaLog*> Log() const;
    const EntradaLog* EntradaDe(LinhaId r) const;
    // A column's value as loaded or last merged, for a row changed or deleted (`e` is its entry).
    Variant LerAntigo(const EntradaLog& e, std::size_t c) const;
    void MergeChangeLog();
    void CancelUpdates();
    void MarcarAplicado(std::size_t indice);
    // Accepts the changes of these rows; by row, so marking a whole write stays linear.
    void MarcarAplicadas(const std::vector<LinhaId>& linhas);

    // The change log and the current values of the rows it names. VoltarAoPonto undoes every change made
    // since: rows appended go, rows changed or deleted get back their values, state and log entry.
    struct PontoAlteracoes {
        LinhaId qtdLinhas = 0;
        std::vector<EntradaLog> log; // in the log's order
        std::unordered_map<LinhaId, std::vector<Variant>> valores;
    };
    PontoAlteracoes MarcarPonto() const;
    void VoltarAoPonto(const PontoAlteracoes& ponto);

    void Registrar(ObservadorDados* o);
    void Desregistrar(ObservadorDados* o);
    // Grows whenever rows are loaded, added, changed or removed (with each notice to the cursors), so that
    // what a cursor derived from the rows can tell it is still current.
    std::uint64_t Versao() const { return versao_; }

    std::size_t BytesUsados() const;

private:
    void AvisarTodos(void (ObservadorDados::*aviso)(LinhaId), LinhaId r);
    void AvisarRecarga();
    void AvisarValoresGravados();
    EntradaLog& NovaEntrada(LinhaId r, TipoAlteracaoLinha tipo);
    EntradaLog* EntradaMutavel(LinhaId r);
    // The row whose columns were just appended: its ordinal, log entry and notices.
    LinhaId ConcluirInsercao(std::optional<std::int64_t> ordinal);
    void RemoverEntrada(LinhaId r);
    // The log without its gaps, each row told its entry's new place.
    void CompactarLog();
    void IndexarLog();
    void GravarValoresBase(LinhaId r, std::span<const std::pair<std::size_t, Variant>> valores);
    // Restores the columns an entry keeps, as loaded or last merged.
    void RestaurarAntigos(const EntradaLog& e);
    void Renumerar();

    std::vector<DefColuna> defs_;
    std::vector<Coluna> colunas_;
    LinhaId qtdLinhas_ = 0;
    Bits excluidas_;
    bool ordinaisProprios_ = false;
    Blocos<std::int64_t> ordinais_;
    std::int64_t proximoOrdinal_ = 0;

    bool logChanges_ = true;
    // The change log in the order its entries were made. An entry taken out leaves a gap (no row) until the
    // log empties or the gaps outnumber the entries: a bulk writer makes and drops one entry a row, with no
    // node to allocate nor tree to search.
    std::vector<EntradaLog> log_;
    std::size_t qtdLog_ = 0; // entries that are not gaps
    // By row id: 1 + the place of the row's entry in log_, 0 for a row without one.
    std::vector<std::uint32_t> posicaoNoLog_;

    std::vector<ObservadorDados*> observadores_;
    std::uint64_t versao_ = 0;
};

} // namespace fw
