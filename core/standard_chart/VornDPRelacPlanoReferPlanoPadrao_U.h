/*
 * Binds the shared referential grid to standard charts by giving the base class the two tables,
 * the key column and the key value from which it builds its queries.
 */
#pragma once
// The referential links of a whole standard chart (PLANOPADRAOPLANOREFER).

#include "core/standard_chart/VornDPRelacPlanoReferBase_U.h"

namespace vorn {

class TVornDPRelacPlanoReferPlanoPadrao : public TVornDPRelacPlanoReferBase {
public:
    explicit TVornDPRelacPlanoReferPlanoPadrao(fw::Sessao& s);
    int CodigoPlanoPadrao() const { return codigoPlanoPadrao_; }

protected:
    std::string TabelaPlanoContas() const override { return "PLANOPADRAO"; }
    std::string CampoChavePlano() const override { return "CODIGOPADRAO"; }
    int ValorChavePlano() const override { return codigoPlanoPadrao_; }
    std::string TabelaPlanoRefer() const override { return "PLANOPADRAOPLANOREFER"; }
    void ValidarDado() override;

private:
    // 0 until ValidarDado has accepted a code.
    int codigoPlanoPadrao_ = 0;
};

} // namespace vorn
