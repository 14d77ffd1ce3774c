#include "framework/web/DireitosWeb.h"

#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnAction.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"

#include <fmt/format.h>

namespace fw::web {

void ChecarDireitoClasse(Sessao& sessao, std::string_view classe) {
    if (!ClassePermitida(sessao, classe))
        throw EWeb(403, fmt::format("Sem direito de acesso a {}",
                                    NomeClasseParaUsuario(sessao.GetPersonalizacao().Modulos(), classe)));
}

std::string ClasseDaAcaoPermitida(Sessao& sessao, std::string_view nomeAcao) {
    const auto acao = AcharAcaoMenu(nomeAcao, sessao.GetPersonalizacao().Modulos());
    if (!acao) throw EWeb(404, fmt::format("Ação desconhecida: {}", nomeAcao));
    if (!AcaoPermitida(*acao, sessao)) throw EWeb(403, fmt::format("Sem direito à ação {}", acao->nome));
    // The entry screen opens the entry module the installation or the selected company chose.
    if (acao->classe == "TVornDMLctoCtb") return PegarNomeClasseLctoCtb();
    return acao->classe;
}

std::string TextoAcao(const TnAction& acao) {
    return fmt::format("\"{}\"", acao.Caption().empty() ? acao.Nome() : acao.Caption());
}

} // namespace fw::web
