#pragma once
// The movement trial balance's result screen (registered by its unit); what its column rule reads.

#include "framework/base/Data.h"

#include <string>
#include <vector>

namespace vorn {

// The months of a trial balance broken by period, as their field suffix "mmyyyy": from the month of
// `inicio` while the month's first day is not after `fim`.
std::vector<std::string> MesesBalanceteMovimento(fw::Data inicio, fw::Data fim);

} // namespace vorn
