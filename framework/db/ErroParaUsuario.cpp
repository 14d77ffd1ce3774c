#include "framework/db/ErroParaUsuario.h"

#include "framework/base/Log.h"
#include "framework/db/ErroBanco.h"

namespace fw {

std::string TextoErroParaUsuario(const std::exception& e) {
    const auto* bd = dynamic_cast<const EBancoDados*>(&e);
    if (!bd) return e.what();
    auto texto = TextoErroBDParaUsuario(*bd);
    if (texto != bd->what() || !bd->TextoDriver().empty())
        Log::Erro("Erro do banco de dados: {}", bd->TextoDriver().empty() ? bd->what() : bd->TextoDriver());
    return texto;
}

} // namespace fw
