/*
 * Loads an ini file that describes one user-defined action and posts the accounting entries it
 * lists. Setting the "Arquivo" property reads the file: the Parametros section adds parameters to
 * the panel, and the numbered Lancamento sections become the stored entries, in number order. A
 * run then depends on that load: ValidarDado refuses it when no file was opened or the user has no
 * right to the entry screen, and ExecutarInterno passes the stored entries one by one to
 * InserirLcto.
 */
#include "entries/managerial_balances/VornDPProcessoUsuario_U.h"

#include "framework/base/Erros.h"
#include "framework/base/IniFile.h"
#include "framework/base/Texto.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <optional>
#include <set>

namespace vorn {
namespace {

// Only the company is declared here; CarregarArquivo adds the rest and refuses a file that
// declares pCodigoEmpresa again.
const fw::DeclaracaoProcesso kDeclDPProcessoUsuario{
    .caption = "Processo do usuário",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"}},
    .verificaSelecao = "CodigoEmpresa",
};

// The keys of an entry section.
const std::set<std::string> kChavesProcessoUsuario = {"FILIAL",  "LOTE",      "DOCUMENTO",   "DATA",
                                                      "ORIGEM",  "HISTORICO", "COMPLEMENTO", "DEBITO",
                                                      "CREDITO", "VALOR"};

// A blank type counts as text, while an unknown one gives nullopt so that the caller can reject
// the file. Case and outer spaces don't matter: " data " gives Data.
std::optional<fw::TipoItemParam> TipoProcessoUsuario(std::string_view tipo) {
    const auto nome = fw::MaiusculaASCII(fw::Trim(tipo));
    if (nome.empty() || nome == "TEXTO") return fw::TipoItemParam::Texto;
    if (nome == "INTEIRO") return fw::TipoItemParam::Inteiro;
    if (nome == "VALOR") return fw::TipoItemParam::Valor;
    if (nome == "DATA") return fw::TipoItemParam::Data;
    return std::nullopt;
}

// The first letter must be a lowercase p and the length, p included, 2 to 60. The explicit ranges
// keep accented letters out whatever the locale.
bool EhAliasProcessoUsuario(std::string_view alias) {
    if (alias.size() < 2 || alias.size() > 60 || alias[0] != 'p') return false;
    return std::all_of(alias.begin() + 1, alias.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// "Lancamento12" -> 12.
std::optional<int> NumeroLancamentoProcessoUsuario(std::string_view secao) {
    constexpr std::string_view prefixo = "LANCAMENTO";
    const auto nome = fw::MaiusculaASCII(secao);
    // The bare prefix, with no number after it, is not an entry section.
    if (nome.size() <= prefixo.size() || nome.compare(0, prefixo.size(), prefixo) != 0) return std::nullopt;
    int numero = 0;
    const auto* inicio = nome.data() + prefixo.size();
    const auto [p, ec] = std::from_chars(inicio, nome.data() + nome.size(), numero);
    // Parsing must reach the end of the name: "Lancamento12a" stops at the "a" and gives nullopt,
    // as does a number too large for int. The caller skips such sections without an error.
    if (ec != std::errc{} || p != nome.data() + nome.size()) return std::nullopt;
    return numero;
}

} // namespace

TVornDPProcessoUsuario::TVornDPProcessoUsuario(fw::Sessao& sessao)
    : TnPowerPInsereLctoCtb(sessao, kDeclDPProcessoUsuario) {
    RegistrarPropriedade(
        "Arquivo", [this] { return fw::Variant(arquivo_.string()); },
        [this](const fw::Variant& valor) { CarregarArquivo(valor.AsString()); });
}

void TVornDPProcessoUsuario::CarregarArquivo(const std::filesystem::path& arquivo) {
    std::error_code ec;
    // With the error_code overload, a failed file system query returns false instead of throwing,
    // so it ends in the same message as a missing file.
    if (!std::filesystem::is_regular_file(arquivo, ec))
        throw fw::ENError("Arquivo de processo não encontrado: " + arquivo.string());
    const fw::IniFile ini(arquivo);
    // Always throws, so the code after a failed check can rely on it, as the later use of *tipo
    // does.
    const auto falhar = [&arquivo](const std::string& motivo) {
        throw fw::ENError("Arquivo de processo " + arquivo.filename().string() + ": " + motivo);
    };
    // Checked whole before the panel changes.
    std::vector<fw::ItemParam> itens;
    for (const auto& alias : ini.LerChaves("Parametros")) {
        if (!EhAliasProcessoUsuario(alias) || fw::MesmoTexto(alias, "pCodigoEmpresa") || TemParam(alias))
            falhar("parâmetro inválido \"" + alias + "\"");
        // The value reads caption|type|default: "Conta|INTEIRO|10" gives caption Conta, an integer
        // and default 10. "Conta" alone gives a text parameter with an empty default.
        const auto partes = fw::StrToStrArray(ini.LerString("Parametros", alias), "|");
        const auto caption = partes.empty() ? std::string() : std::string(fw::Trim(partes[0]));
        if (caption.empty()) falhar("parâmetro " + alias + " sem legenda");
        const auto tipo = TipoProcessoUsuario(partes.size() > 1 ? partes[1] : std::string());
        if (!tipo) falhar("tipo inválido do parâmetro " + alias);
        itens.push_back({.alias = alias,
                         .caption = caption,
                         .tipo = *tipo,
                         .padrao = partes.size() > 2 ? std::string(fw::Trim(partes[2])) : std::string(),
                         .requerido = true});
    }
    std::vector<std::pair<int, LancamentoArquivo>> lidos;
    for (const auto& secao : ini.LerSecoes()) {
        const auto numero = NumeroLancamentoProcessoUsuario(secao);
        if (!numero) continue;
        LancamentoArquivo lcto;
        for (const auto& chave : ini.LerChaves(secao)) {
            const auto nome = fw::MaiusculaASCII(chave);
            if (!kChavesProcessoUsuario.contains(nome))
                falhar("chave desconhecida " + chave + " em " + secao);
            lcto[nome] = std::string(fw::Trim(ini.LerString(secao, chave)));
        }
        // The [] creates an empty DATA when the key is absent, so a missing date and a blank one
        // fail alike. The other keys may be left out.
        if (lcto["DATA"].empty()) falhar(secao + " sem Data");
        lidos.emplace_back(*numero, std::move(lcto));
    }
    if (lidos.empty()) falhar("nenhum lançamento");
    // Sorting by number puts Lancamento2 before Lancamento10. Sections with equal numbers, such as
    // Lancamento1 and Lancamento01, keep the order in which they were read.
    std::stable_sort(lidos.begin(), lidos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const auto caption = std::string(fw::Trim(ini.LerString("Acao", "Caption")));
    if (!caption.empty()) Painel().SetCaption(caption);
    for (auto& item : itens)
        Painel().AddParam(std::move(item));
    lancamentos_.clear();
    for (auto& [numero, lcto] : lidos)
        lancamentos_.push_back(std::move(lcto));
    // Set last, because ValidarDado takes a non-empty path as proof that a load was completed.
    arquivo_ = arquivo;
}

void TVornDPProcessoUsuario::ValidarDado() {
    TnPowerPInsereLctoCtb::ValidarDado();
    if (arquivo_.empty()) throw fw::ENError("Nenhum arquivo de processo foi aberto.");
    // A file posts only what its user may type: the entry screen's right is the file's too.
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    if (!fw::ClassePermitida(GetSessao(), classe))
        throw fw::ENError(
            fmt::format("Sem direito de acesso a {}",
                        fw::NomeClasseParaUsuario(GetSessao().GetPersonalizacao().Modulos(), classe)));
}

void TVornDPProcessoUsuario::ExecutarInterno() {
    for (const auto& lcto : lancamentos_) {
        // An absent key and an empty value both become a null Variant; anything else is passed on
        // as text, with no conversion here.
        const auto arg = [&lcto](const char* chave) {
            const auto achado = lcto.find(chave);
            return achado == lcto.end() || achado->second.empty() ? fw::Variant()
                                                                  : fw::Variant(achado->second);
        };
        InserirLcto(arg("FILIAL"), arg("LOTE"), arg("DOCUMENTO"), arg("DATA"), arg("ORIGEM"),
                    arg("HISTORICO"), arg("COMPLEMENTO"), arg("DEBITO"), arg("CREDITO"), arg("VALOR"));
    }
}

// Not on the menu by itself: the menu shows one action per process file.
static const fw::RegistrarClasse<TVornDPProcessoUsuario> registroDPProcessoUsuario{"TVornDPProcessoUsuario",
                                                                                   "TnDMPowerParam"};

} // namespace vorn
