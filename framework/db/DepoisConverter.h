#pragma once
// The hook run after a conversion of the database (the schema brought up to date): the program sets it
// once at start, so that its standard registrations are written into the tables the conversion created.

#include <functional>

namespace fw {

class Conexao;

using EventoDepoisConverter = std::function<void(Conexao& con)>;

// Replaces the hook (an empty one clears it) and answers the previous one.
EventoDepoisConverter SetDepoisConverter(EventoDepoisConverter evento);
// Runs the hook, when there is one, on the converted database; its errors pass to the caller.
void ExecutarDepoisConverter(Conexao& con);

} // namespace fw
