#include "framework/base/Calendario.h"

#include "framework/base/Erros.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Calendario, ConversaoDeTextoEmData) {
    EXPECT_EQ(ConvertStrToDate("29/02/2024"), Data(2024, 2, 29));
    EXPECT_EQ(ConvertStrToDate(" 2024-12-31 "), Data(2024, 12, 31));
    EXPECT_EQ(ConvertStrToDate("01/02/24"), Data(2024, 2, 1));
    for (const char* ruim : {"", "29/02/2023", "31/04/2024", "abc", "2024-13-01"})
        EXPECT_THROW(ConvertStrToDate(ruim), EData) << ruim;
    EXPECT_EQ(StrToDateDef("15/06/2025", Data()), Data(2025, 6, 15));
    EXPECT_EQ(StrToDateDef("32/01/2025", Data()), Data());
    EXPECT_EQ(StrToDateDef("", Data(2000, 1, 1)), Data(2000, 1, 1));
}

TEST(Calendario, LeituraISO8601) {
    struct Caso {
        const char* texto;
        DataHora local; // utc = false
        DataHora utc;   // utc = true
    };
    const Data d(2024, 5, 1);
    const Caso casos[] = {
        {"2024-05-01", DataHora(d), DataHora(d)},
        {"2024-05-01T10:20:30", DataHora(d, 10, 20, 30), DataHora(d, 10, 20, 30)},
        {"2024-05-01T10:20", DataHora(d, 10, 20), DataHora(d, 10, 20)},
        {"2024-05-01T10:20:30.5", DataHora(d, 10, 20, 30, 500), DataHora(d, 10, 20, 30, 500)},
        {"2024-05-01T10:20:30.123789Z", DataHora(d, 10, 20, 30, 123), DataHora(d, 10, 20, 30, 123)},
        {"2024-05-01T10:20:30-03:00", DataHora(d, 10, 20, 30), DataHora(d, 13, 20, 30)},
        {"2024-05-01T10:20:30+0530", DataHora(d, 10, 20, 30), DataHora(d, 4, 50, 30)},
        {"2024-05-01T01:00:00+02", DataHora(d, 1), DataHora(Data(2024, 4, 30), 23)},
        {"2024-02-29T22:30:00.250-03:00", DataHora(Data(2024, 2, 29), 22, 30, 0, 250),
         DataHora(Data(2024, 3, 1), 1, 30, 0, 250)},
        {"2023-12-31T23:00:00-01:00", DataHora(Data(2023, 12, 31), 23), DataHora(Data(2024, 1, 1))},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LerISO8601(c.texto, false), c.local) << c.texto;
        EXPECT_EQ(LerISO8601(c.texto, true), c.utc) << c.texto;
    }
    for (const char* ruim :
         {"", "2024-5-01", "2023-02-29", "01/05/2024", "2024-05-01T", "2024-05-01T25:00:00",
          "2024-05-01T10:60", "2024-05-01 10:20:30", "2024-05-01T10:20:30.", "2024-05-01T10:20:30+3",
          "2024-05-01T10:20:30+03:", "2024-05-01T10:20:30Zx", "2024-05-01Z", "2024-05-01T10:20:30+24:00"})
        EXPECT_THROW(LerISO8601(ruim, true), EData) << ruim;
}

TEST(Calendario, EscritaISO8601) {
    EXPECT_EQ(EscreverISO8601(DataHora(Data(2024, 5, 1), 9, 8, 7, 6)), "2024-05-01T09:08:07.006");
    EXPECT_EQ(EscreverISO8601(DataHora(Data(2024, 2, 29))), "2024-02-29T00:00:00.000");
    const DataHora ida(Data(1999, 12, 31), 23, 59, 59, 999);
    EXPECT_EQ(LerISO8601(EscreverISO8601(ida), true), ida);
}

TEST(Calendario, DiaUtil) {
    const std::set<Data> feriados{Data(2024, 11, 15), Data(2024, 12, 25), Data(2025, 1, 1)};
    struct Caso {
        Data dia;
        int direcao;
        Data esperado;
    };
    const Caso casos[] = {
        {Data(2024, 11, 13), 0, Data(2024, 11, 13)},  // a Wednesday is itself
        {Data(2024, 11, 13), 1, Data(2024, 11, 14)},  // next is strictly after
        {Data(2024, 11, 13), -1, Data(2024, 11, 12)}, // previous is strictly before
        {Data(2024, 11, 14), 1, Data(2024, 11, 18)},  // Friday holiday and the weekend
        {Data(2024, 11, 15), 0, Data(2024, 11, 18)},
        {Data(2024, 11, 18), -1, Data(2024, 11, 14)},
        {Data(2024, 11, 16), 0, Data(2024, 11, 18)}, // Saturday
        {Data(2024, 11, 17), -1, Data(2024, 11, 14)},
        {Data(2024, 12, 31), 1, Data(2025, 1, 2)}, // across the year and New Year's Day
        {Data(2024, 12, 25), 0, Data(2024, 12, 26)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PegarDiaUtil(c.dia, c.direcao, feriados), c.esperado)
            << c.dia.ToString() << " " << c.direcao;
    EXPECT_EQ(PegarDiaUtil(Data(2024, 11, 15), 0), Data(2024, 11, 15)); // no holidays given
    EXPECT_EQ(PegarDiaUtil(Data(2024, 3, 2), -1), Data(2024, 3, 1));
    EXPECT_THROW(PegarDiaUtil(Data(2024, 11, 13), 2), ENError);
}

} // namespace
} // namespace fw
