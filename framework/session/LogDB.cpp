#include "framework/session/LogDB.h"

#include "framework/base/Data.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/db/Esquema.h"
#include "framework/session/Sessao.h"

namespace fw {

namespace {

TabelaDef LogOperacao() {
    return {.nome = "LOGOPERACAO",
            .colunas = {{.nome = "IDLOGOPERACAO", .tipo = TipoColuna::Bigint, .notNull = true},
                        {.nome = "DATAHORA", .tipo = TipoColuna::DateTime, .notNull = true},
                        {.nome = "CODIGOUSUARIO", .tipo = TipoColuna::Integer},
                        {.nome = "MODULO", .tipo = TipoColuna::Texto, .tamanho = 100},
                        {.nome = "DESCRICAO", .tipo = TipoColuna::Texto, .tamanho = 200},
                        {.nome = "TEXTO", .tipo = TipoColuna::Memo},
                        {.nome = "QTDREGISTROS", .tipo = TipoColuna::Integer},
                        {.nome = "REGISTROS", .tipo = TipoColuna::Memo}},
            .chavePrimaria = {"IDLOGOPERACAO"},
            .indices = {{.nome = "IXLOGOPERACAODATA", .colunas = {"DATAHORA"}}}};
}

} // namespace

static const RegistrarTabela registroLogOperacao{LogOperacao()};

std::int64_t LogDB(Sessao& sessao, const TnDatasetRegLog& registro) {
    Conexao& con = sessao.GetConexao();
    Variant registros, quantidade = 0;
    if (registro.linhas) {
        registros = ParaJson(*registro.linhas).dump();
        quantidade = registro.linhas->RecordCount();
    }
    const std::int64_t id = con.PegarProximaSequence("GEN_IDLOGOPERACAO");
    con.ExecuteDirect(
        "INSERT INTO LOGOPERACAO (IDLOGOPERACAO, DATAHORA, CODIGOUSUARIO, MODULO, DESCRICAO, TEXTO, "
        "QTDREGISTROS, REGISTROS) VALUES (:pId, :pDataHora, :pUsuario, :pModulo, :pDescricao, "
        ":pTexto, :pQtd, :pRegistros)",
        {static_cast<long long>(id), DataHora::Agora(), static_cast<long long>(sessao.GetUsuario().codigo),
         registro.modulo, registro.descricao, registro.texto, quantidade, registros});
    return id;
}

} // namespace fw
