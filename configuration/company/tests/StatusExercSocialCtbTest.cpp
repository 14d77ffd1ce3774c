// The fiscal-year status screen over a real database: the situations a user may reach by hand, the
// refusals, the question about the users' posting limits on closing, and the controllers told afterwards.

#include "configuration/company/VornDMSTatusExercSocialCTB_U.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Key the answers are scripted under. Tests queue an answer for it before Salvar: index 0 is "Sim"
// and 1 is "Não".
constexpr const char* kPergunta = "TVornDMSTatusExercSocialCTB.DefinirLimitesUsuarios";

// Fixture that gives each test its own database, session and scripted dialogs. Rows are seeded
// straight into the table, changed through the screen and read back with SQL, so assertions see
// what was stored and not what the dataset holds.
class StatusExercSocialCtbTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move because the session then owns the dialogs. User 9
    // differs from the user 1 that Periodo writes, so a saved row shows who changed it.
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().codigo = 9;
    }

    // Bypasses the screen, which refuses inserts. A null fim stores a null DATAFINAL, as the open
    // periods here have.
    void Periodo(int empresa, const char* inicio, const char* fim, int situacao) {
        con.ExecuteDirect(
            "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
            "CODIGOUSUARIO, DATAHORALCTO) VALUES (:e, :i, :f, :s, 1, :a)",
            {Variant(empresa), Variant(Data::Parse(inicio)), fim ? Variant(Data::Parse(fim)) : Variant(),
             Variant(situacao), Variant(fw::DataHora::Parse("2025-01-01 08:00"))});
    }
    // The company has to be in the session's selection before the module is created and opened.
    // Its number is also passed to CriarDM, so screens of different companies are told apart. The
    // reference cast throws if the name yields another class.
    TVornDMSTatusExercSocialCTB& Tela(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        auto& dm = dynamic_cast<TVornDMSTatusExercSocialCTB&>(sessao.Servico<fw::Instancias>().CriarDM(
            "TVornDMSTatusExercSocialCTB", nullptr, std::to_string(empresa)));
        dm.Abrir();
        return dm;
    }
    int Situacao(int empresa, const char* inicio) {
        return sessao.SQL()
            .PegarValorCampo("STATUSEXERCSOCIALCTB", "SITUACAO", "CODIGOEMPRESA = :e AND DATAINICIAL = :i",
                             {Variant(empresa), Variant(Data::Parse(inicio))})
            .AsInt();
    }

    // Declaration order matters: sessao connects through banco, while escopo and con refer to
    // sessao. Destruction runs the other way, so the database outlives its users.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Walks a table of manual changes, each expected either to be saved or to be refused with an exact
// message.
TEST_F(StatusExercSocialCtbTest, SituacoesAlteradasAMao) {
    struct Caso {
        const char* nome;
        int de;
        int para;
        bool outroAberto;
        std::string erro; // empty: saved
    };
    const std::string jaAberto =
        "Já existe um período em aberto cadastrado, é necessário encerrar o mesmo antes "
        "de criar um novo período em aberto!";
    // Codes follow the case names: 1 aberto, 2 zeramento, 3 fechado, 4 reelaborado. Another open
    // period blocks only the move to 1; the moves to 3 and 4 are tried with one present and must
    // pass.
    const Caso casos[] = {
        {"zeramento para aberto", 2, 1, false, ""},
        {"zeramento para aberto com outro aberto", 2, 1, true, jaAberto},
        {"zeramento para fechado", 2, 3, true, ""},
        {"zeramento para reelaborado", 2, 4, true, ""},
        {"fechado para aberto", 3, 1, false, ""},
        {"fechado para aberto com outro aberto", 3, 1, true, jaAberto},
        {"fechado para reelaborado", 3, 4, true, ""},
        {"fechado para zeramento", 3, 2, false,
         "Não é permitido alterar a situação de Fechado para Zeramento."},
    };
    int empresa = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A company per case keeps the open period of one case from blocking the next.
        ++empresa;
        Periodo(empresa, "2024-01-01", "2024-12-31", c.de);
        if (c.outroAberto) Periodo(empresa, "2025-01-01", nullptr, 1);
        // Only a save that leaves the period closed asks about the limits, so only that case
        // queues an answer.
        if (c.para == 3) dialogos->Responder(kPergunta, 1);
        auto& dm = Tela(empresa);
        auto& ds = dm.CDS();
        ASSERT_FALSE(ds.FieldByName("SITUACAO").ReadOnly());
        ds.Edit();
        ds.FieldByName("SITUACAO").SetValue(Variant(c.para));
        if (c.erro.empty()) {
            ds.Post();
            dm.Salvar();
            EXPECT_EQ(Situacao(empresa, "2024-01-01"), c.para);
            EXPECT_EQ(sessao.SQL()
                          .PegarValorCampo("STATUSEXERCSOCIALCTB", "CODIGOUSUARIO",
                                           "CODIGOEMPRESA = :e AND DATAINICIAL = :i",
                                           {Variant(empresa), Variant(Data(2024, 1, 1))})
                          .AsInt(),
                      9);
        } else {
            // The refusal must come from Post, before Salvar is reached.
            try {
                ds.Post();
                ADD_FAILURE() << "sem erro";
            } catch (const fw::ENError& e) {
                EXPECT_EQ(std::string(e.what()), c.erro);
            }
            // A refused Post leaves the row in edit with the typed value still there, so the user
            // can correct it. Cancel then drops it, and the stored row must be unchanged.
            EXPECT_EQ(ds.State(), fw::EstadoDataSet::Edit);
            EXPECT_EQ(ds.FieldByName("SITUACAO").Value().AsInt(), c.para);
            ds.Cancel();
            EXPECT_EQ(Situacao(empresa, "2024-01-01"), c.de);
        }
    }
}

TEST_F(StatusExercSocialCtbTest, AbertoEReelaboradoNaoSeEditam) {
    Periodo(1, "2023-01-01", "2023-12-31", 4);
    Periodo(1, "2024-01-01", nullptr, 1);
    auto& ds = Tela(1).CDS();
    ds.First();
    EXPECT_TRUE(ds.FieldByName("SITUACAO").ReadOnly());
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("SITUACAO").ReadOnly());
}

// Insertion is barred twice: the action is disabled, and the dataset itself throws when code calls
// Insert directly. The table starts empty, so a count of 0 shows nothing was written.
TEST_F(StatusExercSocialCtbTest, InclusaoRecusada) {
    auto& dm = Tela(1);
    EXPECT_FALSE(dm.Acoes().Action("actDataSetInsert").Enabled());
    try {
        dm.CDS().Insert();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), "Não é permitido inserir registros.");
    }
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("STATUSEXERCSOCIALCTB"), 0);
}

TEST_F(StatusExercSocialCtbTest, FecharPerguntaPelosLimitesDosUsuarios) {
    Periodo(1, "2024-01-01", "2024-12-31", 3);
    Periodo(2, "2024-01-01", "2024-12-31", 2);
    // Saving a period that stays closed asks again; "Sim" offers the limits process for the period.
    dialogos->Responder(kPergunta, 0);
    // Nothing is changed between Edit and Post, yet the question must still come up.
    auto& fechado = Tela(1);
    fechado.CDS().Edit();
    fechado.CDS().Post();
    fechado.Salvar();
    // Stops the test here when no notice was given, since the next line reads element 0.
    ASSERT_EQ(dialogos->AvisosConfig().size(), 1u);
    const auto& aviso = dialogos->AvisosConfig()[0];
    EXPECT_EQ(aviso.classe, "TVornDPDefLctoUsu");
    EXPECT_NE(aviso.texto.find("Período: 01/01/2024 - 31/12/2024"), std::string::npos);
    EXPECT_EQ(aviso.parametros, (std::vector<std::pair<std::string, std::string>>{
                                    {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}}));

    // "Não" saves without opening anything.
    dialogos->Responder(kPergunta, 1);
    auto& zeramento = Tela(2);
    zeramento.CDS().Edit();
    zeramento.CDS().FieldByName("SITUACAO").SetValue(Variant(3));
    zeramento.CDS().Post();
    zeramento.Salvar();
    EXPECT_EQ(Situacao(2, "2024-01-01"), 3);
    // Still the one notice from company 1, while the count of questions has reached two: both
    // saves asked, and only "Sim" led to an offer.
    EXPECT_EQ(dialogos->AvisosConfig().size(), 1u);
    EXPECT_EQ(dialogos->Feitas().size(), 2u);
}

// A controller in a second session must see a change saved in the first.
TEST_F(StatusExercSocialCtbTest, ControladoresLeemDeNovoDepoisDeGravar) {
    Periodo(1, "2024-01-01", "2024-12-31", 2);
    Periodo(1, "2025-01-01", nullptr, 1);
    fw::Sessao outra{banco.Conectar()};
    auto& controle = outra.Servico<fw::TControleExercicioSocialCtb>();
    controle.SetCodigoEmpresa(1);
    // This first read matters: it makes the controller look up 2 before the change, so the later 3
    // shows it did not keep the old answer.
    ASSERT_EQ(controle.GetSituacaoExercicio(Data(2024, 6, 1)), 2);

    dialogos->Responder(kPergunta, 1);
    auto& dm = Tela(1);
    // Moves to the 2024 period, because the open 2025 one has a read-only situation.
    dm.CDS().First();
    dm.CDS().Edit();
    dm.CDS().FieldByName("SITUACAO").SetValue(Variant(3));
    dm.CDS().Post();
    dm.Salvar();
    EXPECT_EQ(controle.GetSituacaoExercicio(Data(2024, 6, 1)), 3);
    EXPECT_EQ(fw::ControleExercicioSocialCtb().GetSituacaoExercicio(Data(2024, 6, 1)), 3);
}

} // namespace
} // namespace vorn
