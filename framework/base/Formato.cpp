#include "framework/base/Formato.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr std::array<std::string_view, 12> kMeses{"janeiro",  "fevereiro", "março",    "abril",
                                                  "maio",     "junho",     "julho",    "agosto",
                                                  "setembro", "outubro",   "novembro", "dezembro"};
constexpr std::array<std::string_view, 12> kMesesAbrev{"jan", "fev", "mar", "abr", "mai", "jun",
                                                       "jul", "ago", "set", "out", "nov", "dez"};
constexpr std::array<std::string_view, 7> kDias{
    "domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado"};
constexpr std::array<std::string_view, 7> kDiasAbrev{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};

// General format precision, as the numeric pattern language's empty pattern.
constexpr int kDigitosGeral = 15;

char MaiusculaAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EhLetraAsciiFormato(char c) {
    const char u = MaiusculaAscii(c);
    return u >= 'A' && u <= 'Z';
}

bool EhAspas(char c) {
    return c == '\'' || c == '"';
}

// Position just past the quoted literal opening at `inicio` (the end of the text when it is not closed).
std::size_t FimDoLiteral(std::string_view p, std::size_t inicio) {
    const auto fim = p.find(p[inicio], inicio + 1);
    return fim == std::string_view::npos ? p.size() : fim + 1;
}

// The text inside the quoted literal [inicio, fim).
std::string_view ConteudoLiteral(std::string_view p, std::size_t inicio, std::size_t fim) {
    const bool fechado = fim - inicio >= 2 && p[fim - 1] == p[inicio];
    return p.substr(inicio + 1, fim - inicio - (fechado ? 2 : 1));
}

void ValidarFaixa(int valor, int maximo, const char* oque) {
    if (valor < 1 || valor > maximo) throw ENError(fmt::format("{} inválido: {}", oque, valor));
}

// ---- numbers ----

using SecaoNumerica = FormatoNumerico::Secao;

std::vector<std::string_view> SepararSecoes(std::string_view padrao) {
    std::vector<std::string_view> secoes;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < padrao.size();) {
        if (EhAspas(padrao[i])) {
            i = FimDoLiteral(padrao, i);
            continue;
        }
        if (padrao[i] == ';') {
            secoes.push_back(padrao.substr(inicio, i - inicio));
            inicio = i + 1;
        }
        ++i;
    }
    secoes.push_back(padrao.substr(inicio));
    return secoes;
}

bool EhMarcaNumero(char c) {
    return c == '0' || c == '#' || c == '.' || c == ',';
}

// Literal text, then one run of placeholders with at most one point and no grouping after it, then literal
// text: the shape of nearly every amount pattern.
void MarcarSimples(std::string_view texto, SecaoNumerica& s) {
    if (s.posicoesInteiras == 0 || s.casas > Decimal::kMaxScale) return;
    if (texto.find_first_of("'\"") != std::string_view::npos) return;
    const auto inicio = texto.find_first_of("0#.,");
    const auto fim = texto.find_last_of("0#.,") + 1;
    const auto numero = texto.substr(inicio, fim - inicio);
    if (!std::all_of(numero.begin(), numero.end(), EhMarcaNumero)) return;
    const auto ponto = numero.find('.');
    if (ponto != std::string_view::npos && numero.find_first_of(".,", ponto + 1) != std::string_view::npos)
        return;
    s.simples = true;
    s.inicioNumero = inicio;
    s.fimNumero = fim;
}

SecaoNumerica AnalisarSecao(std::string_view texto) {
    SecaoNumerica s;
    s.tamanho = texto.size();
    bool aposPonto = false;
    int primeiroZero = -1;
    for (std::size_t i = 0; i < texto.size();) {
        const char c = texto[i];
        if (EhAspas(c)) {
            i = FimDoLiteral(texto, i);
            continue;
        }
        if (c == '0' || c == '#') {
            if (aposPonto) {
                ++s.casas;
                if (c == '0') s.minimoCasas = s.casas;
            } else {
                if (c == '0' && primeiroZero < 0) primeiroZero = s.posicoesInteiras;
                ++s.posicoesInteiras;
            }
        } else if (c == '.') {
            aposPonto = true;
        } else if (c == ',') {
            s.milhar = true;
        }
        ++i;
    }
    s.minimoInteiros = primeiroZero < 0 ? 0 : s.posicoesInteiras - primeiroZero;
    MarcarSimples(texto, s);
    return s;
}

// The absolute value rounded to the section's decimals.
inline Decimal ArredondarParaSecao(const Decimal& v, const SecaoNumerica& s) {
    const int casas = std::min(s.casas, Decimal::kMaxScale);
    if (v.Scale() == casas) return v.Abs();
    return RoundValor(v.Abs(), casas).Rescale(casas);
}

struct Digitos {
    std::string inteiros; // without the insignificant zeros the section does not ask for
    std::string fracao;   // without the trailing zeros the section does not ask for
};

Digitos SepararDigitos(const Decimal& arredondado, const SecaoNumerica& s) {
    const std::string texto = arredondado.ToString();
    const auto ponto = texto.find('.');
    Digitos d;
    d.inteiros = texto.substr(0, ponto);
    if (d.inteiros == "0") d.inteiros.clear();
    if (static_cast<int>(d.inteiros.size()) < s.minimoInteiros)
        d.inteiros.insert(0, static_cast<std::size_t>(s.minimoInteiros) - d.inteiros.size(), '0');
    if (ponto != std::string::npos) d.fracao = texto.substr(ponto + 1);
    d.fracao.resize(static_cast<std::size_t>(s.casas), '0'); // patterns with more than 18 decimals
    while (static_cast<int>(d.fracao.size()) > s.minimoCasas && d.fracao.back() == '0')
        d.fracao.pop_back();
    return d;
}

// A pattern's literal text copied to end at `fim`; its start. Most amount patterns have none, or a letter.
char* CopiarAntesDe(char* fim, std::string_view literal) {
    for (auto i = literal.size(); i > 0; --i)
        *--fim = literal[i - 1];
    return fim;
}

// Room for 24 integer digits, their separators, the comma, the decimals and 60 bytes of literal text (more
// of either takes the general writer).
constexpr int kInteirosMaximos = 24;
constexpr std::size_t kLiteralMaximo = 60;
constexpr std::size_t kTextoSimplesMaximo =
    1 + 2 * kInteirosMaximos + 1 + Decimal::kMaxScale + kLiteralMaximo;
using TextoSimples = std::array<char, kTextoSimplesMaximo>;

// The simple shape written straight from the mantissa, ending at the end of `numero`; its start, or nullptr
// when it does not fit 64 bits.
const char* EscreverSimples(std::string_view texto, const SecaoNumerica& s, const Decimal& arredondado,
                            bool menos, TextoSimples& numero) {
    const auto m = arredondado.Mantissa();
    if (m < 0 || m > INT64_MAX || arredondado.Scale() != s.casas || s.minimoInteiros > kInteirosMaximos)
        return nullptr;
    // The placeholders lie within the section (AnalisarSecao): no bounds to check.
    const std::string_view antes(texto.data(), s.inicioNumero);
    const std::string_view depois(texto.data() + s.fimNumero, texto.size() - s.fimNumero);
    if (antes.size() + depois.size() > kLiteralMaximo) return nullptr;
    auto resto = static_cast<std::uint64_t>(m);
    // The whole text laid out from its last byte back: the literal after the number, the decimals (the
    // trailing zeros the section does not ask for left out) and the comma, the integer digits (zeros up to
    // the section's minimum) with a separator before each group of three, the literal before, the sign.
    char* p = CopiarAntesDe(numero.data() + numero.size(), depois);
    const char* const fimDecimais = p;
    for (int casa = s.casas; casa > 0; --casa, resto /= 10) {
        const char digito = static_cast<char>('0' + resto % 10);
        if (digito != '0' || casa <= s.minimoCasas || p != fimDecimais) *--p = digito;
    }
    if (p != fimDecimais) *--p = ',';
    for (int n = 0, grupo = 0; resto != 0 || n < s.minimoInteiros; ++n, ++grupo, resto /= 10) {
        if (grupo == 3) {
            if (s.milhar) *--p = '.';
            grupo = 0;
        }
        *--p = static_cast<char>('0' + resto % 10);
    }
    p = CopiarAntesDe(p, antes);
    if (menos) *--p = '-';
    return p;
}

// Lays the digits over the section: the first integer placeholder takes every digit beyond the
// placeholders, separators go between groups of three, the decimal comma only when a decimal is shown.
class EscritorNumerico {
public:
    EscritorNumerico(std::string_view texto, const SecaoNumerica& s, Digitos d)
        : texto_(texto), s_(s), d_(std::move(d)) {}

    std::string Escrever(bool menos) {
        if (menos) out_ += '-';
        for (std::size_t i = 0; i < texto_.size();) {
            const char c = texto_[i];
            if (EhAspas(c)) {
                const auto fim = FimDoLiteral(texto_, i);
                out_ += ConteudoLiteral(texto_, i, fim);
                i = fim;
                continue;
            }
            if (c == '0' || c == '#')
                Posicao();
            else if (c == '.')
                Ponto();
            else if (c != ',')
                out_ += c;
            ++i;
        }
        return std::move(out_);
    }

private:
    void Posicao() {
        if (pontoVisto_) {
            if (casaAtual_ < d_.fracao.size()) out_ += d_.fracao[casaAtual_];
            ++casaAtual_;
            return;
        }
        ++posicaoAtual_;
        const auto n = static_cast<long>(d_.inteiros.size());
        const long ate = n - (s_.posicoesInteiras - posicaoAtual_);
        if (ate > 0) EscreverInteiros(static_cast<std::size_t>(ate));
    }

    void Ponto() {
        if (pontoVisto_) return;
        EscreverInteiros(d_.inteiros.size()); // integer digits the pattern left no placeholder for
        pontoVisto_ = true;
        if (!d_.fracao.empty()) out_ += ',';
    }

    // Writes the integer digits up to (not including) index `ate`.
    void EscreverInteiros(std::size_t ate) {
        for (; inteiroAtual_ < ate; ++inteiroAtual_) {
            out_ += d_.inteiros[inteiroAtual_];
            const auto resto = d_.inteiros.size() - inteiroAtual_ - 1;
            if (s_.milhar && resto > 0 && resto % 3 == 0) out_ += '.';
        }
    }

    std::string_view texto_;
    const SecaoNumerica& s_;
    Digitos d_;
    std::string out_;
    bool pontoVisto_ = false;
    int posicaoAtual_ = 0;
    std::size_t inteiroAtual_ = 0;
    std::size_t casaAtual_ = 0;
};

std::string TextoGeral(const Decimal& v) {
    Decimal n = v.Normalized();
    const int excesso = n.SignificantDigits() - kDigitosGeral;
    if (excesso > 0 && n.Scale() > 0) n = RoundValor(n, std::max(0, n.Scale() - excesso)).Normalized();
    std::string texto = n.ToString();
    std::replace(texto.begin(), texto.end(), '.', ',');
    return texto;
}

// ---- dates ----

std::string Dois(int v) {
    return fmt::format("{:02}", v);
}

// Whether the pattern holds am/pm or a/p outside quoted text.
bool UsaDozeHoras(std::string_view p) {
    for (std::size_t i = 0; i < p.size();) {
        if (EhAspas(p[i])) {
            i = FimDoLiteral(p, i);
            continue;
        }
        const std::string resto = MinusculaBR(p.substr(i, 5));
        if (resto.starts_with("am/pm") || resto.starts_with("a/p")) return true;
        ++i;
    }
    return false;
}

class EscritorData {
public:
    EscritorData(std::string_view p, const DataHora& v) : p_(p), v_(v), doze_(UsaDozeHoras(p)) {}

    std::string Escrever() {
        while (i_ < p_.size()) {
            const char c = p_[i_];
            if (EhAspas(c)) {
                const auto fim = FimDoLiteral(p_, i_);
                out_ += ConteudoLiteral(p_, i_, fim);
                i_ = fim;
            } else if (!EhLetraAsciiFormato(c)) {
                out_ += c;
                ++i_;
            } else if (!AmPm()) {
                Codigo();
            }
        }
        return std::move(out_);
    }

private:
    // am/pm and a/p write the pattern's own letters, so their case follows the pattern.
    bool AmPm() {
        const std::string resto = MinusculaBR(p_.substr(i_, 5));
        const bool tarde = v_.Hora() >= 12;
        if (resto.starts_with("am/pm")) {
            out_ += p_.substr(tarde ? i_ + 3 : i_, 2);
            i_ += 5;
        } else if (resto.starts_with("a/p")) {
            out_ += p_[tarde ? i_ + 2 : i_];
            i_ += 3;
        } else {
            return false;
        }
        ultima_ = 'A';
        return true;
    }

    void Codigo() {
        char letra = MaiusculaAscii(p_[i_]);
        std::size_t n = 1;
        while (i_ + n < p_.size() && MaiusculaAscii(p_[i_ + n]) == letra)
            ++n;
        if (letra == 'M' && ultima_ == 'H') letra = 'N';
        ultima_ = letra;
        const Data d = v_.GetData();
        switch (letra) {
        case 'D':
            out_ += n == 1   ? std::to_string(d.Dia())
                    : n == 2 ? Dois(d.Dia())
                    : n == 3 ? std::string(kDiasAbrev[static_cast<std::size_t>(d.DiaSemana() - 1)])
                             : std::string(kDias[static_cast<std::size_t>(d.DiaSemana() - 1)]);
            break;
        case 'M':
            out_ += n == 1   ? std::to_string(d.Mes())
                    : n == 2 ? Dois(d.Mes())
                    : n == 3 ? std::string(kMesesAbrev[static_cast<std::size_t>(d.Mes() - 1)])
                             : std::string(kMeses[static_cast<std::size_t>(d.Mes() - 1)]);
            break;
        case 'Y':
            out_ += n <= 2 ? Dois(d.Ano() % 100) : fmt::format("{:04}", d.Ano());
            break;
        case 'H':
            out_ += Numero(Hora(), n);
            break;
        case 'N':
            out_ += Numero(v_.Minuto(), n);
            break;
        case 'S':
            out_ += Numero(v_.Segundo(), n);
            break;
        case 'Z':
            out_ += n <= 2 ? std::to_string(v_.Milissegundo()) : fmt::format("{:03}", v_.Milissegundo());
            break;
        case 'C':
            out_ += d.ToString();
            if (v_.MilissegundosDoDia() != 0)
                out_ += fmt::format(" {:02}:{:02}:{:02}", v_.Hora(), v_.Minuto(), v_.Segundo());
            break;
        default:
            out_ += p_.substr(i_, n);
        }
        i_ += n;
    }

    int Hora() const {
        if (!doze_) return v_.Hora();
        const int h = v_.Hora() % 12;
        return h == 0 ? 12 : h;
    }

    static std::string Numero(int v, std::size_t n) { return n == 1 ? std::to_string(v) : Dois(v); }

    std::string_view p_;
    const DataHora& v_;
    const bool doze_;
    std::string out_;
    std::size_t i_ = 0;
    char ultima_ = 0; // last pattern letter, so that m after h reads as minutes
};

std::string InicialMaiuscula(std::string_view s) {
    std::string r(s);
    if (!r.empty()) r[0] = MaiusculaAscii(r[0]);
    return r;
}

} // namespace

FormatoNumerico::FormatoNumerico(std::string_view padrao) : padrao_(padrao) {
    if (padrao_.empty()) return;
    for (const auto texto : SepararSecoes(padrao_)) {
        SecaoNumerica s = AnalisarSecao(texto);
        s.inicio = static_cast<std::size_t>(texto.data() - padrao_.data());
        secoes_.push_back(s);
    }
}

// Inline: only Formatar asks, once per value.
inline const FormatoNumerico::Secao* FormatoNumerico::SecaoPresente(std::size_t i) const {
    return i < secoes_.size() && secoes_[i].tamanho > 0 ? &secoes_[i] : nullptr;
}

std::string FormatoNumerico::Formatar(const Decimal& v) const {
    if (secoes_.empty()) return TextoGeral(v);
    const bool negativo = v.Sign() < 0;
    const Secao* secaoNegativa = SecaoPresente(1);
    const Secao* s = negativo && secaoNegativa ? secaoNegativa : &secoes_[0];
    bool menos = negativo && !secaoNegativa;
    Decimal arredondado = ArredondarParaSecao(v, *s);
    if (arredondado.IsZero()) { // also a negative that rounds to zero: never "-0,00"
        const Secao* zero = SecaoPresente(2);
        s = zero ? zero : &secoes_[0];
        menos = false;
        arredondado = ArredondarParaSecao(Decimal(0), *s);
    }
    const std::string_view texto = std::string_view(padrao_).substr(s->inicio, s->tamanho);
    if (s->simples) {
        TextoSimples numero;
        if (const char* inicio = EscreverSimples(texto, *s, arredondado, menos, numero))
            return std::string(inicio, static_cast<std::size_t>(numero.data() + numero.size() - inicio));
    }
    return EscritorNumerico(texto, *s, SepararDigitos(arredondado, *s)).Escrever(menos);
}

std::string FormatFloat(std::string_view padrao, const Decimal& v) {
    return FormatoNumerico(padrao).Formatar(v);
}

std::string FormatFloat(std::string_view padrao, double v) {
    return FormatFloat(padrao, Decimal::FromDouble(v));
}

std::string FormatDateTime(std::string_view padrao, const DataHora& v) {
    return EscritorData(padrao.empty() ? std::string_view("c") : padrao, v).Escrever();
}

std::string FormatDateTime(std::string_view padrao, Data v) {
    return FormatDateTime(padrao, DataHora(v));
}

std::string MesExtenso(int mes) {
    ValidarFaixa(mes, 12, "Mês");
    return InicialMaiuscula(kMeses[static_cast<std::size_t>(mes - 1)]);
}

std::string MesAbreviado(int mes) {
    ValidarFaixa(mes, 12, "Mês");
    return InicialMaiuscula(kMesesAbrev[static_cast<std::size_t>(mes - 1)]);
}

std::string NomeSemestre(int semestre) {
    ValidarFaixa(semestre, 2, "Semestre");
    return fmt::format("{}º Semestre", semestre);
}

std::string NomeTrimestre(int trimestre) {
    ValidarFaixa(trimestre, 4, "Trimestre");
    return fmt::format("{}º Trimestre", trimestre);
}

int TnSemestre::DoMes(int mes) {
    ValidarFaixa(mes, 12, "Mês");
    return mes <= 6 ? 1 : 2;
}

std::string InverterSecoesFormato(std::string_view padrao) {
    std::vector<std::string> secoes(1);
    char aspas = 0;
    for (const char c : padrao) {
        if (aspas) {
            if (c == aspas) aspas = 0;
        } else if (c == '\'' || c == '"') {
            aspas = c;
        } else if (c == ';') {
            secoes.emplace_back();
            continue;
        }
        secoes.back() += c;
    }
    if (secoes.size() < 2) return std::string(padrao);
    std::swap(secoes[0], secoes[1]);
    std::string texto = secoes[0];
    for (std::size_t i = 1; i < secoes.size(); ++i)
        texto += ";" + secoes[i];
    return texto;
}

} // namespace fw
