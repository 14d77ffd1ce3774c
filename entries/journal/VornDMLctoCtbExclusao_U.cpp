#include "entries/journal/VornDMLctoCtb_U.h"

namespace vorn {

void TVornDMLctoCtb::AntesDeExcluirLctoCtb() {}

void TVornDMLctoCtb::DepoisDeExcluirLctoCtb() {}

} // namespace vorn
