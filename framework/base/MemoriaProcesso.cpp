#include "framework/base/MemoriaProcesso.h"

#include <malloc.h>

namespace fw {

void ConfigurarMemoriaDoProcesso() {
    // Large blocks (a chunk's columns, a report's rows) too: below 1 GiB none is mapped apart.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, -1);
}

} // namespace fw
