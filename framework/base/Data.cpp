/*
 * Implements calendar dates as a count of days from 1899-12-30, and date-times as such a date plus
 * the milliseconds of its day. Calendar fields are worked out from the serial on demand through
 * std::chrono. Dates built from year, month and day pass through Data::TryMake, where the ranges
 * are checked; the Try functions report bad input as nullopt, and the constructors and Parse
 * functions turn it into EData. Both text parsers share ReadDate, which leaves the position after
 * the date so that each can judge what follows.
 */
#include "framework/base/Data.h"

#include "framework/base/Erros.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fmt/format.h>

namespace fw {

namespace {

using namespace std::chrono;

// Days from 1970-01-01 to 1899-12-30.
constexpr int kEpochDelphi = -25569;

// The offset is negative: serial 25569 gives day 0, 1970-01-01, and serial 1 gives 1899-12-31.
std::chrono::year_month_day Ymd(std::int32_t serial) {
    return year_month_day{sys_days{days{serial + kEpochDelphi}}};
}

// Stops after maxDigits even if more digits follow, so v cannot overflow with the small limits
// used here. Callers learn how many digits were read from how far pos moved; on failure pos and
// out stay as they were.
bool ReadInt(std::string_view s, std::size_t& pos, std::size_t maxDigits, int& out) {
    std::size_t start = pos;
    int v = 0;
    while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9')
        v = v * 10 + (s[pos++] - '0');
    if (pos == start) return false;
    out = v;
    return true;
}

// A mismatch leaves pos alone, so callers can try several characters in turn with ||.
bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

std::string_view SemBrancosNasPontas(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads a date at the start of s; pos ends after it.
std::optional<Data> ReadDate(std::string_view s, std::size_t& pos) {
    int a = 0, b = 0, c = 0;
    std::size_t p = 0;
    // The first number chooses the form: four digits and '-' mean year first, one or two digits
    // and '/' or '.' mean day first. "2024/03/05" fits neither and is refused.
    if (!ReadInt(s, p, 4, a)) return std::nullopt;
    if (p == 4 && Expect(s, p, '-')) { // yyyy-mm-dd
        if (!ReadInt(s, p, 2, b) || !Expect(s, p, '-') || !ReadInt(s, p, 2, c)) return std::nullopt;
        pos = p;
        return Data::TryMake(a, b, c);
    }
    if (p > 2 || !(Expect(s, p, '/') || Expect(s, p, '.'))) return std::nullopt;
    // The separator just passed must come again, so "05/03.2024" is refused.
    char sep = s[p - 1];
    if (!ReadInt(s, p, 2, b) || !Expect(s, p, sep)) return std::nullopt;
    std::size_t yearStart = p;
    if (!ReadInt(s, p, 4, c)) return std::nullopt;
    // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950. Years of one or three
    // digits are refused.
    if (p - yearStart == 2)
        c += c < 50 ? 2000 : 1900;
    else if (p - yearStart != 4)
        return std::nullopt;
    pos = p;
    return Data::TryMake(c, b, a);
}

} // namespace

// Knows leap years: 29 for February 2024, 28 for February 2023. The month must be 1 to 12.
int DiasNoMes(int ano, int mes) {
    return static_cast<int>(static_cast<unsigned>(
        year_month_day_last{year{ano}, month_day_last{month{static_cast<unsigned>(mes)}}}.day()));
}

std::optional<Data> Data::TryMake(int ano, int mes, int dia) {
    // These checks come first because month and day are cast to unsigned below. The upper limit of
    // the day depends on the month and is left to ymd.ok(), which refuses 29/02/2023.
    if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1) return std::nullopt;
    year_month_day ymd{year{ano}, month{static_cast<unsigned>(mes)}, day{static_cast<unsigned>(dia)}};
    if (!ymd.ok()) return std::nullopt;
    return FromSerial(sys_days{ymd}.time_since_epoch().count() - kEpochDelphi);
}

Data::Data(int ano, int mes, int dia) {
    auto d = TryMake(ano, mes, dia);
    if (!d) throw EData(fmt::format("Data inválida: {:02}/{:02}/{:04}", dia, mes, ano));
    *this = *d;
}

Data Data::Hoje() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Data(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::optional<Data> Data::TryParse(std::string_view text) {
    text = SemBrancosNasPontas(text);
    std::size_t pos = 0;
    auto d = ReadDate(text, pos);
    if (!d) return std::nullopt;
    // What follows the date is accepted only behind a blank or 'T' and is not looked at, so a text
    // with a time yields its date.
    if (pos < text.size() && text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    return d;
}

Data Data::Parse(std::string_view text) {
    auto d = TryParse(text);
    if (!d) throw EData("Data inválida: \"" + std::string(text.substr(0, 40)) + "\"");
    return *d;
}

int Data::Ano() const {
    return static_cast<int>(Ymd(serial_).year());
}
int Data::Mes() const {
    return static_cast<int>(static_cast<unsigned>(Ymd(serial_).month()));
}
int Data::Dia() const {
    return static_cast<int>(static_cast<unsigned>(Ymd(serial_).day()));
}

int Data::DiaSemana() const {
    // c_encoding counts from Sunday as 0, so the result runs from 1 for Sunday to 7 for Saturday.
    return static_cast<int>(weekday{sys_days{days{serial_ + kEpochDelphi}}}.c_encoding()) + 1;
}

Data Data::PrimeiroDiaMes() const {
    return Data(Ano(), Mes(), 1);
}
Data Data::UltimoDiaMes() const {
    return Data(Ano(), Mes(), DiasNoMes(Ano(), Mes()));
}

Data Data::IncMonth(int meses) const {
    // Counts months from year 0 with January as 0, so that division gives the year and the
    // remainder the month. 31/01/2024 plus 1 gives 24288 + 0 + 1 = 24289, hence year 2024, month
    // 2, and the day is cut from 31 to 29. Going past year 9999 throws EData.
    int total = Ano() * 12 + (Mes() - 1) + meses;
    int ano = total / 12, mes = total % 12 + 1;
    return Data(ano, mes, std::min(Dia(), DiasNoMes(ano, mes)));
}

// Keeps month ends together: 29/02/2024 plus 1 is 29/03 from IncMonth and then moves to 31/03,
// because the starting day closed its month.
Data Data::IncMonthFimMes(int meses) const {
    Data d = IncMonth(meses);
    return EhUltimoDiaMes() ? d.UltimoDiaMes() : d;
}

std::string Data::ToString() const {
    if (IsNull()) return {};
    return fmt::format("{:02}/{:02}/{:04}", Dia(), Mes(), Ano());
}

std::string Data::ToISO() const {
    if (IsNull()) return {};
    // Hot when dates are bound to statements: no format parsing, one small string.
    auto ymd = Ymd(serial_);
    int a = static_cast<int>(ymd.year());
    unsigned m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
    // The digit arithmetic below yields exactly four year digits, so other years take the general
    // formatter.
    if (a < 0 || a > 9999) return fmt::format("{:04}-{:02}-{:02}", a, m, d);
    char s[10] = {static_cast<char>('0' + a / 1000),
                  static_cast<char>('0' + a / 100 % 10),
                  static_cast<char>('0' + a / 10 % 10),
                  static_cast<char>('0' + a % 10),
                  '-',
                  static_cast<char>('0' + m / 10),
                  static_cast<char>('0' + m % 10),
                  '-',
                  static_cast<char>('0' + d / 10),
                  static_cast<char>('0' + d % 10)};
    return std::string(s, sizeof s);
}

// Days are ignored: from 31/01 to 01/02 counts as 1. The result is negative when b lies in an
// earlier month than a.
int MesesEntre(Data a, Data b) {
    return (b.Ano() * 12 + b.Mes()) - (a.Ano() * 12 + a.Mes());
}

DataHora::DataHora(Data data, int hora, int minuto, int segundo, int milissegundo) : data_(data) {
    if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59 ||
        milissegundo < 0 || milissegundo > 999)
        throw EData(fmt::format("Hora inválida: {:02}:{:02}:{:02}", hora, minuto, segundo));
    ms_ = ((hora * 60 + minuto) * 60 + segundo) * 1000 + milissegundo;
}

DataHora DataHora::Agora() {
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Taken from the same clock reading as the seconds, so that the two parts belong together.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return DataHora(Data(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), tm.tm_hour, tm.tm_min, tm.tm_sec,
                    static_cast<int>(ms));
}

std::optional<DataHora> DataHora::TryParse(std::string_view text) {
    text = SemBrancosNasPontas(text);
    std::size_t p = 0;
    auto d = ReadDate(text, p);
    if (!d) return std::nullopt;
    if (p == text.size()) return DataHora(*d);
    if (text[p] != ' ' && text[p] != 'T') return std::nullopt;
    ++p;
    int h = 0, mi = 0, s = 0, ms = 0;
    if (!ReadInt(text, p, 2, h) || !Expect(text, p, ':') || !ReadInt(text, p, 2, mi)) return std::nullopt;
    if (Expect(text, p, ':')) {
        if (!ReadInt(text, p, 2, s)) return std::nullopt;
        if (Expect(text, p, '.') || Expect(text, p, ',')) {
            std::size_t start = p;
            int frac = 0;
            if (!ReadInt(text, p, 3, frac)) return std::nullopt;
            // Scales by the number of digits read: ".5" becomes 500, ".05" becomes 50, and ".1234"
            // keeps 123.
            for (std::size_t n = p - start; n < 3; ++n)
                frac *= 10;
            ms = frac;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9')
                ++p; // finer digits dropped
        }
    }
    // A trailing zone ("Z", "+00", "-03:00") is accepted and the clock time kept unchanged.
    if (p < text.size() && !(text[p] == 'Z' || text[p] == '+' || text[p] == '-')) return std::nullopt;
    // Checked here because the constructor would throw EData, while this function must answer
    // nullopt. Negative values cannot occur, as ReadInt takes digits only.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    return DataHora(*d, h, mi, s, ms);
}

DataHora DataHora::Parse(std::string_view text) {
    auto d = TryParse(text);
    if (!d) throw EData("Data e hora inválidas: \"" + std::string(text.substr(0, 40)) + "\"");
    return *d;
}

DataHora DataHora::FromDelphi(double serial) {
    double dias = std::floor(serial);
    // Serial 2.5 gives day 2 and 43200000 ms. Rounding may reach a full 86400000, which the hour
    // fields could not hold; adding it as milliseconds carries it into the next day.
    auto ms = static_cast<std::int64_t>(std::llround((serial - dias) * 86400000.0));
    return DataHora(Data::FromSerial(static_cast<std::int32_t>(dias))).AddMilissegundos(ms);
}

DataHora DataHora::AddMilissegundos(std::int64_t ms) const {
    std::int64_t total = static_cast<std::int64_t>(data_.Serial()) * 86400000 + ms_ + ms;
    // Rounds down for negative totals too, where plain division would round towards zero. A total
    // of -1 gives day -1 and 86399999 ms, so ms_ stays between 0 and 86399999.
    std::int64_t dias = total >= 0 ? total / 86400000 : -((-total + 86399999) / 86400000);
    DataHora r;
    r.data_ = Data::FromSerial(static_cast<std::int32_t>(dias));
    r.ms_ = static_cast<std::int32_t>(total - dias * 86400000);
    return r;
}

std::string DataHora::ToString() const {
    if (IsNull()) return {};
    return fmt::format("{} {:02}:{:02}:{:02}", data_.ToString(), Hora(), Minuto(), Segundo());
}

std::string DataHora::ToISO() const {
    if (IsNull()) return {};
    auto s = fmt::format("{} {:02}:{:02}:{:02}", data_.ToISO(), Hora(), Minuto(), Segundo());
    // Milliseconds are written only when present, so whole seconds keep the shorter form; TryParse
    // reads both back.
    if (Milissegundo() != 0) s += fmt::format(".{:03}", Milissegundo());
    return s;
}

} // namespace fw
