#pragma once
// The journal-entry screen opened on one entry, from any process that lists entries (a reconciliation, a
// conference, a Q100 grid): handed to a client that draws it (the browser), shown modally on the desktop,
// nothing in a run without anyone in front of it.

#include <string>

namespace fw {

// True only when the screen was shown here, modally: the caller may then act on what it changed. A
// non-empty naoEncontrado is raised when the entry is not there any more.
bool AbrirLctoCtbPorChave(long long empresa, long long chave, std::string naoEncontrado = {});

} // namespace fw
