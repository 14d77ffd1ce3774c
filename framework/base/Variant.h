#pragma once
// A field or parameter value: null, boolean, integer, 64-bit integer, decimal, floating, text, date,
// date-time or blob. Null stays distinct from empty text.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

using Bytes = std::vector<std::uint8_t>;

enum class TipoValor { Null, Bool, Int, Int64, Decimal, Double, Text, Data, DataHora, Blob };

class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    Variant(int v) : v_(static_cast<std::int32_t>(v)) {}
    Variant(long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(Decimal v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(Data v) : v_(v) {}
    Variant(DataHora v) : v_(v) {}
    Variant(Bytes v) : v_(std::move(v)) {}
    // Out of line: the variant's copy and move visit every kind, code that every unit copying a value would
    // otherwise instantiate and compile again.
    Variant(const Variant&);
    Variant(Variant&&) noexcept;
    Variant& operator=(const Variant&);
    Variant& operator=(Variant&&) noexcept;
    ~Variant() = default;

    TipoValor Tipo() const { return static_cast<TipoValor>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }
    bool IsNumero() const;

    // Canonical text: "1234.56", ISO dates, "1"/"0" for booleans, "" for null.
    std::string AsString() const;
    // 0 when not a number; decimals are truncated.
    std::int64_t AsInt64() const;
    int AsInt() const { return static_cast<int>(AsInt64()); }
    // 0 when not a number; text is read in canonical or Brazilian form.
    Decimal AsDecimal() const;
    double AsDouble() const;
    // The zero date when not a date.
    Data AsData() const;
    DataHora AsDataHora() const;
    // "1", "S", "Sim", "T", "True" and non-zero numbers are true.
    bool AsBool() const;
    const Bytes& AsBlob() const;

    template <class T> const T* Get() const { return std::get_if<T>(&v_); }

    // The value replaced in place by one of kind T (an alternative of the variant): a text already held keeps
    // its room, so a reader that fills the same values row after row allocates nothing.
    template <class T> void Atribuir(T valor) {
        if (auto* atual = std::get_if<T>(&v_))
            *atual = std::move(valor);
        else
            v_.template emplace<T>(std::move(valor));
    }
    void AtribuirTexto(std::string_view texto) {
        if (auto* atual = std::get_if<std::string>(&v_))
            atual->assign(texto);
        else
            v_.template emplace<std::string>(texto);
    }
    void AtribuirNulo() { v_.template emplace<std::monostate>(); }

    // Same kind and value; numbers compare by value across kinds; null equals only null.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, Decimal, double, std::string, Data,
                 DataHora, Bytes>
        v_;
};

using VarArray = std::vector<Variant>;

// The same value written the same way: of one kind, and a decimal with the same places ("1.0" is not "1.00").
// What a cache of the last value seen compares; the kinds a row mostly holds are told first, in place.
inline bool MesmoValorExato(const Variant& a, const Variant& b) {
    if (a.Tipo() != b.Tipo()) return false;
    if (const auto* x = a.Get<std::int32_t>()) return *x == *b.Get<std::int32_t>();
    if (const auto* x = a.Get<std::int64_t>()) return *x == *b.Get<std::int64_t>();
    if (const auto* x = a.Get<std::string>()) return *x == *b.Get<std::string>();
    if (const auto* x = a.Get<Decimal>())
        return x->Scale() == b.Get<Decimal>()->Scale() && *x == *b.Get<Decimal>();
    return a == b;
}

// The value itself, or `padrao` when it is null.
Variant LimparNull(const Variant& v, const Variant& padrao = Variant(""));

} // namespace fw
