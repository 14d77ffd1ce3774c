#include "result_screens/screens/TelaGradeUnica.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

namespace vorn {

TnTelaGradeUnica::TnTelaGradeUnica(fw::TnDMPowerParam& processo, std::string resultado)
    : TnTelaResultado(processo), resultado_(std::move(resultado)) {}

TnTelaGradeUnica::~TnTelaGradeUnica() = default;

fw::TnClientDataSet& TnTelaGradeUnica::Dados() const {
    return Processo().Resultado(resultado_);
}

fw::TnGerentecxGrid& TnTelaGradeUnica::Gerente() const {
    auto& dados = Dados();
    if (!grade_ || &grade_->DataSet() != &dados)
        grade_ = std::make_unique<fw::TnGerentecxGrid>("cxGrid", dados);
    grade_->ConfigurarGridFields(true, true);
    ConfigurarGerente(*grade_);
    return *grade_;
}

nlohmann::json TnTelaGradeUnica::Declaracao() const {
    nlohmann::json json{{"tipo", "grade"}, {"resultado", resultado_}, {"grade", Gerente().ParaJson()}};
    if (const auto acao = AcaoDuploClique(); !acao.empty()) json["duploClique"] = acao;
    if (auto opcoes = Opcoes(); !opcoes.empty()) json["opcoes"] = std::move(opcoes);
    return json;
}

const fw::TnGerentecxGrid* TnTelaGradeUnica::Grade(std::string_view resultado) const {
    if (!fw::MesmoTexto(resultado, resultado_)) return nullptr;
    return &Gerente();
}

} // namespace vorn
