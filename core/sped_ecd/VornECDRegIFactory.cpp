/*
 * Turns a table of register layouts into records of the import engine and binds their columns to
 * named references. Criar looks a code up in kLeiautes, creates the record in the list it is given
 * and adds INI, REG and the table's fields in order; the CriarRegistro methods fix the code. The
 * TMap constructors then look each column up by name in such a record, so a name used there must
 * also stand in the table row of the same register. The processors call the factory first, set the
 * read event on the record returned and build the map from that record.
 */
#include "core/sped_ecd/VornECDRegIFactory.h"

#include "framework/base/Erros.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vorn::ecd {

namespace {

using fw::TipoCampoLeiaute;

// The position of a field in its register's list is its position on the line, so inserting or
// moving one shifts the fields after it. decimais counts only for the N type; a field that omits
// it, such as NIVEL, has 0.
struct CampoLeiaute {
    std::string_view nome;
    TipoCampoLeiaute tipo;
    int largura;
    int decimais = 0;
};

// campos may be empty: 0990 needs no value of its own, and its record holds just INI and REG.
struct RegistroLeiaute {
    std::string_view codigo;
    std::vector<CampoLeiaute> campos;
};

// Short aliases to keep the table rows readable; Criar compares against D and N and treats what is
// left as text.
constexpr auto T = TipoCampoLeiaute::Texto;
constexpr auto D = TipoCampoLeiaute::Data;
constexpr auto N = TipoCampoLeiaute::Numero;

// The published layout's fields after INI and REG, in file order. Widths are each register's own: the same
// field name has other widths in other registers.
const std::array<RegistroLeiaute, 12> kLeiautes{{
    {"0000",
     {{"LECD", T, 4},
      {"DT_INI", D, 8},
      {"DT_FIN", D, 8},
      {"NOME", T, 100},
      {"CNPJ", T, 14},
      {"UF", T, 2},
      {"IE", T, 20},
      {"COD_MUN", N, 7},
      {"IM", T, 20},
      {"IND_SIT_ESP", T, 1},
      {"IND_SIT_INI_PER", T, 1},
      {"IND_NIRE", T, 1},
      {"IND_FIN_ESC", T, 1}}},
    {"0020",
     {{"IND_DEC", T, 1},
      {"CNPJ", T, 14},
      {"UF", T, 2},
      {"IE", T, 60},
      {"COD_MUN", N, 7},
      {"IM", T, 20},
      {"NIRE", T, 11}}},
    {"0990", {}},
    {"I050",
     {{"DT_ALT", D, 8},
      {"COD_NAT", T, 2},
      {"IND_CTA", T, 1},
      {"NIVEL", N, 15},
      {"COD_CTA", T, 100},
      {"COD_CTA_SUP", T, 100},
      {"CTA", T, 100}}},
    {"I051", {{"COD_ENT_REF", T, 2}, {"COD_CCUS", T, 30}, {"COD_CTA_REF", T, 30}}},
    {"I052", {{"COD_CCUS", T, 50}, {"COD_AGL", T, 50}}},
    {"I075", {{"COD_HIST", T, 10}, {"DESCR_HIST", T, 100}}},
    {"I100", {{"DT_ALT", D, 8}, {"COD_CCUS", T, 10}, {"CCUS", T, 50}}},
    {"I150", {{"DT_INI", D, 8}, {"DT_FIN", D, 8}}},
    {"I155",
     {{"COD_CTA", T, 100},
      {"COD_CCUS", T, 100},
      {"VL_SLD_INI", N, 19, 2},
      {"IND_DC_INI", T, 1},
      {"VL_DEB", N, 19, 2},
      {"VL_CRED", N, 19, 2},
      {"VL_SLD_FIN", N, 19, 2},
      {"IND_DC_FIN", T, 1}}},
    {"I200", {{"NUM_LCTO", T, 100}, {"DT_LCTO", D, 8}, {"VL_LCTO", N, 19, 2}, {"IND_LCTO", T, 1}}},
    {"I250",
     {{"COD_CTA", T, 100},
      {"COD_CCUS", T, 100},
      {"VL_DC", N, 19, 2},
      {"IND_DC", T, 1},
      {"NUM_ARQ", T, 100},
      {"COD_HIST_PAD", T, 10},
      {"HIST", T, 300},
      {"COD_PART", T, 100}}},
}};

// Returns the record that lista created, by reference, so the caller can set its read event or
// reach its child list. The caller's choice of lista decides whether the register sits at file
// level or under another one.
fw::TRecord& Criar(fw::TRecords& lista, std::string_view codigo) {
    const auto it = std::find_if(kLeiautes.begin(), kLeiautes.end(),
                                 [&](const RegistroLeiaute& l) { return l.codigo == codigo; });
    // Checked before CreateRecord, so an unknown code leaves lista as it was.
    if (it == kLeiautes.end()) throw fw::ENError("Registro ECD sem leiaute: " + std::string(codigo));
    auto& r = lista.CreateRecord(std::string(codigo));
    // INI and REG open each register and are added here, which is why no table row repeats them.
    // INI must come first: it takes the empty piece before the line's first separator, and without
    // it each value would land one column too far.
    r.CreateFieldToString("INI", 1);
    r.CreateFieldToString("REG", 4);
    r.SetFieldNamesRecord({"REG"});
    for (const auto& c : it->campos) {
        // Dates are read as day, month, year without separators: 31012024 is 31 January 2024.
        if (c.tipo == D)
            r.CreateFieldToDate(std::string(c.nome), "DDMMYYYY", c.largura);
        else if (c.tipo == N)
            r.CreateFieldToNumeric(std::string(c.nome), c.largura, c.decimais);
        else
            r.CreateFieldToString(std::string(c.nome), c.largura);
    }
    return r;
}

} // namespace

// Created in the file's own list by its processor, which then passes this record's list for 0020.
// The 0000, 0020 and 0990 registers have no map: their processors fetch the CNPJ by name or need
// no value.
fw::TRecord& TVornRegIFactory::CriarRegistro0000(fw::TRecords& l) {
    return Criar(l, "0000");
}
fw::TRecord& TVornRegIFactory::CriarRegistro0020(fw::TRecords& l) {
    return Criar(l, "0020");
}
fw::TRecord& TVornRegIFactory::CriarRegistro0990(fw::TRecords& l) {
    return Criar(l, "0990");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI050(fw::TRecords& l) {
    // The processors of I051 and I052 are given this record's list, which makes those two
    // registers its children.
    return Criar(l, "I050");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI051(fw::TRecords& l) {
    return Criar(l, "I051");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI052(fw::TRecords& l) {
    return Criar(l, "I052");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI075(fw::TRecords& l) {
    return Criar(l, "I075");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI100(fw::TRecords& l) {
    return Criar(l, "I100");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI150(fw::TRecords& l) {
    return Criar(l, "I150");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI155(fw::TRecords& l) {
    return Criar(l, "I155");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI200(fw::TRecords& l) {
    return Criar(l, "I200");
}
fw::TRecord& TVornRegIFactory::CriarRegistroI250(fw::TRecords& l) {
    return Criar(l, "I250");
}

// Member and column share one spelling: VORN_CAMPO(CTA) becomes CTA(r.FieldByName("CTA")). A wrong
// member name fails to compile, but a column absent from the table shows up only when the map is
// built.
#define VORN_CAMPO(nome) nome(r.FieldByName(#nome))

// The members are references into r, so the record must outlive the map, and r must be an I050
// record for these names to exist.
TMapRegistroI050::TMapRegistroI050(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(DT_ALT), VORN_CAMPO(COD_NAT), VORN_CAMPO(IND_CTA),
      VORN_CAMPO(NIVEL), VORN_CAMPO(COD_CTA), VORN_CAMPO(COD_CTA_SUP), VORN_CAMPO(CTA) {}

TMapRegistroI051::TMapRegistroI051(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(COD_ENT_REF), VORN_CAMPO(COD_CCUS),
      VORN_CAMPO(COD_CTA_REF) {}

TMapRegistroI052::TMapRegistroI052(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(COD_CCUS), VORN_CAMPO(COD_AGL) {}

TMapRegistroI075::TMapRegistroI075(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(COD_HIST), VORN_CAMPO(DESCR_HIST) {}

TMapRegistroI100::TMapRegistroI100(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(DT_ALT), VORN_CAMPO(COD_CCUS), VORN_CAMPO(CCUS) {}

TMapRegistroI150::TMapRegistroI150(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(DT_INI), VORN_CAMPO(DT_FIN) {}

// Each balance is split over two columns, the amount and its debit or credit indicator, so a
// reader of VL_SLD_INI or VL_SLD_FIN needs IND_DC_INI or IND_DC_FIN as well.
TMapRegistroI155::TMapRegistroI155(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(COD_CTA), VORN_CAMPO(COD_CCUS), VORN_CAMPO(VL_SLD_INI),
      VORN_CAMPO(IND_DC_INI), VORN_CAMPO(VL_DEB), VORN_CAMPO(VL_CRED), VORN_CAMPO(VL_SLD_FIN),
      VORN_CAMPO(IND_DC_FIN) {}

TMapRegistroI200::TMapRegistroI200(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(NUM_LCTO), VORN_CAMPO(DT_LCTO), VORN_CAMPO(VL_LCTO),
      VORN_CAMPO(IND_LCTO) {}

TMapRegistroI250::TMapRegistroI250(fw::TRecord& r)
    : VORN_CAMPO(INI), VORN_CAMPO(REG), VORN_CAMPO(COD_CTA), VORN_CAMPO(COD_CCUS), VORN_CAMPO(VL_DC),
      VORN_CAMPO(IND_DC), VORN_CAMPO(NUM_ARQ), VORN_CAMPO(COD_HIST_PAD), VORN_CAMPO(HIST),
      VORN_CAMPO(COD_PART) {}

#undef VORN_CAMPO

} // namespace vorn::ecd
