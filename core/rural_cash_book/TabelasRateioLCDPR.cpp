// The rural cash book's entry groups: each entry an LCDPR process wrote (a detail) tied to its source entry,
// with the operation and participant it was written for; and the NF-e invoices imported into the book, by
// access key, so an invoice is never imported twice.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef LctoCtbRelacLCDPRRateio() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "LCTOCTBRELACLCDPR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", fw::TipoColuna::Bigint),
                        Obrigatoria("CODIGOEMPRESADET", fw::TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTBDET", fw::TipoColuna::Bigint),
                        ColunaTabela("CODIGOOPERACAOLCDPR", fw::TipoColuna::Integer),
                        ColunaTabela("CODIGOPESSOA", fw::TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOEMPRESADET", "CHAVELCTOCTBDET"},
            .indices = {
                {.nome = "IX_LCTOCTBRELACLCDPR_DET", .colunas = {"CODIGOEMPRESADET", "CHAVELCTOCTBDET"}}}};
}

fw::TabelaDef NFeImportadaLCDPR() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "NFEIMPORTADALCDPR",
            .colunas = {Obrigatoria("CHAVEACESSO", fw::TipoColuna::Texto, 44),
                        Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", fw::TipoColuna::Bigint),
                        ColunaTabela("NUMERODOCUMENTO", fw::TipoColuna::Bigint),
                        ColunaTabela("ARQUIVO", fw::TipoColuna::Texto, 255),
                        ColunaTabela("DATAHORAIMPORTACAO", fw::TipoColuna::DateTime)},
            .chavePrimaria = {"CHAVEACESSO"}};
}

} // namespace

static const fw::RegistrarTabela registroLctoCtbRelacLCDPRRateio{LctoCtbRelacLCDPRRateio()};
static const fw::RegistrarTabela registroNFeImportadaLCDPR{NFeImportadaLCDPR()};

} // namespace vorn
