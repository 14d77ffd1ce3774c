/*
 * Turns classification text into its canonical dotted form and answers questions about its levels.
 * A mask such as "9.9.99" gives each level's width; the text is split into levels, each level is
 * checked and padded to its width, and whatever does not fit raises EClassificacaoInvalida with
 * the reason. Keystroke control uses the same widths but only returns the next text, leaving the
 * padding to the formatting step. The level helpers go by the dots and need no mask.
 */
#include "framework/accounting/Classificacao.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fw {
namespace {

// Keeps empty levels, so "1." gives "1" and "", and empty text gives one empty level. The pieces
// are views into `texto` and last only as long as its characters do.
std::vector<std::string_view> SepararNiveis(std::string_view texto) {
    std::vector<std::string_view> niveis;
    std::size_t inicio = 0;
    for (;;) {
        const auto ponto = texto.find('.', inicio);
        niveis.push_back(texto.substr(inicio, ponto == std::string_view::npos ? ponto : ponto - inicio));
        if (ponto == std::string_view::npos) return niveis;
        inicio = ponto + 1;
    }
}

// An empty result means the mask is valid; otherwise the first broken rule is told. "9" fails the
// start test and "9." the ending one, so a valid mask has at least two levels.
std::string MotivoMascaraInvalida(std::string_view mascara) {
    if (mascara.empty()) return "a máscara está vazia";
    if (mascara.size() > kTamanhoMaximoMascara)
        return fmt::format("a máscara tem {} caracteres e o máximo é {}", mascara.size(),
                           kTamanhoMaximoMascara);
    const auto invalido = mascara.find_first_not_of("9.");
    if (invalido != std::string_view::npos)
        return fmt::format("a máscara só pode conter \"9\" e \".\" (caractere inválido na posição {})",
                           invalido + 1);
    if (!mascara.starts_with("9."))
        return "a máscara deve começar com \"9.\" (o primeiro nível tem um dígito)";
    if (mascara.ends_with('.')) return "a máscara não pode terminar com \".\"";
    if (mascara.find("..") != std::string_view::npos) return "a máscara não pode ter um nível vazio (\"..\")";
    return {};
}

[[noreturn]] void FalharClassificacao(std::string_view mascara, std::string_view texto,
                                      std::string_view motivo) {
    throw EClassificacaoInvalida(
        fmt::format("A classificação \"{}\" não cabe na máscara \"{}\": {}.", texto, mascara, motivo));
}

// Plain digits cut at the level widths; a last level that is not full stays short and is padded later.
std::vector<std::string_view> CortarNasLarguras(std::string_view mascara, std::string_view texto,
                                                const std::vector<int>& larguras) {
    // With mask "9.9.99", "112" gives "1", "1", "2": substr stops at the end of the text, and pos
    // then passes that end, so nothing counts as left over.
    std::vector<std::string_view> niveis;
    std::size_t pos = 0;
    for (const int largura : larguras) {
        if (pos >= texto.size()) break;
        niveis.push_back(texto.substr(pos, static_cast<std::size_t>(largura)));
        pos += static_cast<std::size_t>(largura);
    }
    if (pos < texto.size())
        FalharClassificacao(mascara, texto,
                            fmt::format("sobram dígitos além dos {} que a máscara comporta", pos));
    return niveis;
}

// Dotted text level by level; one '.' left at the end by the editor closes nothing and is dropped.
std::vector<std::string_view> NiveisPontuados(std::string_view mascara, std::string_view texto,
                                              std::size_t qtdNiveisMascara) {
    auto niveis = SepararNiveis(texto);
    // Drops a single empty end: "1.1." becomes two levels, while "1.1.." still has an empty third
    // one and fails below.
    if (niveis.size() > 1 && niveis.back().empty()) niveis.pop_back();
    for (std::size_t i = 0; i < niveis.size(); ++i)
        if (niveis[i].empty())
            FalharClassificacao(mascara, texto, fmt::format("o nível {} está vazio", i + 1));
    // Formatar indexes the widths by level, so no more levels than the mask has may leave here.
    if (niveis.size() > qtdNiveisMascara)
        FalharClassificacao(mascara, texto,
                            fmt::format("tem {} níveis e a máscara só {}", niveis.size(), qtdNiveisMascara));
    return niveis;
}

// The level's number with zeros on the left up to the width, appended to the result; leading zeros beyond
// it do not count.
void AcrescentarNivel(std::string& resultado, std::string_view mascara, std::string_view texto,
                      std::string_view nivel, std::size_t indice, int largura) {
    // An all-zero level gives npos, and the min then keeps its last zero: "000" becomes "0". The
    // level must not be empty, or size() - 1 would wrap.
    const auto primeiroSignificativo = std::min(nivel.find_first_not_of('0'), nivel.size() - 1);
    const auto numero = nivel.substr(primeiroSignificativo);
    const auto tamanho = static_cast<std::size_t>(largura);
    if (numero.size() > tamanho)
        FalharClassificacao(mascara, texto,
                            fmt::format("o nível {} tem o número {}, mais largo que os {} dígitos da máscara",
                                        indice + 1, numero, largura));
    resultado.append(tamanho - numero.size(), '0');
    resultado += numero;
}

// A dot goes with the digit after it: "1.1.0" becomes "1.1" in one keystroke, while "1.1.02"
// becomes "1.1.0".
std::string ApagarUltimoCaractere(std::string_view texto) {
    if (texto.empty()) return {};
    texto.remove_suffix(1);
    if (texto.ends_with('.')) texto.remove_suffix(1);
    return std::string(texto);
}

// With widths 1, 1, 2, typing 1, 1, 0, 2 gives "1.", "1.1.", "1.1.0", "1.1.02"; a fifth digit is
// ignored, since the last level is full.
std::string DigitarAlgarismo(char digito, std::string_view texto, const std::vector<int>& larguras) {
    std::string resultado(texto);
    auto nivel = static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '.'));
    const auto ultimoPonto = texto.rfind('.');
    auto tamanho = ultimoPonto == std::string_view::npos ? texto.size() : texto.size() - ultimoPonto - 1;
    if (nivel >= larguras.size()) return resultado;
    // A full level without its dot is what backspace can leave, as in "1.1"; the dot is put back
    // before the digit opens the next level.
    if (tamanho >= static_cast<std::size_t>(larguras[nivel])) {
        if (nivel + 1 >= larguras.size()) return resultado;
        resultado += '.';
        ++nivel;
        tamanho = 0;
    }
    resultado += digito;
    ++tamanho;
    if (tamanho == static_cast<std::size_t>(larguras[nivel]) && nivel + 1 < larguras.size()) resultado += '.';
    return resultado;
}

// Closes a level early: with widths 1, 2, 2, "1.2" becomes "1.2.", and Formatar later pads that
// level to "02". No dot is added to empty text, after another dot or on the last level.
std::string DigitarPonto(std::string_view texto, const std::vector<int>& larguras) {
    if (texto.empty() || texto.ends_with('.')) return std::string(texto);
    if (static_cast<std::size_t>(QtdNiveis(texto)) >= larguras.size()) return std::string(texto);
    return std::string(texto) + '.';
}

} // namespace

bool ValidarMascaraPlanoContas(std::string_view mascara, std::string* erro) {
    auto motivo = MotivoMascaraInvalida(mascara);
    if (motivo.empty()) return true;
    if (erro) *erro = std::move(motivo);
    return false;
}

int QtdNiveis(std::string_view mascaraOuClassificacao) {
    if (mascaraOuClassificacao.empty()) return 0;
    return static_cast<int>(std::count(mascaraOuClassificacao.begin(), mascaraOuClassificacao.end(), '.')) +
           1;
}

std::vector<int> LargurasNiveis(std::string_view mascara) {
    std::vector<int> larguras;
    if (mascara.empty()) return larguras;
    for (const auto nivel : SepararNiveis(mascara))
        larguras.push_back(static_cast<int>(nivel.size()));
    return larguras;
}

// An invalid mask does not fail here: the reason is kept and Formatar raises it for non-empty
// text, while empty text still gives an empty result.
MascaraClassificacao::MascaraClassificacao(std::string mascara)
    : mascara_(std::move(mascara)), motivoInvalida_(MotivoMascaraInvalida(mascara_)) {
    if (motivoInvalida_.empty()) larguras_ = LargurasNiveis(mascara_);
}

std::string MascaraClassificacao::Formatar(std::string_view texto) const {
    if (texto.empty()) return {};
    if (!motivoInvalida_.empty()) FalharClassificacao(mascara_, texto, motivoInvalida_);
    const auto invalido = texto.find_first_not_of("0123456789.");
    if (invalido != std::string_view::npos)
        FalharClassificacao(
            mascara_, texto,
            fmt::format("só são aceitos dígitos e \".\" (caractere inválido na posição {})", invalido + 1));
    // Text without dots is cut by the widths, text with dots keeps its own levels: under "9.9.99"
    // both "112" and "1.1.2" end as "1.1.02".
    const auto niveis = texto.find('.') == std::string_view::npos
                            ? CortarNasLarguras(mascara_, texto, larguras_)
                            : NiveisPontuados(mascara_, texto, larguras_.size());
    std::string resultado;
    resultado.reserve(mascara_.size());
    for (std::size_t i = 0; i < niveis.size(); ++i) {
        if (i > 0) resultado += '.';
        AcrescentarNivel(resultado, mascara_, texto, niveis[i], i, larguras_[i]);
    }
    return resultado;
}

std::string FormatarClassificacao(std::string_view mascara, std::string_view texto) {
    return MascaraClassificacao(std::string(mascara)).Formatar(texto);
}

std::string FormatarClassificacaoDigitada(std::string_view mascara, std::string_view texto) {
    return mascara.empty() ? std::string(texto) : FormatarClassificacao(mascara, texto);
}

std::string RetirarUltimoNivelClassificacao(std::string_view classificacao) {
    const auto ultimoPonto = classificacao.rfind('.');
    if (ultimoPonto == std::string_view::npos) return {};
    return std::string(classificacao.substr(0, ultimoPonto));
}

// Holds at any depth but not for the account itself: "1.1.02" is below "1.1", while "1.10" fails
// the dot test and "1.1." the size test.
bool EhSubordinada(std::string_view classificacao, std::string_view pai) {
    return !pai.empty() && classificacao.size() > pai.size() + 1 && classificacao.starts_with(pai) &&
           classificacao[pai.size()] == '.';
}

int NivelClassificacao(std::string_view classificacao) {
    return QtdNiveis(classificacao);
}

std::string ControlarDigitoClassificacao(char32_t tecla, std::string_view textoAtual,
                                         std::string_view mascara) {
    if (tecla == kTeclaBackspace) return ApagarUltimoCaractere(textoAtual);
    const bool digito = tecla >= U'0' && tecla <= U'9';
    if (!digito && tecla != U'.') return std::string(textoAtual);
    const char caractere = static_cast<char>(tecla);
    // Without a valid mask there are no widths to go by, so the digit or dot is just appended.
    if (!ValidarMascaraPlanoContas(mascara)) return std::string(textoAtual) + caractere;
    const auto larguras = LargurasNiveis(mascara);
    return digito ? DigitarAlgarismo(caractere, textoAtual, larguras) : DigitarPonto(textoAtual, larguras);
}

// Falls back to '1' for empty text or another first character, so MascaraDoGrupo can index its
// array from 0 to 8 with no further test.
char GrupoDaClassificacao(std::string_view classificacao) {
    if (classificacao.empty() || classificacao.front() < '1' || classificacao.front() > '9') return '1';
    return classificacao.front();
}

std::string MascaraDoGrupo(const std::array<std::string, 9>& mascaras, std::string_view classificacao) {
    return mascaras[static_cast<std::size_t>(GrupoDaClassificacao(classificacao) - '1')];
}

} // namespace fw
