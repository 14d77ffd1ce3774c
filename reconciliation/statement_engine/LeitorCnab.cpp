#include "reconciliation/statement_engine/LeitorCnab.h"

#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "reconciliation/statement_engine/ValoresExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace vorn {
namespace {

// Columns first-last, 1-based and inclusive; `aparar` trims the piece.
struct PosicaoCnab {
    int inicio = 0;
    int fim = 0;
    bool aparar = true;
};

struct LeiauteCnab240 {
    TipoArquivoExtrato tipo;
    PosicaoCnab identificador;
    PosicaoCnab documento;
    PosicaoCnab descricao;
    std::optional<PosicaoCnab> descricao2; // joined to the description by a blank
    std::optional<PosicaoCnab> categoria;
    bool valorEm18Digitos; // 151-168 as a whole number of cents; otherwise 151-166 and 167-168
    bool exigeDpv;         // only details with "DPV" at 109-111
    bool saldoZeroPassado; // a lot opening at zero leaves the statement's opening balance to the next one
};

constexpr std::size_t kLarguraCnab240 = 240;

const std::array<LeiauteCnab240, 7> kLeiautes240{{
    {TipoArquivoExtrato::Sicredi240,
     {170, 176, false},
     {202, 240},
     {177, 201},
     {},
     PosicaoCnab{170, 172},
     false,
     false,
     false},
    {TipoArquivoExtrato::Banrisul240,
     {170, 176, false},
     {202, 221},
     {177, 201},
     {},
     PosicaoCnab{170, 172},
     false,
     false,
     false},
    {TipoArquivoExtrato::Bradesco240,
     {170, 176, false},
     {202, 208},
     {177, 201},
     PosicaoCnab{209, 240},
     PosicaoCnab{170, 172},
     false,
     false,
     false},
    {TipoArquivoExtrato::Besc240,
     {170, 176, false},
     {202, 208},
     {177, 201},
     PosicaoCnab{209, 240},
     PosicaoCnab{170, 172},
     false,
     false,
     false},
    {TipoArquivoExtrato::Itau240,
     {170, 176, false},
     {235, 240},
     {177, 201},
     {},
     PosicaoCnab{170, 172},
     true,
     true,
     true},
    {TipoArquivoExtrato::Hsbc240,
     {170, 176, false},
     {202, 208},
     {181, 201},
     {},
     PosicaoCnab{170, 172},
     true,
     false,
     false},
    {TipoArquivoExtrato::Cef240,
     {170, 176, false},
     {202, 240},
     {177, 201},
     {},
     PosicaoCnab{170, 172},
     true,
     false,
     false},
}};

struct LeiauteCnab200 {
    TipoArquivoExtrato tipo;
    PosicaoCnab data; // ddmmyyyy
    PosicaoCnab identificador;
    PosicaoCnab documento;
    PosicaoCnab descricao;
    std::optional<PosicaoCnab> descricao2;
};

const std::array<LeiauteCnab200, 2> kLeiautes200{{
    {TipoArquivoExtrato::Bradesco200,
     {165, 172},
     {195, 200, false},
     {151, 157},
     {50, 74},
     PosicaoCnab{106, 137}},
    {TipoArquivoExtrato::Itau200, {182, 189}, {195, 200, false}, {107, 113}, {50, 74}, {}},
}};

// Banks of the 240-column layouts (HSBC under both its numbers, the federal savings bank under its own).
const std::array<std::pair<int, TipoArquivoExtrato>, 9> kBancos240{{
    {27, TipoArquivoExtrato::Besc240},
    {41, TipoArquivoExtrato::Banrisul240},
    {104, TipoArquivoExtrato::Cef240},
    {237, TipoArquivoExtrato::Bradesco240},
    {269, TipoArquivoExtrato::Hsbc240},
    {399, TipoArquivoExtrato::Hsbc240},
    {341, TipoArquivoExtrato::Itau240},
    {748, TipoArquivoExtrato::Sicredi240},
    {373, TipoArquivoExtrato::Cef240},
}};

// The lines as bytes: one byte is one column.
std::vector<std::string> LinhasCnab(std::string_view texto) {
    std::vector<std::string> linhas;
    std::size_t i = 0;
    while (i < texto.size()) {
        auto fim = texto.find('\n', i);
        if (fim == std::string::npos) fim = texto.size();
        auto linha = std::string(texto.substr(i, fim - i));
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        linhas.push_back(std::move(linha));
        i = fim + 1;
    }
    while (!linhas.empty() && fw::Trim(linhas.back()).empty())
        linhas.pop_back();
    return linhas;
}

// The piece of a line in UTF-8; shorter or empty beyond its end.
std::string PedacoCnab(const std::string& linha, PosicaoCnab p) {
    const auto inicio = static_cast<std::size_t>(p.inicio - 1);
    if (inicio >= linha.size()) return {};
    const auto s = fw::Cp1252ParaUtf8(
        std::string_view(linha).substr(inicio, static_cast<std::size_t>(p.fim - p.inicio + 1)));
    return p.aparar ? fw::Trim(s) : s;
}

char EmCnab(const std::string& linha, int pos) {
    return pos <= static_cast<int>(linha.size()) ? linha[pos - 1] : ' ';
}

bool SoDigitosCnab(std::string_view t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

[[noreturn]] void RecusarCnab(std::size_t linha, const std::string& texto) {
    throw fw::ENError(fmt::format("Extrato inválido: linha {}: {}", linha, texto));
}

// ddmmyyyy at `inicio`; nothing when impossible.
std::optional<fw::Data> DataEmCnab(const std::string& linha, int inicio) {
    const auto t = PedacoCnab(linha, {inicio, inicio + 7, false});
    if (t.size() != 8 || !SoDigitosCnab(t)) return std::nullopt;
    return fw::Data::TryMake(std::stoi(t.substr(4, 4)), std::stoi(t.substr(2, 2)), std::stoi(t.substr(0, 2)));
}

// Digits of cents between the columns; signed by the "D" at `sinal`.
std::optional<fw::Decimal> ValorEmCnab(const std::string& linha, int inicio, int fim, int sinal) {
    const auto t = PedacoCnab(linha, {inicio, fim, false});
    if (t.size() != static_cast<std::size_t>(fim - inicio + 1) || !SoDigitosCnab(t)) return std::nullopt;
    const auto v = fw::Decimal::FromRaw(static_cast<fw::Int128>(std::stoll(t.substr(0, t.size() - 2))) * 100 +
                                            std::stoi(t.substr(t.size() - 2)),
                                        2);
    return EmCnab(linha, sinal) == 'D' ? -v : v;
}

// Trimmed whole: an empty second piece leaves no blank behind, which would enter the duplicate key.
std::string DescricaoCnab(const std::string& linha, PosicaoCnab p, const std::optional<PosicaoCnab>& p2) {
    auto d = PedacoCnab(linha, p);
    if (p2) d += " " + PedacoCnab(linha, *p2);
    return fw::Trim(d);
}

// The whole number in the columns; nothing unless they are all digits.
std::optional<long long> NumeroEmCnab(const std::string& linha, int inicio, int fim) {
    const auto t = PedacoCnab(linha, {inicio, fim, false});
    if (t.size() != static_cast<std::size_t>(fim - inicio + 1) || !SoDigitosCnab(t)) return std::nullopt;
    return std::stoll(t);
}

// The record types of a 240-column file (column 8).
constexpr char kHeaderArquivo240 = '0';
constexpr char kHeaderLote240 = '1';
constexpr char kRegistroInicialLote240 = '2';
constexpr char kDetalhe240 = '3';
constexpr char kRegistroFinalLote240 = '4';
constexpr char kTrailerLote240 = '5';
constexpr char kTrailerArquivo240 = '9';

// A statement lot is operation "E", service "04"; a collection or payment return (operation "T" or "C",
// service 01, 20, 98...) has the same records and no balances.
void ExigirLoteExtrato240(const std::string& l, std::size_t n) {
    const auto operacao = PedacoCnab(l, {9, 9, false});
    const auto servico = PedacoCnab(l, {10, 11, false});
    if (operacao == "E" && servico == "04") return;
    if (operacao == "T" || operacao == "C")
        RecusarCnab(n, fmt::format("o lote é de um arquivo de retorno de cobrança ou de pagamentos (operação "
                                   "\"{}\", serviço \"{}\"), e não de um extrato de conta corrente "
                                   "(operação \"E\", serviço \"04\").",
                                   operacao, servico));
    RecusarCnab(n,
                fmt::format("o lote não é de um extrato de conta corrente (operação \"{}\", serviço \"{}\"; "
                            "o extrato traz operação \"E\", serviço \"04\").",
                            operacao, servico));
}

// A count of a trailer: digits that agree with the records read.
void ConferirQuantidade240(const std::string& l, std::size_t n, int inicio, int fim, long long lidos,
                           std::string_view oque) {
    const auto quantidade = NumeroEmCnab(l, inicio, fim);
    if (!quantidade)
        RecusarCnab(n, fmt::format("quantidade de {} inválida \"{}\" (colunas {} a {}).", oque,
                                   PedacoCnab(l, {inicio, fim}), inicio, fim));
    if (*quantidade != lidos)
        RecusarCnab(n,
                    fmt::format("o trailer informa {} {}, mas o arquivo traz {}.", *quantidade, oque, lidos));
}

// The digits of an agency or account number, an "X" check digit read as 0.
std::string DigitosContaCnab(std::string t) {
    std::replace(t.begin(), t.end(), 'X', '0');
    std::erase_if(t, [](unsigned char c) { return !std::isdigit(c); });
    return t;
}

void LerCabecalho240(const std::string& l, ExtratoBancario& e) {
    e.banco = std::to_string(std::atoi(PedacoCnab(l, {1, 3}).c_str()));
    e.cnpj = PedacoCnab(l, {19, 32});
    e.agencia = DigitosContaCnab(PedacoCnab(l, {53, 57}));
    e.conta = DigitosContaCnab(PedacoCnab(l, {59, 70}));
    e.digitoConta = PedacoCnab(l, {71, 71});
    if (e.digitoConta.empty()) e.digitoConta = "0";
}

// One lot of the file being read: the line of its header and its records so far, both counted.
struct LoteAberto240 {
    std::size_t linha = 0;
    long long registros = 0;
};

void LerDetalhe240(const std::string& l, std::size_t n, const LeiauteCnab240& lt, ExtratoBancario& e) {
    if (EmCnab(l, 14) != 'E') return;
    if (lt.exigeDpv) {
        const auto natureza = PedacoCnab(l, {109, 111});
        if (natureza != "DPV") {
            ++e.passadas[natureza];
            return;
        }
    }
    const auto data = DataEmCnab(l, 143);
    if (!data)
        RecusarCnab(n, fmt::format("data inválida \"{}\" (colunas 143 a 150).", PedacoCnab(l, {143, 150})));
    const auto valor = ValorEmCnab(l, 151, 168, 169);
    if (!valor)
        RecusarCnab(n, fmt::format("valor inválido \"{}\" (colunas 151 a 168).", PedacoCnab(l, {151, 168})));
    if (valor->IsZero()) return;
    LinhaExtrato linha{.data = *data,
                       .valor = *valor,
                       .identificador = PedacoCnab(l, lt.identificador),
                       .documento = DocumentoExtrato(PedacoCnab(l, lt.documento)),
                       .descricao = DescricaoCnab(l, lt.descricao, lt.descricao2)};
    if (lt.categoria) linha.categoria = CategoriaExtrato(PedacoCnab(l, *lt.categoria));
    e.linhas.push_back(std::move(linha));
}

// Both written (not blank nor zeros) and different, leading zeros aside.
bool NumerosDiferemCnab(const std::string& a, const std::string& b) {
    const auto escrito = [](const std::string& t) { return !t.empty() && t != "0"; };
    const auto x = fw::RemoverZerosAEsquerda(a), y = fw::RemoverZerosAEsquerda(b);
    return escrito(x) && escrito(y) && x != y;
}

// The file's lines all go to the header's account: a lot of another agency or account is refused, as an OFX
// of two accounts is.
void ExigirContaDoArquivo240(const std::string& l, std::size_t n, const ExtratoBancario& e) {
    const auto agencia = DigitosContaCnab(PedacoCnab(l, {53, 57}));
    const auto conta = DigitosContaCnab(PedacoCnab(l, {59, 70}));
    if (NumerosDiferemCnab(agencia, e.agencia) || NumerosDiferemCnab(conta, e.conta))
        RecusarCnab(
            n, fmt::format("o lote é da agência {} conta {}, e o header de arquivo da agência {} conta "
                           "{}: o arquivo traz mais de uma conta bancária; importe um extrato por conta.",
                           agencia, conta, e.agencia, e.conta));
}

void LerHeaderLote240(const std::string& l, std::size_t n, const LeiauteCnab240& lt, ExtratoBancario& e) {
    ExigirLoteExtrato240(l, n);
    ExigirContaDoArquivo240(l, n, e);
    // Later lots are later days of the account: the statement opens with the first one's balance and date.
    if (e.saldoInicial && (!lt.saldoZeroPassado || !e.saldoInicial->IsZero())) return;
    const auto saldo = ValorEmCnab(l, 151, 168, 169);
    if (!saldo) RecusarCnab(n, "saldo inicial inválido (colunas 151 a 168).");
    e.saldoInicial = saldo;
    e.inicio = DataEmCnab(l, 143).value_or(fw::Data());
}

// Every record whole, inside its lot, each lot and the file closed by their trailers, whose counts agree
// with what was read: a file cut short, or one record of it, is refused naming the line.
ExtratoBancario Ler240(const std::vector<std::string>& linhas, const LeiauteCnab240& lt) {
    for (std::size_t n = 0; n < linhas.size(); ++n)
        if (linhas[n].size() != kLarguraCnab240)
            RecusarCnab(n + 1,
                        fmt::format("o registro tem {} posições, e não {} (arquivo cortado ou alterado).",
                                    linhas[n].size(), kLarguraCnab240));
    if (EmCnab(linhas.front(), 8) != kHeaderArquivo240)
        RecusarCnab(1, "o arquivo não começa pelo header de arquivo (registro \"0\" na coluna 8).");
    ExtratoBancario e;
    e.tipo = lt.tipo;
    LerCabecalho240(linhas.front(), e);
    std::optional<LoteAberto240> lote;
    long long lotes = 0;
    bool fechado = false;
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        const auto n = i + 1;
        if (fechado) RecusarCnab(n, "registro depois do trailer de arquivo.");
        const char tipo = EmCnab(l, 8);
        if (tipo == kTrailerArquivo240) {
            if (lote)
                RecusarCnab(n,
                            fmt::format("o lote iniciado na linha {} não tem trailer de lote.", lote->linha));
            ConferirQuantidade240(l, n, 18, 23, lotes, "lotes");
            ConferirQuantidade240(l, n, 24, 29, static_cast<long long>(n), "registros no arquivo");
            fechado = true;
            continue;
        }
        if (tipo == kHeaderLote240) {
            if (lote)
                RecusarCnab(n,
                            fmt::format("o lote iniciado na linha {} não tem trailer de lote.", lote->linha));
            LerHeaderLote240(l, n, lt, e);
            lote = LoteAberto240{.linha = n, .registros = 1};
            ++lotes;
            continue;
        }
        if (tipo != kDetalhe240 && tipo != kTrailerLote240 && tipo != kRegistroInicialLote240 &&
            tipo != kRegistroFinalLote240)
            RecusarCnab(n, fmt::format("tipo de registro \"{}\" inválido (coluna 8).", std::string(1, tipo)));
        if (!lote) RecusarCnab(n, "registro fora de um lote (sem o header de lote antes dele).");
        ++lote->registros;
        if (tipo == kDetalhe240) LerDetalhe240(l, n, lt, e);
        if (tipo != kTrailerLote240) continue;
        ConferirQuantidade240(l, n, 171, 176, lote->registros, "registros no lote");
        if (e.fim.IsNull()) e.fim = DataEmCnab(l, 143).value_or(fw::Data());
        lote.reset();
    }
    if (lote)
        RecusarCnab(
            linhas.size(),
            fmt::format("o arquivo termina sem o trailer do lote iniciado na linha {}.", lote->linha));
    if (!fechado) RecusarCnab(linhas.size(), "o arquivo termina sem o trailer de arquivo.");
    return e;
}

constexpr std::size_t kLarguraCnab200 = 200;

// Every record whole, the file opened by its header and closed by its trailer (column 1): a file cut
// short, or one record of it, is refused naming the line.
void ExigirInteiro200(const std::vector<std::string>& linhas) {
    for (std::size_t n = 0; n < linhas.size(); ++n)
        if (linhas[n].size() != kLarguraCnab200)
            RecusarCnab(n + 1,
                        fmt::format("o registro tem {} posições, e não {} (arquivo cortado ou alterado).",
                                    linhas[n].size(), kLarguraCnab200));
    if (EmCnab(linhas.front(), 1) != '0')
        RecusarCnab(1, "o arquivo não começa pelo header de arquivo (registro \"0\" na coluna 1).");
    for (std::size_t n = 1; n + 1 < linhas.size(); ++n)
        if (EmCnab(linhas[n], 1) == '9') RecusarCnab(n + 2, "registro depois do trailer de arquivo.");
    if (linhas.size() < 2 || EmCnab(linhas.back(), 1) != '9')
        RecusarCnab(linhas.size(),
                    "o arquivo termina sem o trailer de arquivo (registro \"9\" na coluna 1).");
}

ExtratoBancario Ler200(const std::vector<std::string>& linhas, const LeiauteCnab200& lt) {
    ExigirInteiro200(linhas);
    ExtratoBancario e;
    e.tipo = lt.tipo;
    e.banco = std::to_string(std::atoi(PedacoCnab(linhas.front(), {77, 79}).c_str()));
    if (linhas.size() < 3) RecusarCnab(2, "o arquivo não traz a linha do saldo.");
    auto conta = PedacoCnab(linhas[1], {31, 40});
    std::replace(conta.begin(), conta.end(), 'X', '0');
    e.conta = conta;
    const auto saldo = ValorEmCnab(linhas[1], 87, 104, 105);
    if (!saldo) RecusarCnab(2, "saldo inicial inválido (colunas 87 a 104).");
    e.saldoInicial = saldo;
    for (std::size_t n = 1; n + 1 < linhas.size(); ++n) {
        const auto& l = linhas[n];
        if (EmCnab(l, 42) != '1') continue;
        const auto data = DataEmCnab(l, lt.data.inicio);
        if (!data)
            RecusarCnab(n + 1, fmt::format("data inválida \"{}\" (colunas {} a {}).", PedacoCnab(l, lt.data),
                                           lt.data.inicio, lt.data.fim));
        if (e.inicio.IsNull() || *data < e.inicio) e.inicio = *data;
        if (e.fim.IsNull() || *data > e.fim) e.fim = *data;
        const auto valor = ValorEmCnab(l, 87, 104, 105);
        if (!valor)
            RecusarCnab(n + 1,
                        fmt::format("valor inválido \"{}\" (colunas 87 a 104).", PedacoCnab(l, {87, 104})));
        if (valor->IsZero()) continue;
        e.linhas.push_back({.data = *data,
                            .valor = *valor,
                            .identificador = PedacoCnab(l, lt.identificador),
                            .documento = DocumentoExtrato(PedacoCnab(l, lt.documento)),
                            .descricao = DescricaoCnab(l, lt.descricao, lt.descricao2)});
    }
    return e;
}

// The bytes one per column, in Windows-1252: a file valid as UTF-8 (a byte-order mark left out) is taken
// as UTF-8 and its characters turned back into one byte each, so that positions count characters.
std::string BytesCnab(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !fw::EhTextoValidoUTF8(bytes)) return std::string(bytes);
    return fw::Utf8ParaCp1252(bytes);
}

} // namespace

TipoArquivoExtrato IdentificarLeiauteCnab(std::string_view original) {
    const auto bytes = BytesCnab(original.substr(0, original.find('\n')));
    const auto fim = bytes.find('\n');
    auto primeira = std::string_view(bytes).substr(0, fim);
    if (!primeira.empty() && primeira.back() == '\r') primeira.remove_suffix(1);
    const auto banco = [&](std::size_t inicio) {
        const auto t = fw::Trim(std::string(primeira.substr(inicio, 3)));
        if (!SoDigitosCnab(t)) RecusarCnab(1, fmt::format("número do banco inválido \"{}\".", t));
        return std::stoi(t);
    };
    if (primeira.size() == 200) {
        const auto b = banco(76);
        if (b == 237) return TipoArquivoExtrato::Bradesco200;
        if (b == 341) return TipoArquivoExtrato::Itau200;
        throw fw::ENError(
            fmt::format("Arquivo 200: Banco número {:03} constante no arquivo não é suportado.", b));
    }
    if (primeira.size() == 240) {
        const auto b = banco(0);
        for (const auto& [numero, tipo] : kBancos240)
            if (numero == b) return tipo;
        throw fw::ENError(
            fmt::format("Arquivo 240: Banco número {:03} constante no arquivo não é suportado.", b));
    }
    throw fw::ENError("Tipo de arquivo informado não é suportado ou é inválido");
}

ExtratoBancario LerExtratoCnab(std::string_view bytes, TipoArquivoExtrato tipo) {
    if (bytes.find('\0') != std::string_view::npos)
        throw fw::ENError("Extrato inválido: o arquivo contém dados binários.");
    const auto linhas = LinhasCnab(BytesCnab(bytes));
    if (linhas.empty()) throw fw::ENError("Extrato inválido: o arquivo está vazio.");
    for (const auto& lt : kLeiautes240)
        if (lt.tipo == tipo) return Ler240(linhas, lt);
    for (const auto& lt : kLeiautes200)
        if (lt.tipo == tipo) return Ler200(linhas, lt);
    throw fw::ENError("Tipo de arquivo informado não é suportado ou é inválido");
}

} // namespace vorn
