/*
 * Translates one term by creating the translator process by class name, filling its parameters,
 * running it and reading the result parameter. The process lives only for the call, and a guard
 * destroys it on every way out. Parameters must be set before Executar, and the answer is read
 * while the process still exists.
 */
#include "framework/dm/TradutorTermo.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"

namespace fw {
namespace {

// The engine's code of Portuguese, the language every original term is written in.
constexpr const char* kIdiomaPortugues = "pt";

// Frees the engine also when the exchange fails.
struct LiberarTradutor {
    // Holds a reference, so the guard must be declared after the pointer it frees and go out of
    // scope first.
    PtrDM& dm;
    ~LiberarTradutor() { DestruirDMDefinitivo(dm); }
};

} // namespace

std::optional<std::string> TraduzirTermoOriginal(const std::string& termoOriginal,
                                                 const std::string& idiomaDestino) {
    if (AcharClasse(kClasseTradutor) == nullptr)
        throw ENError("O tradutor de termos não está instalado; a tradução não está disponível.");
    auto dm = CriarDMNovo(kClasseTradutor);
    LiberarTradutor liberar{dm};
    // The registry knows the class only by name, so the cast confirms that it has parameters and
    // can be run.
    auto* tradutor = dynamic_cast<TnDMPowerParam*>(dm.get());
    if (tradutor == nullptr) throw ENError("O tradutor de termos instalado não é um processo.");
    tradutor->Param("pIdiomaOrigem").SetValue(kIdiomaPortugues);
    tradutor->Param("pTermoOriginal").SetValue(termoOriginal);
    // A blank target is not sent, which leaves the parameter at the engine's own default.
    if (!Trim(idiomaDestino).empty()) tradutor->Param("pIdiomaDestino").SetValue(Trim(idiomaDestino));
    tradutor->Executar();
    auto traduzido = Trim(tradutor->Param("pTermoTraduzido").GetAsString());
    if (traduzido.empty()) return std::nullopt;
    return traduzido;
}

} // namespace fw
