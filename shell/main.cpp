// The program Vorn: the accounting module started on the suite's framework.

#include "shell/ExecutarProjeto.h"
#include "shell/VornSSplash_U.h"

int main(int argc, char** argv) {
    return vorn::ExecutarProjeto({.titulo = "CTB - Morvane",
                                  .splash = &vorn::TVornSSplash::GetListaSplashItens,
                                  .classeMenu = "TVornSMenu",
                                  .modulo = "npmVorn"},
                                 argc, argv);
}
