#include "framework/session/ModuloCfg.h"

#include "framework/base/Arquivos.h"
#include "framework/session/Sessao.h"

#include <mutex>

namespace fw {

namespace {

constexpr std::string_view kModuloAtual = "Vorn";

// Sessions of the same user may write the same file: read, change and save one at a time.
std::mutex& TravaGravacao() {
    static std::mutex trava;
    return trava;
}

} // namespace

IniFile CriarINIModuloCfg(std::string_view modulo) {
    const auto codigo = SessaoAtual().GetUsuario().codigo;
    const auto pasta = PegarPastaDados() / "usuarios" / NomeArquivoSeguro(std::to_string(codigo));
    if (!ValidarForcarDir(pasta))
        throw ENError("Não foi possível criar a pasta " + CaminhoParaUsuario(pasta));
    return IniFile(pasta / (NomeArquivoSeguro(modulo) + ".ini"));
}

std::string LerParamModulo(std::string_view classe, std::string_view alias, std::string_view padrao) {
    return CriarINIModuloCfg(kModuloAtual).LerString(classe, alias, padrao);
}

void AlterarINIModuloCfg(std::string_view modulo, const std::function<void(IniFile&)>& alterar) {
    std::lock_guard trava(TravaGravacao());
    auto ini = CriarINIModuloCfg(modulo);
    alterar(ini);
    // A save is a synced write: callers that clear a section which is not there change nothing.
    if (ini.Modificado()) ini.Salvar();
}

void GravarParamModulo(std::string_view classe, std::string_view alias, std::string_view valor) {
    AlterarINIModuloCfg(kModuloAtual, [&](IniFile& ini) { ini.GravarString(classe, alias, valor); });
}

} // namespace fw
