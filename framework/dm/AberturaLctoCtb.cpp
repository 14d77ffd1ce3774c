/*
 * Builds one setup function for the entry's screen and uses it on one of two paths: stored in a
 * request for the client's collector, or run at once on a new module that is then shown modally.
 */
#include "framework/dm/AberturaLctoCtb.h"

#include "framework/base/Erros.h"
#include "framework/base/Variant.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Modos.h"

#include <fmt/format.h>

namespace fw {

bool AbrirLctoCtbPorChave(long long empresa, long long chave, std::string naoEncontrado) {
    // Captures copies, because a collected request runs this after the function has returned.
    const auto preparar = [empresa, chave, naoEncontrado](TnDM& dm) {
        auto& tela = dynamic_cast<TnDMClientDataSet&>(dm);
        tela.SetVerificaSelecaoManual("");
        tela.SetRegistroFixo(
            {{"CODIGOEMPRESA", Variant(static_cast<int>(empresa))}, {"CHAVELCTOCTB", Variant(chave)}});
        tela.FetchRegistros();
        // With an empty message a missing entry opens an empty screen instead of raising.
        if (!naoEncontrado.empty() && tela.CDS().IsEmpty()) throw ENError(naoEncontrado);
    };
    const auto classe = PegarNomeClasseLctoCtb(true);
    if (PedirAberturaNoCliente({.tipo = PedidoAbertura::Tipo::Tela,
                                .classe = classe,
                                .caption = fmt::format("Lançamento {}", chave),
                                .preparar = preparar}))
        return false;
    // Tested after the request, so an HTTP run with a collector still hands the screen over.
    if (EhHttpExe()) return false;
    auto modulo = CriarDMNovo(classe);
    preparar(*modulo);
    ShowFormModal(*modulo);
    return true;
}

} // namespace fw
