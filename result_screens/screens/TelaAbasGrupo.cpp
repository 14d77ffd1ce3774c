#include "result_screens/screens/TelaAbasGrupo.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kAcaoConfigurarAbasGrupo = "actConfigurarCxGrid";

} // namespace

TnTelaAbasGrupo::TnTelaAbasGrupo(fw::TnDMPowerParam& processo) : TnTelaResultado(processo) {}

TnTelaAbasGrupo::~TnTelaAbasGrupo() = default;

void TnTelaAbasGrupo::Configurar() {
    auto& processo = Processo();
    if (processo.FindAction(kAcaoConfigurarAbasGrupo) != nullptr) return;
    processo.AddAction(kAcaoConfigurarAbasGrupo, "Configurar Grade",
                       [this](fw::TnAction&) { ConfigurarAbas(); });
}

void TnTelaAbasGrupo::ConfigurarAbas() {
    for (auto& [empresa, aba] : FAbas)
        aba.visivel = false;
    const auto chave = std::string(ChaveLista());
    if (!Processo().TemObjeto(chave)) return;
    AntesDasAbas();
    for (const auto& [empresa, dados] : Processo().GetObjeto<TnDataSetsGrupo>(chave)) {
        if (!dados || !dados->Active()) continue;
        auto [it, nova] = FAbas.try_emplace(empresa);
        auto& aba = it->second;
        if (nova) {
            aba.empresa = empresa;
            aba.caption = CaptionAba(empresa);
            aba.resultado = fmt::format("Cds{}", empresa);
        }
        // A new run publishes new datasets: the tab stays, its grid is made again over the new one.
        const bool novaGrade = !aba.grade || aba.dados != dados.get();
        aba.dados = dados.get();
        if (novaGrade) {
            aba.grade = std::make_unique<fw::TnGerentecxGrid>(fmt::format("Grid{}", empresa), *dados);
            aba.grade->SetCaption(aba.caption);
        }
        PrepararAba(aba, nova);
        aba.visivel = true;
    }
}

std::vector<const TnTelaAbasGrupo::Aba*> TnTelaAbasGrupo::AbasVisiveis() const {
    std::vector<const Aba*> abas;
    for (const auto& [empresa, aba] : FAbas)
        if (aba.visivel) abas.push_back(&aba);
    return abas;
}

const TnTelaAbasGrupo::Aba* TnTelaAbasGrupo::AbaDaEmpresa(int empresa) const {
    const auto it = FAbas.find(empresa);
    return it == FAbas.end() ? nullptr : &it->second;
}

std::string TnTelaAbasGrupo::CaptionAba(int empresa) const {
    constexpr const char* kFimCaptionGrupo = "     ";
    if (empresa == 0) return fmt::format("Saldo Consolidado{}", kFimCaptionGrupo);
    const auto nome = Processo().GetSessao().SQL().PegarValorCampo(
        "EMPRESA E join ESTAB F on F.CODIGOEMPRESA = E.CODIGOEMPRESA and F.CODIGOESTAB = 1", "F.NOMEESTAB",
        "E.CODIGOEMPRESA = :pEmpresa", {empresa});
    const auto texto = nome.IsNull() ? std::string() : fw::Trim(nome.AsString());
    return fmt::format("Empresa {}{}{}", empresa, texto.empty() ? std::string() : " - " + texto,
                       kFimCaptionGrupo);
}

nlohmann::json TnTelaAbasGrupo::Declaracao() const {
    auto abas = nlohmann::json::array();
    for (const auto* aba : AbasVisiveis())
        abas.push_back({{"empresa", aba->empresa},
                        {"caption", aba->caption},
                        {"resultado", aba->resultado},
                        {"banded", Banded()},
                        {"grade", aba->grade->ParaJson()},
                        {"naoCustomizaveis", nlohmann::json::array()}});
    return {{"tipo", "abasEmpresa"}, {"abas", std::move(abas)}};
}

const fw::TnGerentecxGrid* TnTelaAbasGrupo::Grade(std::string_view resultado) const {
    for (const auto& [empresa, aba] : FAbas)
        if (aba.visivel && fw::MesmoTexto(aba.resultado, resultado)) return aba.grade.get();
    return nullptr;
}

} // namespace vorn
