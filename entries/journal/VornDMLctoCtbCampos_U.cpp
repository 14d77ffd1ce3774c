#include "entries/journal/VornDMLctoCtb_U.h"

namespace vorn {

void TVornDMLctoCtb::LigarEventosCamposLctoCtb() {}

} // namespace vorn
