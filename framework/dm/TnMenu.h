#pragma once
// The menu tree of a work area: groups, and items that open a registered class (or a report) by name.
//
// Each call returns the node it made, and units chain on it: Add makes a group at the top of the tree, from
// whatever node it is called on; AddItem called on the root or on a group adds an item to it, called on an
// item adds the item after it, to the same group.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fw {

class TnMenu {
public:
    // The root.
    TnMenu();
    TnMenu(const TnMenu&) = delete;
    TnMenu& operator=(const TnMenu&) = delete;

    TnMenu& Add(std::string caption, std::string classe = {}, std::string imagem = {}, int indice = 0);
    TnMenu& AddItem(std::string caption, std::string classe = {}, std::string imagem = {});

    const std::string& Caption() const { return caption_; }
    // The registered class (or report) the node opens; a group may open one too.
    const std::string& Classe() const { return classe_; }
    const std::string& Imagem() const { return imagem_; }
    int Indice() const { return indice_; }
    bool EhRaiz() const { return pai_ == nullptr; }
    bool EhGrupo() const { return grupo_; }
    TnMenu* Pai() const { return pai_; }
    const std::vector<std::unique_ptr<TnMenu>>& Itens() const { return itens_; }
    // Orders this node's own items by caption (Portuguese order, case and accents ignored).
    void OrdenarItens();
    // Drops, at every level, the items `retirar` picks, then the groups left without items that open no
    // class themselves.
    void RetirarItens(const std::function<bool(const TnMenu&)>& retirar);
    // Items that open a class, at every level.
    std::size_t ContarItensComClasse() const;

    // {"caption", "classe", "imagem", "indice", "grupo", "itens": [...]}
    nlohmann::json ParaJson() const;

private:
    TnMenu(TnMenu* pai, bool grupo, std::string caption, std::string classe, std::string imagem, int indice);
    TnMenu& Raiz();
    TnMenu& Anexar(bool grupo, std::string caption, std::string classe, std::string imagem, int indice);

    TnMenu* pai_ = nullptr;
    bool grupo_ = false;
    std::string caption_;
    std::string classe_;
    std::string imagem_;
    int indice_ = 0;
    std::vector<std::unique_ptr<TnMenu>> itens_;
};

} // namespace fw
