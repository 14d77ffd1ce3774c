#include "framework/session/TnUtilConfiguracaoJobs.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {

std::filesystem::path TnUtilConfiguracaoJobs::GetServidor() {
    const auto configurada = SessaoAtual().Config().LerString("Jobs", "Servidor");
    // An absolute setting stays as it is: '/' keeps the right side when it is absolute.
    const auto pasta = PegarPastaDados() / (configurada.empty() ? std::string("jobs") : configurada);
    if (!ValidarForcarDir(pasta))
        throw ENError(fmt::format("Não foi possível criar a pasta dos jobs: {}", CaminhoParaUsuario(pasta)));
    return pasta;
}

} // namespace fw
