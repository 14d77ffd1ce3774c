#include "framework/dm/TelasResultado.h"

#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace fw {
namespace {

constexpr const char* kObjetoTelaResultado = "TelaResultado";

struct FabricaTelaRegistrada {
    std::string classe;
    FabricaTelaResultado fabrica;
};

struct RegistroTelasResultado {
    std::mutex mutex;
    std::vector<FabricaTelaRegistrada> fabricas;
};

RegistroTelasResultado& TelasRegistradas() {
    static RegistroTelasResultado registro;
    return registro;
}

FabricaTelaResultado AcharFabricaTela(std::string_view classe) {
    auto& registro = TelasRegistradas();
    std::lock_guard trava(registro.mutex);
    const auto it = std::find_if(registro.fabricas.begin(), registro.fabricas.end(),
                                 [&](const auto& f) { return MesmoNomeClasse(f.classe, classe); });
    return it == registro.fabricas.end() ? FabricaTelaResultado{} : it->fabrica;
}

} // namespace

const TnGerentecxGrid* TnTelaResultado::Grade(std::string_view) const {
    return nullptr;
}

RegistrarTelaResultado::RegistrarTelaResultado(std::string classe, FabricaTelaResultado fabrica)
    : classe_(classe) {
    auto& registro = TelasRegistradas();
    std::lock_guard trava(registro.mutex);
    std::erase_if(registro.fabricas, [&](const auto& f) { return MesmoNomeClasse(f.classe, classe); });
    registro.fabricas.push_back({std::move(classe), std::move(fabrica)});
}

RegistrarTelaResultado::~RegistrarTelaResultado() {
    auto& registro = TelasRegistradas();
    std::lock_guard trava(registro.mutex);
    std::erase_if(registro.fabricas, [&](const auto& f) { return MesmoNomeClasse(f.classe, classe_); });
}

std::unique_ptr<TnTelaResultado> CriarTelaResultado(std::string_view classe, TnDMPowerParam& processo) {
    const auto fabrica = AcharFabricaTela(classe);
    return fabrica ? fabrica(processo) : nullptr;
}

TnTelaResultado* PrepararTelaResultado(TnDMPowerParam& processo) {
    if (auto* tela = TelaResultadoDo(processo)) return tela;
    const auto classe = processo.GetFormClass();
    if (classe.empty()) return nullptr;
    std::shared_ptr<TnTelaResultado> tela = CriarTelaResultado(classe, processo);
    if (!tela) return nullptr;
    processo.SetObjeto(kObjetoTelaResultado, tela);
    tela->Configurar();
    return tela.get();
}

TnTelaResultado* TelaResultadoDo(const TnDMPowerParam& processo) {
    if (!processo.TemObjeto(kObjetoTelaResultado)) return nullptr;
    return &processo.GetObjeto<TnTelaResultado>(kObjetoTelaResultado);
}

} // namespace fw
