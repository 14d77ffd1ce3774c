#pragma once
// The work area "Produtor Rural": the LCDPR registers, audit, entries, cash book and yearly result.

#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

namespace vorn {

class TVornDPAreaTrabalhoProdutorRural : public TVornDPAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoProdutorRural(fw::Sessao& s);
};

} // namespace vorn
