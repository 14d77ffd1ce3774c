#pragma once
// What the company option screens share: the date fields they declare, and telling the caches
// about the companies a save changed.

#include "framework/data/TnFieldDefinicao.h"

#include <functional>
#include <set>
#include <string>

namespace vorn {

// A date field.
fw::TnFieldDefinicao CampoData(std::string caption, std::string hint = {});

// The companies whose rows an option screen wrote: each is announced in the saving transaction, and all of
// them once more after the commit, so that no session keeps what it read in between.
class EmpresasAlteradas {
public:
    explicit EmpresasAlteradas(std::function<void(int empresa)> avisar) : avisar_(std::move(avisar)) {}

    void Alterada(int empresa);
    // After the commit: announces them again and forgets them; false when there were none.
    bool AvisarDepoisDoCommit();

private:
    std::function<void(int)> avisar_;
    std::set<int> empresas_;
};

} // namespace vorn
