#include "framework/session/Dialogo.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DialogoTest, PerguntasRespondidasPeloRoteiro) {
    auto s = teste::NovaSessao();
    auto& roteiro = dynamic_cast<DialogosRoteirizados&>(s->Dialogos());
    roteiro.Responder("ConfirmaExclusao", 1);
    roteiro.Responder("Deseja continuar?", 0);
    EscopoSessao escopo(*s);

    EXPECT_EQ(nMessageDlg("Excluir o lote 12?", TipoDialogo::Confirmacao, {"Não", "Sim"}, "ConfirmaExclusao"),
              1);
    EXPECT_EQ(nMessageDlg("Deseja continuar?", TipoDialogo::Aviso, {"Sim", "Não"}), 0);
    const auto feitas = roteiro.Feitas();
    ASSERT_EQ(feitas.size(), 2u);
    EXPECT_EQ(feitas[0].id, "ConfirmaExclusao");
    EXPECT_EQ(feitas[0].texto, "Excluir o lote 12?");
    EXPECT_EQ(feitas[0].tipo, TipoDialogo::Confirmacao);
    EXPECT_EQ(feitas[0].botoes, (std::vector<std::string>{"Não", "Sim"}));

    EXPECT_THROW(nMessageDlg("Inesperada?", TipoDialogo::Confirmacao, {"Sim", "Não"}, "Inesperada"), ENError);

    nShowMessage("Lote gravado");
    EXPECT_EQ(roteiro.Mostradas(), (std::vector<std::string>{"Lote gravado"}));
}

TEST(DialogoTest, LoteEMotorNaoInventamRespostas) {
    for (auto modo : {ModoExecucao::Lote, ModoExecucao::Web}) {
        auto s = teste::NovaSessao(modo);
        EscopoSessao escopo(*s);
        EXPECT_THROW(nMessageDlg("Continuar?", TipoDialogo::Confirmacao, {"Sim", "Não"}, "Continuar"),
                     EPerguntaSemResposta);
    }
}

TEST(DialogoTest, SemSessaoFalha) {
    EXPECT_THROW(nMessageDlg("x", TipoDialogo::Aviso, {"Ok"}), ENError);
    EXPECT_THROW(nShowMessage("x"), ENError);
}

} // namespace
} // namespace fw
