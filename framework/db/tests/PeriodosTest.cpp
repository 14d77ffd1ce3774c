/*
 * Checks how GerarDataPeriodo cuts a date range into numbered periods for types 1 to 6: days,
 * weeks, months, years, quarters and half-years. The tests read the result set it returns, either
 * directly for its column names and types or through the Periodos helper, which turns the rows
 * into date pairs that a table of cases can compare whole. The last test covers type numbers
 * outside that range, which raise ENError.
 */
#include "framework/db/Periodos.h"

#include <gtest/gtest.h>

#include <utility>

namespace fw {
namespace {

using Periodo = std::pair<Data, Data>;

// Gathers the rows as (start, end) pairs in row order; a range without periods gives an empty
// vector.
std::vector<Periodo> Periodos(Data inicio, Data fim, int tipo) {
    const auto rs = GerarDataPeriodo(inicio, fim, tipo);
    std::vector<Periodo> r;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        // SEQ counts from 1, so before a row is stored it has to equal the number of pairs
        // gathered so far plus one. The name is spelt Seq here and SEQ in the column test, so
        // FieldByName has to ignore case.
        EXPECT_EQ(rs->FieldByName("Seq").AsInt(), static_cast<int>(r.size()) + 1);
        r.emplace_back(rs->FieldByName("DATAINICIAL").AsData(), rs->FieldByName("DATAFINAL").AsData());
    }
    return r;
}

TEST(Periodos, ColunasDoResultado) {
    const auto rs = GerarDataPeriodo(Data(2024, 1, 1), Data(2024, 1, 2), 1);
    ASSERT_EQ(rs->QtdColunas(), 3U);
    const std::pair<const char*, TipoCampo> esperadas[] = {
        {"SEQ", TipoCampo::Integer}, {"DATAINICIAL", TipoCampo::Date}, {"DATAFINAL", TipoCampo::Date}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rs->Colunas()[i].nome, esperadas[i].first);
        EXPECT_EQ(rs->Colunas()[i].tipo, esperadas[i].second);
    }
    // Valor takes the row first and counts from 0, so this looks at the second of the two days.
    EXPECT_EQ(rs->Valor(1, 0).Tipo(), TipoValor::Int);
    EXPECT_EQ(rs->Valor(1, 1).Tipo(), TipoValor::Data);
}

TEST(Periodos, DivisaoPorTipo) {
    struct Caso {
        const char* nome;
        Data inicio, fim;
        int tipo;
        std::vector<Periodo> esperado;
    };
    // Inner periods follow the calendar, while the first starts at inicio and the last ends at
    // fim. For type 5, 10 February to 5 October 2024 gives one cut quarter up to 31 March, two
    // whole ones, and a last one of 1 to 5 October. A start after the end gives no rows and no
    // error.
    const std::vector<Caso> casos{
        {"dias sobre o 29/02",
         Data(2024, 2, 28),
         Data(2024, 3, 1),
         1,
         {{Data(2024, 2, 28), Data(2024, 2, 28)},
          {Data(2024, 2, 29), Data(2024, 2, 29)},
          {Data(2024, 3, 1), Data(2024, 3, 1)}}},
        {"um só dia", Data(2024, 5, 5), Data(2024, 5, 5), 1, {{Data(2024, 5, 5), Data(2024, 5, 5)}}},
        {"semanas de domingo a sábado, pontas cortadas",
         Data(2024, 3, 6), // a Wednesday
         Data(2024, 3, 19),
         2,
         {{Data(2024, 3, 6), Data(2024, 3, 9)},
          {Data(2024, 3, 10), Data(2024, 3, 16)},
          {Data(2024, 3, 17), Data(2024, 3, 19)}}},
        {"semana inteira", Data(2024, 3, 10), Data(2024, 3, 16), 2, {{Data(2024, 3, 10), Data(2024, 3, 16)}}},
        {"um sábado", Data(2024, 3, 9), Data(2024, 3, 9), 2, {{Data(2024, 3, 9), Data(2024, 3, 9)}}},
        {"meses com fevereiro bissexto",
         Data(2024, 1, 15),
         Data(2024, 4, 10),
         3,
         {{Data(2024, 1, 15), Data(2024, 1, 31)},
          {Data(2024, 2, 1), Data(2024, 2, 29)},
          {Data(2024, 3, 1), Data(2024, 3, 31)},
          {Data(2024, 4, 1), Data(2024, 4, 10)}}},
        {"meses sobre a virada do ano",
         Data(2022, 12, 31),
         Data(2023, 2, 28),
         3,
         {{Data(2022, 12, 31), Data(2022, 12, 31)},
          {Data(2023, 1, 1), Data(2023, 1, 31)},
          {Data(2023, 2, 1), Data(2023, 2, 28)}}},
        {"anos",
         Data(2023, 7, 1),
         Data(2025, 3, 31),
         4,
         {{Data(2023, 7, 1), Data(2023, 12, 31)},
          {Data(2024, 1, 1), Data(2024, 12, 31)},
          {Data(2025, 1, 1), Data(2025, 3, 31)}}},
        {"ano exato", Data(2024, 1, 1), Data(2024, 12, 31), 4, {{Data(2024, 1, 1), Data(2024, 12, 31)}}},
        {"trimestres",
         Data(2024, 2, 10),
         Data(2024, 10, 5),
         5,
         {{Data(2024, 2, 10), Data(2024, 3, 31)},
          {Data(2024, 4, 1), Data(2024, 6, 30)},
          {Data(2024, 7, 1), Data(2024, 9, 30)},
          {Data(2024, 10, 1), Data(2024, 10, 5)}}},
        {"semestres",
         Data(2023, 5, 20),
         Data(2024, 12, 31),
         6,
         {{Data(2023, 5, 20), Data(2023, 6, 30)},
          {Data(2023, 7, 1), Data(2023, 12, 31)},
          {Data(2024, 1, 1), Data(2024, 6, 30)},
          {Data(2024, 7, 1), Data(2024, 12, 31)}}},
        {"início depois do fim", Data(2024, 3, 2), Data(2024, 3, 1), 3, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Periodos(c.inicio, c.fim, c.tipo), c.esperado) << c.nome;
}

TEST(Periodos, TipoDesconhecido) {
    // 0 and 7 lie just outside the accepted types.
    for (int tipo : {0, 7, -1})
        EXPECT_THROW(GerarDataPeriodo(Data(2024, 1, 1), Data(2024, 12, 31), tipo), ENError) << tipo;
    EXPECT_THROW(GerarDataPeriodo(Data(2024, 2, 1), Data(2024, 1, 1), 9), ENError); // even with no rows
}

} // namespace
} // namespace fw
