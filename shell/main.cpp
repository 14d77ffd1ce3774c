// The program Vorn: the accounting module started on the suite's framework.

#include "framework/base/MemoriaProcesso.h"
#include "shell/ExecutarProjeto.h"
#include "shell/VornSMenu_U.h"
#include "shell/VornSSplash_U.h"

int main(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    return vorn::ExecutarProjeto({.titulo = "CTB - Morvane",
                                  .splash = &vorn::TVornSSplash::GetListaSplashItens,
                                  .menu = [](fw::Sessao& sessao) -> std::unique_ptr<fw::TnFrmMenu> {
                                      return std::make_unique<vorn::TVornSMenu>(sessao);
                                  },
                                  .modulo = "npmVorn"},
                                 argc, argv);
}
