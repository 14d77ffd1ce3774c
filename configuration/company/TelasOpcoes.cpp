/*
 * Builds date field definitions and announces changed companies twice, at the write and again
 * after the commit.
 */
#include "configuration/company/TelasOpcoes.h"

#include "framework/data/Dicionario.h"

namespace vorn {

fw::TnFieldDefinicao CampoData(std::string caption, std::string hint) {
    return {.caption = std::move(caption), .hint = std::move(hint), .tipo = fw::TipoCampo::Date};
}

void EmpresasAlteradas::Alterada(int empresa) {
    empresas_.insert(empresa);
    avisar_(empresa);
}

bool EmpresasAlteradas::AvisarDepoisDoCommit() {
    if (empresas_.empty()) return false;
    for (const int empresa : empresas_)
        avisar_(empresa);
    // Cleared only after the loop, so an exception from avisar_ keeps the companies.
    empresas_.clear();
    return true;
}

} // namespace vorn
