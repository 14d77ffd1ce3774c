#pragma once
// The program's splash: the title and the suite's other products shown while the program starts.

#include <string>
#include <vector>

namespace vorn {

class TVornSSplash {
public:
    // Nine product names, in the order the splash shows them.
    static std::vector<std::string> GetListaSplashItens();
};

} // namespace vorn
