#include "shell/VornSSplash_U.h"

#include "framework/base/Texto.h"

namespace vorn {

std::vector<std::string> TVornSSplash::GetListaSplashItens() {
    return fw::StrToStrArray("Nurex;Tirun;Dulmo;Prael;Veska;Drub;Mesto;Ispor;Fendo", ";");
}

} // namespace vorn
