#pragma once
// Decimal-exact SQL functions registered on every SQLite connection, and the conversions that store a
// decimal as REAL and read it back exactly.

#include "framework/base/Decimal.h"

struct sqlite3;

namespace fw {

// The double nearest to the decimal (correctly rounded).
double DoubleDeDecimal(const Decimal& d);
// The decimal a double was written from: its shortest round-trip text.
Decimal DecimalDeDouble(double v);

// sum, total and avg summing exactly in decimal; round(x, n) half away from zero in decimal;
// SEMACENTO(x) without accents; the collation PTBR, texts as pt-BR readers order them (OrdemTexto.h).
void RegistrarFuncoesSQLite(sqlite3* db);

} // namespace fw
