// The entry origins register: users keep numeric origins "00" to "99"; letter origins belong to the system;
// an origin that entries carry stays.

#include "company_chart/MensagensRegistrosPlano.h"
#include "company_chart/VornDMOrigemLctoCtb_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace fw::teste {
namespace {

using vorn::TVornDMOrigemLctoCtb;
namespace msg = vorn::msg;

class OrigemLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // The system's letter origins ("ZZ", "CB", ...) come with the schema.
        Sql("INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('05', 'Folha')");
        Sql("INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('07', 'Estoque')");
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOORIGLCTOCTB) VALUES (1, 1, '05')");
    }

    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }

    TVornDMOrigemLctoCtb& Tela() {
        auto& dm = CriarDMComo<TVornDMOrigemLctoCtb>("TVornDMOrigemLctoCtb");
        dm.Abrir();
        return dm;
    }

    // The refusal's field and text; both empty when `fn` went through.
    static std::pair<std::string, std::string> Erro(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const EnField& e) {
            return {e.Campo(), e.what()};
        }
        return {};
    }

    bool Existe(const std::string& codigo) {
        return sessao.SQL().PegarTemRegistro("ORIGEMLCTOCTB", "CODIGOORIGLCTOCTB", "CODIGOORIGLCTOCTB = :pC",
                                             {Variant(codigo)});
    }

    // The whole schema: the entries' triggers reach the balance tables.
    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(OrigemLctoCtbTest, SoCodigosDeDoisDigitosSaoGravados) {
    struct Caso {
        const char* codigo;
        std::string_view erro; // empty: saved
    };
    const Caso casos[] = {
        {"01", {}},
        {"99", {}},
        {"00", {}},
        {"1", msg::VornSCodigoOrigemUsuarioTamInvalido},
        {"AB", msg::VornSCodigoOrigemUsuarioInvalido},
        {"ZY", msg::VornSCodigoOrigemUsuarioInvalido},
        {"-5", msg::VornSCodigoOrigemUsuarioInvalido},
        {" 1", msg::VornSCodigoOrigemUsuarioInvalido},
        {"1A", msg::VornSCodigoOrigemUsuarioInvalido},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        auto& tela = Tela();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(std::string(c.codigo));
        ds.FieldByName("DESCRORIGLCTOCTB").SetValue(std::string("Origem do usuário"));
        const auto [campo, texto] = Erro([&] { ds.Post(); });
        if (c.erro.empty()) {
            EXPECT_EQ(texto, "");
            tela.Salvar();
            EXPECT_TRUE(Existe(c.codigo));
        } else {
            EXPECT_EQ(campo, "CODIGOORIGLCTOCTB");
            EXPECT_EQ(texto, c.erro);
            ds.Cancel();
            EXPECT_FALSE(Existe(c.codigo));
        }
    }
}

TEST_F(OrigemLctoCtbTest, OrigemDoSistemaNaoEAlterada) {
    auto& ds = Tela().CDS();
    ASSERT_TRUE(ds.Locate("CODIGOORIGLCTOCTB", {Variant("ZZ")}));
    ds.Edit();
    ds.FieldByName("DESCRORIGLCTOCTB").SetValue(std::string("Outra"));
    const auto [campo, texto] = Erro([&] { ds.Post(); });
    EXPECT_EQ(campo, "CODIGOORIGLCTOCTB");
    EXPECT_EQ(texto, msg::VornSCodigoOrigemUsuarioInvalido);
    ds.Cancel();
    EXPECT_EQ(
        sessao.SQL()
            .PegarValorCampo("ORIGEMLCTOCTB", "DESCRORIGLCTOCTB", "CODIGOORIGLCTOCTB = :pC", {Variant("ZZ")})
            .AsString(),
        "Zeramento");
}

TEST_F(OrigemLctoCtbTest, ExclusaoRecusaOrigemDoSistemaEOrigemUsada) {
    struct Caso {
        const char* codigo;
        std::string erro; // empty: deleted
    };
    const Caso casos[] = {
        {"CB", std::string(msg::VornSNaoApagarOrigemMorvane)},
        {"ZZ", std::string(msg::VornSNaoApagarOrigemMorvane)},
        {"05", "Não é possível excluir: o registro é usado em lançamentos contábeis."},
        {"07", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        auto& tela = Tela();
        auto& ds = tela.CDS();
        ASSERT_TRUE(ds.Locate("CODIGOORIGLCTOCTB", {Variant(c.codigo)}));
        dialogos->Responder("TVornDMOrigemLctoCtb.ConfirmarExclusao", 0);
        const auto [campo, texto] = Erro([&] {
            ds.Delete();
            tela.Salvar();
        });
        EXPECT_EQ(texto, c.erro);
        EXPECT_EQ(campo, c.erro.empty() ? "" : "CODIGOORIGLCTOCTB");
        EXPECT_EQ(Existe(c.codigo), !c.erro.empty());
    }
}

// An entry saved after the origin was chosen for deletion still keeps it: the save asks again.
TEST_F(OrigemLctoCtbTest, LancamentoGravadoDepoisDaEscolhaImpedeAExclusao) {
    auto& tela = Tela();
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOORIGLCTOCTB", {Variant("07")}));
    dialogos->Responder("TVornDMOrigemLctoCtb.ConfirmarExclusao", 0);
    ds.Delete();
    Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOORIGLCTOCTB) VALUES (1, 2, '07')");
    const auto [campo, texto] = Erro([&] { tela.Salvar(); });
    EXPECT_EQ(campo, "CODIGOORIGLCTOCTB");
    EXPECT_EQ(texto, "Não é possível excluir: o registro é usado em lançamentos contábeis.");
    EXPECT_TRUE(Existe("07"));
}

} // namespace
} // namespace fw::teste
