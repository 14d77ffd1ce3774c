#include "framework/dm/GradesUsuario.h"

#include "framework/base/Json.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"

#include <nlohmann/json.hpp>

namespace fw {
namespace {

TabelaDef TabelaGradeUsuario() {
    return {.nome = "GRADEUSUARIO",
            .colunas = {{.nome = "CODIGOUSUARIO", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "NOMEGRADE", .tipo = TipoColuna::Texto, .tamanho = 200, .notNull = true},
                        {.nome = "LAYOUT", .tipo = TipoColuna::Memo}},
            .chavePrimaria = {"CODIGOUSUARIO", "NOMEGRADE"}};
}

} // namespace

static const RegistrarTabela registroGradeUsuario{TabelaGradeUsuario()};

bool RestaurarLayoutUsuario(Sessao& sessao, TnGerentecxGrid& grade) {
    const auto usuario = sessao.GetUsuario().codigo;
    if (usuario == 0) return false;
    const auto rs =
        ExecutarSQL(sessao.GetConexao(),
                    "SELECT LAYOUT FROM GRADEUSUARIO WHERE CODIGOUSUARIO = :pUsuario AND NOMEGRADE = :pGrade",
                    {Variant(usuario), Variant(grade.Nome())});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return false;
    const auto texto = rs->Valor(0, 0).AsString();
    if (!EhJSON(texto)) return false;
    const auto layout = nlohmann::json::parse(texto);
    if (!layout.is_object()) return false;
    grade.AplicarLayout(layout);
    return true;
}

void SalvarLayoutUsuario(Sessao& sessao, const TnGerentecxGrid& grade) {
    const auto usuario = sessao.GetUsuario().codigo;
    if (usuario == 0) return;
    auto& con = sessao.GetConexao();
    const Transacao transacao(con);
    const std::vector<Variant> chave{Variant(usuario), Variant(grade.Nome())};
    ExecutarSQL(con, "DELETE FROM GRADEUSUARIO WHERE CODIGOUSUARIO = :pUsuario AND NOMEGRADE = :pGrade",
                chave);
    ExecutarSQL(
        con,
        "INSERT INTO GRADEUSUARIO (CODIGOUSUARIO, NOMEGRADE, LAYOUT) VALUES (:pUsuario, :pGrade, :pLayout)",
        {Variant(usuario), Variant(grade.Nome()), Variant(grade.LayoutJson().dump())});
}

} // namespace fw
