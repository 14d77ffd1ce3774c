#pragma once
// "Duplicar Plano Específico": accounts of one company's chart copied into the charts of other companies
// that keep accounting (inserted where missing, updated where present, as the user chooses), with their
// complete descriptions, other languages and referential links on request. One transaction per target
// company; a cancel takes effect between targets.

#include "framework/db/RowSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn {

struct EmpresaUtilPlano;

class TVornDPDuplicarPlanoEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarPlanoEspec(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    std::unique_ptr<fw::RowSet> CarregarOrigem(const std::string& tabela);
    void GravaRegistros(const EmpresaUtilPlano& destino, int no);

    int CodEmpresaOrigem = 0;
    bool Incluir = false;
    bool Alterar = false;
    std::unique_ptr<fw::RowSet> curContasCTB;
    std::unique_ptr<fw::RowSet> curContasCTBDescr;
    std::unique_ptr<fw::RowSet> curIdiomas;
    std::unique_ptr<fw::RowSet> curContasRefer;
};

} // namespace vorn
