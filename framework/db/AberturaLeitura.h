#pragma once
// How a query is opened when the caller knows the kind of read: drivers that can take rows otherwise than
// one at a time do so; the others open it as Comando::Abrir does.

#include "framework/db/Comando.h"

namespace fw {

// A read whose rows the caller keeps all anyway (a bounded read): on PostgreSQL the whole result comes in one
// piece instead of one result per row.
void AbrirLeituraInteira(Comando& cmd);
// A long forward read: on PostgreSQL a SELECT runs as a cursor of the transaction (of one of its own outside
// a transaction) fetched a few thousand rows at a time, so that one block is held at a time; another
// statement on the connection first takes the rest into memory, as for any streamed query.
void AbrirLeituraLonga(Comando& cmd);

} // namespace fw
