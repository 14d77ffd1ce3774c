#pragma once
// How a query is opened when the caller knows the kind of read: drivers that can take rows otherwise than
// one at a time do so; the others open it as Comando::Abrir does.

#include "framework/db/Comando.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fw {

// A read whose rows the caller keeps all anyway (a bounded read): on PostgreSQL the whole result comes in one
// piece instead of one result per row.
void AbrirLeituraInteira(Comando& cmd);
// A long forward read, streamed with one row held at a time. On PostgreSQL it is the plain query, not a
// cursor: the server never plans a cursor in parallel, and keeps sending rows while the caller works on the
// ones it has. Another statement on the connection first takes the rest into memory, in blocks.
void AbrirLeituraLonga(Comando& cmd);

// Rows after the current one that the driver already holds (0 when it does not know of any).
std::size_t LinhasRecebidas(const Comando& cmd);

// Before a row of `cmd` is added to `linhas`: when the list is full, room for the rows the driver already
// holds as well, so that a read held whole (or the rest of a stream taken in) grows its list once instead of
// doubling from one row.
template <class T> void ReservarLinhas(std::vector<T>& linhas, const Comando& cmd) {
    if (linhas.size() < linhas.capacity()) return;
    linhas.reserve(std::max(2 * linhas.capacity(), linhas.size() + 1 + LinhasRecebidas(cmd)));
}

} // namespace fw
