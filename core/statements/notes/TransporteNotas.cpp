/*
 * Writes a batch of note copies through a caller's callback, leaving out the rows the database
 * refuses, and words the closing messages from the total and the refused count that
 * GravarCopiasNotas returns.
 */
#include "core/statements/notes/TransporteNotas.h"

#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

namespace vorn {

std::size_t GravarCopiasNotas(fw::Conexao& con, std::size_t quantidade,
                              const std::function<void(std::size_t)>& gravar) {
    std::size_t falhas = 0;
    fw::Transacao transacao(con);
    for (std::size_t i = 0; i < quantidade; ++i) {
        try {
            // Leaving the block without Confirmar undoes this row alone, so the outer transaction
            // can go on to the next.
            fw::Transacao linha(con);
            gravar(i);
            linha.Confirmar();
        } catch (const fw::EBancoDados& e) {
            const auto tipo = e.Tipo();
            if (tipo != fw::TipoErroBanco::ChaveDuplicada && tipo != fw::TipoErroBanco::NaoNuloOuCheck &&
                tipo != fw::TipoErroBanco::ChaveEstrangeira && tipo != fw::TipoErroBanco::IndiceUnico)
                throw;
            ++falhas;
        }
    }
    transacao.Confirmar();
    return falhas;
}

void MensagensTransporteNotas(fw::TnDMPowerParam& processo, std::size_t total, std::size_t falhas) {
    // Refusals are part of the total: 10 copies with 3 refused report 7 altered and 3 errors.
    processo.Msg(fw::TipoMensagem::Sucesso,
                 fmt::format("Foram alteradas {} Notas Explicativas", total - falhas));
    if (falhas > 0)
        processo.Msg(fw::TipoMensagem::Erro, fmt::format("Ocorreram erros em {} Notas Explicativas", falhas));
}

} // namespace vorn
