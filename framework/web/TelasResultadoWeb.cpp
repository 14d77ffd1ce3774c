#include "framework/web/TelasResultadoWeb.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

namespace fw::web {

void AcrescentarDeclaracaoTela(const TnDMPowerParam& processo, nlohmann::json& json) {
    if (const auto* tela = TelaResultadoDo(processo)) json["tela"] = tela->Declaracao();
}

void AcrescentarEstilosTela(const TnDMPowerParam& processo, std::string_view resultado, std::size_t offset,
                            nlohmann::json& pagina) {
    const auto* tela = TelaResultadoDo(processo);
    const auto* grade = tela ? tela->Grade(resultado) : nullptr;
    if (grade == nullptr) return;
    // A grid that styles and refuses nothing costs the page nothing; a row still being typed (a save's
    // action left it so) is not walked: the marks come with the next page.
    if (!grade->EstilizaLinhas() && !grade->TemRegrasLinha()) return;
    if (grade->DataSet().EmEdicao()) return;
    const auto linhas = pagina.contains("linhas") ? pagina["linhas"].size() : std::size_t{0};
    const auto declaradas = grade->LinhasJson(offset, linhas);
    auto estilos = nlohmann::json::array();
    auto celulas = nlohmann::json::array();
    auto regras = nlohmann::json::array();
    bool algum = false;
    bool recusada = false;
    for (const auto& linha : declaradas["linhas"]) {
        estilos.push_back(linha.value("estilo", nlohmann::json()));
        celulas.push_back(linha.value("estilosCelula", nlohmann::json()));
        algum = algum || linha.contains("estilo") || linha.contains("estilosCelula");
        auto regra = nlohmann::json::object();
        for (const char* marca : {"editavel", "focavel", "expandivel"})
            if (linha.contains(marca)) regra[marca] = linha[marca];
        recusada = recusada || !regra.empty();
        regras.push_back(regra.empty() ? nlohmann::json() : std::move(regra));
    }
    if (algum) {
        pagina["estilos"] = std::move(estilos);
        pagina["estilosCelula"] = std::move(celulas);
    }
    if (recusada) pagina["regrasLinha"] = std::move(regras);
}

void AcrescentarCabecalhoTela(const TnDMPowerParam& processo, std::string_view resultado,
                              nlohmann::json& pagina) {
    if (pagina.contains("documento") || pagina.contains("bandas")) return;
    const auto* tela = TelaResultadoDo(processo);
    if (tela == nullptr) return;
    auto textos = tela->Cabecalho(resultado);
    if (!textos.empty()) pagina["bandas"] = std::move(textos);
}

} // namespace fw::web
