#pragma once
// Copies the current row into a new row of the same dataset or of a target one, leaving that row being
// inserted for the caller to complete and post. Key fields are not copied; neither are calculated fields
// of the source, fields the target lacks, and read-only fields of the target.

#include "framework/dm/TnActOperacaoDataset.h"

#include <string>
#include <vector>

namespace fw {

class TnActDatasetReplicar : public TnActOperacaoDataset {
public:
    // camposChave: "A;B". destino: nullptr for the source itself; both must outlive the action.
    TnActDatasetReplicar(std::string nome, std::string caption, TnClientDataSet& origem,
                         std::string camposChave, TnClientDataSet* destino = nullptr,
                         std::string pergunta = {});

    TnClientDataSet& Destino() const { return destino_ ? *destino_ : DataSet(); }

protected:
    void Executar() override;

private:
    std::vector<std::string> camposChave_;
    TnClientDataSet* destino_;
};

} // namespace fw
