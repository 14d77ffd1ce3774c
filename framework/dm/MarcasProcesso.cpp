/*
 * Keeps small marks on a TnDMPowerParam as shared_ptr values under string keys, so a setter and
 * its reader meet only through the key. Readers test TemObjeto before GetObjeto and fall back to
 * an empty string or false, so a mark that was not set needs no initial value.
 */
#include "framework/dm/MarcasProcesso.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <memory>

namespace fw {
namespace {

constexpr const char* kDevolveSessaoMarcasProcesso = "MarcaDevolveSessao";
constexpr const char* kResultadoSelecionadoMarcasProcesso = "MarcaResultadoSelecionado";

// Folds the action name to ASCII upper case, so "actX" and "ACTX" reach one key. Publisher and
// reader must both build the key here.
std::string ChaveAcaoMarcasProcesso(std::string_view acao) {
    return "MarcaResultadoDaAcao." + MaiusculaASCII(acao);
}

} // namespace

void PublicarAcaoDoResultado(TnDMPowerParam& processo, std::string_view acao, std::string_view resultado) {
    processo.PublicarAcaoResultado(acao);
    // Stores the name given by the result that was found, not the caller's spelling of it.
    processo.SetObjeto(ChaveAcaoMarcasProcesso(acao),
                       std::make_shared<std::string>(processo.Resultado(resultado).Nome()));
}

std::string ResultadoDaAcao(const TnDMPowerParam& processo, std::string_view acao) {
    const auto chave = ChaveAcaoMarcasProcesso(acao);
    return processo.TemObjeto(chave) ? processo.GetObjeto<std::string>(chave) : std::string();
}

void SetResultadoSelecionado(TnDMPowerParam& processo, std::string_view resultado) {
    processo.SetObjeto(kResultadoSelecionadoMarcasProcesso, std::make_shared<std::string>(resultado));
}

std::string ResultadoSelecionado(const TnDMPowerParam& processo) {
    return processo.TemObjeto(kResultadoSelecionadoMarcasProcesso)
               ? processo.GetObjeto<std::string>(kResultadoSelecionadoMarcasProcesso)
               : std::string();
}

void SetDevolveSessao(TnDMPowerParam& processo, bool valor) {
    // False is kept as the absence of the entry, so clearing a mark that is not there does
    // nothing.
    if (valor)
        processo.SetObjeto(kDevolveSessaoMarcasProcesso, std::make_shared<bool>(true));
    else if (processo.TemObjeto(kDevolveSessaoMarcasProcesso))
        processo.RemoverObjeto(kDevolveSessaoMarcasProcesso);
}

bool DevolveSessao(const TnDMPowerParam& processo) {
    return processo.TemObjeto(kDevolveSessaoMarcasProcesso) &&
           processo.GetObjeto<bool>(kDevolveSessaoMarcasProcesso);
}

} // namespace fw
