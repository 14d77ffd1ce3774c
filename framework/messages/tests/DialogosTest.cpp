/*
 * Checks three ways of answering dialogs with no person present: DialogosRoteirizados consumes
 * prepared answers, DialogosLote looks answers up in a map, and DialogosMotor has none to give. A
 * question resolves to the zero-based index of the chosen button. When no usable answer exists an
 * exception is raised instead of a button being guessed, while plain notices are recorded so that
 * the caller can read them later.
 */
#include "framework/messages/Dialogos.h"

#include "framework/base/Erros.h"
#include "framework/messages/Excecoes.h"

#include <gtest/gtest.h>
#include <memory>

namespace fw {
namespace {

// One question carries an id and the other does not, so the tests can cover matching by id and
// matching by text.
const Pergunta kExcluir{
    "ConfirmaExclusao", "Excluir o lançamento?", TipoDialogo::Confirmacao, {"Sim", "Não"}, 1};
const Pergunta kSemId{"", "Recalcular os saldos?", TipoDialogo::Confirmacao, {"Sim", "Não", "Cancelar"}, 0};

// The message of the exception f raises, or "" when it raises none of type E.
template <class E, class F> std::string MensagemDe(F&& f) {
    // An exception that is not an E escapes from here and fails the test, so the type is checked
    // together with the message.
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "";
}

TEST(DialogosTest, RoteirizadosRespondemPorIdETextoEmOrdem) {
    DialogosRoteirizados d;
    // Answers given for the same id are used up in order, 0 and then 1, and the different spelling
    // does not matter. The text answer between them is found without disturbing that order.
    d.Responder("confirmaexclusao", 0);
    d.Responder("Recalcular os saldos?", 2);
    d.Responder("ConfirmaExclusao", 1);

    EXPECT_EQ(d.Perguntar(kSemId), 2);
    EXPECT_EQ(d.Perguntar(kExcluir), 0);
    EXPECT_EQ(d.Perguntar(kExcluir), 1);

    const auto feitas = d.Feitas();
    ASSERT_EQ(feitas.size(), 3U);
    EXPECT_EQ(feitas[0].texto, kSemId.texto);
    EXPECT_EQ(feitas[2].id, kExcluir.id);

    d.Mostrar("Lançamento excluído", TipoDialogo::Informacao);
    d.Mostrar("Saldo negativo", TipoDialogo::Aviso);
    EXPECT_EQ(d.Mostradas(), (std::vector<std::string>{"Lançamento excluído", "Saldo negativo"}));
}

TEST(DialogosTest, RoteirizadosRecusamPerguntaInesperada) {
    DialogosRoteirizados d;
    d.Responder("Outra", 0);
    // An id-less question matches by text only, a question with id by id only.
    d.Responder("ConfirmaExclusao", 0);
    const auto msg = MensagemDe<ENError>([&] { d.Perguntar(kSemId); });
    EXPECT_NE(msg.find("Pergunta inesperada"), std::string::npos) << msg;
    EXPECT_NE(msg.find(kSemId.texto), std::string::npos) << msg;
    // The refused question is recorded as well, so the list holds what was asked and not just what
    // was answered.
    EXPECT_EQ(d.Feitas().size(), 1U);

    EXPECT_EQ(d.Perguntar(kExcluir), 0);
    // The id answer was consumed by the call above, which leaves just this one, keyed by text. It
    // must not serve a question that has an id.
    d.Responder(kExcluir.texto, 0);
    const auto msg2 = MensagemDe<ENError>([&] { d.Perguntar(kExcluir); });
    EXPECT_NE(msg2.find("ConfirmaExclusao"), std::string::npos) << msg2;

    // With two buttons the valid indexes are 0 and 1, so a prepared 2 is refused when the question
    // is asked.
    d.Responder("ConfirmaExclusao", 2);
    EXPECT_THROW(d.Perguntar(kExcluir), ENError);
}

TEST(DialogosTest, LoteRespondePorLegendaOuIndice) {
    // An answer may be a button's caption, compared without regard to case even for accented
    // letters ("NÃO" finds "Não"), or its zero-based index as text ("2" is Cancelar).
    const struct {
        std::string resposta;
        int botao;
    } casos[] = {
        {"Sim", 0}, {"sim", 0}, {"NÃO", 1}, {"não", 1}, {"cancelar", 2}, {"0", 0}, {"2", 2},
    };
    for (const auto& c : casos) {
        DialogosLote d({{"Recalcular", c.resposta}});
        // The shared question is constant and has no id, so a copy receives one. Its lower-case
        // spelling also shows that the map key is matched without regard to case.
        auto p = kSemId;
        p.id = "recalcular";
        EXPECT_EQ(d.Perguntar(p), c.botao) << c.resposta;
    }
}

TEST(DialogosTest, LoteSemRespostaUtilFalha) {
    // A caption that is not on a button, an index past the last button, a negative index and a
    // number with trailing characters ("1x") are treated like a missing answer.
    const struct {
        std::map<std::string, std::string> respostas;
        Pergunta pergunta;
    } casos[] = {
        {{}, kExcluir},
        {{{"Outra", "Sim"}}, kExcluir},
        {{{"ConfirmaExclusao", "Talvez"}}, kExcluir},
        {{{"ConfirmaExclusao", "2"}}, kExcluir},
        {{{"ConfirmaExclusao", "-1"}}, kExcluir},
        {{{"ConfirmaExclusao", "1x"}}, kExcluir},
        {{{"", "Sim"}}, kSemId},
    };
    for (const auto& c : casos) {
        DialogosLote d(c.respostas);
        const auto msg = MensagemDe<EPerguntaSemResposta>([&] { d.Perguntar(c.pergunta); });
        const auto esperado = "Pergunta sem resposta: " + c.pergunta.id + ": " + c.pergunta.texto;
        // Compares just the start of the message, which leaves room for further detail after the
        // question's text.
        EXPECT_EQ(msg.substr(0, esperado.size()), esperado);
    }
}

// A notice has one button and nothing to choose: a batch run shows it rather than waiting for an answer.
TEST(DialogosTest, LoteMostraAvisoDeUmBotao) {
    const Pergunta aviso{
        .id = "PlanoLimpo", .texto = "Plano limpo.", .tipo = TipoDialogo::Informacao, .botoes = {"Ok"}};
    DialogosLote semResposta(std::map<std::string, std::string>{});
    EXPECT_EQ(semResposta.Perguntar(aviso), 0);
    EXPECT_EQ(semResposta.Mostradas(), std::vector<std::string>{"Plano limpo."});
    // A configured answer wins over showing the notice, so nothing is recorded as shown.
    DialogosLote respondido(std::map<std::string, std::string>{{"PlanoLimpo", "Ok"}});
    EXPECT_EQ(respondido.Perguntar(aviso), 0);
    EXPECT_TRUE(respondido.Mostradas().empty());
    // Two buttons are a question all the same.
    EXPECT_THROW(semResposta.Perguntar(kExcluir), EPerguntaSemResposta);
}

TEST(DialogosTest, MotorRecusaPerguntasERegistraAvisos) {
    std::unique_ptr<IDialogos> d = std::make_unique<DialogosMotor>();
    EXPECT_EQ(MensagemDe<EPerguntaSemResposta>([&] { d->Perguntar(kExcluir); }),
              "Pergunta sem resposta: ConfirmaExclusao: Excluir o lançamento?");
    EXPECT_THROW(d->Perguntar(kSemId), ENError);
    d->Mostrar("Processo concluído", TipoDialogo::Informacao);
    // Mostradas is read through the concrete class. The cast is valid because d was created as a
    // DialogosMotor above.
    EXPECT_EQ(static_cast<DialogosMotor&>(*d).Mostradas(), std::vector<std::string>{"Processo concluído"});
}

} // namespace
} // namespace fw
