#pragma once
// Civil dates and date-times. A date is its day serial counted from 30/12/1899 (the serial of the
// suite's stored files and spreadsheets); serial 0 is the "zero date" of an unset value.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class Data {
public:
    constexpr Data() = default;
    // Throws EData on an impossible date.
    Data(int ano, int mes, int dia);

    static std::optional<Data> TryMake(int ano, int mes, int dia);
    static constexpr Data FromSerial(std::int32_t serial) { return Data(serial, 0); }
    static Data Hoje();
    // "dd/mm/yyyy", "dd/mm/yy", "yyyy-mm-dd" (also with a time part after it, ignored).
    static std::optional<Data> TryParse(std::string_view text);
    static Data Parse(std::string_view text);

    constexpr bool IsNull() const { return serial_ == 0; }
    constexpr std::int32_t Serial() const { return serial_; }
    int Ano() const;
    int Mes() const;
    int Dia() const;
    // 1 Sunday .. 7 Saturday.
    int DiaSemana() const;

    Data PrimeiroDiaMes() const;
    Data UltimoDiaMes() const;
    Data AddDias(int dias) const { return FromSerial(serial_ + dias); }
    // Same day n months later, clamped to the month's end (31/01 + 1 = 28/02).
    Data IncMonth(int meses) const;
    // As IncMonth, but a month end stays a month end (28/02 + 1 = 31/03).
    Data IncMonthFimMes(int meses) const;
    bool EhUltimoDiaMes() const { return *this == UltimoDiaMes(); }

    // "dd/mm/yyyy"; the zero date gives "".
    std::string ToString() const;
    // "yyyy-mm-dd"; the zero date gives "".
    std::string ToISO() const;

    friend constexpr auto operator<=>(Data, Data) = default;

private:
    constexpr Data(std::int32_t serial, int) : serial_(serial) {}
    std::int32_t serial_ = 0;
};

// Whole calendar months from a to b by year and month only (31/01 to 01/02 is 1).
int MesesEntre(Data a, Data b);
int DiasNoMes(int ano, int mes);

class DataHora {
public:
    constexpr DataHora() = default;
    DataHora(Data data, int hora = 0, int minuto = 0, int segundo = 0, int milissegundo = 0);

    static DataHora Agora();
    // "yyyy-mm-dd[ T]hh:mm[:ss[.zzz]]" or "dd/mm/yyyy[ hh:mm[:ss]]"; a date alone is midnight.
    static std::optional<DataHora> TryParse(std::string_view text);
    static DataHora Parse(std::string_view text);
    static DataHora FromDelphi(double serial);

    bool IsNull() const { return data_.IsNull() && ms_ == 0; }
    Data GetData() const { return data_; }
    std::int32_t MilissegundosDoDia() const { return ms_; }
    int Hora() const { return ms_ / 3600000; }
    int Minuto() const { return ms_ / 60000 % 60; }
    int Segundo() const { return ms_ / 1000 % 60; }
    int Milissegundo() const { return ms_ % 1000; }
    DataHora AddMilissegundos(std::int64_t ms) const;

    // "dd/mm/yyyy hh:mm:ss".
    std::string ToString() const;
    // "yyyy-mm-dd hh:mm:ss" plus ".zzz" when there are milliseconds.
    std::string ToISO() const;

    friend constexpr auto operator<=>(const DataHora&, const DataHora&) = default;

private:
    Data data_;
    std::int32_t ms_ = 0;
};

} // namespace fw
