#pragma once
// The per-company result lists ("LstCds", "Grid" + code) moved beside the run over the companies; this
// header stays for the statement units that include it.

#include "entries/managerial_balances/ConsultaPorEmpresa.h"
