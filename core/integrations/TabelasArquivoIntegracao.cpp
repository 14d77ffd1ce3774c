// The integration files already posted, by their content: one row per file and company it posted to,
// written in the transaction of that company's entries, so that the same file is never posted twice.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef ArquivoIntegracaoImportado() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "ARQINTEGRACAOIMPORTADO",
            .colunas = {Obrigatoria("HASHARQUIVO", fw::TipoColuna::Texto, 40),
                        Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        ColunaTabela("NOMEARQUIVO", fw::TipoColuna::Texto, 255),
                        ColunaTabela("DATAHORAIMPORTACAO", fw::TipoColuna::DateTime),
                        ColunaTabela("CODIGOUSUARIO", fw::TipoColuna::Integer)},
            .chavePrimaria = {"HASHARQUIVO", "CODIGOEMPRESA"}};
}

} // namespace

static const fw::RegistrarTabela registroArquivoIntegracaoImportado{ArquivoIntegracaoImportado()};

} // namespace vorn
