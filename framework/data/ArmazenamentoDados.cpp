/*
 * Holds a table by columns: each Coluna packs its values by the form of its type, and a row is a
 * number that is the same position in every column. Values that do not fit the packed form, and
 * rewritten texts, live in side tables flagged in fora_, which reads look at first. Deleting only
 * marks a row, so row numbers stay put until Esvaziar. With logChanges_ on, ArmazenamentoDados
 * also keeps at most one log entry per row, with the old values needed to send, cancel or roll
 * back the change. Changes raise versao_, and most are announced to the registered observers.
 */
#include "framework/data/ArmazenamentoDados.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace fw {

namespace {

constexpr std::int64_t kMsDia = 86'400'000;
// Room left between two consecutive rows for rows inserted between them.
constexpr int kEspacoOrdinal = 24;
// A mantissa kept with its own scale uses the low five bits for the scale.
constexpr std::int64_t kLimiteEmLinha = std::int64_t{1} << 57;

int Sinal(auto a, auto b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Turns milliseconds back into day and time, the reverse of CodificarInteiro. The day is rounded
// down, not towards zero, so the time of day is never negative: -1 gives day -1 and 86,399,999 ms,
// while -86,400,000 gives day -1 and 0 ms.
DataHora DecodificarDataHora(std::int64_t v) {
    std::int64_t dias = v >= 0 ? v / kMsDia : -((-v + kMsDia - 1) / kMsDia);
    return DataHora(Data::FromSerial(static_cast<std::int32_t>(dias))).AddMilissegundos(v - dias * kMsDia);
}

// Byte by byte order, where a block that is the start of a longer one comes first.
int CompararBytes(const Bytes& a, const Bytes& b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end()) < 0
               ? -1
               : (a == b ? 0 : 1);
}

bool EhData(const Variant& v) {
    return v.Tipo() == TipoValor::Data || v.Tipo() == TipoValor::DataHora;
}

// The bytes of a text block in use: its texts end at the last end. The block's string may be longer: the
// texts are written into room already made, one copy each, without a string append per text.
template <class Bloco> std::size_t BytesEmUso(const Bloco& b) {
    return b.fins.empty() ? 0 : b.fins.back();
}

// A full block keeps its bytes; the next one takes room for as many as the last held and an eighth more, so
// a long append copies each text once instead of again at every doubling and at the block's shrink.
template <class Bloco> [[gnu::noinline]] void NovoBlocoTexto(std::vector<Bloco>& textos) {
    std::size_t previstos = 0;
    if (!textos.empty()) {
        auto& cheio = textos.back().bytes;
        // The spare room at the end is cut off first, so that size() is the bytes in use when the
        // slack is measured. Shrinking copies the block, so it is done only when more than an
        // eighth is wasted: with 80,000 bytes in use, above 10,000 spare; the next block then
        // reserves 90,000.
        cheio.resize(BytesEmUso(textos.back()));
        if (cheio.capacity() - cheio.size() > cheio.size() / 8) cheio.shrink_to_fit();
        previstos = cheio.size() + cheio.size() / 8;
    }
    // May move the blocks, which leaves `cheio` dangling; what is needed from it was taken into
    // `previstos` before.
    textos.emplace_back();
    // The first block grows as needed, so a column with few rows does not pay for a whole block.
    if (textos.size() > 1) {
        textos.back().fins.reserve(Blocos<char>::kTamanho);
        textos.back().bytes.reserve(previstos);
    }
}

// Room for `precisa` bytes (at most 4 GiB) in a block's string, all that its capacity holds taken at once.
// The string never holds more than 4 GiB, so a text within its room ends where 32 bits reach.
[[gnu::noinline]] void AbrirEspacoTexto(std::string& bytes, std::size_t precisa) {
    // With a capacity of 100 and `precisa` 40, the string becomes 100 long, and later texts find
    // room without coming here. With `precisa` 150 it becomes 150, and any further capacity that
    // the growth brought is taken by the next call.
    bytes.resize(std::max(precisa, std::min<std::size_t>(bytes.capacity(), UINT32_MAX)));
}

// A text kept in a column's side table, off the append's path.
[[gnu::noinline]] void GuardarTextoFora(std::unordered_map<LinhaId, std::string>& fora, Bits& marcas,
                                        LinhaId r, std::string_view v) {
    // Entry and mark go together: LerTexto trusts the mark and looks the row up with at(), and
    // Reduzir erases only marked rows.
    fora[r] = std::string(v);
    marcas.Set(r, true);
}

// `n` bytes, from sizeof(Palavra) to twice that, as two words that overlap: fixed-size moves, no call.
template <class Palavra> void CopiarDuasPalavras(char* para, const char* de, std::size_t n) {
    // For 11 bytes and 8 byte words, bytes 0 to 7 and 3 to 10 are moved, with 3 to 7 written
    // twice. With fewer bytes than one word, the second word would start before the text.
    Palavra a, b;
    std::memcpy(&a, de, sizeof a);
    std::memcpy(&b, de + n - sizeof b, sizeof b);
    std::memcpy(para, &a, sizeof a);
    std::memcpy(para + n - sizeof b, &b, sizeof b);
}

// `n` bytes copied; a text of up to 16 bytes, what most cells hold, by two overlapping moves and no call.
// Inlined into each writer, where a constant length folds its branches away.
[[gnu::always_inline]] inline void CopiarTexto(char* para, const char* de, std::size_t n) {
    if (n > 16) {
        std::memcpy(para, de, n);
    } else if (n >= 8) {
        CopiarDuasPalavras<std::uint64_t>(para, de, n);
    } else if (n >= 4) {
        CopiarDuasPalavras<std::uint32_t>(para, de, n);
    } else if (n > 0) {
        // First, middle and last byte cover lengths 1 to 3 without a loop: for 2 they are
        // positions 0, 1 and 1, for 3 they are 0, 1 and 2. Length 0 touches neither pointer, which
        // matters because an empty view may hold a null one.
        para[0] = de[0];
        para[n / 2] = de[n / 2];
        para[n - 1] = de[n - 1];
    }
}

// The next text of a column written into room its last block already has, with no call but the copy of a
// long text: what nearly every text of a bulk append takes. False, untouched, when the block is full, has no
// room for the bytes or no place for one more end.
template <class Bloco>
[[gnu::always_inline]] inline bool EscreverNaFolga(std::vector<Bloco>& textos, std::string_view v) {
    if (textos.empty()) return false;
    Bloco& b = textos.back();
    const std::size_t fim = BytesEmUso(b);
    // A `fins` at its capacity would have to reallocate, so that is left to the slow path. The
    // subtraction relies on the string never being shorter than its last end; otherwise it would
    // wrap to a huge room.
    if (b.fins.size() == b.fins.capacity() || b.fins.size() == Blocos<char>::kTamanho ||
        v.size() > b.bytes.size() - fim)
        return false;
    CopiarTexto(b.bytes.data() + fim, v.data(), v.size());
    b.fins.push_back(static_cast<std::uint32_t>(fim + v.size()));
    return true;
}

// The next text of a column, row `r`, where it needs a new block, more room or the side table.
template <class Bloco>
[[gnu::noinline]] void EscreverForaDaFolga(std::vector<Bloco>& textos,
                                           std::unordered_map<LinhaId, std::string>& fora, Bits& marcas,
                                           LinhaId r, std::string_view v) {
    if (textos.empty() || textos.back().fins.size() == Blocos<char>::kTamanho) NovoBlocoTexto(textos);
    Bloco& b = textos.back();
    std::size_t fim = BytesEmUso(b);
    if (fim + v.size() > UINT32_MAX) {
        // A block holds up to 4 GiB; a text that does not fit goes to the side table.
        GuardarTextoFora(fora, marcas, r, v);
    } else {
        if (fim + v.size() > b.bytes.size()) AbrirEspacoTexto(b.bytes, fim + v.size());
        CopiarTexto(b.bytes.data() + fim, v.data(), v.size());
        fim += v.size();
    }
    // Also pushed for a text that went to the side table, as a copy of the previous end. The row
    // then takes an empty place in the block, and later rows are still found by their number.
    b.fins.push_back(static_cast<std::uint32_t>(fim));
}

// The next text of a column, row `r`: inlined, like EscreverNaFolga and CopiarTexto, into each of its two
// writers (GCC weighs a template as not asked to be inlined).
template <class Bloco>
[[gnu::always_inline]] inline void EscreverTexto(std::vector<Bloco>& textos,
                                                 std::unordered_map<LinhaId, std::string>& fora, Bits& marcas,
                                                 LinhaId r, std::string_view v) {
    if (!EscreverNaFolga(textos, v)) [[unlikely]]
        EscreverForaDaFolga(textos, fora, marcas, r, v);
}

} // namespace

// Bits past the last word count as clear, so clearing one there needs no room. Bit 70 is bit 6 of
// word 1.
void Bits::Set(std::size_t i, bool v) {
    std::size_t w = i >> 6;
    if (w >= palavras_.size()) {
        if (!v) return;
        palavras_.resize(std::max(w + 1, palavras_.size() * 2), 0);
    }
    std::uint64_t mascara = std::uint64_t{1} << (i & 63);
    bool antes = palavras_[w] & mascara;
    if (antes == v) return;
    // The bit is known to differ from `v` here, so flipping it sets it right. The count moves by
    // one with it, where adding -1 as an unsigned number wraps round to a subtraction.
    palavras_[w] ^= mascara;
    qtdLigados_ += v ? 1 : static_cast<std::size_t>(-1);
}

// Picks how a column stores its type. Dates, date-times and booleans share the integer form, and a
// Time is kept as text. A type without a case of its own falls to Generico, which keeps the
// Variant itself.
FormaColuna FormaDoTipo(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
    case TipoCampo::Boolean:
    case TipoCampo::Date:
    case TipoCampo::DateTime:
        return FormaColuna::Inteiro;
    case TipoCampo::Float:
        return FormaColuna::Real;
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        return FormaColuna::Decimal;
    case TipoCampo::String:
    case TipoCampo::Memo:
    case TipoCampo::Time:
        return FormaColuna::Texto;
    case TipoCampo::Blob:
        return FormaColuna::Blob;
    case TipoCampo::Desconhecido:
        break;
    }
    return FormaColuna::Generico;
}

std::int64_t CodificarInteiro(const Variant& v) {
    // Integers first: most values written are.
    if (auto i = v.Get<std::int64_t>()) return *i;
    if (auto i = v.Get<std::int32_t>()) return *i;
    if (auto d = v.Get<Data>()) return d->Serial();
    // Day 2 at one second past midnight becomes 2 * 86,400,000 + 1000 = 172,801,000. The number
    // grows with time, so Comparar can order stored values without decoding them.
    if (auto d = v.Get<DataHora>())
        return static_cast<std::int64_t>(d->GetData().Serial()) * kMsDia + d->MilissegundosDoDia();
    if (auto b = v.Get<bool>()) return *b ? 1 : 0;
    return v.AsInt64();
}

// Nulls come before any value and equal each other. The tests run from the closest match of types
// to the loosest.
int CompararVariants(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Sinal(!a.IsNull(), !b.IsNull());
    if (a.IsNumero() && b.IsNumero()) {
        auto da = a.Get<double>(), db = b.Get<double>();
        // Two doubles are compared as they are; any other pair of numbers goes through Decimal, so
        // an integer can meet a double or a decimal.
        if (da && db) return Sinal(*da, *db);
        return Sinal(a.AsDecimal(), b.AsDecimal());
    }
    if (EhData(a) && EhData(b)) return Sinal(a.AsDataHora(), b.AsDataHora());
    if (auto ba = a.Get<bool>(), bb = b.Get<bool>(); ba && bb) return Sinal(*ba, *bb);
    if (auto sa = a.Get<std::string>(), sb = b.Get<std::string>(); sa && sb)
        return Sinal(sa->compare(*sb), 0);
    // Pairs with no common type are ordered by their text, so the integer 10 comes before the
    // string "9".
    return Sinal(a.AsString().compare(b.AsString()), 0);
}

// ---- Coluna ----

Coluna::Coluna(TipoCampo tipo, int escala)
    : tipo_(tipo), forma_(FormaDoTipo(tipo)),
      escala_(forma_ == FormaColuna::Decimal && escala >= 0 && escala <= Decimal::kMaxScale ? escala : -1) {}

// Each form appends a placeholder under the null mark, because row r must be at position r in the
// storage too. Without it, the values of later rows would be read one row off.
void Coluna::AcrescentarNulo() {
    switch (forma_) {
    case FormaColuna::Texto:
        // An empty text under the null mark.
        EscreverTexto(textos_, textosFora_, fora_, static_cast<LinhaId>(qtd_), {});
        break;
    case FormaColuna::Blob:
        blobs_.push_back({});
        break;
    case FormaColuna::Generico:
        genericos_.push_back({});
        break;
    default:
        numeros_.push_back(0);
        break;
    }
    nulos_.Set(qtd_++, true);
}

// The bits of the double go unchanged into the integer storage. They are not ordered as numbers,
// so every reader casts them back first.
void Coluna::AcrescentarReal(double v) {
    AcrescentarNumero(std::bit_cast<std::int64_t>(v), false);
}

// The 64 bit form of `v`, or nothing if it does not fit. With a fixed column scale it is the
// mantissa at that scale. With escala_ at -1 each value keeps its own scale in the low five bits:
// 12.34 is mantissa 1234, scale 2, and becomes 1234 * 32 + 2 = 39490.
std::optional<std::int64_t> Coluna::DecimalEmLinha(const Decimal& v) const {
    if (escala_ >= 0) {
        Int128 m = v.Scale() == escala_ ? v.Mantissa() : v.Rescale(escala_).Mantissa();
        // Tested while still 128 bits wide, as the cast would silently drop the upper half.
        if (m < INT64_MIN || m > INT64_MAX) return std::nullopt;
        return static_cast<std::int64_t>(m);
    }
    // Below 2^57, a mantissa times 32 stays under 2^62, so neither the product nor the added scale
    // can overflow.
    if (v.Mantissa() <= -kLimiteEmLinha || v.Mantissa() >= kLimiteEmLinha) return std::nullopt;
    return static_cast<std::int64_t>(v.Mantissa()) * 32 + v.Scale();
}

Decimal Coluna::DecimalDeLinha(std::int64_t v) const {
    if (escala_ >= 0) return Decimal::FromRaw(v, escala_);
    // The scale sits in the low bits; the floor division by 32 gives the mantissa back for negatives too.
    std::int64_t escala = v & 31;
    // For -12.34 the stored number is -39488 + 2 = -39486; its low bits give 2, and (-39486 - 2) /
    // 32 is exactly -1234. Taking the scale off first leaves nothing to round.
    return Decimal::FromRaw((v - escala) / 32, static_cast<int>(escala));
}

void Coluna::AcrescentarDecimal(const Decimal& v) {
    if (auto emLinha = DecimalEmLinha(v)) {
        AcrescentarNumero(*emLinha, false);
        return;
    }
    // Kept at the column's scale as well, so a value reads back with the same scale whether it was
    // packed or not. The key is the number of the row being added, so this comes before the append
    // of the placeholder 0.
    decimaisFora_[static_cast<LinhaId>(qtd_)] = escala_ >= 0 ? v.Rescale(escala_) : v;
    fora_.Set(qtd_, true);
    AcrescentarNumero(0, false);
}

// qtd_ rises only after the write, which needs it as the number of the new row.
void Coluna::AcrescentarTexto(std::string_view v) {
    EscreverTexto(textos_, textosFora_, fora_, static_cast<LinhaId>(qtd_), v);
    ++qtd_;
}

void Coluna::Acrescentar(const Variant& v) {
    if (v.IsNull()) {
        AcrescentarNulo();
        return;
    }
    switch (forma_) {
    case FormaColuna::Inteiro:
        AcrescentarInteiro(CodificarInteiro(v));
        break;
    case FormaColuna::Real:
        AcrescentarReal(v.AsDouble());
        break;
    case FormaColuna::Decimal:
        AcrescentarDecimal(v.AsDecimal());
        break;
    case FormaColuna::Texto:
        if (auto s = v.Get<std::string>())
            AcrescentarTexto(*s);
        else
            AcrescentarTexto(v.AsString());
        break;
    case FormaColuna::Blob:
        // A value that is not a blob is stored as an empty one, without an error; Gravar and
        // Comparar treat it the same way.
        blobs_.push_back(v.Tipo() == TipoValor::Blob ? v.AsBlob() : Bytes());
        ++qtd_;
        break;
    case FormaColuna::Generico:
        genericos_.push_back(v);
        ++qtd_;
        break;
    }
}

// Cuts the column back to its first `qtd` rows; a `qtd` at or above the current count removes
// none.
void Coluna::Reduzir(std::size_t qtd) {
    for (std::size_t r = qtd; r < qtd_; ++r) {
        // The marks must go along with the rows: appending a text does not clear them, so a new
        // row at an old number would read as null or look for a side text that is gone. A row is
        // in at most one side table, and the other erase finds nothing.
        nulos_.Set(r, false);
        if (!fora_.Get(r)) continue;
        fora_.Set(r, false);
        decimaisFora_.erase(static_cast<LinhaId>(r));
        textosFora_.erase(static_cast<LinhaId>(r));
    }
    switch (forma_) {
    case FormaColuna::Texto:
        for (; qtd_ > qtd; --qtd_) {
            BlocoTexto& b = textos_.back();
            b.fins.pop_back();
            // The string shrinks to the bytes in use but keeps its capacity, which
            // AbrirEspacoTexto takes up again at the next append.
            b.bytes.resize(BytesEmUso(b));
            // A block without ends must go at once, or the next round would pop from an empty
            // list.
            if (b.fins.empty()) textos_.pop_back();
        }
        return;
    case FormaColuna::Blob:
        blobs_.Reduzir(qtd);
        break;
    case FormaColuna::Generico:
        genericos_.Reduzir(qtd);
        break;
    default:
        numeros_.Reduzir(qtd);
        break;
    }
    qtd_ = std::min(qtd_, qtd);
}

// Overwrites row r, moving it between the packed form and the side table as needed. When the new
// value fits, the old side entry is dropped, as its mark would hide the packed number.
void Coluna::GravarDecimal(LinhaId r, const Decimal& v) {
    if (auto emLinha = DecimalEmLinha(v)) {
        numeros_[r] = *emLinha;
        if (fora_.Get(r)) {
            decimaisFora_.erase(r);
            fora_.Set(r, false);
        }
        return;
    }
    // The number left in numeros_ is now stale; it does no harm as long as readers check the mark
    // first.
    decimaisFora_[r] = escala_ >= 0 ? v.Rescale(escala_) : v;
    fora_.Set(r, true);
}

// The text is not replaced within its block, since one of another length would shift all the later
// texts and their ends.
void Coluna::GravarTexto(LinhaId r, std::string_view v) {
    // The packed bytes of the old text stay behind; a rewritten text lives in the side table from then on.
    textosFora_[r] = std::string(v);
    fora_.Set(r, true);
}

// Overwrites an existing row. A null also resets the stored value to its placeholder, which for a
// decimal drops any side entry, as Gravar passes a default Decimal that is packed again.
void Coluna::Gravar(LinhaId r, const Variant& v) {
    nulos_.Set(r, v.IsNull());
    switch (forma_) {
    case FormaColuna::Inteiro:
        numeros_[r] = v.IsNull() ? 0 : CodificarInteiro(v);
        break;
    case FormaColuna::Real:
        numeros_[r] = v.IsNull() ? 0 : std::bit_cast<std::int64_t>(v.AsDouble());
        break;
    case FormaColuna::Decimal:
        GravarDecimal(r, v.IsNull() ? Decimal() : v.AsDecimal());
        break;
    case FormaColuna::Texto:
        if (v.IsNull())
            GravarTexto(r, {});
        else if (auto s = v.Get<std::string>())
            GravarTexto(r, *s);
        else
            GravarTexto(r, v.AsString());
        break;
    case FormaColuna::Blob:
        blobs_[r] = v.Tipo() == TipoValor::Blob ? v.AsBlob() : Bytes();
        break;
    case FormaColuna::Generico:
        genericos_[r] = v;
        break;
    }
}

std::string_view Coluna::TextoEmBloco(LinhaId r) const {
    const BlocoTexto& b = textos_[r >> Blocos<char>::kBits];
    std::size_t i = r & (Blocos<char>::kTamanho - 1);
    // A text starts where the previous one ends, and the first of a block at 0. With ends 3, 3 and
    // 8, the second text is empty and the third takes bytes 3 to 7.
    std::uint32_t inicio = i ? b.fins[i - 1] : 0;
    return std::string_view(b.bytes.data() + inicio, b.fins[i] - inicio);
}

// The side table wins over the block, whose bytes are outdated for a rewritten row. The view
// points into the column's own memory, so it must be used before the column is changed.
std::string_view Coluna::LerTexto(LinhaId r) const {
    if (!fora_.Vazio() && fora_.Get(r)) return textosFora_.at(r);
    return TextoEmBloco(r);
}

Variant Coluna::Ler(LinhaId r) const {
    if (Nulo(r)) return {};
    switch (forma_) {
    case FormaColuna::Inteiro: {
        std::int64_t v = numeros_[r];
        switch (tipo_) {
        case TipoCampo::Boolean:
            return v != 0;
        case TipoCampo::Date:
            return Data::FromSerial(static_cast<std::int32_t>(v));
        case TipoCampo::DateTime:
            return DecodificarDataHora(v);
        case TipoCampo::Integer:
        case TipoCampo::Smallint:
            // The storage is 64 bits wide even for these types, so a larger number is returned as
            // a long long and not cut.
            if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
            return static_cast<long long>(v);
        default:
            return static_cast<long long>(v);
        }
    }
    case FormaColuna::Real:
        return std::bit_cast<double>(numeros_[r]);
    case FormaColuna::Decimal:
        return LerDecimal(r);
    case FormaColuna::Texto:
        return std::string(LerTexto(r));
    case FormaColuna::Blob:
        return blobs_[r];
    case FormaColuna::Generico:
        return genericos_[r];
    }
    return {};
}

// Reads into a Variant the caller reuses, with the same result as Ler. The forms handled here
// assign straight into it, and the rest, including booleans, date-times and integers beyond 32
// bits, leave the switch and go through Ler. A change to how Ler decodes a type has to be repeated
// here.
void Coluna::LerEm(LinhaId r, Variant& destino) const {
    if (Nulo(r)) {
        destino.AtribuirNulo();
        return;
    }
    switch (forma_) {
    case FormaColuna::Inteiro: {
        const std::int64_t v = numeros_[r];
        switch (tipo_) {
        case TipoCampo::Date:
            destino.Atribuir(Data::FromSerial(static_cast<std::int32_t>(v)));
            return;
        case TipoCampo::Integer:
        case TipoCampo::Smallint:
            if (v >= INT32_MIN && v <= INT32_MAX) {
                destino.Atribuir(static_cast<std::int32_t>(v));
                return;
            }
            break;
        case TipoCampo::Boolean:
        case TipoCampo::DateTime:
            break;
        default:
            destino.Atribuir(v);
            return;
        }
        break;
    }
    case FormaColuna::Decimal:
        destino.Atribuir(LerDecimal(r));
        return;
    case FormaColuna::Texto:
        destino.AtribuirTexto(LerTexto(r));
        return;
    default:
        break;
    }
    destino = Ler(r);
}

// Null rows, texts and blobs all give a default Decimal instead of an error, so a caller that must
// tell null apart has to ask Nulo first. On integer columns the stored number is used as it is,
// which for a date is its day serial.
Decimal Coluna::LerDecimal(LinhaId r) const {
    if (Nulo(r)) return Decimal();
    switch (forma_) {
    case FormaColuna::Inteiro:
        return Decimal(static_cast<long long>(numeros_[r]));
    case FormaColuna::Real:
        return Decimal::FromDouble(std::bit_cast<double>(numeros_[r]));
    case FormaColuna::Decimal:
        if (!fora_.Vazio() && fora_.Get(r)) return decimaisFora_.at(r);
        return DecimalDeLinha(numeros_[r]);
    case FormaColuna::Generico:
        return genericos_[r].AsDecimal();
    default:
        return Decimal();
    }
}

int Coluna::Comparar(LinhaId a, LinhaId b) const {
    bool na = Nulo(a), nb = Nulo(b);
    if (na || nb) return Sinal(!na, !nb);
    switch (forma_) {
    case FormaColuna::Inteiro:
        return Sinal(numeros_[a], numeros_[b]);
    case FormaColuna::Real:
        return Sinal(std::bit_cast<double>(numeros_[a]), std::bit_cast<double>(numeros_[b]));
    case FormaColuna::Decimal:
        // With one scale for the column, the packed mantissas order like the values, unless either
        // row is in the side table. With a scale per value they do not: 1.5 is packed as 481 and
        // 1.25 as 4002, so both must be unpacked.
        if (escala_ >= 0 && (fora_.Vazio() || (!fora_.Get(a) && !fora_.Get(b))))
            return Sinal(numeros_[a], numeros_[b]);
        return Sinal(LerDecimal(a), LerDecimal(b));
    case FormaColuna::Texto:
        return Sinal(LerTexto(a).compare(LerTexto(b)), 0);
    case FormaColuna::Blob:
        return CompararBytes(blobs_[a], blobs_[b]);
    case FormaColuna::Generico:
        return CompararVariants(genericos_[a], genericos_[b]);
    }
    return 0;
}

// Brings `v` to the column's form before comparing, with the same nulls-first rule as between two
// rows.
int Coluna::Comparar(LinhaId a, const Variant& v) const {
    bool na = Nulo(a), nv = v.IsNull();
    if (na || nv) return Sinal(!na, !nv);
    switch (forma_) {
    case FormaColuna::Inteiro:
        return Sinal(numeros_[a], CodificarInteiro(v));
    case FormaColuna::Real:
        return Sinal(std::bit_cast<double>(numeros_[a]), v.AsDouble());
    case FormaColuna::Decimal:
        // Compared by value at whatever scale `v` has, without rounding it to the column's scale.
        return Sinal(LerDecimal(a), v.AsDecimal());
    case FormaColuna::Texto:
        if (auto s = v.Get<std::string>()) return Sinal(LerTexto(a).compare(*s), 0);
        return Sinal(LerTexto(a).compare(v.AsString()), 0);
    case FormaColuna::Blob:
        return CompararBytes(blobs_[a], v.Tipo() == TipoValor::Blob ? v.AsBlob() : Bytes());
    case FormaColuna::Generico:
        return CompararVariants(genericos_[a], v);
    }
    return 0;
}

// An estimate based on reserved capacity, not on the bytes in use.
std::size_t Coluna::BytesUsados() const {
    std::size_t n = nulos_.BytesUsados() + fora_.BytesUsados() + numeros_.BytesUsados() +
                    blobs_.BytesUsados() + genericos_.BytesUsados();
    n += textos_.capacity() * sizeof(BlocoTexto);
    for (const auto& b : textos_)
        n += b.bytes.capacity() + b.fins.capacity() * sizeof(std::uint32_t);
    // Side tables: a node, its key and value, and the bucket pointer.
    n += decimaisFora_.size() * (sizeof(void*) * 2 + sizeof(Decimal) + sizeof(LinhaId));
    // Strings of up to 15 characters sit inside the std::string object itself in libstdc++, so
    // only longer ones add a heap block.
    for (const auto& [r, s] : textosFora_)
        n += sizeof(void*) * 2 + sizeof(std::string) + sizeof(LinhaId) +
             (s.capacity() > 15 ? s.capacity() : 0);
    return n;
}

// ---- ArmazenamentoDados ----

ArmazenamentoDados::ArmazenamentoDados(std::vector<DefColuna> colunas) : defs_(std::move(colunas)) {
    colunas_.reserve(defs_.size());
    for (const auto& c : defs_)
        colunas_.emplace_back(c.tipo, c.escala);
}

// `qtd` is the new total of rows, whose values must already be in the columns. The rows are not
// logged, and observers are not called; only the version tells of them.
void ArmazenamentoDados::ConcluirCarga(LinhaId qtd) {
    qtdLinhas_ = qtd;
    ++versao_;
    if (ordinaisProprios_) {
        while (ordinais_.size() < qtd) {
            ordinais_.push_back(proximoOrdinal_);
            proximoOrdinal_ += std::int64_t{1} << kEspacoOrdinal;
        }
    }
}

// Here `qtd` counts only the rows added at the end, again with the columns already filled. They
// are logged as inserted, but observers get one reload notice instead of one per row.
void ArmazenamentoDados::ConcluirAcrescimo(LinhaId qtd) {
    const LinhaId fim = qtdLinhas_ + qtd;
    // Grown once for the whole append.
    if (logChanges_) {
        log_.reserve(log_.size() + qtd);
        posicaoNoLog_.reserve(fim);
    }
    while (qtdLinhas_ < fim) {
        const LinhaId r = qtdLinhas_++;
        if (ordinaisProprios_) {
            ordinais_.push_back(proximoOrdinal_);
            proximoOrdinal_ += std::int64_t{1} << kEspacoOrdinal;
        }
        if (logChanges_) NovaEntrada(r, TipoAlteracaoLinha::Inserida);
    }
    AvisarRecarga();
}

std::vector<Variant> ArmazenamentoDados::LerLinha(LinhaId r) const {
    std::vector<Variant> valores;
    valores.reserve(colunas_.size());
    for (const auto& c : colunas_)
        valores.push_back(c.Ler(r));
    return valores;
}

// While no row has been placed between others, the ordinal follows from the row number and takes
// no storage: row 3 is at 3 * 16,777,216 = 50,331,648.
std::int64_t ArmazenamentoDados::Ordinal(LinhaId r) const {
    return ordinaisProprios_ ? ordinais_[r] : static_cast<std::int64_t>(r) << kEspacoOrdinal;
}

// Gives a place between two neighbouring rows: between 0 and 16,777,216 it is 8,388,608. `proxima`
// must be a real row, while `anterior` may be kSemLinha, which opens one full space before
// `proxima`.
std::int64_t ArmazenamentoDados::OrdinalEntre(LinhaId anterior, LinhaId proxima) {
    if (!ordinaisProprios_) {
        // The first use writes out the ordinals derived until now, as from here on they no longer
        // follow from the row number.
        for (LinhaId r = 0; r < qtdLinhas_; ++r)
            ordinais_.push_back(static_cast<std::int64_t>(r) << kEspacoOrdinal);
        proximoOrdinal_ = static_cast<std::int64_t>(qtdLinhas_) << kEspacoOrdinal;
        ordinaisProprios_ = true;
    }
    for (int tentativa = 0;; ++tentativa) {
        std::int64_t ate = Ordinal(proxima);
        std::int64_t de =
            anterior == kSemLinha ? ate - (std::int64_t{1} << kEspacoOrdinal) : Ordinal(anterior);
        // A gap of at least 2 is needed for a number strictly between. Otherwise the rows are
        // spread out again and both ends are read anew; the second round answers whatever the gap,
        // so the loop ends.
        if (ate - de >= 2 || tentativa > 0) return de + (ate - de) / 2;
        Renumerar();
    }
}

// Spreads all rows, deleted ones too, a full space apart in their present order, with equal
// ordinals settled by row number. Ordinals read before this call are no longer valid.
void ArmazenamentoDados::Renumerar() {
    std::vector<LinhaId> ids(qtdLinhas_);
    std::iota(ids.begin(), ids.end(), LinhaId{0});
    std::sort(ids.begin(), ids.end(), [this](LinhaId a, LinhaId b) {
        return ordinais_[a] != ordinais_[b] ? ordinais_[a] < ordinais_[b] : a < b;
    });
    for (std::size_t i = 0; i < ids.size(); ++i)
        ordinais_[ids[i]] = static_cast<std::int64_t>(i + 1) << kEspacoOrdinal;
    proximoOrdinal_ = static_cast<std::int64_t>(ids.size() + 1) << kEspacoOrdinal;
}

// `valores` needs one value per column, in column order: each column must grow by one or the rows
// would no longer line up.
LinhaId ArmazenamentoDados::Inserir(const std::vector<Variant>& valores,
                                    std::optional<std::int64_t> ordinal) {
    for (std::size_t c = 0; c < colunas_.size(); ++c)
        colunas_[c].Acrescentar(valores[c]);
    return ConcluirInsercao(ordinal);
}

LinhaId ArmazenamentoDados::Inserir(const std::vector<std::optional<Variant>>& valores,
                                    std::optional<std::int64_t> ordinal) {
    for (std::size_t c = 0; c < colunas_.size(); ++c) {
        // An absent value is stored as null here, whereas in Alterar it means that the column is
        // left alone.
        if (valores[c])
            colunas_[c].Acrescentar(*valores[c]);
        else
            colunas_[c].AcrescentarNulo();
    }
    return ConcluirInsercao(ordinal);
}

// The given ordinal counts only once rows have their own, which a call to OrdinalEntre brings
// about; before that the row goes by its number. The log entry is made before the notice, so
// observers already find it.
LinhaId ArmazenamentoDados::ConcluirInsercao(std::optional<std::int64_t> ordinal) {
    LinhaId r = qtdLinhas_++;
    if (ordinaisProprios_) {
        if (ordinal) {
            ordinais_.push_back(*ordinal);
        } else {
            ordinais_.push_back(proximoOrdinal_);
            proximoOrdinal_ += std::int64_t{1} << kEspacoOrdinal;
        }
    }
    if (logChanges_) NovaEntrada(r, TipoAlteracaoLinha::Inserida);
    AvisarTodos(&ObservadorDados::LinhaInserida, r);
    return r;
}

// Writes the columns that have a value. With `registrar`, the row enters the log even if none has,
// which marks it as changed without any old value.
void ArmazenamentoDados::Alterar(LinhaId r, const std::vector<std::optional<Variant>>& novos,
                                 bool registrar) {
    bool muda = std::any_of(novos.begin(), novos.end(), [](const auto& v) { return v.has_value(); });
    if (!muda && !registrar) return;
    EntradaLog* entrada = EntradaMutavel(r);
    if (!entrada && logChanges_) entrada = &NovaEntrada(r, TipoAlteracaoLinha::Alterada);
    // An inserted row needs no old values: cancelling it removes the row altogether.
    if (entrada && entrada->tipo == TipoAlteracaoLinha::Inserida) entrada = nullptr;
    if (!muda) return;
    // A column written for the first time since the entry was made keeps its old value; the first old
    // value of a column written twice stays.
    if (entrada) {
        for (std::size_t c = 0; c < colunas_.size(); ++c)
            if (novos[c] && !entrada->AntigoGuardado(c)) entrada->antigos.emplace_back(c, colunas_[c].Ler(r));
    }
    // Observers still read the old values in the first notice and the new ones in the second, so
    // the writes must stay between the two.
    AvisarTodos(&ObservadorDados::AntesAlterarLinha, r);
    for (std::size_t c = 0; c < colunas_.size(); ++c)
        if (novos[c]) colunas_[c].Gravar(r, *novos[c]);
    AvisarTodos(&ObservadorDados::DepoisAlterarLinha, r);
}

// Writes values as if they had been loaded that way: no log entry is made, and an old value
// already kept is replaced, so that CancelUpdates goes back to `v` and not to what was there
// before.
void ArmazenamentoDados::GravarValoresBase(LinhaId r,
                                           std::span<const std::pair<std::size_t, Variant>> valores) {
    EntradaLog* entrada = EntradaMutavel(r);
    if (entrada && entrada->tipo == TipoAlteracaoLinha::Inserida) entrada = nullptr;
    for (const auto& [c, v] : valores) {
        colunas_[c].Gravar(r, v);
        // A column the entry does not keep already reads the new stored value as its old one.
        if (entrada)
            for (auto& [coluna, antigo] : entrada->antigos)
                if (coluna == c) antigo = v;
    }
}

void ArmazenamentoDados::GravarComoBase(LinhaId r, std::span<const std::pair<std::size_t, Variant>> valores) {
    AvisarTodos(&ObservadorDados::AntesAlterarLinha, r);
    try {
        GravarValoresBase(r, valores);
    } catch (...) {
        // The second notice is sent on failure too, so each "before" has its "after" and observers
        // are not left halfway.
        AvisarTodos(&ObservadorDados::DepoisAlterarLinha, r);
        throw;
    }
    AvisarTodos(&ObservadorDados::DepoisAlterarLinha, r);
}

void ArmazenamentoDados::GravarComoBase(std::size_t qtd, const std::function<LinhaBase(std::size_t)>& linha) {
    try {
        for (std::size_t i = 0; i < qtd; ++i) {
            const auto [r, valores] = linha(i);
            GravarValoresBase(r, valores);
        }
    } catch (...) {
        // Rows written before the failure keep their new values, so observers must hear of them
        // even though the call raises.
        AvisarValoresGravados();
        throw;
    }
    AvisarValoresGravados();
}

void ArmazenamentoDados::Excluir(LinhaId r) {
    EntradaLog* entrada = EntradaMutavel(r);
    // With the log on, a row inserted and then deleted leaves no trace to send, while an edited
    // row turns its entry into a deletion and keeps its old values.
    if (!logChanges_ || (entrada && entrada->tipo == TipoAlteracaoLinha::Inserida)) {
        // Without a log, or for a row never applied, nothing is left to send.
        if (entrada) RemoverEntrada(r);
    } else if (entrada) {
        // An edited row goes as deleted, with the values it had before the edit.
        entrada->tipo = TipoAlteracaoLinha::Excluida;
    } else {
        // The deleted row's values stay in the columns: they are its old values.
        NovaEntrada(r, TipoAlteracaoLinha::Excluida);
    }
    // The row is only marked. Its number and values remain, which the log relies on to read or
    // restore it.
    excluidas_.Set(r, true);
    AvisarTodos(&ObservadorDados::LinhaExcluida, r);
}

void ArmazenamentoDados::Esvaziar() {
    colunas_.clear();
    for (const auto& c : defs_)
        colunas_.emplace_back(c.tipo, c.escala);
    qtdLinhas_ = 0;
    excluidas_.Limpar();
    ordinaisProprios_ = false;
    ordinais_ = {};
    proximoOrdinal_ = 0;
    // The entries refer to rows that no longer exist, so they go before observers look at the
    // empty table.
    MergeChangeLog();
    AvisarRecarga();
}

// The live entries in the order they were made, skipping the holes left by RemoverEntrada. The
// pointers lead into log_ and hold only until the log next changes.
std::vector<const ArmazenamentoDados::EntradaLog*> ArmazenamentoDados::Log() const {
    std::vector<const EntradaLog*> lista;
    lista.reserve(qtdLog_);
    for (const auto& e : log_)
        if (e.linha != kSemLinha) lista.push_back(&e);
    return lista;
}

const ArmazenamentoDados::EntradaLog* ArmazenamentoDados::EntradaDe(LinhaId r) const {
    // Positions are stored plus one, so that 0, the fill value of new places, means no entry. The
    // index may be shorter than the table.
    if (r >= posicaoNoLog_.size() || posicaoNoLog_[r] == 0) return nullptr;
    return &log_[posicaoNoLog_[r] - 1];
}

ArmazenamentoDados::EntradaLog* ArmazenamentoDados::EntradaMutavel(LinhaId r) {
    return const_cast<EntradaLog*>(EntradaDe(r));
}

const Variant* ArmazenamentoDados::EntradaLog::AntigoGuardado(std::size_t c) const {
    for (const auto& [coluna, antigo] : antigos)
        if (coluna == c) return &antigo;
    return nullptr;
}

// The value from before the change: the kept one if the column was written, otherwise the stored
// one, which has not changed since. For a row deleted without an edit, all of them come from the
// columns.
Variant ArmazenamentoDados::LerAntigo(const EntradaLog& e, std::size_t c) const {
    if (const Variant* antigo = e.AntigoGuardado(c)) return *antigo;
    return colunas_[c].Ler(e.linha);
}

// Only puts the values back; the deletion mark, the log and the notices are left to the caller.
void ArmazenamentoDados::RestaurarAntigos(const EntradaLog& e) {
    for (const auto& [c, antigo] : e.antigos)
        colunas_[c].Gravar(e.linha, antigo);
}

// Called only for a row without an entry, as a second one would take over its place in the index.
// The reference holds until another entry is added.
ArmazenamentoDados::EntradaLog& ArmazenamentoDados::NovaEntrada(LinhaId r, TipoAlteracaoLinha tipo) {
    if (posicaoNoLog_.size() <= r) posicaoNoLog_.resize(std::size_t{r} + 1, 0);
    EntradaLog& e = log_.emplace_back();
    e.linha = r;
    e.tipo = tipo;
    posicaoNoLog_[r] = static_cast<std::uint32_t>(log_.size());
    ++qtdLog_;
    return e;
}

void ArmazenamentoDados::RemoverEntrada(LinhaId r) {
    if (r >= posicaoNoLog_.size() || posicaoNoLog_[r] == 0) return;
    auto& e = log_[posicaoNoLog_[r] - 1];
    // The entry stays as a hole, since erasing it would shift the positions of all later ones.
    // Holes are swept out only when they outnumber the live entries: of 100, the 51st removal
    // leaves 49 live and triggers it, which spreads the cost over many removals.
    e.linha = kSemLinha;
    e.antigos = {};
    posicaoNoLog_[r] = 0;
    if (--qtdLog_ == 0)
        log_.clear();
    else if (log_.size() - qtdLog_ > qtdLog_)
        CompactarLog();
}

void ArmazenamentoDados::CompactarLog() {
    // The order of the remaining entries is kept, but their positions move, so the index has to be
    // written again.
    std::erase_if(log_, [](const EntradaLog& e) { return e.linha == kSemLinha; });
    IndexarLog();
}

// Expects a log without holes, because kSemLinha would be taken as a row number. Places of rows
// not in the log are not cleared here.
void ArmazenamentoDados::IndexarLog() {
    for (std::size_t i = 0; i < log_.size(); ++i) {
        const LinhaId r = log_[i].linha;
        if (posicaoNoLog_.size() <= r) posicaoNoLog_.resize(std::size_t{r} + 1, 0);
        posicaoNoLog_[r] = static_cast<std::uint32_t>(i + 1);
    }
}

// The rows' places are cleared one by one: the index keeps its size for the next changes.
void ArmazenamentoDados::MergeChangeLog() {
    for (const auto& e : log_)
        if (e.linha != kSemLinha) posicaoNoLog_[e.linha] = 0;
    log_.clear();
    qtdLog_ = 0;
}

// Takes every logged change back: inserted rows are marked deleted, edited and deleted ones get
// their old values and become visible again. Observers get a single reload notice at the end.
void ArmazenamentoDados::CancelUpdates() {
    if (qtdLog_ == 0) return;
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        const EntradaLog& e = *it;
        if (e.linha == kSemLinha) continue;
        if (e.tipo == TipoAlteracaoLinha::Inserida) {
            excluidas_.Set(e.linha, true);
            continue;
        }
        RestaurarAntigos(e);
        excluidas_.Set(e.linha, false);
    }
    MergeChangeLog();
    AvisarRecarga();
}

void ArmazenamentoDados::MarcarAplicado(std::size_t indice) {
    if (indice >= qtdLog_) throw ENError("Alteração fora do log: " + std::to_string(indice));
    for (const auto& e : log_)
        if (e.linha != kSemLinha && indice-- == 0) {
            RemoverEntrada(e.linha);
            // The loop must end here, as removing the entry may clear or compact the very vector
            // it runs over.
            return;
        }
}

// Goes by row, so the removals do not disturb each other as indices would; a row without an entry
// is passed over.
void ArmazenamentoDados::MarcarAplicadas(const std::vector<LinhaId>& linhas) {
    for (const LinhaId r : linhas)
        RemoverEntrada(r);
}

// Copies the live log and the present values of the rows in it. Other rows need no copy: if they
// change later, their new log entry will hold the old values.
ArmazenamentoDados::PontoAlteracoes ArmazenamentoDados::MarcarPonto() const {
    PontoAlteracoes ponto{.qtdLinhas = qtdLinhas_, .log = {}, .valores = {}};
    ponto.log.reserve(qtdLog_);
    for (const auto& e : log_)
        if (e.linha != kSemLinha) {
            ponto.log.push_back(e);
            ponto.valores.emplace(e.linha, LerLinha(e.linha));
        }
    return ponto;
}

void ArmazenamentoDados::VoltarAoPonto(const PontoAlteracoes& ponto) {
    // Rows added after the point cannot be taken out of the columns without disturbing the
    // numbering, so they are marked as deleted.
    for (LinhaId r = ponto.qtdLinhas; r < qtdLinhas_; ++r)
        excluidas_.Set(r, true);
    // A row changed only since the point was as loaded then.
    for (const auto& e : log_) {
        if (e.linha == kSemLinha || e.linha >= ponto.qtdLinhas || ponto.valores.contains(e.linha) ||
            e.tipo == TipoAlteracaoLinha::Inserida)
            continue;
        RestaurarAntigos(e);
        excluidas_.Set(e.linha, false);
    }
    for (const auto& e : ponto.log) {
        // These rows had changes at the point already, so the old values in the log go back too
        // far. The full copy is written back, and the deletion mark follows the entry's type at
        // that time.
        const auto& valores = ponto.valores.at(e.linha);
        for (std::size_t c = 0; c < colunas_.size(); ++c)
            colunas_[c].Gravar(e.linha, valores[c]);
        excluidas_.Set(e.linha, e.tipo == TipoAlteracaoLinha::Excluida);
    }
    // Clears the index by the current log before that log is replaced; otherwise rows changed only
    // since the point would lead to other rows' entries.
    MergeChangeLog();
    log_ = ponto.log;
    qtdLog_ = log_.size();
    IndexarLog();
    AvisarRecarga();
}

// The pointer is not owned: an observer must be taken off with Desregistrar before it is
// destroyed.
void ArmazenamentoDados::Registrar(ObservadorDados* o) {
    observadores_.push_back(o);
}

void ArmazenamentoDados::Desregistrar(ObservadorDados* o) {
    std::erase(observadores_, o);
}

void ArmazenamentoDados::AvisarTodos(void (ObservadorDados::*aviso)(LinhaId), LinhaId r) {
    // Raised before the calls, so an observer that reads the version sees the new one. The loop
    // goes by index and asks the size each time, as an observer may register another and make the
    // vector move.
    ++versao_;
    for (std::size_t i = 0; i < observadores_.size(); ++i)
        (observadores_[i]->*aviso)(r);
}

void ArmazenamentoDados::AvisarRecarga() {
    ++versao_;
    for (std::size_t i = 0; i < observadores_.size(); ++i)
        observadores_[i]->DadosRecarregados();
}

// Says that values were written without naming the rows, so an observer cannot tell from the
// notice which ones changed.
void ArmazenamentoDados::AvisarValoresGravados() {
    ++versao_;
    for (std::size_t i = 0; i < observadores_.size(); ++i)
        observadores_[i]->ValoresGravados();
}

// Covers the columns, the deletion marks and the ordinals; the change log and its index are not
// counted.
std::size_t ArmazenamentoDados::BytesUsados() const {
    std::size_t n = excluidas_.BytesUsados() + ordinais_.BytesUsados();
    for (const auto& c : colunas_)
        n += c.BytesUsados();
    return n;
}

} // namespace fw
