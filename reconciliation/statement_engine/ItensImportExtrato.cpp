/*
 * Builds the descriptors of four required panel items, each returned by value with no state shared
 * between calls. Fields left out of a designated initializer keep the defaults of fw::ItemParam,
 * and those written must follow its declaration order.
 */
#include "reconciliation/statement_engine/ItensImportExtrato.h"

#include <utility>

namespace vorn {

fw::ItemParam ItemFilialImportExtrato() {
    return {.alias = "pCodigoEstab",
            .hint = "Informe a filial para destino dos lançamentos bancários",
            .dicionario = "CODIGOESTAB",
            .requerido = true,
            .conferirConsulta = true};
}

// Unlike the branch item, this one leaves conferirConsulta at its default.
fw::ItemParam ItemContaImportExtrato() {
    return {.alias = "pContaCtb",
            .hint = "Informe a conta contábil para destino dos lançamentos bancários",
            .dicionario = "CONTACTB",
            .requerido = true};
}

fw::ItemParam ItemTipoArquivoImportExtrato() {
    return {.alias = "pTipoArquivo",
            .caption = "Tipo Arquivo",
            .hint = "Selecione o tipo de arquivo com o extrato do banco",
            .tipo = fw::TipoItemParam::Combo,
            .padrao = "1",
            .requerido = true,
            .listaValores =
                "OFC=1;OFX=2;748 Sicredi - CNAB 240=3;041 Banrisul - CNAB 240=4;237 Bradesco - CNAB "
                "240=5;027 Besc - CNAB 240=6;237 Bradesco - CNAB 200=7;341 Itaú - CNAB 200=8;341 "
                "Itaú - CNAB 240=9;399 HSBC - CNAB 240=10;373 CEF - CNAB 240=11"};
}

fw::ItemParam ItemArquivoImportExtrato(std::string alias) {
    return {.alias = std::move(alias),
            .caption = "Arquivo",
            .hint = "Selecione o arquivo com o extrato do banco",
            .tipo = fw::TipoItemParam::ArquivoAbrir,
            .dicionario = "DICARQUIVOABRIR",
            .requerido = true,
            .filtroArquivo = "Arquivo OFC|*.ofc|Arquivo OFX|*.ofx|Todos|*.*"};
}

} // namespace vorn
