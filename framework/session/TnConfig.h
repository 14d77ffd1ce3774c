#pragma once
// Installation settings: vorn.ini, with every key overridable by the environment variable
// VORN_<SECAO>_<CHAVE> (upper case, anything but ASCII letters and digits as '_'), which wins over the
// file. Secrets come from segredos.ini in the same folder (or the same variables) and have no default.

#include "framework/base/IniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class TnConfig {
public:
    // PegarPastaDados()/"vorn.ini".
    TnConfig();
    // Both files are read once, here; a missing file holds nothing.
    explicit TnConfig(const std::filesystem::path& arquivo);

    // An override or a file value that does not read as the type gives padrao.
    std::string LerString(std::string_view secao, std::string_view chave, std::string_view padrao = {}) const;
    // "1"/"0" or "True"/"False" (any case).
    bool LerBool(std::string_view secao, std::string_view chave, bool padrao) const;
    int LerInteiro(std::string_view secao, std::string_view chave, int padrao) const;
    // "" when not set. The value is never logged nor kept in any message.
    std::string LerSegredo(std::string_view secao, std::string_view chave) const;

    bool GetOpenFinanceHomologacao() const { return LerBool("OpenFinance", "Homologacao", false); }
    bool EhUsoInterno() const { return LerBool("Vorn", "UsoInterno", false); }
    bool GetAtivarNexxera() const { return LerBool("Vorn", "AtivarNexxera", false); }
    bool UsarLctoCtbAntigo() const { return LerBool("Vorn", "UsarLctoCtbAntigo", false); }

    const std::filesystem::path& Arquivo() const { return ini_.Arquivo(); }
    // "VORN_" + section + "_" + key, upper case, other characters as '_'.
    static std::string NomeVariavelAmbiente(std::string_view secao, std::string_view chave);

private:
    // The override when the variable exists, otherwise the file value when the key exists.
    static std::optional<std::string> Valor(const IniFile& ini, std::string_view secao,
                                            std::string_view chave);

    IniFile ini_;
    IniFile segredos_;
};

} // namespace fw
