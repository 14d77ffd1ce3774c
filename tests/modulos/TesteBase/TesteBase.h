#pragma once
// What the test library of this module exports to the one that links it.

// The name of the menu action of TVornDMTesteBiblioteca.
const char* NomeAcaoTesteBiblioteca();

// A static in an inline function, as framework headers have: GCC makes it a unique symbol, which would
// keep the library loaded after it is closed unless the library is built without them.
inline int& AberturasTesteBase() {
    static int aberturas = 0;
    return aberturas;
}
