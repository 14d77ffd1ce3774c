#include "entries/journal/VornDMLctoCtb_U.h"

namespace vorn {

void TVornDMLctoCtb::ValidarLctoCtb() {
    TnDMClientDataSet::ValidarDado();
}

void TVornDMLctoCtb::ValidarImportacaoLctoCtb() {
    TnDMClientDataSet::ValidarImportacao();
}

} // namespace vorn
