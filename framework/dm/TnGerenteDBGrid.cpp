#include "framework/dm/TnGerenteDBGrid.h"

namespace fw {

TnGerenteDBGrid::TnGerenteDBGrid(std::string nome, TnClientDataSet& ds)
    : TnControle("DBGrid", std::move(nome)), colunas_(ds) {}

void TnGerenteDBGrid::CompletarJson(nlohmann::json& json) const {
    json["colunas"] = colunas_.ParaJson();
    if (estilo_) json["estiloPorLinha"] = true;
}

} // namespace fw
