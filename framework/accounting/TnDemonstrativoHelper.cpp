/*
 * Resolves a statement name to its number by trying each number from 1 to DemonstCount(); the
 * first match wins.
 */
#include "framework/accounting/TnDemonstrativoHelper.h"

#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Texto.h"

namespace fw {

int TnDemonstrativoHelper::getByName(std::string_view nome) {
    for (int tipo = 1; tipo <= TnUtilDemonstContabil::DemonstCount(); ++tipo)
        if (MesmoTexto(TnUtilDemonstContabil::Demonstrativo(tipo), nome)) return tipo;
    return 0;
}

} // namespace fw
