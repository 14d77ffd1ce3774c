#include "framework/session/Dialogo.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/PastaTemporaria.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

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

namespace fw {
namespace {

// What a call gave: its value, or the kind of error it raised.
std::string Resultado(const std::function<std::string()>& chamar) {
    try {
        return chamar();
    } catch (const EPerguntaSemResposta&) {
        return "sem resposta";
    } catch (const ENError& e) {
        return std::string("erro: ") + e.what();
    }
}

std::unique_ptr<IDialogos> Roteiro(const std::function<void(DialogosRoteirizados&)>& respostas) {
    auto d = std::make_unique<DialogosRoteirizados>();
    respostas(*d);
    return d;
}

std::unique_ptr<IDialogos> Lote(std::map<std::string, std::string> respostas) {
    return std::make_unique<DialogosLote>(std::move(respostas));
}

std::unique_ptr<IDialogos> Motor() {
    return std::make_unique<DialogosMotor>();
}

std::string Mostradas() {
    std::string texto;
    for (const auto& m : dynamic_cast<DialogosRegistrados&>(SessaoAtual().Dialogos()).Mostradas())
        texto += "[" + m + "]";
    return texto;
}

std::string Texto(const std::string& id) {
    std::string valor = "1";
    const bool ok = nInputQuery("Lote", "Número do lote", valor, id);
    return (ok ? "ok:" : "desistiu:") + valor;
}

std::string Lista(const std::string& id) {
    int escolhido = 0;
    const bool ok =
        nInputQueryListBox("Empresa", "Escolha a empresa", {"Alfa", "Beta", "Gama"}, escolhido, id);
    return (ok ? "ok:" : "desistiu:") + std::to_string(escolhido);
}

std::string Arquivo() {
    const auto a = SelecionarArquivo(ModoArquivo::Abrir, "Texto|*.txt", "Origem");
    return a ? a->lexically_relative(std::filesystem::canonical(PegarPastaDados())).string() : "desistiu";
}

std::string PosHelp() {
    return std::to_string(nMessageDlgPosHelp("Excluir <b>tudo</b>?<br>Sem volta.", TipoDialogo::Confirmacao,
                                             {"Sim", "Não"}, "Excluir"));
}

TEST(DialogoTest, ChamadasDeDialogoEmCadaTipoDeSessao) {
    teste::PastaTemporaria pasta;
    teste::PastaDadosTeste dados(pasta.Caminho());
    const struct {
        std::string nome;
        std::function<std::unique_ptr<IDialogos>()> dialogos;
        std::function<std::string()> chamar;
        std::string esperado;
    } casos[] = {
        {"texto roteirizado", [] { return Roteiro([](auto& d) { d.ResponderTexto("NumeroLote", "12"); }); },
         [] { return Texto("NumeroLote"); }, "ok:12"},
        {"texto roteirizado pelo enunciado",
         [] { return Roteiro([](auto& d) { d.ResponderTexto("Número do lote", std::nullopt); }); },
         [] { return Texto(""); }, "desistiu:1"},
        {"texto em lote",
         [] {
             return Lote({{"numerolote", "12"}});
         },
         [] { return Texto("NumeroLote"); }, "ok:12"},
        {"texto em lote sem resposta", [] { return Lote({}); }, [] { return Texto("NumeroLote"); },
         "sem resposta"},
        {"texto sem id em lote",
         [] {
             return Lote({{"", "12"}});
         },
         [] { return Texto(""); }, "sem resposta"},
        {"texto no motor", Motor, [] { return Texto("NumeroLote"); }, "sem resposta"},

        {"lista roteirizada", [] { return Roteiro([](auto& d) { d.ResponderLista("Empresa", 2); }); },
         [] { return Lista("Empresa"); }, "ok:2"},
        {"lista roteirizada desistida",
         [] { return Roteiro([](auto& d) { d.ResponderLista("Empresa", std::nullopt); }); },
         [] { return Lista("Empresa"); }, "desistiu:0"},
        {"lista roteirizada fora dos itens",
         [] { return Roteiro([](auto& d) { d.ResponderLista("Empresa", 3); }); },
         [] { return Lista("Empresa"); },
         "erro: Resposta roteirizada 3 fora dos itens da pergunta Empresa: Escolha a empresa"},
        {"lista em lote pela legenda",
         [] {
             return Lote({{"Empresa", "gama"}});
         },
         [] { return Lista("Empresa"); }, "ok:2"},
        {"lista em lote pelo índice",
         [] {
             return Lote({{"Empresa", "1"}});
         },
         [] { return Lista("Empresa"); }, "ok:1"},
        {"lista em lote sem item",
         [] {
             return Lote({{"Empresa", "Delta"}});
         },
         [] { return Lista("Empresa"); }, "sem resposta"},
        {"lista no motor", Motor, [] { return Lista("Empresa"); }, "sem resposta"},

        {"arquivo roteirizado",
         [] { return Roteiro([](auto& d) { d.ResponderArquivo("Origem", PegarPastaDados() / "a.txt"); }); },
         Arquivo, "a.txt"},
        {"arquivo roteirizado pelo filtro",
         [] { return Roteiro([](auto& d) { d.ResponderArquivo("Texto|*.txt", std::nullopt); }); },
         [] { return SelecionarArquivo(ModoArquivo::Salvar, "Texto|*.txt") ? "escolheu" : "desistiu"; },
         "desistiu"},
        {"arquivo em lote",
         [] {
             return Lote({{"Origem", "entrada/a.txt"}});
         },
         Arquivo, "entrada/a.txt"},
        {"arquivo em lote fora da pasta de dados",
         [] {
             return Lote({{"Origem", "../../etc/passwd"}});
         },
         Arquivo, "erro"},
        {"arquivo no motor", Motor, Arquivo, "sem resposta"},

        {"mensagem formatada roteirizada pelo texto simples",
         [] { return Roteiro([](auto& d) { d.Responder("Excluir", 1); }); }, PosHelp, "1"},
        {"mensagem formatada em lote",
         [] {
             return Lote({{"Excluir", "Sim"}});
         },
         PosHelp, "0"},
        {"mensagem formatada no motor", Motor, PosHelp, "sem resposta"},

        {"avisos registrados", Motor,
         [] {
             nShowException(ENError("Período fechado"));
             nShowException(EAbort());
             ShowDialogMemo("Log", "linha 1\nlinha 2");
             nShowMessageConfig("Configure o plano", "TnDMPlanoContas", {{"Empresa", "1"}});
             const auto& avisos = dynamic_cast<DialogosRegistrados&>(SessaoAtual().Dialogos()).AvisosConfig();
             return Mostradas() + avisos.at(0).classe + ":" + avisos.at(0).parametros.at(0).second;
         },
         "[Período fechado][linha 1\nlinha 2][Configure o plano]TnDMPlanoContas:1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto s = teste::NovaSessao();
        s->SetDialogos(c.dialogos());
        EscopoSessao escopo(*s);
        const auto resultado = Resultado(c.chamar);
        if (c.esperado == "erro")
            EXPECT_EQ(resultado.substr(0, 6), "erro: ") << resultado;
        else
            EXPECT_EQ(resultado, c.esperado);
    }
}

TEST(DialogoTest, MensagemFormatadaChegaAoRoteiroComOsDoisTextos) {
    auto s = teste::NovaSessao();
    auto& roteiro = dynamic_cast<DialogosRoteirizados&>(s->Dialogos());
    roteiro.Responder("Excluir tudo?\nSem volta.", 0);
    EscopoSessao escopo(*s);
    EXPECT_EQ(nMessageDlgPosHelp("Excluir <i>tudo</i>?<br>Sem volta.", TipoDialogo::Aviso, {"Ok"}), 0);
    const auto feita = roteiro.Feitas().at(0);
    EXPECT_EQ(feita.texto, "Excluir tudo?\nSem volta.");
    EXPECT_EQ(feita.textoHtml, "Excluir tudo?<br>Sem volta.");
    EXPECT_EQ(feita.tipo, TipoDialogo::Aviso);
}

} // namespace
} // namespace fw
