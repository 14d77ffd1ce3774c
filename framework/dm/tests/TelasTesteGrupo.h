#pragma once
// Demonstration screens over two small tables: the groups of a company (a register with its items as detail)
// and the groups' lookup twin.

#include "framework/db/Esquema.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <vector>

namespace fw::teste {

// TESTEGRUPO (CODIGOEMPRESA, CODIGOGRUPO, DESCRICAO, ATIVO) and TESTEITEM (CHAVEITEM from a sequence,
// CODIGOEMPRESA, CODIGOGRUPO referencing the group, DESCRICAO, VALOR).
std::vector<TabelaDef> TabelasTesteGrupo();

class TVornDMTesteGrupo : public TnDMClientDataSet {
public:
    explicit TVornDMTesteGrupo(Sessao& s);
    // What the after-update hooks saw: "C:empresa;grupo" for a written row, "D:empresa;grupo" for a deleted
    // one, with "*" when they ran inside the saving transaction.
    std::vector<std::string> sincronizados;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const Alteracao& alteracao) override;
    void SincroDeletar(const Alteracao& alteracao) override;

private:
    void Sincronizar(char tipo, const Alteracao& alteracao);
    std::string textoPadrao_;
};

class TVornDMTesteItem : public TnDMClientDataSet {
public:
    explicit TVornDMTesteItem(Sessao& s);
};

class TVornDCTesteGrupo : public TnDCClientDataSet {
public:
    explicit TVornDCTesteGrupo(Sessao& s);
};

} // namespace fw::teste
