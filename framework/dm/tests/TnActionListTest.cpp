/*
 * Runs a list of actions that are found by name without regard to case, from registration to
 * execution. ExecutarAction finds the action, checks that it is enabled and permitted, and then
 * calls its handler. A disabled action gives false, while an unknown name or a missing right
 * raises ENError with a text that names the cause. Rights come from the current session, which is
 * needed only when the action is under rights control. The last test builds an action from a menu
 * declaration and reads its values back.
 */
#include "framework/dm/TnActionList.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnActBtnForm.h"
#include "framework/session/Sessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The text of the ENError fn raises; fails the test when it raises none.
template <class Fn> std::string ErroDe(Fn&& fn) {
    // Catches ENError and what derives from it. Another kind of exception leaves the helper and
    // fails the test by itself.
    try {
        fn();
    } catch (const ENError& e) {
        return e.what();
    }
    // Records a failure without ending the test, so the helper can still return. The empty text
    // then makes a following Contem fail as well.
    ADD_FAILURE() << "nenhum erro";
    return {};
}

bool Contem(const std::string& texto, std::string_view parte) {
    return texto.find(parte) != std::string::npos;
}

TEST(TnActionListTest, AcharEExecutarIgnorandoCaixa) {
    TnActionList lista;
    std::vector<std::string> executadas;
    auto registrar = [&](TnAction& a) { executadas.push_back(a.Nome()); };
    lista.AddAction("actSalvar", "Salvar", registrar);
    lista.Add(std::make_unique<TnActBtnForm>("actNovo", "Novo", "btn-primary", 2, registrar));

    // Actions keep the order in which they were added, so index 0 is actSalvar and index 1 is
    // actNovo. Comparing addresses shows that the lookup returns the stored object and not a copy.
    EXPECT_EQ(lista.FindAction("ACTSALVAR"), &lista[0]);
    EXPECT_EQ(&lista.Action("actnovo"), &lista[1]);
    // FindAction answers an unknown name with null, while Action raises an error for it.
    EXPECT_EQ(lista.FindAction("actOutra"), nullptr);
    EXPECT_TRUE(lista.ExecutarAction("ActSalvar"));
    EXPECT_TRUE(lista.ExecutarAction("ACTNOVO"));
    EXPECT_EQ(executadas, (std::vector<std::string>{"actSalvar", "actNovo"}));

    // The cast to a reference throws std::bad_cast if the list did not keep the derived type, so
    // the checks below cannot run on a plain action.
    const auto& botao = dynamic_cast<const TnActBtnForm&>(lista.Action("actNovo"));
    EXPECT_EQ(botao.Caption(), "Novo");
    EXPECT_EQ(botao.Estilo(), "btn-primary");
    EXPECT_EQ(botao.Posicao(), 2);

    // The hash ignores case too, and the list's static function agrees with the free one.
    EXPECT_EQ(TnActionList::GetHashComp("actSalvar"), GetHashComp("ACTSALVAR"));
    EXPECT_EQ(lista.Count(), 2u);
    // With two actions the valid indexes are 0 and 1. Index 2 raises an error whose text carries
    // the index.
    EXPECT_TRUE(Contem(ErroDe([&] { lista[2]; }), "2"));
}

TEST(TnActionListTest, NomeRepetidoENomeDesconhecidoSaoRecusados) {
    TnActionList lista;
    lista.AddAction("actSalvar", "Salvar", {});
    // The names differ in case alone and still collide. The refused action leaves the list as it
    // was: one entry, with the first caption.
    EXPECT_TRUE(Contem(ErroDe([&] { lista.AddAction("ACTSALVAR", "Outra", {}); }), "ACTSALVAR"));
    EXPECT_EQ(lista.Count(), 1u);
    EXPECT_EQ(lista.Action("actSalvar").Caption(), "Salvar");

    for (const auto& [descricao, chamar] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"Action", [&] { lista.Action("actFalta"); }},
             {"ExecutarAction", [&] { lista.ExecutarAction("actFalta"); }},
             {"EdEnabledAction", [&] { lista.EdEnabledAction("actFalta", false); }},
             {"EdVisibleAction", [&] { lista.EdVisibleAction("actFalta", false); }},
             {"EsconderActions",
              [&] {
                  // The unknown name follows a valid one and must still be reported.
                  lista.EsconderActions({"actSalvar", "actFalta"});
              }},
         }) {
        SCOPED_TRACE(descricao);
        EXPECT_TRUE(Contem(ErroDe(chamar), "actFalta"));
    }
}

TEST(TnActionListTest, DesabilitadaNaoExecutaEEscondidasFicamInvisiveis) {
    TnActionList lista;
    int vezes = 0;
    lista.AddAction("actA", "A", [&](TnAction&) { ++vezes; });
    lista.AddAction("actB", "B", {});
    lista.AddAction("actC", "C", {});

    lista.EdEnabledAction("ACTA", false);
    EXPECT_FALSE(lista.Action("actA").Enabled());
    // Being disabled is an ordinary outcome reported as false, unlike a missing right, which
    // raises an error.
    EXPECT_FALSE(lista.ExecutarAction("actA"));
    EXPECT_EQ(vezes, 0);
    lista.EdEnabledAction("actA", true);
    EXPECT_TRUE(lista.ExecutarAction("actA"));
    EXPECT_EQ(vezes, 1);
    // Without a handler nothing runs, but the action was carried out.
    EXPECT_TRUE(lista.ExecutarAction("actB"));

    lista.EsconderActions({"actA", "actc"});
    EXPECT_FALSE(lista.Action("actA").Visible());
    EXPECT_TRUE(lista.Action("actB").Visible());
    EXPECT_FALSE(lista.Action("actC").Visible());
    lista.EdVisibleAction("actC", true);
    EXPECT_TRUE(lista.Action("actC").Visible());
}

TEST(TnActionListTest, DireitoDoUsuarioControlaAExecucao) {
    Sessao sessao{Conexao::Abrir("sqlite::memory:")};
    EscopoSessao escopo{sessao};
    // Rights are checked when two switches are on: this one for the session and SetControlaDireito
    // on the action.
    sessao.Direitos().SetControlaDireitos(true);

    TnActionList lista;
    int vezes = 0;
    auto& acao = lista.AddAction("actFecharPeriodo", "Fechar período", [&](TnAction&) { ++vezes; });
    // Not under rights control: runs without the right.
    EXPECT_TRUE(acao.Permitida());
    EXPECT_TRUE(lista.ExecutarAction("actFecharPeriodo"));

    acao.SetControlaDireito(true);
    EXPECT_FALSE(acao.Permitida());
    // The refusal comes before the handler, so vezes stays at 1 from the earlier run. The message
    // shows the caption the user sees, not the action's name.
    const auto erro = ErroDe([&] { lista.ExecutarAction("actFecharPeriodo"); });
    EXPECT_TRUE(Contem(erro, "sem direito")) << erro;
    EXPECT_TRUE(Contem(erro, "Fechar período")) << erro;
    EXPECT_EQ(vezes, 1);

    // Rights are matched by action name, ignoring case.
    sessao.Direitos().Conceder("ACTFECHARPERIODO");
    EXPECT_TRUE(lista.ExecutarAction("actFecharPeriodo"));
    EXPECT_EQ(vezes, 2);
    // The right is withdrawn first, so the run that follows succeeds through the administrator
    // flag alone.
    sessao.Direitos().Revogar("actFecharPeriodo");
    sessao.GetUsuario().administrador = true;
    EXPECT_TRUE(lista.ExecutarAction("actFecharPeriodo"));
    EXPECT_EQ(vezes, 3);
}

TEST(TnActionListTest, AcaoDoMenuGuardaADeclaracao) {
    const AcaoMenu menu{.categoria = "10 Cadastros\\100 Contas",
                        .caption = "Plano de contas",
                        .nome = "actTVornDMPlanoEspec",
                        .verificaSelecao = "CodigoEmpresa",
                        .classeAreaTrabalho = "TVornAreaPlano",
                        .classeWizard = "TVornWizardPlano",
                        .ordem = 30,
                        .hashPai = GetHashComp("actPai"),
                        .separador = true,
                        .criarMenu = false,
                        .criarHTTP = false,
                        .controlaDireito = false,
                        .atalho = "Shift+Ctrl+R"};
    int vezes = 0;
    const auto acao = TnAction::DeAcaoMenu(menu, [&](TnAction&) { ++vezes; });
    EXPECT_EQ(acao->Nome(), "actTVornDMPlanoEspec");
    EXPECT_EQ(acao->Caption(), "Plano de contas");
    EXPECT_EQ(acao->Categoria(), "10 Cadastros\\100 Contas");
    EXPECT_EQ(acao->Atalho(), "Shift+Ctrl+R");
    EXPECT_EQ(acao->VerificaSelecao(), "CodigoEmpresa");
    EXPECT_EQ(acao->ClasseAreaTrabalho(), "TVornAreaPlano");
    EXPECT_EQ(acao->ClasseWizard(), "TVornWizardPlano");
    EXPECT_EQ(acao->Ordem(), 30);
    EXPECT_EQ(acao->HashPai(), GetHashComp("actPai"));
    EXPECT_TRUE(acao->Separador());
    EXPECT_FALSE(acao->CriarMenu());
    EXPECT_FALSE(acao->CriarHTTP());
    EXPECT_FALSE(acao->ControlaDireito());
    // Without rights control no session is needed.
    EXPECT_TRUE(acao->Execute());
    EXPECT_EQ(vezes, 1);

    // The menu's default puts the action under rights control.
    EXPECT_TRUE(TnAction::DeAcaoMenu(AcaoMenu{.nome = "actX"})->ControlaDireito());
    // An action built directly starts without rights control, the opposite of one built from a
    // menu declaration.
    EXPECT_FALSE(TnAction("actY").ControlaDireito());
}

} // namespace
} // namespace fw
