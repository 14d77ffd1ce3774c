#include "framework/base/Calendario.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>
#include <optional>

namespace fw {

namespace {

constexpr int kDomingo = 1;
constexpr int kSabado = 7;

// Reads exactly n ASCII digits at pos.
std::optional<int> LerDigitos(std::string_view s, std::size_t& pos, std::size_t n) {
    if (pos + n > s.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    pos += n;
    return v;
}

bool Ler(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// Milliseconds from a fraction of a second: its first three digits.
std::optional<int> LerFracao(std::string_view s, std::size_t& pos) {
    const std::size_t inicio = pos;
    int ms = 0;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
        if (pos - inicio < 3) ms = ms * 10 + (s[pos] - '0');
    if (pos == inicio) return std::nullopt;
    for (std::size_t n = pos - inicio; n < 3; ++n)
        ms *= 10;
    return ms;
}

// Offset east of UTC in minutes from "Z", "+hh", "+hh:mm" or "+hhmm"; the rest of the text must be the zone.
std::optional<int> LerFuso(std::string_view s, std::size_t& pos) {
    if (Ler(s, pos, 'Z')) return 0;
    const bool negativo = pos < s.size() && s[pos] == '-';
    if (!Ler(s, pos, '+') && !Ler(s, pos, '-')) return std::nullopt;
    const auto horas = LerDigitos(s, pos, 2);
    if (!horas || *horas > 23) return std::nullopt;
    int minutos = 0;
    if (pos < s.size()) {
        Ler(s, pos, ':');
        const auto m = LerDigitos(s, pos, 2);
        if (!m || *m > 59) return std::nullopt;
        minutos = *m;
    }
    const int total = *horas * 60 + minutos;
    return negativo ? -total : total;
}

std::optional<DataHora> TentarLerISO8601(std::string_view s, bool utc) {
    std::size_t p = 0;
    const auto ano = LerDigitos(s, p, 4);
    if (!ano || !Ler(s, p, '-')) return std::nullopt;
    const auto mes = LerDigitos(s, p, 2);
    if (!mes || !Ler(s, p, '-')) return std::nullopt;
    const auto dia = LerDigitos(s, p, 2);
    if (!dia) return std::nullopt;
    const auto data = Data::TryMake(*ano, *mes, *dia);
    if (!data) return std::nullopt;
    if (p == s.size()) return DataHora(*data);

    if (!Ler(s, p, 'T')) return std::nullopt;
    const auto hora = LerDigitos(s, p, 2);
    if (!hora || !Ler(s, p, ':')) return std::nullopt;
    const auto minuto = LerDigitos(s, p, 2);
    if (!minuto) return std::nullopt;
    int segundo = 0, ms = 0;
    if (Ler(s, p, ':')) {
        const auto seg = LerDigitos(s, p, 2);
        if (!seg) return std::nullopt;
        segundo = *seg;
        if (Ler(s, p, '.') || Ler(s, p, ',')) {
            const auto fracao = LerFracao(s, p);
            if (!fracao) return std::nullopt;
            ms = *fracao;
        }
    }
    if (*hora > 23 || *minuto > 59 || segundo > 59) return std::nullopt;
    int fuso = 0;
    if (p < s.size()) {
        const auto lido = LerFuso(s, p);
        if (!lido || p != s.size()) return std::nullopt;
        fuso = *lido;
    }
    const DataHora local(*data, *hora, *minuto, segundo, ms);
    return utc ? local.AddMilissegundos(-static_cast<std::int64_t>(fuso) * 60000) : local;
}

bool EhDiaUtil(Data d, const std::set<Data>& feriados) {
    const int semana = d.DiaSemana();
    return semana != kDomingo && semana != kSabado && !feriados.contains(d);
}

} // namespace

Data ConvertStrToDate(std::string_view texto) {
    return Data::Parse(texto);
}

Data StrToDateDef(std::string_view texto, Data padrao) {
    return Data::TryParse(texto).value_or(padrao);
}

DataHora LerISO8601(std::string_view texto, bool utc) {
    const std::string limpo = Trim(texto);
    if (auto v = TentarLerISO8601(limpo, utc)) return *v;
    throw EData("Data e hora ISO 8601 inválidas: \"" + std::string(texto.substr(0, 40)) + "\"");
}

std::string EscreverISO8601(const DataHora& v) {
    const Data d = v.GetData();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", d.Ano(), d.Mes(), d.Dia(), v.Hora(),
                       v.Minuto(), v.Segundo(), v.Milissegundo());
}

Data PegarDiaUtil(Data d, int direcao, const std::set<Data>& feriados) {
    if (direcao < -1 || direcao > 1)
        throw ENError(fmt::format("Direção inválida para dia útil: {}", direcao));
    const int passo = direcao == 0 ? 1 : direcao;
    Data r = direcao == 0 ? d : d.AddDias(passo);
    while (!EhDiaUtil(r, feriados))
        r = r.AddDias(passo);
    return r;
}

} // namespace fw
