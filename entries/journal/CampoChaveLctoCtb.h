#pragma once
// The entry key of a row that hangs on one journal entry (late-entry date, Q100 register, participants):
// the entry's sequence, looked up in the entries and opening them. Screens add what differs (required,
// hidden, read-only, caption).

#include "framework/data/TnFieldDefinicao.h"

namespace vorn {

inline fw::TnFieldDefinicao DefinicaoChaveLctoCtbSatelite() {
    return {.caption = "Sequência",
            .hint = "Sequência do lançamento contábil",
            .tipo = fw::TipoCampo::Largeint,
            .tamanho = 10,
            .classeConsulta = "VornDCLctoCtb",
            .classeCadastro = "VornDMLctoCtb",
            .camposChave = "CodigoEmpresa;ChaveLctoCtb",
            .camposLigacao = "CODIGOEMPRESA;CHAVELCTOCTB"};
}

} // namespace vorn
