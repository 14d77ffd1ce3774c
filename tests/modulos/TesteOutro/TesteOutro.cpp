// A class of another module: the loader of this one must not keep it registered.

#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"

namespace {

class TDulmoDMTesteBiblioteca : public fw::TnDM {
public:
    using TnDM::TnDM;
};

const fw::RegistrarClasse<TDulmoDMTesteBiblioteca> reg{"TDulmoDMTesteBiblioteca", "TnDM"};

} // namespace
