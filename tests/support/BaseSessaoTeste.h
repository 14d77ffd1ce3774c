#pragma once
// The start of a test of registers and processes on a prepared database: the database with every declared
// table and the preparation's rows, an administrator's session on it with scripted dialogs, company 1
// active and selected with establishment 1, and the helpers such tests share.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::teste {

class BaseSessaoTeste : public ::testing::Test {
protected:
    explicit BaseSessaoTeste(const PreparoBanco& preparo) : banco{comEsquema, preparo} {
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    void Exec(std::string_view sql, const Valores& v = {}) { con.ExecuteDirect(sql, v); }
    std::int64_t Contar(std::string_view sql, const Valores& v = {}) {
        return con.ExecuteQuery(sql, v)->Valor(0, 0).AsInt64();
    }
    // The screen of that class, created into `dono` and opened.
    TnDMClientDataSet& Abrir(PtrDM& dono, const char* classe) {
        dono = CriarDMNovo(classe);
        auto& dm = dynamic_cast<TnDMClientDataSet&>(*dono);
        dm.Abrir();
        return dm;
    }
    using Campos = std::vector<std::pair<const char*, Variant>>;
    // Drops the row being typed and the changes not saved.
    static void Desfazer(TnDMClientDataSet& dm) {
        if (dm.CDS().EmEdicao()) dm.CDS().Cancel();
        dm.CDS().CancelUpdates();
    }

    BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

} // namespace fw::teste
