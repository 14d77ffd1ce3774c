#include "framework/base/Variant.h"

#include "framework/base/Overload.h"

#include <charconv>
#include <cmath>

namespace fw {

namespace {

std::string DoubleToString(double v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

// Spaces and tabs only, unlike Trim.
std::string_view SemEspacosETabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;

bool Variant::IsNumero() const {
    switch (Tipo()) {
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
    case TipoValor::Double:
        return true;
    default:
        return false;
    }
}

std::string Variant::AsString() const {
    return std::visit(Overload{
                          [](std::monostate) { return std::string(); },
                          [](bool b) { return std::string(b ? "1" : "0"); },
                          [](std::int32_t i) { return std::to_string(i); },
                          [](std::int64_t i) { return std::to_string(i); },
                          [](const Decimal& d) { return d.ToString(); },
                          [](double d) { return DoubleToString(d); },
                          [](const std::string& s) { return s; },
                          [](Data d) { return d.ToISO(); },
                          [](const DataHora& d) { return d.ToISO(); },
                          [](const Bytes& b) { return std::string(b.begin(), b.end()); },
                      },
                      v_);
}

std::int64_t Variant::AsInt64() const {
    return std::visit(Overload{
                          [](std::monostate) -> std::int64_t { return 0; },
                          [](bool b) -> std::int64_t { return b ? 1 : 0; },
                          [](std::int32_t i) -> std::int64_t { return i; },
                          [](std::int64_t i) -> std::int64_t { return i; },
                          [](const Decimal& d) -> std::int64_t {
                              try {
                                  return d.ToInt64();
                              } catch (const EDecimal&) {
                                  return 0;
                              }
                          },
                          [](double d) -> std::int64_t {
                              return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d)
                                                                               : 0;
                          },
                          [](const std::string& s) -> std::int64_t {
                              auto t = SemEspacosETabs(s);
                              std::int64_t v = 0;
                              auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
                              if (ec == std::errc() && p == t.data() + t.size()) return v;
                              auto d = Decimal::TryParseAny(t);
                              if (!d) return 0;
                              try {
                                  return d->ToInt64();
                              } catch (const EDecimal&) {
                                  return 0;
                              }
                          },
                          [](Data d) -> std::int64_t { return d.Serial(); },
                          [](const DataHora& d) -> std::int64_t { return d.GetData().Serial(); },
                          [](const Bytes&) -> std::int64_t { return 0; },
                      },
                      v_);
}

Decimal Variant::AsDecimal() const {
    return std::visit(Overload{
                          [](std::monostate) { return Decimal(); },
                          [](bool b) { return Decimal(b ? 1 : 0); },
                          [](std::int32_t i) { return Decimal(i); },
                          [](std::int64_t i) { return Decimal(static_cast<long long>(i)); },
                          [](const Decimal& d) { return d; },
                          [](double d) { return std::isfinite(d) ? Decimal::FromDouble(d) : Decimal(); },
                          [](const std::string& s) { return Decimal::TryParseAny(s).value_or(Decimal()); },
                          [](Data d) { return Decimal(d.Serial()); },
                          [](const DataHora&) { return Decimal(); },
                          [](const Bytes&) { return Decimal(); },
                      },
                      v_);
}

double Variant::AsDouble() const {
    if (auto d = Get<double>()) return *d;
    return AsDecimal().ToDouble();
}

Data Variant::AsData() const {
    if (auto d = Get<Data>()) return *d;
    if (auto d = Get<DataHora>()) return d->GetData();
    if (auto s = Get<std::string>()) return Data::TryParse(*s).value_or(Data());
    if (auto d = Get<double>())
        return std::isfinite(*d) ? Data::FromSerial(static_cast<std::int32_t>(*d)) : Data();
    if (IsNumero()) return Data::FromSerial(static_cast<std::int32_t>(AsInt64()));
    return Data();
}

DataHora Variant::AsDataHora() const {
    if (auto d = Get<DataHora>()) return *d;
    if (auto d = Get<Data>()) return DataHora(*d);
    if (auto s = Get<std::string>()) return DataHora::TryParse(*s).value_or(DataHora());
    if (auto d = Get<double>()) return std::isfinite(*d) ? DataHora::FromDelphi(*d) : DataHora();
    return DataHora(AsData());
}

bool Variant::AsBool() const {
    if (auto b = Get<bool>()) return *b;
    if (auto s = Get<std::string>()) {
        auto t = SemEspacosETabs(*s);
        if (t.empty()) return false;
        char c = t[0];
        if (c == 'S' || c == 's' || c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
        return !AsDecimal().IsZero();
    }
    if (IsNumero()) return AsDouble() != 0.0;
    return false;
}

const Bytes& Variant::AsBlob() const {
    static const Bytes kVazio;
    if (auto b = Get<Bytes>()) return *b;
    return kVazio;
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.IsNumero() && b.IsNumero()) {
        if (a.Tipo() == TipoValor::Double || b.Tipo() == TipoValor::Double)
            return a.AsDouble() == b.AsDouble();
        return a.AsDecimal() == b.AsDecimal();
    }
    return a.v_ == b.v_;
}

Variant LimparNull(const Variant& v, const Variant& padrao) {
    return v.IsNull() ? padrao : v;
}

} // namespace fw
