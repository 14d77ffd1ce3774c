#include "framework/accounting/ProcessoImportExtrato.h"

namespace fw {

// Defined here so that the interfaces' type information lives once, in the framework, for the dynamic_cast
// of one module library to match the processes of another.
ProcessoImportExtrato::~ProcessoImportExtrato() = default;
GeracaoLctoImportExtrato::~GeracaoLctoImportExtrato() = default;

} // namespace fw
