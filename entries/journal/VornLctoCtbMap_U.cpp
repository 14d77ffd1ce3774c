/*
 * Copies a journal entry between a dataset row and a plain struct through one table pairing column
 * names with struct members. Ler and Gravar both walk that table; std::visit recovers the member's
 * type, and overload resolution then picks the LerMapLctoCtb or ValorMapLctoCtb that converts it.
 * A new column therefore needs a member and a table row, and a new member type also needs a
 * variant alternative and a conversion in each direction.
 */
#include "entries/journal/VornLctoCtbMap_U.h"

#include "framework/data/TnField.h"

#include <string_view>
#include <type_traits>
#include <variant>

namespace vorn {
namespace {

using MembroMapLctoCtb =
    std::variant<std::int64_t TnMapLctoCtb::*, std::optional<std::int64_t> TnMapLctoCtb::*,
                 std::optional<fw::Data> TnMapLctoCtb::*, std::optional<fw::DataHora> TnMapLctoCtb::*,
                 std::optional<fw::Decimal> TnMapLctoCtb::*, std::string TnMapLctoCtb::*>;

struct CampoMapLctoCtb {
    std::string_view nome;
    MembroMapLctoCtb membro;
};

// The record's fields in their published order.
const CampoMapLctoCtb kCamposMapLctoCtb[] = {
    {"CODIGOEMPRESA", &TnMapLctoCtb::CODIGOEMPRESA},
    {"CHAVELCTOCTB", &TnMapLctoCtb::CHAVELCTOCTB},
    {"CODIGOLCTOPROG", &TnMapLctoCtb::CODIGOLCTOPROG},
    {"CODIGOESTAB", &TnMapLctoCtb::CODIGOESTAB},
    {"CODIGOLOTECTB", &TnMapLctoCtb::CODIGOLOTECTB},
    {"DATALCTOCTB", &TnMapLctoCtb::DATALCTOCTB},
    {"TIPOLANCAMENTO", &TnMapLctoCtb::TIPOLANCAMENTO},
    {"NUMERODCTO", &TnMapLctoCtb::NUMERODCTO},
    {"CODIGOORIGLCTOCTB", &TnMapLctoCtb::CODIGOORIGLCTOCTB},
    {"CONTACTBDEB", &TnMapLctoCtb::CONTACTBDEB},
    {"CONTACTBCRED", &TnMapLctoCtb::CONTACTBCRED},
    {"CODIGOHISTCTB", &TnMapLctoCtb::CODIGOHISTCTB},
    {"COMPLHIST", &TnMapLctoCtb::COMPLHIST},
    {"COTACAOMOEDA", &TnMapLctoCtb::COTACAOMOEDA},
    {"VALORLCTOMOEDA", &TnMapLctoCtb::VALORLCTOMOEDA},
    {"VALORLCTOCTB", &TnMapLctoCtb::VALORLCTOCTB},
    {"LCTOCONCILDEB", &TnMapLctoCtb::LCTOCONCILDEB},
    {"LCTOCONCILCRED", &TnMapLctoCtb::LCTOCONCILCRED},
    {"CODIGOUSUARIO", &TnMapLctoCtb::CODIGOUSUARIO},
    {"DATAHORALCTOCTB", &TnMapLctoCtb::DATAHORALCTOCTB},
    {"CHAVEORIGEM", &TnMapLctoCtb::CHAVEORIGEM},
    {"ORIGEMDADO", &TnMapLctoCtb::ORIGEMDADO},
    {"TRANSCTB", &TnMapLctoCtb::TRANSCTB},
    {"CODIGOESTABORI", &TnMapLctoCtb::CODIGOESTABORI},
    {"DESCRCONTACTBDEB", &TnMapLctoCtb::DESCRCONTACTBDEB},
    {"DESCRCONTACTBCRED", &TnMapLctoCtb::DESCRCONTACTBCRED},
    {"HISTORICO", &TnMapLctoCtb::HISTORICO},
    {"DESCRHISTCTB", &TnMapLctoCtb::DESCRHISTCTB},
    {"IDKAF", &TnMapLctoCtb::IDKAF},
    {"NATURLCTOCTB", &TnMapLctoCtb::NATURLCTOCTB},
    {"VALORCREDITO", &TnMapLctoCtb::VALORCREDITO},
    {"VALORDEBITO", &TnMapLctoCtb::VALORDEBITO},
};

// Null becomes 0 here and the matching ValorMapLctoCtb writes 0, so for plain integer members a
// null does not survive a read followed by a write.
void LerMapLctoCtb(const fw::TnField& f, std::int64_t& v) {
    v = f.IsNull() ? 0 : f.AsInt64();
}
void LerMapLctoCtb(const fw::TnField& f, std::string& v) {
    v = f.IsNull() ? std::string() : f.AsString();
}
// Keeps null apart from zero: a null account reads as nullopt, while a stored 0 stays 0 and is
// written back as 0.
void LerMapLctoCtb(const fw::TnField& f, std::optional<std::int64_t>& v) {
    v = f.IsNull() ? std::nullopt : std::optional(f.AsInt64());
}
void LerMapLctoCtb(const fw::TnField& f, std::optional<fw::Data>& v) {
    v = f.IsNull() ? std::nullopt : std::optional(f.AsData());
}
void LerMapLctoCtb(const fw::TnField& f, std::optional<fw::DataHora>& v) {
    v = f.IsNull() ? std::nullopt : std::optional(f.AsDataHora());
}
void LerMapLctoCtb(const fw::TnField& f, std::optional<fw::Decimal>& v) {
    v = f.IsNull() ? std::nullopt : std::optional(f.AsDecimal());
}

fw::Variant ValorMapLctoCtb(std::int64_t v) {
    return fw::Variant(static_cast<long long>(v));
}
fw::Variant ValorMapLctoCtb(const std::string& v) {
    // Null and empty text both read as "", so both go back as null.
    return v.empty() ? fw::Variant() : fw::Variant(v);
}
template <class T> fw::Variant ValorMapLctoCtb(const std::optional<T>& v) {
    if (!v) return fw::Variant();
    // The cast gives Variant the same integer type as the plain overload, whatever type
    // std::int64_t is on the platform; dates, times and decimals are passed as they are.
    if constexpr (std::is_same_v<T, std::int64_t>)
        return fw::Variant(static_cast<long long>(*v));
    else
        return fw::Variant(*v);
}

} // namespace

TnMapLctoCtb TnMapLctoCtb::Ler(const fw::TnClientDataSet& ds) {
    TnMapLctoCtb m;
    for (const auto& campo : kCamposMapLctoCtb) {
        const fw::TnField* f = ds.FindField(campo.nome);
        // The member keeps its initial value, so after reading, a missing column looks the same as
        // a null one.
        if (f == nullptr) continue;
        // The generic lambda is compiled for each variant alternative, so a member type without a
        // matching LerMapLctoCtb overload does not build.
        std::visit([&](auto membro) { LerMapLctoCtb(*f, m.*membro); }, campo.membro);
    }
    return m;
}

void TnMapLctoCtb::Gravar(fw::TnClientDataSet& ds) const {
    for (const auto& campo : kCamposMapLctoCtb) {
        fw::TnField* f = ds.FindField(campo.nome);
        if (f == nullptr || f->Calculado()) continue;
        // Empty members are written too, so setting one member on a fresh struct would blank the
        // other columns; start from Ler on the same row to change a single value.
        std::visit([&](auto membro) { fw::GravarAutomatico(*f, ValorMapLctoCtb(this->*membro)); },
                   campo.membro);
    }
}

} // namespace vorn
