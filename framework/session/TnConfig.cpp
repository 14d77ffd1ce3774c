#include "framework/session/TnConfig.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"

#include <charconv>
#include <cstdlib>

namespace fw {

namespace {

bool EhAlfanumericoASCII(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char MaiusculaCaractereASCII(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void AcrescentarNome(std::string& destino, std::string_view nome) {
    for (char c : nome)
        destino += EhAlfanumericoASCII(c) ? MaiusculaCaractereASCII(c) : '_';
}

std::optional<bool> LerTextoBool(std::string_view texto) {
    const std::string t = Trim(texto);
    if (t == "1" || MesmoTexto(t, "true")) return true;
    if (t == "0" || MesmoTexto(t, "false")) return false;
    return std::nullopt;
}

std::optional<int> LerTextoInteiro(std::string_view texto) {
    const std::string t = Trim(texto);
    int valor = 0;
    const char* fim = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), fim, valor);
    if (t.empty() || ec != std::errc() || p != fim) return std::nullopt;
    return valor;
}

} // namespace

TnConfig::TnConfig() : TnConfig(PegarPastaDados() / "vorn.ini") {}

TnConfig::TnConfig(const std::filesystem::path& arquivo)
    : ini_(arquivo), segredos_(arquivo.parent_path() / "segredos.ini") {}

std::string TnConfig::NomeVariavelAmbiente(std::string_view secao, std::string_view chave) {
    std::string nome = "VORN_";
    AcrescentarNome(nome, secao);
    nome += '_';
    AcrescentarNome(nome, chave);
    return nome;
}

std::optional<std::string> TnConfig::Valor(const IniFile& ini, std::string_view secao,
                                           std::string_view chave) {
    if (const char* ambiente = std::getenv(NomeVariavelAmbiente(secao, chave).c_str())) return ambiente;
    if (ini.ExisteChave(secao, chave)) return ini.LerString(secao, chave);
    return std::nullopt;
}

std::string TnConfig::LerString(std::string_view secao, std::string_view chave,
                                std::string_view padrao) const {
    return Valor(ini_, secao, chave).value_or(std::string(padrao));
}

bool TnConfig::LerBool(std::string_view secao, std::string_view chave, bool padrao) const {
    const auto valor = Valor(ini_, secao, chave);
    return valor ? LerTextoBool(*valor).value_or(padrao) : padrao;
}

int TnConfig::LerInteiro(std::string_view secao, std::string_view chave, int padrao) const {
    const auto valor = Valor(ini_, secao, chave);
    return valor ? LerTextoInteiro(*valor).value_or(padrao) : padrao;
}

std::string TnConfig::LerSegredo(std::string_view secao, std::string_view chave) const {
    return Valor(segredos_, secao, chave).value_or(std::string());
}

} // namespace fw
