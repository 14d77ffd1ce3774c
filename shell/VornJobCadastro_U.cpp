#include "shell/VornJobCadastro_U.h"

#include "framework/db/DepoisConverter.h"
#include "shell/TnInserirOuAtualizarJobCadastroPadrao.h"

namespace vorn {

void TVornJobCadastro::DepoisConverter(fw::Conexao& sender) {
    TnInserirOuAtualizarJobCadastroPadrao::Executar(sender);
}

namespace {

// Set once at start and left in place at the end.
[[maybe_unused]] const bool ganchoDefinido = [] {
    fw::SetDepoisConverter(&TVornJobCadastro::DepoisConverter);
    return true;
}();

} // namespace

} // namespace vorn
