#pragma once
// Settings file in the INI shape: "[Secao]" headers followed by "chave=valor" lines. Section and key
// names compare without regard to ASCII case; the spelling first written is the one kept in the file.
// Values keep line breaks and apostrophes escaped ({#13#10}, {#10}, {#13}, {#39}) so every value stays on
// one line; blanks around names and values are dropped on reading. Comment lines (';' or '#') survive a
// load and save.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class IniFile {
public:
    // Loads the file when it exists (UTF-8, an optional BOM is skipped); a missing file is an empty
    // document. Throws ENError when the path exists but cannot be read.
    explicit IniFile(std::filesystem::path arquivo);

    const std::filesystem::path& Arquivo() const { return arquivo_; }
    bool Modificado() const { return modificado_; }

    // Each reader gives padrao when the key is missing; the typed ones also when the text does not parse.
    std::string LerString(std::string_view secao, std::string_view chave, std::string_view padrao = {}) const;
    int LerInteger(std::string_view secao, std::string_view chave, int padrao) const;
    // "1"/"0" or "True"/"False" (any case).
    bool LerBool(std::string_view secao, std::string_view chave, bool padrao) const;
    // "1234.56" or "1.234,56".
    Decimal LerDecimal(std::string_view secao, std::string_view chave, const Decimal& padrao) const;
    // "yyyy-mm-dd" or "dd/mm/yyyy".
    Data LerData(std::string_view secao, std::string_view chave, Data padrao) const;

    // Writers store canonical text ("1"/"0", "1234.56", "yyyy-mm-dd"). Throw ENError on a section or key
    // name that could not be read back as the same name.
    void GravarString(std::string_view secao, std::string_view chave, std::string_view valor);
    void GravarInteger(std::string_view secao, std::string_view chave, int valor);
    void GravarBool(std::string_view secao, std::string_view chave, bool valor);
    void GravarDecimal(std::string_view secao, std::string_view chave, const Decimal& valor);
    void GravarData(std::string_view secao, std::string_view chave, Data valor);

    bool ExisteSecao(std::string_view secao) const;
    bool ExisteChave(std::string_view secao, std::string_view chave) const;
    // Names in file order, as spelled in the file.
    std::vector<std::string> LerSecoes() const;
    std::vector<std::string> LerChaves(std::string_view secao) const;
    void ApagarChave(std::string_view secao, std::string_view chave);
    // Removes the section with its keys and the comments written above it.
    void ApagarSecao(std::string_view secao);

    // Writes the whole document (UTF-8 without BOM) to a temporary file in the same folder and renames
    // it over the target, so readers see either the old file or the new one. Throws ENError on failure.
    // Changes stay in memory until this is called: the destructor never writes, so an error path that
    // abandons the object cannot leave a half-edited settings file behind.
    void Salvar();

private:
    // A key line, or a line kept verbatim (comment, or text that is not a key).
    struct Linha {
        std::string chave;
        std::string valor;
        bool literal = false;
    };
    struct Secao {
        std::string nome;
        std::vector<std::string> acima; // comments written just above the header
        std::vector<Linha> linhas;
    };

    void Carregar(std::string_view texto);
    Secao& AbrirSecao(std::string nome, std::vector<std::string>& pendentes);
    static void MoverLiterais(Secao& secao, std::vector<std::string>& pendentes);
    static void AdicionarLida(Secao& secao, std::string chave, const std::string& linha, std::size_t igual);
    std::string Serializar() const;
    const Secao* AcharSecao(std::string_view secao) const;
    Secao* AcharSecao(std::string_view secao);
    const Linha* AcharChave(std::string_view secao, std::string_view chave) const;
    void Gravar(std::string_view secao, std::string_view chave, std::string valor);

    std::filesystem::path arquivo_;
    std::vector<std::string> cabecalho_; // comments at the top of the file, before any section
    std::vector<Secao> secoes_;
    bool modificado_ = false;
};

} // namespace fw
