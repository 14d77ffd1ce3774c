#pragma once
// What follows an import, registered by the units that do it: the post-import step (matching or entries
// made from the lines, as the company's settings say) after each stored file, and the statement conference
// after a single-file import. Until such a unit registers, nothing runs.

#include "framework/base/Data.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

struct ExtratoImportado {
    int empresa = 0;
    int estab = 0;
    std::int64_t contaBancaria = 0;
    fw::Data inicio;
    fw::Data fim;
    std::string arquivo;
    // The run's message tree, whose node of the file (its name without the folder) takes the step's lines;
    // none: the session's.
    fw::TnControleMensagem* mensagens = nullptr;
};

using GanchoImportacaoExtrato = std::function<void(fw::Sessao&, const ExtratoImportado&)>;

// One of each; a later registration replaces the earlier one, which is answered (so a test puts it back).
// Registered at a unit's static start.
GanchoImportacaoExtrato RegistrarPosImportacaoExtrato(GanchoImportacaoExtrato gancho);
GanchoImportacaoExtrato RegistrarAbrirConferenciaExtrato(GanchoImportacaoExtrato gancho);

void ExecutarPosImportacaoExtrato(fw::Sessao& sessao, const ExtratoImportado& extrato);
void AbrirConferenciaExtrato(fw::Sessao& sessao, const ExtratoImportado& extrato);

} // namespace vorn
