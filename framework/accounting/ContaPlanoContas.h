#pragma once
// What an account of a standard chart and of a company chart share: the fields after the chart key and
// the reduced code, the statement kinds in the order every rule walks them, and the values a post puts
// into an account (fixed-asset defaults, who changed it and when, the chart's statement plans).

#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/accounting/VornCfgPlanoContasConfiguraFieldsGrupoMascaras_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct DemonstrativoConta {
    int tipo; // TnUtilDemonstContabil's numbering
    const char* nome;
};

// DRE, DRA, DOAR, DVA, DFCD, DFCI, DLPA.
inline constexpr std::array<DemonstrativoConta, 7> kDemonstrativosConta{{{kDemonstDRE, "DRE"},
                                                                         {kDemonstDRA, "DRA"},
                                                                         {kDemonstDOAR, "DOAR"},
                                                                         {kDemonstDVA, "DVA"},
                                                                         {kDemonstDFCD, "DFCD"},
                                                                         {kDemonstDFCI, "DFCI"},
                                                                         {kDemonstDLPA, "DLPA"}}};

inline constexpr int kContaSintetica = 1;
inline constexpr int kContaAnalitica = 2;

// The account fields from TIPOCONTA on, in screen order. The company chart's screen shows fewer hints,
// imports no statement plan and names a few captions its own way.
std::vector<CampoTela> CamposConta(TnTipoPlanoConta tipo);

// Fixed-asset defaults, DATAHORACADAST / CODIGOUSUARIO on a new or changed record, the chart's statement
// plans (a statement the chart does not use is cleared; a line the statement's groups refuse is cleared),
// TIPOCONTACALC of an analytic account and the adjustment rate without adjustment.
void AplicarValoresConta(TnClientDataSet& ds, const TnUtilDemonstContabil& demonstrativos, int tipoGrupo,
                         std::int64_t usuario);

// The first refused statement column: a plan other than the chart's, or a line that is not a normal line of
// its plan. Raises EnField on the line column.
void ValidarDemonstrativosConta(TnClientDataSet& ds, const TnUtilDemonstContabil& demonstrativos,
                                const TnDMSQLDataSet& sql);

// Whether any of the fixed-asset fields changed.
bool ImobilizadoAlterado(const TnClientDataSet& ds);

// The field's value differs from the one it had before the edit.
bool CampoAlterado(const TnField& campo);

// While the row is edited, proposes the account's nickname from its description when the nickname is empty
// or the description changed.
void SugerirApelidoConta(TnClientDataSet& ds);

} // namespace fw
