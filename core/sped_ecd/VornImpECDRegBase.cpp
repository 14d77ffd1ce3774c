/*
 * Shared helpers of the register processors: one records a line's error and returns, one words a
 * refusal, and one throws when block 0 is still unchecked.
 */
#include "core/sped_ecd/VornImpECDRegBase.h"

#include "framework/base/Erros.h"
#include "framework/messages/ControleMensagem.h"

#include <fmt/format.h>

namespace vorn::ecd {

// Without a message list the error is dropped, and the caller carries on either way.
void TVornImpECDRegBase::ErroNaLinha(const char* registro, const std::exception& erro) const {
    if (FConfigImpECD.mensagens)
        FConfigImpECD.mensagens->AddErro(fmt::format("Erro ao processar {}, linha {}: {}", registro,
                                                     ImporterFile.NumeroLinha(), erro.what()));
}

// Begins in lower case and without a line number, so that it fits after the prefix ErroNaLinha
// writes.
std::string TVornImpECDRegBase::ContaSemRelacao(const std::string& contaArquivo) {
    return fmt::format("a conta {} do arquivo não está relacionada a uma conta da empresa", contaArquivo);
}

// The flag is set by the 0990 processor.
void TVornImpECDRegBase::ExigirBlocoZero(const char* registro) const {
    if (!FConfigImpECD.BlocoZeroConferido)
        throw fw::ENError(
            fmt::format("Linha {}: registro {} antes do encerramento do bloco 0 (registro 0990)",
                        ImporterFile.NumeroLinha(), registro));
}

} // namespace vorn::ecd
