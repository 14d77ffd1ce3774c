#pragma once
// Opening one journal entry of the selected company by its key from another screen (a lot's entries, a
// ledger or a consultation row), and typing a new entry based on such a row. The journal-entry module is
// created by the class name PegarNomeClasseLctoCtb answers, under the caller's tag, limited to the
// company and the key ("CODIGOEMPRESA;CHAVELCTOCTB" with the selection parameter CHAVELCTOCTB), and
// opened or refreshed. Afterwards, also after an error, the module is destroyed and the selection
// parameter removed, so the next screen opened on the selection is not narrowed to that entry.

#include "framework/base/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace fw {
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace vorn {

// The module's row when the caller was done with it.
struct TLctoCtbAberto {
    // False when the module's dataset came back empty: the entry was deleted meanwhile.
    bool existe = false;
    // The module's last row, by field name in upper case.
    std::map<std::string, fw::Variant> valores;
    // A client that draws its own screens (the browser) took the entry to open: nothing was shown here
    // and nothing came back.
    bool noCliente = false;
};

// What the caller does with the opened module: by default its form is shown modally, or, while a browser
// calls (fw::PedirAberturaNoCliente), the browser opens the entry on a screen of its own.
using TMostrarLctoCtb = std::function<void(fw::TnDMClientDataSet& lctoCtb)>;

// Opens the entry `chave` of the selected company in the journal-entry module under `tag` ("LoteCtb",
// "Individual") and hands the module to `mostrar`.
TLctoCtbAberto AbrirLctoCtb(fw::Sessao& sessao, std::int64_t chave, std::string_view tag,
                            const TMostrarLctoCtb& mostrar = {});

// The same, with a new record appended before `mostrar`: the module bases it on the opened entry, and here
// it gets no key, transaction or lot of its own yet, the entry origin `origem` ("CB" from the
// consultations), both reconciliation flags "0" and no source key. The result holds the new row as it was
// saved (the last one, when several were), or nothing when none was.
TLctoCtbAberto NovoLctoCtbBaseado(fw::Sessao& sessao, std::int64_t chave, std::string_view tag,
                                  std::string_view origem, const TMostrarLctoCtb& mostrar = {});

} // namespace vorn
