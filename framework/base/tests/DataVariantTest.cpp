#include "framework/base/Data.h"
#include "framework/base/DataInvalida.h"
#include "framework/base/Variant.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace fw {
namespace {

TEST(Data, CalendarioDoDiaADia) {
    Data d(2024, 1, 31);
    EXPECT_EQ(d.ToString(), "31/01/2024");
    EXPECT_EQ(d.ToISO(), "2024-01-31");
    EXPECT_EQ(d.PrimeiroDiaMes(), Data(2024, 1, 1));
    EXPECT_EQ(Data(2024, 2, 10).UltimoDiaMes(), Data(2024, 2, 29));
    EXPECT_EQ(Data(2023, 2, 10).UltimoDiaMes(), Data(2023, 2, 28));
    EXPECT_EQ(d.AddDias(1), Data(2024, 2, 1));
    EXPECT_EQ(Data(2024, 3, 1).AddDias(-1), Data(2024, 2, 29));
    EXPECT_EQ(Data(2024, 12, 13).DiaSemana(), 6); // a Friday; 1 is Sunday
    EXPECT_EQ(Data(2026, 12, 13).DiaSemana(), 1);
    EXPECT_EQ(Data(1899, 12, 30).Serial(), 0);
    EXPECT_EQ(Data(2024, 1, 1).Serial(), 45292); // the suite's stored day serial
}

TEST(Data, SomaDeMeses) {
    struct Caso {
        Data de;
        int meses;
        Data ajustada;
        Data fimDeMes;
    };
    const Caso casos[] = {
        {Data(2024, 1, 31), 1, Data(2024, 2, 29), Data(2024, 2, 29)},
        {Data(2023, 2, 28), 1, Data(2023, 3, 28), Data(2023, 3, 31)},
        {Data(2024, 3, 15), -3, Data(2023, 12, 15), Data(2023, 12, 15)},
        {Data(2024, 12, 31), 2, Data(2025, 2, 28), Data(2025, 2, 28)},
        {Data(2024, 4, 30), 12, Data(2025, 4, 30), Data(2025, 4, 30)},
        {Data(2024, 1, 15), -13, Data(2022, 12, 15), Data(2022, 12, 15)},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.de.IncMonth(c.meses), c.ajustada) << c.de.ToString() << " " << c.meses;
        EXPECT_EQ(c.de.IncMonthFimMes(c.meses), c.fimDeMes) << c.de.ToString() << " " << c.meses;
    }
    EXPECT_EQ(MesesEntre(Data(2024, 1, 31), Data(2024, 2, 1)), 1);
    EXPECT_EQ(MesesEntre(Data(2023, 11, 1), Data(2024, 2, 29)), 3);
    EXPECT_EQ(MesesEntre(Data(2024, 2, 1), Data(2023, 11, 1)), -3);
}

TEST(Data, LeituraDeTexto) {
    struct Caso {
        const char* texto;
        std::optional<Data> esperado;
    };
    const Caso casos[] = {
        {"31/12/2024", Data(2024, 12, 31)},
        {"2024-12-31", Data(2024, 12, 31)},
        {"1/2/2024", Data(2024, 2, 1)},
        {"01/02/24", Data(2024, 2, 1)},
        {"2024-02-29 10:00:00", Data(2024, 2, 29)},
        {" 05/06/2025 ", Data(2025, 6, 5)},
        {"31/02/2024", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12/2024", std::nullopt},
        {"2024-1-1x", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Data::TryParse(c.texto), c.esperado) << c.texto;
    EXPECT_THROW(Data(2024, 13, 1), EData);
    EXPECT_TRUE(Data().IsNull());
    EXPECT_EQ(Data().ToString(), "");
}

TEST(DataHora, LeituraEEscrita) {
    auto d = DataHora::Parse("2024-12-31T23:59:58.125Z");
    EXPECT_EQ(d, DataHora(Data(2024, 12, 31), 23, 59, 58, 125));
    EXPECT_EQ(d.ToISO(), "2024-12-31 23:59:58.125");
    EXPECT_EQ(d.ToString(), "31/12/2024 23:59:58");
    EXPECT_EQ(DataHora::Parse("31/12/2024 08:30"), DataHora(Data(2024, 12, 31), 8, 30));
    EXPECT_EQ(d.AddMilissegundos(2000), DataHora(Data(2025, 1, 1), 0, 0, 0, 125));
    EXPECT_EQ(DataHora::FromDelphi(45292.5), DataHora(Data(2024, 1, 1), 12));
    EXPECT_FALSE(DataHora::TryParse("2024-12-31 25:00").has_value());
    EXPECT_FALSE(DataHora::TryParse("2024-12-31 10:00 lixo").has_value());
}

TEST(Variant, ConversoesComPadraoQuandoNaoServe) {
    struct Caso {
        Variant v;
        std::string texto;
        std::int64_t inteiro;
        std::string decimal;
    };
    const std::vector<Caso> casos = {
        {Variant(), "", 0, "0"},
        {Variant(true), "1", 1, "1"},
        {Variant(42), "42", 42, "42"},
        {Variant(9007199254740993LL), "9007199254740993", 9007199254740993LL, "9007199254740993"},
        {Variant(Decimal::Parse("-12.50")), "-12.50", -12, "-12.50"},
        {Variant(0.1), "0.1", 0, "0.1"},
        {Variant("1.234,56"), "1.234,56", 1234, "1234.56"},
        {Variant("abc"), "abc", 0, "0"},
        {Variant(Data(2024, 5, 1)), "2024-05-01", 45413, "45413"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.v.AsString(), c.texto);
        EXPECT_EQ(c.v.AsInt64(), c.inteiro) << c.texto;
        EXPECT_EQ(c.v.AsDecimal().ToString(), c.decimal) << c.texto;
    }
    EXPECT_EQ(Variant("31/01/2024").AsData(), Data(2024, 1, 31));
    EXPECT_TRUE(Variant("não é data").AsData().IsNull());
    EXPECT_TRUE(Variant("Sim").AsBool());
    EXPECT_FALSE(Variant("0").AsBool());
}

TEST(Variant, NuloEhDiferenteDeTextoVazio) {
    EXPECT_TRUE(Variant().IsNull());
    EXPECT_FALSE(Variant("").IsNull());
    EXPECT_FALSE(Variant() == Variant(""));
    EXPECT_TRUE(Variant(2) == Variant(Decimal::Parse("2.00")));
    EXPECT_TRUE(Variant(2) == Variant(2LL));
    EXPECT_FALSE(Variant("2") == Variant(2));
    EXPECT_EQ(LimparNull(Variant(), 0).AsInt64(), 0);
    EXPECT_EQ(LimparNull(Variant(5), 0).AsInt64(), 5);
}

TEST(Variant, CopiaEMovimentoGuardamTipoEValor) {
    // A vector that grows moves its values instead of copying them.
    static_assert(std::is_nothrow_move_constructible_v<Variant>);
    static_assert(std::is_nothrow_move_assignable_v<Variant>);
    const VarArray valores = {Variant(),
                              Variant(false),
                              Variant(-3),
                              Variant(1LL << 40),
                              Variant(Decimal::Parse("12.34")),
                              Variant(2.5),
                              Variant(std::string(40, 'x')),
                              Variant(Data(2024, 2, 29)),
                              Variant(DataHora(Data(2024, 2, 29), 23, 59)),
                              Variant(Bytes{0, 255})};
    for (const auto& v : valores) {
        const std::string texto = v.AsString();
        Variant copia(v);
        EXPECT_EQ(copia.Tipo(), v.Tipo()) << texto;
        EXPECT_TRUE(copia == v) << texto;
        Variant movida(std::move(copia));
        EXPECT_EQ(movida.Tipo(), v.Tipo()) << texto;
        EXPECT_EQ(movida.AsString(), texto);
        for (const auto& outra : valores) {
            Variant atribuida(outra);
            atribuida = v;
            EXPECT_EQ(atribuida.Tipo(), v.Tipo()) << texto;
            EXPECT_EQ(atribuida.AsString(), texto);
            Variant destino(outra);
            Variant origem(v);
            destino = std::move(origem);
            EXPECT_EQ(destino.Tipo(), v.Tipo()) << texto;
            EXPECT_EQ(destino.AsString(), texto);
        }
    }
}

TEST(DataInvalida, ContaADataComoOUsuarioAEscreve) {
    struct Caso {
        std::string texto;
        std::string mensagem;
    };
    const std::vector<Caso> casos{
        {"2026-13-32", "Data inválida: 32/13/2026"},
        {" 2026-02-31 ", "Data inválida: 31/02/2026"},
        {"2026-02-31 10:30", "Data inválida: 31/02/2026 10:30"},
        {"32/13/2026", "Data inválida: 32/13/2026"},
        {"ontem", "Data inválida: ontem"},
        {"2026-1-5", "Data inválida: 2026-1-5"},
        {std::string(50, 'x'), "Data inválida: " + std::string(40, 'x')},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MensagemDataInvalida(c.texto), c.mensagem) << c.texto;
}

} // namespace
} // namespace fw
