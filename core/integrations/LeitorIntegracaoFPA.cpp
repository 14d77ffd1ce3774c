/*
 * Reads an accounting import text file and turns its lines into typed records, in stages that the
 * caller joins. LerLinhasArquivoIntegracao picks the encoding from the leading bytes, converts the
 * text to UTF-8 and hands numbered lines to a callback. PrepararLinhaIntegracao brings semicolon,
 * fixed-width or establishment-less lines to one comma layout, so it has to run before
 * LerLinhaIntegracao, which splits that layout into an entry, an apportionment or an error value.
 * A refused cell is returned as an error with its text, while a file that cannot be opened or
 * holds null bytes throws.
 */
#include "core/integrations/LeitorIntegracaoFPA.h"

#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace vorn::integracao {
namespace {

// Empty text is not a number here, which makes the callers refuse blank parts. The unsigned char
// parameter matters: isdigit is undefined for the negative values accented bytes may have.
bool SoDigitosLeitorFPA(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<int> DoisDigitosLeitorFPA(std::string_view s) {
    if (!SoDigitosLeitorFPA(s)) return std::nullopt;
    return std::stoi(std::string(s));
}

// Two-digit years: 00..49 in this century, 50..99 in the last.
int AnoQuatroDigitosLeitorFPA(int ano, std::size_t digitos) {
    if (digitos > 2) return ano;
    return ano < 50 ? 2000 + ano : 1900 + ano;
}

std::optional<fw::Data> MontarDataLeitorFPA(std::string_view dia, std::string_view mes,
                                            std::string_view ano) {
    // The year goes through the same digit conversion, so its length is checked apart: 2 or 4
    // characters pass, 3 do not. The length also decides whether a century is added, so "24"
    // becomes 2024.
    const auto d = DoisDigitosLeitorFPA(dia), m = DoisDigitosLeitorFPA(mes), a = DoisDigitosLeitorFPA(ano);
    if (!d || !m || !a || (ano.size() != 2 && ano.size() != 4)) return std::nullopt;
    return fw::Data::TryMake(AnoQuatroDigitosLeitorFPA(*a, ano.size()), *m, *d);
}

// Appends one code point as one to four UTF-8 bytes, six bits in each byte after the first. U+00E7
// takes the second branch: 0xC0 | 3 and 0x80 | 0x27 give C3 A7.
void AcrescentarUtf8LeitorFPA(std::string& saida, char32_t cp) {
    if (cp < 0x80) {
        saida += static_cast<char>(cp);
    } else if (cp < 0x800) {
        saida += static_cast<char>(0xC0 | (cp >> 6));
        saida += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        saida += static_cast<char>(0xE0 | (cp >> 12));
        saida += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | (cp >> 18));
        saida += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        saida += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16ParaUtf8LeitorFPA(std::string_view bytes, bool bigEndian) {
    std::string saida;
    saida.reserve(bytes.size() / 2);
    auto unidade = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Stops when fewer than two bytes remain, so an odd last byte is dropped and never read past
    // the end.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unidade(i);
        // A high surrogate is joined only when a whole second unit follows and lies in the low
        // range; otherwise the next unit is left for its own turn.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t baixo = unidade(i + 2);
            if (baixo >= 0xDC00 && baixo < 0xE000) {
                // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10)
                // + 0x200 = 0x1F600. The extra step of two then passes over the low half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
                i += 2;
            }
        }
        AcrescentarUtf8LeitorFPA(saida, cp);
    }
    return saida;
}

// Splits text into lines, handing each on; lines over the limit come as nullopt.
class DivisorLinhasLeitorFPA {
public:
    explicit DivisorLinhasLeitorFPA(
        const std::function<void(std::size_t, std::optional<std::string>)>& porLinha)
        : porLinha_(porLinha) {}

    // May be called once per block: the unfinished line, its overflow mark and a pending CR live
    // in the fields, so a line or a CR LF pair cut between two blocks is still joined.
    void Receber(std::string_view parte) {
        for (const char c : parte) {
            // The LF of a CR LF pair ends nothing, since the CR already delivered the line.
            // Without this, each Windows line would be followed by an empty one and the numbering
            // would double.
            if (crPendente_ && c == '\n') {
                crPendente_ = false;
                continue;
            }
            crPendente_ = false;
            if (c == '\r' || c == '\n') {
                crPendente_ = c == '\r';
                Entregar();
                continue;
            }
            // Past the limit the bytes are dropped but still scanned up to the line end, so memory
            // stays bounded and the next line starts in the right place.
            if (linha_.size() < kMaxLinhaIntegracao)
                linha_ += c;
            else
                longa_ = true;
        }
    }
    // Call once after the last block, to deliver a final line that has no line end. A file that
    // does end in one gets no extra empty line.
    void Concluir() {
        if (!linha_.empty() || longa_) Entregar();
    }

private:
    void Entregar() {
        ++numero_;
        if (longa_)
            porLinha_(numero_, std::nullopt);
        else
            porLinha_(numero_, std::move(linha_));
        // A moved-from string has unspecified contents, so it is cleared before the next line is
        // gathered.
        linha_.clear();
        longa_ = false;
    }

    // Held by reference: the callback must outlive the splitter.
    const std::function<void(std::size_t, std::optional<std::string>)>& porLinha_;
    std::string linha_;
    std::size_t numero_ = 0;
    bool longa_ = false;
    bool crPendente_ = false;
};

std::string ParaUtf8LeitorFPA(std::string_view bytes, bool utf8) {
    if (utf8) return std::string(bytes);
    return fw::Cp1252ParaUtf8(bytes);
}

} // namespace

// Trims twice because blanks may stand outside and inside the quotes: ` " 12 " ` becomes `12`.
// Quotes in the middle of the text go too.
std::string LimparCelulaIntegracao(std::string_view celula) {
    auto texto = fw::Trim(celula);
    texto.erase(std::remove(texto.begin(), texto.end(), '"'), texto.end());
    return fw::Trim(texto);
}

// Accepts comma or point as the decimal mark, with an optional sign: "-12,5" is read as -12.5.
// Digits are required before the mark and, if there is one, after it, so "", ",5" and "12," are
// refused. "1.234,56" becomes "1.234.56", whose fraction "234.56" is not all digits.
std::optional<fw::Decimal> LerValorIntegracao(std::string_view celula) {
    auto texto = LimparCelulaIntegracao(celula);
    std::replace(texto.begin(), texto.end(), ',', '.');
    std::string_view resto = texto;
    if (!resto.empty() && (resto.front() == '-' || resto.front() == '+')) resto.remove_prefix(1);
    const auto ponto = resto.find('.');
    const auto inteiro = resto.substr(0, ponto);
    const auto fracao = ponto == std::string_view::npos ? std::string_view{} : resto.substr(ponto + 1);
    // More than two places would be a thousands separator ("1.234" of "1.234,56") or a value the books cannot
    // keep.
    if (!SoDigitosLeitorFPA(inteiro) || (ponto != std::string_view::npos && !SoDigitosLeitorFPA(fracao)) ||
        fracao.size() > 2)
        return std::nullopt;
    return fw::Decimal::TryParse(texto);
}

std::optional<fw::Data> LerDataIntegracao(std::string_view celula) {
    const auto texto = LimparCelulaIntegracao(celula);
    // The slash is tested before the lengths because "05/03/24" also has eight characters. Without
    // slashes, "050324" and "05032024" both mean 5 March 2024.
    if (texto.find('/') != std::string::npos) {
        const auto partes = fw::StrToStrArray(texto, "/");
        if (partes.size() != 3) return std::nullopt;
        return MontarDataLeitorFPA(partes[0], partes[1], partes[2]);
    }
    if (texto.size() == 6)
        return MontarDataLeitorFPA(std::string_view(texto).substr(0, 2), std::string_view(texto).substr(2, 2),
                                   std::string_view(texto).substr(4, 2));
    if (texto.size() == 8)
        return MontarDataLeitorFPA(std::string_view(texto).substr(0, 2), std::string_view(texto).substr(2, 2),
                                   std::string_view(texto).substr(4, 4));
    return std::nullopt;
}

int LerInteiroIntegracao(std::string_view celula) {
    const auto digitos = fw::LimparStrToInteger(LimparCelulaIntegracao(celula));
    // Nine digits always fit an int, ten may not. Empty or longer codes give 0, which the caller
    // cannot tell from a written 0.
    if (digitos.empty() || digitos.size() > 9) return 0;
    return std::stoi(digitos);
}

bool EhLinhaEmBrancoIntegracao(std::string_view linha) {
    return fw::Trim(linha).empty();
}

bool EhLinhaRateioIntegracao(std::string_view linha) {
    // Looks at the very first characters, so leading blanks prevent a match; LerLinhaIntegracao
    // trims before asking.
    return linha.size() >= 3 && fw::MesmoTexto(linha.substr(0, 3), "XX;");
}

// With establishment 1, the kFormatoSemFilial line "050324;101;201;12345;7;Text" becomes "1,
// 050324,101,201,123.45,7,Text", the six commas LerLinhaIntegracao asks for. Blank lines and those
// starting with "XX;" come back unchanged.
std::string PrepararLinhaIntegracao(std::string_view linha, int formato, int estabFormato3) {
    std::string saida(linha);
    if (!linha.starts_with("XX;") && !EhLinhaEmBrancoIntegracao(linha)) {
        if (formato == kFormatoSemFilial && saida.find(';') != std::string::npos) {
            std::replace(saida.begin(), saida.end(), ';', ',');
            auto colunas = fw::StrToStrArray(saida, ",");
            // Short lines are padded to six columns, so the loop can index them and always writes
            // five commas, which makes the establishment be added below.
            colunas.resize(std::max<std::size_t>(colunas.size(), 6));
            std::string nova;
            for (std::size_t i = 0; i < 6; ++i) {
                auto coluna = fw::Trim(colunas[i]);
                // The value comes in cents: its last two digits are the decimals.
                if (i == 3 && coluna.size() > 2) coluna.insert(coluna.size() - 2, ".");
                nova += (i ? "," : "") + coluna;
            }
            saida = nova;
        } else if (formato == kFormatoComFilial && saida.find(',') == std::string::npos) {
            // A short line yields empty pieces; substr would throw for a start beyond the end.
            auto pedaco = [&](std::size_t inicio, std::size_t n) {
                return inicio < linha.size() ? fw::Trim(linha.substr(inicio, n)) : std::string{};
            };
            // Positions 4 and 7 are skipped as date separators, so "05/03/2024" becomes
            // "05032024". This layout has no history code, hence the fixed 0.
            saida = pedaco(0, 2) + "," + pedaco(2, 2) + pedaco(5, 2) + pedaco(8, 4) + "," + pedaco(12, 10) +
                    "," + pedaco(22, 10) + "," + pedaco(32, 14) + ",0," + pedaco(46, std::string_view::npos);
        }
    }
    // Five commas or fewer mean that the establishment column is absent, in lines that came with
    // commas as well as in those rewritten above.
    if (!EhLinhaEmBrancoIntegracao(saida) && formato == kFormatoSemFilial &&
        !EhLinhaRateioIntegracao(saida) && fw::ContarQtdeChar(saida, ',') <= 5)
        saida = std::to_string(estabFormato3) + ", " + saida;
    return saida;
}

std::string CortarPrimeiraColunaIntegracao(std::string& linha) {
    // Takes the column off the caller's string, which is left with the rest.
    return fw::Trim(fw::PegarProximoToken(linha, ","));
}

LinhaIntegracao LerLinhaIntegracao(std::string_view bruta) {
    const auto linha = fw::Trim(bruta);
    if (EhLinhaRateioIntegracao(linha)) {
        if (fw::ContarQtdeChar(linha, ',') < 2) return ErroIntegracao{kMsgColunasIntegracao, true};
        const auto colunas = fw::StrToStrArray(linha, ",");
        const auto lado = fw::MaiusculaASCII(fw::Trim(colunas[0]).substr(3));
        RateioIntegracao r;
        // "XX;D,10,150.00" gives the side "D" and nature 1. D is sought first, so a text with both
        // letters counts as debit; with neither, the nature stays 0 and is refused below.
        if (lado.find('D') != std::string::npos)
            r.natureza = 1;
        else if (lado.find('C') != std::string::npos)
            r.natureza = -1;
        const auto centro = LerValorIntegracao(colunas[1]);
        const auto valor = LerValorIntegracao(colunas[2]);
        if (r.natureza == 0)
            return ErroIntegracao{"Lado do lançamento gerencial deve ser \"D\" (Débito) ou \"C\" (Crédito)! "
                                  "Centro Custo " +
                                  fw::Trim(colunas[1]) + " de valor " + fw::Trim(colunas[2])};
        if (!centro) return ErroIntegracao{"Centro de custo inválido: " + fw::Trim(colunas[1])};
        if (!valor) return ErroIntegracao{"Valor do lançamento gerencial inválido: " + fw::Trim(colunas[2])};
        r.centroCusto = *centro;
        r.valor = *valor;
        return r;
    }
    // Six commas separate seven columns. Only the first six are cut off; what remains is the
    // complement, which may therefore hold commas of its own.
    if (fw::ContarQtdeChar(linha, ',') < 6) return ErroIntegracao{kMsgColunasIntegracao, true};
    std::string resto = linha;
    std::string colunas[6];
    for (auto& coluna : colunas)
        coluna = fw::PegarProximoToken(resto, ",");
    LctoIntegracao l;
    l.estab = fw::Trim(colunas[0]);
    if (l.estab.size() > 4) return ErroIntegracao{kMsgColunasIntegracao, true};
    // Two empty columns in a row mean a shifted line: every column after them would be read in the wrong
    // place.
    for (std::size_t i = 0; i + 1 < 6; ++i)
        if (LimparCelulaIntegracao(colunas[i]).empty() && LimparCelulaIntegracao(colunas[i + 1]).empty())
            return ErroIntegracao{"Colunas " + std::to_string(i + 1) + " e " + std::to_string(i + 2) +
                                  " vazias: verifique os separadores da linha"};
    l.codigoEstab = LerInteiroIntegracao(l.estab);
    const auto data = LerDataIntegracao(colunas[1]);
    if (!data) return ErroIntegracao{"Data do lançamento inválida: " + fw::Trim(colunas[1])};
    l.data = *data;
    // One of the two accounts may be empty, as the check above refuses only neighbouring blanks.
    // They are passed on without the quote cleaning the other columns get.
    l.contaDeb = colunas[2];
    l.contaCred = colunas[3];
    const auto valor = LerValorIntegracao(colunas[4]);
    if (!valor) return ErroIntegracao{"Valor do lançamento inválido: " + fw::Trim(colunas[4])};
    l.valor = *valor;
    l.codigoHist = LerInteiroIntegracao(colunas[5]);
    l.complemento = LimparCelulaIntegracao(resto);
    return l;
}

// Lines are delivered while the file is still being read, so an exception may come after some were
// handed on; the caller must be able to discard them.
void LerLinhasArquivoIntegracao(
    const std::filesystem::path& arquivo,
    const std::function<void(std::size_t numero, std::optional<std::string> linha)>& porLinha) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) throw fw::ENError("Não foi possível abrir o arquivo: " + arquivo.filename().string());
    char inicio[3] = {};
    entrada.read(inicio, 3);
    // A file under three bytes gives a shorter view and leaves the stream failed: the block loop
    // is then skipped and the bytes go out through pendente.
    const std::string_view bom(inicio, static_cast<std::size_t>(entrada.gcount()));
    DivisorLinhasLeitorFPA divisor(porLinha);
    const bool utf16le = bom.starts_with("\xFF\xFE"), utf16be = bom.starts_with("\xFE\xFF");
    if (utf16le || utf16be) {
        // The third byte read already belongs to the text. The rest is loaded whole, so no
        // two-byte unit is cut, and zero bytes are normal in this encoding.
        std::string bytes(bom.substr(2));
        bytes.append(std::istreambuf_iterator<char>(entrada), {});
        divisor.Receber(Utf16ParaUtf8LeitorFPA(bytes, utf16be));
        divisor.Concluir();
        return;
    }
    const bool utf8 = bom == "\xEF\xBB\xBF";
    // Without a mark the three bytes already read are text and must go ahead of the blocks.
    std::string pendente = utf8 ? std::string{} : std::string(bom);
    char bloco[65536];
    auto entregar = [&](std::string_view parte) {
        if (parte.find('\0') != std::string_view::npos)
            throw fw::ENError("O arquivo " + arquivo.filename().string() +
                              " não é um arquivo texto de integração (contém bytes nulos).");
        divisor.Receber(ParaUtf8LeitorFPA(parte, utf8));
    };
    // Line ends are single bytes in UTF-8 and Windows-1252 alike: blocks convert and split on their own.
    entregar(pendente);
    while (entrada) {
        entrada.read(bloco, sizeof bloco);
        // The last read usually falls short and fails the stream, yet gcount still tells how many
        // bytes arrived, so they are delivered before the loop tests the stream again.
        entregar(std::string_view(bloco, static_cast<std::size_t>(entrada.gcount())));
    }
    divisor.Concluir();
}

} // namespace vorn::integracao
