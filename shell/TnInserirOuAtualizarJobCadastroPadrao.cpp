#include "shell/TnInserirOuAtualizarJobCadastroPadrao.h"

#include <atomic>

namespace vorn {
namespace {

std::atomic<int> execucoes{0};

} // namespace

void TnInserirOuAtualizarJobCadastroPadrao::Executar(fw::Conexao& /*sender*/) {
    ++execucoes;
}

int TnInserirOuAtualizarJobCadastroPadrao::Execucoes() {
    return execucoes.load();
}

} // namespace vorn
