#pragma once
// Panel items both statement-import processes declare alike (the older screen and the reconciliation's own):
// the destination branch and ledger account, the file's layout and the file itself.

#include "framework/dm/TnpqParamItem.h"

#include <string>

namespace vorn {

// "pCodigoEstab": the branch the bank lines go to, checked against its lookup.
fw::ItemParam ItemFilialImportExtrato();

// "pContaCtb": the ledger account the bank lines go to.
fw::ItemParam ItemContaImportExtrato();

// "pTipoArquivo": the layout of the file (OFC, OFX and the CNAB layouts the readers know).
fw::ItemParam ItemTipoArquivoImportExtrato();

// The statement file under the given alias ("pCaminhoArq" on the desktop's road, the file's content on the
// web's).
fw::ItemParam ItemArquivoImportExtrato(std::string alias);

} // namespace vorn
