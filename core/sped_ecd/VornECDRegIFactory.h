#pragma once
// The SPED ECD registers this system reads, as the published layout writes them: each line opens with an
// empty field (INI), then the register code (REG), then its own fields in order. The layouts are a table;
// the maps bind a register's columns by name once, so processors read a line's values as fields.

#include "framework/base/TRecord.h"

namespace vorn::ecd {

class TVornRegIFactory {
public:
    static fw::TRecord& CriarRegistro0000(fw::TRecords& lista);
    static fw::TRecord& CriarRegistro0020(fw::TRecords& lista);
    static fw::TRecord& CriarRegistro0990(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI050(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI051(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI052(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI075(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI100(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI150(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI155(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI200(fw::TRecords& lista);
    static fw::TRecord& CriarRegistroI250(fw::TRecords& lista);
};

// Column references of one register's record, bound by name when the processor declares the layout.
struct TMapRegistroI050 {
    explicit TMapRegistroI050(fw::TRecord& r);
    fw::TColuna &INI, &REG, &DT_ALT, &COD_NAT, &IND_CTA, &NIVEL, &COD_CTA, &COD_CTA_SUP, &CTA;
};

struct TMapRegistroI051 {
    explicit TMapRegistroI051(fw::TRecord& r);
    fw::TColuna &INI, &REG, &COD_ENT_REF, &COD_CCUS, &COD_CTA_REF;
};

struct TMapRegistroI052 {
    explicit TMapRegistroI052(fw::TRecord& r);
    fw::TColuna &INI, &REG, &COD_CCUS, &COD_AGL;
};

struct TMapRegistroI075 {
    explicit TMapRegistroI075(fw::TRecord& r);
    fw::TColuna &INI, &REG, &COD_HIST, &DESCR_HIST;
};

struct TMapRegistroI100 {
    explicit TMapRegistroI100(fw::TRecord& r);
    fw::TColuna &INI, &REG, &DT_ALT, &COD_CCUS, &CCUS;
};

struct TMapRegistroI150 {
    explicit TMapRegistroI150(fw::TRecord& r);
    fw::TColuna &INI, &REG, &DT_INI, &DT_FIN;
};

struct TMapRegistroI155 {
    explicit TMapRegistroI155(fw::TRecord& r);
    fw::TColuna &INI, &REG, &COD_CTA, &COD_CCUS, &VL_SLD_INI, &IND_DC_INI, &VL_DEB, &VL_CRED, &VL_SLD_FIN,
        &IND_DC_FIN;
};

struct TMapRegistroI200 {
    explicit TMapRegistroI200(fw::TRecord& r);
    fw::TColuna &INI, &REG, &NUM_LCTO, &DT_LCTO, &VL_LCTO, &IND_LCTO;
};

struct TMapRegistroI250 {
    explicit TMapRegistroI250(fw::TRecord& r);
    fw::TColuna &INI, &REG, &COD_CTA, &COD_CCUS, &VL_DC, &IND_DC, &NUM_ARQ, &COD_HIST_PAD, &HIST, &COD_PART;
};

} // namespace vorn::ecd
