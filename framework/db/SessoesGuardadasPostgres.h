#pragma once
// PostgreSQL sessions kept for reuse within one process. Off unless a process turns it on: the program
// opens and closes a server session per connection. The tests turn it on (tests/support/BancoTeste), where
// a new server process and its cold catalogue cache cost more than most tests.

#include <string>

struct pg_conn;

namespace fw {

// From now on this process keeps a few closed PostgreSQL connections, reset, for the next connection to the
// same address.
void GuardarSessoesPostgres();

// A session this process kept, opened with exactly this address, taken out; nullptr when there is none (a
// forked child never takes its parent's).
pg_conn* TomarSessaoGuardada(const std::string& url);

// Keeps an idle, healthy session once reset to how it opened (`DISCARD ALL`); false when it was not kept
// and the caller must close it.
bool GuardarSessao(const std::string& url, pg_conn* pg);

} // namespace fw
