#pragma once
// What the company option screens share: their menu actions declared per suite module, chaining a handler
// after the one a dataset already has, and the yes/no and date fields they declare.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnFieldDefinicao.h"
#include "framework/dm/Registro.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// One menu action of a class, added when the installation runs one of `modulos` (ModuloSistema ordinals).
struct ItemMenuOpcao {
    std::set<int> modulos;
    std::string categoria;
    std::string caption;
    int ordem = 0;
    bool controlaDireito = true;
    // The parent action's name, for an action hung under another one.
    std::string acaoPai;
};

// The actions, named "act" + classe, selecting `verificaSelecao`, one per item whose modules the
// installation runs.
fw::GeradorAcoes AcoesOpcao(std::string classe, std::string verificaSelecao,
                            std::vector<ItemMenuOpcao> itens);

// A yes/no field stored as "1" / "0".
fw::TnFieldDefinicao CampoSimNao(std::string caption, std::string hint = {});
fw::TnFieldDefinicao CampoData(std::string caption, std::string hint = {});

} // namespace vorn

namespace vorn {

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
