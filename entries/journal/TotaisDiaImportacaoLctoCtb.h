#pragma once
// The entry modules of a session whose import is not refused for days whose debits and credits differ:
// entries made from statement lines, where a line without a description relation gives, by design, an entry
// with the statement's account alone, whose counterpart the user completes afterwards. Every other rule of
// the import still holds for them.

#include <set>

namespace fw {
class Sessao;
class TnDM;
} // namespace fw

namespace vorn {

class LctosUnilateraisImportacao {
public:
    explicit LctosUnilateraisImportacao(fw::Sessao&) {}
    void Permitir(const fw::TnDM& modulo, bool permitir) {
        if (permitir)
            modulos_.insert(&modulo);
        else
            modulos_.erase(&modulo);
    }
    bool Permitidos(const fw::TnDM& modulo) const { return modulos_.contains(&modulo); }

private:
    std::set<const fw::TnDM*> modulos_;
};

} // namespace vorn
