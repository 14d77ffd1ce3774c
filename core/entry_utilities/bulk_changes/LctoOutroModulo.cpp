#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"

#include "framework/session/Sessao.h"
#include "framework/session/TnDMDireitoUsuario.h"

#include <fmt/format.h>

namespace vorn {

bool PodeAlterarLctoOutroModulo(fw::Sessao& sessao) {
    return sessao.Direitos().PegarDireito(kDireitoAlterarLctoOutroModulo) ==
           fw::TnDMDireitoUsuario::DireitoConcedido;
}

std::string CondicaoLctoOutroModulo(std::string_view alias) {
    return fmt::format("(coalesce({0}.CHAVEORIGEM, '') <> '' and {0}.CODIGOORIGLCTOCTB in {1})", alias,
                       kOrigensLctoOutroModulo);
}

std::string FiltroSemLctoOutroModulo(std::string_view alias) {
    return " and not " + CondicaoLctoOutroModulo(alias);
}

} // namespace vorn
