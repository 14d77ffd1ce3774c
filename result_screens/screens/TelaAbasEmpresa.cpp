#include "result_screens/screens/TelaAbasEmpresa.h"

#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kAcaoConfigurarAbasEmpresa = "actConfigurarCxGrid";
constexpr const char* kRazaoAbasEmpresa = "TVornDPConsultaContaCtb";

void AbrirRazaoAbasEmpresa(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso& pares) {
    auto* razao = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (razao == nullptr) return;
    razao->AplicarTextos(pares);
    razao->Executar();
}

} // namespace

std::vector<std::pair<std::string, std::string>> TnRegistroRazaoAba::Pares() const {
    std::vector<std::pair<std::string, std::string>> pares{{"pCodigoEmpresa", empresa},
                                                           {"pCodigoEstab", estab},
                                                           {"pContaCtb", conta},
                                                           {"pDataInicial", dataInicial},
                                                           {"pDataFinal", dataFinal}};
    if (!tipoSaldo.empty()) pares.emplace_back("pTipoSaldoCtb", tipoSaldo);
    return pares;
}

void TnTelaAbasEmpresa::VisivelColunas(Aba& aba, std::initializer_list<std::string_view> campos, bool visivel,
                                       bool customizavel) {
    for (const auto campo : campos)
        if (auto* coluna = aba.grade->Colunas().Achar(campo)) {
            coluna->visivel = visivel;
            if (customizavel)
                aba.naoCustomizaveis.erase(coluna->campo);
            else
                aba.naoCustomizaveis.insert(coluna->campo);
        }
}

TnTelaAbasEmpresa::TnTelaAbasEmpresa(fw::TnDMPowerParam& processo) : TnTelaResultado(processo) {}

TnTelaAbasEmpresa::~TnTelaAbasEmpresa() = default;

void TnTelaAbasEmpresa::Configurar() {
    auto& processo = Processo();
    if (processo.FindAction(kAcaoConfigurarAbasEmpresa) != nullptr) return;
    processo.AddAction(kAcaoConfigurarAbasEmpresa, "Configurar Grade",
                       [this](fw::TnAction&) { ConfigurarAbas(); });
}

void TnTelaAbasEmpresa::ConfigurarAbas() {
    for (auto& [empresa, aba] : FAbas)
        aba.visivel = false;
    const auto& lista = Processo().GetObjeto<TnListaCdsEmpresas>(kObjLstCds);
    // The tabs are kept by company code, so the order and the lookup never depend on the list's positions.
    std::map<int, fw::TnClientDataSet*> porEmpresa;
    for (const auto& [empresa, dados] : lista)
        if (dados != nullptr && dados->Active()) porEmpresa[empresa] = dados;
    for (const auto& [empresa, dados] : porEmpresa) {
        auto [it, nova] = FAbas.try_emplace(empresa);
        auto& aba = it->second;
        if (nova) {
            aba.empresa = empresa;
            aba.caption = CaptionAba(empresa);
        }
        PrepararAba(aba, *dados);
    }
}

void TnTelaAbasEmpresa::PrepararAba(Aba& aba, fw::TnClientDataSet& dados) {
    aba.dados = &dados;
    aba.resultado = fmt::format("Cds{}", aba.empresa);
    const auto chaveGrid = fmt::format("Grid{}", aba.empresa);
    // The process's own grid keeps its bands; a process that made none gets one of the screen.
    if (Processo().TemObjeto(chaveGrid))
        aba.grade = std::shared_ptr<fw::TnGerentecxGrid>(
            std::shared_ptr<void>(), &Processo().GetObjeto<fw::TnGerentecxGrid>(chaveGrid));
    else if (!aba.grade || &aba.grade->DataSet() != &dados)
        aba.grade = std::make_shared<fw::TnGerentecxGrid>(chaveGrid, dados);
    auto& grade = *aba.grade;
    grade.SetCaption(aba.caption);
    grade.ColumnAutoWidth(AutoLargura());
    grade.ConfigurarGridFields(true, true);
    grade.SetDoubleClickCelulaGrid(
        [this, empresa = aba.empresa](fw::TnClientDataSet& ds, const std::string& campo) {
            AbrirRazao(empresa, ds, campo);
        });
    AplicarRegraColunas(aba);
    aba.visivel = true;
}

std::vector<const TnTelaAbasEmpresa::Aba*> TnTelaAbasEmpresa::AbasVisiveis() const {
    std::vector<const Aba*> abas;
    for (const auto& [empresa, aba] : FAbas)
        if (aba.visivel) abas.push_back(&aba);
    return abas;
}

const TnTelaAbasEmpresa::Aba* TnTelaAbasEmpresa::AbaDaEmpresa(int empresa) const {
    const auto it = FAbas.find(empresa);
    return it == FAbas.end() ? nullptr : &it->second;
}

std::string TnTelaAbasEmpresa::CaptionAba(int empresa) const {
    const auto nome = Processo().GetSessao().SQL().PegarValorCampo(
        "EMPRESA E join ESTAB F on F.CODIGOEMPRESA = E.CODIGOEMPRESA and F.CODIGOESTAB = 1", "F.NOMEFANTASIA",
        "E.CODIGOEMPRESA = :pEmpresa", {empresa});
    const auto texto = nome.IsNull() ? std::string() : fw::Trim(nome.AsString());
    return fmt::format("Empresa {}{}{}", empresa, texto.empty() ? std::string() : " - " + texto,
                       FimCaption());
}

bool TnTelaAbasEmpresa::DuploClique(int empresa, int recNo, std::string_view campo) {
    const auto it = FAbas.find(empresa);
    if (it == FAbas.end() || !it->second.visivel) return false;
    abriu_ = false;
    it->second.grade->DuploCliqueCelula(recNo, campo);
    return abriu_;
}

void TnTelaAbasEmpresa::AbrirRazao(int empresa, fw::TnClientDataSet& ds, std::string_view campo) {
    auto& aba = FAbas.at(empresa);
    // The tab takes no second click while its ledger opens, and is given back whatever happens.
    aba.grade->SetEnabled(false);
    const std::shared_ptr<void> reabilitar(nullptr, [&aba](void*) { aba.grade->SetEnabled(true); });
    const auto registro = RegistroRazao(aba, ds, campo);
    if (!registro) return;
    if (!FAcaoRazao)
        FAcaoRazao = std::make_unique<fw::TnActAbrirProcesso>("nActConsultarRazao", "Consultar Razão",
                                                              kRazaoAbasEmpresa, &AbrirRazaoAbasEmpresa);
    for (auto& [alias, texto] : registro->Pares())
        FAcaoRazao->SetParametro(alias, texto);
    abriu_ = true;
    FAcaoRazao->Execute();
}

std::string TnTelaAbasEmpresa::TextoItem(std::string_view alias) const {
    auto& processo = Processo();
    return processo.TemParam(alias) ? processo.Param(alias).GetAsString() : std::string();
}

nlohmann::json TnTelaAbasEmpresa::Declaracao() const {
    auto abas = nlohmann::json::array();
    for (const auto* aba : AbasVisiveis()) {
        nlohmann::json json{{"empresa", aba->empresa},
                            {"caption", aba->caption},
                            {"resultado", aba->resultado},
                            {"grade", aba->grade->ParaJson()},
                            {"naoCustomizaveis", aba->naoCustomizaveis}};
        if (const auto acao = AcaoDuploClique(); !acao.empty()) json["duploClique"] = acao;
        abas.push_back(std::move(json));
    }
    return {{"tipo", "abasEmpresa"}, {"abas", std::move(abas)}};
}

const fw::TnGerentecxGrid* TnTelaAbasEmpresa::Grade(std::string_view resultado) const {
    for (const auto& [empresa, aba] : FAbas)
        if (aba.visivel && fw::MesmoTexto(aba.resultado, resultado)) return aba.grade.get();
    return nullptr;
}

} // namespace vorn
