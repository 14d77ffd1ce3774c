// Deleting an activity: refused while entry activity lines or account apportionments name it, in its own
// company only, and asked again when the delete is saved. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/registers/VornDMAtivDiferenc_U.h"
#include "framework/db/Esquema.h"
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

namespace vorn {
namespace {

using fw::Variant;

// Exercises the delete path of the activities register against a real database and checks which
// deletions are refused, with what text, and what is left in the table. The fixture gives two
// companies the same activity code with different use, so a usage check that ignored the company
// would show up. A case opens the register, positions it on a row, queues the answer to the
// confirmation, then deletes and saves. A refusal comes back as "CAMPO: texto", and the table is
// read by direct SQL to see whether the row survived.
constexpr const char* kUsadaEmLinhasAtivExclusao =
    "Não é possível excluir: o registro é usado em lançamentos de atividades.";
constexpr const char* kUsadaEmRateioAtivExclusao =
    "Não é possível excluir: o registro é usado em rateios de atividades das contas.";

// Company 1: activities 1 (unused), 2 (apportioned to account 10), 3 (on an entry's activity line), 4 (both).
// Company 2: activity 1 on an entry's activity line and apportioned.
class AtivDiferencExclusaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session takes ownership of the scripted dialogs, so a raw pointer is kept first for
        // the tests to queue answers through.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Both companies get account 10 because the apportionments and activity lines inserted
        // below name that account.
        for (int empresa : {1, 2}) {
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, 'Empresa')",
                {Variant(empresa)});
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (:pE, 10, 2, '3.1.1', 'Receita')",
                {Variant(empresa)});
        }
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        for (int atividade : {1, 2, 3, 4})
            Atividade(1, atividade);
        Atividade(2, 1);
        Rateio(1, 2);
        Rateio(1, 4);
        Rateio(2, 1);
        Linha(1, 3);
        Linha(1, 4);
        Linha(2, 1);
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Atividade(int empresa, int atividade) {
        Sql("INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, DATAFINAL) "
            "VALUES (:pE, :pA, 'Atividade', '2026-01-01', '2026-12-31')",
            {Variant(empresa), Variant(atividade)});
    }
    void Rateio(int empresa, int atividade) {
        Sql("INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, PERCENTUAL) "
            "VALUES (:pE, 10, :pA, 50)",
            {Variant(empresa), Variant(atividade)});
    }
    void Linha(int empresa, int atividade) {
        // The entry key is built from activity and company, so the fixture's lines do not collide:
        // activity 3 of company 1 gives 301, activity 1 of company 2 gives 102.
        Sql("INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, "
            "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (:pE, :pChave, 10, :pA, -1, '2026-03-10', 100, "
            "2)",
            {Variant(empresa), Variant(atividade * 100 + empresa), Variant(atividade)});
    }
    // Asks the database instead of the register's data set, so it reports what was really stored.
    bool Existe(int empresa, int atividade) {
        return con.ExecuteQuery(
                      "SELECT 1 FROM ATIVDIFERENC WHERE CODIGOEMPRESA = :pE AND CODIGOATIVDIF = :pA",
                      {Variant(empresa), Variant(atividade)})
                   ->RecordCount() > 0;
    }

    TVornDMAtivDiferenc& Tela() {
        auto& tela = fw::CriarDMComo<TVornDMAtivDiferenc>("TVornDMAtivDiferenc");
        tela.Abrir();
        return tela;
    }
    // The company is fixed at 1, the one selected in SetUp; rows of company 2 are checked through
    // Existe instead.
    bool Localizar(TVornDMAtivDiferenc& tela, int atividade) {
        return tela.CDS().Locate("CODIGOEMPRESA;CODIGOATIVDIF",
                                 {Variant(1), Variant(std::int64_t{atividade})});
    }
    // The refusal "CAMPO: texto"; empty when `fn` went through.
    static std::string Erro(const std::function<void()>& fn) {
        // Only refusals tied to a field become text. Another kind of exception passes through and
        // fails the test.
        try {
            fn();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        }
        return {};
    }

    // The members are built in this order and destroyed in reverse: the session needs the
    // database's connection, and the scope and con need the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(AtivDiferencExclusaoTest, AtividadeUsadaNaoSaiDoCadastro) {
    struct Caso {
        int atividade;
        std::string erro; // empty: deleted
    };
    // Activity 4 is used both ways and expects the entry-line text, which fixes the precedence:
    // entry lines are reported before apportionments.
    const Caso casos[] = {
        {2, std::string("CODIGOATIVDIF: ") + kUsadaEmRateioAtivExclusao},
        {3, std::string("CODIGOATIVDIF: ") + kUsadaEmLinhasAtivExclusao},
        {4, std::string("CODIGOATIVDIF: ") + kUsadaEmLinhasAtivExclusao},
        // Company 2's activity 1 is used; company 1's is not.
        {1, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.atividade);
        auto& tela = Tela();
        ASSERT_TRUE(Localizar(tela, c.atividade));
        // The answer is queued before the delete that asks for it; with 0 the deletion goes ahead,
        // as the unused activity 1 shows.
        dialogos->Responder("TVornDMAtivDiferenc.ConfirmarExclusao", 0);
        EXPECT_EQ(Erro([&] {
                      tela.CDS().Delete();
                      tela.Salvar();
                  }),
                  c.erro);
        // An expected refusal means the row must still be there: activity 2 has a text, so Existe
        // must be true; activity 1 has none, so it must be false.
        EXPECT_EQ(Existe(1, c.atividade), !c.erro.empty());
    }
    EXPECT_TRUE(Existe(2, 1));
}

// A line saved by another session after the activity was chosen for deletion keeps it: the save asks again,
// inside its transaction, and leaves the activity as it was.
TEST_F(AtivDiferencExclusaoTest, UsoGravadoDepoisDaEscolhaImpedeAExclusao) {
    struct Caso {
        const char* uso;
        std::string erro;
    };
    const Caso casos[] = {{"linha", kUsadaEmLinhasAtivExclusao}, {"rateio", kUsadaEmRateioAtivExclusao}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uso);
        // Activity 9 starts without any use, so the Delete below has to pass. It stands outside
        // Erro, and a refusal at that point would end the test.
        Atividade(1, 9);
        auto& tela = Tela();
        ASSERT_TRUE(Localizar(tela, 9));
        dialogos->Responder("TVornDMAtivDiferenc.ConfirmarExclusao", 0);
        tela.CDS().Delete();
        // The use is written by direct SQL between Delete and Salvar, so the open register does
        // not take part in it and only a new check at save time can find it.
        if (std::string(c.uso) == "linha")
            Linha(1, 9);
        else
            Rateio(1, 9);
        EXPECT_EQ(Erro([&] { tela.Salvar(); }), "CODIGOATIVDIF: " + c.erro);
        EXPECT_TRUE(Existe(1, 9));
        // The next case inserts activity 9 again, so its uses and then the activity itself are
        // removed here.
        Sql("DELETE FROM LCTOATIVDIFERENC WHERE CODIGOATIVDIF = 9");
        Sql("DELETE FROM ATIVDIFERENCPLESPECRATEIO WHERE CODIGOATIVDIF = 9");
        Sql("DELETE FROM ATIVDIFERENC WHERE CODIGOATIVDIF = 9");
    }
}

} // namespace
} // namespace vorn
