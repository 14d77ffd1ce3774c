#pragma once
// How a query is opened when the caller knows the kind of read: drivers that can take rows otherwise than
// one at a time do so; the others open it as Comando::Abrir does.

#include "framework/db/Comando.h"

namespace fw {

// A read whose rows the caller keeps all anyway (a bounded read): on PostgreSQL the whole result comes in one
// piece instead of one result per row.
void AbrirLeituraInteira(Comando& cmd);
// A long forward read, streamed with one row held at a time. On PostgreSQL it is the plain query, not a
// cursor: the server never plans a cursor in parallel, and keeps sending rows while the caller works on the
// ones it has. Another statement on the connection first takes the rest into memory, in blocks.
void AbrirLeituraLonga(Comando& cmd);

} // namespace fw
