#pragma once
// Database kinds, numbered as PegarTipoCon answers them.

namespace fw {

enum class Dialeto { Firebird = 0, Oracle = 1, SQLServer = 2, PostgreSQL = 3, SQLite = 4 };

} // namespace fw
